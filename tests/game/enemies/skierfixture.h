// Shared set-up of the skier tests: the enemy tests' floor and hero, the skier's type with its
// nine clips, a model built in memory with its nozzle and reward points, skiers loaded from
// instance lines as the scene loads them (the real boat base under them), fake pickups that
// count 51, 52, their collection and their moves and stand for the invention piece, the candy
// and the health bonus, and the kill-count records of the progress data.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/enemies/securitybotskier.h"
#include "game/framework/gamestatedata.h"
#include "game/hero/collectable.h"
#include "game/hero/herocontact.h"
#include "game/level/classtable.h"
#include "tests/game/enemies/enemyfixture.h"
#include "tests/support/handmodel.h"

namespace skiertest {

inline const char* SkierScript() {
    return "mesh skier\nskeleton skier\n"
           "anim Idle01\n0-10\ncycle loop\n"
           "anim Run01\n0-10\ncycle loop\n"
           "anim TurnLeft01\n0-10\n"
           "anim TurningLeft01\n0-10\ncycle loop\n"
           "anim TurnRight01\n0-10\n"
           "anim TurningRight01\n0-10\ncycle loop\n"
           "anim BargeLeft01\n0-10\n"
           "anim BargeRight01\n0-10\n"
           "anim Death01\n0-10\n";
}

// A pickup that keeps what the skier does to it. Collected, a part marks itself in the progress
// data as the real piece would.
class FakePickup : public Collectable {
  public:
    int activates = 0, deactivates = 0, collects = 0, moves = 0;
    OrnVector3 lastPos;
    bool isPart = false;

    void Message(OrnMessage* m) override {
        activates += m->id == kMsgCollectableActivate;
        deactivates += m->id == kMsgCollectableDeactivate;
    }
    void CollectMe() override {
        collects++;
        if (!isPart) return;
        const int level = gb.gameStateData.GetCurrentLevel();
        const int part = static_cast<const CollectableDescriptor*>(descriptor)->subtype;
        gb.gameStateData.SetInventionPartCollected(gLevelCollectables[level][1], part, true);
    }
    void SetPos(const OrnVector3& p) override {
        moves++;
        lastPos = p;
    }
    bool Hidden() const { return (groupMask & kGroupDisabled) != 0; }
};

inline void SkierNear(const OrnVector3& a, const OrnVector3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

const int kW3a = 4;
const int kPieceId = 995;

struct SkierTest : enemytest::EnemyTest {
    SecurityBotSkierDescriptor skierType{};
    bool typeLoaded = false;
    HandModel hand{{"m_Skier"},
                   {"r_Ruv01", "r_Piece01"},
                   {OrnVector3(0.0f, 60.0f, 40.0f), OrnVector3(0.0f, 150.0f, 10.0f)}};
    HandModel bare{{"m_Skier"}};
    std::vector<std::unique_ptr<SecurityBotSkier>> skiers;
    std::vector<OrnIni*> inis;
    CollectableDescriptor pieceType{}, candyType{}, healthType{};
    std::unique_ptr<FakePickup> piece, candy, health;
    OrnAnimScript ownScript;
    bool resolver = false;

    void SetUp() override {
        EnemyTest::SetUp();
        gb.gameStateData.SetCurrentLevel(kW3a);
        MakeScript(SkierScript());
        OrnSceneManager::PropResolver_Init();
        resolver = true;
    }
    void TearDown() override {
        for (auto& s : skiers) {
            s->sphereInfo.enabled = false;
            s->animScript = nullptr;
            s->Deinit();
        }
        if (typeLoaded) {
            skierType.animScript = nullptr;
            skierType.Deinit();
        }
        for (OrnIni* ini : inis) {
            ini->Deinit();
            delete ini;
        }
        if (resolver) OrnSceneManager::PropResolver_Deinit();
        EnemyTest::TearDown();
        // The collision world that held their spheres is gone: the skiers can go too.
        skiers.clear();
    }
    static const OrnPropCreationTable* Row(const char* key) {
        for (const OrnPropCreationTable* r = ClassTable_Rows(); r->key; r++)
            if (Str_CompareIgnoreCase(r->key, key) == 0) return r;
        return nullptr;
    }
    void LoadSkierType() {
        if (typeLoaded) return;
        skierType.Init();
        skierType.name = const_cast<char*>("SecurityBotSkier");
        skierType.animScript = &script;
        skierType.LoadDone();
        typeLoaded = true;
    }
    // One pickup of a pickup row's making (so the rewards take it), its type named.
    std::unique_ptr<FakePickup> Pickup(CollectableDescriptor* t, const char* name, const char* key,
                                       int kind) {
        t->Init();
        t->name = const_cast<char*>(name);
        t->creationRow = Row(key);
        auto p = std::make_unique<FakePickup>();
        p->descriptor = t;
        p->kind = kind;
        p->collectable = true;
        return p;
    }
    // The invention piece of the level (subtype 2) registered under its id, and the candy and
    // health bonus that a skier with a target makes.
    void MakeRewards() {
        // Made afresh: the table must not keep the pickups of an earlier call.
        OrnSceneManager::PropResolver_Init();
        piece = Pickup(&pieceType, "InventionPiece03", "CLS_InventionPiece", kKindInventionPiece);
        pieceType.subtype = 2;
        piece->isPart = true;
        piece->id = kPieceId;
        OrnSceneManager::PropResolver_Add(piece.get(), "piece");
        candy = Pickup(&candyType, "Candy", "CLS_WhiteCandy", kKindWhiteCandy);
        health = Pickup(&healthType, "HealthBonus", "CLS_HealthPickup", kKindHealthPickup);
    }
    bool PieceCollected() {
        return gb.gameStateData.GetInventionPartCollected(gLevelCollectables[kW3a][1], 2) != 0;
    }
    // A skier from instance lines, loaded as the scene loads it, resolved and reset; with
    // rewards made first its candy and health bonus are the fakes. `withPoints` false gives it
    // a model without the nozzle and reward points.
    SecurityBotSkier* Skier(const std::string& lines, bool withPoints = true) {
        LoadSkierType();
        auto owned = std::make_unique<SecurityBotSkier>();
        SecurityBotSkier* s = owned.get();
        skiers.push_back(std::move(owned));
        s->descriptor = &skierType;
        s->Init();
        HandModel& m = withPoints ? hand : bare;
        m.model.placement.SetIdentity();
        s->model = &m.model;
        s->matrix = &m.model.placement;
        ownScript = OrnAnimScript{};
        ownScript.scriptTemplate = &tpl;
        s->animScript = &ownScript;
        OrnIni* ini = new OrnIni();
        memset(static_cast<void*>(ini), 0, sizeof(*ini));
        ini->ParseData(lines.c_str(), int(lines.size()), kIniFlagNoEmptyLines);
        inis.push_back(ini);
        for (OrnIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l))
            s->LoadLine(l);
        s->LoadDone();
        if (piece && s->rewards.targetId > -1) {
            s->rewards.candy = candy.get();
            s->rewards.healthBonus = health.get();
        }
        s->Resolve();
        s->Reset();
        return s;
    }
    // A straight path along +x from the start.
    static std::string Line(const OrnVector3& from, float length, const std::string& extra = "") {
        char text[512];
        snprintf(text, sizeof text,
                 "pos = %g, %g, %g\nIdealPath\n{\nwaypoint = %g, %g, %g\nwaypoint = %g, %g, "
                 "%g\n}\n",
                 from.x, from.y, from.z, from.x, from.y, from.z, from.x + length, from.y, from.z);
        return text + extra;
    }
    static void Bare(OrnProp* p, int id) {
        OrnMessage m{id};
        p->Message(&m);
    }
    static void Frames(SecurityBotSkier* s, int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; i++) {
            gUpdateTimeDelta = dt;
            gb.levelTime += dt;
            s->Update();
        }
    }
    // Wakes a skier as the cable car does: 51, then 35.
    static void Wake(SecurityBotSkier* s) {
        Bare(s, kMsgActivate);
        Bare(s, kMsgSkierStart);
    }
    bool Playing(SecurityBotSkier* s, int clip) const {
        return s->animScript->current.anim == skierType.clips[clip];
    }
    int SoundCount(int event) const {
        int n = 0;
        for (const ProgressFakes::SoundCall& c : ProgressFakes::sounds())
            n += c.event == event;
        return n;
    }
};

} // namespace skiertest
