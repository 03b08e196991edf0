// The auto-aim offer test: one table of offer sequences (aim, offers in the order the props
// receive the broadcast, which are taken, and the prop chosen in the end).
#include "game/hero/weapontarget.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "engine/scene/propdescriptor.h"
#include "tests/support/vectors.h"

namespace {

// Props by their types' message-group masks: plain level props 4, enemies 6, hazards 2.
enum { kPlain, kPlain2, kEnemy, kEnemy2, kHazard, kNone = -1 };

// One call of Check or CheckEnemy and its expected answer. prop is an enum value that doubles as
// the index into the fixture's props array.
struct Offer {
    int prop;
    OrnVector3 point;
    // Zero leaves the query's window in force; another value replaces it with a bound on both
    // sides. (0, 290, -200) shifted by 200 along the aim is (0, 290, -400), a y of 0.587: outside
    // 0.4, inside 0.6. CheckEnemy is not given this value.
    float heightLimit;
    bool taken;
};

// The offers of a case all go to one query, so each is judged against the best left by those
// before it.
struct Case {
    const char* what;
    OrnVector3 aim;
    float low, high; // the height window
    std::vector<Offer> offers;
    // Index of the prop held after the last offer, or kNone when the query must still hold a null
    // pointer.
    int chosen;
};

// Exact float comparison is intended: a refused offer must leave the stored values untouched, not
// merely close.
bool Same(const OrnVector4& a, const OrnVector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Compares field by field, with bestProp and origin as pointers. A field added to the message has
// to be added here too, or a refusal that alters it would go unnoticed.
bool Same(const Message_AquireWeaponTarget& a, const Message_AquireWeaponTarget& b) {
    return a.id == b.id && a.bestProp == b.bestProp && a.origin == b.origin &&
           a.bestDistanceSq == b.bestDistanceSq && Same(a.bestPosition, b.bestPosition) &&
           Same(a.aimDirection, b.aimDirection) && a.cone == b.cone && a.nearCone == b.nearCone &&
           a.farCone == b.farCone && a.nearDistance == b.nearDistance &&
           a.farDistance == b.farDistance && a.heightLow == b.heightLow &&
           a.heightHigh == b.heightHigh;
}

// The y of exactly 0 is what makes an aim level, which selects flat distances and the height
// window.
const OrnVector3 kLevel(0, 0, -1);
// Also of unit length (0.0784 + 0.9216 = 1), but its y is not 0, so distances are measured in 3D
// and the window does not apply.
const OrnVector3 kSloped(0, 0.28f, -0.96f);

class WeaponTargetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Listed in the order of the enum, which indexes both arrays. Bit 2 is the one that sets
        // enemies (6) and the hazard (2) apart from plain props (4), and it decides which prop may
        // replace an enemy.
        const u32 masks[] = {4, 4, 6, 6, 2};
        for (int i = 0; i < 5; i++) {
            descs[i].classMask = masks[i];
            props[i].descriptor = &descs[i];
        }
    }
    OrnPropDescriptor descs[5] = {};
    OrnProp props[5] = {};
};

TEST_F(WeaponTargetTest, OffersAreTakenByDistanceConeWindowAndGroupPreference) {
    // Edge cases use 3-4-5 triangles so that the bound is met exactly, and are paired with a point
    // one unit inside: (399, 0, -300) after the shift has a cosine of 0.601. In the first case
    // both points are 500 away and the second lies well within the cone, so the tie alone refuses
    // it.
    const Case cases[] = {
        {"equal distance keeps the first",
         kLevel,
         -0.4f,
         0.4f,
         {{kPlain, V(0, 0, -500), 0, true}, {kPlain2, V(300, 0, -400), 0, false}},
         kPlain},
        {"nearer replaces",
         kLevel,
         -0.4f,
         0.4f,
         {{kPlain, V(0, 0, -500), 0, true}, {kPlain2, V(0, 0, -499), 0, true}},
         kPlain2},
        // (400, 0, -100) + 200 aim is (400, 0, -300): a cosine of exactly 0.6.
        {"on the cone's edge", kLevel, -0.4f, 0.4f, {{kPlain, V(400, 0, -100), 0, false}}, kNone},
        {"just inside the cone", kLevel, -0.4f, 0.4f, {{kPlain, V(399, 0, -100), 0, true}}, kPlain},
        // In the shifted cone, yet behind the aimer.
        {"behind", kLevel, -0.4f, 0.4f, {{kPlain, V(0, 0, 50), 0, false}}, kNone},
        // (0, 300, -200) + 200 aim is (0, 300, -400): y 0.6 exactly.
        {"on the window's top", kLevel, -0.6f, 0.6f, {{kPlain, V(0, 300, -200), 0, false}}, kNone},
        {"on the window's bottom",
         kLevel,
         -0.6f,
         0.6f,
         {{kPlain, V(0, -300, -200), 0, false}},
         kNone},
        {"inside the window", kLevel, -0.6f, 0.6f, {{kPlain, V(0, 299, -200), 0, true}}, kPlain},
        {"heightLimit replaces the window",
         kLevel,
         -0.4f,
         0.4f,
         {{kPlain, V(0, 290, -200), 0, false}, {kPlain, V(0, 290, -200), 0.6f, true}},
         kPlain},
        {"heightLimit's bound is exclusive",
         kLevel,
         -0.4f,
         0.4f,
         {{kPlain, V(0, 300, -200), 0.6f, false}, {kPlain, V(0, -300, -200), 0.6f, false}},
         kNone},
        // Level aim: distances are flat, so the high one counts 500 and the low one is further.
        {"level aim measures flat",
         kLevel,
         -0.4f,
         0.4f,
         {{kPlain, V(0, 200, -500), 0, true}, {kPlain2, V(0, 0, -520), 0, false}},
         kPlain},
        {"sloped aim measures in 3D",
         kSloped,
         -0.4f,
         0.4f,
         {{kPlain, V(0, 200, -500), 0, true}, {kPlain2, V(0, 0, -520), 0, true}},
         kPlain2},
        {"sloped aim has no window",
         kSloped,
         -0.4f,
         0.4f,
         {{kPlain, V(0, 600, -500), 0, true}},
         kPlain},
        {"an enemy is not replaced by a nearer plain prop",
         kLevel,
         -0.4f,
         0.4f,
         {{kEnemy, V(0, 0, -500), 0, true}, {kPlain, V(0, 0, -300), 0, false}},
         kEnemy},
        {"a nearer hazard, whose mask has the bit, replaces it",
         kLevel,
         -0.4f,
         0.4f,
         {{kEnemy, V(0, 0, -500), 0, true}, {kHazard, V(0, 0, -300), 0, true}},
         kHazard},
        {"a nearer enemy replaces an enemy",
         kLevel,
         -0.4f,
         0.4f,
         {{kEnemy, V(0, 0, -500), 0, true}, {kEnemy2, V(0, 0, -300), 0, true}},
         kEnemy2},
        {"a plain prop offered first is replaced by a nearer enemy",
         kLevel,
         -0.4f,
         0.4f,
         {{kPlain, V(0, 0, -500), 0, true}, {kEnemy, V(0, 0, -300), 0, true}},
         kEnemy},
        {"order: the nearer plain prop first keeps a further enemy out",
         kLevel,
         -0.4f,
         0.4f,
         {{kPlain, V(0, 0, -300), 0, true}, {kEnemy, V(0, 0, -500), 0, false}},
         kPlain},
        {"order: the further enemy first keeps the nearer plain prop out",
         kLevel,
         -0.4f,
         0.4f,
         {{kEnemy, V(0, 0, -500), 0, true}, {kPlain, V(0, 0, -300), 0, false}},
         kEnemy},
    };
    // At zero, so that the points in the table are also the offsets from the aimer. The query
    // keeps this vector's address, so it must outlive the query.
    const OrnVector3 origin(0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Message_AquireWeaponTarget m;
        m.InitHero(&origin, c.aim);
        // The window is set after InitHero, which writes its own -0.4 to 0.4 and would overwrite
        // the case's values.
        m.heightLow = c.low;
        m.heightHigh = c.high;
        // A marker that is not 0, so the check of w below proves that a taken offer wrote it.
        m.bestPosition.w = 7.0f;
        for (const Offer& o : c.offers) {
            // Copied before the call, since Check updates the query in place.
            Message_AquireWeaponTarget before = m;
            const bool taken = m.Check(&props[o.prop], o.point, o.heightLimit);
            EXPECT_EQ(taken, o.taken) << o.point.x << "," << o.point.y << "," << o.point.z;
            if (!taken) {
                EXPECT_TRUE(Same(before, m)) << "a refusal changes nothing";
                // The best still belongs to an earlier offer or to none, so the checks below would
                // compare it with the wrong point.
                continue;
            }
            EXPECT_EQ(m.bestProp, &props[o.prop]);
            EXPECT_EQ(m.bestPosition.x, o.point.x);
            EXPECT_EQ(m.bestPosition.y, o.point.y);
            EXPECT_EQ(m.bestPosition.z, o.point.z);
            EXPECT_EQ(m.bestPosition.w, 0.0f) << "the point has three values";
            OrnVector3 d = o.point - origin;
            // Mirrors the distance rule: (0, 200, -500) counts 250000 with a level aim and 290000
            // with the sloped one, which is why (0, 0, -520), at 270400, loses the first case and
            // wins the second.
            if (c.aim.y == 0.0f) d.y = 0.0f;
            EXPECT_EQ(m.bestDistanceSq, d.MagnitudeSquared());
        }
        // kNone is -1, so it has to be sorted out before indexing props.
        EXPECT_EQ(m.bestProp, c.chosen == kNone ? nullptr : &props[c.chosen]);
        if (c.chosen == kNone) {
            // With nothing taken the starting distance must survive, or later offers would be
            // measured against a prop that was never chosen.
            EXPECT_EQ(m.bestDistanceSq, FLT_MAX);
        }
    }
}

TEST_F(WeaponTargetTest, TheHerosQueryStartsEmpty) {
    const OrnVector3 origin(10, 20, 30);
    Message_AquireWeaponTarget m;
    m.InitHero(&origin, kLevel);
    EXPECT_EQ(m.id, 41);
    EXPECT_EQ(m.bestProp, nullptr);
    // The address is stored, not a copy of the position.
    EXPECT_EQ(m.origin, &origin);
    // The value of FLT_MAX, so the first offer that passes the other tests counts as nearer.
    EXPECT_EQ(m.bestDistanceSq, 3.4028235e38f);
    EXPECT_EQ(m.cone, 0.6f);
    EXPECT_EQ(m.nearCone, 0.6f);
    EXPECT_EQ(m.farCone, 0.94f);
    EXPECT_EQ(m.nearDistance, 300.0f);
    EXPECT_EQ(m.farDistance, 600.0f);
    EXPECT_EQ(m.heightLow, -0.4f);
    EXPECT_EQ(m.heightHigh, 0.4f);
    EXPECT_EQ(m.aimDirection.z, -1.0f);
}

} // namespace

// The enemies' offer: the near cone with its distance limit, the cone narrowing beyond the
// near distance, the elevation window of a level aim, and the same preference and distance
// rules as Check. The hero's query: near/far cone 0.6/0.94 at 300/600, window -0.4..0.4.
TEST_F(WeaponTargetTest, EnemyOffersByConeNarrowingDistanceAndWindow) {
    // No window columns here: the cases rely on InitHero's defaults. Elevation is taken from the
    // aimer without Check's 200 shift, so (0, 100, -200) is refused here at 0.447, though shifted
    // it would be 0.243. The point (230, 0, -190) is 298 away, just short of the 300 where
    // narrowing begins.
    const struct {
        const char* what;
        OrnVector3 aim;
        std::vector<Offer> offers;
        int chosen;
    } cases[] = {
        {"ahead", kLevel, {{kEnemy, V(0, 0, -200), 0, true}}, kEnemy},
        {"at the far distance", kLevel, {{kEnemy, V(0, 0, -600), 0, true}}, kEnemy},
        {"beyond it", kLevel, {{kEnemy, V(0, 0, -600.5f), 0, false}}, kNone},
        // (300, 0, -400) is 500 away with a cosine of 0.8: inside the near cone, outside the
        // cone narrowed to 0.6 + 500/600 x 0.34 there.
        {"narrowed out", kLevel, {{kEnemy, V(300, 0, -400), 0, false}}, kNone},
        {"the same direction nearer", kLevel, {{kEnemy, V(150, 0, -200), 0, true}}, kEnemy},
        // Within the near distance only the near cone counts: cosines 0.64 and 0.51.
        {"inside the near cone", kLevel, {{kEnemy, V(230, 0, -190), 0, true}}, kEnemy},
        {"outside the near cone", kLevel, {{kEnemy, V(250, 0, -150), 0, false}}, kNone},
        {"behind", kLevel, {{kEnemy, V(0, 0, 100), 0, false}}, kNone},
        // Elevation sine 100 / 223.6 = 0.447 is outside the window; 80 / 215.4 is inside.
        {"too high for a level aim", kLevel, {{kEnemy, V(0, 100, -200), 0, false}}, kNone},
        {"inside the window", kLevel, {{kEnemy, V(0, 80, -200), 0, true}}, kEnemy},
        {"a sloped aim has no window", kSloped, {{kEnemy, V(0, 200, -200), 0, true}}, kEnemy},
        {"equal distance keeps the first",
         kLevel,
         {{kEnemy, V(0, 0, -200), 0, true}, {kEnemy2, V(0, 0, -200), 0, false}},
         kEnemy},
        {"an enemy is not replaced by a nearer plain prop",
         kLevel,
         {{kEnemy, V(0, 0, -500), 0, true}, {kPlain, V(0, 0, -100), 0, false}},
         kEnemy},
        {"a nearer enemy replaces a plain prop",
         kLevel,
         {{kPlain, V(0, 0, -500), 0, true}, {kEnemy, V(0, 0, -100), 0, true}},
         kEnemy},
    };
    const OrnVector3 origin(0, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Message_AquireWeaponTarget m;
        m.InitHero(&origin, c.aim);
        for (const Offer& o : c.offers) {
            Message_AquireWeaponTarget before = m;
            EXPECT_EQ(m.CheckEnemy(&props[o.prop], o.point), o.taken);
            if (!o.taken) {
                EXPECT_TRUE(Same(before, m)) << "a refusal changes nothing";
                continue;
            }
            OrnVector3 d = o.point - origin;
            // Height counts for the window but not for a level aim's distance: (0, 80, -200) is
            // stored as 40000, not 46400.
            if (c.aim.y == 0.0f) d.y = 0.0f;
            EXPECT_EQ(m.bestDistanceSq, d.MagnitudeSquared());
            EXPECT_EQ(m.bestPosition.x, o.point.x);
        }
        EXPECT_EQ(m.bestProp, c.chosen == kNone ? nullptr : &props[c.chosen]);
    }
}
