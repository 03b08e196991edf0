// The standing figures, both of them (they differ only in their hit sound): one hit sound at a
// time and again once it ended, reply 1 for every hit, 202 stopping only a playing sound, the
// aim point 70 up, the upright capsule whatever the rotation, 51 and 52, and the group bit and
// the target class their load sets.
#include <gtest/gtest.h>

#include "engine/collision/collision.h"
#include "game/enemies/staticfigures.h"
#include "game/hero/weapontarget.h"
#include "game/triggers/eventmessage.h"
#include "tests/game/enemies/seafixture.h"

namespace {

struct FigureCase {
    const char* name;
    bool pirate;
    int sound;
};
const FigureCase kFigureCases[] = {{"cannibal", false, 411}, {"pirate", true, 471}};

class StaticFigureTest : public seatest::SeaTest {
  protected:
    StaticFigure* MakeFigure(const FigureCase& c, const std::string& lines) {
        NyxPropDescriptor* t = Type<NyxPropDescriptor>(c.pirate ? "StaticPirate" : "ArenaCannibal");
        if (c.pirate) return Make<StaticPirate>(t, lines);
        return Make<StaticCannibal>(t, lines);
    }
};

TEST_F(StaticFigureTest, AHitSoundPlaysOnceAtATimeAndEveryHitIsReflected) {
    for (const FigureCase& c : kFigureCases) {
        SCOPED_TRACE(c.name);
        ProgressFakes::sounds().clear();
        StaticFigure* f = MakeFigure(c, "pos = 100, 0, 200\n");
        ProgressFakes::answers().voiceHeld = true;
        EXPECT_EQ(Shoot(f), kProjectileReflect);
        EXPECT_EQ(Shoot(f, kProjectileLightBeam), kProjectileReflect);
        Run(f, 3);
        EXPECT_EQ(SoundCount(c.sound), 1) << "a second sound while the first plays";
        // The sound ends: the next update forgets it, and the next hit starts it again.
        ProgressFakes::answers().voiceHeld = false;
        Run(f);
        EXPECT_EQ(f->hitVoice, 0);
        EXPECT_EQ(Shoot(f), kProjectileReflect);
        EXPECT_EQ(SoundCount(c.sound), 2);
        ASSERT_EQ(ProgressFakes::sounds().size(), 2u);
        EXPECT_FLOAT_EQ(ProgressFakes::sounds()[0].x, 100.0f);
        EXPECT_FLOAT_EQ(ProgressFakes::sounds()[0].z, 200.0f);
        EXPECT_EQ(f->HitSound(), c.sound);
    }
}

TEST_F(StaticFigureTest, StopSoundStopsOnlyAPlayingSound) {
    for (const FigureCase& c : kFigureCases) {
        SCOPED_TRACE(c.name);
        StaticFigure* f = MakeFigure(c, "pos = 0, 0, 0\n");
        ProgressFakes::log().clear();
        // Nothing plays: nothing to stop.
        Bare(f, kMsgFigureStopSound);
        EXPECT_EQ(ProgressFakes::Count("stop"), 0);
        ProgressFakes::answers().voiceHeld = true;
        Shoot(f);
        ASSERT_NE(f->hitVoice, 0);
        Bare(f, kMsgFigureStopSound);
        EXPECT_EQ(ProgressFakes::Count("stop"), 1);
        EXPECT_EQ(f->hitVoice, 0);
        ProgressFakes::answers().voiceHeld = false;
    }
}

TEST_F(StaticFigureTest, OffersItselfSeventyUpAndShowsAndHidesOnActivate) {
    for (const FigureCase& c : kFigureCases) {
        SCOPED_TRACE(c.name);
        StaticFigure* f = MakeFigure(c, "pos = 0, 0, -400\n");
        OrnVector3 from(0.0f, 70.0f, 0.0f);
        Message_AquireWeaponTarget aim;
        aim.id = kMsgAquireWeaponTarget;
        aim.InitHero(&from, OrnVector3(0.0f, 0.0f, -1.0f));
        f->Message(&aim);
        EXPECT_EQ(aim.bestProp, f);
        EXPECT_FLOAT_EQ(aim.bestPosition.y, 70.0f);
        Bare(f, kMsgDeactivate);
        EXPECT_NE(f->groupMask & kGroupDisabled, 0u);
        Bare(f, kMsgActivate);
        EXPECT_EQ(f->groupMask & kGroupDisabled, 0u);
        // Hidden while a cutscene plays; reached by the shots' tests, not the contact test.
        EXPECT_NE(f->groupMask & 0x800000u, 0u);
        EXPECT_EQ(f->descriptor->classMask, u32(kPropClassTarget));
    }
}

TEST_F(StaticFigureTest, TheCapsuleStandsUprightWhateverTheRotation) {
    const char* rotations[] = {"rot = 0, 0, 0\n", "rot = 1.2, 0.7, -0.9\n", "rot = 3.1, 0, 1.5\n"};
    for (const char* rot : rotations) {
        SCOPED_TRACE(rot);
        StaticFigure* f = MakeFigure(kFigureCases[0], std::string("pos = 300, 0, 300\n") + rot);
        EXPECT_FLOAT_EQ(f->capsuleTop.x, 300.0f);
        EXPECT_FLOAT_EQ(f->capsuleTop.y, 200.0f);
        EXPECT_FLOAT_EQ(f->capsuleTop.z, 300.0f);
        mgr.Update();
        // Its side, 180 up, blocks the way.
        OrnCollisionResult hit;
        EXPECT_EQ(OrnCollision_SphereCollide(OrnVector3(300.0f, 180.0f, 355.0f), 10.0f, &hit, 1,
                                             ORN_COLLISION_ALL, 0),
                  1);
        EXPECT_EQ(hit.info, &f->collisionInfo);
        f->collisionInfo.enabled = false;
    }
}

} // namespace

namespace {

// A figure whose type has no model still stands at its place for the area messages and the
// aim (the scene's radius test counts a prop without a matrix as standing anywhere).
TEST_F(StaticFigureTest, WithoutAModelItStillStandsAtItsPlace) {
    NyxPropDescriptor* t = Type<NyxPropDescriptor>("StaticCannibal");
    StaticCannibal* f = new StaticCannibal();
    props.push_back(f);
    f->descriptor = t;
    f->Init();
    OrnProp::loadInfo.Init();
    const std::string lines = "pos = -250, 0, -11900\n";
    for (OrnIniLine* l = Parse(lines); l; l = inis.back()->GetNextLine(l)) {
        OrnProp::loadInfo.LoadLine(l);
        f->LoadLine(l);
    }
    f->LoadDone();
    ASSERT_NE(f->matrix, nullptr);
    EXPECT_FLOAT_EQ(f->matrix->GetTranslation().x, -250.0f);
    EXPECT_FLOAT_EQ(f->matrix->GetTranslation().z, -11900.0f);
}

} // namespace
