// What the camera asks of the hero beyond his prop, answered by the hero's code.
#pragma once

class OrnProp;
struct OrnCollisionInfo;

// Whether the hero rolls in his bubble; false without a hero.
bool Hero_IsInBubble();
// The collision record of what the hero rides or mans; null when he is on foot or absent.
OrnCollisionInfo* Hero_MountCollisionInfo();
// The hero's duplicate while it exists and is active; null otherwise.
OrnProp* Hero_ActiveDuplicate();
