// A camera whose hooks and state operations log their calls, over a state table shaped like
// the game camera's, and a fixture that makes one on a heap of its own with a fixed frame time.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "game/camera/gamecamera.h"
#include "tests/engine/collision/colfixture.h"

namespace camtest {

inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

inline std::string Hex(unsigned v) {
    char text[16];
    snprintf(text, sizeof text, "%x", v);
    return text;
}

class RecordingCamera : public NyxCamera {
  public:
    bool bLogHooks = false;
    float defaultTime = 0.0f;
    // Decides the snap's safety tests when set; counts them always.
    std::function<bool(const OrnVector3& from, const OrnVector3& to)> safe;
    int safetyTests = 0;

    std::string TopName() const {
        NyxCameraStateDescriptor* top = TopState();
        return top ? top->name : "none";
    }
    void Note(const std::string& what) { Log().push_back(what); }
    void OpEnter() { Note("enter " + TopName() + " " + Hex(userStateFlags)); }
    void OpExit() { Note("exit " + TopName() + " " + Hex(userStateFlags)); }
    void OpUpdate() { Note("update " + TopName()); }

    float GetDefaultDeltaTime() override { return defaultTime; }
    void PostStateExit() override {
        NyxCamera::PostStateExit();
        if (bLogHooks) Note("flags " + Hex(userStateFlags));
    }
    void PreCameraUpdate() override {
        Note("pre");
        NyxCamera::PreCameraUpdate();
    }
    void VisibleTargetUpdate() override { Note("visible"); }
    void CollisionUpdate() override {
        Note("collision");
        NyxCamera::CollisionUpdate();
    }
    void PostCameraUpdate() override {
        Note("post");
        NyxCamera::PostCameraUpdate();
    }
    bool IsPointSafeAndViewClear(const OrnVector3& from, const OrnVector3& to,
                                 OrnCollisionResult* result) override {
        safetyTests++;
        if (safe) return safe(from, to);
        return NyxCamera::IsPointSafeAndViewClear(from, to, result);
    }
};

// The game camera's rows (names, flags, user flags, message ids) with logging operations;
// game points and the debug camera run the base camera's own operations when `real` is set.
inline void FillRecordingTable(NyxCameraStateDescriptor* rows) {
    for (int i = 0; i < GameCamera::kNumStates; i++) {
        rows[i] = GameCamera::stateDescriptors[i];
        rows[i].Enter = static_cast<NyxCameraStateOp>(&RecordingCamera::OpEnter);
        rows[i].Exit = static_cast<NyxCameraStateOp>(&RecordingCamera::OpExit);
        rows[i].Update = static_cast<NyxCameraStateOp>(&RecordingCamera::OpUpdate);
    }
}

struct CameraTest : coltest::CollisionTest {
    NyxCameraStateDescriptor table[GameCamera::kNumStates];
    NyxCameraDescriptor desc{};
    RecordingCamera* camera = nullptr;
    float savedDt = 0.0f;

    void SetUp() override {
        CollisionTest::SetUp();
        OrnCollision_Init();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        Log().clear();
        GameCamera::InitModule();
        FillRecordingTable(table);
        NyxCamera::pStateDescriptors = table;
        desc.Init();
        desc.maxCameraStates = 8;
    }
    void TearDown() override {
        Destroy();
        GameCamera::DeinitModule();
        NyxCameraCommon::SetDebug(nullptr);
        gUpdateTimeDelta = savedDt;
        CollisionTest::TearDown();
    }
    // Makes and loads the camera; with `reset` also resets it on a character at `hero`.
    RecordingCamera* Make(bool reset = true, OrnVector3 hero = OrnVector3(0, 0, 0),
                          OrnVector3 zAxis = OrnVector3(0, 0, 1)) {
        camera = ORN_NEW RecordingCamera();
        camera->descriptor = &desc;
        camera->Init();
        camera->LoadDone();
        camera->Resolve();
        if (reset) {
            Hero(hero, zAxis);
            camera->ResetCamera();
        }
        Log().clear();
        return camera;
    }
    void Destroy() {
        if (!camera) return;
        camera->Deinit();
        Orn_Delete(camera);
        camera = nullptr;
    }
    // Sends the camera hero data for a character at `at` facing -z (its Z axis +z).
    void Hero(const OrnVector3& at, const OrnVector3& zAxis = OrnVector3(0, 0, 1)) {
        SendHero(camera, at, zAxis);
    }
    static void SendHero(NyxCamera* to, const OrnVector3& at,
                         const OrnVector3& zAxis = OrnVector3(0, 0, 1)) {
        HeroDataMessage m;
        m.heroMatrix.SetZAxis(zAxis);
        m.heroMatrix.SetTranslation(at);
        m.targetPos = at + OrnVector3(0, 40, 0);
        to->Message(&m);
    }
    void Send(int id) {
        OrnMessage m{id};
        camera->Message(&m);
    }
    std::vector<std::string> Stack() {
        std::vector<std::string> names;
        NyxCameraStateStack* s = camera->pStateStack;
        for (int i = 0; i <= s->top; i++) {
            NyxCameraStateDescriptor* d = s->GetDescriptorAtIndex(i);
            names.push_back(d ? d->name : "?");
        }
        return names;
    }
};

inline void ExpectNear(const OrnVector3& a, const OrnVector3& b, float tolerance,
                       const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

} // namespace camtest
