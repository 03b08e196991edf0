// The services the bosses and their figures take from the rest of the game, where they rely on
// an exact rule: the movement words by name, the figures behind a spawn pool, the check that a
// created prop is of the class its row makes, the magnet question asked through the scene, the
// companion's shield and the gum bubble, and the light sparkles in the level's light system.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "game/bosses/zorvan.h"
#include "game/bosses/zorvanmessages.h"
#include "game/effects/gameparticles.h"
#include "game/level/classtable.h"
#include "game/framework/projectilemessages.h"
#include "game/physics/gametools.h"
#include "game/props/breakables/spawner.h"
#include "tests/game/bosses/bossfixture.h"

namespace {

using bosstest::BossTest;
using BossContracts = BossTest;

const OrnVector3 kAt(0.0f, 0.0f, 0.0f);

// Counted from one, the movement block's words 8, 9 and 10 are the first flag word, the second
// and the motion flags. An enemy type starts them at 0x113, 0x10000100 and 1; the figure's type
// keeps the first and adds 0x1000 to the second; a movement copies both flag words.
TEST_F(BossContracts, MovementWordsByName) {
    EXPECT_EQ(offsetof(MovementObjectDescriptor, collisionFlags), 7 * sizeof(u32));
    EXPECT_EQ(offsetof(MovementObjectDescriptor, skipMask), 8 * sizeof(u32));
    EXPECT_EQ(offsetof(MovementObjectDescriptor, motionFlags), 9 * sizeof(u32));
    EnemyDescriptor plain{};
    plain.Init();
    EXPECT_EQ(plain.movement.collisionFlags, 0x113u);
    EXPECT_EQ(plain.movement.skipMask, 0x10000100u);
    EXPECT_EQ(plain.movement.motionFlags, 1u);
    ZorVan* f = MakeFigure(kAt);
    EXPECT_EQ(figureType.movement.collisionFlags, 0x113u);
    EXPECT_EQ(figureType.movement.skipMask, 0x10001100u);
    EXPECT_EQ(f->movement.collisionFlags, figureType.movement.collisionFlags);
    EXPECT_EQ(f->movement.skipMask, figureType.movement.skipMask);
    // Bit 0 of the first word (collide with the world) is the one the bosses clear and set.
    f->movement.SetCollisionFlags(kMoveCollide, false);
    EXPECT_EQ(f->movement.collisionFlags, 0x112u);
    f->movement.SetCollisionFlags(kMoveCollide, true);
    EXPECT_EQ(f->movement.collisionFlags, 0x113u);
}

// A pool of figures behind a spawn list: a released figure waits disabled (still free to the
// list, which asks 9) until it is woken; once awake it counts as in play, so the next release
// takes another; its death tells the owner (27) and frees it again.
TEST_F(BossContracts, FiguresBehindASpawnPool) {
    UseScene();
    HeroAt(OrnVector3(0.0f, 0.0f, 2000.0f));
    ZorVan* pooled[3];
    SpawnList pool;
    pool.Init(3);
    for (ZorVan*& f : pooled) {
        f = MakeFigure(OrnVector3(0.0f, 0.0f, -3000.0f));
        f->Disable();
        pool.AddProp(f);
    }
    EXPECT_EQ(pool.GetSpawnedCount(), 0);
    Matrix at;
    at.SetIdentity();
    at.SetTranslation(OrnVector3(100.0f, 0.0f, 50.0f));
    ZorVan* first = static_cast<ZorVan*>(pool.Spawn(at, &boss));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->owner, &boss);
    EXPECT_EQ(first->GetState(), kEnemyIdle);
    EXPECT_EQ(first->GetPosition().x, 100.0f);
    EXPECT_EQ(pool.GetSpawnedCount(), 0) << "released but not yet woken";
    EXPECT_EQ(pool.Spawn(at, &boss), first);
    OrnMessage wake{kMsgZorVanWake};
    first->Message(&wake);
    EXPECT_EQ(first->SubState(), kZorVanSummon);
    EXPECT_EQ(pool.GetSpawnedCount(), 1);
    ZorVan* second = static_cast<ZorVan*>(pool.Spawn(at, &boss));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    OrnMessage die{kMsgZorVanDie};
    first->Message(&die);
    EXPECT_EQ(first->GetState(), kEnemyDeath);
    ASSERT_EQ(boss.killed.size(), 1u);
    EXPECT_EQ(boss.killed[0], first);
    for (int i = 0; i < 600 && pool.GetSpawnedCount() > 0; i++)
        Step(first);
    EXPECT_EQ(pool.GetSpawnedCount(), 0) << "a dead figure is free again";
    pool.Deinit();
}

// A prop counts as a figure only when the figure's own row made it: another row's prop, a prop
// without a row or without a type, and no prop at all count as none.
TEST_F(BossContracts, CreatedPropOfAnotherRowCountsAsNone) {
    const OrnPropCreationTable* figureRow = nullptr;
    const OrnPropCreationTable* otherRow = nullptr;
    for (const OrnPropCreationTable* r = ClassTable_Rows(); r->key; r++) {
        const std::string key = r->key;
        if (key == "CLS_ZorVan") figureRow = r;
        if (key == "CLS_NyxProp") otherRow = r;
    }
    ASSERT_NE(figureRow, nullptr);
    ASSERT_NE(otherRow, nullptr);
    ZorVan* f = MakeFigure(kAt);
    struct Case {
        const char* what;
        const OrnPropCreationTable* row;
        bool typed;
        bool counts;
    } cases[] = {
        {"its own row", figureRow, true, true},
        {"another row", otherRow, true, false},
        {"no row", nullptr, true, false},
        {"no type", figureRow, false, false},
    };
    for (const Case& c : cases) {
        figureType.creationRow = c.row;
        f->descriptor = c.typed ? &figureType : nullptr;
        EXPECT_EQ(GameParticles_AsBuilt<ZorVan>(f) == f, c.counts) << c.what;
    }
    f->descriptor = &figureType;
    figureType.creationRow = nullptr;
    EXPECT_EQ(GameParticles_AsBuilt<ZorVan>(nullptr), nullptr);
}

// A blasted figure asks the scene, in group 2 within 250 of itself, whether a boss is
// magnetised; it turns toward the neck he answers with (keeping its speed) only when that
// neck is within 250, and a boss outside the radius or the group is never asked.
TEST_F(BossContracts, MagnetQuestionThroughTheScene) {
    UseScene();
    scene.props.push_back(&boss);
    struct Case {
        const char* what;
        OrnVector3 bossAt;
        unsigned group;
        OrnVector3 neck;
        bool pulled;
    } cases[] = {
        {"near, neck near", OrnVector3(150.0f, 0.0f, 0.0f), 2u, OrnVector3(0.0f, 200.0f, 0.0f),
         true},
        {"near, neck far", OrnVector3(150.0f, 0.0f, 0.0f), 2u, OrnVector3(0.0f, 400.0f, 0.0f),
         false},
        {"far", OrnVector3(400.0f, 0.0f, 0.0f), 2u, OrnVector3(0.0f, 200.0f, 0.0f), false},
        {"other group", OrnVector3(150.0f, 0.0f, 0.0f), 4u, OrnVector3(0.0f, 200.0f, 0.0f), false},
    };
    for (const Case& c : cases) {
        boss.heard.clear();
        scene.sent.clear();
        boss.At(c.bossAt);
        boss.type.classMask = c.group;
        boss.charged = true;
        boss.neck = c.neck;
        ZorVan* f = FigureIn(kAt, kZorVanRun);
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = kProjectileSpiral;
        hit.velocity = OrnVector3(1.0f, 0.0f, 0.0f);
        f->HandleProjectileCollision(&hit);
        ASSERT_EQ(f->SubState(), kZorVanRepellVertically) << c.what;
        const float speed = f->movement.vel.Magnitude();
        const OrnVector3 from = f->GetPosition();
        f->attackFsm.Update(f);
        ASSERT_EQ(scene.Count(kMsgTavikMagnetised), 1) << c.what;
        const bosstest::SceneMessage& asked = scene.sent[0];
        EXPECT_EQ(asked.mask, 2u) << c.what;
        EXPECT_EQ(asked.radius, 250.0f) << c.what;
        EXPECT_TRUE(asked.hasCentre) << c.what;
        EXPECT_EQ(asked.centre.x, from.x) << c.what;
        EXPECT_EQ(boss.Count(kMsgTavikMagnetised), c.group == 2u && c.bossAt.x < 250.0f ? 1 : 0)
            << c.what;
        const OrnVector3 toNeck = Tools_NormaliseOrZero(c.neck - from);
        const OrnVector3 dir = Tools_NormaliseOrZero(f->movement.vel);
        EXPECT_NEAR(f->movement.vel.Magnitude(), speed, speed * 1e-5f) << c.what;
        EXPECT_EQ(Dot(dir, toNeck) > 0.9999f, c.pulled) << c.what;
    }
    boss.type.classMask = 2;
}

} // namespace

// The companion's shield and the hero's gum bubble against a figure (its centre 30 above its
// feet, the shield's centre its radius above his): a figure inside bounces off either; with
// force, the bubble bounces it wherever it is. The hero is told of the hit only while the
// shield is up, and the shield takes it: his health stays, the shield flashes and the pad
// gives the shielded rumble.
TEST_F(BossContracts, ShieldAndBubbleAgainstAFigure) {
    struct Case {
        const char* what;
        bool shield, bubble, inside, force;
        bool bounces, told;
    } cases[] = {
        {"neither, inside, forced", false, false, true, true, false, false},
        {"shield, outside", true, false, false, false, false, false},
        {"shield, inside", true, false, true, false, true, true},
        {"shield, outside, forced", true, false, false, true, false, true},
        {"bubble, inside", false, true, true, false, true, false},
        {"bubble, outside", false, true, false, false, false, false},
        {"bubble, outside, forced", false, true, false, true, true, false},
        {"both, outside, forced", true, true, false, true, true, true},
    };
    const OrnVector3 home(0.0f, 0.0f, 1500.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(home, c.bubble ? kDorvinBubbleRoll : kDorvinIdle);
        hero.zorVanCling = &cling;
        gb.gameStateData.SetDorvinCurrentHealth(3);
        hero.shield.active = c.shield;
        hero.shield.radius = 100.0f;
        hero.shield.flashTime = 0.0f;
        ProgressFakes::log().clear();
        // 70 from the shield's centre inside; 130 outside.
        ZorVan* f = MakeFigure(home + OrnVector3(0.0f, 0.0f, c.inside ? 0.0f : -125.0f));
        EXPECT_EQ(f->BounceOffRuskoShield(c.force), c.bounces);
        EXPECT_EQ(hero.shield.flashTime > 0.0f, c.told);
        const std::vector<std::string> rumbles = Calls("rumble 0 0.30 0.30 ");
        EXPECT_EQ(rumbles.size(), c.told ? 1u : 0u);
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
    }
}

// The figure's light sparkles: one particle at each toe every 1/30 s of the accumulated time
// (five emissions in 0.16 s), blue, with their turn, size, drift and spin drawn from the view's
// stream only (the same seed gives the same draws; the game's stream is untouched). A toe the
// model lacks gives none.
TEST_F(BossContracts, LightSparklesAtTheToes) {
    UseScene();
    ParticleRecorder<LightParticleSystem>& lights = MakeLights();
    const OrnVector3 at(40.0f, 0.0f, 300.0f);
    ZorVan* f = MakeFigure(at);
    figureType.toeNodes[0] = 0;
    figureType.toeNodes[1] = 1;
    gUpdateTimeDelta = 0.04f;
    const u32 game = nRndSeed;
    viewSeed = 4242;
    for (int i = 0; i < 4; i++)
        f->UpdateParticles();
    EXPECT_EQ(nRndSeed, game);
    ASSERT_EQ(lights.made.size(), 10u);
    std::vector<float> draws;
    for (size_t i = 0; i < lights.made.size(); i++) {
        SCOPED_TRACE(i);
        const OrnParticle& p = lights.made[i]->p;
        const OrnParticleSystem::Data& d = lights.Data(i);
        EXPECT_EQ(p.position.x, at.x);
        EXPECT_EQ(p.position.y, at.y);
        EXPECT_EQ(p.position.z, at.z);
        EXPECT_EQ(p.colour.x, 0.1f);
        EXPECT_EQ(p.colour.y, 0.05f);
        EXPECT_EQ(p.colour.z, 1.0f);
        EXPECT_EQ(p.colour.w, 1.0f);
        EXPECT_GE(p.angle, -kPi);
        EXPECT_LT(p.angle, kPi);
        EXPECT_NEAR(p.sinAngle, std::sin(p.angle), 1e-6f);
        EXPECT_GE(d.sizeScale, 0.2f);
        EXPECT_LT(d.sizeScale, 1.0f);
        for (float v : {d.velocity.x, d.velocity.y, d.velocity.z}) {
            EXPECT_GE(v, -20.0f);
            EXPECT_LT(v, 20.0f);
        }
        EXPECT_GE(d.spin, -4.0f * kPi);
        EXPECT_LT(d.spin, 4.0f * kPi);
        draws.insert(draws.end(), {p.angle, d.sizeScale, d.velocity.x, d.spin});
    }
    // Again from the same view seed, with the right toe missing: the same draws, half as many.
    lights.made.clear();
    f->emitTime = f->nextEmitTime = 0.0f;
    figureType.toeNodes[1] = -1;
    viewSeed = 4242;
    for (int i = 0; i < 4; i++)
        f->UpdateParticles();
    ASSERT_EQ(lights.made.size(), 5u);
    for (size_t i = 0; i < 5; i++) {
        EXPECT_EQ(lights.made[i]->p.angle, draws[4 * i]);
        EXPECT_EQ(lights.Data(i).sizeScale, draws[4 * i + 1]);
    }
}

// No sparkle while it breaks, while it is out of the scene's groups, without the level's light
// system, or while it hangs on; there the time does not run either. At fade 0 the time runs
// but nothing is made until it shows again.
TEST_F(BossContracts, LightSparklesConditions) {
    UseScene();
    ParticleRecorder<LightParticleSystem>& lights = MakeLights();
    struct Case {
        const char* what;
        void (*set)(ZorVan*);
        bool timeRuns;
    } cases[] = {
        {"breaking", [](ZorVan* f) { f->SetSubState(kZorVanShatter, true); }, false},
        {"disabled", [](ZorVan* f) { f->Disable(); }, false},
        {"no light system", [](ZorVan*) { gb.lightParticleSystem = nullptr; }, false},
        {"hanging on",
         [](ZorVan* f) { f->animScript.SetAnim(f->animScript.GetAnim("HangOn02"), 1, 0, 0); },
         false},
        {"faded out", [](ZorVan* f) { f->fade = 0.0f; }, true},
    };
    gUpdateTimeDelta = 0.04f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZorVan* f = FigureIn(OrnVector3(0.0f, 0.0f, 300.0f), kZorVanAttackIdle);
        figureType.toeNodes[0] = figureType.toeNodes[1] = 0;
        lights.made.clear();
        c.set(f);
        for (int i = 0; i < 4; i++)
            f->UpdateParticles();
        EXPECT_TRUE(lights.made.empty());
        EXPECT_EQ(f->emitTime > 0.0f, c.timeRuns);
        gb.lightParticleSystem = &lights;
    }
}
