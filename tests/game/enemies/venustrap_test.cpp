// The venus trap: its type and start states, its state table, the spit cycle and the grab
// rule, the hits that swell, grow, pulse and kill it, the play-dead blast's cooldown, the
// bubble that gums it, the carry and the throw, the spit's direction, the tint and the pulse,
// its death (shatter, goo, drips), what it ignores while busy, and the data it lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/fx/animscript.h"
#include "game/effects/sparkparticles.h"
#include "game/enemies/venustrap.h"
#include "game/enemies/venustrapspit.h"
#include "game/framework/gamecodes.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/herocontact.h"
#include "game/hero/rusko.h"
#include "game/props/progress/smashbonus.h"
#include "tests/game/effects/particlerecorder.h"
#include "tests/game/hero/herofixture.h"
#include "tests/game/props/shatterfixture.h"

namespace {

// The hero as the trap sees him: he answers 74 with `catchable` and keeps the ids he is sent.
class TrapHero : public FakeHero {
  public:
    bool catchable = true;
    std::vector<int> got;
    std::vector<bool> hurt; // of each 74
    bool IsAttackable() override { return true; }
    void Message(OrnMessage* m) override {
        got.push_back(m->id);
        if (m->id == kMsgVenusTrapGrab) {
            auto* g = checked_cast<Message_VenusTrapGrab*>(m);
            hurt.push_back(g->hurts);
            g->grabbed = catchable;
        }
    }
};

const char kVenusAnim[] = "node root - 0 0 0\n"
                          "node z_Tre_Venus_Jaw root 0 100 -50\n"
                          "node z_Tre_Venus_tounge_04 root 0 80 -60\n"
                          "key root 0 0 0 0 0 0 0 1\nkey root 30 0 0 0 0 0 0 1\n";
const char kVenusScript[] =
    "mesh venus\nskeleton venus\n"
    "anim Idle01\n0-30\ncycle loop\nanim alert\n0-10\nanim attackidle01\n0-10\n"
    "anim Rangedget01\n0-10\nanim rangedshow01\n0-10\nanim rangedthrow01\n0-10\nevent Spit 3-4\n"
    "anim Gum01\n0-10\ncycle loop\n"
    "anim BigIdle01\n0-30\ncycle loop\nanim BigAlert01\n0-10\nanim BigAttackIdle01\n0-10\n"
    "anim BigRangedGet01\n0-10\nanim BigRangedShow01\n0-10\nanim BigRangedThrow01\n0-10\n"
    "anim BigGum01\n0-10\ncycle loop\n"
    "anim grow02\n0-10\nanim death01\n0-10\nanim BigGobble01\n0-20\nevent Throw 15-16\n";
// The type with every node and clip; "Bare" a model without nodes, clips or a drips point.
const char kVenusTypes[] =
    "[Trap]\nalias = CLS_VenusTrap\nBadFile = venus\nType = dynamic\nlife = 1\n"
    "[HiddenTrap]\nalias = CLS_VenusTrap\nBadFile = venus\nType = dynamic\nlife = 1\nhide = 1\n"
    "[OddTrap]\nalias = CLS_VenusTrap\nBadFile = venus\nType = dynamic\nlife = 1\nhide = maybe\n"
    "[BareTrap]\nalias = CLS_VenusTrap\nModel = barevenus\nType = dynamic\nlife = 1\n"
    "[VenusTrap_ProjMgr_01]\nalias = CLS_VenusTrap_ProjMgr_01\nType = global\n"
    "MaxProjectiles = 4\n"
    "[VenusTrap_ProjMgr_02]\nalias = CLS_VenusTrap_ProjMgr_02\nType = global\n"
    "MaxProjectiles = 4\n"
    "[SmashBonusController]\nalias = CLS_SmashBonusController\nType = global\n";

class VenusTrapTest : public ShatterTest {
  protected:
    TrapHero trapHero;
    ParticleRecorder<SparkParticleSystem> goop;

    void SetUp() override {
        ShatterTest::SetUp();
        AddAnim("venus", kVenusAnim);
        AddModel("venus", "node root 0 0 0\nnode z_Tre_Venus_Jaw 0 100 -50\n"
                          "node z_Tre_Venus_tounge_04 0 80 -60\n" +
                              UnitQuads({"body"}) + "ref r_sphere_1 0 60 0 60\n");
        AddModel("venusShatter", UnitQuads({"body", "f_one", "f_two"}) + "ref r_Drips 0 50 0 1\n");
        AddModel("barevenus", UnitQuads({"body", "f_one", "f_two"}));
        Add("venus.bad", kVenusScript);
        StartScene();
    }
    void TearDown() override {
        gb.hero = nullptr;
        ShatterTest::TearDown();
    }
    // The level: the instances given, the two managers and the smash bonus; the hero far off.
    void Load(const std::string& instances, const std::string& types = kVenusTypes) {
        PlayOnceController::PrepareForLevelLoad();
        LoadLevel(instances + "[VenusTrap_ProjMgr_01]\n{\nID = 90\n}\n"
                              "[VenusTrap_ProjMgr_02]\n{\nID = 91\n}\n"
                              "[SmashBonusController]\n{\nID = 92\n}\n",
                  types);
        gb.smashBonusController =
            static_cast<SmashBonusController*>(scene->FindProp("SmashBonusController"));
        gb.goopParticleSystem = &goop;
        gb.hero = &trapHero;
        trapHero.duplicate = nullptr; // the stand-in's Dorvin part is never set up
        trapHero.SetPos(0.0f, 0.0f, 5000.0f);
    }
    VenusTrap* Trap(int id = 1) { return PropAs<VenusTrap>(id); }
    void HeroAt(float x, float y, float z) { trapHero.SetPos(x, y, z); }
    // The trap's current animation is taken as ended.
    static void Ended(VenusTrap* t) { t->animScript->current.state |= kAnimStateEnded; }
    static bool Playing(VenusTrap* t, const char* name) {
        return t->animScript->current.anim == t->animScript->GetAnim(name);
    }
    static void Hit(VenusTrap* t, int kind, int* reply = nullptr) {
        Message_ProjectileCollision m;
        m.id = kMsgProjectileCollision;
        m.projectileKind = kind;
        t->Message(&m);
        if (reply) *reply = m.handled;
    }
    static void Blast(VenusTrap* t) {
        Message_PlayDeadAreaEffectDamage m;
        m.id = kMsgPlayDeadAreaEffectDamage;
        const OrnVector3 at = t->Position();
        m.position = OrnVector4(at.x + 100.0f, at.y, at.z, 1.0f);
        m.rangeSquared = 40000.0f;
        m.heightLimit = 100.0f;
        t->Message(&m);
    }
    int Sounds(const char* line) {
        const std::vector<std::string> all = ProgressFakes::Lines("sound");
        return int(std::count(all.begin(), all.end(), std::string(line)));
    }
};

const char kOpenTrap[] = "[Trap]\n{\nID = 1\npos = 0, 0, 0\n}\n";

TEST_F(VenusTrapTest, TypeAndStart) {
    Load(std::string(kOpenTrap) + "[HiddenTrap]\n{\nID = 2\npos = 3000, 0, 0\n}\n" +
         "[OddTrap]\n{\nID = 3\npos = -3000, 0, 0\n}\n");
    VenusTrap* t = Trap();
    ASSERT_NE(t, nullptr);
    const VenusTrapDescriptor* d = t->Type();
    EXPECT_EQ(d->classMask, 6u);
    EXPECT_EQ(d->hitPoints, 8);
    EXPECT_EQ(d->growThreshold, 2);
    EXPECT_EQ(d->alertDistSq, 4500000.0f);
    EXPECT_EQ(d->attackDistSq, 1000000.0f);
    EXPECT_EQ(d->grabDistSq, 90000.0f);
    EXPECT_EQ(d->los.maxRange, 1000.0f);
    for (int s = 0; s < 2; s++)
        for (int i = 0; i < kVenusClipCount; i++)
            EXPECT_NE(d->anims[s][i], nullptr) << s << " " << i;
    EXPECT_NE(d->gobbleAnim, nullptr);
    EXPECT_GE(d->jawNode, 0);
    EXPECT_GE(d->tongueNode, 0);
    EXPECT_NE(d->spit[0], nullptr);
    EXPECT_NE(d->spit[1], nullptr);
    EXPECT_EQ(t->GetState(), kVenusIdle);
    EXPECT_EQ(t->scale, kVenusSmallScale);
    EXPECT_EQ(t->hitPoints, 8);
    EXPECT_GE(t->dripsPoint, 0);
    // Both group bits: it rests through a locked-controls minigame and a cutscene.
    const herotest::PhasePlay play = herotest::InPlayByPhase(t->groupMask);
    EXPECT_FALSE(play.duringBout);
    EXPECT_FALSE(play.duringCutscene);
    VenusTrap* hidden = Trap(2);
    EXPECT_EQ(hidden->GetState(), kVenusHide);
    EXPECT_EQ(hidden->scale, 0.0f);
    EXPECT_TRUE(DrawnBy(hidden).empty()) << "a hidden trap draws nothing";
    EXPECT_FALSE(DrawnBy(t).empty());
    VenusTrap* odd = Trap(3);
    EXPECT_FALSE(odd->Type()->hide);
    EXPECT_EQ(odd->GetState(), kVenusIdle);
    EXPECT_NE(loadPrinted.find("\"hide\" is not a bool"), std::string::npos) << loadPrinted;
}

// A manager another row made does not count.
TEST_F(VenusTrapTest, SpitManagersCountOnlyFromTheirRows) {
    std::string types = kVenusTypes;
    const std::string own = "alias = CLS_VenusTrap_ProjMgr_02";
    types.replace(types.find(own), own.size(), "alias = CLS_BubbleGumGun_ProjMgr_01");
    Load(kOpenTrap, types);
    const VenusTrapDescriptor* d = Trap()->Type();
    EXPECT_NE(d->spit[0], nullptr);
    EXPECT_EQ(d->spit[1], nullptr);
}

// The states' transitions by the hero's distance, "hide" and the animation's end.
TEST_F(VenusTrapTest, StateTable) {
    Load(std::string(kOpenTrap) + "[HiddenTrap]\n{\nID = 2\npos = 0, 0, 0\n}\n");
    struct Case {
        int trap;
        int from;
        float distance;
        bool ended;
        int to;
    } cases[] = {
        {1, kVenusIdle, 2121.0f, false, kVenusAlert},
        {1, kVenusIdle, 2122.0f, false, kVenusIdle},
        {2, kVenusHide, 1000.0f, false, kVenusHideAlert},
        {2, kVenusHide, 1001.0f, false, kVenusHide},
        {1, kVenusAlert, 1000.0f, false, kVenusAttack},
        {1, kVenusAlert, 1500.0f, false, kVenusAlert},
        {1, kVenusAlert, 2122.0f, false, kVenusIdle},
        {2, kVenusAlert, 2122.0f, false, kVenusHideShrink},
        {1, kVenusGrow, 3000.0f, true, kVenusIdle},
        {1, kVenusGrow, 3000.0f, false, kVenusGrow},
        {1, kVenusThrow, 3000.0f, true, kVenusAlert},
    };
    for (const Case& c : cases) {
        VenusTrap* t = Trap(c.trap);
        t->Restart();
        t->stateMachine.SetState(t, c.from, true);
        t->distSq = c.distance * c.distance;
        if (c.ended) t->animScript->current.anim = nullptr; // nothing left to play
        t->stateMachine.Update(t);
        EXPECT_EQ(t->GetState(), c.to)
            << "trap " << c.trap << " from " << c.from << " at " << c.distance;
    }
}

// The spit cycle at the end of each animation; a small trap never grabs, a big one within
// 300 does.
TEST_F(VenusTrapTest, SpitCycleAndTheGrabRule) {
    Load(kOpenTrap);
    VenusTrap* t = Trap();
    HeroAt(0.0f, 0.0f, -200.0f);
    t->Update();
    t->stateMachine.SetState(t, kVenusAttack, true);
    t->previousTarget = t->target;
    const char* const cycle[] = {"Rangedget01", "rangedthrow01", "Idle01", "attackidle01"};
    for (const char* next : cycle) {
        Ended(t);
        t->AttackUpdate();
        EXPECT_EQ(t->GetState(), kVenusAttack);
        EXPECT_TRUE(Playing(t, next)) << next;
    }
    const struct {
        float distance;
        int state;
    } big[] = {{299.0f, kVenusGrab}, {301.0f, kVenusAttack}};
    for (const auto& b : big) {
        t->size = 1;
        t->stateMachine.SetState(t, kVenusAttack, true);
        t->distSq = b.distance * b.distance;
        t->AttackUpdate();
        EXPECT_EQ(t->GetState(), kVenusAttack) << "not before the animation ends";
        Ended(t);
        t->AttackUpdate();
        EXPECT_EQ(t->GetState(), b.state) << b.distance;
    }
    // Beyond the attack distance, back to Alert.
    t->stateMachine.SetState(t, kVenusAttack, true);
    t->distSq = 1000000.0f;
    Ended(t);
    t->AttackUpdate();
    EXPECT_EQ(t->GetState(), kVenusAlert);
}

// The hits by kind and hit points: a fresh trap survives an exploding shot by growing; one
// with 3 is left big with 1; beams swell a small trap, pulse a big one and kill it at 0.
TEST_F(VenusTrapTest, ApplyDamageTable) {
    Load(kOpenTrap);
    const struct {
        int size;
        int hp;
        int kind;
        int toSize;
        int toHp;
        int state;
        float targetScale;
        int pulses;
    } cases[] = {
        {0, 8, kProjectileLightShot, 1, 2, kVenusGrow, 1.0f, -1},
        {0, 3, kProjectileLightShot, 1, 1, kVenusGrow, 0.6f, -1},
        {0, 8, kProjectileLightBeam, 0, 7, kVenusIdle, 0.6f + 0.4f / 6.0f, -1},
        {0, 3, kProjectileLightBeam, 1, 2, kVenusGrow, 1.0f, -1},
        {1, 2, kProjectileLightBeam, 1, 1, kVenusIdle, 0.6f, 1},
        {1, 1, kProjectileLightBeam, 1, 0, kVenusDie, 0.6f, 6},
        {1, 5, kProjectileLightShot, 1, 0, kVenusDie, 0.6f, 6},
    };
    for (const auto& c : cases) {
        VenusTrap* t = Trap();
        t->Restart();
        t->size = c.size;
        t->hitPoints = c.hp;
        int reply = 0;
        Hit(t, c.kind, &reply);
        EXPECT_EQ(reply, kProjectileAbsorbed);
        EXPECT_EQ(t->size, c.toSize) << c.hp << " kind " << c.kind;
        EXPECT_EQ(t->hitPoints, c.toHp) << c.hp << " kind " << c.kind;
        EXPECT_EQ(t->GetState(), c.state) << c.hp << " kind " << c.kind;
        EXPECT_NEAR(t->targetScale, c.targetScale, 1e-5f) << c.hp << " kind " << c.kind;
        EXPECT_EQ(t->pulseCount, c.pulses) << c.hp << " kind " << c.kind;
        EXPECT_EQ(t->tint, 0.2f);
    }
    // Kinds it does not take leave the reply as sent.
    VenusTrap* t = Trap();
    t->Restart();
    int reply = 0;
    Hit(t, kProjectileSpiral, &reply);
    EXPECT_EQ(reply, kProjectileNotHandled);
    EXPECT_EQ(t->hitPoints, 8);
}

// The companion's blast kills either form, then not again for 3 s.
TEST_F(VenusTrapTest, PlayDeadBlastOncePerThreeSeconds) {
    Load(kOpenTrap);
    for (int size : {0, 1}) {
        VenusTrap* t = Trap();
        t->Restart();
        t->size = size;
        Blast(t);
        EXPECT_EQ(t->GetState(), kVenusDie) << size;
        EXPECT_EQ(t->blastCooldown, 3.0f);
        // Standing again (not restarted), it is spared until the cooldown runs out.
        t->stateMachine.SetState(t, kVenusIdle, true);
        t->hitPoints = 8;
        Blast(t);
        EXPECT_EQ(t->GetState(), kVenusIdle);
        gUpdateTimeDelta = 0.5f;
        for (int i = 0; i < 6; i++)
            t->Update();
        gUpdateTimeDelta = 1.0f / 30.0f;
        EXPECT_EQ(t->blastCooldown, 0.0f);
        t->stateMachine.SetState(t, kVenusIdle, true);
        Blast(t);
        EXPECT_EQ(t->GetState(), kVenusDie);
    }
}

// The grab: the first touch of the jaws hurts, the hero caught is carried and then flung along
// the jaws (75 and his velocity); a hero rolling in a bubble gums the trap instead; without
// the jaw node (reported once) nobody is carried and the grab ends in Alert.
TEST_F(VenusTrapTest, GrabCarryThrowAndTheBubble) {
    Load(std::string(kOpenTrap) + "[BareTrap]\n{\nID = 4\npos = 3000, 0, 0\n}\n");
    VenusTrap* t = Trap();
    t->size = 1;
    Matrix jaw;
    ASSERT_TRUE(t->JawMatrix(&jaw));
    const OrnVector3 mouth = jaw.GetTranslation();
    HeroAt(mouth.x, mouth.y - 40.0f, mouth.z);
    t->target = t->previousTarget = &trapHero;
    t->stateMachine.SetState(t, kVenusGrab, true);
    EXPECT_TRUE(Playing(t, "BigGobble01"));
    t->GrabUpdate();
    t->GrabUpdate();
    EXPECT_EQ(trapHero.hurt, (std::vector<bool>{true, false})) << "only the first bite hurts";
    EXPECT_TRUE(t->holding);
    EXPECT_TRUE(t->holdPose);
    EXPECT_FALSE(t->tracking);
    Ended(t);
    trapHero.got.clear();
    t->GrabUpdate();
    EXPECT_EQ(t->GetState(), kVenusThrow);
    ASSERT_FALSE(trapHero.got.empty());
    EXPECT_EQ(trapHero.got.back(), kMsgVenusTrapThrow);
    EXPECT_EQ(std::count(trapHero.got.begin(), trapHero.got.end(), int(kMsgVenusTrapThrow)), 1);
    EXPECT_EQ(trapHero.movement.vel.y, 700.0f);
    EXPECT_FALSE(t->holdPose);

    // Uncaught (his shield, say), the grab ends in Alert.
    t->stateMachine.SetState(t, kVenusGrab, true);
    trapHero.catchable = false;
    t->GrabUpdate();
    Ended(t);
    t->GrabUpdate();
    EXPECT_EQ(t->GetState(), kVenusAlert);

    // In a gum bubble: the trap bites on gum.
    t->stateMachine.SetState(t, kVenusGrab, true);
    trapHero.fsm.currentState = 22;
    t->GrabUpdate();
    EXPECT_EQ(t->GetState(), kVenusGummed);
    EXPECT_TRUE(t->gum.IsActive());
    trapHero.fsm.currentState = -1;

    VenusTrap* bare = Trap(4);
    HeroAt(3000.0f, 0.0f, 0.0f);
    bare->size = 1;
    bare->target = &trapHero;
    testing::internal::CaptureStdout();
    bare->stateMachine.SetState(bare, kVenusGrab, true);
    bare->GrabUpdate();
    bare->GrabUpdate();
    bare->animScript = nullptr; // no clip to wait for
    bare->GrabUpdate();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(bare->GetState(), kVenusAlert);
    size_t warnings = 0;
    for (size_t at = printed.find("z_Tre_Venus_Jaw"); at != std::string::npos;
         at = printed.find("z_Tre_Venus_Jaw", at + 1))
        warnings++;
    EXPECT_EQ(warnings, 1u) << printed;
}

// The jaws reach from the jaw node's place in the world (where its matrix takes the node's
// origin), not from the matrix's translation, which stays at the trap's root: a hero just
// beyond the mouth on the far side from the root is caught, one as far below the root is not.
TEST_F(VenusTrapTest, TheJawsReachFromTheNodesPlace) {
    Load(kOpenTrap);
    VenusTrap* t = Trap();
    t->size = 1;
    Matrix jaw;
    OrnVector3 mouth;
    ASSERT_TRUE(t->JawMatrix(&jaw, &mouth));
    const OrnVector3 node = t->model->GetNodeWorldPosition(t->Type()->jawNode);
    EXPECT_NEAR((mouth - node).Magnitude(), 0.0f, 0.01f);
    const OrnVector3 root = t->Position();
    const OrnVector3 out = Tools_NormaliseOrZero(mouth - root);
    ASSERT_GT((mouth - root).Magnitude(), 50.0f) << "the fixture's jaw sits above its root";
    const struct {
        const char* what;
        OrnVector3 chest; // his position raised by 40
        bool caught;
    } cases[] = {
        {"at the mouth", mouth, true},
        {"100 beyond the mouth", mouth + out * 100.0f, true},
        {"160 beyond the mouth", mouth + out * 160.0f, false},
        {"100 below the root", root - out * 100.0f, false},
    };
    for (const auto& c : cases) {
        HeroAt(c.chest.x, c.chest.y - 40.0f, c.chest.z);
        trapHero.hurt.clear();
        t->target = t->previousTarget = &trapHero;
        t->stateMachine.SetState(t, kVenusGrab, true);
        t->GrabUpdate();
        EXPECT_EQ(!trapHero.hurt.empty(), c.caught) << c.what;
        EXPECT_EQ(t->holding != 0, c.caught) << c.what;
    }
}

// The spit leaves the tongue toward the hero's chest; aimed behind the trap it goes along the
// facing; the big form's is faster. Each plays 234.
TEST_F(VenusTrapTest, SpitDirectionAndSpeed) {
    Load(kOpenTrap);
    VenusTrap* t = Trap();
    const struct {
        int size;
        OrnVector3 hero;
        bool ahead;
    } cases[] = {
        {0, OrnVector3(0, 0, -800), true},
        {1, OrnVector3(0, 0, -800), true},
        {0, OrnVector3(0, 0, 800), false},
    };
    for (const auto& c : cases) {
        t->size = c.size;
        HeroAt(c.hero.x, c.hero.y, c.hero.z);
        t->target = &trapHero;
        ProjectileManager* mgr = t->Type()->spit[c.size];
        mgr->DestroyAll();
        const int before = Sounds("sound 234");
        t->Fire();
        ASSERT_EQ(mgr->LiveCount(), 1);
        const OrnVector3 v = mgr->liveHead->velocity;
        EXPECT_NEAR(v.Magnitude(), kVenusSpitSpeed[c.size], 0.01f);
        if (c.ahead) {
            const OrnVector3 start = mgr->liveHead->position;
            const OrnVector3 want = Tools_NormaliseOrZero(c.hero + OrnVector3(0, 40, 0) - start);
            EXPECT_NEAR(v.x / kVenusSpitSpeed[c.size], want.x, 1e-3f);
            EXPECT_NEAR(v.y / kVenusSpitSpeed[c.size], want.y, 1e-3f);
        } else {
            EXPECT_NEAR(v.z, -kVenusSpitSpeed[c.size], 0.01f) << "along its facing";
        }
        EXPECT_EQ(Sounds("sound 234"), before + 1);
    }
}

// The tint comes back to 1 in 8 frames; the pulse takes one step per update.
TEST_F(VenusTrapTest, TintAndPulseSteps) {
    Load(kOpenTrap);
    VenusTrap* t = Trap();
    t->tint = 0.2f;
    int frames = 0;
    while (t->tint < 1.0f && frames < 20) {
        t->Update();
        frames++;
    }
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(t->model->colour.y, 1.0f);
    t->scale = t->targetScale = 1.0f;
    t->pulseCount = 6;
    t->pulsePhase = 0;
    t->Pulse();
    EXPECT_NEAR(t->scale, 1.3f, 1e-5f) << "one step of 0.3, not the whole pulse";
    t->Pulse();
    EXPECT_EQ(t->pulsePhase, 1);
    t->Pulse();
    EXPECT_NEAR(t->scale, 1.0f, 1e-5f);
    t->Pulse();
    EXPECT_EQ(t->pulseCount, 5);
    EXPECT_EQ(t->scale, 1.0f);
}

// Death: six pulses, then the trap shatters itself once, counts for the smash bonus and
// sprays 25 goo particles; it drips one time in 20 (none without the drips point).
TEST_F(VenusTrapTest, DiesPulsingShattersAndDrips) {
    Load(std::string(kOpenTrap) + "[BareTrap]\n{\nID = 4\npos = 3000, 0, 0\n}\n");
    EXPECT_NE(loadPrinted.find("\"r_Drips\""), std::string::npos) << loadPrinted;
    VenusTrap* t = Trap();
    const int smashed = gb.smashBonusController->count;
    t->size = 1;
    t->hitPoints = 1;
    Hit(t, kProjectileLightShot);
    ASSERT_EQ(t->GetState(), kVenusDie);
    EXPECT_EQ(Sounds("sound 239"), 1);
    int frames = 0;
    while (t->shatterState == kShatterWhole && frames < 400) {
        t->Update();
        frames++;
    }
    EXPECT_EQ(t->shatterState, kShatterShattering);
    EXPECT_GT(frames, 12) << "the pulses first";
    EXPECT_EQ(gb.smashBonusController->count, smashed + 1);
    size_t goo = 0;
    for (const auto& m : goop.made)
        goo += m->p.size >= 0.4f && m->p.size < 0.7f;
    EXPECT_GE(goo, 25u);
    EXPECT_FALSE(t->collisionInfo.enabled) << "the collision stays off";
    goop.made.clear();
    for (int i = 0; i < 400; i++)
        t->Update();
    EXPECT_EQ(t->shatterState == kShatterWhole, false);
    EXPECT_GT(goop.made.size(), 5u);
    EXPECT_LT(goop.made.size(), 40u) << "about one frame in 20";
    for (const auto& m : goop.made)
        EXPECT_EQ(m->p.size, 1.0f);
    EXPECT_EQ(gb.smashBonusController->count, smashed + 1) << "shattered once";

    VenusTrap* bare = Trap(4);
    bare->stateMachine.SetState(bare, kVenusDie, true);
    goop.made.clear();
    for (int i = 0; i < 400; i++)
        bare->Update();
    EXPECT_EQ(bare->shatterState, kShatterGone) << "its pulses end whatever its animation";
    EXPECT_EQ(goop.made.size(), 25u) << "the goo, and no drips without the point";
}

// While it dies, throws or grabs it takes no hits, contacts or blasts; otherwise the hero's
// contact test bumps into it within 70 and its radius.
TEST_F(VenusTrapTest, BusyStatesIgnoreHitsAndContacts) {
    Load(kOpenTrap);
    VenusTrap* t = Trap();
    auto contact = [&](float distance) {
        OrnVector3 at(distance, 0.0f, 0.0f);
        u32 word = 0;
        Message_CharacterCollision m;
        m.id = kMsgCharacterCollision;
        m.point = &at;
        m.radius = 30.0f;
        m.sender = &trapHero;
        m.result = &word;
        t->Message(&m);
        return word;
    };
    for (int state : {kVenusDie, kVenusThrow, kVenusGrab}) {
        t->Restart();
        t->stateMachine.SetState(t, state, true);
        t->pulseCount = -1;
        Hit(t, kProjectileLightBeam);
        Blast(t);
        EXPECT_EQ(t->hitPoints, 8) << state;
        EXPECT_EQ(contact(50.0f), 0u) << state;
    }
    t->Restart();
    EXPECT_EQ(contact(99.0f), 1u);
    EXPECT_EQ(contact(101.0f), 0u);
    t->stateMachine.SetState(t, kVenusGummed, true);
    EXPECT_EQ(contact(50.0f), 0u) << "gummed";
    // A gum shot gums an idle trap, never a hidden one.
    t->Restart();
    Hit(t, kProjectileGum);
    EXPECT_EQ(t->GetState(), kVenusGummed);
    t->stateMachine.SetState(t, kVenusHide, true);
    t->gum.Deactivate(false);
    Hit(t, kProjectileGum);
    EXPECT_EQ(t->GetState(), kVenusHide);
}

// The encounter is recorded at Alert: 33 in "w3a", 41 in "w3b", none elsewhere.
TEST_F(VenusTrapTest, EncounterByLevel) {
    Load(kOpenTrap);
    const struct {
        int level;
        int id;
    } cases[] = {{kLevelW3a, 33}, {kLevelW3b, 41}, {kLevelW2a, -1}};
    for (const auto& c : cases) {
        gb.gameStateData.Init();
        gb.gameStateData.SetCurrentLevel(c.level);
        VenusTrap* t = Trap();
        t->stateMachine.SetState(t, kVenusAlert, true);
        for (int id : {33, 41})
            EXPECT_EQ(gb.gameStateData.GetEnemyEncountered(id), id == c.id) << c.level;
    }
}

// A hidden trap springs up spinning when the hero comes within 1000 and, once at its small
// size, turns to Alert.
TEST_F(VenusTrapTest, HiddenTrapSpringsUp) {
    Load("[HiddenTrap]\n{\nID = 2\npos = 0, 0, 0\n}\n");
    VenusTrap* t = Trap(2);
    HeroAt(0.0f, 0.0f, -999.0f);
    t->Update();
    ASSERT_EQ(t->GetState(), kVenusHideAlert);
    const float yaw = t->yaw;
    int frames = 0;
    while (t->GetState() == kVenusHideAlert && frames < 100) {
        t->Update();
        frames++;
    }
    EXPECT_EQ(t->GetState(), kVenusAlert);
    EXPECT_EQ(t->scale, kVenusSmallScale);
    EXPECT_NE(t->yaw, yaw) << "it spins as it rises";
    EXPECT_NEAR(float(frames), 0.6f / (0.4f / 30.0f), 2.0f);
    EXPECT_FALSE(DrawnBy(t).empty());
}

} // namespace
