// The designers' wiring end to end: a rolling ball enters a sphere trigger, whose "OnEnter"
// fires a relay that switches on a teleporter (its light spiral appears) and a zone trigger
// around the ball's resting place, whose group holds a crate. Also the classes the factory
// rows make.
#include <cstring>
#include <typeinfo>

#include "engine/core/math/random.h"

#include "game/triggers/conditionaltrigger.h"
#include "game/triggers/scriptprop.h"
#include "game/triggers/teleportprop.h"
#include "game/triggers/triggerprop.h"
#include "tests/game/triggers/triggerfixture.h"
#include "game/demo/demoextras.h"
#include "game/effects/gameparticles.h"

namespace {

const char* kWiredLevel = "[Ball]\n{\nID = 5, ball\npos = -300, 0, 0\n}\n"
                          "[Trigger]\n{\nID = 30, balltrigger\nTriggerTargetID = 5\n"
                          "triggersphere\n{\npos = 0, 0, 0\nradius = 40\n}\n"
                          "OnEnter\n{\nMessage = ScriptTrigger\nTargetID = 6\n}\n}\n"
                          "[Relay]\n{\nID = 6, relay\n"
                          "Message0\n{\nMessage = Activate\nTargetID = 7\n}\n"
                          "Message1\n{\nMessage = Activate\nTargetID = 8\n}\n}\n"
                          "[Teleport]\n{\nID = 7, teleporter\nbActive = 0\n"
                          "ParticlePos = -600, 0, 0\nTeleportPos = 0, 0, 0\n"
                          "triggersphere\n{\npos = -600, 0, 0\nradius = 60\n}\n}\n"
                          "[Zone]\n{\nID = 8, zone\nbActive = 0\nTriggerTargetID = 5\n"
                          "enableZones = 2\ntriggerbox\n{\npos = 400, 0, 0\nwidth = 100\n"
                          "height = 100\ndepth = 100\n}\n}\n"
                          "[Crate]\n{\nID = 40, crate\npos = 400, 0, 200\nzone = 2\n}\n"
                          "[LightParticleSystem]\n{\npos = 0, 0, 0\n}\n";

// What a run shows, frame by frame.
struct Trace {
    int teleporterOn = -1;  // first frame the teleporter is active
    int firstParticle = -1; // first frame with light particles
    int zoneOn = -1;        // first frame the crate's group is on
    int crateUpdates = 0;
    int particles = 0;
    OrnVector4 firstPosition{0, 0, 0, 0};
    bool operator==(const Trace& o) const {
        return teleporterOn == o.teleporterOn && firstParticle == o.firstParticle &&
               zoneOn == o.zoneOn && crateUpdates == o.crateUpdates && particles == o.particles &&
               firstPosition.x == o.firstPosition.x && firstPosition.y == o.firstPosition.y &&
               firstPosition.z == o.firstPosition.z;
    }
};

class TriggerWiringTest : public TriggerTest {
  protected:
    Trace Run(int frames) {
        viewSeed = 77;
        LoadLevel(kWiredLevel);
        scene->SetActivePoint(OrnVector3(0, 0, 0));
        Trace t;
        TeleportProp* teleporter = PropAs<TeleportProp>(7);
        ReceiverProp* crate = PropAs<ReceiverProp>(40);
        EXPECT_NE(teleporter, nullptr);
        EXPECT_NE(crate, nullptr);
        EXPECT_NE(gb.lightParticleSystem, nullptr);
        if (!teleporter || !crate || !gb.lightParticleSystem) return t;
        for (int f = 0; f < frames; f++) {
            scene->UpdateProps();
            if (t.teleporterOn < 0 && teleporter->trigger.IsActive()) t.teleporterOn = f;
            if (t.firstParticle < 0 && gb.lightParticleSystem->particleCount > 0) {
                t.firstParticle = f;
                OrnBaseParticleSystem::ParticleRec it;
                t.firstPosition = gb.lightParticleSystem->GetFirstParticle(&it)->position;
            }
            if (t.zoneOn < 0 && (scene->activeGroups & 2u)) t.zoneOn = f;
        }
        t.crateUpdates = crate->updates;
        t.particles = gb.lightParticleSystem->particleCount;
        return t;
    }
};

TEST_F(TriggerWiringTest, TheBallSwitchesOnTheTeleporterAndTheCrateAndRunsRepeat) {
    Trace first = Run(420);
    // The ball reaches the sphere's edge (x -40) after about 2.2 s, the zone (x 350) after
    // about 5.4 s.
    EXPECT_GE(first.teleporterOn, 125);
    EXPECT_LE(first.teleporterOn, 135);
    // The spiral appears at the teleporter's next update, in this frame or the next by the
    // update order.
    EXPECT_GE(first.firstParticle, first.teleporterOn);
    EXPECT_LE(first.firstParticle, first.teleporterOn + 1);
    EXPECT_NEAR(first.firstPosition.y, 10.0f, 1e-3f);
    EXPECT_GE(first.zoneOn, 320);
    EXPECT_LE(first.zoneOn, 330);
    EXPECT_EQ(first.crateUpdates, 420 - first.zoneOn - 1) << "the crate updates once on";
    // The stand-in's sparks live a second: about 30 are alive.
    EXPECT_GE(first.particles, 28);
    EXPECT_LE(first.particles, 32);
    EXPECT_EQ(PropAs<TriggerProp>(30)->trigger.flags & kTriggerLatched, u32(0))
        << "the ball has rolled through";
    // Again from a fresh load: the same frames and the same particles.
    scene->Deinit();
    Inbox().clear();
    EXPECT_EQ(Run(420), first);
}

// ---- the classes the rows make ----

struct ClassRow {
    const char* key;
    bool (*isProp)(OrnProp*);
    const std::type_info& descriptor;
};

const ClassRow kClassRows[] = {
    {"CLS_TriggerProp",
     [](OrnProp* p) { return typeid(*p) == typeid(TriggerProp) && !dynamic_cast<NyxProp*>(p); },
     typeid(OrnPropDescriptor)},
    {"CLS_FallDieTriggerProp",
     [](OrnProp* p) {
         return typeid(*p) == typeid(FallDieTriggerProp) && dynamic_cast<TriggerProp*>(p);
     },
     typeid(OrnPropDescriptor)},
    {"CLS_TriggerZoneProp",
     [](OrnProp* p) {
         return typeid(*p) == typeid(TriggerZoneProp) && dynamic_cast<TriggerProp*>(p);
     },
     typeid(OrnPropDescriptor)},
    {"CLS_TeleportProp",
     [](OrnProp* p) { return typeid(*p) == typeid(TeleportProp) && dynamic_cast<TriggerProp*>(p); },
     typeid(OrnPropDescriptor)},
    {"CLS_ScriptProp",
     [](OrnProp* p) {
         // Its script object is built, every field zero, before Init.
         auto* s = dynamic_cast<ScriptProp*>(p);
         return typeid(*p) == typeid(ScriptProp) && !dynamic_cast<NyxProp*>(p) &&
                !s->script.active && !s->script.bActive && s->script.messages[7].id == 0;
     },
     typeid(OrnPropDescriptor)},
    {"CLS_ConditionalTriggerProp",
     [](OrnProp* p) {
         return typeid(*p) == typeid(ConditionalTriggerProp) && dynamic_cast<NyxProp*>(p) &&
                !dynamic_cast<TriggerProp*>(p);
     },
     typeid(NyxPropDescriptor)},
    {"CLS_LightParticleSystem",
     [](OrnProp* p) { return dynamic_cast<OrnParticleSystem*>(p) != nullptr; },
     typeid(OrnBaseParticleSystemDescriptor)},
};

TEST_F(TriggerTest, FactoryRowsMakeTheirClasses) {
    for (const ClassRow& c : kClassRows) {
        const OrnPropCreationTable* row = ClassTable_Rows();
        while (row->key && strcmp(row->key, c.key) != 0)
            row++;
        ASSERT_NE(row->key, nullptr) << c.key;
        OrnPropDescriptor* d = row->createDescriptor();
        OrnProp* p = row->createProp();
        ASSERT_NE(d, nullptr) << c.key;
        ASSERT_NE(p, nullptr) << c.key;
        EXPECT_TRUE(typeid(*d) == c.descriptor) << c.key;
        EXPECT_TRUE(c.isProp(p)) << c.key;
        Orn_Delete(p);
        Orn_Delete(d);
    }
}

} // namespace
