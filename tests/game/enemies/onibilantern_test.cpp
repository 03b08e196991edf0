// The onibi lantern: its pool of onibi and its clips, the bamboo centre it tells (only with an
// instance ID), its glow by state, and its burst (the centre told, the smash bonus, the sparks,
// its sound, and every onibi it released exploding).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/material.h"
#include "game/enemies/onibi.h"
#include "game/enemies/onibilantern.h"
#include "game/framework/heromessages.h"
#include "game/props/progress/smashbonus.h"
#include "tests/game/effects/particlerecorder.h"
#include "tests/game/props/shatterfixture.h"

namespace {

// A character that wakes the lanterns wherever it stands; placed by "pos", moved by the test.
class LanternWalker : public OrnProp {
  public:
    Matrix own;
    void Init() override {
        OrnProp::Init();
        own.SetIdentity();
        matrix = &own;
    }
    void LoadDone() override {
        OrnProp::LoadDone();
        own = loadInfo.matrix;
        matrix = &own;
        descriptor->classMask |= 1;
    }
    void Message(OrnMessage* m) override {
        if (m->id == kMsgCharacterInRange && near)
            checked_cast<Message_CharacterInRange*>(m)->inRange = true;
    }
    bool near = false;
};

const OrnPropCreationTable* LanternTestTable() {
    static std::vector<OrnPropCreationTable> table;
    if (table.empty()) {
        for (const OrnPropCreationTable* row = TriggerTestTable(); row->key; row++)
            table.push_back(*row);
        table.push_back({"CLS_LanternWalker", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
                         OrnPropCreation_NewProp<LanternWalker>});
        table.push_back({nullptr, nullptr, nullptr});
    }
    return table.data();
}

// "Lantern" opens in "OnibiOpen" and shuts in "OnibiClose" (half a second each) and idles in
// "idle01"; "Plain" has no clips. Both pool four onibi; the centre logs what it is told.
const char* const kLanternTypes =
    "[Lantern]\nalias = CLS_OnibiLantern\nBadFile = lantern\nType = dynamic\nlife = 1\n"
    "spawnPoolCount = 4\n"
    "[Plain]\nalias = CLS_OnibiLantern\nModel = lanternbox\nType = dynamic\nlife = 1\n"
    "spawnPoolCount = 4\n"
    "[Onibi]\nalias = CLS_Onibi\nType = dynamic\n"
    "[Centre]\nalias = CLS_Receiver\nType = global\n"
    "[Walker]\nalias = CLS_LanternWalker\nType = global\n"
    "[SmashBonusController]\nalias = CLS_SmashBonusController\nType = global\n";

class OnibiLanternTest : public ShatterTest {
  protected:
    ParticleRecorder<LightParticleSystem> lights;

    void Load(const std::string& instances) {
        AddAnim("lantern", "node root - 0 0 0\nkey root 0 0 0 0 0 0 0 1\n"
                           "key root 30 0 0 0 0 0 0 1\n");
        AddModel("lantern", "node root 0 0 0\n" + UnitQuads({"body"}));
        AddModel("lanternShatter", UnitQuads({"body", "f_one", "f_two"}));
        AddModel("lanternbox", UnitQuads({"body", "f_one", "f_two"}));
        Add("lantern.bad", "mesh lantern\nskeleton lantern\nanim idle01\n0-30\ncycle loop\n"
                           "anim OnibiOpen\n0-15\nanim OnibiClose\n0-15\n");
        StartScene();
        PlayOnceController::PrepareForLevelLoad();
        OrnIni* level = Ini(instances + "[Centre]\n{\nID = 50, fencecenter\n}\n"
                                        "[Walker]\n{\nID = 100\n}\n"
                                        "[SmashBonusController]\n{\nID = 101\n}\n",
                            "level.lv3");
        OrnIni* typeFile = Ini(kLanternTypes, "global.model");
        testing::internal::CaptureStdout();
        scene->BeginCreateProps();
        scene->CreatePropDescriptors(LanternTestTable(), level, typeFile, 1);
        scene->CreatePropDescriptors(LanternTestTable(), level, typeFile, 2);
        scene->CreatePropInstances(LanternTestTable(), level, typeFile);
        scene->EndCreateProps();
        scene->ResetAll();
        loadPrinted = testing::internal::GetCapturedStdout();
        walker = PropAs<LanternWalker>(100);
        gb.smashBonusController =
            static_cast<SmashBonusController*>(scene->FindProp("SmashBonusController"));
        gb.lightParticleSystem = &lights;
        ASSERT_TRUE(walker && gb.smashBonusController);
    }
    std::vector<Onibi*> Pool(OnibiLantern* l) {
        std::vector<Onibi*> out;
        for (OrnProp** p = l->Descriptor()->spawnPool.First(); *p; p++)
            out.push_back(static_cast<Onibi*>(*p));
        return out;
    }
    LanternWalker* walker = nullptr;
};

// The pool of four "Onibi", the clips from the lantern's own script, no material in a level
// without it; the centre is kept only by a lantern with an instance ID.
TEST_F(OnibiLanternTest, PoolClipsAndCentre) {
    Load("[Lantern]\n{\nID = 1\npos = 0, 0, 0\nhitpoints = 1\nspawns = 2\nalertRange = 500\n}\n"
         "[Plain]\n{\npos = 300, 0, 0\nhitpoints = 1\nspawns = 2\nalertRange = 500\n}\n");
    auto* lantern = PropAs<OnibiLantern>(1);
    ASSERT_NE(lantern, nullptr);
    OnibiLantern* plain = nullptr;
    for (OrnProp* p = OrnSceneManager::dynamicPropArray.head.listNext;
         p != &OrnSceneManager::dynamicPropArray.head; p = p->listNext)
        if (p != lantern && p->descriptor && p->descriptor->name &&
            strcmp(p->descriptor->name, "Plain") == 0)
            plain = static_cast<OnibiLantern*>(p);
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(lantern->Descriptor()->spawnTypeName, "Onibi");
    const std::vector<Onibi*> pool = Pool(lantern);
    ASSERT_EQ(pool.size(), 4u);
    for (Onibi* o : pool) {
        EXPECT_EQ(OrnPropCreation_AsBuilt<Onibi>(o), o);
        EXPECT_EQ(o->GetState(), kOnibiNone);
    }
    ASSERT_NE(lantern->animScript, nullptr);
    EXPECT_EQ(lantern->Descriptor()->spawnAnim, lantern->animScript->GetAnim("OnibiOpen"));
    EXPECT_EQ(lantern->Descriptor()->spawnEndAnim, lantern->animScript->GetAnim("OnibiClose"));
    EXPECT_EQ(lantern->Descriptor()->idleAnim, lantern->animScript->GetAnim("idle01"));
    EXPECT_EQ(plain->Descriptor()->spawnAnim, nullptr) << "no script: no clips";
    EXPECT_EQ(lantern->Type()->lanternMaterial, nullptr);
    EXPECT_EQ(lantern->fenceCentre, PropAs<OrnProp>(50));
    EXPECT_EQ(plain->fenceCentre, nullptr) << "no instance ID: no centre";
    // Idle and spawn updates without the material or a light system do nothing amiss.
    gb.lightParticleSystem = nullptr;
    Frames(lantern, 2);
}

// The glow: one particle per 0.1 s of frame time (several in one long frame), above the box
// by its height less 50 and 20 more, in the idle or the spawn colour and size.
TEST_F(OnibiLanternTest, GlowByState) {
    Load("[Plain]\n{\nID = 2\npos = 0, 0, 0\nhitpoints = 1\nspawns = 1\nalertRange = 500\n}\n");
    auto* l = PropAs<OnibiLantern>(2);
    ASSERT_NE(l, nullptr);
    const struct {
        bool near;
        int state;
        OrnVector4 colour;
        float size;
    } cases[] = {
        {false, kSpawnerIdle, OrnVector4(1.0f, 0.8f, 0.8f, 1.0f), 1.2f},
        {true, kSpawnerSpawn, OrnVector4(0.8f, 0.8f, 1.0f, 1.0f), 2.0f},
    };
    for (const auto& c : cases) {
        walker->near = c.near;
        l->emittedTime = l->nextEmission = 0.0f;
        gUpdateTimeDelta = 1.0f / 30.0f;
        Frames(l, 1); // the state follows the walker
        ASSERT_EQ(l->stateMachine.GetState(), c.state);
        lights.made.clear();
        l->emittedTime = l->nextEmission = 0.0f;
        gUpdateTimeDelta = 0.25f;
        Frames(l, 1);
        ASSERT_EQ(lights.made.size(), 3u) << "at 0, 0.1 and 0.2";
        gUpdateTimeDelta = 0.06f;
        Frames(l, 1);
        EXPECT_EQ(lights.made.size(), 4u) << "at 0.3";
        const float height = l->Descriptor()->boundingVolume->size[1];
        for (size_t i = 0; i < lights.made.size(); i++) {
            const OrnParticle& p = lights.made[i]->p;
            EXPECT_FLOAT_EQ(p.position.y, height - 50.0f + 20.0f);
            EXPECT_EQ(p.colour.x, c.colour.x);
            EXPECT_EQ(p.colour.z, c.colour.z);
            EXPECT_EQ(lights.Data(i).alphaScale, 0.2f);
            EXPECT_GE(lights.Data(i).sizeScale, 4.0f * c.size);
            EXPECT_LE(lights.Data(i).sizeScale, 6.0f * c.size);
        }
    }
    gUpdateTimeDelta = 1.0f / 30.0f;
}

// Broken, it tells the centre (14, itself), counts for the smash bonus, flashes and sparks, and
// plays 108; every onibi it released explodes and is free again.
TEST_F(OnibiLanternTest, BurstTellsTheCentreAndExplodesItsOnibi) {
    Load("[Plain]\n{\nID = 3\npos = 0, 0, 0\nhitpoints = 1\nspawns = 3\nspawnDelay = 0\n"
         "alertRange = 500\n}\n");
    auto* l = PropAs<OnibiLantern>(3);
    ASSERT_NE(l, nullptr);
    walker->near = true;
    Frames(l, 4);
    std::vector<Onibi*> out;
    for (Onibi* o : Pool(l))
        if (o->GetState() != kOnibiNone) out.push_back(o);
    ASSERT_EQ(out.size(), 3u);
    for (Onibi* o : out)
        EXPECT_EQ(o->GetState(), kOnibiEmerge);
    Inbox().clear();
    lights.made.clear();
    ProgressFakes::Lines("sound");
    const int smashed = gb.smashBonusController->count;
    Message_ProjectileCollision beam;
    beam.id = kMsgProjectileCollision;
    beam.projectileKind = kProjectileLightBeam;
    l->Message(&beam);
    Frames(l, 1);
    EXPECT_EQ(l->stateMachine.GetState(), kSpawnerExplode);
    EXPECT_EQ(InboxOf(50), std::vector<int>{kMsgShatterProp});
    EXPECT_EQ(gb.smashBonusController->count, smashed + 1);
    size_t sparks = 0;
    for (const auto& m : lights.made)
        sparks += m->p.colour.z == 0.2f;
    EXPECT_EQ(sparks, 20u);
    EXPECT_GE(lights.made.size(), 21u) << "the flash, the sparks, the onibi's explosions";
    const std::vector<std::string> sounds = ProgressFakes::Lines("sound");
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sound 108"), sounds.end());
    for (Onibi* o : out) {
        EXPECT_EQ(o->GetState(), kOnibiNone);
        EXPECT_TRUE(o->groupMask & kGroupDisabled);
    }
}

} // namespace
