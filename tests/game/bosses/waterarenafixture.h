// Shared set-up of the flooded arena's tests, on the boss fixture: small models built in the
// test (reference points, sub-objects, a box), the arena's props made and loaded as the scene
// makes them, props that record the messages and riding moves they get (event targets, riders,
// bosses of the scald group), the steam system that jets spray into, and the world queries
// answered by the test where it says so (ArenaProbes).
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "engine/scene/creationtable.h"
#include "game/bosses/waterarena.h"
#include "game/bosses/waterarenamessages.h"
#include "game/effects/gameparticles.h"
#include "game/framework/heromessages.h"
#include "tests/game/bosses/arenaprobes.h"
#include "tests/game/bosses/bossfixture.h"
#include "tests/game/effects/particlerecorder.h"
#include "tests/support/handmodel.h"

namespace arenatest {

// A prop that notes the ids of the messages it gets, and, as a rider, answers where it stands
// (132) and follows the platform's moves (116).
struct Listener : OrnProp {
    OrnPropDescriptor type{};
    Matrix place;
    std::vector<int> heard;
    std::vector<OrnVector3> moves;
    Listener(u32 group = 0) {
        type.classMask = group;
        descriptor = &type;
        OrnProp::Init();
        place.SetIdentity();
        matrix = &place;
    }
    void Message(OrnMessage* m) override {
        heard.push_back(m->id);
        if (m->id == kMsgGetPos) {
            auto* ask = static_cast<Message_GetPos*>(m);
            const OrnVector3 at = place.GetTranslation();
            ask->position = OrnVector4(at.x, at.y, at.z, 0.0f);
            ask->answered = true;
        } else if (m->id == kMsgPlatformMove) {
            const OrnVector4* p = static_cast<Message_PlatformMove*>(m)->newPosition;
            const OrnVector3 at(p->x, p->y, p->z);
            moves.push_back(at);
            place.SetTranslation(at);
        }
    }
    int Count(int id) const {
        int n = 0;
        for (int h : heard)
            n += h == id ? 1 : 0;
        return n;
    }
};

// A bare animation script of the clips given ("name loop" or "name once"), each 30 frames.
struct Script {
    OrnAnimScriptTemplate tpl{};
    OrnAnimScript type;
    explicit Script(const std::vector<std::string>& clips) {
        std::string text = "mesh arena\nskeleton arena\n";
        for (const std::string& c : clips) {
            const size_t space = c.find(' ');
            text += "anim " + c.substr(0, space) + "\n0-30\n";
            if (c.substr(space + 1) == "loop") text += "cycle loop\n";
        }
        int size = 0;
        tpl.data = OrnAnimScript_Parse(text.c_str(), int(text.size()), "arena.bad", &size);
        tpl.refCount = 1 << 20;
        type.scriptTemplate = &tpl;
    }
    ~Script() {
        if (tpl.data) Fx_Free(tpl.data);
    }
};

struct RefPoint {
    std::string name;
    OrnVector3 at;
};

// A prop of an arena class with its type, its own model and (when the type has clips) its own
// animation player; all held here so that their addresses stay put.
template <typename Prop, typename Type> struct Rig {
    std::unique_ptr<HandModel> typeModel, body;
    std::unique_ptr<Script> script;
    OrnAnimScript player;
    Type type{};
    Prop prop{};
};

struct WaterArenaTest : bosstest::BossTest {
    using PistonRig = Rig<PistonPlatform, PistonPlatformDescriptor>;
    using ValveRig = Rig<WaterValve, WaterValveDescriptor>;
    using BulgeRig = Rig<WaterPipeBulge, WaterPipeBulgeDescriptor>;
    using RuvRig = Rig<SteamRuv, SteamRuvDescriptor>;

    std::vector<std::unique_ptr<PistonRig>> pistons;
    std::vector<std::unique_ptr<ValveRig>> valves;
    std::vector<std::unique_ptr<BulgeRig>> bulges;
    std::vector<std::unique_ptr<RuvRig>> ruvs;
    std::vector<std::unique_ptr<ParticleRecorder<SteamRuvPS>>> steamSystems;
    OrnPropDescriptor steamType{};
    const OrnPropCreationTable steamRow{"CLS_SteamRuvPS",
                                        OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
                                        OrnPropCreation_NewProp<SteamRuvPS>};

    void SetUp() override {
        BossTest::SetUp();
        ArenaProbes::Reset();
        steamType.Init();
        steamType.name = const_cast<char*>("SteamRuvPS");
        steamType.creationRow = &steamRow;
    }
    void TearDown() override {
        for (auto& r : ruvs)
            Unload(r.get());
        for (auto& r : valves) {
            r->prop.turnSound.voice = 0; // the recorder's pretend voice
            Unload(r.get());
        }
        for (auto& r : bulges)
            Unload(r.get());
        for (auto& r : pistons)
            Unload(r.get());
        LinkFakes::hooks.createProp = nullptr;
        ArenaProbes::Reset();
        BossTest::TearDown();
        ruvs.clear();
        valves.clear();
        bulges.clear();
        pistons.clear();
        steamSystems.clear();
        SteamRuv::pSteamPS = nullptr;
    }
    template <typename R> static void Unload(R* r) {
        r->prop.model = nullptr; // the test's own
        r->prop.animScript = nullptr;
        r->prop.Deinit();
        r->type.model = nullptr;
        r->type.animScript = nullptr;
        r->type.Deinit();
    }

    // Loads a prop of the rig's class as the scene does: the type (with its model and clips),
    // then the prop at `at` turned by `yaw`; `beforeLoad` runs just before the prop's LoadDone.
    template <typename R>
    R* Load(std::unique_ptr<R> r, const char* typeName, const OrnVector3& at,
            const std::vector<std::string>& subs, const std::vector<RefPoint>& refs,
            const std::vector<std::string>& clips, float yaw = 0.0f,
            const std::function<void(R*)>& beforeLoad = nullptr) {
        std::vector<std::string> refNames;
        std::vector<OrnVector3> refAt;
        for (const RefPoint& p : refs) {
            refNames.push_back(p.name);
            refAt.push_back(p.at);
        }
        r->typeModel = std::make_unique<HandModel>(subs, refNames, refAt);
        r->body = std::make_unique<HandModel>(subs, refNames, refAt);
        if (!clips.empty()) r->script = std::make_unique<Script>(clips);
        r->type.Init();
        r->type.name = const_cast<char*>(typeName);
        r->type.model = &r->typeModel->model;
        r->type.animScript = r->script ? &r->script->type : nullptr;
        r->type.LoadDone();
        r->prop.descriptor = &r->type;
        r->prop.Init();
        r->prop.model = &r->body->model;
        r->prop.matrix = &r->body->model.placement;
        if (r->script) {
            r->player = OrnAnimScript{};
            r->player.scriptTemplate = &r->script->tpl;
            r->prop.animScript = &r->player;
        }
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = at;
        OrnProp::loadInfo.rot = OrnVector3(0.0f, yaw, 0.0f);
        // The model stands where the instance is, as the scene's model service puts it.
        OrnProp::loadInfo.LoadDone();
        r->body->model.placement = OrnProp::loadInfo.matrix;
        if (beforeLoad) beforeLoad(r.get());
        r->prop.LoadDone();
        r->prop.Resolve();
        return r.release();
    }

    // A piston platform of the type name at `at` with the reference points given and, when
    // listed, a path through the waypoints (after the platform's own position).
    PistonPlatform& Piston(const char* typeName, const OrnVector3& at,
                           const std::vector<RefPoint>& refs,
                           std::initializer_list<OrnVector3> path = {}, float yaw = 0.0f) {
        auto load = [path](PistonRig* r) {
            if (path.size() > 0) LoadWaypoints(&r->prop.waypoints, OrnProp::loadInfo.pos, path);
        };
        pistons.emplace_back(Load(std::make_unique<PistonRig>(), typeName, at, {}, refs, {}, yaw,
                                  std::function<void(PistonRig*)>(load)));
        return pistons.back()->prop;
    }
    // The four guides at the platform's corners and three navigation points.
    static std::vector<RefPoint> PistonPoints() {
        return {{"r_guide01", {-100, 0, -100}}, {"r_guide02", {100, 0, -100}},
                {"r_guide03", {100, 0, 100}},   {"r_guide04", {-100, 0, 100}},
                {"r_point01", {-50, 0, 0}},     {"r_point02", {50, 0, 0}},
                {"r_point03", {0, 0, 50}}};
    }

    // A valve with the turning cycle (or none) at `at`.
    WaterValve& Valve(const OrnVector3& at, bool withClip = true) {
        std::vector<std::string> clips;
        if (withClip)
            clips = {"idle01 loop"};
        else
            clips = {"other01 loop"};
        valves.emplace_back(Load(std::make_unique<ValveRig>(), "WaterValve", at, {}, {}, clips));
        HandModel& m = *valves.back()->body;
        SetBox(m, OrnVector3(-40, 0, -40), OrnVector3(80, 80, 80));
        return valves.back()->prop;
    }
    // A bulge with its "pulse" clip (looping when asked).
    WaterPipeBulge& Bulge(bool looping = false) {
        bulges.emplace_back(Load(std::make_unique<BulgeRig>(), "WaterPipeBulge",
                                 OrnVector3(0, 0, 0), {}, {},
                                 {std::string("pulse ") + (looping ? "loop" : "once")}));
        return bulges.back()->prop;
    }
    // A ruv with its three outlets and emitter (unless left out) at `at`.
    SteamRuv& Ruv(const OrnVector3& at, bool outlets = true, bool emitter = true) {
        std::vector<std::string> subs;
        if (outlets) subs = {"m_SteamRuv1", "m_SteamRuv2", "m_SteamRuv3"};
        std::vector<RefPoint> refs;
        if (emitter) refs = {{"r_SteamEmitter", {0, 20, 30}}};
        ruvs.emplace_back(Load(std::make_unique<RuvRig>(), "SteamRuv", at, subs, refs, {}));
        SetBox(*ruvs.back()->body, OrnVector3(-30, 0, -30), OrnVector3(60, 60, 60));
        return ruvs.back()->prop;
    }
    static void SetBox(HandModel& m, const OrnVector3& min, const OrnVector3& size) {
        m.data.bv.min[0] = min.x;
        m.data.bv.min[1] = min.y;
        m.data.bv.min[2] = min.z;
        m.data.bv.size[0] = size.x;
        m.data.bv.size[1] = size.y;
        m.data.bv.size[2] = size.z;
        m.data.bv.radius = 0.0f;
    }

    // From now on "SteamRuvPS" is made as a steam system that keeps its particles, by its own
    // row; with `known` false the data lack the type (a plain prop comes back).
    void SteamType(bool known = true) {
        UseScene();
        LinkFakes::hooks.createProp = [this, known](OrnSceneManager*,
                                                    const char* type) -> OrnProp* {
            if (!known || std::string(type) != "SteamRuvPS") return &plainProp;
            steamSystems.push_back(std::make_unique<ParticleRecorder<SteamRuvPS>>());
            ParticleRecorder<SteamRuvPS>* s = steamSystems.back().get();
            s->descriptor = &steamType;
            s->drag = 0.945f;
            return s;
        };
    }
    Listener plainProp;

    static void Bare(OrnProp* p, int id) {
        OrnMessage m{id};
        p->Message(&m);
    }
    void Frame(OrnProp* p, float dt = 1.0f / 60.0f) {
        gUpdateTimeDelta = dt;
        gb.levelTime += dt;
        p->Update();
    }
};

} // namespace arenatest
