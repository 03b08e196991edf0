// The critter field: its type and instance keys, random points and floors through a turned,
// unevenly scaled box, clipping to its extent, the fields without critters and the path
// segment it names.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/scenemanager.h"
#include "game/critters/nyxpathsegment.h"
#include "tests/game/critters/critterfixture.h"

namespace {

using namespace crittertest;

// Checks how a critter field reads its settings and answers questions about space, using
// descriptors and fields that Type and Instance build from setting text through the class table's
// rows. A descriptor carries what fields of one type share, so it is loaded before an instance is
// made from it. The spatial tests carry points through the field's matrix or its inverse, because
// in local space the box runs from -0.5 to 0.5 on each axis whatever its placement. The GetFloor
// tests call Begin on their mesh before making the field. Random results repeat between runs
// because the fixture resets nRndSeed before each test.
TEST_F(CritterWorld, TypeKeysHaveTheirDefaultsAndFallToTheBaseFirst) {
    CritterFieldDescriptor* d = Type("CLS_CritterFieldButterfly");
    EXPECT_EQ(d->GetMinimumScale(), 0.0f);
    EXPECT_EQ(d->GetMaximumScale(), 0.0f);
    EXPECT_EQ(d->GetMaterialFrameCount(), 0);
    EXPECT_EQ(d->GetMaterialFPS(), 0);
    EXPECT_EQ(d->GetMaterialFrameWidth(), 0.0f);
    EXPECT_EQ(d->GetTextureMappingCount(), 0);
    EXPECT_FALSE(d->GetTextureMappingRandom());
    const CritterMovementDescriptor& m = *d->GetMovementDescriptor();
    EXPECT_EQ(m.GetMaximumSpeed(), 100.0f);
    EXPECT_EQ(m.GetYDampeningFactor(), 1.0f);
    EXPECT_EQ(m.GetTurnSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(m.maxRoll, 0.785398f);
    EXPECT_EQ(m.smoothTime, 1.0f);
    EXPECT_EQ(m.GetInverseSmoothTime(), 1.0f);
    // Compared by address: a type with no volume of its own points at the one shared unit box,
    // which starts at -0.5 and is 1 long, so it ends at 0.5.
    EXPECT_EQ(d->boundingVolume, &CritterFieldDescriptor::unitBoundingVolume);
    EXPECT_EQ(d->boundingVolume->min[0], -0.5f);
    EXPECT_EQ(d->boundingVolume->size[2], 1.0f);

    // Each line as it reaches LoadLine: taken or not, and what it sets.
    struct Case {
        const char* line;
        bool taken;
        // A plain function pointer, which the lambdas convert to because they capture nothing. It
        // is null for a line that is not taken, where there is no value to read back.
        float (*read)(CritterFieldDescriptor*);
        float want;
    } cases[] = {
        {"minimumScale = 0.8", true, [](CritterFieldDescriptor* x) { return x->minimumScale; },
         0.8f},
        {"maximumScale = 1.2", true, [](CritterFieldDescriptor* x) { return x->maximumScale; },
         1.2f},
        {"materialFrameCount = 4", true,
         [](CritterFieldDescriptor* x) { return float(x->materialFrameCount); }, 4},
        {"materialFPS = 12", true, [](CritterFieldDescriptor* x) { return float(x->materialFPS); },
         12},
        {"materialFrameWidth = 0.25", true,
         [](CritterFieldDescriptor* x) { return x->materialFrameWidth; }, 0.25f},
        {"textureMappingCount = 2", true,
         [](CritterFieldDescriptor* x) { return float(x->textureMappingCount); }, 2},
        {"textureMappingRandom = true", true,
         [](CritterFieldDescriptor* x) { return float(x->textureMappingRandom); }, 1},
        {"maxSpeed = 150", true, [](CritterFieldDescriptor* x) { return x->movement.maxSpeed; },
         150},
        {"yDampeningFactor = 3", true,
         [](CritterFieldDescriptor* x) { return x->movement.yDampeningFactor; }, 3},
        {"turnSpeed = 2", true, [](CritterFieldDescriptor* x) { return x->movement.turnSpeed; }, 2},
        {"maxRoll = 0.6", true, [](CritterFieldDescriptor* x) { return x->movement.maxRoll; },
         0.6f},
        {"smoothTime = 0.5", true, [](CritterFieldDescriptor* x) { return x->movement.smoothTime; },
         0.5f},
        // Values that are not finite floats are the key's but keep the default.
        {"maxSpeed = nan", true, [](CritterFieldDescriptor* x) { return x->movement.maxSpeed; },
         100},
        {"turnSpeed = inf", true, [](CritterFieldDescriptor* x) { return x->movement.turnSpeed; },
         1},
        {"maxRoll = -inf", true, [](CritterFieldDescriptor* x) { return x->movement.maxRoll; },
         0.785398f},
        {"smoothTime = fast", true,
         [](CritterFieldDescriptor* x) { return x->movement.smoothTime; }, 1},
        {"yDampeningFactor = 1e40", true,
         [](CritterFieldDescriptor* x) { return x->movement.yDampeningFactor; }, 1},
        // A base key is the base's; a key nobody knows is nobody's.
        {"critterCount = 5", false, nullptr, 0},
    };
    for (const Case& c : cases) {
        // Each line gets a fresh type, so a value set by an earlier case cannot hide a failure.
        // After "maxSpeed = 150", the nan case must still read the default 100. Likewise 1e40 is
        // beyond a float's range and leaves yDampeningFactor at 1.
        CritterFieldDescriptor* t = Type("CLS_CritterFieldButterfly");
        // Offer counts the lines that were taken, and each case has a single line, so the count is
        // 1 or 0.
        EXPECT_EQ(Offer(c.line, [&](OrnIniLine* l) { return t->LoadLine(l); }), c.taken ? 1 : 0)
            << c.line;
        if (c.read) {
            EXPECT_FLOAT_EQ(c.read(t), c.want) << c.line;
        }
    }
    CritterFieldDescriptor* t = Type("CLS_CritterFieldButterfly");
    EXPECT_EQ(Offer("Type = alpha", [&](OrnIniLine* l) { return t->LoadLine(l); }), 1);
    EXPECT_TRUE(t->flags & kPropAlpha) << "the base descriptor reads its own keys first";
}

TEST_F(CritterWorld, SmoothTimeOfZeroOrBelowSmoothsAtOnceWithoutInfinity) {
    for (const char* line : {"smoothTime = 0", "smoothTime = -2"}) {
        CritterFieldDescriptor* d = Type("CLS_CritterFieldButterfly", line);
        const CritterMovementDescriptor& m = *d->GetMovementDescriptor();
        // The inverse must stay finite because infinity times a frame time of 0 is NaN, which
        // would then spread into everything the smoothing scales.
        EXPECT_TRUE(std::isfinite(m.GetInverseSmoothTime())) << line;
        EXPECT_EQ(m.StepSmoothing(0.0f, 1.0f / 30.0f), 1.0f) << line;
        // A finite rate times a frame time of 0 adds nothing, so reaching 1 here shows that a
        // smooth time of 0 or less does not depend on the product.
        EXPECT_EQ(m.StepSmoothing(0.0f, 0.0f), 1.0f) << line << ": a frame time of 0";
    }
    CritterFieldDescriptor* d = Type("CLS_CritterFieldButterfly", "smoothTime = 0.5");
    EXPECT_EQ(d->GetMovementDescriptor()->GetInverseSmoothTime(), 2.0f);
    // The step adds frame time times the inverse smooth time: 0 + 0.1 * 2 = 0.2. From 0.9 the same
    // step would reach 1.1 and is held at 1.
    EXPECT_FLOAT_EQ(d->GetMovementDescriptor()->StepSmoothing(0.0f, 0.1f), 0.2f);
    EXPECT_EQ(d->GetMovementDescriptor()->StepSmoothing(0.9f, 0.1f), 1.0f);
}

TEST_F(CritterWorld, InstanceKeysFollowThePropsOwn) {
    CritterFieldDescriptor* d = Type("CLS_CritterFieldButterfly");
    CritterField* f = Instance(d, "");
    EXPECT_EQ(f->critterCount, 1);
    EXPECT_EQ(f->GetTextureMapping(), 0);
    EXPECT_EQ(f->waypoints, 0);
    EXPECT_EQ(f->GetPathSegment(), nullptr);
    EXPECT_FALSE(f->GetWaterInside());
    EXPECT_EQ(f->GetWaterLevelY(), 0.0f);
    // The prop's general matrix pointer leads to the field's own local-to-world matrix, so both
    // views of the placement stay the same.
    EXPECT_EQ(f->matrix, f->GetLocalToWorld());

    // The last line offers a key of the type to the instance. The descriptor is shared, so if the
    // instance passed the key on, the speed of every field of this type would change.
    CritterField* g = Instance(d, "critterCount = 3\ntextureMapping = 2\nwaypoints = 7\n"
                                  "pos = 1 2 3\nmaxSpeed = 5\n");
    EXPECT_EQ(g->critterCount, 3);
    EXPECT_EQ(g->GetTextureMapping(), 2);
    EXPECT_EQ(g->waypoints, 7);
    EXPECT_TRUE(Near(g->GetLocalToWorld()->GetTranslation(), V(1, 2, 3)));
    EXPECT_EQ(d->GetMovementDescriptor()->GetMaximumSpeed(), 100.0f)
        << "a type key on an instance is not the instance's";
}

// A field turned about two axes and scaled unevenly.
const char kTurned[] = "pos = 300 120 -200\nrot = 0.3 0.8 0.1\nscale = 400 90 160\n";

TEST_F(CritterWorld, PointsStayInsideATurnedUnevenlyScaledBox) {
    CritterField* f = Instance(Type("CLS_CritterFieldButterfly"), kTurned);
    // The inverse undoes the turn and the uneven scale together, so one pair of limits, -0.5 and
    // 0.5, serves all three axes although the box is 400 by 90 by 160.
    Matrix* inv = f->GetLocalToWorldInverse();
    // Ranges of local height, as fractions of the box measured from its centre: 0 to 0.5 is the
    // upper half. Only y is narrowed; x and z still span the whole box.
    struct Band {
        float lo, hi;
    } bands[] = {{0.0f, 0.5f}, {-0.5f, 0.15f}, {-0.2f, -0.1f}};
    // Both start beyond the opposite end of the local range, so the first point replaces them.
    float lowest = 1, highest = -1;
    for (int i = 0; i < 500; i++) {
        const OrnVector3 q = inv->TransformPoint(f->GeneratePointInField());
        for (float c : {q.x, q.y, q.z}) {
            EXPECT_GE(c, -0.5f - 1e-4f) << i;
            EXPECT_LE(c, 0.5f + 1e-4f) << i;
        }
        lowest = std::min(lowest, q.y);
        highest = std::max(highest, q.y);
        for (const Band& b : bands) {
            const OrnVector3 r = inv->TransformPoint(f->GeneratePointInField(b.lo, b.hi));
            EXPECT_GE(r.y, b.lo - 1e-4f) << b.lo;
            EXPECT_LT(r.y, b.hi + 1e-4f) << b.hi;
            EXPECT_LE(fabsf(r.x), 0.5f + 1e-4f);
            EXPECT_LE(fabsf(r.z), 0.5f + 1e-4f);
        }
    }
    // The limits alone would also pass if all points sat at the centre. Reaching the outer tenth
    // at both ends shows that the draws spread over the height.
    EXPECT_LT(lowest, -0.4f) << "the points fill the box";
    EXPECT_GT(highest, 0.4f);
}

TEST_F(CritterWorld, GetFloorFindsTheGroundWithinTheBoxOrGivesItsBottomFace) {
    MeshBuilder b;
    // Coloured ground flagged 0x20 at y 40 under x < 0; plain ground at y 400 (above the box)
    // under 0 <= x < 200; ground at -300 (below it) under x >= 200.
    u32 v0 = b.Vertex(-1000, 40, -1000, 255, 0, 0), v1 = b.Vertex(0, 40, -1000, 255, 0, 0),
        v2 = b.Vertex(0, 40, 1000, 255, 0, 0), v3 = b.Vertex(-1000, 40, 1000, 255, 0, 0);
    b.Tri(v0, v1, v2, 0x20);
    b.Tri(v0, v2, v3, 0x20);
    b.Floor(0, -1000, 200, 1000, 400);
    b.Floor(200, -1000, 1000, 1000, -300);
    // The ground has to be in place before the field is made, since its ground colour is read
    // below before any call to GetFloor.
    Begin(b);
    // The box: 800 wide, from y 0 to 200, tilted a little about z so that its faces slope.
    CritterField* f = Instance(Type("CLS_CritterFieldButterfly"),
                               "pos = 0 100 0\nrot = 0 0 0.1\nscale = 800 200 800\n");
    EXPECT_NEAR(f->GetGroundColour().x, 1.0f, 1e-3f) << "sampled at the centre: the red ground";
    EXPECT_NEAR(f->GetGroundColour().y, 0.0f, 1e-3f);

    // Works out the height expected on a miss. Replacing local y with -0.5 moves the point along
    // the box's own tilted axis, not straight down in the world. Without the tilt the bottom would
    // be 0 everywhere and a wrong x or z would go unnoticed.
    auto bottomAt = [&](const OrnVector3& p) {
        OrnVector3 q = f->GetLocalToWorldInverse()->TransformPoint(p);
        return f->GetLocalToWorld()->TransformPoint(OrnVector3(q.x, -0.5f, q.z)).y;
    };
    struct Case {
        const char* what;
        OrnVector3 at;
        bool hit;
        float height;
    } cases[] = {
        {"ground inside the box", V(-100, 150, 30), true, 40},
        {"ground above the top", V(100, 150, 30), false, 0},
        {"ground below the bottom", V(300, 150, 30), false, 0},
    };
    for (const Case& c : cases) {
        // Values that a real hit would not give: the normal is not of unit length and the colour
        // lies above 1. On a miss they must come back as they went in.
        const OrnVector3 sentinel(9, 9, 9);
        OrnVector3 normal = sentinel;
        OrnVector4 colour(7, 7, 7, 7);
        int flags = -5;
        const float y = f->GetFloor(c.at, &normal, &colour, &flags);
        if (c.hit) {
            EXPECT_NEAR(y, c.height, 1e-2f) << c.what;
            EXPECT_TRUE(Near(normal, V(0, 1, 0))) << c.what;
            EXPECT_NEAR(colour.x, 1.0f, 1e-3f) << c.what;
            EXPECT_NEAR(colour.z, 0.0f, 1e-3f) << c.what;
            EXPECT_EQ(flags & 0x20, 0x20) << c.what;
        } else {
            EXPECT_NEAR(y, bottomAt(c.at), 1e-2f) << c.what;
            EXPECT_TRUE(Near(normal, sentinel)) << c.what << ": out-parameters untouched";
            EXPECT_EQ(colour.x, 7.0f) << c.what;
            EXPECT_EQ(flags, -5) << c.what;
        }
        // Null out-parameters are allowed.
        EXPECT_EQ(f->GetFloor(c.at, nullptr, nullptr, nullptr), y) << c.what;
    }
}

TEST_F(CritterWorld, GetFloorWithoutGroundLeavesTheColourWhite) {
    MeshBuilder b;
    // There is ground here, but at 5000 it lies far above the box, which spans 0 to 200, so it
    // does not count. GetFloor then gives the bottom face: 100 - 200 / 2 = 0.
    b.Floor(-10, -10, 10, 10, 5000);
    Begin(b);
    CritterField* f =
        Instance(Type("CLS_CritterFieldButterfly"), "pos = 0 100 0\nscale = 200 200 200\n");
    EXPECT_EQ(f->GetFloor(V(0, 100, 0), nullptr, nullptr, nullptr), 0.0f);
    const OrnVector4& c = f->GetGroundColour();
    // White is 1 in all four channels, which adds up to 4.
    EXPECT_EQ(c.x + c.y + c.z + c.w, 4.0f);
}

TEST_F(CritterWorld, ClipPosToFieldKeepsInsideAndSlidesAlongTheRim) {
    // Axis-aligned: local 0.5 is exactly world 100 from the centre line.
    CritterField* f = Instance(Type("CLS_CritterFieldButterfly"), "scale = 200 100 200\n");
    // Clipping looks at x and z only, against a circle of local radius 0.5. The first case keeps y
    // 55 although the box ends at 50. Beyond the rim, the point is pulled back to it and moved
    // along the tangent by the overshoot: x 160 becomes 100 with 60 along z. That is the tangent,
    // not the arc, so the result is about 116.6 from the centre.
    struct Case {
        const char* what;
        OrnVector3 pos;
        const OrnVector3* reference;
        OrnVector3 want;
    };
    const OrnVector3 north(0, 0, 300), south(0, 0, -300);
    Case cases[] = {
        {"inside", V(30, 55, -40), nullptr, V(30, 55, -40)},
        {"exactly on the rim", V(100, 55, 0), nullptr, V(100, 55, 0)},
        {"in a corner beyond the cylinder", V(80, -20, 80), &north,
         V(70.710678f + 9.2893219f, -20, 70.710678f - 9.2893219f)},
        // Overshoot 60 local 0.3: the slide goes away from the reference's side.
        {"beyond, reference on +z", V(160, 999, 0), &north, V(100, 999, -60)},
        {"beyond, reference on -z", V(160, 999, 0), &south, V(100, 999, 60)},
    };
    for (const Case& c : cases) {
        const OrnVector3 got = f->ClipPosToField(c.pos, c.reference);
        EXPECT_TRUE(Near(got, c.want, 2e-3f))
            << c.what << ": " << got.x << " " << got.y << " " << got.z;
    }
    // Without a reference the seed picks the side; both come up, each as the draw says.
    bool seen[2] = {false, false};
    for (u32 k = 1; k < 40; k++) {
        // The multiplication wraps around in 32 bits and scatters small k over the whole seed
        // range, so that neighbouring passes do not start from similar seeds.
        const u32 seed = k * 2654435761u;
        nRndSeed = seed;
        const bool negate = OrnRand_Int(0, 2) != 0;
        // The seed is put back after the draw is foretold, so ClipPosToField makes the same one.
        // This holds only while that call's first draw is OrnRand_Int(0, 2); another draw ahead of
        // it would break the match.
        nRndSeed = seed;
        const OrnVector3 got = f->ClipPosToField(V(160, 3, 0), nullptr);
        EXPECT_TRUE(Near(got, V(100, 3, negate ? -60 : 60), 2e-3f)) << seed;
        seen[negate] = true;
    }
    // Guards the loop itself: if all seeds gave the same draw, the other side would never have
    // been tried.
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(CritterWorld, ClipPosToFieldGoesThroughATurnedField) {
    CritterField* f = Instance(Type("CLS_CritterFieldButterfly"),
                               "pos = 50 0 -70\nrot = 0 0.6 0\nscale = 200 100 400\n");
    const Matrix& m = *f->GetLocalToWorld();
    const OrnVector3 outside = m.TransformPoint(V(0.8f, 0.1f, 0));
    const OrnVector3 ref = m.TransformPoint(V(0, 0, -1));
    const OrnVector3 got = f->ClipPosToField(outside, &ref);
    // The overshoot is measured in local units: 0.8 - 0.5 = 0.3, moved along local z away from the
    // reference at -1. In world lengths, 60 across the 200 side becomes 120 along the 400 side.
    // The local y of 0 does not matter, as the field turns about y only and just x and z are
    // compared.
    const OrnVector3 want = m.TransformPoint(V(0.5f, 0, 0.3f));
    EXPECT_NEAR(got.x, want.x, 1e-2f);
    EXPECT_NEAR(got.z, want.z, 1e-2f);
    EXPECT_EQ(got.y, outside.y) << "the world height is kept";
}

TEST_F(CritterWorld, FieldsWithoutCrittersUpdateAndDrawNothing) {
    struct Case {
        const char* what;
        const char* lines;
    } cases[] = {
        {"critterCount 0", "critterCount = 0\n"},
        {"critterCount below 0", "critterCount = -4\n"},
        {"a placement with a zero scale", "critterCount = 5\nscale = 100 0 100\n"},
        {"more critters than memory could hold", "critterCount = 2147483647\n"},
    };
    for (const Case& c : cases) {
        // Capturing starts before the field is made because the warnings are printed while it
        // loads.
        testing::internal::CaptureStdout();
        auto* f = Butterflies("", c.lines);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(f->critters, nullptr) << c.what;
        // The count itself is reset, even from -4 or 5, so code that loops up to critterCount
        // never touches the null array.
        EXPECT_EQ(f->critterCount, 0) << c.what;
        f->Update();
        f->Draw();
        // A count of 0 is a valid setting, so no warning is demanded of it; the other cases are
        // mistakes in the settings and must print something.
        if (strcmp(c.what, "critterCount 0") != 0) {
            EXPECT_NE(printed, "") << c.what << " warns";
        }
    }
}

TEST_F(CritterWorld, CrittersComeFromTheCurrentHeapInIndexOrder) {
    auto* f = Butterflies("minimumScale = 0.8\nmaximumScale = 1.2\n",
                          "critterCount = 8\nscale = 400 200 400\n");
    ASSERT_NE(f->critters, nullptr);
    // The block is exactly the array, with no header or padding counted: eight critters one after
    // another, reached by index.
    EXPECT_EQ(f->critterBytes, int(8 * sizeof(Butterfly)));
    for (int i = 0; i < 8; i++) {
        Butterfly& b = f->Critters()[i];
        EXPECT_EQ(b.field, f);
        EXPECT_GE(b.GetScale(), 0.8f);
        EXPECT_LT(b.GetScale(), 1.2f);
        EXPECT_TRUE(b.GetVisible());
        EXPECT_EQ(b.GetState(), kFlutterFly);
    }
}

TEST_F(CritterWorld, ReversedScaleRangeWarnsAndDrawsFromIt) {
    testing::internal::CaptureStdout();
    auto* f = Butterflies("minimumScale = 2\nmaximumScale = 1\n", "critterCount = 20\n");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("minimumScale"), std::string::npos);
    for (int i = 0; i < 20; i++) {
        // Drawing as 2 + r * (1 - 2) with r from 0 up to but not including 1 can give 2 but not 1,
        // the mirror of a normal range. The small margin allows for rounding close to 1.
        EXPECT_GT(f->Critters()[i].GetScale(), 1.0f - 1e-6f);
        EXPECT_LE(f->Critters()[i].GetScale(), 2.0f);
    }
}

TEST_F(CritterWorld, ThePathSegmentIsKeptOnlyFromItsOwnRow) {
    OrnSceneManager::PropResolver_Init();
    OrnPropDescriptor* segType = Type<OrnPropDescriptor>("CLS_NyxPathSegmentProp");
    auto* seg = Instance<NyxPathSegmentProp>(
        segType, "ID = 7 road\npos = 100 0 50\nwaypoints\n{\nwaypoint = 1 2 3\n"
                 "waypoint = -10 0 20\n}\n");
    ASSERT_EQ(seg->GetPointCount(), 2);
    // The prop stands at (100, 0, 50), so waypoint (1, 2, 3) becomes (101, 2, 53).
    EXPECT_TRUE(Near(seg->GetPoint(0), V(101, 2, 53))) << "points are relative to the prop";
    EXPECT_TRUE(Near(seg->GetPoint(1), V(90, 0, 70)));
    // A prop of another row under another id.
    Instance<CritterField>(Type("CLS_CritterFieldCaveBat"), "ID = 8 bats\n");

    struct Case {
        int waypoints;
        NyxPathSegmentProp* want;
    } cases[] = {{7, seg}, {8, nullptr}, {99, nullptr}, {0, nullptr}};
    for (const Case& c : cases) {
        CritterField* f = Instance(Type("CLS_CritterFieldButterfly"),
                                   "waypoints = " + std::to_string(c.waypoints) + "\n");
        // Called by hand because Instance stops after LoadDone. The lookup by id needs the segment
        // to be loaded already, as it is here.
        f->Resolve();
        EXPECT_EQ(f->GetPathSegment(), c.want) << c.waypoints;
    }
    OrnSceneManager::PropResolver_Deinit();
}

} // namespace
