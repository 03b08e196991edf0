// A hundred moving platforms in the demo disc's level "w2a": each circles a point of its own,
// thirty carry four riders each (props that answer where they stand and follow every move), ten
// near the camera fire their four rocket jets, and five stand idle on five of the others and are
// carried with their riders. One frame is every platform's update: the rider bracket, the tilt,
// the path, the jets and the collision item's refresh. Before the timing, one frame from a
// restart must carry every rider with its platform, and 300 frames from a restart are run twice
// and the hashes of the platforms' places must agree. Target: well under
// 0.5 ms of CPU per frame in Release.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/props/propslevel.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/input/nyxinput.h"
#include "game/effects/gameparticles.h"
#include "game/framework/heromessages.h"
#include "game/props/platforms/platform.h"

namespace {

using namespace propsbench;

enum { kRidden = 30, kRidersEach = 4, kHashFrames = 300 };

std::vector<BenchRider> gRiders(kRidden* kRidersEach);

void Send(OrnProp* to, int id, OrnProp* rider) {
    Message_PlatformRider m;
    m.id = id;
    m.rider = rider;
    to->Message(&m);
}

// The riders onto the thirty, the five idle platforms onto five of them (a restart empties
// every rider list).
void AttachRiders() {
    for (int i = 0; i < kRidden; i++) {
        Platform* p = gPlatforms[size_t(kJets + i)];
        for (int r = 0; r < kRidersEach; r++) {
            BenchRider& rider = gRiders[size_t(i * kRidersEach + r)];
            rider.Place(p->movement.pos + OrnVector3(-30.0f + 20.0f * float(r), 60.0f, 10.0f));
            Send(p, kMsgPlatformAttach, &rider);
        }
    }
    for (int i = 0; i < kCarried; i++) {
        Platform* carried = gPlatforms[size_t(kPlatforms - kCarried + i)];
        Platform* carrier = gPlatforms[size_t(kJets + i)];
        carried->movement.pos = carrier->movement.pos + OrnVector3(0.0f, 60.0f, 0.0f);
        carried->PlaceMatrix();
        Send(carrier, kMsgPlatformAttach, carried);
    }
}

void RestartAll() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    gb.levelTime = 0.0f;
    for (Platform* p : gPlatforms) {
        p->Restart();
        p->bobPhase = 0.0f;
    }
    AttachRiders();
}

void Frame() {
    gb.levelTime += gUpdateTimeDelta;
    for (Platform* p : gPlatforms)
        p->Update();
}

// One frame from a restart: every platform with riders moves, and each rider stands where it
// stood on its platform (the same place in the platform's frame), so the platform carried it.
bool RidersCarried() {
    struct Seen {
        OrnVector3 platform, local;
    };
    std::vector<Seen> before;
    for (int i = 0; i < kRidden; i++) {
        Platform* p = gPlatforms[size_t(kJets + i)];
        Matrix inverse;
        inverse.Inverse(p->matrix);
        for (int r = 0; r < kRidersEach; r++) {
            const BenchRider& rider = gRiders[size_t(i * kRidersEach + r)];
            before.push_back(
                {p->matrix->GetTranslation(), inverse.TransformPoint(rider.own.GetTranslation())});
        }
    }
    Frame();
    for (int i = 0; i < kRidden; i++) {
        Platform* p = gPlatforms[size_t(kJets + i)];
        Matrix inverse;
        inverse.Inverse(p->matrix);
        for (int r = 0; r < kRidersEach; r++) {
            const int k = i * kRidersEach + r;
            const Seen& was = before[size_t(k)];
            const OrnVector3 local =
                inverse.TransformPoint(gRiders[size_t(k)].own.GetTranslation());
            const float moved = (p->matrix->GetTranslation() - was.platform).Magnitude();
            const float slip = (local - was.local).Magnitude();
            if (moved < 0.5f || slip > 0.01f) {
                fprintf(stderr,
                        "props bench: rider %d of platform %d: the platform moved %.2f, the "
                        "rider slipped %.2f on it\n",
                        r, kJets + i, double(moved), double(slip));
                return false;
            }
        }
    }
    return true;
}

u64 Hash() {
    u64 h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; i++)
            h = (h ^ b[i]) * 1099511628211ull;
    };
    for (Platform* p : gPlatforms) {
        mix(&p->movement.pos, sizeof(float) * 3);
        mix(&p->platformObject.angles, sizeof(float) * 3);
    }
    return h;
}

void BM_PlatformFrame(benchmark::State& state) {
    if (!StartLevel()) {
        state.SkipWithError("no level w2a");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    NyxInput pad{}, none{};
    gb.input = &pad;
    gb.nullInput = &none;
    u64 hashes[2];
    for (u64& h : hashes) {
        RestartAll();
        for (int f = 0; f < kHashFrames; f++)
            Frame();
        h = Hash();
    }
    if (hashes[0] != hashes[1]) {
        state.SkipWithError("two runs of 300 frames differ");
        return;
    }
    RestartAll();
    if (!RidersCarried()) {
        state.SkipWithError("a rider was not carried by its platform");
        return;
    }
    RestartAll();
    int moving = 0, riders = 0;
    for (Platform* p : gPlatforms) {
        moving += p->state == kPlatformMoving;
        riders += p->platformObject.RiderCount();
    }
    for (auto _ : state)
        Frame();
    state.counters["moving"] = moving;
    state.counters["riders"] = riders;
    state.counters["jetParticles"] =
        gb.rocketParticleSystem ? gb.rocketParticleSystem->particleCount : -1;
    gb.input = gb.nullInput = nullptr;
}
BENCHMARK(BM_PlatformFrame);

} // namespace
