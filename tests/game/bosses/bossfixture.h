// Shared set-up of the boss tests, on the enemies' fixture (its floor at 0, water west of
// x = -1000 and a ledge 400 high east of the start; the real hero of the movement tests as the
// target; a fixed frame time, seeded generators and the recording fakes for sounds): the
// action-figure type with every clip of its animation script, figures made as the scene makes
// them (each with a bare model of its own), the hero's cling record with his three spots
// present (his nodes lie at his position: he has no model here), a fake boss that owns
// figures, records what they tell it and answers the magnet question when charged, and a
// scene that notes the area messages and delivers them by group and radius. The recording fakes
// of the cutscene manager, the voice-over, the rumble and the sounds are ProgressFakes' (on for
// every test here): a test scripts the cutscenes' answers and reads the calls from its log. On
// request: a camera that notes its messages, a light system that keeps its particles, and an
// animation event fired by name.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/fx/particles.h"
#include "engine/scene/scenemanager.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/effects/gameparticles.h"
#include "game/bosses/zorvan.h"
#include "game/bosses/zorvanmessages.h"
#include "game/framework/heromessages.h"
#include "tests/game/effects/particlerecorder.h"
#include "tests/game/enemies/enemyfixture.h"
#include "tests/game/props/progressfakes.h"

namespace bosstest {

// The figure's clips, each a short one (the idles, the loops and the run cycle).
inline std::string ZorVanScript() {
    std::string s = "mesh demo_zorvan\nskeleton demo_zorvan\n";
    const char* loops[] = {"Idle01",         "AttackIdle01", "Run01",    "ClingLoop01",
                           "ClingLoop02",    "HangOn01",     "HangOn02", "HangOn03",
                           "RepelledLoop01", "BounceLoop",   "gum01"};
    const char* once[] = {"Alert01",        "DeathEntry01", "DeathLoop01", "ClingEntry01",
                          "ClingEntry02",   "ClingExit01",  "ClingExit02", "RepelledEntry01",
                          "RepelledExit01", "GetUp01",      "Melee01",     "Melee02",
                          "Alive01",        "BounceEntry",  "BounceExit",  "Flail01"};
    for (const char* a : loops)
        s += std::string("anim ") + a + "\n0-10\ncycle loop\n";
    for (const char* a : once)
        s += std::string("anim ") + a + "\n0-10\n";
    return s;
}

// The boss the figures belong to: it records the messages it gets (the killed figures apart)
// and, while charged, answers 28 with its neck.
struct FakeBoss : OrnProp {
    OrnPropDescriptor type{};
    Matrix place;
    std::vector<int> heard;
    std::vector<ZorVan*> killed;
    bool charged = false;
    OrnVector3 neck;
    FakeBoss() {
        place.SetIdentity();
        matrix = &place;
        type.classMask = 2; // the group the figures ask the magnet question in
        descriptor = &type;
    }
    void At(const OrnVector3& at) { place.SetTranslation(at); }
    void Message(OrnMessage* m) override {
        heard.push_back(m->id);
        if (m->id == kMsgZorVanKilled)
            killed.push_back(static_cast<Message_ZorVanKilled*>(m)->figure);
        if (m->id == kMsgTavikMagnetised && charged) {
            Message_TavikMagnetised* q = static_cast<Message_TavikMagnetised*>(m);
            q->magnetised = 1;
            q->charge = 1.0f;
            q->neck = OrnVector4(neck.x, neck.y, neck.z, 1.0f);
        }
    }
    int Count(int id) const {
        int n = 0;
        for (int h : heard)
            n += h == id ? 1 : 0;
        return n;
    }
};

// An area message as the scene got it.
struct SceneMessage {
    int id;
    unsigned mask;
    bool hasCentre;
    OrnVector3 centre;
    float radius;
};

// The scene as the bosses and figures use it: a manager whose group test is the real one (its
// groups as a fresh scene has them), and whose area messages are noted and delivered at once
// to the listed props whose type's group mask meets the message's (every one for mask 0),
// within the radius of the centre when there is one.
struct FakeScene {
    std::unique_ptr<OrnSceneManager> manager{new OrnSceneManager()};
    std::vector<OrnProp*> props;
    std::vector<SceneMessage> sent;

    FakeScene() {
        manager->activeGroups = kGroupUpdateMask;
        manager->excludedGroups = kGroupDisabled;
        manager->swapGroupMask = 0;
    }
    void Deliver(OrnMessage* m, unsigned mask, OrnVector3* centre, float radius) {
        sent.push_back({m->id, mask, centre != nullptr, centre ? *centre : OrnVector3(), radius});
        for (OrnProp* p : props) {
            const unsigned group = p->descriptor ? p->descriptor->classMask : 0u;
            if (mask && !(group & mask)) continue;
            if (centre && p->matrix &&
                (p->matrix->GetTranslation() - *centre).MagnitudeSquared() > radius * radius)
                continue;
            p->Message(m);
        }
    }
    int Count(int id) const {
        int n = 0;
        for (const SceneMessage& m : sent)
            n += m.id == id ? 1 : 0;
        return n;
    }
};

// The game camera, noting each message it gets before it handles it: the ids in order and the
// shakes (211) with their flag.
struct RecordingCamera : GameCamera {
    struct Shake {
        OrnVector3 shake;
        bool positiveOnly;
    };
    std::vector<int> heard;
    std::vector<Shake> shakes;
    void Message(OrnMessage* m) override {
        heard.push_back(m->id);
        if (m->id == kMsgCameraShake) {
            const ShakeCameraMessage* s = static_cast<ShakeCameraMessage*>(m);
            shakes.push_back({s->shake, s->bPositiveOnly});
        }
        GameCamera::Message(m);
    }
};

struct BossTest : enemytest::EnemyTest {
    ZorVanDescriptor figureType{};
    bool figureTypeMade = false;
    std::vector<ZorVan*> figures;
    std::vector<std::unique_ptr<Model>> bodies;
    ZorVanClingData cling;
    FakeBoss boss;
    FakeScene scene;
    OrnSceneManager* savedScene = nullptr;
    bool sceneUsed = false;
    OrnAnimScriptTemplate figureTpl{};
    OrnAnimScript figureScript;
    RecordingCamera* recordingCamera = nullptr;
    std::unique_ptr<ParticleRecorder<LightParticleSystem>> lights;

    void SetUp() override {
        EnemyTest::SetUp();
        ProgressFakes::scripted = true;
        hero.zorVanCling = &cling;
        for (int i = 0; i < kZorVanSpots; i++)
            cling.nodes[i] = i;
        cling.Reset();
    }
    void TearDown() override {
        for (ZorVan* f : figures) {
            f->Deinit();
            f->collisionInfo.enabled = false;
            retired.push_back(f);
        }
        figures.clear();
        if (figureTypeMade) {
            figureType.animScript = nullptr;
            figureType.Deinit();
        }
        if (figureTpl.data) Fx_Free(figureTpl.data);
        hero.zorVanCling = nullptr;
        if (recordingCamera) {
            gb.camera = &camera;
            recordingCamera->Deinit();
            delete recordingCamera;
            recordingCamera = nullptr;
        }
        if (lights) {
            gb.lightParticleSystem = nullptr;
            lights.reset();
        }
        if (sceneUsed) {
            LinkFakes::hooks.sendMessage = nullptr;
            gb.sceneManager = savedScene;
        }
        EnemyTest::TearDown();
        bodies.clear();
    }
    // The fake scene as the game's scene (the other tests run without one).
    void UseScene() {
        if (sceneUsed) return;
        sceneUsed = true;
        savedScene = gb.sceneManager;
        gb.sceneManager = scene.manager.get();
        LinkFakes::hooks.sendMessage = [this](OrnSceneManager*, OrnMessage* m, unsigned mask, bool,
                                              OrnVector3* centre, float radius) {
            scene.Deliver(m, mask, centre, radius);
        };
    }
    // A camera of the game camera's type, looking as the hero fixture's does, as the game's
    // camera; it notes the messages it gets.
    RecordingCamera& UseCamera() {
        if (!recordingCamera) {
            recordingCamera = new RecordingCamera();
            recordingCamera->descriptor = &cameraType;
            recordingCamera->Init();
            recordingCamera->LoadDone();
            recordingCamera->pSource->pos = camera.pSource->pos;
            recordingCamera->pTarget->pos = camera.pTarget->pos;
            gb.camera = recordingCamera;
        }
        return *recordingCamera;
    }
    // The level's light system, keeping every particle made in it.
    ParticleRecorder<LightParticleSystem>& MakeLights() {
        if (!lights) lights = std::make_unique<ParticleRecorder<LightParticleSystem>>();
        gb.lightParticleSystem = lights.get();
        return *lights;
    }
    // The named event of a script's events (numbered by its InitEvents) fires in this update,
    // as when its clip crosses the event's frames; false when no clip of the script has a
    // numbered event of that name.
    static bool FireEvent(OrnAnimScript& script, const char* name) {
        if (!script.scriptTemplate || !script.scriptTemplate->data) return false;
        OrnAnimScriptData* d = script.scriptTemplate->data;
        for (int e = 0; e < d->entryCount; e++)
            for (int k = 0; k < d->entries[e].eventCount; k++) {
                const OrnAnimEvent& ev = d->entries[e].events[k];
                if (ev.id < 0 || ev.id >= 32 || !ev.name || std::string(ev.name) != name) continue;
                script.eventMask |= u64(1) << ev.id;
                return true;
            }
        return false;
    }
    // The cutscene a boss asked for (by its play id) starts playing on this frame, plays, or
    // ends: its last frames, then the frame it finishes, when it is no longer active.
    static void CutsceneStarts(int playId) {
        ProgressFakes::answers().active.insert(playId);
        ProgressFakes::answers().starting.insert(playId);
    }
    static void CutscenePlays(int playId) {
        ProgressFakes::answers().active.insert(playId);
        ProgressFakes::answers().starting.erase(playId);
    }
    static void CutsceneCloses(int playId) { ProgressFakes::answers().closing.insert(playId); }
    static void CutsceneEnds(int playId) {
        ProgressFakes::Answers& a = ProgressFakes::answers();
        a.active.erase(playId);
        a.starting.erase(playId);
        a.closing.insert(playId);
        a.ending.insert(playId);
    }
    // The log lines of one kind of call ("rumble", "voice", "play", "sound" ...).
    static std::vector<std::string> Calls(const std::string& kind) {
        return ProgressFakes::Lines(kind);
    }
    // The figure type, its script parsed from text, loaded.
    void MakeFigureType() {
        const std::string text = ZorVanScript();
        int size = 0;
        figureTpl.data = OrnAnimScript_Parse(text.c_str(), int(text.size()), "zorvan.bad", &size);
        figureTpl.refCount = 1 << 20;
        figureScript = OrnAnimScript{};
        figureScript.scriptTemplate = &figureTpl;
        figureType = ZorVanDescriptor{};
        figureType.Init();
        figureType.name = const_cast<char*>("ZorVan");
        figureType.animScript = &figureScript;
        figureType.LoadDone();
        figureTypeMade = true;
    }
    // A figure standing at `at` (facing -z), loaded and resolved as the scene does.
    ZorVan* MakeFigure(const OrnVector3& at) {
        if (!figureTypeMade) MakeFigureType();
        ZorVan* f = new ZorVan();
        f->descriptor = &figureType;
        f->Init();
        bodies.push_back(std::make_unique<Model>());
        Model* m = bodies.back().get();
        m->placement.SetIdentity();
        m->placement.SetTranslation(at);
        f->model = m;
        f->matrix = &m->placement;
        f->animScript.scriptTemplate = &figureTpl;
        f->movement.startPos = at;
        f->LoadDone();
        f->Resolve();
        figures.push_back(f);
        return f;
    }
    // A figure in Attack, in the sub-state given (entered forced).
    ZorVan* FigureIn(const OrnVector3& at, int sub) {
        ZorVan* f = MakeFigure(at);
        f->SetState(kEnemyAttack, true);
        f->SetSubState(sub, true);
        return f;
    }
    void Step(ZorVan* f, float dt = 1.0f / 60.0f) {
        gUpdateTimeDelta = dt;
        gb.levelTime += dt;
        f->Update();
    }
    static void EndClip(ZorVan* f) { f->animScript.current.state |= kAnimStateEnded; }
    static OrnAnim* Clip(ZorVan* f, const char* name) { return f->animScript.GetAnim(name); }
    static bool Plays(ZorVan* f, const char* name) {
        return f->animScript.current.anim && f->animScript.current.anim == Clip(f, name);
    }
};

} // namespace bosstest
