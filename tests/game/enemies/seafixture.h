// Shared set-up of the tests of the sea creatures, the water cannon and the standing figures,
// on the boss tests' fixture (the enemy tests' world and hero, the recording fakes of sounds
// and rumble, a camera that notes its shakes, a scene that delivers area messages): a fake
// submarine named "SUB" that the props find by name, props of any of these classes loaded from
// instance lines as the scene loads them (each with a bare or hand-built model and a player of
// the test's clips), and a fixed frame.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/fx/animscript.h"
#include "engine/scene/creationtable.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "tests/game/bosses/arenaprobes.h"
#include "tests/game/bosses/bossfixture.h"
#include "tests/support/handmodel.h"

namespace seatest {

// Every clip the sea creatures, the cannon and the figures ask for, each short; the idles and
// the loops loop.
inline const char* SeaScript() {
    return "mesh sea\nskeleton sea\n"
           "anim idle01\n0-10\ncycle loop\n"
           "anim swim01\n0-10\ncycle loop\n"
           "anim rangedloop01\n0-10\ncycle loop\n"
           "anim Flinch01\n0-10\n"
           "anim RangedEntry01\n0-10\n"
           "anim RangedLoop01\n0-10\n"
           "anim DeathEntry01\n0-10\n"
           "anim DeathLoop01\n0-10\ncycle loop\n";
}

// The submarine as the creatures see it: a prop named "SUB" at a place, of the hero's side.
struct FakeSub : OrnProp {
    OrnPropDescriptor type{};
    Matrix place;
    std::vector<int> heard;
    FakeSub() {
        place.SetIdentity();
        matrix = &place;
        type.classMask = kPropClassHero;
        type.name = const_cast<char*>("SUB");
        descriptor = &type;
    }
    void At(const OrnVector3& at) { place.SetTranslation(at); }
    void Message(OrnMessage* m) override { heard.push_back(m->id); }
};

struct SeaTest : bosstest::BossTest {
    FakeSub sub;
    bool subPlaced = false;
    OrnProp* inkManager = nullptr; // what the scene answers for the ink manager's name
    std::vector<NyxPropDescriptor*> types;
    std::vector<std::function<void()>> typeDeinits;
    std::vector<NyxProp*> props;
    std::vector<std::unique_ptr<Model>> seaBodies;
    std::vector<std::unique_ptr<OrnAnimScript>> players;
    std::vector<OrnIni*> inis;
    OrnAnimScriptTemplate seaTpl{};
    OrnAnimScript seaScript;
    OrnSceneManager* seaSavedScene = nullptr;

    void SetUp() override {
        BossTest::SetUp();
        UseScene();
        int size = 0;
        const char* text = SeaScript();
        seaTpl.data = OrnAnimScript_Parse(text, int(strlen(text)), "sea.bad", &size);
        seaTpl.refCount = 1 << 20;
        seaScript = OrnAnimScript{};
        seaScript.scriptTemplate = &seaTpl;
        LinkFakes::hooks.findProp = [this](OrnSceneManager*, const char* name) -> OrnProp* {
            if (subPlaced && Str_CompareIgnoreCase(name, "SUB") == 0) return &sub;
            if (Str_CompareIgnoreCase(name, "CuttleFishInk_ProjMgr_01") == 0) return inkManager;
            return nullptr;
        };
        gb.gameStateData.SetCurrentLevel(kLevelW5b);
        ArenaProbes::Reset();
    }
    void TearDown() override {
        for (NyxProp* p : props) {
            p->animScript = nullptr;
            p->Deinit();
            p->collisionInfo.enabled = false;
        }
        for (auto& d : typeDeinits)
            d();
        for (OrnIni* ini : inis) {
            ini->Deinit();
            delete ini;
        }
        if (seaTpl.data) Fx_Free(seaTpl.data);
        ArenaProbes::Reset();
        gb.gameStateData.SetCurrentLevel(kLevelW2a);
        BossTest::TearDown();
        // The collision world that held their items is gone: the props can go too.
        for (NyxProp* p : props)
            delete p;
        props.clear();
        for (NyxPropDescriptor* d : types)
            delete d;
        types.clear();
    }
    void PlaceSub(const OrnVector3& at) {
        subPlaced = true;
        sub.At(at);
    }
    // A type of class D, named, with the test's clips (or none) and its model, loaded after
    // its own type lines.
    template <typename D>
    D* Type(const char* name, Model* typeModel = nullptr, const std::string& lines = "",
            bool clips = true) {
        D* d = new D();
        types.push_back(d);
        d->Init();
        d->name = const_cast<char*>(name);
        d->animScript = clips ? &seaScript : nullptr;
        d->model = typeModel;
        for (OrnIniLine* l = Parse(lines); l; l = inis.back()->GetNextLine(l))
            d->LoadLine(l);
        d->LoadDone();
        typeDeinits.push_back([d]() {
            d->animScript = nullptr;
            d->model = nullptr;
            d->Deinit();
        });
        return d;
    }
    // A prop of class P of the type, from its instance lines, with the model given (a bare one
    // of its own otherwise), loaded and resolved as the scene does.
    template <typename P>
    P* Make(NyxPropDescriptor* type, const std::string& lines, Model* own = nullptr) {
        P* p = new P();
        props.push_back(p);
        p->descriptor = type;
        p->Init();
        Model* m = own;
        if (!m) {
            seaBodies.push_back(std::make_unique<Model>());
            m = seaBodies.back().get();
            m->placement.SetIdentity();
            m->colour = OrnVector4(1, 1, 1, 1);
        }
        p->model = m;
        p->matrix = &m->placement;
        if (type->animScript) {
            players.push_back(std::make_unique<OrnAnimScript>());
            players.back()->scriptTemplate = &seaTpl;
            p->animScript = players.back().get();
        }
        OrnProp::loadInfo.Init();
        for (OrnIniLine* l = Parse(lines); l; l = inis.back()->GetNextLine(l)) {
            OrnProp::loadInfo.LoadLine(l);
            p->LoadLine(l);
        }
        p->matrix->SetTranslation(OrnProp::loadInfo.pos);
        p->LoadDone();
        p->Resolve();
        p->Reset();
        scene.props.push_back(p);
        return p;
    }
    OrnIniLine* Parse(const std::string& lines) {
        OrnIni* ini = new OrnIni();
        memset(static_cast<void*>(ini), 0, sizeof(*ini));
        ini->ParseData(lines.c_str(), int(lines.size()), kIniFlagNoEmptyLines);
        inis.push_back(ini);
        return ini->GetFirstLine();
    }
    // n frames of one prop, a sixtieth of a second each.
    static void Run(OrnProp* p, int n = 1) {
        for (int i = 0; i < n; i++) {
            gUpdateTimeDelta = 1.0f / 60.0f;
            gb.levelTime += gUpdateTimeDelta;
            p->Update();
        }
    }
    // The submarine's contact test sent to a prop: at the point with the hull's radius; the
    // word it leaves (non-zero: the prop claimed it).
    static u32 SubContact(OrnProp* p, const OrnVector3& at, float radius = 100.0f) {
        OrnVector3 point = at;
        u32 word = 0;
        Message_CharacterCollision m;
        m.id = kMsgCharacterCollision;
        m.point = &point;
        m.radius = radius;
        m.sender = nullptr;
        m.result = &word;
        p->Message(&m);
        return word;
    }
    // A projectile hit of the kind, and the reply the prop left.
    static int Shoot(OrnProp* p, int kind = kProjectileSubmarinePulse) {
        GameCollisionResult r{};
        r.owner = p;
        Message_ProjectileCollision m;
        m.id = kMsgProjectileCollision;
        m.projectileKind = kind;
        m.result = &r;
        p->Message(&m);
        return m.handled;
    }
    static void Bare(OrnProp* p, int id) {
        OrnMessage m{id};
        p->Message(&m);
    }
    // The events of the sounds started, in order.
    static std::vector<int> SoundEvents() {
        std::vector<int> out;
        for (const ProgressFakes::SoundCall& s : ProgressFakes::sounds())
            out.push_back(s.event);
        return out;
    }
    static int SoundCount(int event) {
        int n = 0;
        for (const ProgressFakes::SoundCall& s : ProgressFakes::sounds())
            n += s.event == event ? 1 : 0;
        return n;
    }
};

} // namespace seatest
