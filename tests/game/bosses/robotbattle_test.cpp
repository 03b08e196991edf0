// How the boss is beaten on the ride (the gum collapse and the arm that blows up after it, the
// spin that throws the gum off, the throw into a wall and the landing), the rolling mines and
// the villain who walks about, on the final level's arena fixture with the real boss and
// controller, recording fire and smoke systems and the fixture's world (its floor at 0).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/collision/colmanager.h"
#include "engine/core/math/nyxmath.h"
#include "game/bosses/vexobotmine.h"
#include "game/bosses/vexotus.h"
#include "game/gadgets/bubblegumgun.h"
#include "game/props/breakables/spawner.h"
#include "tests/game/bosses/w6cfixture.h"

namespace {

const float kBattleDt = 1.0f / 60.0f;

struct Battle : w6ctest::W6CTest {
    std::unique_ptr<ParticleRecorder<FireParticleSystem>> fire;
    std::unique_ptr<ParticleRecorder<SmokePuffParticleSystem>> smoke;

    void SetUp() override {
        W6CTest::SetUp();
        gUpdateTimeDelta = kBattleDt;
        fire = std::make_unique<ParticleRecorder<FireParticleSystem>>();
        smoke = std::make_unique<ParticleRecorder<SmokePuffParticleSystem>>();
        gb.fireParticleSystem = fire.get();
        gb.smokePuffParticleSystem = smoke.get();
    }
    void TearDown() override {
        gb.fireParticleSystem = nullptr;
        gb.smokePuffParticleSystem = nullptr;
        W6CTest::TearDown();
        fire.reset();
        smoke.reset();
    }
    // The boss with its arms' parts, in the round, with the controller there too.
    void InRound(int round) {
        if (!vex) {
            vexWithParts = true;
            MakeArena(true);
            MakeController();
            ProgressFakes::answers().active.clear();
        }
        controller.round = round;
        vex->Restart();
        vex->startDelay = 0.0f;
    }
    void EndClip() { vex->animScript.current.state |= kAnimStateEnded; }
    bool Plays(OrnAnim* a) const { return a && vex->animScript.current.anim == a; }
    const VexobotAnims& A() const { return vexType.vexAnims; }
    void Sub() { vex->SubstateUpdate(); }
};

// Fully gummed in AttackIdle, the boss collapses: its gum clip, then the fall that starts the
// blast of the arm of the round (the right in round 6, the left in 7), the shock at the end
// without that arm, and the recovery: gum off, the field back with five flashes, 189 to the
// controller (which switches the cogs on again).
TEST_F(Battle, GumCollapseByRound) {
    for (int round : {6, 7}) {
        SCOPED_TRACE(round);
        InRound(round);
        const int arm = round == 6 ? 1 : 0;
        vex->SetSubState(kVexAttackIdle);
        vex->bForceFieldOn = 0;
        vex->bFullyGummed = 1;
        Sub();
        EXPECT_TRUE(Plays(A().gumAnim));
        Sub();
        EXPECT_TRUE(Plays(A().gumAnim));
        EndClip();
        Sub();
        EXPECT_TRUE(Plays(A().gumFallDown));
        EXPECT_EQ(vex->armPresent[arm], 0);
        EXPECT_EQ(vex->armPresent[1 - arm], round == 7 ? 0 : 1);
        EXPECT_EQ(vex->explodeArm, arm);
        EXPECT_NEAR(vex->explodeStrength, 0.1f, 1e-6f);
        for (w6ctest::RecProp* c : vexoCogs)
            c->Clear();
        EndClip();
        Sub();
        EXPECT_TRUE(Plays(A().punchUpShock));
        EXPECT_TRUE(vex->bFullyGummed);
        EndClip();
        Sub();
        EXPECT_TRUE(Plays(A().idle01));
        EXPECT_FALSE(vex->bFullyGummed);
        EXPECT_TRUE(vex->bForceFieldOn);
        EXPECT_EQ(vex->flashCount, 10);
        EXPECT_EQ(vexoCogs[0]->Count(kMsgActivate), 1);
    }
}

// The blast runs from the shoulder to the fingers about ten times, a particle every 0.05 s
// (fire or smoke, each scaled by the strength), each run 0.2 stronger; after the run that
// passes 2 the arm's parts go and 190 moves the round on. An arm still there when the blast
// starts is not taken.
TEST_F(Battle, ArmExplosion) {
    InRound(6);
    vex->StartExplodeArm(1);
    ASSERT_NEAR(vex->explodeStrength, 0.1f, 1e-6f);
    int frames = 0, passes = 0;
    float strength = vex->explodeStrength;
    while (vex->explodeStrength > 0.0f && frames < 2000) {
        vex->ArmExplodeUpdate();
        frames++;
        if (vex->explodeStrength > strength + 0.1f) passes++;
        if (vex->explodeStrength > 0.0f) strength = vex->explodeStrength;
    }
    EXPECT_EQ(passes, 9); // 0.1 + 10 x 0.2 passes 2 on the tenth run, which ends it
    const size_t made = fire->made.size() + smoke->made.size();
    EXPECT_NEAR(float(made), float(frames) * kBattleDt / 0.05f, float(frames) * 0.3f);
    EXPECT_GT(fire->made.size(), 0u);
    EXPECT_GT(smoke->made.size(), 0u);
    EXPECT_FALSE(vexParts->Shown("M_bot_ArmR"));
    EXPECT_FALSE(vexParts->Shown("M_bot_handR"));
    EXPECT_TRUE(vexParts->Shown("M_bot_ArmL"));
    EXPECT_EQ(controller.round, 7);
    // With two presences an arm loses one and no blast starts.
    InRound(6);
    vex->armPresent[0] = 2;
    vex->StartExplodeArm(0);
    EXPECT_EQ(vex->armPresent[0], 1);
    EXPECT_EQ(vex->explodeStrength, 0.0f);
}

// GloopSpin with gum stuck spins three turns a second for 1 + 0.1 s per blob, spraying gum
// shots (no owner) about half the frames, then stops, clears the gum and walks on; the
// spray goes out along the back of the boss, rising.
TEST_F(Battle, GloopSpin) {
    InRound(8);
    ProjectileManagerDescriptor gunType{};
    gunType.Init();
    gunType.maxProjectiles = 400;
    BubbleGumGun_ProjMgr_01 gun{};
    gun.descriptor = &gunType;
    gun.Init();
    gun.LoadDone();
    vexType.gumProjectileManager = &gun;
    vex->gum.stuckCount = 3;
    vex->stageStep = 1;
    vex->SetSubState(kVexGloopSpin);
    EXPECT_EQ(vex->SubState(), kVexGloopSpin);
    EXPECT_NEAR(vex->movement.angVel.y, 6.0f * kPi, 1e-4f);
    EXPECT_EQ(vex->movement.angularDrag, 0.0f);
    EXPECT_EQ(vex->movement.motionFlags, 0u);
    EXPECT_NEAR(vex->subTimer, 1.3f, 1e-5f);
    int frames = 0;
    while (vex->SubState() == kVexGloopSpin && frames < 200) {
        Sub();
        frames++;
    }
    EXPECT_NEAR(float(frames) * kBattleDt, 1.3f, 2.0f * kBattleDt);
    int shots = 0;
    for (Projectile* p = gun.liveHead; p; p = p->next) {
        shots++;
        EXPECT_EQ(p->owner, nullptr);
        EXPECT_GE(p->velocity.y, 200.0f);
        EXPECT_LT(p->velocity.y, 300.0f);
    }
    EXPECT_GT(shots, frames / 4);
    EXPECT_LT(shots, frames * 3 / 4);
    EXPECT_EQ(vex->movement.angVel.y, 0.0f);
    EXPECT_EQ(vex->gum.stuckCount, 0);
    EXPECT_EQ(vex->stageStep, 2);
    vexType.gumProjectileManager = nullptr;
    gun.Deinit();
}

// ThrowMe: held (the timer kept at 1), thrown (194); into a wall: the fall (shake and rumble),
// the point taken only once the fall has ended on the ground, then standing up with none left
// in round 8: -1 and 190 (the round ends). Without a wall: the recovery spin once the timer
// runs out, the landing with the field back and no point lost.
TEST_F(Battle, ThrowMe) {
    for (bool wall : {true, false}) {
        SCOPED_TRACE(wall);
        InRound(8);
        bosstest::RecordingCamera& cam = UseCamera();
        cam.shakes.clear();
        vex->bForceFieldOn = 0;
        vex->animScript.SetAnim(A().beingGrabbed, 1.0f, 0.0f, 0);
        vex->SetSubState(kVexThrowMe);
        vex->subTimer = 0.0f;
        Sub();
        EXPECT_EQ(vex->subTimer, 1.0f);
        Tools_SendMessage(vex, kMsgVexobotThrown);
        EXPECT_TRUE(Plays(A().beingThrown));
        ProgressFakes::log().clear();
        if (wall) {
            vex->movement.contactFlags = kContactWall;
            Sub();
            EXPECT_TRUE(Plays(A().thrownIntoWallFall));
            ASSERT_EQ(cam.shakes.size(), 1u);
            EXPECT_EQ(cam.shakes[0].shake.y, 110.0f);
            EXPECT_EQ(Calls("rumble").size(), 1u);
            // Ended in the air: no point yet; on the ground but still falling: none either.
            vex->movement.contactFlags = 0;
            EndClip();
            Sub();
            EXPECT_EQ(vex->hitPoints, 1);
            vex->animScript.SetAnim(A().thrownIntoWallFall, 1.0f, 0.0f, 0);
            vex->movement.contactFlags = kContactGround;
            Sub();
            EXPECT_EQ(vex->hitPoints, 1);
            EndClip();
            Sub();
            EXPECT_EQ(vex->hitPoints, 0);
            EXPECT_TRUE(Plays(A().thrownIntoWallStand));
            // Beaten: it stays, field off, until the controller ends the fight.
            EXPECT_FALSE(vex->bForceFieldOn);
            EXPECT_EQ(vex->SubState(), kVexThrowMe);
            EndClip();
            Sub();
            EXPECT_EQ(vex->hitPoints, -1);
            EXPECT_EQ(controller.round, kW6CRoundEnd);
            continue;
        }
        vex->movement.contactFlags = 0;
        int frames = 0;
        while (Plays(A().beingThrown) && frames < 200) {
            Sub();
            frames++;
        }
        EXPECT_NEAR(float(frames) * kBattleDt, 1.0f, 2.0f * kBattleDt);
        EXPECT_TRUE(Plays(A().thrownRecoverSpin));
        EXPECT_TRUE(cam.shakes.empty());
        EndClip();
        vex->movement.contactFlags = kContactGround;
        Sub();
        EXPECT_EQ(vex->hitPoints, 1);
        EXPECT_TRUE(vex->bForceFieldOn);
        EXPECT_EQ(vex->flashCount, 10);
        EXPECT_NE(vex->SubState(), kVexThrowMe);
        EXPECT_EQ(controller.round, 8);
    }
}

// Let go with a throw (194), the boss flies along the ride's Z axis flattened onto the floor
// and turned back (its facing), at 4000 and 800 up, on half gravity and drag 1, ballistic,
// headed by that flattened axis, free to turn and the throw clip playing; a ride whose Z axis
// stands straight up throws it only upward.
TEST_F(Battle, ThrownAlongTheRidesFacing) {
    struct Case {
        OrnVector3 z;     // the ride's Z axis
        OrnVector3 along; // the throw's direction on the floor
    } cases[] = {
        {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}},
        {{0.6f, 0.0f, 0.8f}, {-0.6f, 0.0f, -0.8f}},
        {{0.0f, 0.6f, 0.8f}, {0.0f, 0.0f, -1.0f}}, // tilted: flattened to a unit again
        {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    Matrix place;
    Matrix* kept = ride.matrix;
    ride.matrix = &place;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.along.x);
        SCOPED_TRACE(c.along.z);
        InRound(8);
        vex->animScript.SetAnim(A().beingGrabbed, 1.0f, 0.0f, 0);
        vex->SetSubState(kVexThrowMe);
        vex->movement.motionFlags |= kMotionSmoothYaw;
        vex->movement.angularDrag = kPi;
        vex->matrix->SetTranslation(OrnVector3(300.0f, 400.0f, -200.0f));
        place.SetIdentity();
        place.SetZAxis(c.z);
        Tools_SendMessage(vex, kMsgVexobotThrown);
        EXPECT_TRUE(Plays(A().beingThrown));
        const OrnVector3 v = vex->movement.vel;
        EXPECT_NEAR(v.x, 4000.0f * c.along.x, 0.01f);
        EXPECT_NEAR(v.z, 4000.0f * c.along.z, 0.01f);
        EXPECT_EQ(v.y, 800.0f);
        EXPECT_EQ(vex->movement.pos.x, 300.0f) << "it starts where it was held";
        EXPECT_EQ(vex->movement.pos.y, 400.0f);
        EXPECT_EQ(vex->movement.gravity, 0.5f * vexType.movement.gravity);
        EXPECT_EQ(vex->movement.drag, 1.0f);
        EXPECT_TRUE(vex->bBallistic);
        const float turn = vex->movement.rot.y - NyxMath_GetYaw(c.along * -1.0f);
        EXPECT_NEAR(std::remainder(turn, 2.0f * kPi), 0.0f, 1e-4f)
            << "headed by the ride's flattened Z axis";
        EXPECT_EQ(vex->movement.targetYaw, vex->movement.rot.y);
        EXPECT_EQ(vex->movement.motionFlags & kMotionSmoothYaw, 0u);
        EXPECT_EQ(vex->movement.angularDrag, 0.0f);
    }
    ride.matrix = kept;
}

// ThrowLanded: gum off in any case; with a point left the field comes back and the row
// starts again; without, nothing more.
TEST_F(Battle, ThrowLandedWithAndWithoutPoints) {
    for (int points : {1, 0}) {
        SCOPED_TRACE(points);
        InRound(8);
        vex->bForceFieldOn = 0;
        vex->bFullyGummed = 1;
        vex->stageStep = 4;
        vex->SetSubState(kVexThrowMe);
        vex->hitPoints = points;
        vex->ThrowLanded();
        EXPECT_FALSE(vex->bFullyGummed);
        EXPECT_EQ(vex->bForceFieldOn != 0, points > 0);
        EXPECT_EQ(vex->stageStep, points > 0 ? 0 : 4);
    }
}

// ---- the mines ----

struct Mines : Battle {
    VexobotMineDescriptor mineType{};
    std::vector<std::unique_ptr<VexobotMine>> made;
    // A mine's body lives as long as the fixture: TearDown's Deinit destroys it after the test.
    Model mineBody{};
    // The ride as the mines meet it: a prop with a sphere of 160 round its feet.
    OrnProp rideProp{};
    OrnPropDescriptor rideType{};
    Matrix ridePlace;
    OrnVector3 ridePos;
    OrnCollisionInfo rideInfo{};
    std::vector<int> rideHeard;

    struct HeardRide : OrnProp {
        std::vector<int>* heard = nullptr;
        void Message(OrnMessage* m) override { heard->push_back(m->id); }
    } ride2;

    void SetUp() override {
        Battle::SetUp();
        UseScene();
        mineType.Init();
        mineType.LoadDone();
        ride2.heard = &rideHeard;
        ride2.descriptor = &rideType;
        ridePlace.SetIdentity();
        ride2.matrix = &ridePlace;
        LinkFakes::hooks.findProp = [this](OrnSceneManager*, const char* name) -> OrnProp* {
            return std::string(name ? name : "") == "DorvinBot" ? &ride2 : nullptr;
        };
    }
    void TearDown() override {
        for (auto& m : made)
            m->Deinit();
        Battle::TearDown();
        made.clear();
    }
    void RideAt(const OrnVector3& at) {
        ridePos = at;
        ridePlace.SetTranslation(at);
        rideInfo = OrnCollisionInfo{0, true, &ride2, nullptr};
        mgr.AddSphere(&ridePos, 160.0f, 0.0f, OrnVector4(1, 1, 1, 1), ORN_COLLISION_DYNAMIC,
                      &rideInfo, 0);
        mgr.Update();
    }
    VexobotMine* Mine() {
        made.push_back(std::make_unique<VexobotMine>());
        VexobotMine* m = made.back().get();
        m->descriptor = &mineType;
        m->Init();
        m->LoadDone();
        m->Resolve();
        return m;
    }
    static void Spawn(VexobotMine* m, const OrnVector3& at) {
        Message_SpawnProp s;
        s.matrix.SetTranslation(at);
        m->Message(&s);
    }
    void Step(VexobotMine* m) {
        gb.levelTime += kBattleDt;
        m->Update();
    }
};

// The type: its movement block, and the group that lets only area messages of mask 6 in.
TEST_F(Mines, TypeBlockAndGroup) {
    const MovementObjectDescriptor& d = mineType.movement;
    EXPECT_EQ(d.radius, 25.0f);
    EXPECT_EQ(d.maxSpeed, 2000.0f);
    EXPECT_EQ(d.centreHeight, 28.0f);
    EXPECT_EQ(d.gravity, -980.0f);
    EXPECT_EQ(d.collisionFlags, 9u);
    EXPECT_EQ(d.motionFlags, 4u);
    EXPECT_EQ(d.mode, 0);
    EXPECT_EQ(d.slideIterations, 3);
    EXPECT_EQ(mineType.classMask, 6u);
}

// Spawned: at the matrix, rolling along its X axis at 1000, alternately to either side, alive
// (9) for 6 to 8 s; 147 puts every mine back to sleep at once.
TEST_F(Mines, SpawnAlternatesAndRestartSleeps) {
    VexobotMine* a = Mine();
    VexobotMine* b = Mine();
    Message_IsSpawnAlive alive;
    a->Message(&alive);
    EXPECT_FALSE(alive.alive);
    Spawn(a, OrnVector3(0, 200, 0));
    Spawn(b, OrnVector3(0, 200, 0));
    EXPECT_NEAR(a->movement.vel.x, 1000.0f, 1e-3f);
    EXPECT_NEAR(b->movement.vel.x, -1000.0f, 1e-3f);
    EXPECT_NEAR(a->movement.pos.y, 200.0f, 1e-3f);
    for (VexobotMine* m : {a, b}) {
        EXPECT_EQ(m->State(), kMineIdle);
        EXPECT_GE(m->timer, 6.0f);
        EXPECT_LE(m->timer, 8.0f);
        Message_IsSpawnAlive q;
        q.alive = false;
        m->Message(&q);
        EXPECT_TRUE(q.alive);
        EXPECT_EQ(m->groupMask & kGroupDisabled, 0u);
    }
    for (VexobotMine* m : {a, b})
        Tools_SendMessage(m, kMsgHeroRestarted);
    for (VexobotMine* m : {a, b}) {
        EXPECT_EQ(m->State(), kMineDormant);
        EXPECT_NE(m->groupMask & kGroupDisabled, 0u);
    }
}

// The pull toward the ride along each axis, mirrored on the negative side: strongest close by,
// none from 500 away.
TEST_F(Mines, PullIsMirrored) {
    const struct {
        float d, p;
    } cases[] = {{0.0f, 500.0f},   {100.0f, 400.0f}, {-100.0f, -400.0f}, {499.0f, 1.0f},
                 {-499.0f, -1.0f}, {500.0f, 0.0f},   {-700.0f, 0.0f},    {700.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(VexobotMine::Pull(c.d), c.p, 1e-3f) << c.d;
}

// The timer running out: a red pulse for the last second, then the blast (shake, rumble by
// the ride's distance, ten flames, 397) and sleep.
TEST_F(Mines, TimerExplosion) {
    bosstest::RecordingCamera& cam = UseCamera();
    VexobotMine* m = Mine();
    Model& body = mineBody;
    body.placement.SetIdentity();
    body.colour = OrnVector4(1, 1, 1, 1);
    m->model = &body;
    m->matrix = &body.placement;
    ridePlace.SetTranslation(OrnVector3(0.0f, 0.0f, 1000.0f)); // 1000 away: half the rumble
    Spawn(m, OrnVector3(-800.0f, 30.0f, 0.0f));
    m->movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    m->timer = 0.01f;
    Step(m);
    Step(m);
    ASSERT_EQ(m->State(), kMineWarn);
    EXPECT_NEAR(m->timer, 1.0f - kBattleDt, 1e-4f);
    const float c = 1.0f + 0.5f * std::cos(10.0f * (1.0f - m->timer));
    Step(m);
    EXPECT_NEAR(body.colour.y, c, 1e-3f);
    EXPECT_EQ(body.colour.x, 1.0f);
    cam.shakes.clear();
    ProgressFakes::log().clear();
    ProgressFakes::sounds().clear();
    for (int i = 0; i < 90 && m->State() == kMineWarn; i++)
        Step(m);
    EXPECT_EQ(m->State(), kMineDormant);
    EXPECT_EQ(fire->made.size(), 10u);
    ASSERT_EQ(cam.shakes.size(), 1u);
    EXPECT_EQ(cam.shakes[0].shake.x, 10.0f);
    ASSERT_EQ(Calls("rumble").size(), 1u);
    const float d = std::sqrt((m->movement.pos - OrnVector3(0, 0, 1000)).MagnitudeSquared());
    char expect[64];
    const float s = 0.4f * (1.0f - std::fmin(1.0f, d / 2000.0f));
    snprintf(expect, sizeof(expect), "rumble 0 %.2f %.2f", double(s), double(s));
    EXPECT_EQ(Calls("rumble")[0].rfind(expect, 0), 0u) << Calls("rumble")[0];
    bool blast = false;
    for (const ProgressFakes::SoundCall& sc : ProgressFakes::sounds())
        blast = blast || sc.event == 397;
    EXPECT_TRUE(blast);
    EXPECT_TRUE(rideHeard.empty());
}

// Rolling into the ride: one blast only (the hero hurt, 198 to the ride), asleep after it.
TEST_F(Mines, TouchingTheRideOnce) {
    RideAt(OrnVector3(300.0f, 0.0f, 0.0f));
    VexobotMine* m = Mine();
    Spawn(m, OrnVector3(0.0f, 0.0f, 0.0f));
    m->movement.vel = OrnVector3(600.0f, 0.0f, 0.0f);
    hero.invulnerableTime = 0.0f;
    int frames = 0;
    while (m->State() != kMineDormant && frames < 120) {
        Step(m);
        frames++;
    }
    EXPECT_EQ(m->State(), kMineDormant);
    int hits = 0;
    for (int id : rideHeard)
        hits += id == kMsgVexobotRobotHit;
    EXPECT_EQ(hits, 1);
    EXPECT_GT(hero.invulnerableTime, 0.0f);
    EXPECT_EQ(fire->made.size(), 10u);
    rideInfo.enabled = false;
}

// Gadget shots are never taken by a mine.
TEST_F(Mines, GadgetShotsPassThrough) {
    VexobotMine* m = Mine();
    Spawn(m, OrnVector3(0, 30, 0));
    Message_ProjectileCollision hit;
    hit.id = kMsgProjectileCollision;
    hit.handled = kProjectileNotHandled;
    m->Message(&hit);
    EXPECT_EQ(hit.handled, int(kProjectileNotHandled));
    EXPECT_EQ(m->State(), kMineIdle);
}

// ---- the villain ----

struct Villain : Battle {
    VexotusDescriptor vexotusType{};
    std::unique_ptr<Vexotus> villain;
    std::unique_ptr<Model> villainBody;
    OrnAnimScriptTemplate villainTpl{};

    void TearDown() override {
        if (villain) {
            villain->Deinit();
            villain->collisionInfo.enabled = false;
        }
        vexotusType.animScript = nullptr;
        if (villainTpl.data) Fx_Free(villainTpl.data);
        Battle::TearDown();
        villain.reset();
    }
    Vexotus* Make(const std::vector<OrnVector3>& path) {
        const std::string text =
            "mesh demo_vexotus\nskeleton demo_vexotus\nanim Idle01\n0-10\nanim Idle02\n0-10\n"
            "anim Walk01\n0-10\ncycle loop\n";
        int size = 0;
        villainTpl.data = OrnAnimScript_Parse(text.c_str(), int(text.size()), "vexotus.bad", &size);
        villainTpl.refCount = 1 << 20;
        static OrnAnimScript typeScript;
        typeScript = OrnAnimScript{};
        typeScript.scriptTemplate = &villainTpl;
        vexotusType.Init();
        vexotusType.animScript = &typeScript;
        vexotusType.LoadDone();
        villain = std::make_unique<Vexotus>();
        villain->descriptor = &vexotusType;
        villain->Init();
        villainBody = std::make_unique<Model>();
        villainBody->placement.SetIdentity();
        villain->model = villainBody.get();
        villain->matrix = &villainBody->placement;
        villain->animScript.scriptTemplate = &villainTpl;
        if (!path.empty()) {
            std::string block = "waypoints\n{\n";
            for (const OrnVector3& p : path) {
                char line[96];
                snprintf(line, sizeof(line), "waypoint = %g, %g, %g\n", double(p.x), double(p.y),
                         double(p.z));
                block += line;
            }
            block += "}\n";
            LoadBlock(villain.get(), block);
        }
        villain->LoadDone();
        villain->Resolve();
        return villain.get();
    }
};

// His type: one hit point, no death by falling; met (97) as he loads; every shot passes
// through him.
TEST_F(Villain, TypeAndShots) {
    gb.gameStateData.SetEnemyEncountered(kVexotusEnemyKind, false);
    Vexotus* v = Make({});
    EXPECT_EQ(vexotusType.hitPoints, 1);
    EXPECT_FALSE(vexotusType.fallDeath);
    EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(kVexotusEnemyKind));
    for (int kind : {int(kProjectileGum), int(kProjectileLightBeam), 19}) {
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = kind;
        hit.handled = kProjectileNotHandled;
        v->HandleProjectileCollision(&hit);
        EXPECT_EQ(hit.handled, int(kProjectileReflect)) << kind;
    }
    EXPECT_EQ(v->hitPoints, v->Descriptor()->hitPoints);
}

// Without waypoints he only idles; with them he sets off about one idle in five, slows at 300,
// 200 and 100 from the point (800, 600, 400) and stands again within 30 (his idle stands
// still).
TEST_F(Villain, IdlesAndPatrols) {
    Vexotus* lonely = Make({});
    lonely->SetState(kEnemyIdle, true);
    for (int i = 0; i < 200; i++) {
        lonely->animScript.current.state |= kAnimStateEnded;
        lonely->IdleUpdate();
        ASSERT_EQ(lonely->fsm.GetState(), kEnemyIdle);
    }
    villain->Deinit();
    villain->collisionInfo.enabled = false;
    villain.reset();
    Fx_Free(villainTpl.data);
    villainTpl.data = nullptr;
    Vexotus* v = Make({OrnVector3(0, 0, -1000), OrnVector3(0, 0, -1000), OrnVector3(0, 0, -1000)});
    v->SetState(kEnemyIdle, true);
    int idles = 0;
    while (v->fsm.GetState() == kEnemyIdle && idles < 500) {
        v->animScript.current.state |= kAnimStateEnded;
        v->IdleUpdate();
        idles++;
    }
    ASSERT_EQ(v->fsm.GetState(), kEnemyPatrol);
    EXPECT_LT(idles, 60);
    EXPECT_EQ(v->speed, 1000.0f);
    const struct {
        float d, speed;
        bool idle;
    } cases[] = {{400.0f, 1000.0f, false},
                 {250.0f, 800.0f, false},
                 {150.0f, 600.0f, false},
                 {50.0f, 400.0f, false},
                 {29.0f, 0.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        v->speed = 1000.0f;
        v->distanceSqToMoveTarget = c.d * c.d;
        v->PatrolUpdate();
        EXPECT_EQ(v->speed, c.speed);
        EXPECT_EQ(v->fsm.GetState() == kEnemyIdle, c.idle);
    }
}

} // namespace
