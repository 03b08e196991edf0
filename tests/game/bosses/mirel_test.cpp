// Mirel on a bare model (her nodes missing, so her chest is her position) in the water
// arena's fixture: her type, the scald test, the flinch and a bout's end, the water's rise,
// her messages and voices, the free functions without her, and her path.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/bosses/mirel.h"
#include "game/bosses/waterarenamessages.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "tests/game/bosses/waterarenafixture.h"
#include "tests/support/handmodel.h"

namespace {

std::string MirelScript() {
    std::string s = "mesh demo_mirel\nskeleton demo_mirel\n";
    const char* loops[] = {"Idle01",       "AttackIdle01",    "swim01",
                           "RangedLoop01", "TailGrabShake01", "Walk01"};
    const char* once[] = {"Flinch01",      "DeathEntry01", "Emerge01",       "Submerge01",
                          "RangedEntry01", "RangedExit01", "TailGrabEntry01"};
    for (const char* a : loops)
        s += std::string("anim ") + a + "\n0-10\ncycle loop\n";
    for (const char* a : once)
        s += std::string("anim ") + a + "\n0-10\n";
    s += "anim TailWhip02\n0-20\nevent swim 15\nevent hit 5\nevent smash 10\n";
    return s;
}

struct MirelTest : arenatest::WaterArenaTest {
    MirelDescriptor mirelType{};
    OrnAnimScriptTemplate mirelTpl{};
    OrnAnimScript mirelScript;
    Model mirelBody{};
    Mirel* mirel = nullptr;
    bool typeMade = false;

    void TearDown() override {
        TearDownMirel();
        if (typeMade) {
            mirelType.animScript = nullptr;
            mirelType.Deinit();
        }
        if (mirelTpl.data) Fx_Free(mirelTpl.data);
        gb.bossHits = -1;
        WaterArenaTest::TearDown();
    }
    void MakeType() {
        const std::string text = MirelScript();
        int size = 0;
        mirelTpl.data = OrnAnimScript_Parse(text.c_str(), int(text.size()), "mirel.bad", &size);
        mirelTpl.refCount = 1 << 20;
        mirelScript = OrnAnimScript{};
        mirelScript.scriptTemplate = &mirelTpl;
        mirelType.Init();
        mirelType.name = const_cast<char*>("Mirel");
        mirelType.animScript = &mirelScript;
        mirelType.LoadDone();
        typeMade = true;
    }
    // Her at `at` with the level lists given, loaded and resolved as the scene does.
    Mirel* MakeMirel(const OrnVector3& at = OrnVector3(0, -990, 0),
                     const std::vector<std::string>& blocks = {}) {
        if (!typeMade) MakeType();
        mirel = new Mirel();
        mirel->descriptor = &mirelType;
        mirel->Init();
        mirelBody.placement.SetIdentity();
        mirelBody.placement.SetTranslation(at);
        mirel->model = &mirelBody;
        mirel->matrix = &mirelBody.placement;
        mirel->animScript.scriptTemplate = &mirelTpl;
        mirel->movement.startPos = at;
        for (const std::string& b : blocks)
            EXPECT_TRUE(LoadBlock(mirel, b)) << b;
        mirel->LoadDone();
        mirel->Resolve();
        return mirel;
    }
    static bool LoadBlock(OrnProp* prop, const std::string& text) {
        OrnIni ini{};
        ini.ParseData(text.c_str(), int(text.size()), 0);
        const bool taken = prop->LoadLine(ini.GetFirstLine());
        ini.Deinit();
        return taken;
    }
    void Step(float dt = 1.0f / 60.0f) { Frame(mirel, dt); }
    // Unloads her (her memory kept to the end, as the collision world holds her items).
    void TearDownMirel() {
        if (!mirel) return;
        mirel->Deinit();
        mirel->collisionInfo.enabled = false;
        retired.push_back(mirel);
        mirel = nullptr;
    }
    void Done() { mirel->animScript.current.state |= kAnimStateEnded; }
    // A steam offer from a point, as a ruv's jet sends it.
    bool Steam(const OrnVector3& emitter, SteamRuv* ruv = nullptr, float radius = 700.0f) {
        Message_SteamCollision m;
        m.ruv = ruv;
        m.emitter = emitter;
        m.radius = radius;
        mirel->Message(&m);
        return m.hit;
    }
};

using Mirel_ = MirelTest;

TEST_F(Mirel_, TypeValuesFlagsAndMovementWords) {
    MakeMirel();
    EXPECT_EQ(mirelType.hitPoints, 9);
    EXPECT_EQ(mirelType.attackDistanceSq, 9000000.0f);
    EXPECT_EQ(mirelType.aimHeight, 200.0f);
    EXPECT_EQ(mirelType.collisionShape, int(kEnemyShapeSphere));
    EXPECT_EQ(mirelType.collisionRadius, 0x1.e00002p+5f);
    EXPECT_EQ(mirelType.collisionHeight, 100.0f);
    EXPECT_FALSE(mirelType.fallDeath);
    EXPECT_EQ(mirelType.movement.radius, 150.0f);
    EXPECT_EQ(mirelType.movement.centreHeight, 200.0f);
    EXPECT_EQ(mirelType.movement.drag, 5.0f);
    EXPECT_EQ(mirelType.flags & (kPropAlpha | kPropBelowWater), u32(kPropAlpha | kPropBelowWater));
    EXPECT_EQ(mirel->movement.centreHeight, 100.0f);
    EXPECT_NE(mirelType.swim, nullptr);
    EXPECT_NE(mirelType.tailWhip, nullptr);
    EXPECT_EQ(mirelType.chestNode, -1); // a bare model: her position stands in
    EXPECT_EQ(pMirel, mirel);
    EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(kMirelEnemyKind));
    EXPECT_EQ(mirel->cutscene.introId, 1);
    EXPECT_EQ(mirel->cutscene.outroId, 3);
    // She submerges with her collision bit cleared.
    mirel->SetState(kMirelSubmerge, true);
    EXPECT_EQ(mirel->movement.collisionFlags & kMoveCollide, 0u);
}

TEST_F(Mirel_, StartsAtTheFirstWaterLevelInIdle) {
    MakeMirel(OrnVector3(10, 0, 20));
    EXPECT_EQ(mirel->State(), kMirelIdle);
    EXPECT_EQ(mirel->hitPoints, 9);
    EXPECT_EQ(mirel->waterHeight, -940.0f);
    EXPECT_EQ(mirel->GetPosition().y, -990.0f);
    EXPECT_EQ(mirel->voiceTimer, 120.0f);
}

// The scald: within the steam's radius + 60 across and less than 180 up or down, once a bout.
TEST_F(Mirel_, ScaldTestTable) {
    struct Case {
        const char* what;
        OrnVector3 emitter; // from her chest
        int before;         // state forced first (-1: none)
        int last;           // the state forced before that (-1: none)
        bool recorded;      // a ruv already recorded
        bool hit;
    } cases[] = {
        {"at the edge across", {760, 0, 0}, -1, -1, false, true},
        {"just past it", {760.01f, 0, 0}, -1, -1, false, false},
        {"diagonal inside", {530, 0, 530}, -1, -1, false, true},
        {"180 above", {0, 180, 0}, -1, -1, false, true},
        {"a little more above", {0, 180.01f, 0}, -1, -1, false, false},
        {"180 below", {0, -180, 0}, -1, -1, false, true},
        {"a ruv recorded", {0, 0, 0}, -1, -1, true, false},
        {"flinching", {0, 0, 0}, kMirelFlinch, -1, false, false},
        {"smashing", {0, 0, 0}, kMirelSmashSteamRuv, -1, false, false},
        {"just after a flinch", {0, 0, 0}, kMirelSubmerge, kMirelFlinch, false, false},
        {"just after a smash", {0, 0, 0}, kMirelFacePath, kMirelSmashSteamRuv, false, false},
    };
    SteamRuv& ruv = Ruv(OrnVector3(0, -990, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeMirel();
        if (c.last >= 0) mirel->SetState(c.last, true);
        if (c.before >= 0) mirel->SetState(c.before, true);
        if (c.recorded) mirel->scaldingRuv = &ruv;
        const int hp = mirel->hitPoints;
        const OrnVector3 chest = mirel->GetPosition();
        EXPECT_EQ(Steam(chest + c.emitter, &ruv), c.hit);
        EXPECT_EQ(mirel->hitPoints, c.hit ? hp - 1 : hp);
        if (c.hit) {
            EXPECT_EQ(mirel->State(), kMirelFlinch);
            EXPECT_EQ(mirel->scaldingRuv, &ruv);
        }
        TearDownMirel();
    }
}

TEST_F(Mirel_, FlinchHidesOnlyAShownBombAndStopsTheHintVoice) {
    struct Case {
        bool shown, thrown;
        bool shownAfter;
    } cases[] = {{true, false, false}, {true, true, true}, {false, false, false}};
    for (const Case& c : cases) {
        MakeMirel();
        WaterBomb bomb{};
        mirel->waterBomb = &bomb;
        bomb.shown = c.shown;
        bomb.thrown = c.thrown;
        mirel->SetState(kMirelFlinch, true);
        EXPECT_EQ(bomb.shown, c.shownAfter) << c.shown << c.thrown;
        EXPECT_EQ(bomb.thrown, c.thrown);
        EXPECT_EQ(mirel->hitPoints, 8);
        EXPECT_EQ(mirel->voiceTimer, 0.0f);
        mirel->waterBomb = nullptr;
        TearDownMirel();
    }
}

// The end of a smash by the hit points left.
TEST_F(Mirel_, BoutEndsByHitPoints) {
    struct Case {
        int hp;
        int state;
        float riseDelay;
        int warnings;
        bool outro;
    } cases[] = {
        {8, kMirelFacePath, 0, 0, false},     {7, kMirelFacePath, 0, 0, false},
        {6, kMirelFacePath, 10, 1, false},    {5, kMirelFacePath, 0, 0, false},
        {4, kMirelFacePath, 0, 0, false},     {3, kMirelFacePath, 10, 1, false},
        {2, kMirelFacePath, 0, 0, false},     {1, kMirelFacePath, 0, 0, false},
        {0, kMirelSmashSteamRuv, 0, 0, true},
    };
    MakeMirel();
    UseScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        scene.sent.clear();
        mirel->Restart();
        gb.gameStateData.SetIdolCollected(kMirelIdol, false);
        mirel->hitPoints = c.hp;
        mirel->SetState(kMirelSmashSteamRuv, true);
        mirel->voiceTimer = 0.0f;
        Done();
        mirel->SmashSteamRuvUpdate();
        EXPECT_EQ(mirel->State(), c.state);
        EXPECT_EQ(mirel->riseDelay, c.riseDelay);
        EXPECT_EQ(scene.Count(kMsgWaterRiseWarning), c.warnings);
        EXPECT_EQ(mirel->scaldingRuv, nullptr);
        EXPECT_EQ(gb.gameStateData.GetIdolCollected(kMirelIdol), c.outro);
        EXPECT_EQ(mirel->cutscene.lastPlayed == kMirelOutro, c.outro);
        if (c.state == kMirelFacePath && c.warnings == 0) {
            EXPECT_EQ(mirel->voiceTimer, 120.0f);
        }
        mirel->cutscene.lastPlayed = -1;
    }
}

// The water through a rise: 10 s of warning, then 20 s easing out to the next level.
TEST_F(Mirel_, WaterRisesAfterTheWarningAndEasesOut) {
    MakeMirel();
    arenatest::Listener first, second;
    mirel->onDefeat1.target = &first;
    mirel->onDefeat1.id = kMsgActivate;
    mirel->onDefeat2.target = &second;
    mirel->onDefeat2.id = kMsgActivate;
    struct Case {
        int hp;
        int levelAfter;
        float to;
        int first, second;
    } cases[] = {
        {6, 1, 100.0f, 1, 0},
        {3, 2, 1150.0f, 0, 1},
        {5, 1, 100.0f, 0, 0}, // neither event without exactly 6 or 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        first.heard.clear();
        second.heard.clear();
        mirel->Restart();
        mirel->hitPoints = c.hp;
        mirel->waterLevel = c.levelAfter - 1;
        const float from = fWaterLevels[c.levelAfter - 1];
        mirel->waterHeight = mirel->riseStartHeight = from;
        mirel->riseDelay = 10.0f;
        mirel->voiceTimer = 0.0f;
        EXPECT_TRUE(mirel->IsWaterAboutToRise());
        gUpdateTimeDelta = 0.5f;
        for (int i = 0; i < 19; i++)
            mirel->UpdateWater();
        EXPECT_GT(mirel->riseDelay, 0.0f);
        EXPECT_EQ(mirel->waterHeight, from);
        gUpdateTimeDelta = 1.0f;
        mirel->UpdateWater(); // the delay runs out: the rise starts, 20 s less this frame
        EXPECT_EQ(mirel->riseTimer, 19.0f);
        EXPECT_EQ(mirel->waterLevel, c.levelAfter);
        EXPECT_EQ(mirel->voiceTimer, 120.0f);
        EXPECT_EQ(first.Count(kMsgActivate), c.first);
        EXPECT_EQ(second.Count(kMsgActivate), c.second);
        EXPECT_TRUE(Mirel_IsWaterRising());
        EXPECT_FALSE(mirel->IsWaterAboutToRise());
        gUpdateTimeDelta = 9.0f;
        mirel->UpdateWater();
        EXPECT_NEAR(mirel->waterHeight, from + (c.to - from) * std::sin(1.570796f * 0.5f), 0.01f);
        gUpdateTimeDelta = 10.0f;
        mirel->UpdateWater();
        EXPECT_EQ(mirel->waterHeight, c.to);
        EXPECT_FALSE(Mirel_IsWaterRising());
        EXPECT_EQ(Mirel_GetWaterHeight(), c.to);
    }
    // The level never passes 2.
    mirel->waterLevel = 2;
    mirel->riseDelay = 0.5f;
    gUpdateTimeDelta = 1.0f;
    mirel->UpdateWater();
    EXPECT_EQ(mirel->waterLevel, 2);
    EXPECT_EQ(mirel->riseTargetHeight, 1150.0f);
}

TEST_F(Mirel_, AboutToRiseTable) {
    MakeMirel();
    struct Case {
        float delay, timer;
        int state, hp;
        bool about;
    } cases[] = {
        {1, 0, kMirelIdle, 9, true},           {0, 1, kMirelFlinch, 6, false},
        {0, 0, kMirelFlinch, 6, true},         {0, 0, kMirelSmashSteamRuv, 3, true},
        {0, 0, kMirelSmashSteamRuv, 4, false}, {0, 0, kMirelFacePath, 6, false},
    };
    for (const Case& c : cases) {
        mirel->SetState(c.state, true);
        mirel->riseDelay = c.delay;
        mirel->riseTimer = c.timer;
        mirel->hitPoints = c.hp;
        EXPECT_EQ(mirel->IsWaterAboutToRise(), c.about) << c.state << " " << c.hp;
        EXPECT_EQ(Mirel_IsWaterAboutToRise(), c.about);
    }
}

TEST_F(Mirel_, ResetMidFightPutsTheWaterAndHerBack) {
    MakeMirel();
    mirel->hitPoints = 4;
    mirel->waterLevel = 1;
    mirel->waterHeight = 600.0f;
    mirel->riseTimer = 5.0f;
    mirel->SetState(kMirelTraversePath, true);
    arenatest::WaterArenaTest::Bare(mirel, kMsgHeroRestarted);
    EXPECT_EQ(mirel->State(), kMirelIdle);
    EXPECT_EQ(mirel->hitPoints, 9);
    EXPECT_EQ(mirel->waterHeight, -940.0f);
    EXPECT_EQ(mirel->waterLevel, 0);
    EXPECT_EQ(mirel->riseTimer, 0.0f);
    EXPECT_EQ(mirel->GetPosition().y, -990.0f);
}

TEST_F(Mirel_, BossHitsStartTheFightPartWay) {
    for (int n = -1; n <= 8; n++) {
        SCOPED_TRACE(n);
        gb.bossHits = n;
        MakeMirel();
        const int hits = n < 0 ? 0 : n;
        EXPECT_EQ(mirel->hitPoints, 9 - hits);
        EXPECT_EQ(mirel->waterLevel, hits / 3);
        EXPECT_EQ(mirel->waterHeight, fWaterLevels[hits / 3]);
        EXPECT_EQ(mirel->GetPosition().y, fWaterLevels[hits / 3] - 50.0f);
        EXPECT_EQ(mirel->State(), kMirelIdle);
        TearDownMirel();
    }
}

// No gadget touches her; the shock, the aim query and the bubble's pop are not for her.
TEST_F(Mirel_, NothingButSteamHurtsHer) {
    MakeMirel();
    for (int kind : {kProjectileLightBeam, kProjectileLightShot, kProjectileWarpBall,
                     kProjectileWind, kProjectileBlast, kProjectileGum}) {
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = kind;
        hit.velocity = OrnVector3(0, 0, 100);
        hit.result = nullptr;
        hit.handled = kProjectileNotHandled;
        mirel->Message(&hit);
        EXPECT_EQ(hit.handled, int(kProjectileReflect)) << kind;
    }
    Message_PlayDeadAreaEffectDamage shock;
    shock.id = kMsgPlayDeadAreaEffectDamage;
    shock.position = OrnVector4(0, -990, 0, 1);
    shock.rangeSquared = 1e8f;
    shock.heightLimit = 1000.0f;
    mirel->Message(&shock);
    arenatest::WaterArenaTest::Bare(mirel, kMsgBubblePopped);
    EXPECT_EQ(mirel->hitPoints, 9);
    EXPECT_EQ(mirel->State(), kMirelIdle);
    EXPECT_FALSE(mirel->gum.IsActive());
}

TEST_F(Mirel_, HintVoiceEveryTwoMinutesUntilAHit) {
    MakeMirel();
    gUpdateTimeDelta = 1.0f;
    for (int i = 0; i < 119; i++)
        mirel->UpdateVoice();
    EXPECT_TRUE(Calls("voice").empty());
    mirel->UpdateVoice();
    const std::vector<std::string> lines = Calls("voice");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("33"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("34"), std::string::npos) << lines[1];
    EXPECT_EQ(mirel->voiceTimer, 120.0f);
    mirel->SetState(kMirelFlinch, true);
    for (int i = 0; i < 400; i++)
        mirel->UpdateVoice();
    EXPECT_EQ(Calls("voice").size(), 2u);
}

// Valves count at a level within 500 of its height, the first three in list order.
TEST_F(Mirel_, FindsTheFirstThreeValvesOfEachLevel) {
    UseScene();
    std::vector<WaterValve*> made;
    for (float y : {-940.0f, -500.0f, -1400.0f, -700.0f, 100.0f, 1150.0f, 700.0f})
        made.push_back(&Valve(OrnVector3(0, y, 0)));
    OrnPropDescriptor* valveType = made[0]->descriptor;
    valveType->firstInstance = made[0];
    for (size_t i = 0; i + 1 < made.size(); i++)
        made[i]->nextOfType = made[i + 1];
    valveType->nextDescriptor = nullptr;
    scene.manager->descriptorList = valveType;
    MakeMirel();
    OrnProp* const want[3][3] = {
        {made[0], made[1], made[2]}, {made[4], nullptr, nullptr}, {made[5], made[6], nullptr}};
    for (int l = 0; l < 3; l++)
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(mirel->waterValves[l][k], want[l][k])
                << l << " " << k << " at "
                << (mirel->waterValves[l][k] ? mirel->waterValves[l][k]->matrix->GetTranslation().y
                                             : 0.0f);
    scene.manager->descriptorList = nullptr;
    for (WaterValve* v : made)
        v->nextOfType = nullptr;
    valveType->firstInstance = nullptr;
}

// Without her, Gorbin reads the water of level 0, standing still.
TEST_F(Mirel_, FreeFunctionsWithoutHer) {
    MakeMirel();
    mirel->riseTimer = 3.0f;
    mirel->waterHeight = 500.0f;
    EXPECT_TRUE(Mirel_IsWaterRising());
    TearDownMirel();
    EXPECT_EQ(pMirel, nullptr);
    EXPECT_EQ(Mirel_GetWaterHeight(), -940.0f);
    EXPECT_FALSE(Mirel_IsWaterRising());
    EXPECT_FALSE(Mirel_IsWaterAboutToRise());
}

TEST_F(Mirel_, PathHasFourNodesOffToEitherSide) {
    MakeMirel(OrnVector3(0, -990, 0));
    const OrnVector3 to(0, -990, -1000);
    bool sides[2] = {false, false};
    for (int i = 0; i < 20; i++) {
        mirel->CreateSplineToTarget(to);
        ASSERT_EQ(mirel->path.numNodes, 4);
        const OrnVector3 n1 = mirel->path.nodes[1].pos;
        const OrnVector3 n2 = mirel->path.nodes[2].pos;
        const OrnVector3 n3 = mirel->path.nodes[3].pos;
        EXPECT_NEAR(n1.z, -200.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(n2.x), 500.0f * 0.5f, 1e-2f); // sin 30 x 0.5D
        EXPECT_NEAR(n2.z, -500.0f * std::cos(0.5235988f), 1e-2f);
        EXPECT_EQ(n3.z, -1000.0f);
        sides[n2.x > 0 ? 1 : 0] = true;
    }
    EXPECT_TRUE(sides[0] && sides[1]);
}

// A path to her own position counts as 100 long and ends as its parameter reaches 1.
TEST_F(Mirel_, FollowingAPathEndsWithinTwenty) {
    MakeMirel(OrnVector3(0, -990, 0));
    mirel->CreateSplineToTarget(mirel->GetPosition());
    mirel->pathT = 0.0f;
    mirel->pathSpeed = 450.0f;
    mirel->moving = true;
    gUpdateTimeDelta = 1.0f / 60.0f;
    int frames = 0;
    while (mirel->moving && frames < 100) {
        mirel->UpdateMovement();
        frames++;
    }
    EXPECT_EQ(frames, 14); // the 14th step of 450 / 60 / 100 reaches 1 and ends it
    // A point far ahead of her holds the parameter.
    mirel->CreateSplineToTarget(OrnVector3(0, -990, -3000));
    mirel->SetPos(OrnVector3(0, -990, 500));
    mirel->pathT = 0.5f;
    mirel->moving = true;
    mirel->UpdateMovement();
    EXPECT_EQ(mirel->pathT, 0.5f);
}

// Surfacing: the ruv first, then the tail within 400, the bomb within 1000, else down again.
TEST_F(Mirel_, EmergeChoosesByDistanceAndRuv) {
    MakeMirel();
    SteamRuv& ruv = Ruv(OrnVector3(0, -990, 0));
    struct Case {
        float distanceSq;
        bool ruv;
        int state;
    } cases[] = {
        {100.0f, true, kMirelSmashSteamRuv},        {399.0f * 399.0f, false, kMirelTailWhip},
        {401.0f * 401.0f, false, kMirelWaterBomb},  {999.0f * 999.0f, false, kMirelWaterBomb},
        {1000.0f * 1000.0f, false, kMirelSubmerge},
    };
    for (const Case& c : cases) {
        mirel->SetState(kMirelEmerge, true);
        mirel->moving = false;
        mirel->scaldingRuv = c.ruv ? &ruv : nullptr;
        mirel->dorvinDistanceSq = c.distanceSq;
        Done();
        mirel->EmergeUpdate();
        EXPECT_EQ(mirel->State(), c.state) << c.distanceSq;
    }
}

} // namespace

namespace {

// A sleeping boss ("bActive" 0) takes no random draw for its idle, so the level's draws stay
// as they were until it wakes; "Activate" wakes it in Idle with a clip, a reset puts it back
// to sleep.
TEST_F(Mirel_, SleepingSheDrawsNothingUntilWoken) {
    OrnRand_SetSeed(4242);
    if (!typeMade) MakeType();
    mirel = new Mirel();
    mirel->descriptor = &mirelType;
    mirel->Init();
    mirelBody.placement.SetIdentity();
    mirel->model = &mirelBody;
    mirel->matrix = &mirelBody.placement;
    mirel->animScript.scriptTemplate = &mirelTpl;
    ASSERT_TRUE(LoadBlock(mirel, "bActive = 0\n"));
    mirel->LoadDone();
    mirel->Resolve();
    EXPECT_EQ(nRndSeed, 4242u);
    EXPECT_EQ(mirel->animScript.current.anim, nullptr);
    OrnMessage wake{kMsgActivate};
    mirel->Message(&wake);
    EXPECT_EQ(mirel->State(), kMirelIdle);
    EXPECT_EQ(mirel->animScript.current.anim, mirelScript.GetAnim("Idle01"));
    EXPECT_NE(nRndSeed, 4242u);
    const u32 drawn = nRndSeed;
    arenatest::WaterArenaTest::Bare(mirel, kMsgHeroRestarted);
    EXPECT_FALSE(mirel->awake);
    EXPECT_EQ(nRndSeed, drawn);
}

} // namespace

namespace {

// The smash: event "hit" cracks the ruv a stage (155), "smash" breaks it (13); "swim" drops
// her 700; entering it clears a rise's delay.
TEST_F(Mirel_, SmashCracksAndBreaksTheRuvAndDropsHer) {
    MakeMirel();
    SteamRuv& ruv = Ruv(OrnVector3(200, -990, 0));
    mirel->scaldingRuv = &ruv;
    mirel->riseDelay = 4.0f;
    mirel->SetState(kMirelSmashSteamRuv, true);
    EXPECT_EQ(mirel->riseDelay, 0.0f);
    const int stage = ruv.stage;
    ASSERT_TRUE(bosstest::BossTest::FireEvent(mirel->animScript, "hit"));
    mirel->SmashSteamRuvUpdate();
    EXPECT_EQ(ruv.stage, stage + 1);
    EXPECT_EQ(mirel->State(), kMirelSmashSteamRuv);
    mirel->animScript.eventMask = 0;
    const float y = mirel->GetPosition().y;
    ASSERT_TRUE(bosstest::BossTest::FireEvent(mirel->animScript, "swim"));
    mirel->SmashSteamRuvUpdate();
    EXPECT_EQ(mirel->GetPosition().y, y - 700.0f);
}

// Where FacePath sends her, each at her own height: beside the recorded ruv, a random other
// waypoint while the water is busy, the waypoint nearest a hero within 400, else (no platform
// anywhere) the waypoint nearest him other than the current one.
TEST_F(Mirel_, FacePathDestinationsInRuleOrder) {
    MakeMirel(OrnVector3(0, -990, 0), {"level1\n{\nwaypoint = 0, -990, -1000\nwaypoint = "
                                       "1000, -990, 0\nwaypoint = 0, -990, 1000\n}\n"});
    SteamRuv& ruv = Ruv(OrnVector3(0, -990, -600));
    struct Case {
        const char* what;
        bool ruv;
        float riseDelay;
        OrnVector3 hero;
        OrnVector3 to;
    } cases[] = {
        {"beside the ruv, on her side", true, 0, {5000, -900, 0}, {0, -990, -400}},
        {"the hero within 400", false, 0, {100, -900, 300}, {0, -990, 1000}},
        {"the hero far: the nearest but the first", false, 0, {0, -900, -3000}, {1000, -990, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mirel->scaldingRuv = c.ruv ? &ruv : nullptr;
        mirel->riseDelay = c.riseDelay;
        HeroAt(c.hero);
        const OrnVector3 to = mirel->ChooseDestination();
        EXPECT_NEAR(to.x, c.to.x, 0.01f);
        EXPECT_NEAR(to.y, mirel->GetPosition().y, 0.01f);
        EXPECT_NEAR(to.z, c.to.z, 0.01f);
    }
    // The hero within 400 draws her to the waypoint nearest him, the first one too.
    HeroAt(OrnVector3(0, -900, -300));
    mirel->scaldingRuv = nullptr;
    EXPECT_NEAR(mirel->ChooseDestination().z, -1000.0f, 0.01f);
    // While the water is about to rise: another waypoint than the first, at random.
    mirel->riseDelay = 5.0f;
    for (int i = 0; i < 10; i++) {
        const OrnVector3 to = mirel->ChooseDestination();
        EXPECT_FALSE(to.x == 0.0f && to.z == -1000.0f);
    }
}

} // namespace

namespace {

// The bomb's clips in order: the entry, the loop until she faces him within 0.1 rad (the
// heading the hero gives her from his place), the exit, then AttackIdle.
TEST_F(Mirel_, WaterBombClipsRunEntryLoopExit) {
    MakeMirel();
    HeroAt(OrnVector3(0, -900, -1000));
    mirel->SetState(kMirelWaterBomb, true);
    const MirelDescriptor* t = &mirelType;
    EXPECT_EQ(mirel->animScript.current.anim, t->rangedEntry);
    Done();
    mirel->WaterBombUpdate();
    ASSERT_EQ(mirel->animScript.current.anim, t->rangedLoop);
    struct Case {
        float yaw;
        bool exits;
    } cases[] = {{1.0f, false}, {-0.2f, false}, {0.05f, true}};
    for (const Case& c : cases) {
        mirel->PlayAnim(t->rangedLoop, 0.0f);
        Done();
        mirel->movement.rot.y = mirel->movement.targetYaw + c.yaw;
        mirel->WaterBombUpdate();
        EXPECT_EQ(mirel->animScript.current.anim == t->rangedExit, c.exits) << c.yaw;
        EXPECT_EQ(mirel->State(), kMirelWaterBomb);
    }
    Done();
    mirel->WaterBombUpdate();
    EXPECT_EQ(mirel->State(), kMirelAttackIdle);
}

// Her body with one reference sphere on her tail, 150 behind her and 30 across, as her type
// takes it from her model's "r_sphere" points.
struct MirelWhipTest : MirelTest {
    HandModel tail{{"body"}, {"r_sphere_1"}, {OrnVector3(0.0f, 0.0f, -150.0f)}};

    void TearDown() override {
        TearDownMirel();
        mirelType.refSpheres.Deinit();
        MirelTest::TearDown();
    }
    void GiveTail(const OrnVector3& at) {
        tail.refPoints[0].radius = 30.0f;
        tail.model.placement.SetIdentity();
        tail.model.placement.SetTranslation(at);
        mirelType.refSpheres.Init(&tail.model, 60.0f, 50.0f);
        mirel->model = &tail.model;
        mirel->matrix = &tail.model.placement;
    }
};

// The whip hurts the hero when a sphere of 70, 70 above his feet, overlaps her tail's sphere;
// her body's bound does not count (only the reference spheres are tested), and touching
// spheres do not overlap.
TEST_F(MirelWhipTest, TheWhipHurtsThroughHerTailSphereOnly) {
    const OrnVector3 at(0.0f, -990.0f, 0.0f);
    MakeMirel(at);
    GiveTail(at);
    ASSERT_EQ(mirelType.refSpheres.count, 1);
    const OrnVector3 tailCentre = at + OrnVector3(0.0f, 0.0f, -150.0f);
    struct Case {
        const char* what;
        OrnVector3 centre; // of the hero's test sphere
        bool hurt;
    } cases[] = {
        {"over the tail", tailCentre, true},
        {"99 beside it", tailCentre + OrnVector3(99.0f, 0.0f, 0.0f), true},
        {"101 beside it", tailCentre + OrnVector3(101.0f, 0.0f, 0.0f), false},
        {"99 above it", tailCentre + OrnVector3(0.0f, 99.0f, 0.0f), true},
        {"at her body, 150 from the tail", at, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mirel->SetMirelState(kMirelTailWhip, true);
        HeroAt(c.centre - OrnVector3(0.0f, 70.0f, 0.0f));
        hero.invulnerableTime = 0.0f;
        hero.invulnerable = 0;
        hero.shield.active = false;
        gb.gameStateData.SetDorvinCurrentHealth(3);
        mirel->TailWhipUpdate();
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), c.hurt ? 2 : 3);
    }
}

} // namespace
