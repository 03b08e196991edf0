// One frame of 1,000 movement objects walking over the demo level's collision zone (a walled
// floor with a ramp and a platform). Two sets: the character base's values (simple step, ray
// probe, overlap wall test) and steered objects with swept walls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/collision/collision.h"
#include "engine/core/filesys.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "bench/demozone.h"
#include "game/physics/movementobject.h"

namespace {

DemoZoneWorld& TheDemoWorld() {
    static DemoZoneWorld world;
    return world;
}

MovementObjectDescriptor Tuning(bool steered) {
    MovementObjectDescriptor d{};
    d.radius = 45;
    d.maxSpeed = 2000;
    d.turnRate = 9;
    d.centreHeight = 55;
    d.gravity = -980;
    d.collisionFlags = steered ? 0x8B : 0x13; // collide, ray probe, swept or overlap walls
    d.skipMask = 0x10000100;
    d.motionFlags = steered ? 0x2 : 5;
    d.mode = steered ? 1 : 0;
    d.steerRate = steered ? 2 : 0;
    d.drag = steered ? 1 : 0;
    d.angularDrag = 3.1415927f;
    d.slideIterations = steered ? 2 : 1;
    d.unstickIterations = steered ? 1 : 0;
    return d;
}

// Set 0: character base values; set 1: steered with sweep walls.
void BM_MovementFrame(benchmark::State& state) {
    DemoZoneWorld& world = TheDemoWorld();
    if (!world.ok) {
        state.SkipWithError("the demo zone did not load");
        return;
    }
    const bool steered = state.range(0) == 1;
    MovementObjectDescriptor desc = Tuning(steered);
    const int count = 1000;
    std::vector<MovementObject> objects(count);
    for (int i = 0; i < count; i++) {
        MovementObject& mo = objects[size_t(i)];
        mo.Init(&desc, nullptr, nullptr);
        mo.startPos = OrnVector3(-900.0f + 45.0f * float(i % 40), 0.1f + 3.0f * float(i % 7),
                                 -900.0f + 72.0f * float(i / 40));
        mo.startYaw = 0.37f * float(i);
        mo.Reset();
        // A steady push in a direction of its own, so the objects walk into walls and each
        // other's paths.
        mo.accel =
            OrnVector3(300.0f * float((i * 7) % 11 - 5), 0, 300.0f * float((i * 3) % 13 - 6));
    }
    const float savedDt = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f / 30.0f;
    int frame = 0;
    for (auto _ : state) {
        // Each object walks at 300 units per second in a direction of its own that turns
        // slowly, as a character's controller sets it, so objects reach walls and the ramp.
        for (int i = 0; i < count; i++) {
            MovementObject& mo = objects[size_t(i)];
            float yaw = 0.37f * float(i) + 0.01f * float(frame);
            mo.vel.x = 300.0f * std::sin(yaw);
            mo.vel.z = -300.0f * std::cos(yaw);
            mo.Update();
        }
        frame++;
        OrnCollision_Update();
    }
    gUpdateTimeDelta = savedDt;
    state.counters["objects"] = count;
    // Where the objects ended: standing on something, and still inside the level's walls.
    int onGround = 0, inside = 0;
    for (MovementObject& mo : objects) {
        onGround += (mo.contactFlags & 0x1) ? 1 : 0;
        inside +=
            (std::fabs(mo.pos.x) < 1000 && std::fabs(mo.pos.z) < 1000 && mo.pos.y > -1) ? 1 : 0;
    }
    state.counters["onGround"] = onGround;
    state.counters["inside"] = inside;
    for (MovementObject& mo : objects)
        mo.Deinit();
}
BENCHMARK(BM_MovementFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
