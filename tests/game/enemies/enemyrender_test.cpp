// The base enemies of "w3a" drawn as the game draws them, compared with stored pictures: the
// patroller in its hit flash, the enemy on the block half faded two seconds into its fade with
// the glow rising from its nodes, and the woken one gummed.
#include <cmath>

#include "engine/core/globals.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "game/enemies/enemy.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "tests/game/renderfixture.h"

namespace {

class EnemyRender : public DemoLevelPictureTest {
  protected:
    void SetUp() override {
        DemoLevelPictureTest::SetUp();
        savedDt = gUpdateTimeDelta;
        savedLevelTime = gb.levelTime;
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    void TearDown() override {
        gUpdateTimeDelta = savedDt;
        gb.levelTime = savedLevelTime;
        DemoLevelPictureTest::TearDown();
    }
    // The disc mounted, the render state started and "w3a" loaded as the game loads it.
    void LoadW3a() {
        ASSERT_TRUE(MountDisc()) << "the demo disc is not built";
        view = &DemoRender_Start(GXColor{20, 24, 40, 0});
        EngineFixture_StartLevelModules();
        gb.gameStateData.SetCurrentLevel(4);
        ASSERT_TRUE(LevelFixture_Load(4));
    }
    // The level's enemy with this instance id.
    Enemy* Find(int id) {
        for (OrnPropDescriptor* d = gb.sceneManager->descriptorList; d; d = d->nextDescriptor)
            if (d->creationRow && d->creationRow->createProp == OrnPropCreation_NewProp<Enemy>)
                for (OrnProp* p = d->firstInstance; p; p = p->nextOfType)
                    if (p->id == id) return static_cast<Enemy*>(p);
        return nullptr;
    }
    void Frames(int n) {
        for (int i = 0; i < n; i++) {
            gb.levelTime += gUpdateTimeDelta;
            LevelFixture_Update();
        }
    }
    void ShootEnemy(Enemy* e, const char* picture) {
        const OrnVector3 at = e->GetPosition();
        Shoot(at + OrnVector3(170.0f, 110.0f, 190.0f), at + OrnVector3(0.0f, 60.0f, 0.0f), picture);
    }
    float savedDt = 0.0f;
    float savedLevelTime = 0.0f;
};

TEST_F(EnemyRender, FlashFadeAndGum) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadW3a());
    Enemy* patroller = Find(40);
    Enemy* sleeper = Find(41);
    Enemy* edge = Find(42);
    ASSERT_TRUE(patroller && sleeper && edge);
    ASSERT_NE(gb.lightParticleSystem, nullptr);
    Frames(5);

    // The flash at its greenest: a quarter turn of its cosine.
    patroller->hitFlashTimer = 1.5707964f;
    ShootEnemy(patroller, "game_enemy_flash");

    // Two seconds into the fade (a second at full strength, then the fade): half faded, the
    // glow rising round it.
    edge->SetState(kEnemyDeath, false);
    Frames(180);
    EXPECT_NEAR(edge->deathTimer, 2.0f, 0.02f);
    ShootEnemy(edge, "game_enemy_fade");

    // The sleeper woken and gummed: the gum clip, the blobs on its nodes.
    OrnMessage wake{51};
    sleeper->Message(&wake);
    Message_ProjectileCollision gum;
    gum.id = kMsgProjectileCollision;
    gum.projectileKind = kProjectileGum;
    sleeper->HandleProjectileCollision(&gum);
    ASSERT_EQ(sleeper->GetState(), kEnemyGummed);
    Frames(20);
    ShootEnemy(sleeper, "game_enemy_gummed");
}

} // namespace
