// Boats made as the scene makes them (their factory rows, type and instance lines parsed from
// text) over a small world built in the test: collision floors and slopes, flat water pools, a
// pad of the test's own, a camera that keeps its messages, a splash system that counts its
// particles, the recording fakes of sounds and rumble, a fixed frame time of 1/60 s and the
// generators seeded.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/fx/fxmem.h"
#include "engine/input/nyxinput.h"
#include "engine/input/rumble.h"
#include "engine/scene/creationtable.h"
#include "game/camera/gamecamera.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/level/classtable.h"
#include "game/vehicles/boat.h"
#include "tests/game/physics/worldfixture.h"
#include "tests/game/props/laserfixture.h"
#include "tests/game/props/progressfakes.h"
#include "tests/support/madeprops.h"
#include "tests/support/vectors.h"

namespace boattest {

using querytest::MeshBuilder;

inline void ExpectNear(const OrnVector3& a, const OrnVector3& b, float tol,
                       const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// The game camera's messages and the custom matrices it was handed, kept.
class KeepingCamera : public GameCamera {
  public:
    std::vector<int> heard;
    std::vector<Matrix> views;
    void Message(OrnMessage* m) override {
        heard.push_back(m->id);
        if (m->id == 200) views.push_back(static_cast<SetCustomCameraMatrixMessage*>(m)->matrix);
    }
    int Count(int id) const {
        int n = 0;
        for (int h : heard)
            n += h == id;
        return n;
    }
};

using CountingSplash = lasertest::CountingParticles<WaterSplashParticleSystem>;

class BoatWorld : public querytest::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        saved = gb;
        savedSeed = nRndSeed;
        savedViewSeed = viewSeed;
        nRndSeed = kOrnRandFirstSeed;
        viewSeed = 0;
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.gameStateData.Init();
        gb.gameStateData.SetDorvinCurrentLives(5);
        gb.gameStateData.SetDorvinCurrentHealth(3);
        gb.hero = nullptr;
        gb.miniGame = nullptr;
        gb.sceneManager = nullptr;
        gb.input = &pad;
        gb.nullInput = &none;
        gb.playerControlEnabled = true;
        gb.waterSplashParticleSystem = &splash;
        cameraType.Init();
        camera.descriptor = &cameraType;
        gb.camera = &camera;
        ProgressFakes::Start();
        ProgressFakes::scripted = true;
    }
    void TearDown() override {
        for (OrnPropDescriptor* d : descs)
            d->animScript = nullptr;
        for (OrnProp* p : props)
            static_cast<NyxProp*>(p)->animScript = nullptr;
        ReleaseMade(props, descs, inis);
        camera.descriptor = nullptr;
        ProgressFakes::Stop();
        gb.gameStateData.Deinit();
        gb = saved;
        nRndSeed = savedSeed;
        viewSeed = savedViewSeed;
        WorldTest::TearDown();
    }
    // Offers each top-level line of the text to take.
    template <typename F> void Offer(const std::string& text, F take) {
        OrnIni* ini = new OrnIni();
        memset(static_cast<void*>(ini), 0, sizeof(*ini));
        ini->ParseData(text.c_str(), int(text.size()), kIniFlagNoEmptyLines);
        inis.push_back(ini);
        for (OrnIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l))
            take(l);
    }
    static const OrnPropCreationTable* Row(const char* key) {
        for (const OrnPropCreationTable* r = ClassTable_Rows(); r->key; r++)
            if (strcmp(r->key, key) == 0) return r;
        return nullptr;
    }
    // A boat of the class key from its instance lines: loaded, resolved and reset; with a
    // script, its type and the boat play that script.
    template <typename B>
    B* Boat(const char* key, const std::string& lines, OrnAnimScript* script = nullptr) {
        const OrnPropCreationTable* row = Row(key);
        EXPECT_NE(row, nullptr) << key;
        return Boat<B>(row, lines, script);
    }
    // The same from a row of the test's own.
    template <typename B>
    B* Boat(const OrnPropCreationTable* row, const std::string& lines,
            OrnAnimScript* script = nullptr) {
        OrnPropDescriptor* d = row->createDescriptor();
        d->Init();
        d->creationRow = row;
        d->SetListKind(kListDynamic);
        descs.push_back(d);
        d->animScript = script;
        d->LoadDone();
        OrnProp* p = row->createProp();
        p->descriptor = d;
        p->Init();
        if (script) static_cast<B*>(p)->animScript = script;
        props.push_back(p);
        testing::internal::CaptureStdout();
        Offer(lines, [&](OrnIniLine* l) { return p->LoadLine(l); });
        p->LoadDone();
        loadPrinted = testing::internal::GetCapturedStdout();
        d->instanceCount++;
        p->Resolve();
        p->Reset();
        return static_cast<B*>(p);
    }
    RuskoRaft* Raft(const std::string& lines) { return Boat<RuskoRaft>("CLS_RuskoRaft", lines); }
    RaceCanoe* Canoe(const std::string& lines) { return Boat<RaceCanoe>("CLS_RaceCanoe", lines); }
    static void Frames(OrnProp* p, int n) {
        for (int i = 0; i < n; i++)
            p->Update();
    }
    static void Bare(OrnProp* p, int id) {
        OrnMessage m{id};
        p->Message(&m);
    }
    // Water over the square at height y, and a far floor below it (the level's bed).
    void Lake(float half, float y, float bed) {
        Pool(-half, -half, half, half, y);
        MeshBuilder b;
        b.Floor(-half, -half, half, half, bed);
        Begin(b);
    }
    void Press(int button, bool on) { pad.current[button] = on ? 1.0f : 0.0f; }

    NyxInput pad{};
    NyxInput none{};
    GameCameraDescriptor cameraType{};
    KeepingCamera camera{};
    CountingSplash splash{};
    std::string loadPrinted;
    std::vector<OrnProp*> props;
    std::vector<OrnPropDescriptor*> descs;
    std::vector<OrnIni*> inis;
    GameGlobals saved{};
    u32 savedSeed = 0;
    int savedViewSeed = 0;
};

} // namespace boattest
