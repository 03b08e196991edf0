// The mount base and the two turret bases: the mount's defaults, its Activate and Deactivate
// messages, its rest during cutscenes and its type's far mode; the pad steering both turret
// bases share (one table per base); the pitch-and-yaw turret's node matrix in the model's or the
// world's frame, its tracking and its muzzle; the harpoon turret's part matrices and muzzle,
// and models without the named nodes, parts or muzzle point.
#include "game/vehicles/turret.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math/nyxmath.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/heromessages.h"
#include "game/triggers/eventmessage.h"
#include "tests/game/vehicles/vehiclefixture.h"

namespace {

using vehicletest::ExpectNear;
using vehicletest::VehicleTest;

void SendBare(OrnProp* p, int id) {
    OrnMessage m{id};
    p->Message(&m);
}

// The base turret's type names no nodes (its subclasses do): the tests' gun uses the
// skeleton's pivot and muzzle.
void UseGunNodes(Turret* t) {
    Animation* a = t->model ? t->model->animation : nullptr;
    ASSERT_NE(a, nullptr);
    t->Type()->turretNode = a->GetNodeIndex("z_pivot");
    t->Type()->targetNode = a->GetNodeIndex("z_focuspoint");
}

// A mount that notes its Enable and Disable calls.
struct NotingMount : Mountable {
    std::vector<std::string> calls;
    void Enable() override {
        calls.push_back("Enable");
        Mountable::Enable();
    }
    void Disable() override {
        calls.push_back("Disable");
        Mountable::Disable();
    }
};

TEST(Mountable, DefaultsAndActivation) {
    NotingMount m{};
    m.Init();
    EXPECT_FALSE(m.active);
    EXPECT_FALSE(m.IsAttackable());
    EXPECT_FALSE(m.IsInDieState());
    EXPECT_EQ(m.GetMatrix(), nullptr) << "no model, no matrix";
    EXPECT_EQ(m.GetCollisionInfo(), &m.collisionInfo);
    m.Activate();
    EXPECT_TRUE(m.active);
    m.Deactivate();
    EXPECT_FALSE(m.active);
    OrnVector3 v(1, 2, 3);
    m.Push(v);
    m.SetVel(v);
    m.MoveTo(v);
    ExpectNear(v, OrnVector3(1, 2, 3), "the base takes no shove, speed or move");
    EXPECT_EQ(Mountable_Face(&m), static_cast<MountableFace*>(&m));
    EXPECT_EQ(Mountable_Face(nullptr), nullptr);

    // 51 and 52 go to Enable and Disable, once each, and nowhere else.
    OrnMessage on{kMsgActivate}, off{kMsgDeactivate};
    m.Message(&off);
    EXPECT_NE(m.groupMask & kGroupDisabled, 0u);
    EXPECT_FALSE(m.collisionInfo.enabled);
    m.Message(&on);
    EXPECT_EQ(m.groupMask & kGroupDisabled, 0u);
    EXPECT_TRUE(m.collisionInfo.enabled);
    EXPECT_EQ(m.calls, (std::vector<std::string>{"Disable", "Enable"}));
    EXPECT_FALSE(m.active) << "Activate and Deactivate are not the messages' business";
}

// The cutscene-rest bit joins the zone word after the instance's own "zone" line; the turret
// then rests while a cutscene excludes the bit, the harpoon turret (which takes the bit away)
// does not. Reset turns the type's far mode off.
TEST_F(VehicleTest, MountsRestDuringCutscenesAndResetTurnsTheFarModeOff) {
    StartGuns();
    LoadGuns("[Gun]\n{\nID = 1\nzone = 3\n}\n[ClampGun]\n{\nID = 2\nzone = 3\n}\n");
    Turret* gun = PropAs<Turret>(1);
    TurretHarpoon* clamp = PropAs<TurretHarpoon>(2);
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(clamp, nullptr);
    EXPECT_EQ(gun->groupMask, 3u | kMountCutsceneRestGroup);
    EXPECT_EQ(clamp->groupMask, 3u);
    EXPECT_TRUE(gun->active) << "a turret is usable after Reset";
    EXPECT_TRUE(clamp->active);

    const u32 excluded = scene->excludedGroups;
    scene->activeGroups |= 3u;
    EXPECT_TRUE(scene->IsActive(gun->groupMask));
    scene->excludedGroups |= kMountCutsceneRestGroup;
    EXPECT_FALSE(scene->IsActive(gun->groupMask));
    EXPECT_TRUE(scene->IsActive(clamp->groupMask));
    scene->excludedGroups = excluded;

    gun->descriptor->cullRadius = 900.0f;
    gun->Reset();
    EXPECT_EQ(gun->descriptor->cullRadius, 0.0f);
}

// What a test reads of either base: its angles and whether its model's matrices changed.
struct Gun {
    OrnProp* prop;
    std::function<float()> pitch, yaw;
    std::function<void(float, float)> set;
    std::function<void(float, float)> steer;
    std::function<int()> state;
    std::function<Matrix()> written; // the matrix the steering writes
    float minPitch, maxPitch, minYaw, maxYaw, rate;
};

Gun TurretGun(Turret* t) {
    Animation* a = t->model->animation;
    const int n = t->TurretNode();
    return {t,
            [t] { return t->pitch; },
            [t] { return t->yaw; },
            [t](float p, float y) { t->SetTurretPY(p, y); },
            [t](float p, float y) { t->ProcessTurretPY(p, y); },
            [t] { return t->fsm.GetState(); },
            [a, n] { return a->customMatrices[n]; },
            t->Type()->minPitch,
            t->Type()->maxPitch,
            t->Type()->minYaw,
            t->Type()->maxYaw,
            t->Type()->turnRate};
}

Gun HarpoonGun(TurretHarpoon* t) {
    return {t,
            [t] { return t->pitch; },
            [t] { return t->yaw; },
            [t](float p, float y) { t->SetTurretPY(p, y); },
            [t](float p, float y) { t->ProcessTurretPY(p, y); },
            [t] { return t->fsm.GetState(); },
            [t] { return t->pitchMatrix; },
            t->Type()->minPitch,
            t->Type()->maxPitch,
            t->Type()->minYaw,
            t->Type()->maxYaw,
            t->Type()->turnSpeed};
}

bool Same(const Matrix& a, const Matrix& b) {
    return memcmp(&a, &b, sizeof(Matrix)) == 0;
}

// The steering both bases share, as one table run on each.
void SteeringTable(VehicleTest& test, Gun g, NyxInput& pad, const char* base) {
    const float dt = 1.0f / 60.0f;
    struct Case {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"11 mans, 11 again and 65 in Idle are dropped",
         [&] {
             SendBare(g.prop, kMsgLeaveMountable);
             EXPECT_EQ(g.state(), kTurretIdle);
             SendBare(g.prop, kMsgEnterMountable);
             EXPECT_EQ(g.state(), kTurretMounted);
             SendBare(g.prop, kMsgEnterMountable);
             EXPECT_EQ(g.state(), kTurretMounted);
         }},
        {"the stick at rest rewrites nothing",
         [&] {
             g.set(0.1f, 0.2f);
             const Matrix before = g.written();
             pad.stickX = pad.stickY = 0.0f;
             g.prop->Update();
             EXPECT_EQ(g.pitch(), 0.1f);
             EXPECT_EQ(g.yaw(), 0.2f);
             EXPECT_TRUE(Same(before, g.written()));
         }},
        {"one update at full stick: the target moves pi x rate x dt, the angle (1 - (1 - k)^2)",
         [&] {
             g.set(0.0f, 0.0f);
             pad.stickY = 1.0f;
             pad.stickX = 0.0f;
             g.prop->Update();
             const float step = kPi * g.rate * dt, k = 5.0f * dt;
             EXPECT_NEAR(g.pitch(), step * (1.0f - (1.0f - k) * (1.0f - k)), 1e-6f);
             EXPECT_EQ(g.yaw(), 0.0f);
             EXPECT_FALSE(Same(g.written(), Matrix::identity));
         }},
        {"the yaw input is the negated horizontal",
         [&] {
             g.set(0.0f, 0.0f);
             pad.stickY = 0.0f;
             pad.stickX = -1.0f;
             g.prop->Update();
             EXPECT_GT(g.yaw(), 0.0f);
             EXPECT_EQ(g.pitch(), 0.0f);
         }},
        {"held at full deflection the angles reach the limits and no further",
         [&] {
             g.set(0.0f, 0.0f);
             pad.stickY = 1.0f;
             pad.stickX = 1.0f;
             float last = 0.0f;
             for (int i = 0; i < 600; i++) {
                 g.prop->Update();
                 EXPECT_LE(g.pitch(), g.maxPitch);
                 EXPECT_GE(g.pitch(), last);
                 last = g.pitch();
             }
             EXPECT_NEAR(g.pitch(), g.maxPitch, 1e-4f);
             EXPECT_NEAR(g.yaw(), g.minYaw, 1e-4f);
             pad.stickY = -1.0f;
             pad.stickX = -1.0f;
             for (int i = 0; i < 600; i++)
                 g.prop->Update();
             EXPECT_NEAR(g.pitch(), g.minPitch, 1e-4f);
             EXPECT_NEAR(g.yaw(), g.maxYaw, 1e-4f);
         }},
        {"SetTurretPY beyond the limits keeps them; the next steering pulls them back",
         [&] {
             g.set(1.0f, 2.0f);
             EXPECT_EQ(g.pitch(), 1.0f);
             EXPECT_EQ(g.yaw(), 2.0f);
             // The target is limited first, then the gap shrinks by (1 - k)^2.
             g.steer(0.0f, 0.0f);
             const float keep = (1.0f - 5.0f * dt) * (1.0f - 5.0f * dt);
             EXPECT_NEAR(g.pitch(), g.maxPitch + (1.0f - g.maxPitch) * keep, 1e-5f);
             EXPECT_NEAR(g.yaw(), g.maxYaw + (2.0f - g.maxYaw) * keep, 1e-5f);
         }},
        {"a frame time of a second or more reaches the limited target at once",
         [&] {
             g.set(0.0f, 0.0f);
             gUpdateTimeDelta = 1.0f;
             g.steer(1.0f, 0.0f);
             gUpdateTimeDelta = dt;
             EXPECT_NEAR(g.pitch(), std::fmin(kPi * g.rate, g.maxPitch), 1e-6f);
         }},
        {"Firing is left for Mounted after one update",
         [&] {
             pad.stickX = pad.stickY = 0.0f;
             Turret* t = dynamic_cast<Turret*>(g.prop);
             TurretHarpoon* h = dynamic_cast<TurretHarpoon*>(g.prop);
             if (t) t->fsm.SetState(t, kTurretFiring, true);
             if (h) h->fsm.SetState(h, kTurretFiring, true);
             EXPECT_EQ(g.state(), kTurretFiring);
             g.prop->Update();
             EXPECT_EQ(g.state(), kTurretMounted);
         }},
        {"without player control the pad is the null input",
         [&] {
             g.set(0.0f, 0.0f);
             pad.stickY = 1.0f;
             gb.playerControlEnabled = false;
             g.prop->Update();
             gb.playerControlEnabled = true;
             EXPECT_EQ(g.pitch(), 0.0f);
             pad.stickY = 0.0f;
         }},
        {"65 leaves; 65 again is dropped",
         [&] {
             SendBare(g.prop, kMsgLeaveMountable);
             EXPECT_EQ(g.state(), kTurretIdle);
             SendBare(g.prop, kMsgLeaveMountable);
             EXPECT_EQ(g.state(), kTurretIdle);
             g.set(0.0f, 0.0f);
             pad.stickY = 1.0f;
             g.prop->Update();
             EXPECT_EQ(g.pitch(), 0.0f) << "an idle turret ignores the stick";
             pad.stickY = 0.0f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(base) + ": " + c.what);
        c.run();
    }
}

TEST_F(VehicleTest, TurretSteeringTable) {
    StartGuns();
    LoadGuns("[Gun]\n{\nID = 1\n}\n");
    Turret* t = PropAs<Turret>(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->TurretNode(), -1) << "the base names no node";
    UseGunNodes(t);
    ASSERT_GE(t->TurretNode(), 0);
    EXPECT_EQ(t->Type()->maxPitch, 0.3490658f);
    EXPECT_EQ(t->Type()->minYaw, -1.0471976f);
    SteeringTable(*this, TurretGun(t), pad, "Turret");
}

TEST_F(VehicleTest, HarpoonSteeringTable) {
    StartGuns();
    LoadGuns("[ClampGun]\n{\nID = 1\n}\n");
    TurretHarpoon* h = PropAs<TurretHarpoon>(1);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Type()->minPitch, -0.174533f);
    EXPECT_EQ(h->Type()->maxYaw, 1.0472f);
    EXPECT_EQ(h->Type()->nozzleRef, -1);
    SteeringTable(*this, HarpoonGun(h), pad, "TurretHarpoon");
}

// The rows of a matrix's rotation against another's.
void ExpectRotation(const Matrix& m, const Matrix& r, const char* what) {
    ExpectNear(m.GetXAxis(), r.GetXAxis(), std::string(what) + " X");
    ExpectNear(m.GetYAxis(), r.GetYAxis(), std::string(what) + " Y");
    ExpectNear(m.GetZAxis(), r.GetZAxis(), std::string(what) + " Z");
}

Matrix PitchYaw(float pitch, float yaw) {
    Matrix r = Matrix::identity;
    r.SetRotationPitch(pitch);
    r.RotateYaw(&r, yaw);
    return r;
}

// The node turns about its own origin: by world angles through SetTurretPY and TrackTarget, by
// the model's own through the pad. The muzzle is the target node: its position and its +Z.
TEST_F(VehicleTest, TurretNodeMatrixFramesTrackingAndMuzzle) {
    StartGuns();
    LoadGuns("[Gun]\n{\nID = 1\n}\n");
    Turret* t = PropAs<Turret>(1);
    ASSERT_NE(t, nullptr);
    UseGunNodes(t);
    const int pivot = t->TurretNode(), muzzle = t->TargetNode();
    ASSERT_GE(pivot, 0);
    ASSERT_GE(muzzle, 0);
    // Placed at (100, 0, 0) turned by 0.5 about the vertical.
    Matrix place = Matrix::identity;
    place.SetRotationYaw(0.5f);
    place.SetTranslation(OrnVector3(100, 0, 0));
    t->model->placement = place;
    const OrnVector3 pivotAt = t->model->GetNodeWorldPosition(pivot);
    ExpectNear(pivotAt, place.TransformPoint(OrnVector3(0, 50, 0)), "pivot at rest");
    ExpectNear(t->GetTargetNodePos(), place.TransformPoint(OrnVector3(0, 60, -40)), "muzzle");
    ExpectNear(t->GetTargetNodeDir(), place.GetZAxis(), "the muzzle's +Z at rest");

    Matrix node;
    t->SetTurretPY(0.2f, 0.3f);
    ASSERT_TRUE(t->NodeMatrix(pivot, true, &node));
    ExpectRotation(node, PitchYaw(0.2f, 0.3f), "world angles");
    ExpectNear(node.TransformPoint(OrnVector3(0, 50, 0)), pivotAt, "about its origin (world)");
    Matrix muzzleNode;
    ASSERT_TRUE(t->NodeMatrix(muzzle, true, &muzzleNode));
    ExpectNear(t->GetTargetNodeDir(), muzzleNode.GetZAxis(), "the muzzle follows the pivot");
    ExpectNear(t->GetTargetNodeDir(), PitchYaw(0.2f, 0.3f).GetZAxis(), "muzzle +Z, world");

    t->pitch = 0.0f;
    t->yaw = 0.0f;
    t->ProcessTurretPY(0.0f, 0.0f);
    ASSERT_TRUE(t->NodeMatrix(pivot, true, &node));
    ExpectRotation(node, place, "the pad's angles are the model's own");
    ExpectNear(node.TransformPoint(OrnVector3(0, 50, 0)), pivotAt, "about its origin (model)");

    // Tracking: one eased step of the facing toward 60 above the target, without limits.
    OrnVector3 target(100, -500, -100);
    t->targetPos = &target;
    t->SetTurretPY(0.0f, 0.0f);
    const OrnVector3 c(0, 0, -1);
    OrnVector3 d = target + OrnVector3(0, 60, 0) - pivotAt;
    d.Normalise();
    const OrnVector3 b = NyxMath_Smooth(c, d, 4.0f, gUpdateTimeDelta);
    t->TrackTarget();
    EXPECT_NEAR(t->pitch, NyxMath_GetPitch(b), 1e-5f);
    EXPECT_NEAR(t->yaw, NyxMath_GetYaw(b), 1e-5f);
    for (int i = 0; i < 600; i++)
        t->TrackTarget();
    EXPECT_NEAR(t->pitch, NyxMath_GetPitch(d), 1e-3f);
    EXPECT_GT(t->pitch, t->Type()->maxPitch) << "tracking ignores the pad's limits";
    ASSERT_TRUE(t->NodeMatrix(pivot, true, &node));
    ExpectNear(node.GetZAxis() * -1.0f, d, "faces 60 above the target", 2e-3f);
}

// A turret whose model lacks the nodes leaves it untouched; its muzzle is the model's
// position, its direction its own +Z.
TEST_F(VehicleTest, TurretWithoutNodesLeavesTheModelAlone) {
    StartGuns();
    LoadGuns("[BareGun]\n{\nID = 1\npos = 10, 20, 30\n}\n");
    Turret* t = PropAs<Turret>(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->TurretNode(), -1);
    const Matrix before = t->model->placement;
    OrnVector3 target(0, 0, 0);
    t->targetPos = &target;
    t->SetTurretPY(0.5f, 0.5f);
    t->TrackTarget();
    t->ProcessTurretPY(1.0f, 1.0f);
    EXPECT_TRUE(Same(before, t->model->placement));
    ExpectNear(t->GetTargetNodePos(), OrnVector3(10, 20, 30), "the model's position");
    ExpectNear(t->GetTargetNodeDir(), before.GetZAxis(), "its own +Z");
}

// The harpoon turret's parts: the pitch part carries the yaw, both turn about their own
// origins; the muzzle is the pivot plus the aim times the rest distance to the muzzle point,
// raised by the point's height over the pivot.
TEST_F(VehicleTest, HarpoonPartsAndMuzzle) {
    StartGuns();
    LoadGuns("[ClampGun]\n{\nID = 1\npos = 100, 0, 0\n}\n");
    TurretHarpoon* h = PropAs<TurretHarpoon>(1);
    ASSERT_NE(h, nullptr);
    ASSERT_GE(h->headingSub, 0);
    ASSERT_GE(h->pitchSub, 0);
    EXPECT_EQ(h->model->GetSubObjectLocalMatrix(h->headingSub), &h->headingMatrix);
    EXPECT_EQ(h->model->GetSubObjectLocalMatrix(h->pitchSub), &h->pitchMatrix);
    ExpectNear(h->headingOrigin, OrnVector3(0, 10, 0), "heading origin");
    ExpectNear(h->pitchOrigin, OrnVector3(0, 30, 0), "pitch origin");

    ExpectNear(h->GetTargetNodeDir(), OrnVector3(0, 0, -1), "yaw 0 aims along -z");
    ExpectNear(h->GetTargetNodePos(), OrnVector3(100, 30, 0), "no muzzle point: the pivot");
    h->Type()->nozzleRef = h->model->GetRefPointIndex("r_Cannon_nozzle");
    ASSERT_GE(h->Type()->nozzleRef, 0);
    const float length = std::sqrt(5.0f * 5.0f + 50.0f * 50.0f);
    ExpectNear(h->GetTargetNodePos(), OrnVector3(100, 35, -length), "rest muzzle");

    struct Case {
        float pitch, yaw;
    } cases[] = {{0.0f, kPi / 2}, {-0.3f, 0.4f}, {0.2f, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " yaw " << c.yaw);
        h->SetTurretPY(c.pitch, c.yaw);
        const OrnVector3 aim = NyxMath_GetDirection(c.yaw, c.pitch);
        ExpectNear(h->GetTargetNodeDir(), aim, "aim");
        EXPECT_NEAR(aim.y, -std::sin(c.pitch), 1e-5f) << "a negative pitch aims upward";
        // The pitch part: its origin stays, a point one ahead of it goes along the aim.
        ExpectNear(h->pitchMatrix.TransformPoint(h->pitchOrigin), h->pitchOrigin, "pitch pivot");
        ExpectNear(h->pitchMatrix.TransformPoint(h->pitchOrigin + OrnVector3(0, 0, -1)),
                   h->pitchOrigin + aim, "the pitch part carries the yaw");
        // The heading part turns about the vertical only.
        ExpectNear(h->headingMatrix.TransformPoint(h->headingOrigin + OrnVector3(0, 0, -1)),
                   h->headingOrigin + NyxMath_GetDirection(c.yaw), "heading");
        ExpectNear(h->GetTargetNodePos(),
                   OrnVector3(100, 30, 0) + aim * length + OrnVector3(0, 5, 0), "muzzle");
    }
    // A muzzle index the model does not have is not read: the muzzle is the pivot.
    h->Type()->nozzleRef = 7;
    ExpectNear(h->GetTargetNodePos(), OrnVector3(100, 30, 0), "bad index: the pivot");
}

// A clamp gun whose model lacks its parts: one warning for the type, nothing bound, and the
// steering turns nothing it does not have.
TEST_F(VehicleTest, HarpoonWithoutPartsWarnsOnceAndBindsNothing) {
    StartGuns();
    LoadGuns("[PartlessClamp]\n{\nID = 1\n}\n[PartlessClamp]\n{\nID = 2\n}\n",
             "[PartlessClamp]\nalias = CLS_TurretHarpoon\nModel = gun\nType = dynamic\n");
    TurretHarpoon* h = PropAs<TurretHarpoon>(1);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->headingSub, -1);
    EXPECT_EQ(h->pitchSub, -1);
    size_t warnings = 0;
    for (size_t at = loadPrinted.find("m_ClampGun_Heading"); at != std::string::npos;
         at = loadPrinted.find("m_ClampGun_Heading", at + 1))
        warnings++;
    EXPECT_EQ(warnings, 1u) << loadPrinted;
    for (int i = 0; i < h->model->GetNmbrOfSubObjects(); i++)
        EXPECT_EQ(h->model->GetSubObjectLocalMatrix(i), nullptr);
    Send(h, kMsgEnterMountable);
    pad.stickY = 1.0f;
    h->Update();
    EXPECT_GT(h->pitch, 0.0f);
    ExpectNear(h->GetTargetNodePos(), h->pitchOrigin + h->matrix->GetTranslation(), "pivot");
}

} // namespace
