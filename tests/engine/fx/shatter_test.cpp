// The shatter effect: fragments shown and hidden, the fade, bounces, sinking, the last second,
// the full live list and models with more than 64 sub-objects.
#include "engine/core/globals.h"
#include "engine/fx/shatter.h"
#include "tests/engine/render/modelfixture.h"

namespace {

// Breaks small models into their fragments and checks both the pieces and the model they came
// from. NyxShatter_Init makes the pool, NyxShatter_Add ties a shatter to a model and hides its
// fragments, and Explode or Activate swaps them for the whole parts. Updates then move the pieces
// and fade the model until the lifetime runs out and the first state returns. Shatters normally
// run from a shared live list of limited size, but one can also be updated by its owner.
class ShatterTest : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        gUpdateTimeDelta = 0.1f;
    }
    void TearDown() override {
        // Shatters write to their models, so the pool goes down while the models still exist.
        NyxShatter_Deinit();
        for (Model* m : models)
            m->Destroy();
        Purge(3);
        ModelTest::TearDown();
    }
    Model* Make(const char* name) {
        Model* m = Model::Create(name, nullptr);
        // A function that returns a value can't use ASSERT, so a failed load is only reported
        // here.
        EXPECT_NE(m, nullptr);
        models.push_back(m);
        return m;
    }
    std::vector<Model*> models;
};

TEST_F(ShatterTest, FragmentsShowOnlyWhileShattered) {
    AddModel("vase", UnitQuads({"f_one", "body", "F_two"}));
    AddModel("plain", UnitQuads({"body"}));
    Start();
    // An eighth is exact in binary, so 24 updates add up to exactly the lifetime of 3 and the
    // shatter is still live. The 25th passes it; steps of 0.1 would leave this to rounding.
    gUpdateTimeDelta = 0.125f;
    Model* m = Make("vase");
    EXPECT_EQ(NyxShatter_Add(m, 10, 0.5f, 3, 0), nullptr); // before Init: no pool
    NyxShatter_Init();
    EXPECT_EQ(NyxShatter_Add(Make("plain"), 10, 0.5f, 3, 0), nullptr);
    NyxShatter* s = NyxShatter_Add(m, 10, 0.5f, 3, 0);
    ASSERT_NE(s, nullptr);
    // The prefix is matched without regard to case: f_one and F_two both count, body doesn't.
    EXPECT_EQ(s->PieceCount(), 2);
    EXPECT_EQ(s->keepSubObject, -1);
    EXPECT_TRUE(m->flags & Model::kShatter);
    // The model reads the piece's matrix directly, so moving a piece needs no copy. The first
    // fragment sits at the end of the piece array.
    EXPECT_EQ(m->GetSubObjectLocalMatrix(0), &s->piecesEnd[-1].matrix);
    const bool intact[3] = {false, true, false};
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(m->IsSubObjectEnabled(i), intact[i]) << i;
    OrnVector3 push(0, 5, 0);
    s->Explode(&push, 1.0f, 2.0f);
    EXPECT_EQ(NyxShatter_LiveCount(), 1);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(m->IsSubObjectEnabled(i), !intact[i]) << i;
    for (int i = 0; i < 24; i++)
        NyxShatter_Update();
    EXPECT_EQ(NyxShatter_LiveCount(), 1);
    NyxShatter_Update(); // the lifetime has run out
    EXPECT_EQ(NyxShatter_LiveCount(), 0);
    EXPECT_FALSE(s->active);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(m->IsSubObjectEnabled(i), intact[i]) << i;
    EXPECT_EQ(m->colour.w, 1.0f);
}

TEST_F(ShatterTest, FlightFadeBounceSinkAndTheLastSecond) {
    AddModel("vase", UnitQuads({"f_one", "f_two"}));
    Start();
    NyxShatter_Init();
    Model* m = Make("vase");
    NyxShatter* s = NyxShatter_Add(m, 0, 0.5f, 3, 0);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->Activate());
    PieceStruct* piece = s->firstPiece;
    PieceStruct* other = piece + 1;
    struct Case {
        const char* what;
        float timer;
        bool sinks;
        // The 1/12 is a share of the step: 0.05 of the 0.6 to fall. The other 11/12 of 0.1 s at
        // speed 3 rise to 0.275. In the last second the plane is ignored, 0.05 - 0.6 = -0.55, and
        // alpha is the time left, 3 - 2.5.
        float offsetY, velocityY, alpha;
    } cases[] = {
        // Falling at 6 from 0.05 above the plane: contact at t = 1/12, then half the speed up.
        {"bounce", 0.0f, false, 0.275f, 3.0f, 1.0f},
        {"sink", 0.0f, true, -1.0f, 0.0f, 1.0f},
        {"last second", 2.5f, false, -0.55f, -6.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s->timer = c.timer;
        piece->state = kPieceFlying | (c.sinks ? kPieceSinks : 0);
        piece->offset = OrnVector3(0, 0.05f, 0);
        piece->velocity = OrnVector3(0, -6, 0);
        piece->planeNormal = OrnVector3(0, 1, 0);
        piece->planePoint = OrnVector3(0, 0, 0);
        piece->spin = QuatRotation{0, 0, 0, 1};
        piece->matrix.SetIdentity();
        piece->matrix.SetTranslation(s->GetLocalFragmentPosition(0));
        s->planeCursor = other; // the ray refreshes the other piece this frame
        s->Update();
        EXPECT_NEAR(piece->offset.y, c.offsetY, 1e-5);
        EXPECT_NEAR(piece->velocity.y, c.velocityY, 1e-5);
        EXPECT_NEAR(m->colour.w, c.alpha, 1e-5);
        // The matrix follows the offset (no spin): the translation is origin + offset.
        OrnVector4 o = m->GetSubObjectOrigin(piece->subObject);
        EXPECT_NEAR(piece->matrix.m[3][1], o.y + c.offsetY, 1e-4);
    }
    // A sinking piece's later planes are the far plane.
    piece->state |= kPieceSinks;
    s->SetHitPlane(piece);
    EXPECT_EQ(piece->planePoint.y, -1000000.0f);
    EXPECT_EQ(piece->planeNormal.y, 1.0f);
}

TEST_F(ShatterTest, A61stExplosionLeavesTheModelWhole) {
    AddModel("vase", UnitQuads({"body", "f_one"}));
    Start();
    NyxShatter_Init();
    NyxShatter* last = nullptr;
    Model* lastModel = nullptr;
    // Runs once more than the live list can hold; the last shatter is added but not yet exploded.
    for (int i = 0; i <= kShatterLiveMax; i++) {
        lastModel = Make("vase");
        last = NyxShatter_Add(lastModel, 10, 0.5f, 3, 0);
        ASSERT_NE(last, nullptr);
        if (i < kShatterLiveMax) last->Explode(nullptr, 0.0f, 1.0f);
    }
    EXPECT_EQ(NyxShatter_LiveCount(), kShatterLiveMax);
    EXPECT_FALSE(last->Activate());
    last->Explode(nullptr, 0.0f, 1.0f);
    EXPECT_FALSE(last->active);
    EXPECT_TRUE(lastModel->IsSubObjectEnabled(0));
    EXPECT_FALSE(lastModel->IsSubObjectEnabled(1));
    EXPECT_EQ(last->firstPiece->state, 0);
    // A shatter the game drives itself is never listed; its end leaves the list alone.
    Model* own = Make("vase");
    NyxShatter* driven = NyxShatter_Add(own, 10, 0.5f, 0.5f, 0);
    // Outside the live list the full list is no obstacle, so Activate succeeds. Six updates of 0.1
    // s outlast the lifetime of 0.5.
    driven->useLiveList = 0;
    ASSERT_TRUE(driven->Activate());
    for (int i = 0; i < 6; i++)
        driven->Update();
    EXPECT_FALSE(driven->active);
    EXPECT_EQ(NyxShatter_LiveCount(), kShatterLiveMax);
}

TEST_F(ShatterTest, SeventySubObjectsGetEveryEnableBack) {
    std::vector<std::string> names;
    // More sub-objects than a 64-bit mask has bits, with the only fragment at index 5.
    for (int i = 0; i < 70; i++)
        names.push_back(i == 5 ? "f_piece" : "part" + std::to_string(i));
    AddModel("big", UnitQuads(names));
    Start();
    NyxShatter_Init();
    Model* m = Make("big");
    // Switched off beforehand and beyond index 63: the end of the shatter must bring back the
    // earlier state, not simply enable every whole part.
    m->EnableSubObject(66, false);
    NyxShatter* s = NyxShatter_Add(m, 10, 0.5f, 1.0f, 0);
    ASSERT_NE(s, nullptr);
    s->Explode(nullptr, 0.0f, 1.0f);
    EXPECT_FALSE(m->IsSubObjectEnabled(69));
    EXPECT_TRUE(m->IsSubObjectEnabled(5));
    for (int i = 0; i < 12; i++)
        NyxShatter_Update();
    EXPECT_FALSE(s->active);
    for (int i = 0; i < 70; i++)
        EXPECT_EQ(m->IsSubObjectEnabled(i), i != 5 && i != 66) << i;
}

} // namespace
