// Fixtures for the scene tests: a disc and main heap (from the file-layer fixture), a stub
// factory whose props and descriptors record the calls made on them, fake models behind the
// scene's service table (with the model module's clip-space box test), ini files parsed from text.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "engine/render/boundingvolume.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/propswapper.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"
#include "tests/engine/core/discfixture.h"

// Every call on a recording prop or descriptor, in order: "Init:Crate", "LoadLine:pos", ...
inline std::vector<std::string>& SceneLog() {
    static std::vector<std::string> log;
    return log;
}

inline const char* TypeOf(OrnPropDescriptor* d) {
    return d && d->name ? d->name : "?";
}

// A descriptor with a 2 x 2 x 2 box around the origin unless "NoBox" is given; "ClassMask"
// sets the class mask.
class TestDescriptor : public OrnPropDescriptor {
  public:
    BoundingVolume box;
    void Init() override {
        OrnPropDescriptor::Init();
        box = BoundingVolume{{-1, -1, -1}, 1.732f, {2, 2, 2}, 0};
        boundingVolume = &box;
        SceneLog().push_back(std::string("DescInit:") + TypeOf(this));
    }
    bool LoadLine(OrnIniLine* line) override {
        if (OrnPropDescriptor::LoadLine(line)) return true;
        int v;
        if (line->LoadInt("ClassMask", &v)) {
            classMask = u32(v);
            return true;
        }
        if (line->IsField("NoBox")) {
            boundingVolume = nullptr;
            return true;
        }
        if (line->IsField("Tag")) {
            SceneLog().push_back(std::string("Tag:") + line->GetString(0));
            return true;
        }
        return false;
    }
    void CreateGeometry() override {
        SceneLog().push_back(std::string("DescCreateGeometry:") + TypeOf(this));
        OrnPropDescriptor::CreateGeometry();
    }
    void LoadDone() override { SceneLog().push_back(std::string("DescLoadDone:") + TypeOf(this)); }
    void Deinit() override {
        SceneLog().push_back(std::string("DescDeinit:") + TypeOf(this));
        OrnPropDescriptor::Deinit();
    }
};

// A prop that records its calls; with `ownMatrix` it keeps the load record's matrix as its
// own (as a derived class with its own placement does).
class RecordingProp : public OrnProp {
  public:
    Matrix own;
    bool ownMatrix = false;
    std::vector<int>* messages = nullptr; // not owned; ids received
    int updates = 0;
    int draws = 0;

    void Log(const char* what) {
        SceneLog().push_back(std::string(what) + ":" + TypeOf(descriptor));
    }
    void Init() override {
        OrnProp::Init();
        Log("Init");
    }
    void CreateGeometry() override { Log("CreateGeometry"); }
    bool LoadLine(OrnIniLine* line) override {
        SceneLog().push_back(std::string("LoadLine:") + line->GetFieldName());
        return OrnProp::LoadLine(line);
    }
    void LoadDone() override {
        OrnProp::LoadDone();
        if (ownMatrix) {
            own = loadInfo.matrix;
            matrix = &own;
        }
        Log("LoadDone");
    }
    void OnPropSwapIn() override { Log("OnPropSwapIn"); }
    void Resolve() override { Log("Resolve"); }
    void Reset() override { Log("Reset"); }
    void Update() override { updates++; }
    void Draw() override {
        draws++;
        Log("Draw");
    }
    void Message(OrnMessage* m) override {
        SceneLog().push_back("Msg" + std::to_string(m->id) + ":" + TypeOf(descriptor));
    }
    void Deinit() override {
        Log("Deinit");
        OrnProp::Deinit();
    }
    void SetPos(float x, float y, float z) {
        own.SetIdentity();
        own.SetTranslation(OrnVector3(x, y, z));
        matrix = &own;
    }
};

class PlacedProp : public RecordingProp {
  public:
    PlacedProp() { ownMatrix = true; }
};

inline OrnProp* NullPropFactory() {
    return nullptr;
}

// The stub factory. Keys other than CLS_* stand for a game type that is its own class.
inline OrnPropCreationTable* TestCreationTable() {
    static OrnPropCreationTable table[] = {
        {"CLS_Test", OrnPropCreation_NewDescriptor<TestDescriptor>,
         OrnPropCreation_NewProp<PlacedProp>},
        {"CLS_Box", OrnPropCreation_NewDescriptor<TestDescriptor>,
         OrnPropCreation_NewProp<PlacedProp>},
        {"CLS_Bare", nullptr, OrnPropCreation_NewProp<RecordingProp>},
        {"CLS_Broken", OrnPropCreation_NewDescriptor<TestDescriptor>, NullPropFactory},
        {"Crate", OrnPropCreation_NewDescriptor<TestDescriptor>,
         OrnPropCreation_NewProp<RecordingProp>},
        {nullptr, nullptr, nullptr},
    };
    return table;
}

// ---- fake models behind the service table ----

struct FakeModel {
    std::string name;
    std::string animation;
    Matrix matrix;
    BoundingVolume whole{{-1, -1, -1}, 1.732f, {2, 2, 2}, 0};
    std::vector<BoundingVolume> subObjects;
    std::vector<std::string> materials;
    float inverseScale = -1.0f;
    int matrixChanges = 0;
    int renderType = -1;
    int draws = 0;
    std::vector<u16> lastList; // the last sub-object list drawn (empty: whole model)
    int unloads = 0;
    int reloads = 0;
    bool destroyed = false;
};

inline Model* AsModel(FakeModel* m) {
    return reinterpret_cast<Model*>(m);
}
inline FakeModel* AsFake(Model* m) {
    return reinterpret_cast<FakeModel*>(m);
}

// The models made through the service table (owned here, freed by the fixture).
inline std::vector<std::unique_ptr<FakeModel>>& FakeModels() {
    static std::vector<std::unique_ptr<FakeModel>> models;
    return models;
}

// Sub-object boxes per model name, used when a fake model is made.
inline std::vector<std::pair<std::string, std::vector<BoundingVolume>>>& FakeModelLayouts() {
    static std::vector<std::pair<std::string, std::vector<BoundingVolume>>> layouts;
    return layouts;
}

inline BoundingVolume Box(float x, float y, float z, float size) {
    return BoundingVolume{{x, y, z}, size * 0.866f, {size, size, size}, 0};
}

// The test view: camera at `camera` looking along +Z; clip x and y span +-100 world units.
struct TestView {
    OrnVector3 camera{0, 0, 0};
    int calls = 0;
};
inline TestView& CurrentTestView() {
    static TestView view;
    return view;
}

inline void InstallFakeServices() {
    OrnSceneServices s{};
    s.modelCreate = [](const char* name, const char* animation) {
        auto m = std::make_unique<FakeModel>();
        m->name = name;
        m->animation = animation ? animation : "";
        m->matrix.SetIdentity();
        for (auto& [n, boxes] : FakeModelLayouts())
            if (Str_CompareIgnoreCase(n.c_str(), name) == 0) m->subObjects = boxes;
        FakeModels().push_back(std::move(m));
        return AsModel(FakeModels().back().get());
    };
    s.modelDestroy = [](Model* m) { AsFake(m)->destroyed = true; };
    s.modelName = [](Model* m) { return AsFake(m)->name.c_str(); };
    s.modelAnimationName = [](Model* m) {
        return AsFake(m)->animation.empty() ? nullptr : AsFake(m)->animation.c_str();
    };
    s.modelBoundingVolume = [](Model* m, int i) {
        FakeModel* f = AsFake(m);
        return i < 0 ? &f->whole : &f->subObjects[size_t(i)];
    };
    s.modelSubObjectCount = [](Model* m) { return int(AsFake(m)->subObjects.size()); };
    s.modelMatrix = [](Model* m) { return &AsFake(m)->matrix; };
    s.modelSetInverseScale = [](Model* m, float v) { AsFake(m)->inverseScale = v; };
    s.modelMatrixChanged = [](Model* m) { AsFake(m)->matrixChanges++; };
    s.modelSetRenderTypeOverride = [](Model* m, int t) { AsFake(m)->renderType = t; };
    s.modelUsesMaterial = [](Model* m, const char* name) {
        for (auto& mat : AsFake(m)->materials)
            if (Str_CompareIgnoreCase(mat.c_str(), name) == 0) return true;
        return false;
    };
    s.modelDraw = [](Model* m, const u16* list) {
        FakeModel* f = AsFake(m);
        f->draws++;
        f->lastList.clear();
        if (list)
            for (int i = 0; i <= list[0] + 1; i++)
                f->lastList.push_back(list[i]);
    };
    s.modelFindLoaded = [](const char* name) -> Model* {
        for (auto& m : FakeModels())
            if (!m->destroyed && Str_CompareIgnoreCase(m->name.c_str(), name) == 0)
                return AsModel(m.get());
        return nullptr;
    };
    s.modelUnloadGuts = [](Model* m) { AsFake(m)->unloads++; };
    s.modelReloadGuts = [](Model* m) { AsFake(m)->reloads++; };
    s.currentView = [](OrnSceneView* out) {
        TestView& v = CurrentTestView();
        v.calls++;
        out->cameraPosition = v.camera;
        out->forward = OrnVector3(0, 0, 1);
        Matrix translate, scale;
        translate.SetIdentity();
        translate.SetTranslation(OrnVector3(-v.camera.x, -v.camera.y, -v.camera.z));
        scale.SetIdentity();
        scale.SetRotationToScale(0.01f);
        out->viewProjection.Multiply4x4(&translate, &scale);
        return true;
    };
    // The model module's own clip-space box test. Its far-plane out-code comes from the
    // current view; the fake view is none, so no view is current and only the sides and the
    // camera's plane reject.
    View::pCurrentView = nullptr;
    s.trivialRejectTest = Model_TrivialRejectTest;
    OrnScene_SetServices(s);
}

class SceneTest : public DiscTest {
  protected:
    void SetUp() override {
        DiscTest::SetUp();
        SceneLog().clear();
        FakeModels().clear();
        FakeModelLayouts().clear();
        CurrentTestView() = TestView{};
        OrnScene_ResetServices();
        OrnPropSwapper::InitModule();
        OrnSceneManager::InitModule();
        scene = ORN_NEW OrnSceneManager();
        OrnSceneManagerInit init{0.0f, 1.0f};
        scene->Init(&init);
    }
    void TearDown() override {
        scene->Deinit();
        Orn_Delete(scene);
        OrnPropSwapper::DeinitModule();
        for (auto& ini : inis)
            ini->Deinit();
        inis.clear();
        OrnScene_ResetServices();
        FakeModels().clear();
        DiscTest::TearDown();
    }
    // Parses text as a file of the given name (flags as OrnIni::Init takes them).
    OrnIni* Ini(const std::string& text, const char* name = "level.lv3", int flags = 0) {
        inis.push_back(std::make_unique<OrnIni>());
        OrnIni* ini = inis.back().get();
        memset(ini, 0, sizeof(*ini));
        ini->ParseData(text.c_str(), int(text.size()), flags);
        snprintf(ini->fileName, sizeof(ini->fileName), "%s", name);
        return ini;
    }
    // The level loader's order for one level file and the type file.
    void Load(OrnIni* level, OrnIni* types, OrnIni* global = nullptr) {
        scene->ParseSwappableProps(level);
        scene->BeginCreateProps();
        if (global) scene->CreatePropDescriptors(TestCreationTable(), global, types, 1);
        scene->CreatePropDescriptors(TestCreationTable(), level, types, 1);
        if (global) scene->CreatePropDescriptors(TestCreationTable(), global, types, 2);
        scene->CreatePropDescriptors(TestCreationTable(), level, types, 2);
        if (global) scene->CreatePropInstances(TestCreationTable(), global, types);
        scene->CreatePropInstances(TestCreationTable(), level, types);
        scene->ResolveSwappableProps();
        scene->EndCreateProps();
    }
    // Props of a list in list order.
    static std::vector<OrnProp*> Members(OrnPropList& list) {
        std::vector<OrnProp*> out;
        for (OrnProp* p = list.head.listNext; p != &list.head; p = p->listNext)
            out.push_back(p);
        return out;
    }
    static std::vector<std::string> LogOf(const std::string& prefix) {
        std::vector<std::string> out;
        for (auto& s : SceneLog())
            if (s.rfind(prefix, 0) == 0) out.push_back(s);
        return out;
    }

    OrnSceneManager* scene = nullptr;
    std::vector<std::unique_ptr<OrnIni>> inis;
};
