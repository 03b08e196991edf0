// The level module: "global.level" read into the level's environment, the level table, the
// game's props found by name, and the order of the creation, draw and release steps. The
// engine and game functions the module calls are replaced at link time by wrappers that log
// them (tests/game/linkfakes.h), the stand-ins by recording fakes of their table, into one
// log; the managers and the view are objects of the test whose work the wrappers skip.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/collision/colmanager.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/fx/particles.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/prop.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"
#include "game/framework/gameglobals.h"
#include "game/level/classtable.h"
#include "game/level/level.h"
#include "game/level/levelcalls.h"
#include "tests/engine/core/discfixture.h"
#include "tests/game/linkfakes.h"
#include "tests/game/minigames/listeningminigame.h"

namespace {

std::vector<std::string>& Log() {
    return LinkFakes::Log();
}

template <typename T> T Zero() {
    return T();
}
template <> void Zero<void>() {}

// Every stand-in records its name and returns zero; a test replaces the few it needs.
LevelCalls RecordingCalls() {
    LevelCalls c{};
#define LEVEL_FAKE(ret, name, params)                                                              \
    c.name = [] params -> ret {                                                                    \
        Log().push_back(#name);                                                                    \
        return Zero<ret>();                                                                        \
    };
    LEVEL_CALLS(LEVEL_FAKE)
#undef LEVEL_FAKE
    return c;
}

// Models the faked calls hand out: real objects, since the level sets a dome's flags.
Model gFakeModels[4];
Model* FakeModel(int i) {
    return &gFakeModels[i];
}
// Stand-in objects for pointers the level only hands back to faked calls.
alignas(16) unsigned char gFakeObjects[4][64];

// The managers and the view the level works through; their work is faked.
OrnSceneManager gScene;
OrnCollisionManager gCollision;
NyxLineManager gLines;
View gView;

class LevelTest : public DiscTest {
  protected:
    void SetUp() override {
        DiscTest::SetUp();
        saved = gLevelCalls;
        gLevelCalls = RecordingCalls();
        savedGlobals = {gb.view, gb.sceneManager, gb.collisionManager, gb.lineManager};
        gb.view = &gView;
        gb.sceneManager = &gScene;
        gb.collisionManager = &gCollision;
        gb.lineManager = &gLines;
        gScene.activeGroups = ~0u;
        gScene.activePoint = OrnVector3(0.0f, 0.0f, 0.0f);
        for (Model& m : gFakeModels)
            m = Model{};
        LinkFakes::Reset();
        LinkFakes::on = true;
        savedIni = Level::pGlobalLevelIni;
        level.~Level();
        new (&level) Level();
    }
    void TearDown() override {
        // The level's own prop file, if a test made one, is closed with the level.
        level.Deinit();
        LinkFakes::Reset();
        gLevelCalls = saved;
        gb.view = savedGlobals.view;
        gb.sceneManager = savedGlobals.scene;
        gb.collisionManager = savedGlobals.collision;
        gb.lineManager = savedGlobals.lines;
        Level::pGlobalLevelIni = savedIni;
        if (ini.lines) ini.Deinit();
        gb.camera = nullptr;
        gb.hero = nullptr;
        DiscTest::TearDown();
    }
    // "global.level" from text; the level parses it as the given level number.
    void Parse(const char* text, int number) {
        bool faking = LinkFakes::on;
        LinkFakes::on = false;
        if (ini.lines) ini.Deinit();
        memset(static_cast<void*>(&ini), 0, sizeof(ini));
        ini.ParseData(text, int(strlen(text)), kIniFlagNoEmptyLines);
        Level::pGlobalLevelIni = &ini;
        gb.levelNumber = number;
        level.ParseGlobalLevel();
        LinkFakes::on = faking;
    }
    // The recorded names that are among those given, in order.
    static std::vector<std::string> Only(std::initializer_list<const char*> names) {
        std::vector<std::string> out;
        for (const std::string& s : Log())
            for (const char* n : names)
                if (s == n) out.push_back(s);
        return out;
    }

    LevelCalls saved;
    struct {
        View* view;
        OrnSceneManager* scene;
        OrnCollisionManager* collision;
        NyxLineManager* lines;
    } savedGlobals{};
    OrnIni* savedIni = nullptr;
    OrnIni ini{};
    Level level;
};

TEST_F(LevelTest, DefaultsWithoutSectionsAndFogColourWord) {
    Parse("[other]\nfogPlanes = 1, 2\n", 1);
    EXPECT_FLOAT_EQ(level.lightDir[0].z, -0.7f);
    EXPECT_FLOAT_EQ(level.lightCol[1].x, 0.4f);
    EXPECT_FLOAT_EQ(level.ambientCol.y, 0.1f);
    EXPECT_FLOAT_EQ(level.minFadingPropAlpha, 0.2f);
    EXPECT_EQ(level.maxParticles, 1500);
    EXPECT_FLOAT_EQ(level.propDistanceMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(level.terrainMaxDist, 200000.0f);
    EXPECT_EQ(level.clipNear, 0.0f);
    EXPECT_EQ(level.clipFar, 0.0f);
    EXPECT_EQ(level.fogNear, 0.0f) << "another level's section is not read";
    EXPECT_EQ(level.groundCount, 0);
    EXPECT_EQ(level.envCubeLine, nullptr);
    // No "fogCol": black fog, alpha 0x80.
    EXPECT_EQ(Level::FogColourWord(level.fogCol), 0x80000000u);
    // Red lowest, then green, then blue; 255 x value, cut to an integer and kept in 0..255.
    EXPECT_EQ(Level::FogColourWord(OrnVector3(1.0f, 0.5f, 0.25f)), 0x803F7FFFu);
    EXPECT_EQ(Level::FogColourWord(OrnVector3(2.0f, -1.0f, 0.0f)), 0x800000FFu);
}

TEST_F(LevelTest, GlobalAndLevelSectionsWithTheirPrecedence) {
    Parse("[global]\nminFadingPropAlpha = 0.4\nmaxParticles = 300\nterrainMaxDist = 900\n"
          "[W2A]\nMAXPARTICLES = 700\nminFadingPropAlpha = 0.9\nterrainmaxdist = 1200\n"
          "clipPlanes = 5, 4000\nfogPlanes = 100, 200\nWorldMinMax = -1, -2, -3, 4, 5, 6\n"
          "lightdir_1 = 1, 2, 3\nlightcol_2 = 0.5, 0.6, 0.7, 0.8\nambientcol = 1, 1, 1, 1\n"
          "fogCol = 1, 0, 0.5\npropDistanceMultiplier = 2\nbEnvCubeLocked = true\n"
          "envcube = dome.mdl\nwater = pond\nunknown = 1\n"
          "[w2b]\nmaxParticles = 5\n",
          1);
    EXPECT_FLOAT_EQ(level.minFadingPropAlpha, 0.4f) << "only the global section gives it";
    EXPECT_EQ(level.maxParticles, 700) << "the level section is read last";
    EXPECT_FLOAT_EQ(level.terrainMaxDist, 1200.0f);
    EXPECT_FLOAT_EQ(level.clipNear, 5.0f);
    EXPECT_FLOAT_EQ(level.clipFar, 4000.0f);
    EXPECT_FLOAT_EQ(level.fogFar, 200.0f);
    EXPECT_FLOAT_EQ(level.worldMin.y, -2.0f);
    EXPECT_FLOAT_EQ(level.worldMax.z, 6.0f);
    EXPECT_FLOAT_EQ(level.lightDir[1].z, 3.0f);
    EXPECT_FLOAT_EQ(level.lightCol[2].w, 0.8f);
    EXPECT_FLOAT_EQ(level.ambientCol.x, 1.0f);
    EXPECT_EQ(Level::FogColourWord(level.fogCol), 0x807F00FFu);
    EXPECT_FLOAT_EQ(level.propDistanceMultiplier, 2.0f);
    EXPECT_TRUE(level.bEnvCubeLocked);
    ASSERT_NE(level.envCubeLine, nullptr);
    EXPECT_STREQ(level.envCubeLine->GetString(0), "dome.mdl");
    ASSERT_NE(level.waterLine, nullptr);
    EXPECT_STREQ(level.waterLine->GetString(0), "pond");
}

// The level's own section damaged so that the level reads none of its lines names the file
// once; a section with one line read, or another level's damage, is quiet.
TEST_F(LevelTest, ASectionWithNoLineReadIsNamed) {
    const std::string named = "global.level is unusable: its section w2a holds no line the level "
                              "reads; the level has no collision, water, overlays or lights of "
                              "its own\n";
    struct Case {
        const char* what;
        const char* text;
        bool warned;
    } cases[] = {
        {"garbage lines", "[w2a]\n#~q1 = \x01\x7f\nzz9 = 3\n", true},
        {"an empty section", "[w2a]\n[w2b]\nground = b\n", true},
        {"one light line", "[w2a]\nq = 1\nlightdir_0 = 1, 0, 0\n", false},
        {"one ground line", "[w2a]\nground = zone\n", false},
        {"another level's garbage", "[w2a]\nground = zone\n[w2b]\nzz9 = 3\n", false},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        Parse(c.text, 1);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.warned ? named : "") << c.what;
    }
}

TEST_F(LevelTest, OverlayNamesAndTheLimitsOfGroundAndOverlayLines) {
    std::string text = "[w1a]\noverlay = a.mdl, 1\nOVERLAY_x = b\noverlay_reflection = r\n"
                       "overlayx = no\noverlay_reflections = c\n";
    for (int i = 0; i < 6; i++)
        text += "ground = zone" + std::to_string(i) + "\n";
    for (int i = 0; i < 31; i++)
        text += "overlay_" + std::to_string(i) + " = m" + std::to_string(i) + "\n";
    Parse(text.c_str(), 0);
    ASSERT_NE(level.overlayReflectionLine, nullptr);
    EXPECT_STREQ(level.overlayReflectionLine->GetString(0), "r");
    // "overlay", "OVERLAY_x", "overlay_reflections" and the first 29 numbered lines; the
    // rest are dropped with a warning.
    EXPECT_EQ(level.overlayCount, kLevelOverlayMax);
    EXPECT_STREQ(level.overlayLines[1]->GetString(0), "b");
    EXPECT_STREQ(level.overlayLines[2]->GetString(0), "c");
    EXPECT_STREQ(level.overlayLines[31]->GetString(0), "m28");
    EXPECT_EQ(level.groundCount, kLevelGroundMax);
    EXPECT_STREQ(level.groundLines[3]->GetString(0), "zone3");
}

TEST_F(LevelTest, LevelNamesAndZoneNames) {
    struct {
        const char* name;
        int number;
    } cases[] = {{"W6C", 12}, {"w1a", 0}, {"w2A", 1}, {"w4a", -1}, {"", -1}, {nullptr, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(Level::GetLevelNmbrFromName(c.name), c.number) << (c.name ? c.name : "null");
    gb.levelNumber = 13;
    EXPECT_STREQ(level.GetLevelName(), "");

    char a[] = "demo_allb.cgr", b[] = ".hidden.x", c[] = "plain";
    Level::StripExtension(a, '.');
    Level::StripExtension(b, '.');
    Level::StripExtension(c, '.');
    EXPECT_STREQ(a, "demo_allb");
    EXPECT_STREQ(b, ".hidden.x");
    EXPECT_STREQ(c, "plain");

    Parse("[w2a]\nground = demo.cgr\n"
          "ground = a_name_that_is_far_longer_than_thirty_one_characters.cgr\n",
          1);
    char names[kLevelGroundMax][kLevelGroundNameMax];
    ASSERT_EQ(level.GroundZoneNames(names), 2);
    EXPECT_STREQ(names[0], "demo");
    EXPECT_EQ(strlen(names[1]), size_t(kLevelGroundNameMax - 1)) << "cut by a bounded copy";
}

// Props found by name, in table order; "DorvinJapan" when there is no "Dorvin".
OrnProp gFoundProps[4];
const char* gPresent[4];

TEST_F(LevelTest, GameSpecificPropsByNameWithTheHeroFallback) {
    LinkFakes::hooks.findProp = [](OrnSceneManager*, const char* name) -> OrnProp* {
        Log().push_back(name);
        for (int i = 0; i < 4; i++)
            if (gPresent[i] && strcmp(gPresent[i], name) == 0) return &gFoundProps[i];
        return nullptr;
    };
    gPresent[0] = "DorvinJapan";
    gPresent[1] = "Rusko";
    gPresent[2] = "SmashBonusController";
    gPresent[3] = "RuskoRuvSki";
    gb.collectableParticleSystem = reinterpret_cast<CollectableParticleSystem*>(&gFoundProps[0]);
    level.ResolveGameSpecificProps();
    EXPECT_EQ(gb.hero, nullptr) << "a plain prop is not taken for the hero";
    EXPECT_EQ(gb.companion, nullptr) << "a plain prop is not taken for the companion";
    EXPECT_EQ(gb.smashBonusController, nullptr) << "a plain prop is not taken for the controller";
    EXPECT_EQ(level.ruvSki, nullptr) << "a plain prop is not taken for the ruv ski";
    EXPECT_EQ(gb.collectableParticleSystem, nullptr) << "a name not found stores null";
    EXPECT_EQ(gb.camera, nullptr);
    ASSERT_GE(Log().size(), 6u);
    EXPECT_EQ(std::vector<std::string>(Log().begin(), Log().begin() + 4),
              (std::vector<std::string>{"Dorvin", "DorvinJapan", "Rusko", "CLS_GameCamera"}));
    EXPECT_EQ(Log()[Log().size() - 3], "Light2DParticleSystem");
    EXPECT_EQ(Log()[Log().size() - 2], "RuskoRuvSki");
    EXPECT_EQ(Log().back(), "setDropShadowController");

    // With both, "Dorvin" wins and "DorvinJapan" is not looked up.
    gPresent[1] = "Dorvin";
    Log().clear();
    level.ResolveGameSpecificProps();
    EXPECT_EQ(gb.hero, nullptr);
    EXPECT_EQ(Log()[1], "Rusko");
    for (const char*& p : gPresent)
        p = nullptr;
}

// Every prop the resolve stores, in the game globals or in the level, is forgotten when the
// level's scene is released: nothing in `gb` points into the released props afterwards.
OrnProp gEveryProp[64];
int gEveryPropUsed;

int PointersIntoEveryProp() {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&gb);
    const unsigned char* lo = reinterpret_cast<const unsigned char*>(gEveryProp);
    const unsigned char* hi = lo + sizeof(gEveryProp);
    int n = 0;
    for (size_t at = 0; at + sizeof(void*) <= sizeof(gb); at += alignof(void*)) {
        const unsigned char* p;
        memcpy(&p, bytes + at, sizeof(p));
        if (p >= lo && p < hi) n++;
    }
    return n;
}

// A name with a row of its own ("CLS_" and the name) gets a prop that row made, so that the
// members kept only from their own class's prop are stored too.
std::vector<OrnProp*> gBuiltProps;
std::vector<OrnPropDescriptor*> gBuiltDescriptors;

OrnProp* BuiltOrPlainProp(const char* name) {
    std::string key = std::string("CLS_") + name;
    for (const OrnPropCreationTable* row = ClassTable_Rows(); row->key; row++) {
        if (key != row->key) continue;
        OrnPropDescriptor* d = row->createDescriptor();
        d->creationRow = row;
        OrnProp* p = row->createProp();
        p->descriptor = d;
        gBuiltDescriptors.push_back(d);
        gBuiltProps.push_back(p);
        return p;
    }
    return gEveryPropUsed < 64 ? &gEveryProp[gEveryPropUsed++] : nullptr;
}

int PointersIntoBuiltProps() {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&gb);
    int n = 0;
    for (size_t at = 0; at + sizeof(void*) <= sizeof(gb); at += alignof(void*)) {
        OrnProp* p;
        memcpy(&p, bytes + at, sizeof(p));
        for (OrnProp* b : gBuiltProps)
            n += p == b;
    }
    return n;
}

TEST_F(LevelTest, DeinitForgetsEveryPropTheResolveStored) {
    LinkFakes::hooks.findProp = [](OrnSceneManager*, const char* name) -> OrnProp* {
        return BuiltOrPlainProp(name);
    };
    gEveryPropUsed = 0;
    level.ResolveGameSpecificProps();
    // The hero, the companion, the smash-bonus controller, the effect props.
    EXPECT_GE(PointersIntoEveryProp() + PointersIntoBuiltProps(), 25);
    EXPECT_NE(level.ruvSki, nullptr);
    level.Deinit();
    EXPECT_EQ(PointersIntoEveryProp(), 0);
    EXPECT_EQ(PointersIntoBuiltProps(), 0);
    for (OrnProp* p : gBuiltProps)
        Orn_Delete(p);
    for (OrnPropDescriptor* d : gBuiltDescriptors)
        Orn_Delete(d);
    gBuiltProps.clear();
    gBuiltDescriptors.clear();
    EXPECT_EQ(level.ruvSki, nullptr);
    EXPECT_EQ(gb.companion, nullptr);
    EXPECT_EQ(gb.smashBonusController, nullptr);
}

// A shared particle system is taken only from a prop its own row made: a type of that name
// that fell back to the plain prop of "[*]" leaves the member null.
TEST_F(LevelTest, SharedParticleSystemsOnlyFromTheirOwnRows) {
    static OrnProp* dust;
    LinkFakes::hooks.findProp = [](OrnSceneManager*, const char* name) -> OrnProp* {
        return strcmp(name, "FootDustParticleSystem") == 0 ? dust : nullptr;
    };
    gBuiltProps.clear();
    OrnProp* plain = BuiltOrPlainProp("OrnProp"); // made by "CLS_OrnProp"
    dust = plain;
    level.ResolveGameSpecificProps();
    EXPECT_EQ(gb.footDustParticleSystem, nullptr);
    dust = BuiltOrPlainProp("FootDustParticleSystem");
    level.ResolveGameSpecificProps();
    EXPECT_EQ(reinterpret_cast<OrnProp*>(gb.footDustParticleSystem), dust);
    level.Deinit();
    EXPECT_EQ(gb.footDustParticleSystem, nullptr);
    for (OrnProp* p : gBuiltProps)
        Orn_Delete(p);
    for (OrnPropDescriptor* d : gBuiltDescriptors)
        Orn_Delete(d);
    gBuiltProps.clear();
    gBuiltDescriptors.clear();
}

// The spark and the goop systems are both spark systems, each taken only from a prop the
// spark row made: a type that fell back to a plain prop, or another particle row's prop,
// leaves the member null.
TEST_F(LevelTest, SparkAndGoopSystemsOnlyFromTheSparkRow) {
    static OrnProp* spark;
    static OrnProp* goop;
    LinkFakes::hooks.findProp = [](OrnSceneManager*, const char* name) -> OrnProp* {
        if (strcmp(name, "SparkParticleSystem") == 0) return spark;
        return strcmp(name, "GoopParticleSystem") == 0 ? goop : nullptr;
    };
    gBuiltProps.clear();
    spark = BuiltOrPlainProp("OrnProp");
    goop = BuiltOrPlainProp("FireParticleSystem");
    level.ResolveGameSpecificProps();
    EXPECT_EQ(gb.sparkParticleSystem, nullptr);
    EXPECT_EQ(gb.goopParticleSystem, nullptr);
    spark = BuiltOrPlainProp("SparkParticleSystem");
    goop = BuiltOrPlainProp("SparkParticleSystem");
    level.ResolveGameSpecificProps();
    EXPECT_EQ(reinterpret_cast<OrnProp*>(gb.sparkParticleSystem), spark);
    EXPECT_EQ(reinterpret_cast<OrnProp*>(gb.goopParticleSystem), goop);
    level.Deinit();
    EXPECT_EQ(gb.sparkParticleSystem, nullptr);
    EXPECT_EQ(gb.goopParticleSystem, nullptr);
    for (OrnProp* p : gBuiltProps)
        Orn_Delete(p);
    for (OrnPropDescriptor* d : gBuiltDescriptors)
        Orn_Delete(d);
    gBuiltProps.clear();
    gBuiltDescriptors.clear();
}

// The bubble system and the electric-fence effect, each taken only from a prop its own row
// made (a plain prop or another row's prop leaves the member null) and cleared by Deinit.
TEST_F(LevelTest, BubbleSystemAndFenceEffectOnlyFromTheirOwnRowsAndClearedByDeinit) {
    static const char* wanted;
    static OrnProp* found;
    LinkFakes::hooks.findProp = [](OrnSceneManager*, const char* name) -> OrnProp* {
        return strcmp(name, wanted) == 0 ? found : nullptr;
    };
    const struct {
        const char* name;
        OrnProp* (*member)();
    } cases[] = {
        {"BubbleParticleSystem",
         [] { return reinterpret_cast<OrnProp*>(gb.bubbleParticleSystem); }},
        {"ElectricFenceEffect", [] { return reinterpret_cast<OrnProp*>(gb.electricFenceEffect); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gBuiltProps.clear();
        wanted = c.name;
        for (const char* other : {"OrnProp", "FireParticleSystem"}) {
            found = BuiltOrPlainProp(other);
            level.ResolveGameSpecificProps();
            EXPECT_EQ(c.member(), nullptr) << other;
        }
        found = BuiltOrPlainProp(c.name);
        level.ResolveGameSpecificProps();
        EXPECT_EQ(c.member(), found);
        level.Deinit();
        EXPECT_EQ(c.member(), nullptr);
        for (OrnProp* p : gBuiltProps)
            Orn_Delete(p);
        for (OrnPropDescriptor* d : gBuiltDescriptors)
            Orn_Delete(d);
        gBuiltProps.clear();
        gBuiltDescriptors.clear();
    }
}

TEST_F(LevelTest, CreationStepsInOrderWithGroupBitsCleared) {
    Parse("[w2a]\nground = demo.cgr\nenvcube = dome.mdl\nwater = pond\n"
          "overlay = fixed.mdl, 2\noverlay_b = swapped.mdl, 1\noverlay_reflection = r.mdl\n",
          1);
    LinkFakes::hooks.createModel = [](const char*, const char*) -> Model* {
        Log().push_back("createModel");
        return FakeModel(0);
    };
    LinkFakes::hooks.isModelSwappable = [](const char* name) {
        Log().push_back(std::string("isModelSwappable ") + name);
        return strcmp(name, "swapped") == 0;
    };
    LinkFakes::hooks.addTerrainModel = [](OrnSceneManager*, const char* name, int group,
                                          float) -> Model* {
        Log().push_back(std::string("addTerrainModel ") + name + " " + std::to_string(group));
        return FakeModel(1);
    };
    // The inactive groups are cleared after the grass starts (and before the demo's props).
    static unsigned groupsAtGrass;
    LinkFakes::hooks.grassLevelInit = [] {
        groupsAtGrass = gScene.activeGroups;
        Log().push_back("grassLevelInit");
    };
    // The minigame manager forgets its minigame before the screen effects start.
    ControlSchemeKeeper scheme;
    static MiniGame manager;
    ListeningMiniGame current;
    manager = MiniGame{};
    manager.current = &current;
    MiniGame* savedManager = gb.miniGame;
    gb.miniGame = &manager;
    gLevelCalls.screenEffectInit = [] {
        Log().push_back(manager.current ? "minigame kept" : "minigame forgotten");
        Log().push_back("screenEffectInit");
    };
    level.CreateNormalResources();
    gb.miniGame = savedManager;
    EXPECT_EQ(Only({"minigame kept",
                    "minigame forgotten",
                    "screenEffectInit",
                    "cutsceneInit",
                    "voiceOverInit",
                    "createModel",
                    "viewAmbientColour",
                    "lineManagerInit",
                    "collisionManagerInit",
                    "waterCreate",
                    "sceneInit",
                    "iniInit",
                    "sceneParseSwappable",
                    "sceneBeginCreate",
                    "sceneCreateDescriptors",
                    "addTerrainModel fixed 2",
                    "addTerrainModel swapped 1",
                    "addTerrainModel r 0",
                    "setReflectionOverlay",
                    "sceneCreateInstances",
                    "sceneResolveSwappable",
                    "setDropShadowController",
                    "cutsceneResolve",
                    "sceneEndCreate",
                    "grassLevelInit",
                    "demoCreate"}),
              (std::vector<std::string>{"minigame forgotten",
                                        "screenEffectInit",
                                        "cutsceneInit",
                                        "voiceOverInit",
                                        "createModel",
                                        "viewAmbientColour",
                                        "lineManagerInit",
                                        "collisionManagerInit",
                                        "waterCreate",
                                        "sceneInit",
                                        "iniInit",
                                        "sceneParseSwappable",
                                        "sceneBeginCreate",
                                        "sceneCreateDescriptors",
                                        "sceneCreateDescriptors",
                                        "addTerrainModel fixed 2",
                                        "addTerrainModel swapped 1",
                                        "addTerrainModel r 0",
                                        "setReflectionOverlay",
                                        "sceneCreateDescriptors",
                                        "sceneCreateDescriptors",
                                        "sceneCreateInstances",
                                        "sceneCreateInstances",
                                        "sceneResolveSwappable",
                                        "setDropShadowController",
                                        "cutsceneResolve",
                                        "sceneEndCreate",
                                        "grassLevelInit",
                                        "demoCreate"}));
    EXPECT_EQ(groupsAtGrass, ~0u);
    EXPECT_EQ(gScene.activeGroups, ~0x00E00000u);
    EXPECT_EQ(level.envDome, FakeModel(0));
    // The dome got its settings as it was made, before the environment was applied.
    EXPECT_TRUE(FakeModel(0)->flags & 0x10);
    EXPECT_EQ(FakeModel(0)->renderTypeOverride, 3);
    EXPECT_FLOAT_EQ(level.viewFov, 1.0472f) << "the projection's defaults are set last";
    EXPECT_FLOAT_EQ(level.domeFar, 2000000.0f);
}

TEST_F(LevelTest, InitStepsAndDeinitOrder) {
    Parse("[w2a]\n", 1);
    // The level's name masks the global files and the materials, as the last step.
    OrnIni* materials = Material::GetMaterialIni();
    const char* savedMask = materials->mask;
    materials->mask = nullptr;
    static const char* maskAtShatter;
    maskAtShatter = "unset";
    LinkFakes::hooks.shatterInit = [] {
        maskAtShatter = Material::GetMaterialIni()->mask;
        Log().push_back("shatterInit");
    };
    level.Init(1);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "viewInit", "initDropShadowList", "registerEnemyShadows", "createMaterial",
                         "waterInit", "particleInitModule", "collisionInit", "shatterInit"}));
    EXPECT_EQ(maskAtShatter, nullptr);
    EXPECT_STREQ(materials->mask, "w2a");
    EXPECT_STREQ(ini.mask, "w2a");
    materials->mask = savedMask;
    Log().clear();
    level.envDome = FakeModel(0);
    level.captureMaterial = reinterpret_cast<Material*>(gFakeObjects[2]);
    level.levelIni = ORN_NEW OrnIni();
    level.Deinit();
    EXPECT_EQ(
        Only({"grassLevelDeinit", "deinitDropShadowList", "swapperCancel", "setReflectionOverlay",
              "waterDeinit", "sceneDeinit", "destroyModel", "shatterDeinit",
              "collisionManagerDeinit", "lineManagerDeinit", "collisionDeinit",
              "particleDeinitModule", "destroyMaterial", "soundDeinit", "iniDeinit"}),
        (std::vector<std::string>{"grassLevelDeinit", "deinitDropShadowList", "swapperCancel",
                                  "setReflectionOverlay", "waterDeinit", "sceneDeinit",
                                  "destroyModel", "shatterDeinit", "collisionManagerDeinit",
                                  "lineManagerDeinit", "collisionDeinit", "particleDeinitModule",
                                  "destroyMaterial", "soundDeinit", "iniDeinit"}));
    EXPECT_EQ(level.envDome, nullptr);
    EXPECT_EQ(level.levelIni, nullptr);
}

// The twelve draw steps; the dome only with an "envcube" model or an override, and then the
// depth buffer is cleared after it. Without a camera the level's own field of view is used.
TEST_F(LevelTest, DrawStepsAndTheDomeOnlyWhenThereIsOne) {
    Parse("[w2a]\nclipPlanes = 5, 4000\n", 1);
    level.SetProjectionToDefaults();
    level.captureMaterial = reinterpret_cast<Material*>(gFakeObjects[2]);
    static float firstFov;
    firstFov = -1.0f;
    LinkFakes::hooks.viewProjection = [](View*, float fov, float, float) {
        if (firstFov < 0.0f) firstFov = fov;
        Log().push_back("viewProjection");
    };
    // Visibility is worked out from the camera's position, set as the active point first.
    gView.cameraMatrix.SetTranslation(OrnVector3(1.0f, 2.0f, 3.0f));
    static OrnVector3 pointAtVisibility;
    pointAtVisibility = OrnVector3(0.0f, 0.0f, 0.0f);
    LinkFakes::hooks.calculateVisibility = [](OrnSceneManager* scene, bool) {
        pointAtVisibility = scene->activePoint;
        Log().push_back("calculateVisibility");
    };
    // A dome is drawn with its settings.
    static bool domeSettingsAtDraw;
    LinkFakes::hooks.drawModel = [](Model* m, const unsigned short*) {
        domeSettingsAtDraw = (m->flags & 0x10) && m->renderTypeOverride == 3;
        Log().push_back("drawModel");
        return true;
    };
    level.Draw();
    EXPECT_FLOAT_EQ(firstFov, 1.0472f);
    EXPECT_EQ(Only({"viewProjection", "viewUse", "screenWarpGenerateMap", "waterStartFrame",
                    "drawModel", "viewClearZ", "calculateVisibility"}),
              (std::vector<std::string>{"viewProjection", "viewUse", "screenWarpGenerateMap",
                                        "waterStartFrame", "viewProjection", "viewUse",
                                        "viewProjection", "viewUse", "calculateVisibility"}))
        << "no dome, no depth clear";
    EXPECT_FLOAT_EQ(pointAtVisibility.x, 1.0f);
    EXPECT_FLOAT_EQ(pointAtVisibility.z, 3.0f);
    EXPECT_EQ(Only({"drawTerrain", "drawProps", "shatterDraw", "waterDraw", "screenWarpDraw",
                    "captureScreen", "cutsceneDrawActors", "hudDraw3D"}),
              (std::vector<std::string>{
                  "drawTerrain", "drawProps", "captureScreen", "shatterDraw", "drawTerrain",
                  "drawProps", "waterDraw", "captureScreen", "screenWarpDraw", "drawTerrain",
                  "drawProps", "cutsceneDrawActors", "hudDraw3D", "drawProps", "drawProps"}));

    // With a dome: drawn between the point lights' suspension and their restoring, then the
    // depth buffer is cleared.
    Log().clear();
    level.envDome = FakeModel(0);
    domeSettingsAtDraw = false;
    level.Draw();
    EXPECT_EQ(
        Only({"omniSuspendAll", "drawModel", "viewClearZ"}),
        (std::vector<std::string>{"omniSuspendAll", "drawModel", "viewClearZ", "omniSuspendAll"}));
    EXPECT_TRUE(domeSettingsAtDraw);
    // A dome override without an "envcube" line is drawn too.
    Log().clear();
    level.envDome = nullptr;
    gLevelCalls.takeDomeOverride = []() -> Model* { return FakeModel(3); };
    domeSettingsAtDraw = false;
    level.Draw();
    EXPECT_EQ(Only({"drawModel", "viewClearZ"}),
              (std::vector<std::string>{"drawModel", "viewClearZ"}));
    EXPECT_TRUE(domeSettingsAtDraw);
}

TEST_F(LevelTest, UpdateOrder) {
    level.Update();
    EXPECT_EQ(
        Only({"sceneUpdate", "collisionUpdate", "grassUpdate", "shatterUpdate", "waterUpdate"}),
        (std::vector<std::string>{"sceneUpdate", "collisionUpdate", "grassUpdate", "shatterUpdate",
                                  "waterUpdate"}));
}

} // namespace
