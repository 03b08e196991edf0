// Checkpoints: activation and its messages, hiding and growing, their effects and the restart
// point they give the hero.
#include "game/props/progress/restartprop.h"

#include <cmath>

#include "engine/fx/animscript.h"
#include "engine/scene/sceneservices.h"
#include "game/effects/bubbles.h"
#include "game/effects/gameparticles.h"
#include "tests/game/props/progressfixture.h"

namespace {

using ProgressFakes::Count;
using ProgressFakes::log;

// Two checkpoints, A (ID 40) and B (ID 41, its "CameraPos" given), a hidden one (ID 42), and
// the two particle systems their effects use.
const char* const kCheckpoints =
    "[Checkpoint]\n{\nID = 40, a\npos = 0, 0, 0\n[-]\nID = 41, b\npos = 500, 0, 0\n"
    "CameraPos\n{\npos = 500, 300, -400\n}\n[-]\nID = 42, hidden\npos = 900, 0, 0\n"
    "bActive = 0\n}\n"
    "[RocketSmokeParticleSystem]\n{\npos = 0, 0, 0\n}\n"
    "[LightParticleSystem]\n{\npos = 0, 0, 0\n}\n"
    "[BubbleParticleSystem]\n{\npos = 0, 0, 0\n}\n";

// Defines the types behind the three particle sections of kCheckpoints. LoadLevel appends this
// text to the progression types, so the section names here must match those in the level.
const char* const kParticleTypes =
    "[BubbleParticleSystem]\nalias = CLS_BubbleParticleSystem\nType = global\n"
    "[RocketSmokeParticleSystem]\nalias = CLS_RocketSmokeParticleSystem\nType = global\n"
    "[LightParticleSystem]\nalias = CLS_LightParticleSystem\nType = global\n";

// Sends messages to three placed checkpoints and runs their frames by hand. The effects work
// through particle systems held in gb, so SetUp points those at the systems of the loaded level,
// and tests count the particles made. Each checkpoint has a matrix owned by the fixture, in place
// of the one a model would give it.
class CheckpointTest : public ProgressTest {
  protected:
    void SetUp() override {
        ProgressTest::SetUp();
        gUpdateTimeDelta = 0.1f;
        LoadLevel(kCheckpoints);
        a = Placed(40);
        b = Placed(41);
        hidden = Placed(42);
        // Looked up only after the load, since the systems are props of the level itself. With a
        // null pointer the checkpoints skip their effects, and the particle counts would mean
        // nothing.
        gb.rocketSmokeParticleSystem =
            static_cast<RocketSmokeParticleSystem*>(scene->FindProp("RocketSmokeParticleSystem"));
        gb.lightParticleSystem =
            static_cast<LightParticleSystem*>(scene->FindProp("LightParticleSystem"));
        ASSERT_NE(gb.rocketSmokeParticleSystem, nullptr);
        ASSERT_NE(gb.lightParticleSystem, nullptr);
        gb.bubbleParticleSystem =
            static_cast<BubbleParticleSystem*>(scene->FindProp("BubbleParticleSystem"));
        ASSERT_NE(gb.bubbleParticleSystem, nullptr);
    }
    // Animation players are locals of the tests, so the checkpoints let go of them before the base
    // class releases the level. A checkpoint is null if SetUp did not find it.
    void TearDown() override {
        for (RestartProp* p : {a, b, hidden})
            if (p) p->animScript = nullptr;
        gb.rocketSmokeParticleSystem = nullptr;
        gb.bubbleParticleSystem = nullptr;
        ProgressTest::TearDown();
    }
    // The level with the particle systems' types added to the progression types.
    void LoadLevel(const std::string& text) {
        CreateLevelProps(text, std::string(kProgressTypes) + kParticleTypes);
        scene->ResetAll();
    }
    // A checkpoint of the level, given a matrix at its placed position (it has no model).
    RestartProp* Placed(int levelId) {
        // Reports a missing prop with EXPECT and returns null, because gtest's ASSERT cannot be
        // used in a function that returns a value.
        RestartProp* p = PropAs<RestartProp>(levelId);
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        // IDs 40, 41 and 42 map to matrices 0, 1 and 2; another ID would fall outside the array.
        Matrix& m = matrices[levelId - 40];
        m.SetIdentity();
        m.SetTranslation(p->placedPosition);
        p->matrix = &m;
        return p;
    }
    void Send(RestartProp* p, int id) {
        OrnMessage m{id};
        p->Message(&m);
    }
    // Runs the checkpoint for a number of seconds; the particles made meanwhile, by system.
    struct Made {
        int smoke, light;
    };
    // Only the checkpoint is updated, not the particle systems, so nothing expires in between and
    // the difference in their counts is what was emitted.
    Made Run(RestartProp* p, float seconds) {
        int smoke = gb.rocketSmokeParticleSystem->particleCount;
        int light = gb.lightParticleSystem->particleCount;
        // Rounded and not cut off, because 1.7 / 0.1 in floating point can come out just under 17
        // and would lose a frame.
        for (int i = 0; i < int(std::lround(seconds / gUpdateTimeDelta)); i++)
            p->Update();
        return {gb.rocketSmokeParticleSystem->particleCount - smoke,
                gb.lightParticleSystem->particleCount - light};
    }

    // Lends a prop a model for one test.
    struct OrnModelHolder {
        // Sets the model on the prop and on its descriptor, and clears both when the test ends. It
        // must be declared after the model it lends, so that it is destroyed first.
        OrnProp* prop;
        Model* model;
        OrnModelHolder(OrnProp* p, Model* m) : prop(p), model(m) {
            prop->model = m;
            prop->descriptor->model = m;
        }
        ~OrnModelHolder() {
            prop->model = nullptr;
            prop->descriptor->model = nullptr;
        }
    };
    Matrix matrices[3];
    RestartProp* a = nullptr;
    RestartProp* b = nullptr;
    RestartProp* hidden = nullptr;
};

// The second message finds the checkpoint already activating and does nothing, so the hero's
// restart count and the sound both stay at one.
TEST_F(CheckpointTest, ActivatingTwiceGivesOneRestartPointAndOneSound) {
    EXPECT_EQ(RestartProp::pActiveProp, nullptr);
    EXPECT_EQ(a->state, RestartProp::kInactive);
    Send(a, kMsgActivate);
    EXPECT_EQ(RestartProp::pActiveProp, a);
    EXPECT_EQ(a->state, RestartProp::kActivating);
    EXPECT_EQ(hero.restarts, 1);
    EXPECT_EQ(hero.restartProp, a);
    EXPECT_EQ(log(), std::vector<std::string>{"sound 101"});
    Send(a, kMsgActivate);
    EXPECT_EQ(hero.restarts, 1);
    EXPECT_EQ(Count("sound"), 1);
}

// Only B receives a message and A gets no Update afterwards, so it is B's activation that resets
// A, through the shared pActiveProp. A's brightness drops at once to its starting 0.5 and does not
// fade.
TEST_F(CheckpointTest, ActivatingBTurnsABackToInactiveAtHalfBrightness) {
    Send(a, kMsgActivate);
    Run(a, 1.0f);
    EXPECT_GT(a->brightness, 0.5f);
    Send(b, kMsgActivate);
    EXPECT_EQ(a->state, RestartProp::kInactive);
    EXPECT_FLOAT_EQ(a->brightness, 0.5f);
    EXPECT_EQ(b->state, RestartProp::kActivating);
    EXPECT_EQ(RestartProp::pActiveProp, b);
    EXPECT_EQ(hero.restarts, 2);
    EXPECT_EQ(hero.restartProp, b);
    // A can be activated again now.
    Send(a, kMsgActivate);
    EXPECT_EQ(RestartProp::pActiveProp, a);
    EXPECT_EQ(b->state, RestartProp::kInactive);
}

TEST_F(CheckpointTest, AHiddenCheckpointIgnoresActivationUntilShown) {
    EXPECT_EQ(hidden->state, RestartProp::kHidden) << "\"bActive = 0\" starts hidden";
    Send(hidden, kMsgActivate);
    EXPECT_EQ(RestartProp::pActiveProp, nullptr);
    EXPECT_EQ(hero.restarts, 0);
    Send(hidden, kMsgCheckpointShow);
    EXPECT_EQ(hidden->state, RestartProp::kInactive);
    Send(hidden, kMsgActivate);
    EXPECT_EQ(RestartProp::pActiveProp, hidden);
    // 49 only shows a hidden one.
    Send(hidden, kMsgCheckpointShow);
    EXPECT_EQ(hidden->state, RestartProp::kActivating);
}

// Hiding changes the state and the enabled flag but not pActiveProp, so the restart point stays
// valid. The next activation still finds A there and sets it to kInactive, yet does not enable it
// again.
TEST_F(CheckpointTest, HidingTheActiveCheckpointKeepsItTheActiveOne) {
    Send(a, kMsgActivate);
    Send(a, kMsgDeactivate);
    EXPECT_EQ(a->state, RestartProp::kHidden);
    EXPECT_NE(a->groupMask & kGroupDisabled, 0u);
    EXPECT_EQ(RestartProp::pActiveProp, a);
    const Made made = Run(a, 1.0f);
    EXPECT_EQ(made.smoke + made.light, 0) << "nothing happens while hidden";
    Send(b, kMsgActivate);
    EXPECT_EQ(a->state, RestartProp::kInactive);
    EXPECT_NE(a->groupMask & kGroupDisabled, 0u) << "its enabled flag stays clear";
}

// The scale grows by 0.9 in 1.8 s, which is 0.5 a second: after 1.7 s it is 0.1 + 0.85 = 0.95.
TEST_F(CheckpointTest, AppearingGrowsFromATenthToFullSizeInOnePointEightSeconds) {
    Send(hidden, kMsgCheckpointAppear);
    EXPECT_EQ(hidden->state, RestartProp::kAppearing);
    EXPECT_FLOAT_EQ(hidden->scale, 0.1f);
    EXPECT_FALSE(hidden->glow);
    EXPECT_EQ(hidden->groupMask & kGroupDisabled, 0u);
    Send(hidden, kMsgActivate);
    EXPECT_EQ(RestartProp::pActiveProp, nullptr) << "not while appearing";
    Run(hidden, 1.7f);
    EXPECT_EQ(hidden->state, RestartProp::kAppearing);
    EXPECT_NEAR(hidden->scale, 0.95f, 1e-4f);
    // Two frames pass the 1.8 s mark by one, so rounding cannot leave it short, and the scale must
    // stop at exactly 1.
    Run(hidden, 0.2f);
    EXPECT_EQ(hidden->state, RestartProp::kInactive);
    EXPECT_FLOAT_EQ(hidden->scale, 1.0f);
}

// The point is worked out from the matrix at activation: with the Z axis at (1, 0, 0) it lies at
// 500 - 200 = 300 on x. The camera position is handed over as the level gives it, neither turned
// nor shifted.
TEST_F(CheckpointTest, TheRestartPointLies200BehindAlongTheNegativeZAxisWithTheCameraPos) {
    // B turned a quarter round: its Z axis points along +X.
    Matrix& m = matrices[1];
    m.SetRotationYaw(ORN_PI / 2.0f);
    m.SetTranslation(OrnVector3(500, 0, 0));
    Send(b, kMsgActivate);
    // The axis is read back from the matrix, so the expected values hold whichever way the yaw
    // turns.
    const OrnVector3 z = m.GetZAxis();
    EXPECT_NEAR(hero.restartPosition.x, 500.0f - 200.0f * z.x, 1e-3f);
    EXPECT_NEAR(hero.restartPosition.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hero.restartPosition.z, -200.0f * z.z, 1e-3f);
    EXPECT_NEAR(std::fabs(z.x), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(hero.restartCamera.x, 500.0f);
    EXPECT_FLOAT_EQ(hero.restartCamera.y, 300.0f);
    EXPECT_FLOAT_EQ(hero.restartCamera.z, -400.0f);
}

// The answer is written into the sender's own message: handled starts at 0 and comes back as 1,
// with no activation behind it.
TEST_F(CheckpointTest, AProjectileHitOnlyAnswers) {
    Message_ProjectileCollision hit{};
    hit.id = kMsgProjectileCollision;
    a->Message(&hit);
    EXPECT_EQ(hit.handled, 1);
    EXPECT_EQ(a->state, RestartProp::kInactive);
    EXPECT_EQ(RestartProp::pActiveProp, nullptr);
    EXPECT_EQ(hero.restarts, 0);
}

// The change to kActive hangs on the player reporting its end, not on elapsed time. The autosave
// belongs to that one change, so a further second in the active state adds none.
TEST_F(CheckpointTest, TheActivationAnimationsEndMakesItActiveAndArmsTheAutosave) {
    // A player whose "activating" entry runs, then reports its end.
    OrnAnim entry{};
    OrnAnimScript player;
    // The entry only has to be there, so that the player counts as running something; the test
    // sets its state by hand.
    player.current.anim = &entry;
    a->animScript = &player;
    Send(a, kMsgActivate);
    Run(a, 0.5f);
    EXPECT_EQ(a->state, RestartProp::kActivating);
    EXPECT_EQ(Count("autosave"), 0);
    player.current.state = kAnimStateEnded;
    a->Update();
    EXPECT_EQ(a->state, RestartProp::kActive);
    EXPECT_EQ(Count("autosave"), 1);
    Run(a, 1.0f);
    EXPECT_EQ(Count("autosave"), 1);
}

// With no player there is no end to wait for, so even 50 frames leave the state alone and no save
// is made.
TEST_F(CheckpointTest, WithoutAnAnimationScriptItStaysActivating) {
    Send(a, kMsgActivate);
    Run(a, 5.0f);
    EXPECT_EQ(a->state, RestartProp::kActivating);
    EXPECT_EQ(Count("autosave"), 0);
}

// One frame is one tick, so a second gives 8 puffs. The first frame's two extras make 10 while
// inactive. Activating adds 3 rounds in each of 8 frames: 24 lights, and 8 + 24 = 32 puffs. The
// test stays short of 60 frames, so the extras do not come round again.
TEST_F(CheckpointTest, EffectsOverASecondByState) {
    // Eight frames a second and an emission clock of eight ticks a second, both exact in
    // binary, so that every count is exact.
    gUpdateTimeDelta = 0.125f;
    a->particleInterval = 0.125f;
    // Inactive: a puff a tick, and on the first frame (a new drift every 60 frames) the large
    // puff and the small one, each advancing the clock; no light.
    Made inactive = Run(a, 1.0f);
    EXPECT_EQ(inactive.smoke, 10);
    EXPECT_EQ(inactive.light, 0);
    // Activating: the active smoke, and a burst of three rounds a frame, a puff and a light
    // each, three times as fast.
    Send(a, kMsgActivate);
    Made activating = Run(a, 1.0f);
    EXPECT_EQ(activating.light, 24);
    EXPECT_EQ(activating.smoke, 32);
    // Active (the trail needs the model's "Point" node, which this one lacks): smoke only.
    OrnAnim entry{};
    OrnAnimScript player;
    player.current.anim = &entry;
    player.current.state = kAnimStateEnded;
    a->animScript = &player;
    // This frame only makes the change to kActive; Run reads the counters afresh, so its particles
    // are not in the next figures.
    a->Update();
    ASSERT_EQ(a->state, RestartProp::kActive);
    Made active = Run(a, 1.0f);
    EXPECT_EQ(active.smoke, 8);
    EXPECT_EQ(active.light, 0);
    // Without the systems the effects are skipped.
    gb.rocketSmokeParticleSystem = nullptr;
    gb.lightParticleSystem = nullptr;
    a->Update();
    // The player is a local of this test and must not stay linked to the checkpoint.
    a->animScript = nullptr;
}

// From 0.5 the brightness rises by 1 a second: 1.0 after half a second, and 2.0 after one and a
// half if the cap did not hold it at 1.2.
TEST_F(CheckpointTest, BrightnessClimbsWhileActiveUpTo1Point2) {
    Send(a, kMsgActivate);
    Run(a, 0.5f);
    EXPECT_NEAR(a->brightness, 1.0f, 1e-4f);
    Run(a, 1.0f);
    EXPECT_FLOAT_EQ(a->brightness, 1.2f);
}

// The fixture's own hero still exists, so his count of 0 shows that nothing reached him by another
// way than gb.hero.
TEST_F(CheckpointTest, WithoutAHeroItActivatesAndSendsNothing) {
    gb.hero = nullptr;
    Send(a, kMsgActivate);
    EXPECT_EQ(a->state, RestartProp::kActivating);
    EXPECT_EQ(hero.restarts, 0);
    EXPECT_EQ(Count("sound 101"), 1);
}

// The pointer is static and would outlive the props of its level. Clearing it in Init keeps a new
// level from starting with a checkpoint of the last one.
TEST_F(CheckpointTest, EveryInitForgetsTheActiveCheckpoint) {
    Send(a, kMsgActivate);
    ASSERT_EQ(RestartProp::pActiveProp, a);
    RestartProp fresh{};
    fresh.descriptor = a->descriptor;
    fresh.Init();
    EXPECT_EQ(RestartProp::pActiveProp, nullptr);
    fresh.Deinit();
}

// Kept outside the test because the draw hook is a lambda without captures and can only count into
// a variable of this scope.
int gDraws = 0;

// The count goes 1, 1, 2: drawn, skipped while hidden, and drawn again once shown.
TEST_F(CheckpointTest, NothingIsDrawnWhileHidden) {
    HandModel shape({"m_body"});
    OrnSceneServices services{};
    services.modelDraw = [](Model*, const u16*) { gDraws++; };
    OrnScene_SetServices(services);
    gDraws = 0;
    OrnModelHolder hold{a, &shape.model};
    a->Draw();
    EXPECT_EQ(gDraws, 1);
    Send(a, kMsgDeactivate);
    a->Draw();
    EXPECT_EQ(gDraws, 1);
    Send(a, kMsgCheckpointShow);
    a->Draw();
    EXPECT_EQ(gDraws, 2);
}

// A fresh checkpoint has brightness 0.5, which its Update writes into the model's colour.
TEST_F(CheckpointTest, TheGlowSetsTheModelsColourFromTheBrightness) {
    HandModel shape({"m_body"});
    OrnModelHolder hold{a, &shape.model};
    a->Update();
    EXPECT_FLOAT_EQ(shape.model.colour.x, 0.5f);
    Send(a, kMsgCheckpointAppear);
    // A value the glow would not write, so finding it unchanged proves that Update left the colour
    // alone.
    shape.model.colour = OrnVector4(0.2f, 0.2f, 0.2f, 1.0f);
    a->Update();
    EXPECT_FLOAT_EQ(shape.model.colour.x, 0.2f) << "no glow while appearing";
}

// The prop is built by hand with a type name that selects the variant. The model must be in place
// before LoadDone, which looks up the four markers in it. Ten frames of 0.1 s give ten bubbles and
// a spin of 0.6, which is 0.06 a frame.
TEST_F(CheckpointTest, TheSubmarineReleasesABubbleAFrameFromItsMarkersAndSpins) {
    RestartPropDescriptor d{};
    d.name = const_cast<char*>("GLORB_SUB");
    HandModel shape({"m_body"}, {"r_Point00", "r_Point01", "r_Point02", "r_Point03"},
                    {{0, 10, 0}, {0, 20, 0}, {0, 30, 0}, {0, 40, 0}});
    RestartProp glorb{};
    glorb.descriptor = &d;
    glorb.Init();
    glorb.model = &shape.model;
    glorb.matrix = &shape.model.placement;
    // Placed away from the origin, because a rotation that also moved the model would go unnoticed
    // at zero.
    shape.model.placement.SetTranslation(OrnVector3(0, 500, 0));
    glorb.LoadDone();
    ASSERT_EQ(glorb.variant, RestartProp::kGlorbSub);
    EXPECT_EQ(glorb.markerPoints[3], 3);
    OrnMessage activate{kMsgActivate};
    glorb.Message(&activate);
    const int before = gb.bubbleParticleSystem->particleCount;
    for (int i = 0; i < 10; i++)
        glorb.Update();
    EXPECT_EQ(gb.bubbleParticleSystem->particleCount - before, 10);
    EXPECT_NEAR(glorb.spin[1], 0.6f, 1e-4f);
    EXPECT_NEAR(shape.model.placement.GetTranslation().y, 500.0f, 1e-4f) << "it spins in place";
    glorb.model = nullptr;
    glorb.matrix = nullptr;
    // Activation made this local prop the active one, so the static pointer must be cleared before
    // the prop is gone.
    RestartProp::pActiveProp = nullptr;
}

// The whole name is compared without regard to case, so a longer name that merely begins with it
// stays standard. No model is lent, which leaves the type's name as the only thing to decide by.
TEST_F(CheckpointTest, TheSubmarineVariantIsNamedInAnyCase) {
    struct Case {
        const char* type;
        int variant;
    } cases[] = {{"GLORB_SUB", RestartProp::kGlorbSub},
                 {"glorb_sub", RestartProp::kGlorbSub},
                 {"Glorb_Sub", RestartProp::kGlorbSub},
                 {"GLORB_SUB2", RestartProp::kStandard},
                 {"Checkpoint", RestartProp::kStandard}};
    for (const Case& c : cases) {
        RestartPropDescriptor d{};
        d.name = const_cast<char*>(c.type);
        RestartProp p{};
        p.descriptor = &d;
        p.Init();
        p.LoadDone();
        EXPECT_EQ(p.variant, c.variant) << c.type;
        p.descriptor = nullptr;
    }
}

} // namespace
