// The ruv board made as the scene makes it (its row, instance lines parsed from text) over ground
// built in the test, with a board model of the test's own (a flat body and the two jet points 40
// behind and 20 to each side), an animation script with the board's ten clips, a hero stand-in
// that keeps what he is sent, the scene's broadcasts kept, rails as breakable props holding one
// grind line each, and the wheel fixture's dust, bales, fakes and frame time of 1/60 s.
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/fx/animscript.h"
#include "engine/fx/fxmem.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"
#include "engine/system/system.h"
#include "game/effects/screeneffect.h"
#include "game/framework/heromessages.h"
#include "game/props/breakables/shatterable.h"
#include "game/vehicles/ruskoruvboard.h"
#include "tests/game/linkfakes.h"
#include "tests/game/props/progressfixture.h"
#include "tests/game/vehicles/wheelsfixture.h"

namespace ruvtest {

using boattest::ExpectNear;
using querytest::MeshBuilder;

inline std::string BoardModel(bool jets) {
    std::string s = "node z_root 0 0 0\n"
                    "o m_Board\nusemtl red\nv -40 0 -80\nvw z_root\nv 40 0 -80\nvw z_root\n"
                    "v 40 10 80\nvw z_root\nv -40 10 80\nvw z_root\nf -4 -3 -2 -1\n";
    if (jets) s += "ref r_Ruv01 -20 10 40 1\nref r_Ruv02 20 10 40 1\n";
    return s;
}
inline const char* BoardAnim() {
    return "node z_root - 0 0 0\nkey z_root 0 0 0 0 0 0 0 1\nkey z_root 10 0 0 0 0 0 0 1\n";
}
inline const char* BoardScript() {
    return "mesh ruv\nskeleton ruv\n"
           "anim idle01\n0-10\ncycle loop\nanim turnLeft\n0-10\nanim turningLeft\n0-10\n"
           "anim turnRight\n0-10\nanim turningRight\n0-10\nanim grindloop\n0-10\n"
           "anim softland\n0-10\nanim hardland\n0-10\nanim speedUp\n0-10\n";
}

// The hero: he notes the ids he is sent and the last 196.
class BoardHero : public CheckpointHero {
  public:
    std::vector<int> got;
    Message_CableCartTeleport cableCart{};
    void Message(OrnMessage* m) override {
        got.push_back(m->id);
        if (m->id == kMsgCableCartTeleport) cableCart = *static_cast<Message_CableCartTeleport*>(m);
        CheckpointHero::Message(m);
    }
    int Count(int id) const {
        int n = 0;
        for (int g : got)
            n += g == id;
        return n;
    }
};

// The dust system: its bursts kept, its particles counted (each one handed the same scratch).
struct CountingDust : wheeltest::KeepingDust {
    using KeepingDust::EmitStep;
    void EmitStep(int count, float strength, const OrnVector3& pos, const OrnVector3&) override {
        bursts.push_back({count, strength, pos});
    }
    int made = 0;
    OrnParticle scratch{};
    u8 data[kParticleUserBytes] = {};
    OrnParticle* CreateParticle() override {
        made++;
        scratch.userData = data;
        return &scratch;
    }
};

// A rail: a breakable prop of the type name whose grind line runs from `from` to `to`.
struct Rail {
    ShatterableDescriptor type{};
    Shatterable prop{};
    Matrix place;
    NyxLineProp record{};
    NyxLineSet set{};
    NyxLine line{};
    NyxLinePoint points[2]{};
};

class RuvWorld : public wheeltest::WheelWorld {
  protected:
    void SetUp() override {
        WheelWorld::SetUp();
        memset(static_cast<void*>(heroBlock), 0, sizeof heroBlock);
        hero = new (heroBlock) BoardHero;
        hero->movement.Init(&heroMove, nullptr, nullptr);
        gb.hero = hero;
        LinkFakes::Reset();
        gb.sceneManager = &scene;
        LinkFakes::hooks.sendMessage = [this](OrnSceneManager*, OrnMessage* m, unsigned, bool,
                                              OrnVector3*, float) {
            broadcast.push_back(m->id);
            for (auto& r : rails)
                r->prop.Message(m);
        };
        savedLines = gb.lineManager;
        lines.Init(nullptr, nullptr);
        gb.lineManager = &lines;
        ScreenEffect::screenMask.SetState(ScreenMask::kOff);
        ProgressFakes::answers().ownVoices = true;
        gb.footDustParticleSystem = &counting;
    }
    void TearDown() override {
        for (OrnProp* p : props)
            static_cast<NyxProp*>(p)->animScript = nullptr;
        for (OrnPropDescriptor* d : descs)
            d->animScript = nullptr;
        if (tpl.data) Fx_Free(tpl.data);
        tpl.data = nullptr;
        for (Model* m : made)
            m->Destroy();
        for (auto& b : bales)
            b->bale.model = nullptr;
        lines.propHead.next = lines.propHead.prev = &lines.propHead;
        gb.lineManager = savedLines;
        LinkFakes::Reset();
        gb.sceneManager = nullptr;
        gb.hero = nullptr;
        hero->~BoardHero();
        ScreenEffect::screenMask.SetState(ScreenMask::kOff);
        WheelWorld::TearDown();
        OrnScene_ResetServices();
    }
    // The ground (with the board's model on the disc); before the board.
    void World(MeshBuilder b, bool jets = true) {
        const auto m = ModelFiles(BoardModel(jets));
        Add("ruv.mdl", m.first);
        Add("ruv.mdg", m.second);
        const auto a = AnimFiles(BoardAnim());
        Add("ruv.anm", a.first);
        Add("ruv.ang", a.second);
        // The models the board's impacts look for by name.
        for (const char* name : {"prop_rock_valley01", "a_SecurityBotSki"}) {
            const auto f = ModelFiles(wheeltest::BareModel());
            Add(std::string(name) + ".mdl", f.first);
            Add(std::string(name) + ".mdg", f.second);
        }
        Ground(b);
        // The scene's model services: a prop's "pos" and "rot" place its model, as in a level.
        System_StartModules({kSystemSceneModelServices});
    }
    void FlatWorld(float y = 0.0f) {
        MeshBuilder b;
        b.Floor(-8000, -8000, 8000, 8000, y);
        World(b);
    }
    // The board from its type and instance lines: loaded, resolved and reset as the scene does;
    // what loading printed is kept.
    RuskoRuvBoard* Board(const std::string& lines = "pos = 0, 0, 0\n",
                         const std::string& typeLines = "", bool withScript = true) {
        const OrnPropCreationTable* row = Row("CLS_RuskoRuvBoard");
        EXPECT_NE(row, nullptr);
        OrnPropDescriptor* d = row->createDescriptor();
        d->Init();
        d->name = const_cast<char*>("RuskoRuvBoard");
        d->creationRow = row;
        d->SetListKind(kListDynamic);
        descs.push_back(d);
        if (withScript) {
            const std::string text = BoardScript();
            int size = 0;
            tpl.data = OrnAnimScript_Parse(text.c_str(), int(text.size()), "ruv.bad", &size);
            EXPECT_NE(tpl.data, nullptr);
            tpl.refCount = 1 << 20;
            script = OrnAnimScript{};
            script.scriptTemplate = &tpl;
            d->animScript = &script;
        }
        testing::internal::CaptureStdout();
        Offer(typeLines, [&](OrnIniLine* l) { return d->LoadLine(l); });
        d->LoadDone();
        OrnProp* p = row->createProp();
        p->descriptor = d;
        p->Init();
        props.push_back(p);
        p->model = Model::Create("ruv", "ruv");
        EXPECT_NE(p->model, nullptr);
        if (p->model) p->matrix = &p->model->placement;
        if (withScript) static_cast<NyxProp*>(p)->animScript = &script;
        Offer(lines, [&](OrnIniLine* l) { return p->LoadLine(l); });
        p->LoadDone();
        d->instanceCount++;
        p->Resolve();
        p->Reset();
        loadPrinted = testing::internal::GetCapturedStdout();
        return static_cast<RuskoRuvBoard*>(p);
    }
    // A board already driving (its first update done) with the messages so far forgotten.
    RuskoRuvBoard* Driving(const std::string& lines = "pos = 0, 0, 0\n") {
        RuskoRuvBoard* b = Board(lines);
        Frames(b, 1);
        camera.heard.clear();
        camera.views.clear();
        hero->got.clear();
        broadcast.clear();
        ProgressFakes::sounds().clear();
        return b;
    }
    // The driving state's update alone, with the board's own sphere out of the way as its
    // whole update has it.
    static void Drive(RuskoRuvBoard* b) {
        const bool own = b->collisionInfo.enabled;
        b->collisionInfo.enabled = false;
        b->DrivingUpdate();
        b->collisionInfo.enabled = own;
    }
    // A rail of the type from `from` to `to`, registered with the line manager.
    Shatterable* AddRail(const OrnVector3& from, const OrnVector3& to,
                         const char* typeName = "GRINDRAIL01") {
        rails.push_back(std::make_unique<Rail>());
        Rail& r = *rails.back();
        r.type.Init();
        r.type.name = const_cast<char*>(typeName);
        r.prop.descriptor = &r.type;
        r.prop.shatterState = kShatterWhole;
        r.place = Matrix::identity;
        r.prop.matrix = &r.place;
        r.points[0].position = from;
        r.points[1].position = to;
        const OrnVector3 up(0.0f, 1.0f, 0.0f);
        r.points[0].normal = r.points[1].normal = up;
        r.points[0].faceNormal = r.points[1].faceNormal = up;
        r.line.types = kLineGrind;
        r.line.points = r.points;
        r.line.pointCount = 2;
        r.line.length = (to - from).Magnitude();
        r.set.lines = &r.line;
        r.set.lineCount = 1;
        r.record.prop = &r.prop;
        r.record.matrix = &r.place;
        r.record.set = &r.set;
        // At the list's end.
        NyxLineProp* last = lines.propHead.prev;
        r.record.prev = last;
        r.record.next = &lines.propHead;
        last->next = &r.record;
        lines.propHead.prev = &r.record;
        return &r.prop;
    }
    // Deinit by the test; the fixture does not release it again (its block stays, as its
    // collision sphere still points into it).
    void TornDown(OrnProp* p) {
        p->Deinit();
        props.erase(std::find(props.begin(), props.end(), p));
    }
    // A prop of the type standing as a sphere, with a model of the name (none for null).
    wheeltest::KeepingBale* Lump(const OrnVector3& at, float r, const char* typeName,
                                 const char* modelName) {
        wheeltest::KeepingBale* p = Bale(at, r, typeName);
        if (modelName) {
            p->model = Model::Create(modelName, nullptr);
            EXPECT_NE(p->model, nullptr) << modelName;
            made.push_back(p->model);
        }
        return p;
    }
    int Broadcasts(int id) const {
        int n = 0;
        for (int b : broadcast)
            n += b == id;
        return n;
    }
    void Stick(float x) { pad.stickX = x; }

    alignas(BoardHero) unsigned char heroBlock[sizeof(BoardHero)];
    BoardHero* hero = nullptr;
    MovementObjectDescriptor heroMove{};
    OrnSceneManager scene{};
    NyxLineManager lines{};
    NyxLineManager* savedLines = nullptr;
    std::vector<int> broadcast;
    std::vector<std::unique_ptr<Rail>> rails;
    CountingDust counting{};
    std::vector<Model*> made;
    OrnAnimScriptTemplate tpl{};
    OrnAnimScript script{};
};

} // namespace ruvtest
