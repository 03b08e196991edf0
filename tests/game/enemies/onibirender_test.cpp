// An onibi of "w3a"'s east arena drawn as the game draws it, compared with a stored picture:
// released from its lantern's pool and swollen by two area hits, bigger, in its spent colour,
// with its glow.
#include "game/enemies/onibi.h"
#include "game/framework/heromessages.h"
#include "game/props/breakables/spawner.h"
#include "tests/game/levelpropspicture.h"

namespace {

class OnibiRender : public LevelPropsPictureTest {
  protected:
    // The first pooled onibi the level made.
    Onibi* PooledOnibi() {
        for (OrnPropDescriptor* d = gb.sceneManager->descriptorList; d; d = d->nextDescriptor)
            if (d->creationRow && d->creationRow->createProp == OrnPropCreation_NewProp<Onibi>)
                if (d->firstInstance) return static_cast<Onibi*>(d->firstInstance);
        return nullptr;
    }
};

TEST_F(OnibiRender, SwollenWithItsGlow) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadNumbered(4));
    Onibi* o = PooledOnibi();
    ASSERT_NE(o, nullptr);
    Frames(5);
    ASSERT_EQ(o->GetState(), kOnibiNone);
    // Out of the southern lantern's place, far from the hero: it rises and hovers.
    const OrnVector3 lantern(2200.0f, 0.0f, 400.0f);
    Message_SpawnProp out;
    out.matrix.SetTranslation(lantern + OrnVector3(0.0f, 60.0f, 0.0f));
    o->Message(&out);
    ASSERT_EQ(o->GetState(), kOnibiEmerge);
    Frames(90);
    ASSERT_NE(o->GetState(), kOnibiEmerge);
    for (int hit = 0; hit < 2; hit++) {
        Message_AreaEffectDamage blast;
        blast.id = kMsgAreaEffectDamage;
        const OrnVector3 c = o->GetPosition();
        blast.centre = OrnVector4(c.x, c.y, c.z, 1.0f);
        blast.range = kOnibiBlastRangeSq;
        o->Message(&blast);
        ASSERT_EQ(o->GetState(), kOnibiExpand) << hit;
        // The swelling's clip runs out before the next hit can swell it again.
        for (int f = 0; f < 120 && o->GetState() == kOnibiExpand; f++)
            Frames(1);
    }
    EXPECT_EQ(o->charges, 1);
    EXPECT_FLOAT_EQ(o->speedFactor, 3.0f);
    Frames(10);
    const OrnVector3 at = o->GetPosition();
    Shoot(at + OrnVector3(-150.0f, 60.0f, 180.0f), at, "game_onibi_swollen");
}

} // namespace
