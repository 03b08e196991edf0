// What the melee enemies share about the throwables they carry: making one at run time,
// holding it at a node of their skeleton, throwing it with 17, and its alpha while it flies.
#pragma once
#include "engine/core/math/vector.h"

class Enemy;
class ThrowableProp;

// A throwable made from a type name, kept only when the throwable's own class row made it:
// otherwise (a missing type gives a plain prop) it is refused and reported, and null returned.
ThrowableProp* Enemy_MakeThrowable(const char* type, const char* owner);

// Places the throwable at a node of the holder's skeleton: its model takes the node's world
// matrix and its position the node's world position. False, with the throwable left where it
// is, without the node, the holder's skeleton or the throwable's model.
bool Enemy_HoldAtNode(Enemy* holder, ThrowableProp* prop, int node);

// Sends 17: the direction it flies along, the point it is thrown at (or a second direction)
// and its speed. Nothing without a throwable.
void Enemy_Throw(ThrowableProp* prop, const OrnVector3& direction, const OrnVector3& second,
                 float speed, bool secondIsPoint);

// The throwable's alpha for this frame: eased toward 1 at min(1, 5 x frame time) while it
// flies, or dies while its holder lives on; the holder's own alpha otherwise.
void Enemy_ThrowableAlpha(ThrowableProp* prop, float holderAlpha, bool holderDead);
