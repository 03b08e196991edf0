// The props benchmarks' shared level and helpers.
#include "bench/props/propslevel.h"

#include <cstdio>

#include "game/camera/gamecamera.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/level/classtable.h"
#include "tests/support/handmodel.h"

namespace propsbench {

namespace {

OrnHeap gLevelHeap;
HandModel gJetsModel({}, {"r_ruv01", "r_ruv02", "r_ruv03", "r_ruv04"},
                     {{-40, 0, -40}, {40, 0, -40}, {40, 0, 40}, {-40, 0, 40}});
PlatformDescriptor* gJetsType = nullptr;

// Where platform i stands: the jets' ten in a row before the camera, the others on a grid
// beyond the jets' reach.
OrnVector3 PlaceOf(int i) {
    if (i < kJets) return gCamera + OrnVector3(-900.0f + 200.0f * float(i), 0.0f, 800.0f);
    return OrnVector3(-2000.0f + 450.0f * float(i % 10), 0.0f, 3000.0f + 450.0f * float(i / 10));
}

} // namespace

View gLevelView;
std::vector<Platform*> gPlatforms;
OrnVector3 gCamera;

// The platforms made at run time from the level's riding-crate type, each given the instance
// keys of a circling platform (the carried five none: they idle) and loaded again with them.
bool StartLevel() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!Bench_LoadDemoLevel("props bench", kLevelW2a, &gLevelHeap, &gLevelView)) return false;
    gCamera = gb.camera->GetSourcePos();
    gb.sceneManager->SetActivePoint(gCamera);
    if (!gb.rocketParticleSystem)
        gb.rocketParticleSystem =
            static_cast<RocketParticleSystem*>(gb.sceneManager->CreateProp("RocketParticleSystem"));
    for (int i = 0; i < kPlatforms; i++) {
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = PlaceOf(i);
        OrnProp* made = gb.sceneManager->CreateProp("MovingCrate");
        Platform* p = made ? dynamic_cast<Platform*>(made) : nullptr;
        if (!p) {
            fprintf(stderr, "props bench: no platform type \"MovingCrate\"\n");
            return false;
        }
        const bool carried = i >= kPlatforms - kCarried;
        p->createCircle = !carried;
        p->circleRadius = 1.5f;
        p->circleStartAngle = 36.0f * float(i);
        p->circleClockwise = (i & 1) == 0;
        p->movingAtStart = !carried;
        p->speed = 45.0f;
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = PlaceOf(i);
        p->LoadDone();
        gPlatforms.push_back(p);
    }
    // The jets' type: the crate's, with four rocket jets on a model of its own.
    gJetsType = ORN_NEW PlatformDescriptor(*gPlatforms[0]->Descriptor());
    gJetsType->hasJets = true;
    for (int j = 0; j < PlatformDescriptor::kJets; j++)
        gJetsType->jetRefPoints[j] = j;
    for (int i = 0; i < kJets; i++) {
        gPlatforms[size_t(i)]->descriptor = gJetsType;
        gPlatforms[size_t(i)]->model = &gJetsModel.model;
    }
    started = 1;
    return true;
}

void ParseIni(OrnIni* ini, const std::string& text, const char* name) {
    memset(ini, 0, sizeof(*ini));
    ini->ParseData(text.c_str(), int(text.size()), kIniFlagNoEmptyLines);
    snprintf(ini->fileName, sizeof(ini->fileName), "%s", name);
}

// Makes the props of a level text over a type text, as the level module loads instances.
void CreateProps(OrnIni* typeFile, OrnIni* levelFile, const std::string& types,
                 const std::string& level, const char* name) {
    const std::string typeName = std::string(name) + ".model",
                      levelName = std::string(name) + ".lv3";
    ParseIni(typeFile, types, typeName.c_str());
    ParseIni(levelFile, level, levelName.c_str());
    OrnSceneManager* scene = gb.sceneManager;
    scene->CreatePropDescriptors(ClassTable_Rows(), levelFile, typeFile, 1);
    scene->CreatePropDescriptors(ClassTable_Rows(), levelFile, typeFile, 2);
    scene->CreatePropInstances(ClassTable_Rows(), levelFile, typeFile);
}

OrnBaseParticleSystem* SharedSystem(const char* type) {
    OrnProp* found = gb.sceneManager->FindProp(type);
    if (!found) found = gb.sceneManager->CreateProp(type);
    return dynamic_cast<OrnBaseParticleSystem*>(found);
}

void EmptyParticleSystems() {
    Bench_EmptyParticleSystems();
}

} // namespace propsbench
