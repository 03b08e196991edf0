// What the hero aims at: the auto-aim query he sends, how his gadget arm and head turn towards the
// target found, the direction his gadget fires in, and whom enemies should attack, the hero or his
// duplicate.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/math/matrix.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/hero/weapontarget.h"
#include "tests/engine/render/modelfixture.h"
#include "tests/game/hero/gadgetheldfixture.h"
#include "tests/game/linkfakes.h"
#include "tests/support/vectors.h"

namespace {

using herotest::GadgetTest;
using herotest::RecordingGadget;

void ExpectClose(const OrnVector3& a, const OrnVector3& b, const char* what, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// A prop standing at a point that offers it through the standard test; its type's message mask
// is given.
struct Target : OrnProp {
    OrnPropDescriptor type{};
    Matrix place = Matrix::identity;
    explicit Target(const OrnVector3& at, u32 mask = 4) {
        type.classMask = mask;
        descriptor = &type;
        OrnProp::Init();
        descriptor = &type;
        place.SetTranslation(at);
        matrix = &place;
    }
    void Message(OrnMessage* m) override {
        if (m->id == kMsgAquireWeaponTarget)
            static_cast<Message_AquireWeaponTarget*>(m)->Check(this, place.GetTranslation(), 0.0f);
    }
};

// The head's limits (about 78 degrees aside, 0.7 below to 0.5 above), its smoothing, and the
// node frames: straight ahead gives no turn; the arm's nearly-vertical case builds from X.
TEST(LookAtFrames, LimitsSmoothingAndFrames) {
    struct Case {
        OrnVector3 h;
        bool kept;
    } cases[] = {
        {OrnVector3(0, 0, 1), true},           {OrnVector3(0.978f, 0, 0.208f), true},
        {OrnVector3(0.98f, 0, 0.19f), false},  {OrnVector3(0, -0.49f, 0.87f), true},
        {OrnVector3(0, -0.51f, 0.86f), false}, {OrnVector3(0, 0.69f, 0.72f), true},
        {OrnVector3(0, 0.71f, 0.70f), false},
    };
    for (const Case& c : cases)
        ExpectClose(Dorvin_HeadLook(c.h), c.kept ? c.h : OrnVector3(0, 0, 1), "head limits");
    ExpectClose(Dorvin_SmoothLook(OrnVector3(0, 0, 1), OrnVector3(1, 0, 0)),
                Normalise(OrnVector3(0.2f, 0, 0.8f)), "0.8/0.2 smoothing");

    Matrix m;
    Dorvin_ArmFrame(OrnVector3(0, 0, 1), &m);
    ExpectClose(m.GetXAxis(), OrnVector3(1, 0, 0), "arm ahead X");
    ExpectClose(m.GetYAxis(), OrnVector3(0, 1, 0), "arm ahead Y");
    ExpectClose(m.GetZAxis(), OrnVector3(0, 0, 1), "arm ahead Z");
    // a = (l.z, l.y, -l.x).
    Dorvin_ArmFrame(OrnVector3(-1, 0, 0), &m);
    ExpectClose(m.GetXAxis(), OrnVector3(0, 0, 1), "arm side X");
    ExpectClose(m.GetZAxis(), OrnVector3(-1, 0, 0), "arm side Z");
    // Nearly straight up: Y = unit((1, 0, 0) x a), Z = unit(a x Y).
    Dorvin_ArmFrame(OrnVector3(0, 1, 0), &m);
    ExpectClose(m.GetXAxis(), OrnVector3(0, 1, 0), "arm up X");
    ExpectClose(m.GetYAxis(), OrnVector3(0, 0, 1), "arm up Y");
    ExpectClose(m.GetZAxis(), OrnVector3(1, 0, 0), "arm up Z");
    ExpectClose(m.GetTranslation(), OrnVector3(0, 0, 0), "no translation");
    Dorvin_HeadFrame(Normalise(OrnVector3(1, 0, 1)), &m);
    ExpectClose(m.GetXAxis(), Normalise(OrnVector3(1, 0, -1)), "head X");
    ExpectClose(m.GetYAxis(), OrnVector3(0, 1, 0), "head Y");
}

// The hero's skeleton: the gadget arm at (20, 60, 0), the head at (0, 100, 0).
const char* const kTargetHeroModel = "node Z_DX1_root 0 0 0\n"
                                     "node Z_DX1_weapon 20 60 0\n"
                                     "node Z_DX1_head 0 100 0\n"
                                     "node Z_DX1_Bicep_R 20 80 0\n"
                                     "o body\nusemtl red\n"
                                     "v 0 0 0\nvw Z_DX1_root\nv 10 0 0\nvw Z_DX1_root\n"
                                     "v 0 100 0\nvw Z_DX1_head\nf 1 2 3\n";
const char* const kTargetHeroAnim = "node Z_DX1_root - 0 0 0\n"
                                    "node Z_DX1_weapon Z_DX1_root 20 60 0\n"
                                    "node Z_DX1_head Z_DX1_root 0 100 0\n"
                                    "node Z_DX1_Bicep_R Z_DX1_root 20 80 0\n"
                                    "key Z_DX1_root 0 0 0 0 0 0 0 1\n"
                                    "key Z_DX1_root 10 0 0 0 0 0 0 1\n";

// The hero made from the small skeleton at the origin facing -z, a gadget of the test's in
// hand, and the query's area message noted and handed to the targets.
class LookAtTest : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        AddModel("hero", kTargetHeroModel);
        AddAnim("hero", kTargetHeroAnim);
        Start();
        System_StartModules({kSystemAnimScripts});
        gb.gameStateData.Init();
        gb.startPos = OrnVector3(0.0f, 0.0f, 0.0f);
        gb.camera = nullptr;
        gb.collisionManager = nullptr;
        gb.gameStateData.SetCurrentLevel(3);
        type.Init();
        type.name = const_cast<char*>("Dorvin");
        type.model = Model::Create("hero", "hero");
        ASSERT_NE(type.model, nullptr);
        type.animation = type.model->animation;
        type.LoadDone();
        hero.descriptor = &type;
        hero.Init();
        hero.CreateGeometry();
        hero.LoadDone();
        hero.movement.pos = OrnVector3(0, 0, 0);
        ASSERT_NE(hero.matrix, nullptr);
        hero.matrix->SetIdentity();
        hero.model->SetLocalToWorldDirty();
        hero.lookTargetDir = OrnVector4(0, 0, 1, 0);
        for (int i = 0; i < 5; i++) {
            own[i] = hero.gadget.weapons[i];
            hero.gadget.weapons[i] = &gadget;
        }
        savedScene = gb.sceneManager;
        gb.sceneManager = reinterpret_cast<OrnSceneManager*>(&sceneStandIn);
        LinkFakes::hooks.sendMessage = [this](OrnSceneManager*, OrnMessage* m, unsigned mask, bool,
                                              OrnVector3* point, float radius) {
            masks.push_back(mask);
            radii.push_back(radius);
            centres.push_back(point ? *point : OrnVector3(-1, -1, -1));
            if (m->id == kMsgAquireWeaponTarget)
                sentQuery = *static_cast<Message_AquireWeaponTarget*>(m);
            for (Target* t : targets)
                t->Message(m);
        };
    }
    void TearDown() override {
        LinkFakes::hooks.sendMessage = nullptr;
        gb.sceneManager = savedScene;
        for (int i = 0; i < 5; i++)
            hero.gadget.weapons[i] = own[i];
        hero.Deinit();
        type.model->Destroy();
        gb.gameStateData.Deinit();
        gb.hero = nullptr;
        ModelTest::TearDown();
    }
    bool NodeTurned(int node) const {
        return (hero.model->animation->frames[node].flags & kAnimCustomSet) != 0;
    }
    DorvinDescriptor type{};
    Dorvin hero{};
    RecordingGadget gadget;
    Weapon* own[5] = {};
    std::vector<Target*> targets;
    std::vector<unsigned> masks;
    std::vector<float> radii;
    std::vector<OrnVector3> centres;
    Message_AquireWeaponTarget sentQuery{};
    OrnSceneManager* savedScene = nullptr;
    int sceneStandIn = 0;
};

// The query as sent: to mask 4 within 1300 of the hero, with the payload's start values.
// Without a target the gadget fires along his forward and the animation drives arm and head.
TEST_F(LookAtTest, QueryAsSentAndNoTarget) {
    hero.gadget.currentWeapon = 0;
    hero.aimDir = OrnVector4(1, 0, 0, 0);
    hero.LookAtTargets();
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_EQ(masks[0], 4u);
    EXPECT_EQ(radii[0], 1300.0f);
    ExpectClose(centres[0], OrnVector3(0, 0, 0), "sent round the hero");
    EXPECT_EQ(sentQuery.bestDistanceSq, FLT_MAX);
    ExpectClose(Xyz(sentQuery.aimDirection), OrnVector3(0, 0, -1), "forward");
    EXPECT_EQ(sentQuery.cone, 0.6f);
    EXPECT_EQ(sentQuery.nearCone, 0.6f);
    EXPECT_EQ(sentQuery.farCone, 0.94f);
    EXPECT_EQ(sentQuery.nearDistance, 300.0f);
    EXPECT_EQ(sentQuery.farDistance, 600.0f);
    EXPECT_EQ(sentQuery.heightLow, -0.4f);
    EXPECT_EQ(sentQuery.heightHigh, 0.4f);
    ExpectClose(Xyz(hero.aimDir), OrnVector3(0, 0, -1), "aim forward");
    EXPECT_FALSE(NodeTurned(hero.weaponNode));
    EXPECT_FALSE(NodeTurned(hero.headNode));
}

// A target ahead: the arm and head turn and the gadget aims from its fire position at the
// target's point (50 above it with the bubble-gum gun). 70 degrees aside at 300 the arm is held
// straight ahead (0.34 below 0.5) and aims forward, but the head follows (above 0.2). The
// duplicator never turns the arm or sets the aim; the head still follows. Losing the target
// clears both nodes.
TEST_F(LookAtTest, ArmAndHeadFollowTheTarget) {
    const OrnVector3 ahead(0, 0, 1), unset(7, 7, 7);
    struct Case {
        const char* what;
        int slot;
        OrnVector3 at;
        bool armSet;
        OrnVector3 look; // lookDir after, `unset` for the one before
        OrnVector3 aim;
    } cases[] = {
        {"ahead", 0, OrnVector3(0, 0, -300), true, Normalise(OrnVector3(20, 60, 300)),
         OrnVector3(0, 0, -1)},
        {"bubble gum aims higher", 3, OrnVector3(0, 0, -300), true,
         Normalise(OrnVector3(20, 60, 300)), Normalise(OrnVector3(0, 50, -300))},
        {"70 degrees aside", 0, OrnVector3(281.9f, 0, -102.6f), true, ahead, OrnVector3(0, 0, -1)},
        {"duplicator", 4, OrnVector3(0, 0, -300), false, unset, unset},
    };
    for (const Case& c : cases) {
        Target t(c.at);
        targets = {&t};
        hero.gadget.currentWeapon = c.slot;
        hero.aimDir = OrnVector4(7, 7, 7, 0);
        hero.lookDir = OrnVector4(7, 7, 7, 0);
        hero.lookTargetDir = OrnVector4(0, 0, 1, 0);
        hero.model->animation->SetNodeMatrix(hero.weaponNode, nullptr, false);
        hero.LookAtTargets();
        // The gadget has no model: it fires from the origin.
        ExpectClose(Xyz(hero.aimDir), c.aim, c.what);
        ExpectClose(Xyz(hero.lookDir), c.look, c.what);
        EXPECT_EQ(NodeTurned(hero.weaponNode), c.armSet) << c.what;
        EXPECT_TRUE(NodeTurned(hero.headNode)) << c.what;
        // The head's direction from the target, one smoothing step from straight ahead.
        const OrnVector3 fromTarget = Normalise(OrnVector3(0, 100, 0) - c.at);
        ExpectClose(Xyz(hero.lookTargetDir),
                    Normalise(OrnVector3(0, 0, 0.8f) + Dorvin_HeadLook(fromTarget) * 0.2f), c.what);
    }
    targets.clear();
    hero.LookAtTargets();
    EXPECT_FALSE(NodeTurned(hero.weaponNode));
    EXPECT_FALSE(NodeTurned(hero.headNode));
}

// A body animation that forbids head animation keeps the head still.
TEST_F(LookAtTest, BlockedFaceKeepsTheHead) {
    Target t(OrnVector3(0, 0, -300));
    targets = {&t};
    hero.gadget.currentWeapon = 0;
    hero.faceAnimsBlocked = 1;
    hero.LookAtTargets();
    EXPECT_TRUE(NodeTurned(hero.weaponNode));
    EXPECT_FALSE(NodeTurned(hero.headNode));
    ExpectClose(Xyz(hero.lookTargetDir), OrnVector3(0, 0, 1), "unchanged");
}

// Whom to attack: the hero while the duplicate is absent or disabled, the steered duplicate,
// else the nearer of the two, the hero on a tie.
TEST_F(GadgetTest, ClosestTargetHeroOrDuplicate) {
    DorvinDuplicate copy{};
    struct Case {
        const char* what;
        bool present, disabled, steered;
        OrnVector3 heroAt, copyAt;
        bool hero;
    } cases[] = {
        {"none", false, false, false, V(0, 0, 0), V(10, 0, 0), true},
        {"disabled but nearer", true, true, false, V(500, 0, 0), V(10, 0, 0), true},
        {"steered but farther", true, false, true, V(10, 0, 0), V(500, 0, 0), false},
        {"nearer", true, false, false, V(500, 0, 0), V(10, 0, 0), false},
        {"farther", true, false, false, V(10, 0, 0), V(500, 0, 0), true},
        {"a tie", true, false, false, V(100, 0, 0), V(-100, 0, 0), true},
    };
    for (const Case& c : cases) {
        Arm(-1);
        copy = DorvinDuplicate{};
        if (c.disabled) copy.Disable();
        hero.duplicate = c.present ? &copy : nullptr;
        hero.duplicateActive = c.steered;
        hero.movement.pos = c.heroAt;
        copy.movement.pos = c.copyAt;
        Character* got = hero.GetClosestTarget(V(0, 0, 0));
        EXPECT_EQ(got, c.hero ? static_cast<Character*>(&hero) : &copy) << c.what;
        hero.duplicate = nullptr;
        hero.duplicateActive = 0;
    }
}

} // namespace
