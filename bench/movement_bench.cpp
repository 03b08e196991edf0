// One frame of 1,000 movement objects walking over the demo level's collision zone (a walled
// floor with a ramp and a platform). Two sets: the character base's values (simple step, ray
// probe, overlap wall test) and steered objects with swept walls. Before timing, each set's
// first 600 frames are hashed and compared with the recorded hash, so that a faster
// collision or movement path that changes any result is refused instead of measured.
#include <benchmark/benchmark.h>

#include <cinttypes>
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

enum { kObjects = 1000, kHashedFrames = 600 };

// The hashes of the first 600 frames of each set, as the current collision and movement
// code give them on the demo level's zone as it stands: a change to that zone's geometry
// changes them too, and they are recorded again with it.
const u64 kExpectedHash[2] = {0x38dc26e3e95a6240ull, 0x1acb7598816fb361ull};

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

void StartObjects(std::vector<MovementObject>& objects, MovementObjectDescriptor* desc) {
    objects.assign(kObjects, MovementObject());
    for (int i = 0; i < kObjects; i++) {
        MovementObject& mo = objects[size_t(i)];
        mo.Init(desc, nullptr, nullptr);
        mo.startPos = OrnVector3(-900.0f + 45.0f * float(i % 40), 0.1f + 3.0f * float(i % 7),
                                 -900.0f + 72.0f * float(i / 40));
        mo.startYaw = 0.37f * float(i);
        mo.Reset();
        // A steady push in a direction of its own, so the objects walk into walls and each
        // other's paths.
        mo.accel =
            OrnVector3(300.0f * float((i * 7) % 11 - 5), 0, 300.0f * float((i * 3) % 13 - 6));
    }
}

// Each object walks at 300 units per second in a direction of its own that turns slowly, as
// a character's controller sets it, so objects reach walls and the ramp.
// Kept out of line so that a profiler can count one frame's instructions.
[[gnu::noinline]] void StepFrame(std::vector<MovementObject>& objects, int frame) {
    for (int i = 0; i < kObjects; i++) {
        MovementObject& mo = objects[size_t(i)];
        float yaw = 0.37f * float(i) + 0.01f * float(frame);
        mo.vel.x = 300.0f * std::sin(yaw);
        mo.vel.z = -300.0f * std::cos(yaw);
        mo.Update();
    }
    OrnCollision_Update();
}

// FNV-1a over the bytes of the values, never over padding or unused fourth words.
struct Hasher {
    u64 h = 14695981039346656037ull;
    void Bytes(const void* p, size_t n) {
        const u8* b = (const u8*)p;
        for (size_t i = 0; i < n; i++)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    template <typename T> void Add(const T& v) { Bytes(&v, sizeof(v)); }
    void Add3(const OrnVector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
};

void HashObject(Hasher& hs, const MovementObject& mo) {
    hs.Add3(mo.pos);
    hs.Add3(mo.vel);
    hs.Add3(mo.rot);
    hs.Add3(mo.angVel);
    hs.Add(mo.speed);
    hs.Add(mo.horizontalSpeed);
    hs.Add(mo.contactFlags);
    hs.Add(mo.surfaceFlags);
    hs.Add(mo.blockedFrames);
    hs.Add(u8(mo.ground != nullptr));
    const OrnCollisionResult& g = mo.groundResult;
    hs.Add3(g.point);
    hs.Add3(g.normal);
    hs.Add(g.colour.x);
    hs.Add(g.colour.y);
    hs.Add(g.colour.z);
    hs.Add(g.colour.w);
    hs.Add(g.cell);
    hs.Add(g.slot);
    hs.Add(g.kind);
    hs.Add(g.tri);
    hs.Add(g.t);
    hs.Add(g.flags);
    hs.Add(u8(g.hit));
}

// The hash of every object's state after each of the set's first 600 frames.
u64 HashedRun(bool steered) {
    MovementObjectDescriptor desc = Tuning(steered);
    std::vector<MovementObject> objects;
    StartObjects(objects, &desc);
    const float savedDt = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f / 30.0f;
    Hasher hs;
    for (int frame = 0; frame < kHashedFrames; frame++) {
        StepFrame(objects, frame);
        for (const MovementObject& mo : objects)
            HashObject(hs, mo);
    }
    gUpdateTimeDelta = savedDt;
    for (MovementObject& mo : objects)
        mo.Deinit();
    return hs.h;
}

// Set 0: character base values; set 1: steered with sweep walls.
void BM_MovementFrame(benchmark::State& state) {
    DemoZoneWorld& world = TheDemoWorld();
    if (!world.ok) {
        state.SkipWithError("the demo zone did not load");
        return;
    }
    const int set = int(state.range(0));
    const bool steered = set == 1;
    // Once per set in the program's run: the repetitions measure the same code.
    static bool checked[2] = {false, false};
    if (!checked[set]) {
        u64 hash = HashedRun(steered);
        if (hash != kExpectedHash[set]) {
            char why[128];
            snprintf(why, sizeof(why), "600-frame hash %016" PRIx64 ", recorded %016" PRIx64, hash,
                     kExpectedHash[set]);
            state.SkipWithError(why);
            return;
        }
        checked[set] = true;
    }
    MovementObjectDescriptor desc = Tuning(steered);
    std::vector<MovementObject> objects;
    StartObjects(objects, &desc);
    const float savedDt = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f / 30.0f;
    int frame = 0;
    for (auto _ : state)
        StepFrame(objects, frame++);
    gUpdateTimeDelta = savedDt;
    state.counters["objects"] = kObjects;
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
