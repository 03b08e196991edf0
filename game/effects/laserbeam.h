// The look of a laser beam shared by the pooled laser shots: two crossed ribbons, 60 wide, from
// the tail (in the shot's colour) to the head (black), and a row of glow particles along the
// beam that brighten with the shot's age.
#pragma once
#include "engine/core/math/vector.h"

class Material;

// The glow's particle count for a beam of this length: one per 20 units, 1 to 20 (1 for a
// length that is not a number).
int LaserBeam_GlowCount(float length);

// Draws the beam `beam` long from `tail` under the material (none: the current one), in world
// space. The ribbons spread across the flight direction `velocity` and upward; the glow runs
// from `glowFrom` along the beam, its brightness min(0.4 x age x t, 0.2) x fade.
void LaserBeam_Draw(Material* material, const OrnVector3& tail, const OrnVector3& beam,
                    const OrnVector3& glowFrom, const OrnVector3& velocity,
                    const OrnVector3& tailColour, float age, float fade);
