// What the cutscenes ask of the hero and the companion beyond their props, answered by the
// hero's code. Each does nothing without the one it asks.
#pragma once
#include "engine/core/math/vector.h"

// Message 78 to the hero, then the companion: a cutscene transition starts or ends.
void Hero_TellCutsceneTransition(bool starting);
// The hero hands the camera his chase data again.
void Hero_UpdateGameCamera();
// The hero stands at pos facing yaw, in Idle, with the camera behind and above him.
void Hero_Warp(const OrnVector3& pos, float yaw);
// The companion starts again beside the hero.
void Companion_Restart();
