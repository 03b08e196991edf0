// A hundred moving platforms in the demo disc's level "w2a": each circles a point of its own,
// thirty carry four riders each (props that answer where they stand and follow every move), ten
// near the camera fire their four rocket jets, and five stand idle on five of the others and are
// carried with their riders. One frame is every platform's update: the rider bracket, the tilt,
// the path, the jets and the collision item's refresh. Before the timing, one frame from a
// restart must carry every rider with its platform, and 300 frames from a restart are run twice
// and the hashes of the platforms' places must agree. Target: well under
// 0.5 ms of CPU per frame in Release.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/demolevel.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/input/nyxinput.h"
#include "game/camera/gamecamera.h"
#include "game/effects/gameparticles.h"
#include "game/framework/heromessages.h"
#include "game/props/platform.h"
#include "tests/support/handmodel.h"

namespace {

enum {
    kPlatforms = 100,
    kRidden = 30,
    kRidersEach = 4,
    kJets = 10,
    kCarried = 5,
    kHashFrames = 300
};
const int kLevelW2a = 1;

// A rider that tells the platform where it stands and goes where it is carried.
class BenchRider : public OrnProp {
  public:
    Matrix own;
    void Place(const OrnVector3& at) {
        descriptor = nullptr;
        OrnProp::Init();
        own.SetIdentity();
        own.SetTranslation(at);
        matrix = &own;
    }
    void Message(OrnMessage* m) override {
        if (m->id == kMsgGetPos) {
            auto* ask = static_cast<Message_GetPos*>(m);
            const OrnVector3 at = own.GetTranslation();
            ask->position = OrnVector4(at.x, at.y, at.z, 0.0f);
            ask->answered = true;
        } else if (m->id == kMsgPlatformMove) {
            const OrnVector4* to = static_cast<Message_PlatformMove*>(m)->newPosition;
            own.SetTranslation(OrnVector3(to->x, to->y, to->z));
        }
    }
};

OrnHeap gLevelHeap;
View gLevelView;
std::vector<Platform*> gPlatforms;
std::vector<BenchRider> gRiders(kRidden* kRidersEach);
HandModel gJetsModel({}, {"r_ruv01", "r_ruv02", "r_ruv03", "r_ruv04"},
                     {{-40, 0, -40}, {40, 0, -40}, {40, 0, 40}, {-40, 0, 40}});
PlatformDescriptor* gJetsType = nullptr;
OrnVector3 gCamera;

void Send(OrnProp* to, int id, OrnProp* rider) {
    Message_PlatformRider m;
    m.id = id;
    m.rider = rider;
    to->Message(&m);
}

// Where platform i stands: the jets' ten in a row before the camera, the others on a grid
// beyond the jets' reach.
OrnVector3 PlaceOf(int i) {
    if (i < kJets) return gCamera + OrnVector3(-900.0f + 200.0f * float(i), 0.0f, 800.0f);
    return OrnVector3(-2000.0f + 450.0f * float(i % 10), 0.0f, 3000.0f + 450.0f * float(i / 10));
}

// The platforms made at run time from the level's riding-crate type, each given the instance
// keys of a circling platform (the carried five none: they idle) and loaded again with them.
bool StartLevel() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!Bench_LoadDemoLevel("props bench", kLevelW2a, &gLevelHeap, &gLevelView)) return false;
    gCamera = gb.camera->GetSourcePos();
    gb.sceneManager->SetActivePoint(gCamera);
    if (!gb.rocketParticleSystem)
        gb.rocketParticleSystem =
            static_cast<RocketParticleSystem*>(gb.sceneManager->CreateProp("RocketParticleSystem"));
    for (int i = 0; i < kPlatforms; i++) {
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = PlaceOf(i);
        OrnProp* made = gb.sceneManager->CreateProp("MovingCrate");
        Platform* p = made ? dynamic_cast<Platform*>(made) : nullptr;
        if (!p) {
            fprintf(stderr, "props bench: no platform type \"MovingCrate\"\n");
            return false;
        }
        const bool carried = i >= kPlatforms - kCarried;
        p->createCircle = !carried;
        p->circleRadius = 1.5f;
        p->circleStartAngle = 36.0f * float(i);
        p->circleClockwise = (i & 1) == 0;
        p->movingAtStart = !carried;
        p->speed = 45.0f;
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = PlaceOf(i);
        p->LoadDone();
        gPlatforms.push_back(p);
    }
    // The jets' type: the crate's, with four rocket jets on a model of its own.
    gJetsType = ORN_NEW PlatformDescriptor(*gPlatforms[0]->Descriptor());
    gJetsType->hasJets = true;
    for (int j = 0; j < PlatformDescriptor::kJets; j++)
        gJetsType->jetRefPoints[j] = j;
    for (int i = 0; i < kJets; i++) {
        gPlatforms[size_t(i)]->descriptor = gJetsType;
        gPlatforms[size_t(i)]->model = &gJetsModel.model;
    }
    started = 1;
    return true;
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
