// A cutscene script for the event tests: actor 0 "Rig" with feet, a hand, a rocket bone, a
// lava walker's legs,
// numbered glow points, a rocket emitter, ruv jets and two sub-objects; actor 1 "Ghost" whose
// animation script is missing; actor 2 a plain puppet. The level's shared particle systems
// are recorders that hand out particles of their own and keep the foot-step bursts asked of
// them; the event sound is recorded instead of played.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/random.h"
#include "engine/render/model.h"
#include "game/cutscene/cutscene.h"
#include "game/cutscene/cutsceneevents.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "tests/game/cutscene/trellifixture.h"
#include "tests/game/effects/recordingparticles.h"

// Stages a rig, its animation and a three-actor script for tests that fire cutscene events. SetUp
// builds the disc and loads the script, then points the global particle systems at recorders and
// swaps the two static sound hooks before initialising the event handler. Send passes event text
// to that handler with the loaded player, and a test then reads the recorders and the sound log.
// TearDown puts the globals and hooks back, since both outlive a single test.
struct EventsSound {
    int sound, volume;
};

// Lives outside the fixture because the sound hook is a plain function pointer, so its lambda can
// capture no fixture object. The log therefore outlasts each test, and SetUp has to clear it.
inline std::vector<EventsSound>& EventsSounds() {
    static std::vector<EventsSound> log;
    return log;
}

class EventsTest : public TrelliTest {
  protected:
    void SetUp() override {
        TrelliTest::SetUp();
        AddActorFiles("puppet");
        // Both root keys hold the same values, so the rig stands still from frame 0 to 30 and the
        // node positions can serve as fixed expectations.
        AddAnim("rig", "node z_Act_Root - 0 0 0\n"
                       "node z_Act_Foot_L z_Act_Root -10 5 0\n"
                       "node z_Act_Foot_R z_Act_Root 10 5 0\n"
                       "node Z_DX1_weapon z_Act_Root 20 60 0\n"
                       "node z_Rocket_base z_Act_Root 0 80 0\n"
                       "node z_lav_Base z_Act_Root 0 0 0\n"
                       "node z_lav_shin_L z_Act_Root 0 0 0\n"
                       "node z_lav_shin_R z_Act_Root 0 150 0\n"
                       "key z_Act_Root 0 0 0 0 0 0 0 1\nkey z_Act_Root 30 0 0 0 0 0 0 1\n");
        // Repeats the skeleton's nodes at the same positions; a change to one list belongs in the
        // other too.
        AddModel("rig", "node z_Act_Root 0 0 0\nnode z_Act_Foot_L -10 5 0\n"
                        "node z_Act_Foot_R 10 5 0\nnode Z_DX1_weapon 20 60 0\n"
                        "node z_Rocket_base 0 80 0\nnode z_lav_Base 0 0 0\n"
                        "node z_lav_shin_L 0 0 0\nnode z_lav_shin_R 0 150 0\n"
                        "o A_body\nusemtl red\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf -4 -3 -2 -1\n"
                        "o B_visor\nusemtl red\nv 0 9 0\nv 1 9 0\nv 1 10 0\nv 0 10 0\n"
                        "f -4 -3 -2 -1\n"
                        "ref r_01_glow 5 40 0 1\nref r_02_glow -5 40 0 1\n"
                        "ref rx01_glow 0 0 0 1\nref r_Rocket_emitter_rocket 0 90 0 1\n"
                        "ref r_Ruv01 -3 0 0 1\nref r_Ruv02 3 0 0 1\n");
        // Both event ranges, 0-5 and 10-15, lie inside the 0-30 walk.
        Add("rig.bad", "mesh rig\nskeleton rig\nanim walk\n0-30\ncycle loop\n"
                       "event stride 0-5\nevent FootStep 10-15\n");
        StartDisc();
        Load("[ACTOR_DATA]\nh\na = Rig, rig\nb = Ghost, nosuch\nc = Pilot, puppet\n");
        // Copied before Init and the assignments below, so one assignment in TearDown restores
        // every field.
        saved = gb;
        gb.Init();
        gb.levelNumber = 1;
        gb.sceneManager = nullptr;
        gb.hero = nullptr;
        gb.lightParticleSystem = &light;
        gb.fireParticleSystem = &fire;
        gb.rocketParticleSystem = &rocket;
        gb.footDustParticleSystem = &dust;
        gb.footGrassParticleSystem = &grass;
        gb.footGravelParticleSystem = &gravel;
        gb.footWaterParticleSystem = &water;
        gb.footRippleParticleSystem = &ripple;
        EventsSounds().clear();
        savedKeep = CutsceneEvents::pKeepSound;
        savedResolve = CutsceneEvents::pResolveSound;
        CutsceneEvents::pKeepSound = [](NyxSoundPlayer*, int sound, int volume) {
            EventsSounds().push_back({sound, volume});
        };
        // Only "hum" resolves, to 42; any other name gives 0. The name must not be null, as a
        // std::string is built from it.
        CutsceneEvents::pResolveSound = [](const char* name) {
            return std::string(name) == "hum" ? 42 : 0;
        };
        ev.Init();
    }
    void TearDown() override {
        // Runs while the recorders are still installed and the actors still loaded; the base
        // TearDown frees the script last.
        ev.Deinit();
        CutsceneEvents::pKeepSound = savedKeep;
        CutsceneEvents::pResolveSound = savedResolve;
        gb = saved;
        TrelliTest::TearDown();
    }
    Model* RigModel() { return player.actors[0].animScript->model; }
    OrnAnimScript* RigScript() { return player.actors[0].animScript; }
    // Dispatches directly, so no animation has to reach an event's frame first.
    void Send(const char* text) { ev.Dispatch(&player, text); }
    // Every particle any recorder made.
    size_t AllMade() const {
        return light.made.size() + fire.made.size() + rocket.made.size() + dust.made.size() +
               grass.made.size() + gravel.made.size() + water.made.size() + ripple.made.size();
    }

    CutsceneEvents ev{};
    GameGlobals saved;
    void (*savedKeep)(NyxSoundPlayer*, int, int) = nullptr;
    int (*savedResolve)(const char*) = nullptr;
    // Members of the fixture, which the test framework constructs anew for each test, so these
    // need no clearing.
    RecordingSystem<LightParticleSystem> light;
    RecordingSystem<FireParticleSystem> fire;
    RecordingSystem<RocketParticleSystem> rocket;
    RecordingFootSystem<FootDustParticleSystem> dust;
    RecordingFootSystem<FootGrassParticleSystem> grass;
    RecordingFootSystem<FootGravelParticleSystem> gravel;
    RecordingFootSystem<FootWaterParticleSystem> water;
    RecordingFootSystem<FootRippleParticleSystem> ripple;
};
