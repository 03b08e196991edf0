// Shared set-up of the movement tests: a small collision world built in the test, a movement
// object with the character base's tuning, and a prop that records the messages it receives.
#pragma once
#include <cmath>
#include <vector>

#include "engine/core/globals.h"
#include "game/physics/movementobject.h"
#include "tests/engine/collision/colfixture.h"

namespace movetest {

using coltest::MeshBuilder;

// A prop that keeps the messages sent to it; as a trap it catches bouncing objects.
struct Recorder : OrnProp {
    std::vector<OrnVector3> moves;
    int trapQuestions = 0;
    bool trap = false;
    void Message(OrnMessage* m) override {
        if (m->id == kMsgMove) moves.push_back(static_cast<Message_Move*>(m)->move);
        if (m->id == kMsgIsTrap) {
            trapQuestions++;
            static_cast<Message_IsTrap*>(m)->isTrap = trap;
        }
    }
};

inline MovementObjectDescriptor CharacterValues() {
    MovementObjectDescriptor d{};
    d.radius = 45;
    d.maxSpeed = 2000;
    d.turnRate = 9;
    d.centreHeight = 55;
    d.gravity = -980;
    d.collisionFlags = 0x13;
    d.motionFlags = 5;
    d.angularDrag = ORN_PI;
    d.slideIterations = 1;
    return d;
}

inline bool Finite(const OrnVector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

struct MoveTest : coltest::CollisionTest {
    OrnCollisionManager mgr;
    bool live = false;
    MovementObjectDescriptor desc{};
    MovementObject mo;
    float savedDt = 0;
    // Items' owner records, kept where the items can point at them.
    OrnCollisionInfo infos[4]{};
    int infoCount = 0;

    void SetUp() override {
        CollisionTest::SetUp();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 0.02f;
        desc = CharacterValues();
    }
    void TearDown() override {
        mo.Deinit();
        if (live) mgr.Deinit();
        gUpdateTimeDelta = savedDt;
        CollisionTest::TearDown();
    }
    // Loads the mesh as the world's one zone. Two small squares far off give the zone room
    // above and below, so that items anywhere near the origin lie inside it.
    void World(MeshBuilder b) {
        if (live) {
            mgr.Deinit();
            OrnCollision_Deinit();
        }
        infoCount = 0;
        b.Floor(1900, 1900, 1910, 1910, 1500);
        b.Floor(1900, 1900, 1910, 1910, -1500);
        b.Floor(-1910, -1910, -1900, -1900, 0);
        b.Save("move_allb");
        char* names[] = {const_cast<char*>("move")};
        mgr.Init(names, -1, 64, nullptr, 1);
        OrnCollision_Init();
        OrnCollision_AddManager(&mgr);
        live = true;
    }
    // A square floor whose diagonal passes beside the origin.
    void FlatWorld(float y, u32 mask = 0) {
        MeshBuilder b;
        b.Floor(-1000, -1000, 1000, 1300, y, mask);
        World(b);
    }
    // A static sphere item owned by the prop.
    void Sphere(OrnVector3 centre, float r, OrnProp* owner, u32 flags = 0) {
        OrnCollisionInfo* info = &infos[infoCount++];
        *info = OrnCollisionInfo{0, true, owner, nullptr};
        mgr.AddSphere(&centre, r, 0, OrnVector4(1, 1, 1, 1), ORN_COLLISION_STATIC, info, flags);
    }
    // Init and Reset at the position with the descriptor as it stands.
    void Start(OrnVector3 p, Model* model = nullptr, Matrix* matrix = nullptr) {
        mo.Deinit();
        mo = MovementObject();
        mo.Init(&desc, model, matrix);
        mo.startPos = p;
        mo.Reset();
    }
};

} // namespace movetest
