// Rings on water: the fixed block of 20 records filled from its end, per-update growth that
// keeps each ring square, the dimming over the last 1.5 s, expiry that fills the gap with the
// front record, and the draw as one world-space strip per ring.
#include "game/effects/ripple.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/core/math/nyxmath.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "tests/game/effects/particlefixture.h"
#include "tests/support/enginefixture.h"
#include "tests/support/vectors.h"

namespace {

// Lifts one corner out of the record's plain float array so that the tests can add, subtract and
// measure corners as vectors.
OrnVector3 Corner(const Ripple::Record& r, int i) {
    return V(r.corners[i].position[0], r.corners[i].position[1], r.corners[i].position[2]);
}

class RippleTest : public ParticleSystemsTest {
  protected:
    // The level time is a global shared with other tests, so it is saved before being pinned.
    // Rings store an absolute end time, and a start of 100 makes it predictable: a life of 2 ends
    // at 102.
    void SetUp() override {
        ParticleSystemsTest::SetUp();
        savedTime = gb.levelTime;
        gb.levelTime = 100.0f;
    }
    void TearDown() override {
        gb.levelTime = savedTime;
        ParticleSystemsTest::TearDown();
    }
    Ripple* Make() { return MakeAs<Ripple>("CLS_Ripple"); }
    float savedTime = 0.0f;
};

// Live rings occupy the records from front up to end. Front starts at end and steps back one
// record per emit, so twenty emits bring it to the start of the buffer and leave no room.
TEST_F(RippleTest, TheBlockFillsFromItsEndAndTheTwentyFirstIsDropped) {
    Ripple* r = Make();
    ASSERT_NE(r->buffer, nullptr);
    EXPECT_EQ(r->front, r->end);
    EXPECT_EQ(r->end, r->buffer + Ripple::kMaxRipples);
    EXPECT_EQ(r->matrix, &Ripple::classMatrix);
    ASSERT_NE(r->descriptor->boundingVolume, nullptr);
    EXPECT_EQ(r->descriptor->boundingVolume->min[0], -200.0f);
    EXPECT_EQ(r->descriptor->boundingVolume->size[1], 100.0f);
    for (int i = 0; i < 20; i++)
        r->EmitRipple(V(float(i), 0, 0), 10.0f, 5.0f);
    EXPECT_EQ(r->front, r->buffer);
    EXPECT_EQ(r->LiveCount(), 20);
    // Taken after the block is full, because a successful emit draws a random yaw. An unchanged
    // seed shows that the full block is noticed before that draw.
    const u32 seed = nRndSeed;
    r->EmitRipple(V(500, 0, 0), 10.0f, 5.0f);
    EXPECT_EQ(r->LiveCount(), 20);
    EXPECT_EQ(nRndSeed, seed) << "a dropped ring draws nothing";
}

TEST_F(RippleTest, EmitPlacesARotatedSquareAndAGrowthStepFromItsFirstCorner) {
    Ripple* r = Make();
    // The expected yaw is found by replaying the generator: seed, draw once here, then seed again
    // so that the emit draws the same value. This holds only while the yaw is the first number
    // EmitRipple draws.
    nRndSeed = 31;
    const float yaw = OrnRand_Float(-float(M_PI), float(M_PI));
    nRndSeed = 31;
    r->EmitRipple(V(100, 5, -40), 10.0f, 2.0f);
    const Ripple::Record& rec = *r->front;
    EXPECT_EQ(rec.endTime, 102.0f);
    // Strip order, not a walk round the edge: corners 0 and 3 are opposite, as are 1 and 2. A size
    // of 10 is the half side, so the square is 20 across.
    const OrnVector3 local[4] = {V(-10, 0, 10), V(10, 0, 10), V(-10, 0, -10), V(10, 0, -10)};
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; i++) {
        OrnVector3 want = NyxMath_RotateVectorByYaw(local[i], yaw) + V(100, 5, -40);
        EXPECT_NEAR(Corner(rec, i).x, want.x, 1e-3f) << i;
        EXPECT_NEAR(Corner(rec, i).y, 5.0f, 1e-3f) << i;
        EXPECT_NEAR(Corner(rec, i).z, want.z, 1e-3f) << i;
        EXPECT_EQ(rec.corners[i].u, uv[i][0]);
        EXPECT_EQ(rec.corners[i].v, uv[i][1]);
        EXPECT_EQ(rec.corners[i].colour[3], 1.0f);
    }
    // The step: the first corner's world position (the class matrix is at the origin), flat,
    // normalised, times half the size.
    OrnVector3 g = Corner(rec, 0);
    g.y = 0.0f;
    g = g * (5.0f / g.Magnitude());
    EXPECT_NEAR(rec.growth.x, g.x, 1e-4f);
    EXPECT_EQ(rec.growth.y, 0.0f);
    EXPECT_NEAR(rec.growth.z, g.z, 1e-4f);
}

TEST_F(RippleTest, GrowthPerUpdateKeepsTheSquareAndBrightnessFollowsTimeLeft) {
    Ripple* r = Make();
    r->EmitRipple(V(300, 0, 200), 10.0f, 3.0f);
    // A reference into the block, not a copy, so it shows every update. With a single ring nothing
    // is moved into another slot while the loop runs.
    Ripple::Record& rec = *r->front;
    // Corners 0 and 3 are the ends of a diagonal, so their mean is the centre.
    const OrnVector3 centre = (Corner(rec, 0) + Corner(rec, 3)) * 0.5f;
    const OrnVector3 d = rec.growth;
    OrnVector3 before[4];
    for (int i = 0; i < 4; i++)
        before[i] = Corner(rec, i);
    // Time left after each update, and the brightness it gives (0.6667 a second, at most 1).
    const struct {
        float advance, brightness;
    } steps[] = {{0.5f, 1.0f},
                 {1.0f, 0.6667f * 1.5f > 1 ? 1.0f : 0.6667f * 1.5f},
                 {0.5f, 0.6667f},
                 {0.75f, 0.6667f * 0.25f},
                 {0.25f, 0.0f}};
    int updates = 0;
    for (const auto& s : steps) {
        gb.levelTime += s.advance;
        r->Update();
        updates++;
        // This also holds for the last step, where no time is left: a ring goes only once the
        // level time has passed its end time.
        ASSERT_EQ(r->LiveCount(), 1) << updates;
        for (int i = 0; i < 4; i++) {
            // The dimming is done in the colour channels; alpha stays at 1 throughout.
            EXPECT_NEAR(rec.corners[i].colour[0], s.brightness, 1e-4f) << updates;
            EXPECT_NEAR(rec.corners[i].colour[2], s.brightness, 1e-4f) << updates;
            EXPECT_EQ(rec.corners[i].colour[3], 1.0f);
        }
        // Growth is per update, whatever the time step: each corner moves by its own turn of d.
        const OrnVector3 moves[4] = {V(d.x, 0, d.z), V(d.z, 0, -d.x), V(-d.z, 0, d.x),
                                     V(-d.x, 0, -d.z)};
        for (int i = 0; i < 4; i++) {
            OrnVector3 want = before[i] + moves[i] * float(updates);
            EXPECT_NEAR(Corner(rec, i).x, want.x, 1e-3f) << updates << " corner " << i;
            EXPECT_NEAR(Corner(rec, i).z, want.z, 1e-3f) << updates << " corner " << i;
        }
        // Still a square about the same centre.
        OrnVector3 c = (Corner(rec, 0) + Corner(rec, 3)) * 0.5f;
        EXPECT_NEAR(c.x, centre.x, 1e-3f);
        EXPECT_NEAR(c.z, centre.z, 1e-3f);
        // Equal sides alone would also fit a rhombus; the diagonal of side times root two is what
        // proves the right angle.
        float s01 = (Corner(rec, 1) - Corner(rec, 0)).Magnitude();
        float s02 = (Corner(rec, 2) - Corner(rec, 0)).Magnitude();
        float s13 = (Corner(rec, 3) - Corner(rec, 1)).Magnitude();
        float diag = (Corner(rec, 3) - Corner(rec, 0)).Magnitude();
        EXPECT_NEAR(s01, s02, 1e-3f);
        EXPECT_NEAR(s01, s13, 1e-3f);
        EXPECT_NEAR(diag, s01 * sqrtf(2.0f), 1e-3f);
    }
    // The smallest step past 103 is enough to remove the ring that was still live at exactly 103.
    gb.levelTime += 0.01f;
    r->Update();
    EXPECT_EQ(r->LiveCount(), 0);
}

TEST_F(RippleTest, NoLifeExpiresUngrownAndExpiryFillsTheGapWithTheFront) {
    Ripple* r = Make();
    // These lives give end times of 100 and 99. A ring with no time left still counts as live, so
    // the clock has to move before the update can expire the first one.
    r->EmitRipple(V(50, 0, 0), 10.0f, 0.0f);
    r->EmitRipple(V(-50, 0, 0), 10.0f, -1.0f);
    const OrnVector3 first = Corner(r->buffer[19], 0);
    gb.levelTime += 1.0f / 60.0f;
    r->Update();
    EXPECT_EQ(r->LiveCount(), 0);
    // An expired record stays readable in the buffer. Slot 19 keeps this position only if it was
    // neither grown nor overwritten by the ring in slot 18, so the front record has to be dealt
    // with first.
    EXPECT_EQ(Corner(r->buffer[19], 0).x, first.x) << "not grown";

    // Three rings, the middle one short-lived: the front ring fills its slot, grown once.
    r->EmitRipple(V(100, 0, 0), 10.0f, 10.0f); // [19]
    r->EmitRipple(V(200, 0, 0), 10.0f, 0.5f);  // [18]
    r->EmitRipple(V(300, 0, 0), 10.0f, 10.0f); // [17], the front
    // Copied by value before the update, since the record is about to move to slot 18 and grow.
    const Ripple::Record front = r->buffer[17];
    const float backEnd = r->buffer[19].endTime;
    gb.levelTime += 1.0f;
    r->Update();
    ASSERT_EQ(r->LiveCount(), 2);
    // Live records must stay contiguous up to end, so filling the gap in slot 18 frees slot 17 and
    // front moves up by one.
    EXPECT_EQ(r->front, r->buffer + 18);
    EXPECT_EQ(r->buffer[18].endTime, front.endTime);
    // Both long-lived rings were emitted at the same time and share an end time, so it is the
    // position, near 300 rather than 100, that tells which record was copied.
    EXPECT_NEAR(Corner(r->buffer[18], 0).x, front.corners[0].position[0] + front.growth.x, 1e-4f)
        << "the copied ring is not grown twice";
    EXPECT_EQ(r->buffer[19].endTime, backEnd) << "the ring behind the gap stays";
}

TEST_F(RippleTest, ATypeMadeByAnotherRowIsNoRipple) {
    // The qualified call is needed because RippleTest::Make hides the base class function that
    // takes a class name.
    OrnProp* plain = ParticleSystemsTest::Make("CLS_OrnProp");
    EXPECT_EQ(GameParticles_AsBuilt<Ripple>(plain), nullptr);
    Ripple* r = Make();
    EXPECT_EQ(GameParticles_AsBuilt<Ripple>(r), r);
}

class RippleDrawTest : public RippleTest {
  protected:
    void SetUp() override {
        RippleTest::SetUp();
        GX_SetBackend(GX_RecordingBackend());
        GX_ResetState(gGX);
        EngineFixture_SetUpDisplay();
        view.Init();
        View::pCurrentView = &view;
        view.Use();
        // Comes last, so that anything recorded while the display and view are set up is not
        // counted as a ring.
        GX_RecordedDraws().clear();
    }
    void TearDown() override {
        GX_SetBackend(nullptr);
        RippleTest::TearDown();
    }
    // Batched vertices reach the recorder only when flushed, so the flush precedes the copy.
    // Clearing afterwards makes each call return just the draws since the previous one.
    std::vector<GXRecordedDraw> Draws() {
        GX_FlushBatch();
        std::vector<GXRecordedDraw> out = GX_RecordedDraws();
        GX_RecordedDraws().clear();
        return out;
    }
    View view;
};

TEST_F(RippleDrawTest, EachRingIsOneStripOfFourVerticesAndNoneDrawNothing) {
    Ripple* r = Make();
    r->Draw();
    EXPECT_TRUE(Draws().empty());
    r->EmitRipple(V(100, 0, 0), 10.0f, 5.0f);
    r->EmitRipple(V(-100, 20, 0), 20.0f, 5.0f);
    r->Draw();
    // Vertices are summed over all the recorded draws, so the test does not depend on how the
    // strips are batched.
    size_t vertices = 0;
    std::vector<float> ys;
    for (const GXRecordedDraw& d : Draws()) {
        vertices += d.vertices.size();
        for (const GXVertex& v : d.vertices)
            ys.push_back(v.pos[1]);
    }
    // Each strip of four reaches the back end as its two triangles, in world space.
    EXPECT_EQ(vertices, 12u);
    // Two rings of two triangles give 2 * 2 * 3 = 12 vertices, six each. Yaw leaves height alone,
    // so heights 20 and 0 tell the rings apart.
    EXPECT_EQ(std::count(ys.begin(), ys.end(), 20.0f), 6);
    EXPECT_EQ(std::count(ys.begin(), ys.end(), 0.0f), 6);
}

} // namespace
