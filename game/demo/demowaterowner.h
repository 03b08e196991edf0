// The effects gallery's stand-in owners of the water and screen effects (demo only), until the
// water cannons, gates, fences and the hero's aim that use them exist. Its "show" line chooses
// what it does; its other lines:
//   show = stream               a water cannon at its place, spraying along "velocity" with
//                               the speed swinging by "swing" (a fraction) so that the drops
//                               land by turns on the floor and in the pool
//   show = fence                three fence posts "spacing" apart along its X axis, two
//                               pulses a frame into the level's electric-fence effect
//   show = target               an aim target answering the hero's query at its place; its
//                               type's message-group mask is the "mask" line's
//   show = timetable            rings on the pool round "pool", a rippling warp held in front
//                               of it, a spark warp and a jitter warp started in turn, the
//                               shockwave set off every few seconds, and once a second the
//                               hero's aim query sent from "aim" and the chosen target printed
//   velocity = X, Y, Z          the cannon's launch velocity
//   swing = F                   the cannon's speed swing
//   spacing = D                 the fence's post spacing
//   colour = R, G, B, A         the fence pulses' colour
//   mask = M                    the target type's message-group mask
//   pool = X, Y, Z              the timetable's ring centre on the water
//   aim = X, Y, Z, DX, DY, DZ   the timetable's aim query: from, and its direction
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"
#include "game/effects/waterstream.h"

class Ripple;
class SpaceWarp;

class DemoWaterOwner : public OrnProp {
  public:
    enum Kind { kNothing, kStream, kFence, kTarget, kTimetable };

    Kind kind;
    OrnVector3 velocity;
    float swing;
    float spacing;
    OrnVector4 colour;
    u32 mask;
    OrnVector3 pool;
    OrnVector3 aimFrom, aimDirection;
    OrnVector3 position;
    Matrix own;
    float clock;
    WaterStream stream;
    bool streamLive;
    Ripple* ripple;
    SpaceWarp* heldWarp;  // type 1, placed by its matrix, kept running
    SpaceWarp* sparkWarp; // type 5, started by the timetable
    SpaceWarp* jitterWarp;
    OrnProp* shockwave;
    float nextRing, nextSpark, nextJitter, nextShock, nextAim;
    int seed;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

  private:
    void RunTimetable();
};
