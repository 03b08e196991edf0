// The world-3 boss's tests, on the shared boss fixture: her type made from a script with every
// clip she plays (her events on their clips), the boss on a bare model at home (0, 0, -1500)
// facing -z, her six fireballs made by hand, a small arena of two water surfaces with volumes
// at her first two puddles (the third has none), recording grates, a recording stalactite
// spawner, and the fire and steam systems keeping their particles.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/creationtable.h"
#include "game/bosses/msbrask.h"
#include "game/effects/gameparticles.h"
#include "game/physics/watervolume.h"
#include "game/props/hazards/stalactite.h"
#include "game/props/switches/gate.h"
#include "tests/game/bosses/arenaprobes.h"
#include "tests/game/bosses/bossfixture.h"
#include "tests/game/bosses/puddleprobes.h"
#include "tests/game/effects/particlerecorder.h"

namespace msbrasktest {

// A grate that notes the ids it is told and is open or closed as the test sets it.
struct RecordingGrate : WaterGrate {
    std::vector<int> heard;
    void Message(OrnMessage* m) override { heard.push_back(m->id); }
    void SetOpen(bool open) { stateMachine.currentState = open ? kOpen : kClosed; }
    int Count(int id) const {
        int n = 0;
        for (int h : heard)
            n += h == id ? 1 : 0;
        return n;
    }
};

// A spawner that notes the ids it is told; 51 starts it dropping, 52 stops it.
struct RecordingSpawner : StalactiteSpawner {
    std::vector<int> heard;
    void Message(OrnMessage* m) override {
        heard.push_back(m->id);
        if (m->id == kMsgActivate) remaining = 5.0f;
        if (m->id == kMsgDeactivate) remaining = 0.0f;
    }
    int Count(int id) const {
        int n = 0;
        for (int h : heard)
            n += h == id ? 1 : 0;
        return n;
    }
};

// The water surfaces' heights when full and the floor of the hollows.
constexpr float kPuddleRest = -80.0f;
constexpr float kHollowFloor = -120.0f;
inline OrnVector3 BraskHome() {
    return OrnVector3(0.0f, 0.0f, -1500.0f);
}

struct MsBraskTest : bosstest::BossTest {
    MsBraskDescriptor braskType{};
    bool braskTypeMade = false;
    OrnAnimScriptTemplate braskTpl{};
    OrnAnimScript braskScript;
    MsBrask* brask = nullptr;
    std::unique_ptr<Model> braskBody;
    OrnPropDescriptor ballType{};
    MsBraskFireball balls[kBraskFireballs];
    GateDescriptor grateType{};
    OrnPropCreationTable grateRow{"CLS_WaterGrate", nullptr, OrnPropCreation_NewProp<WaterGrate>};
    RecordingGrate grates[kBraskPuddles];
    Matrix gratePlaces[kBraskPuddles];
    OrnPropDescriptor volumeType{};
    WaterVolume volumes[2];
    StalactiteSpawnerDescriptor spawnerType{};
    OrnPropCreationTable spawnerRow{"CLS_StalactiteSpawner", nullptr,
                                    OrnPropCreation_NewProp<StalactiteSpawner>};
    RecordingSpawner spawner;
    bool spawnerPlaced = true; // the scene holds the spawner
    std::unique_ptr<ParticleRecorder<FireParticleSystem>> fire;
    std::unique_ptr<ParticleRecorder<MsBraskSteamParticleSystem>> steam;
    std::unique_ptr<ParticleRecorder<MsBraskFireParticleSystem>> feet;
    GameStateData savedState;

    void SetUp() override {
        BossTest::SetUp();
        savedState = gb.gameStateData;
        gb.bossHits = -1;
        ArenaProbes::Reset();
        PuddleProbes::Reset();
        fire = std::make_unique<ParticleRecorder<FireParticleSystem>>();
        steam = std::make_unique<ParticleRecorder<MsBraskSteamParticleSystem>>();
        feet = std::make_unique<ParticleRecorder<MsBraskFireParticleSystem>>();
        gb.fireParticleSystem = fire.get();
        pWaterVolumeDesc = nullptr;
    }
    void TearDown() override {
        RetireBrask();
        if (braskTypeMade) {
            braskType.animScript = nullptr;
            braskType.Deinit();
        }
        if (braskTpl.data) Fx_Free(braskTpl.data);
        gb.fireParticleSystem = nullptr;
        pWaterVolumeDesc = nullptr;
        PuddleProbes::Reset();
        ArenaProbes::Reset();
        gb.gameStateData = savedState;
        gb.bossHits = -1;
        BossTest::TearDown();
    }
    void RetireBrask() {
        if (!brask) return;
        brask->Deinit();
        brask->collisionInfo.enabled = false;
        retired.push_back(brask);
        brask = nullptr;
    }
    static std::string Script() {
        std::string s = "mesh demo_msbrask\nskeleton demo_msbrask\n";
        const char* loops[] = {"Idle01",    "Idle02",        "AttackIdle01",
                               "flyLoop01", "descendLoop01", "ascendLoop01"};
        const char* once[] = {"DeathEntry01", "laugh", "RangedShow01", "descendEntry01"};
        for (const char* a : loops)
            s += std::string("anim ") + a + "\n0-10\ncycle loop\n";
        for (const char* a : once)
            s += std::string("anim ") + a + "\n0-10\n";
        s += "anim Walk01\n0-10\ncycle loop\nevent step 5\n";
        s += "anim Flinch01\n0-10\nevent land 5\n";
        s += "anim pushed01\n0-10\nevent land 5\n";
        s += "anim flyExit01\n0-10\nevent land 5\n";
        s += "anim melee01\n0-10\nevent stomp 5\n";
        s += "anim RangedGet01\n0-10\nevent show 5\n";
        s += "anim RangedThrow01\n0-10\nevent throw 5\n";
        s += "anim powerup02\n0-10\nevent effectOn 2\nevent effectOff 8\n";
        s += "anim midAirThrow01\n0-10\nevent show 3\nevent throw 6\n";
        return s;
    }
    void MakeBraskType() {
        const std::string text = Script();
        int size = 0;
        braskTpl.data = OrnAnimScript_Parse(text.c_str(), int(text.size()), "msbrask.bad", &size);
        braskTpl.refCount = 1 << 20;
        braskScript = OrnAnimScript{};
        braskScript.scriptTemplate = &braskTpl;
        braskType = MsBraskDescriptor{};
        braskType.Init();
        braskType.name = const_cast<char*>("MsBrask");
        braskType.animScript = &braskScript;
        braskType.LoadDone();
        braskTypeMade = true;
    }
    // The arena's water: surfaces round puddles 0 and 1 (400 across, full at kPuddleRest) with
    // a volume each from the hollows' floor up, and a grate beside each of the three puddles.
    void MakeArena() {
        for (int i = 0; i < 2; i++) {
            const OrnVector3 c = kMsBraskPuddleCentres[i];
            PuddleProbes::Add(c.x - 200.0f, c.z - 200.0f, c.x + 200.0f, c.z + 200.0f, kPuddleRest);
            volumes[i] = WaterVolume{};
            volumes[i].descriptor = &volumeType;
            OrnProp::loadInfo.Init();
            OrnProp::loadInfo.pos =
                OrnVector3(c.x, 0.5f * (kPuddleRest + kHollowFloor) - 40.0f, c.z);
            OrnProp::loadInfo.scale =
                OrnVector3(400.0f, kPuddleRest - kHollowFloor + 80.0f, 400.0f);
            OrnProp::loadInfo.rot = OrnVector3(0.0f, 0.0f, 0.0f);
            volumes[i].LoadDone();
        }
        volumeType.firstInstance = &volumes[0];
        volumes[0].nextOfType = &volumes[1];
        volumes[1].nextOfType = nullptr;
        grateType.name = const_cast<char*>("WaterGrate");
        grateType.creationRow = &grateRow;
        for (int i = 0; i < kBraskPuddles; i++) {
            const OrnVector3 c = kMsBraskPuddleCentres[i];
            gratePlaces[i].SetIdentity();
            gratePlaces[i].SetTranslation(OrnVector3(c.x + 150.0f, kPuddleRest + 20.0f, c.z));
            grates[i].descriptor = &grateType;
            grates[i].matrix = &gratePlaces[i];
            grates[i].nextOfType = i + 1 < kBraskPuddles ? &grates[i + 1] : nullptr;
            grates[i].SetOpen(true);
        }
        grateType.firstInstance = &grates[0];
    }
    // The boss at home facing -z, loaded with no scene (her fireballs, systems and spawner are
    // the test's, handed to her), then resolved with the arena's grates and volumes.
    MsBrask* MakeBrask(bool arena = true) {
        if (!braskTypeMade) MakeBraskType();
        if (arena) MakeArena();
        brask = new MsBrask();
        brask->descriptor = &braskType;
        brask->Init();
        braskBody = std::make_unique<Model>();
        braskBody->placement.SetIdentity();
        braskBody->placement.SetTranslation(BraskHome());
        brask->model = braskBody.get();
        brask->matrix = &brask->model->placement;
        brask->animScript.scriptTemplate = &braskTpl;
        brask->movement.startPos = BraskHome();
        OrnSceneManager* manager = gb.sceneManager;
        gb.sceneManager = nullptr;
        brask->LoadDone();
        gb.sceneManager = manager;
        ballType.Init();
        for (int i = 0; i < kBraskFireballs; i++) {
            balls[i].descriptor = &ballType;
            balls[i].Init();
            balls[i].ownerCollision = &brask->collisionInfo;
            brask->fireballs[i] = &balls[i];
        }
        MsBrask::pSteamPS = steam.get();
        MsBrask::pFirePS = feet.get();
        UseScene();
        scene.manager->descriptorList = arena ? &grateType : nullptr;
        spawnerType.name = const_cast<char*>("StalactiteSpawner");
        spawnerType.creationRow = &spawnerRow;
        spawner.descriptor = &spawnerType;
        LinkFakes::hooks.findProp = [this](OrnSceneManager*, const char* name) -> OrnProp* {
            return spawnerPlaced && std::string(name) == "StalactiteSpawner" ? &spawner : nullptr;
        };
        brask->Resolve();
        return brask;
    }
    void In(int state) { brask->SetState(state, true); }
    void Frame(float dt = 1.0f / 60.0f) {
        gUpdateTimeDelta = dt;
        gb.levelTime += dt;
        brask->Update();
    }
    void EndAnim() { brask->animScript.current.state |= kAnimStateEnded; }
    void ClearAnim() {
        brask->animScript.current.state &= ~(kAnimStateEnded | kAnimStateWrapped);
        brask->animScript.eventMask = 0;
    }
    void Fire(const char* event) { ASSERT_TRUE(FireEvent(brask->animScript, event)) << event; }
    bool BraskPlays(const char* name) { return brask->Plays(brask->animScript.GetAnim(name)); }
    // Places her (and her movement) at the point.
    void BraskAt(const OrnVector3& at) { brask->SetPos(at); }
    // A gust hit of the kind along dir: its reply.
    int Gust(int kind, const OrnVector3& dir, int before = kProjectileNotHandled) {
        Message_ProjectileCollision m;
        m.id = kMsgProjectileCollision;
        m.projectileKind = kind;
        m.velocity = dir;
        m.handled = before;
        brask->HandleProjectileCollision(&m);
        return m.handled;
    }
    // Standing on the ground, not rising.
    void Grounded(bool on = true) {
        if (on)
            brask->movement.contactFlags |= kContactGround;
        else
            brask->movement.contactFlags &= ~kContactGround;
        brask->movement.vel.y = 0.0f;
    }
    // The sweeps find nothing in the way (her water test then meets only the water).
    static void OpenSweeps() {
        ArenaProbes::hooks().sweep = [](const ArenaProbes::Probe&, OrnCollisionResult*) {
            return false;
        };
    }
};

} // namespace msbrasktest
