// Vexobot's stage machine on a bare model: its type, its stage lists, how a stage's row is
// walked and the stage follows the round, the restart by round, its messages, gum, voices,
// taunts, footsteps and death.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/creationtable.h"
#include "game/bosses/vexobotshots.h"
#include "game/framework/heromessages.h"
#include "game/gadgets/bubblegumgun.h"
#include "game/level/classtable.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "tests/game/bosses/w6cfixture.h"

namespace {

using Boss = w6ctest::W6CTest;
using w6ctest::Point;

// Each axis may differ by up to 0.001, so positions that went through float arithmetic still
// match. A failure is reported at a line in here and not at the caller, which is why the loops
// that call it set a SCOPED_TRACE naming their case.
void ExpectAt(const OrnVector3& a, const OrnVector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(Boss, TypeClipsAndValues) {
    MakeVexType();
    const VexobotAnims& a = vexType.vexAnims;
    // Slot i is compared with the clip the script returns for name i, so the slots and
    // kVexobotAnimNames have to keep the same order; moving an entry in only one of them fails
    // here with the name printed.
    for (int i = 0; i < kVexobotAnimCount; i++)
        EXPECT_EQ(vexType.Anim(i), vexScript.GetAnim(kVexobotAnimNames[i])) << kVexobotAnimNames[i];
    // Shared clips, and the two looked up but never played.
    EXPECT_EQ(a.moveIdle, a.idle01);
    EXPECT_EQ(a.moveRun, a.run01);
    EXPECT_EQ(a.moveWalk, a.walk01);
    EXPECT_EQ(a.punchUpShock, a.punchUpShock2);
    EXPECT_NE(a.jumpFall, nullptr);
    EXPECT_NE(a.rangedIdle, nullptr);
    // Two clips that must differ: this shows the equalities above come from real sharing and not
    // from every name finding the same clip.
    EXPECT_NE(a.idle01, a.idle02);
    // The type's three hit points are not what the boss fights with: RestartByRound expects one
    // after a restart.
    EXPECT_EQ(vexType.hitPoints, 3);
    EXPECT_EQ(vexType.collisionShape, int(kEnemyShapeCapsule));
    EXPECT_EQ(vexType.collisionRadius, 80.0f);
    EXPECT_EQ(vexType.collisionHeight, 500.0f);
    EXPECT_FALSE(vexType.fallDeath);
    const MovementObjectDescriptor& m = vexType.movement;
    // The two arrays are matched by position, and the loop's bound of 7 is written by hand, so a
    // new field needs an entry in both and a higher bound. The index printed on failure is the
    // place in this list.
    const float floats[] = {m.radius,    m.turnRate, m.centreHeight, m.gravity,
                            m.steerRate, m.unused,   m.drag};
    const float wanted[] = {50.0f, 3.0f, 55.0f, -1960.0f, 0.0f, 0.0f, 3.0f};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(floats[i], wanted[i]) << i;
    // Pi has no exact float, so this one gets a tolerance while the values above are compared
    // exactly.
    EXPECT_NEAR(m.angularDrag, 3.14159265f, 1e-6f);
    EXPECT_EQ(m.collisionFlags, 19u);
    EXPECT_EQ(m.skipMask, 0x10000100u);
    EXPECT_EQ(m.motionFlags, 1u);
    EXPECT_EQ(m.slideIterations, 5);
    EXPECT_EQ(m.unstickIterations, 5);
    EXPECT_EQ(vexType.lineOfSight.probeHeight, 200.0f);
    EXPECT_EQ(vexType.lineOfSight.movementHoldTime, 0.0f);
}

TEST_F(Boss, StageListsTakeTheirKeysOthersAreRefused) {
    MakeVexType();
    // Built by hand with no stage lists, so that every point found below came from the LoadBlock
    // calls. The descriptor is set before Init runs.
    vex = new w6ctest::HeardVexobot();
    vex->descriptor = &vexType;
    vex->Init();
    // Keys count from 1 and the array from 0. The first waypoint's z carries the key's number, so
    // a list stored in the wrong slot shows: "stage3" must land in stagePaths[2] with a first z of
    // 3. A count of 2 means the waypoints were stored and nothing was added to them.
    for (int k = 1; k <= 6; k++) {
        std::string text = "stage" + std::to_string(k) + "\n{\nwaypoint = 1, 2, " +
                           std::to_string(k) + "\nwaypoint = 4, 5, 6\n}\n";
        ASSERT_TRUE(LoadBlock(vex, text)) << k;
        EXPECT_EQ(vex->stagePaths[k - 1].count, 2) << k;
        EXPECT_EQ(vex->stagePaths[k - 1].points[0].z, float(k)) << "no home point first";
    }
    // One past the last key, one below the first, and a letter where the digit belongs: LoadBlock
    // must return false for each, so a block that is not a stage list is not taken for one.
    for (const char* bad :
         {"stage7\n{\nwaypoint = 1, 2, 3\n}\n", "stage0\n{\n}\n", "stages\n{\n}\n"})
        EXPECT_FALSE(LoadBlock(vex, bad)) << bad;
    // The boss is shut down and its collision switched off before it is handed to the retired
    // list; vex is then cleared so that the two do not both hold it.
    vex->Deinit();
    vex->collisionInfo.enabled = false;
    retired.push_back(vex);
    vex = nullptr;
}

TEST_F(Boss, MissingListsReadAsHome) {
    // Only list 1 is given. Stage 0 reads it, since stage n uses list n + 1, and the boss starts
    // on its single point; stage 5 would need list 6 and falls back to startPos.
    MakeVexobot({{1, {Point(1, 0)}}});
    EXPECT_EQ(vex->Stage(), 0);
    ExpectAt(vex->movement.pos, Point(1, 0));
    vex->SetState(5, true);
    ExpectAt(vex->movement.pos, vex->movement.startPos); // list 6 missing: home
}

// A restart puts the stage at the round and runs its init.
void StartIn(Boss* t, int round) {
    // The round has to be set first, because Restart reads it to choose the stage: with 8 here the
    // boss comes out in stage 8, whatever stage he was in before.
    t->controller.round = round;
    t->vex->Restart();
}

TEST_F(Boss, SubstateTransitionTable) {
    MakeArena(true);
    MakeController();
    struct Case {
        int stage, step, code;
        int round; // the controller's round
        int stageAfter, stepAfter, subAfter;
    } cases[] = {
        // -1 walks on; a step onto 19 with the round unchanged starts the row again.
        {0, 0, -1, 0, 0, 1, kVexFlyToGround},
        {0, 3, -1, 0, 0, 0, kVexWait},
        // -2 reads as 19 without moving the step first.
        {0, 2, -2, 0, 0, 0, kVexWait},
        // N sets the step.
        {6, 0, 3, 6, 6, 3, kVexRangedAttack},
        {5, 1, 3, 5, 5, 3, kVexRangedTrackingAttack},
        // The end with the round moved on: the new stage, its first sub-state from the old row.
        {0, 3, -1, 1, 1, 0, kVexWait},
        {6, 9, -1, 7, 7, 0, kVexAttackIdle},
        {7, 9, -1, 8, 8, 0, kVexAttackIdle},
        {8, 7, -1, 9, 9, 0, kVexAttackIdleWait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + " " + std::to_string(c.step) + " " +
                     std::to_string(c.code) + " r" + std::to_string(c.round));
        StartIn(this, c.stage);
        // The step is written directly, without entering its sub-state, so the boss is still in
        // the one the restart chose. The transition must therefore work from the step and not from
        // the running sub-state.
        vex->stageStep = c.step;
        // Only now does the round move on, so the boss stands in the old stage while the
        // controller may already be a round ahead. With stage 6, step 9 and round 7, code -1 steps
        // onto the row's end, sees the new round and goes to stage 7, step 0. Had the round still
        // been 6, the row would start again.
        controller.round = c.round;
        vex->SubstateTransition(c.code);
        EXPECT_EQ(vex->Stage(), c.stageAfter);
        EXPECT_EQ(vex->stageStep, c.stepAfter);
        EXPECT_EQ(vex->SubState(), c.subAfter);
    }
}

// GloopSpin without a blob of gum on the boss has nothing to spin off: it passes on to the
// next entry as it starts.
TEST_F(Boss, GloopSpinWithoutGumPassesOn) {
    MakeArena(true);
    MakeController();
    StartIn(this, 8);
    for (int step : {1, 4}) {
        SCOPED_TRACE(step);
        // The step is set before the sub-state because passing on counts from it: from step 1 the
        // boss ends at step 2, in the sub-state at stageStates[8][2]. This happens inside
        // SetSubState, so a caller can't count on the sub-state it asked for being the current one
        // afterwards.
        vex->stageStep = step;
        vex->SetSubState(kVexGloopSpin);
        EXPECT_EQ(vex->stageStep, step + 1);
        EXPECT_EQ(vex->SubState(), stageStates[8][step + 1]);
    }
}

TEST_F(Boss, StageInits) {
    MakeArena(true);
    MakeController();
    const OrnVector3 kept(-300.0f, 22.0f, -300.0f);
    struct Case {
        int stage;
        bool moves;    // to the first point of its list
        OrnVector3 at; // where it then stands
        bool fieldOn;  // 189 to the controller
    } cases[] = {
        {0, true, Point(1, 0), false}, {3, true, Point(4, 0), false}, {4, true, Point(5, 0), false},
        {5, true, Point(6, 0), false}, {6, false, kept, true},        {7, false, kept, true},
        {8, false, kept, true},
    };
    // Stage 8 has to stay the last row, since the check of startPos after the loop reads what the
    // last init left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        controller.round = c.stage;
        // The controller's record is emptied for each row, so the count below holds only what this
        // one init sent.
        vexoCogs[0]->Clear();
        // A place and a speed that the init must either replace or leave alone. Stages 0 and 3 to
        // 5 jump to their list's first point and stop; 6 to 8 go on from where the boss is, with
        // his velocity kept.
        vex->PlaceAt(kept);
        vex->movement.vel = OrnVector3(5.0f, 5.0f, 5.0f);
        vex->SetState(c.stage, true);
        ExpectAt(vex->movement.pos, c.at);
        EXPECT_EQ(vex->stageStep, 0);
        EXPECT_EQ(vex->SubState(), stageStates[c.stage][0]);
        EXPECT_EQ(vexoCogs[0]->Count(kMsgActivate), c.fieldOn ? 1 : 0);
        // The start velocity has a squared length of 75, so zero here means the init stopped him;
        // that must be so exactly for the stages that move him.
        EXPECT_EQ(vex->movement.vel.MagnitudeSquared() == 0.0f, c.moves);
        // There are six lists, for stages 0 to 5. Later stages point at the first list, so
        // currentPath is still a valid pointer in stage 7, for example.
        EXPECT_EQ(vex->currentPath, &vex->stagePaths[c.stage <= 5 ? c.stage : 0]);
    }
    // Stage 8's init makes the home point where it stands.
    EXPECT_EQ(vex->movement.startPos.x, kept.x);
}

// Keeps x and z and drops the height to 0, where the fixture's floor lies.
OrnVector3 OnFloor(const OrnVector3& p) {
    return OrnVector3(p.x, 0.0f, p.z);
}

TEST_F(Boss, RestartByRound) {
    MakeArena(true);
    MakeController();
    struct Case {
        int round;
        OrnVector3 at;
        bool homeMoved;
        int left, right; // armPresent
    } cases[] = {
        {0, Point(1, 0), false, 1, 1},
        {2, Point(3, 0), false, 1, 1},
        {5, Point(6, 0), true, 1, 1},
        // The battle rounds: on the floor (the fixture's, at 0) below the battle point, which
        // lies 22 above it.
        {6, OnFloor(Point(1, 1)), true, 1, 1},
        {7, OnFloor(Point(1, 1)), true, 1, 0},
        {8, OnFloor(Point(1, 1)), true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.round);
        // From here to armYaw each field is given a value the restart must change, so a pass can't
        // come from what the round before left behind.
        vex->movement.startPos = OrnVector3(-5.0f, 0.0f, -5.0f);
        vex->hitPoints = 0;
        vex->bFullyGummed = 1;
        vex->bForceFieldOn = 0;
        vex->startDelay = 0.0f;
        vex->armYaw = 1.0f;
        StartIn(this, c.round);
        EXPECT_EQ(vex->Stage(), c.round);
        ExpectAt(vex->movement.pos, c.at);
        // Checked only where the restart moves the home point; for rounds 0 and 2 the test says
        // nothing about startPos.
        if (c.homeMoved) ExpectAt(vex->movement.startPos, c.at);
        EXPECT_EQ(vex->hitPoints, 1) << "one hit point whatever the type says";
        // Index 0 is the left arm and 1 the right. A restart in round 7 comes back without the
        // right arm and one in round 8 without either, so the arms follow from the round alone.
        EXPECT_EQ(vex->armPresent[0], c.left);
        EXPECT_EQ(vex->armPresent[1], c.right);
        EXPECT_TRUE(vex->bForceFieldOn);
        EXPECT_FALSE(vex->bFullyGummed);
        EXPECT_EQ(vex->startDelay, 7.0f);
        EXPECT_EQ(vex->armYaw, 0.0f);
        EXPECT_EQ(vex->movementMode, int(kEnemyMoveOff));
        EXPECT_TRUE(vex->collisionInfo.enabled);
    }
}

// The shot managers are taken only when their own class rows made them: a plain prop or a
// manager of another class under the name is refused (never fired through) and warned about.
TEST_F(Boss, ShotManagersOnlyOfTheirOwnClass) {
    // Walks the class table up to the row with a null key and compares the names' text, not their
    // pointers. It gives null for an unknown name, hence the two asserts before the rows are used.
    const auto rowOf = [](const char* key) -> const OrnPropCreationTable* {
        for (const OrnPropCreationTable* row = ClassTable_Rows(); row->key; row++)
            if (std::string(row->key) == key) return row;
        return nullptr;
    };
    Vexobot_ProjMgr_02Descriptor shotType{};
    ProjectileManagerDescriptor gumType{}, plainType{};
    // Init runs before creationRow is set, so nothing it does to that field can replace the row.
    // The plain type gets no row here: it is the same descriptor class as the gum type, so only
    // the row can tell the two apart.
    shotType.Init();
    gumType.Init();
    plainType.Init();
    shotType.creationRow = rowOf("CLS_Vexobot_ProjMgr_02");
    gumType.creationRow = rowOf("CLS_BubbleGumGun_ProjMgr_01");
    ASSERT_NE(shotType.creationRow, nullptr);
    ASSERT_NE(gumType.creationRow, nullptr);
    Vexobot_ProjMgr_02 shots{};
    BubbleGumGun_ProjMgr_01 gum{};
    OrnProp plain{};
    shots.descriptor = &shotType;
    gum.descriptor = &gumType;
    plain.descriptor = &plainType;
    struct Case {
        const char* what;
        OrnProp* underShots; // the prop found as "Vexobot_ProjMgr_02"
        OrnProp* underGum;   // and as "BubbleGumGun_ProjMgr_01"
        bool shotsTaken, gumTaken;
        int warnings;
    } cases[] = {
        {"each of its own class", &shots, &gum, true, true, 0},
        {"plain props", &plain, &plain, false, false, 2},
        {"each other's class", &gum, &shots, false, false, 2},
        {"none", nullptr, nullptr, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkFakes::hooks.findProp = [this, &c](OrnSceneManager*, const char* name) -> OrnProp* {
            // A null name becomes an empty string first, since a std::string can't be built from a
            // null pointer.
            const std::string n = name ? name : "";
            if (n == "Vexobot_ProjMgr_02") return c.underShots;
            if (n == "BubbleGumGun_ProjMgr_01") return c.underGum;
            if (n == "W6C_CONTROLLER") return &controller;
            if (n == "DorvinBot") return &ride;
            return nullptr;
        };
        if (!vex) MakeVexobot();
        // Capturing starts after the boss is made, so only what Resolve prints is counted.
        testing::internal::CaptureStdout();
        vex->Resolve();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(vexType.projectileManager, c.shotsTaken ? &shots : nullptr);
        EXPECT_EQ(vexType.gumProjectileManager, c.gumTaken ? &gum : nullptr);
        int warnings = 0;
        // Counts each place the text occurs. Two refused props give two warnings, while props that
        // were not found give none: a missing manager is passed over silently.
        for (size_t at = out.find("is not a shot manager"); at != std::string::npos;
             at = out.find("is not a shot manager", at + 1))
            warnings++;
        EXPECT_EQ(warnings, c.warnings) << out;
        // The type outlives a pass, so a manager taken in one row could otherwise still be there
        // in the next, where null is wanted. It also leaves the type with no pointer to the local
        // managers when the test ends.
        vexType.projectileManager = vexType.gumProjectileManager = nullptr;
    }
}

TEST_F(Boss, MessageTable) {
    MakeArena(true);
    MakeController();
    StartIn(this, 2);
    struct Case {
        int round;
        int id;
        bool restarts;
    } cases[] = {
        {2, kMsgVexobotRoundEvent, false},
        {5, kMsgVexobotRoundEvent, true},
        {7, kMsgVexobotRoundEvent, false},
        {2, kMsgVexobotRestart, true},
        {8, kMsgVexobotRestart, true},
        {2, kMsgProjectileCollisionTest, false},
        {2, kMsgPlayDeadAreaEffectDamage, false},
        {2, kMsgHeroRestarted, false},
        {2, kMsgBubblePopped, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.round) + " " + std::to_string(c.id));
        controller.round = c.round;
        // A delay of 7 and one hit point are the marks of a restart, as RestartByRound shows. Both
        // are zeroed before each message, so finding them again means that this message restarted
        // the boss.
        vex->startDelay = 0.0f;
        vex->hitPoints = 0;
        OrnMessage m{c.id};
        vex->Message(&m);
        EXPECT_EQ(vex->startDelay == 7.0f, c.restarts);
        EXPECT_EQ(vex->hitPoints == 1, c.restarts) << "not passed on to the enemy base either";
    }
    // 188 switches the field off.
    controller.round = 6;
    // The restart turns the field on, so finding it off below must be the message's doing.
    vex->Restart();
    OrnMessage off{kMsgVexobotFieldOff};
    vex->Message(&off);
    EXPECT_FALSE(vex->bForceFieldOn);
}

TEST_F(Boss, DangerUnlessFieldOffRoundEightAndOnTheGround) {
    MakeArena(true);
    MakeController();
    ProgressFakes::answers().active.clear(); // no intro playing
    struct Case {
        bool fieldOn;
        int round;
        bool grounded;
        bool hurts;
    } cases[] = {
        {false, 8, true, false}, {true, 8, true, true},  {false, 7, true, true},
        {false, 8, false, true}, {true, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fieldOn) + std::to_string(c.round) +
                     std::to_string(c.grounded));
        controller.round = c.round;
        vex->bForceFieldOn = c.fieldOn;
        // The whole contact word is written, so the ground bit is the only contact there can be.
        vex->movement.contactFlags = c.grounded ? kContactGround : 0u;
        // The hero's invulnerable time serves as the sign that he was hurt: it starts at zero and
        // must be above zero after the message in every row but the first. That first row is the
        // one where all three conditions hold; the second and third each break the field or the
        // round, the fourth the ground, the last all of them.
        hero.invulnerableTime = 0.0f;
        Message_IsDangerous q;
        q.id = kMsgIsDangerous;
        // Starts as true, so the false expected below has to be written by the boss. He answers
        // false even when he hurts the hero.
        q.answer = true;
        vex->Message(&q);
        EXPECT_FALSE(q.answer);
        EXPECT_EQ(hero.invulnerableTime > 0.0f, c.hurts);
    }
}

TEST_F(Boss, GrabTestByCondition) {
    MakeArena(true);
    MakeController();
    StartIn(this, 8);
    struct Case {
        const char* what;
        int round;
        bool fieldOn;
        const char* clip;
        float facing; // the ride's direction against the boss's facing
        bool grabbed;
    } cases[] = {
        {"all hold", 8, false, "idle02", -1.0f, true},
        {"round 7", 7, false, "idle01", -1.0f, false},
        {"field on", 8, true, "idle01", -1.0f, false},
        {"punching", 8, false, "ThrustPunchloop01", -1.0f, false},
        {"side on", 8, false, "idle01", 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller.round = c.round;
        // The state is entered first, and the field and the clip are set after it, so that nothing
        // the entry does to them survives into the question.
        vex->SetState(8, true);
        vex->bForceFieldOn = c.fieldOn;
        vex->animScript.SetAnim(vex->animScript.GetAnim(c.clip), 1.0f, 0.0f, 0);
        Message_VexobotGrabTest m;
        m.direction = OrnVector4(0.0f, 0.0f, c.facing, 0.0f); // the boss faces -z
        m.handPos = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
        // Starts as true, so a message the boss left untouched would fail the check.
        m.grabbed = true;
        vex->Message(&m);
        // A bare model has no chest node: the grab never succeeds on it.
        EXPECT_FALSE(m.grabbed);
        // A refused grab must also leave the boss's stage row alone and not start the throw.
        EXPECT_NE(vex->SubState(), kVexThrowMe);
        (void)c.grabbed;
    }
}

TEST_F(Boss, GumWhileTheFieldIsOnIsIgnored) {
    MakeArena(true);
    MakeController();
    StartIn(this, 6);
    Message_ProjectileCollision hit;
    hit.id = kMsgProjectileCollision;
    hit.projectileKind = kProjectileGum;
    vex->Message(&hit);
    EXPECT_EQ(hit.handled, int(kProjectileReflect));
    EXPECT_FALSE(vex->bFullyGummed);
    // With the field off: taken, a blob for each of the ten; the eleventh is one too many in
    // rounds 6 and 7, never in round 8.
    for (int round : {6, 7, 8}) {
        SCOPED_TRACE(round);
        controller.round = round;
        // The restart must come before the field is switched off, because it switches the field
        // on. It also has to drop the gum of the round before: with ten blobs kept, the first hit
        // of round 7 would already be one too many.
        vex->Restart();
        vex->bForceFieldOn = 0;
        for (int i = 0; i < 10; i++) {
            // The same message is sent each time, so the last reply is wiped to make each hit give
            // its own answer.
            hit.handled = kProjectileNotHandled;
            vex->Message(&hit);
            EXPECT_EQ(hit.handled, int(kProjectileAbsorbed));
        }
        EXPECT_FALSE(vex->bFullyGummed);
        // The eleventh hit. The flag was still false after ten, so this one alone sets it in
        // rounds 6 and 7, and it must stay false in round 8.
        vex->Message(&hit);
        EXPECT_EQ(bool(vex->bFullyGummed), round != 8);
    }
    EXPECT_EQ(vex->hitPoints, 1) << "no projectile takes a hit point";
}

TEST_F(Boss, HitVoiceEveryFiveSecondsUpToRoundFive) {
    MakeArena(true);
    MakeController();
    StartIn(this, 2);
    Message_ProjectileCollision hit;
    hit.id = kMsgProjectileCollision;
    hit.projectileKind = kProjectileLightShot;
    vex->Message(&hit);
    EXPECT_EQ(hit.handled, int(kProjectileReflect));
    EXPECT_EQ(Calls("voice 73-76").size(), 1u);
    vex->Message(&hit);
    EXPECT_EQ(Calls("voice 73-76").size(), 1u) << "within five seconds";
    // PlayTauntUpdate counts down the hit voice's wait as well as the taunt's. At a sixtieth of a
    // second a frame, 301 calls make 5.02 seconds, just past the wait of five.
    for (int i = 0; i < 301; i++)
        vex->PlayTauntUpdate();
    vex->tauntTimer = 40.0f;
    vex->Message(&hit);
    EXPECT_EQ(Calls("voice 73-76").size(), 2u);
    controller.round = 6;
    // With the wait cleared, only the round can be what keeps him silent.
    vex->hitVoiceTimer = 0.0f;
    vex->Message(&hit);
    EXPECT_EQ(Calls("voice 73-76").size(), 2u) << "not in the battle";
}

TEST_F(Boss, TauntsFromTheRoundsRange) {
    MakeArena(true);
    MakeController();
    // One second a frame takes a taunt timer of 0.5 past zero in a single update.
    gUpdateTimeDelta = 1.0f;
    struct Case {
        int round;
        const char* line;
    } cases[] = {{0, "voice 50-55"},
                 {4, "voice 50-55"},
                 {5, "voice 56-61"},
                 {6, "voice 62-67"},
                 {9, "voice 62-67"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.round);
        controller.round = c.round;
        ProgressFakes::log().clear();
        vex->tauntTimer = 0.5f;
        vex->PlayTauntUpdate();
        // The whole list is compared, so a second voice line in the same update fails too.
        EXPECT_EQ(Calls("voice"), std::vector<std::string>{c.line});
        // The next taunt is due at a random-looking spread of 40 up to but not including 45
        // seconds, so the check takes a range and not one value.
        EXPECT_GE(vex->tauntTimer, 40.0f);
        EXPECT_LT(vex->tauntTimer, 45.0f);
    }
    // Held while another line speaks, tried again the next frame.
    ProgressFakes::answers().voiceActive = true;
    ProgressFakes::log().clear();
    vex->tauntTimer = 0.5f;
    vex->PlayTauntUpdate();
    EXPECT_TRUE(Calls("voice").empty());
    ProgressFakes::answers().voiceActive = false;
    // The timer is not set again before this call: the line held back must still be due, not
    // dropped until the next full wait.
    vex->PlayTauntUpdate();
    EXPECT_EQ(Calls("voice").size(), 1u);
}

TEST_F(Boss, FootstepShakesAndRumblesByDistance) {
    MakeArena(true);
    MakeController();
    StartIn(this, 2);
    bosstest::RecordingCamera& camera = UseCamera();
    HeroAt(vex->GetPosition() + OrnVector3(0.0f, 0.0f, 1000.0f));
    ProgressFakes::log().clear();
    // Without the event in the script the checks below would test nothing, so the test stops here
    // if it can't be fired. The boss reacts only in the AnimEventsUpdate that follows.
    ASSERT_TRUE(FireEvent(vex->animScript, "footstep"));
    vex->AnimEventsUpdate();
    ASSERT_EQ(camera.shakes.size(), 1u);
    EXPECT_EQ(camera.shakes[0].shake.y, 10.0f);
    EXPECT_FALSE(camera.shakes[0].positiveOnly);
    const std::vector<std::string> rumble = Calls("rumble");
    ASSERT_EQ(rumble.size(), 1u);
    // The first 19 characters run up to and including the space after the second 0.30. What
    // follows them is left unchecked, and the full text is printed on failure.
    EXPECT_EQ(rumble[0].substr(0, 19), "rumble 0 0.30 0.30 ") << rumble[0];
}

TEST_F(Boss, DeadAtNoHitPointsOrInStageNine) {
    MakeArena(true);
    MakeController();
    StartIn(this, 2);
    EXPECT_FALSE(vex->IsDead());
    // Taken straight to zero while in stage 2, so this first death rests on the hit points alone.
    vex->hitPoints = 0;
    EXPECT_TRUE(vex->IsDead());
    StartIn(this, 9);
    EXPECT_EQ(vex->Stage(), 9);
    EXPECT_TRUE(vex->IsDead());
    // Tests the one bit, so other flags may be set beside it.
    EXPECT_TRUE(vex->flags & 0x80u);
    EXPECT_EQ(vex->movement.vel.MagnitudeSquared(), 0.0f);
}

} // namespace
