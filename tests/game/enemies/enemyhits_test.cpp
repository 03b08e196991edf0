// How an enemy answers its messages (alive, dead, flinching and gummed), the hits by
// projectile kind, spin and gum, the death timeline, the hero's contact test against it, and
// the boss cutscene.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/scenemanager.h"
#include "engine/fx/particles.h"
#include "game/camera/cameraoverride.h"
#include "game/effects/gameparticles.h"
#include "game/enemies/bosscutscene.h"
#include "game/framework/gamestatemachine.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "game/level/classtable.h"
#include "game/triggers/eventmessage.h"
#include "tests/game/enemies/enemyfixture.h"

namespace {

using enemytest::EnemyTest;

// Gathers the system's current particles by walking it with its own iterator record, which must be
// the same one for the first and the following calls. The pointers still belong to the system and
// are not to be kept once it is gone.
std::vector<OrnParticle*> ParticlesOf(OrnBaseParticleSystem* s) {
    std::vector<OrnParticle*> out;
    OrnBaseParticleSystem::ParticleRec it;
    for (OrnParticle* p = s->GetFirstParticle(&it); p; p = s->GetNextParticle(&it))
        out.push_back(p);
    return out;
}

// The values serve as indexes into kConditionNames and into the effect columns of the message
// table, so all three must keep the same order.
enum Condition { kAlive, kDead, kFlinching, kGummed };
const char* const kConditionNames[] = {"alive", "dead", "flinching", "gummed"};

// Pairs Prepare, which puts a new enemy into one of four conditions, with Send, which delivers one
// message and reports whether its effect was seen. A test can then cross every message with every
// condition.
class EnemyMessages : public EnemyTest {
  protected:
    void SetUp() override {
        EnemyTest::SetUp();
        HeroAt(OrnVector3(0.0f, 0.0f, 1500.0f));
    }
    // A new enemy is made for each case because most messages change it. The hero gets 3 health
    // and no invulnerability, so a single point of damage shows as 2 and cannot be swallowed by
    // protection left from an earlier case.
    void Prepare(Condition c) {
        Make(OrnVector3(0.0f, 0.0f, 0.0f));
        hero.invulnerableTime = 0.0f;
        gb.gameStateData.SetDorvinCurrentHealth(3);
        switch (c) {
        case kAlive:
            break;
        case kDead:
            enemy->SetState(kEnemyDeath, false);
            break;
        case kFlinching:
            enemy->SetState(kEnemyFlinch, true);
            break;
        case kGummed:
            // Being gummed is both a timer and a state. Both are set, since some of the checks in
            // Send read the timer and not only the state.
            enemy->gum.Activate(15.0f);
            enemy->SetState(kEnemyGummed, false);
            break;
        }
    }
    // Sends the message of the id as its sender would and reports whether it took effect.
    bool Send(int id) {
        switch (id) {
        case kMsgProjectileCollision: {
            Message_ProjectileCollision m;
            m.id = id;
            m.projectileKind = kProjectileLightBeam;
            enemy->Message(&m);
            return m.handled == kProjectileAbsorbed;
        }
        case kMsgProjectileCollisionTest: {
            // The path runs 50 above the ground, the height of the body sphere's centre, from 200
            // on one side to 200 on the other. It crosses the sphere of radius 50 completely, so a
            // miss can only mean that the enemy declined.
            OrnVector3 from(-200.0f, 50.0f, 0.0f), to(200.0f, 50.0f, 0.0f);
            GameCollisionResult result{};
            Message_ProjectileCollisionTest m;
            m.id = id;
            m.projectileKind = kProjectileLightBeam;
            m.start = &from;
            m.end = &to;
            m.result = &result;
            enemy->Message(&m);
            return result.owner == enemy;
        }
        case kMsgCharacterCollision: {
            // The point is 30 from the enemy and the radius is 45, so they touch in every
            // condition. The word starts at 0 and any other value counts as a claim.
            OrnVector3 at(30.0f, 0.0f, 0.0f);
            u32 word = 0;
            Message_CharacterCollision m;
            m.id = id;
            m.point = &at;
            m.radius = 45.0f;
            m.sender = &hero;
            m.result = &word;
            enemy->Message(&m);
            return word != 0;
        }
        case kMsgPlayDeadAreaEffectDamage: {
            Message_PlayDeadAreaEffectDamage m;
            m.id = id;
            // Level with the ground the enemy is 50 away, 2500 squared against a limit of 10000,
            // and the height difference of 20 is under 100. Only the enemy's condition can
            // therefore decide the result.
            m.position = OrnVector4(0.0f, 20.0f, 50.0f, 0.0f);
            m.rangeSquared = 10000.0f;
            m.heightLimit = 100.0f;
            // The state is read before the message because a dead enemy is in Death already;
            // looking only afterwards would count it as killed by this message.
            const int before = enemy->GetState();
            enemy->Message(&m);
            return before != kEnemyDeath && enemy->GetState() == kEnemyDeath;
        }
        case kMsgAquireWeaponTarget: {
            // The hero's aim starts 300 in front of the enemy at the height of its body centre and
            // points straight at it, so range and angle do not get in the way.
            const OrnVector3 origin(0.0f, 50.0f, 300.0f);
            Message_AquireWeaponTarget m;
            m.InitHero(&origin, OrnVector3(0.0f, 0.0f, -1.0f));
            enemy->Message(&m);
            return m.bestProp == enemy;
        }
        case kMsgFindNearestProp: {
            // A point 100 away must give a squared distance of exactly 10000, so this checks the
            // stored distance as well as the chosen prop.
            const OrnVector3 point(0.0f, 0.0f, 100.0f);
            Message_FindNearestProp m;
            m.id = id;
            m.point = &point;
            enemy->Message(&m);
            return m.best == enemy && m.bestDistanceSq == 10000.0f;
        }
        case kMsgHeroRestarted: {
            OrnMessage m{id};
            // The enemy is moved off its start so that the return to x = 0 can be seen. All three
            // conditions must hold together: Idle, back in place and free of gum.
            enemy->movement.pos.x = 50.0f;
            enemy->Message(&m);
            return enemy->GetState() == kEnemyIdle && enemy->movement.pos.x == 0.0f &&
                   !enemy->gum.IsActive();
        }
        case kMsgBurstBubble: {
            Message_BurstBubble m;
            m.id = id;
            enemy->Message(&m);
            // The enemy claims the burst in every condition, which is why these checks stand apart
            // from the result. What is returned is only whether the hero lost a point, from 3 to
            // 2, and a gummed enemy does not hurt him.
            EXPECT_TRUE(m.burst);
            EXPECT_EQ(m.burster, enemy);
            return gb.gameStateData.GetDorvinCurrentHealth() == 2;
        }
        case kMsgBubblePopped: {
            OrnMessage m{id};
            enemy->Message(&m);
            // Both the state and the timer are asked for. An enemy that was gummed beforehand
            // meets this simply by staying so.
            return enemy->GetState() == kEnemyGummed && enemy->gum.IsActive();
        }
        }
        return false;
    }
};

// A dead enemy ignores hits, aiming and gum but can still be found as the nearest prop and still
// bursts a bubble. The hero's contact is claimed only by an enemy that is neither dead, flinching
// nor gummed, while hits still reach one that is flinching or gummed.
TEST_F(EnemyMessages, EachMessageAliveDeadFlinchingAndGummed) {
    struct Row {
        int id;
        bool effect[4]; // alive, dead, flinching, gummed
    } rows[] = {
        {kMsgProjectileCollision, {true, false, true, true}},
        {kMsgProjectileCollisionTest, {true, false, true, true}},
        {kMsgCharacterCollision, {true, false, false, false}},
        {kMsgPlayDeadAreaEffectDamage, {true, false, true, true}},
        {kMsgAquireWeaponTarget, {true, false, true, true}},
        {kMsgFindNearestProp, {true, true, true, true}},
        {kMsgHeroRestarted, {true, false, true, true}},
        {kMsgBurstBubble, {true, true, true, false}},
        {kMsgBubblePopped, {true, false, true, true}},
    };
    for (const Row& r : rows)
        for (int c = kAlive; c <= kGummed; c++) {
            SCOPED_TRACE(std::to_string(r.id) + " " + kConditionNames[c]);
            Prepare(Condition(c));
            EXPECT_EQ(Send(r.id), r.effect[c]);
        }
}

TEST_F(EnemyMessages, ActivateDeactivateAndUpdating) {
    Prepare(kAlive);
    OrnMessage off{kMsgDeactivate}, on{kMsgActivate};
    enemy->Message(&off);
    EXPECT_TRUE(enemy->groupMask & kGroupDisabled);
    EXPECT_FALSE(enemy->collisionInfo.enabled);
    enemy->Message(&on);
    EXPECT_FALSE(enemy->groupMask & kGroupDisabled);
    EXPECT_TRUE(enemy->collisionInfo.enabled);
    // A dead enemy is not switched back on.
    enemy->Message(&off);
    // Only the hit points are set to 0 and no Death state is asked for, so it is the hit points
    // that keep the enemy switched off when the activate message comes.
    enemy->hitPoints = 0;
    enemy->Message(&on);
    EXPECT_TRUE(enemy->groupMask & kGroupDisabled);
}

// ---- hits by kind ----

TEST_F(EnemyTest, ProjectileHitsByKind) {
    // Reply 3 means the enemy took the hit and reply 1 that it was reflected. Only the two light
    // kinds cost a hit point. The spiral and the unknown kind 7 get reply 1 and change nothing.
    // For a hit at 1000 the wind leaves a speed of 25 and the blast 600, while the warp ball gives
    // 1000 x 1500, with no speed limit applied at this point.
    struct Case {
        int kind;
        int hp;
        int reply, state, hpAfter;
        float velX; // after a hit of velocity (1000, 0, 0) from rest
    } cases[] = {
        {kProjectileLightBeam, 2, 3, kEnemyFlinch, 1, 0.0f},
        {kProjectileLightShot, 2, 3, kEnemyFlinch, 1, 0.0f},
        // The last hit point: no state here; the state's test leads into Death.
        {kProjectileLightBeam, 1, 3, kEnemyIdle, 0, 0.0f},
        {kProjectileSpiral, 2, 1, kEnemyIdle, 2, 0.0f},
        // The spin takes the hit's velocity as it comes, times 1500.
        {kProjectileWarpBall, 2, 3, kEnemySpin, 2, 1500000.0f},
        {kProjectileWind, 2, 3, kEnemyFlinch, 2, 25.0f},
        {kProjectileBlast, 2, 3, kEnemyFlinch, 2, 600.0f},
        {kProjectileGum, 2, 3, kEnemyGummed, 2, 0.0f},
        {7, 2, 1, kEnemyIdle, 2, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each case needs a new enemy at rest, as the speeds in the table are the result of one
        // hit from standing still.
        Make(OrnVector3(0.0f, 0.0f, 0.0f));
        enemy->hitPoints = c.hp;
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = c.kind;
        hit.velocity = OrnVector3(1000.0f, 0.0f, 0.0f);
        enemy->HandleProjectileCollision(&hit);
        EXPECT_EQ(hit.handled, c.reply);
        EXPECT_EQ(enemy->GetState(), c.state);
        EXPECT_EQ(enemy->hitPoints, c.hpAfter);
        EXPECT_FLOAT_EQ(enemy->movement.vel.x, c.velX);
        // This relies on the two light kinds having the lowest numbers. The flash starts at pi,
        // where the tint |cos| is 1, so the first moment of a hit still shows the plain colour.
        const bool damaged = c.kind <= kProjectileLightShot;
        EXPECT_EQ(enemy->hitFlashTimer, damaged ? 3.1415927f : 0.0f);
    }
}

TEST_F(EnemyTest, WarpSpinsAwayFromTheImpactWhenSlow) {
    Make(OrnVector3(0.0f, 0.0f, 0.0f));
    GameCollisionResult result{};
    // The point lies 100 to the side at the height of the body's centre, (0, 50, 0). The direction
    // from it to the centre is (-1, 0, 0), which times 1500 gives the -1500 expected below.
    result.point = OrnVector3(100.0f, 50.0f, 0.0f);
    Message_ProjectileCollision hit;
    hit.id = kMsgProjectileCollision;
    hit.projectileKind = kProjectileWarpBall;
    // 0.2² + 0.2² is 0.08, just under the limit. A hit this slow has no useful direction, so the
    // impact point in the result supplies one.
    hit.velocity = OrnVector3(0.2f, 0.0f, 0.2f); // squared length below 0.1
    hit.result = &result;
    nRndSeed = 1;
    enemy->HandleProjectileCollision(&hit);
    EXPECT_EQ(enemy->GetState(), kEnemySpin);
    EXPECT_FLOAT_EQ(Enemy::vSpinVel.x, -1.0f) << "from the point to the body's centre";
    EXPECT_FLOAT_EQ(Enemy::vSpinVel.y, 0.0f);
    EXPECT_FLOAT_EQ(enemy->movement.vel.x, -1500.0f);
    EXPECT_EQ(enemy->movement.vel.y, 200.0f);
    EXPECT_EQ(enemy->spinTimer, 4.0f);
    // A tenth of the type's usual drag of pi, so the turning lasts through the spin instead of
    // dying away early.
    EXPECT_FLOAT_EQ(enemy->movement.angularDrag, 0.31415927f);
    // 18.849556 is 6 pi, three turns a second. The sign is left open because the enemy may turn
    // either way.
    EXPECT_FLOAT_EQ(std::fabs(enemy->movement.angVel.y), 18.849556f);
    EXPECT_EQ(enemy->animScript.speed, 0.0f) << "the pose freezes";
    int frames = 0;
    // The limit of 242 frames ends the loop even if the state never does, so such a failure shows
    // in the count and not as a hang. The count may be off by one because adding 1/60 over and
    // over does not give exactly 4.
    for (; frames < 4 * 60 + 2 && enemy->GetState() == kEnemySpin; frames++)
        Frame();
    EXPECT_NEAR(frames, 240, 1) << "4 s";
    EXPECT_EQ(enemy->GetState(), kEnemyIdle);
    EXPECT_EQ(enemy->spinTimer, 0.0f);
    EXPECT_EQ(enemy->movement.angVel.y, 0.0f);
    EXPECT_FLOAT_EQ(enemy->movement.angularDrag, type.movement.angularDrag);
    EXPECT_EQ(enemy->animScript.speed, 1.0f);
    // Leaving turns the target yaw to where the enemy faces.
    enemy->SetState(kEnemySpin, false);
    // The enemy is turned by hand during a second spin. On leaving, the target yaw must take over
    // this angle, or the enemy would swing back to the heading it had before the spin.
    enemy->movement.rot.y = 1.25f;
    enemy->SetState(kEnemyIdle, false);
    EXPECT_EQ(enemy->movement.targetYaw, 1.25f);
}

TEST_F(EnemyTest, GumLastsFifteenSecondsRestartsAndBlocksPushes) {
    Make(OrnVector3(0.0f, 0.0f, 0.0f));
    Message_ProjectileCollision hit;
    hit.id = kMsgProjectileCollision;
    hit.projectileKind = kProjectileGum;
    enemy->HandleProjectileCollision(&hit);
    ASSERT_EQ(enemy->GetState(), kEnemyGummed);
    EXPECT_EQ(enemy->animScript.current.anim, type.anims.gum);
    // 600 frames are 10 s, so 5 s of the first gum remain when the second one hits.
    for (int i = 0; i < 600; i++)
        Frame();
    // An arbitrary mark: entering the state would overwrite the speed, so the 7 survives only if
    // the second hit leaves the state alone.
    enemy->speed = 7.0f;
    // A second gum hit restarts the 15 s, not the state.
    hit.handled = kProjectileNotHandled;
    // The same message object is sent again, so its reply was cleared first; otherwise the answer
    // to the first hit could pass for this one.
    enemy->HandleProjectileCollision(&hit);
    EXPECT_EQ(hit.handled, kProjectileAbsorbed);
    EXPECT_EQ(enemy->speed, 7.0f) << "not entered again";
    EXPECT_FLOAT_EQ(enemy->gum.endTime, gb.levelTime + 15.0f);
    // A wind hit has no effect and replies 1.
    hit.projectileKind = kProjectileWind;
    hit.velocity = OrnVector3(1000.0f, 0.0f, 0.0f);
    enemy->HandleProjectileCollision(&hit);
    EXPECT_EQ(hit.handled, kProjectileReflect);
    EXPECT_EQ(enemy->GetState(), kEnemyGummed);
    // 898 frames are about 14.97 s, just short of the new end, and the four frames after them
    // carry it to about 15.03 s. Had the first gum's end still counted, the enemy would have come
    // free some 300 frames into this loop.
    for (int i = 0; i < 15 * 60 - 2; i++)
        Frame();
    EXPECT_EQ(enemy->GetState(), kEnemyGummed);
    for (int i = 0; i < 4; i++)
        Frame();
    EXPECT_EQ(enemy->GetState(), kEnemyIdle) << "15 s after the last gum";
    EXPECT_TRUE(enemy->gum.off);
}

// ---- death ----

TEST_F(EnemyTest, DeathTimelineFadeSoundAndSwitchOff) {
    Make(OrnVector3(0.0f, 0.0f, 0.0f));
    type.flags = 0x41;
    enemy->hitPoints = 1;
    // Death is entered with one hit point left, as happens when something other than a projectile
    // kills the enemy. Entry itself must take that point, start the flash and switch the collision
    // off.
    enemy->SetState(kEnemyDeath, false);
    EXPECT_EQ(enemy->hitPoints, 0) << "a last hit point off";
    EXPECT_EQ(enemy->hitFlashTimer, 3.1415927f);
    EXPECT_FALSE(enemy->collisionInfo.enabled);
    EXPECT_EQ(enemy->animScript.current.anim, type.anims.deathEntry);
    EXPECT_TRUE(enemy->directionMode) << "it keeps its heading";
    // Frames of 0.3 s from -1: the timer passes 2.1 between 2.0 and 2.3 and 4.0 between 3.8
    // and 4.1.
    float t = -1.0f;
    // These hold the index of the first frame in which each event was seen. After frame i the
    // timer stands at -1 + 0.3 x (i + 1), so the sound belongs to frame 10 (2.3) and the
    // switch-off to frame 16 (4.1).
    int soundAt = -1, offAt = -1;
    for (int i = 0; i < 20; i++) {
        Frame(0.3f);
        t += 0.3f;
        if (soundAt < 0 && !Sounds().empty()) soundAt = i;
        if (offAt < 0 && (enemy->groupMask & kGroupDisabled)) offAt = i;
        // Checked in every frame, since a body that became solid again part of the way through the
        // fade would block the hero.
        EXPECT_FALSE(enemy->collisionInfo.enabled) << i;
    }
    // The loop runs well past the frame of the sound, so a second one would have been recorded by
    // now.
    EXPECT_EQ(Sounds(), std::vector<std::string>{"sound 137"}) << "once";
    EXPECT_NEAR(-1.0f + 0.3f * float(soundAt + 1), 2.3f, 1e-4f);
    EXPECT_NEAR(-1.0f + 0.3f * float(offAt + 1), 4.1f, 1e-4f) << "switched off at 4";
    EXPECT_EQ(enemy->GetState(), kEnemyDeath) << "and stays in the level";
    // The fade the drawing shows at a timer of 2: half.
    enemy->deathTimer = 2.0f;
    LinkFakes::hooks.drawModel = [](Model*, const unsigned short*) { return true; };
    enemy->Draw();
    EXPECT_FLOAT_EQ(body.colour.w, 0.5f);
    EXPECT_EQ(enemy->flags & 0x80u, 0x80u);
}

TEST_F(EnemyTest, DeathLoopFollowsTheEntryAndRestartKeepsDeath) {
    Make(OrnVector3(0.0f, 0.0f, 0.0f));
    enemy->SetState(kEnemyDeath, false);
    AnimDone(true);
    // The update of the state is called directly and not through Frame, so nothing else can change
    // the ended bit set by hand on the line above.
    enemy->DeathUpdate();
    EXPECT_EQ(enemy->animScript.current.anim, type.anims.deathLoop);
    enemy->Restart();
    EXPECT_EQ(enemy->hitPoints, 2);
    EXPECT_EQ(enemy->deathTimer, -1.0f);
    EXPECT_EQ(enemy->GetState(), kEnemyDeath) << "until a state change is asked";
    // The hit points are back at 2 and the timer at -1, yet the enemy still counts as dead. IsDead
    // therefore cannot be going by the hit points alone, and a restart needs a separate state
    // change to bring the enemy back.
    EXPECT_TRUE(enemy->IsDead());
}

// One shot, one hit: the warp ball's two tests in a frame (its sphere, then its path) and the
// gust's test with the hit that follows the claim reach the enemy as one hit, with one reaction
// and one reply line, the later ones answered with the first reply. The next frame, or another
// shot in the same frame, is a hit again.
TEST_F(EnemyTest, OneShotsTestsAndHitInAFrameAreOneHit) {
    // The helper below captures these points by reference, so a change to the centre later in the
    // test moves the sphere it sends.
    OrnVector3 centre(0.0f, 50.0f, 0.0f), from(-200.0f, 50.0f, 0.0f), to(200.0f, 50.0f, 0.0f);
    const char shots[2] = {}; // their addresses stand for two shots
    const void* shotA = &shots[0];
    const void* shotB = &shots[1];
    // Sends one test in either of the two forms: a path between two points with radius 0, or a
    // sphere of radius 60 at the body's centre, marked by a null end. The source pointer tells one
    // shot from another.
    const auto test = [&](int kind, const void* source, bool segment, GameCollisionResult* rec) {
        Message_ProjectileCollisionTest m;
        m.id = kMsgProjectileCollisionTest;
        m.projectileKind = kind;
        m.start = segment ? &from : &centre;
        m.end = segment ? &to : nullptr;
        m.radius = segment ? 0.0f : 60.0f;
        m.velocity = OrnVector3(1000.0f, 0.0f, 0.0f);
        m.result = rec;
        m.source = source;
        enemy->Message(&m);
        // A repeated test must still name the enemy as owner, even though it causes no second
        // reaction, because the sender picks the prop for the hit that follows from this record.
        EXPECT_EQ(rec->owner, enemy);
        return m.handled;
    };
    // Counts the trace lines for one kind with reply 3 in the captured output. Each hit that is
    // really handled prints one line, so the count is the number of reactions.
    const auto lines = [](const std::string& out, int kind) {
        const std::string line = "enemy: hit kind " + std::to_string(kind) + " reply 3\n";
        int n = 0;
        for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
            n++;
        return n;
    };

    // The gust: its sphere test, then the hit on the prop the test named.
    Make(OrnVector3(0.0f, 0.0f, 0.0f));
    // The trace has to be on before the first test, and the capture has to start before it too, or
    // the lines that are counted would not be caught.
    enemy->trace.on = true;
    testing::internal::CaptureStdout();
    GameCollisionResult record{};
    EXPECT_EQ(test(kProjectileWind, shotA, false, &record), kProjectileAbsorbed);
    // This hit names no source; it carries only the record that the test filled. It must still be
    // recognised as the gust that was answered a moment ago.
    Message_ProjectileCollision hit;
    hit.id = kMsgProjectileCollision;
    hit.projectileKind = kProjectileWind;
    hit.velocity = OrnVector3(1000.0f, 0.0f, 0.0f);
    hit.result = &record;
    enemy->Message(&hit);
    EXPECT_EQ(hit.handled, kProjectileAbsorbed);
    EXPECT_FLOAT_EQ(enemy->movement.vel.x, 25.0f) << "pushed once";
    EXPECT_EQ(lines(testing::internal::GetCapturedStdout(), kProjectileWind), 1);

    // The warp ball: its sphere, then its path, in one frame; another ball; the next frame.
    Make(OrnVector3(0.0f, 0.0f, 0.0f));
    enemy->trace.on = true;
    testing::internal::CaptureStdout();
    GameCollisionResult sphere{}, path{}, other{}, next{};
    EXPECT_EQ(test(kProjectileWarpBall, shotA, false, &sphere), kProjectileAbsorbed);
    EXPECT_EQ(test(kProjectileWarpBall, shotA, true, &path), kProjectileAbsorbed);
    // The first capture ends after the sphere and the path of one ball, which must make one line.
    // The second holds another ball in the same frame and the first ball again in the next frame,
    // two separate hits and so two lines.
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lines(out, kProjectileWarpBall), 1) << out;
    testing::internal::CaptureStdout();
    EXPECT_EQ(test(kProjectileWarpBall, shotB, true, &other), kProjectileAbsorbed);
    // The update begins a new frame for the enemy, after which shot A counts as a new hit again.
    enemy->Update();
    // The enemy has been thrown by the hit and may have moved in the update, so the sphere's
    // centre is taken from its new position; at the old one the test could miss.
    centre = enemy->GetPosition() + OrnVector3(0.0f, 50.0f, 0.0f);
    EXPECT_EQ(test(kProjectileWarpBall, shotA, false, &next), kProjectileAbsorbed);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lines(out, kProjectileWarpBall), 2) << out;
}

// ---- the hero's contact test ----

TEST_F(EnemyTest, HerosContactTestAgainstAnEnemy) {
    Make(OrnVector3(0.0f, 0.0f, 0.0f));
    static OrnSceneManager scene; // only the hook sees it
    gb.sceneManager = &scene;
    std::vector<unsigned> masks;
    // The hook does the scene's part of the delivery: the message reaches the enemy only if the
    // mask shares a bit with its class mask and it lies strictly within the radius of the point.
    // The default class mask of 6 includes the 2 that the hero sends.
    LinkFakes::hooks.sendMessage = [&](OrnSceneManager*, OrnMessage* m, unsigned mask, bool,
                                       OrnVector3* point, float radius) {
        masks.push_back(mask);
        if ((mask & enemy->descriptor->classMask) &&
            (enemy->GetPosition() - *point).MagnitudeSquared() < radius * radius)
            enemy->Message(m);
    };
    struct Case {
        const char* what;
        OrnVector3 hero;
        bool gummed;
        int health;
    } cases[] = {
        {"touching", OrnVector3(60.0f, 0.0f, 0.0f), false, 2},
        {"apart", OrnVector3(200.0f, 0.0f, 0.0f), false, 3},
        {"touching a gummed enemy", OrnVector3(60.0f, 0.0f, 0.0f), true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gb.gameStateData.SetDorvinCurrentHealth(3);
        // Protection gained in an earlier case would hide damage in a later one, so it is cleared
        // along with the health being set back to 3.
        hero.invulnerableTime = 0.0f;
        HeroAt(c.hero);
        if (c.gummed)
            enemy->gum.Activate(15.0f);
        else
            enemy->gum.Deactivate(false);
        // Emptied just before the call, so the check below proves that one contact test sends
        // exactly one message, with mask 2.
        masks.clear();
        hero.CollideWithEnemies();
        EXPECT_EQ(masks, std::vector<unsigned>{2u});
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), c.health);
    }
    gb.sceneManager = nullptr;
}

} // namespace

namespace {

// The glow's node is drawn from the model's node count: a model without animation nodes has
// none to rise from, and no particle is made (nothing is read past the nodes).
TEST_F(EnemyTest, DeathGlowSkippedForAModelWithoutNodes) {
    // The particle module must be running before a system is created, and it is shut down only
    // after that system has been deleted.
    OrnParticleSystem_InitModule(48);
    const OrnPropCreationTable* row = nullptr;
    // The real light system is found through the game's class table by its key, and the table ends
    // at a null key. The assertion after the loop matters because the row is used at once to
    // create the descriptor.
    for (const OrnPropCreationTable* r = ClassTable_Rows(); r->key; r++)
        if (strcmp(r->key, "CLS_LightParticleSystem") == 0) row = r;
    ASSERT_NE(row, nullptr);
    OrnPropDescriptor* d = row->createDescriptor();
    d->Init();
    d->creationRow = row;
    d->SetListKind(kListGlobal);
    OrnProp* lights = row->createProp();
    // The prop needs its descriptor before Init and LoadDone run, and the descriptor has been set
    // up with its row and list by then.
    lights->descriptor = d;
    lights->Init();
    lights->LoadDone();
    gb.lightParticleSystem = static_cast<LightParticleSystem*>(lights);
    Make(OrnVector3(0.0f, 0.0f, 0.0f));
    // The test means something only for a model without animation nodes, so it stops here if the
    // fixture's bare model ever gains them.
    ASSERT_EQ(enemy->model->animation, nullptr);
    enemy->SetState(kEnemyDeath, false);
    // Taken after Death is entered, so any numbers drawn on entry do not count and only the frames
    // that follow are watched.
    const u32 seed = nRndSeed;
    for (int i = 0; i < 10; i++)
        Frame();
    EXPECT_TRUE(ParticlesOf(gb.lightParticleSystem).empty());
    EXPECT_EQ(nRndSeed, seed) << "no draw for a glow that is not made";
    // The global is cleared before the system is deleted, because the dying enemy lives on until
    // TearDown and must not find a freed system. The prop goes before its descriptor, which it
    // still points to, and the module goes last.
    gb.lightParticleSystem = nullptr;
    lights->Deinit();
    Orn_Delete(lights);
    Orn_Delete(d);
    OrnParticleSystem_DeinitModule();
}

} // namespace
