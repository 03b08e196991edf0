// Flash squares and their controller: the tiles' periods, colours and shared blink, the hero
// stepping on dark and lit tiles, and the controller's messages to tiles, events and lasers.
#include "game/props/hazards/laserturret.h"

#include "tests/game/props/laserfixture.h"

namespace {

using namespace lasertest;

// Three tiles 200 apart, three receivers (21 and 22 stand for lasers, 23 hears the events)
// and the controller, whose "laser2" names no prop and "laser3" is absent.
const char* const kField =
    "[FlashSquare]\n{\nID = 11\npos = 0, 0, 0\nfTimer = 9\n[-]\n"
    "ID = 12\npos = 200, 0, 0\nfTimer = 9\n[-]\nID = 13\npos = 400, 0, 0\n}\n"
    "[Receiver]\n{\nID = 21, laser_a\n[-]\nID = 22, laser_b\n[-]\nID = 23, events\n}\n"
    "[FlashSquareController]\n{\nID = 30, controller\nlaser1 = 21\nlaser2 = 99\n"
    "laser4 = 22\nActivateLaserBarrier\n{\nMessage = UpdateOn\n"
    "TargetID = 23\n}\nDeactivateLaserBarrier\n{\nMessage = UpdateOff\n"
    "TargetID = 23\n}\n}\n";

class FlashSquareTest : public LaserTest {
  protected:
    void Load(const std::string& level = kField) {
        Start();
        PlaceHero(OrnVector3(0, 0, 0));
        LoadLevel(level, kLaserTypes);
        controller = PropAs<FlashSquareController>(30);
        for (int i = 0; i < 3; i++)
            tiles[i] = PropAs<FlashSquare>(11 + i);
    }
    // The hero on the ground of the prop (none: in the air).
    void StandOn(OrnProp* p) {
        ground = OrnCollisionInfo{0, true, p, nullptr};
        hero.movement.groundResult.info = &ground;
        if (p)
            hero.movement.contactFlags |= kContactGround;
        else
            hero.movement.contactFlags &= ~u32(kContactGround);
    }
    FlashSquareDescriptor* Type() { return tiles[0]->Descriptor(); }
    int States(int state) {
        int n = 0;
        for (FlashSquare* t : tiles)
            n += t->state == state;
        return n;
    }

    FlashSquareController* controller = nullptr;
    FlashSquare* tiles[3] = {};
    OrnCollisionInfo ground{};
};

// Every tile draws its own period in [2, 6), whatever "fTimer" says, and counts it down.
TEST_F(FlashSquareTest, PeriodsAreRandomAndOwn) {
    Load();
    ASSERT_NE(tiles[2], nullptr);
    for (FlashSquare* t : tiles) {
        EXPECT_GE(t->period, 2.0f);
        EXPECT_LT(t->period, 6.0f);
        EXPECT_NE(t->period, 9.0f);
        EXPECT_EQ(t->countdown, t->period);
    }
    EXPECT_NE(tiles[0]->period, tiles[1]->period) << "the tiles drift apart";
}

// The colour eases twice a frame: toward lit with factor 5, back to the idle colour with
// 1.2 / period once lit, to the alarm colour with 3 while the shared blink is on. The blink is
// on for the first half of each second.
TEST_F(FlashSquareTest, ColourEasingAndSharedBlink) {
    Load();
    ASSERT_NE(tiles[0], nullptr);
    FlashSquare* t = tiles[0];
    FlashSquareDescriptor* d = Type();
    const float dt = gUpdateTimeDelta;
    auto eased = [&](float from, float to, float rate) {
        const float k = 0.5f * rate * dt;
        const float once = from + (to - from) * k;
        return once + (to - once) * k;
    };
    struct Case {
        const char* what;
        int state;
        u8 reachedLit;
        u8 blinkOn;
        OrnVector4 target;
        float rate;
    } cases[] = {
        {"dark", kFlashDark, 0, 0, d->idleColour, 5.0f},
        {"lighting", kFlashLit, 0, 0, d->litColour, 5.0f},
        {"fading", kFlashLit, 1, 0, d->idleColour, 1.2f / t->period},
        {"alarm, blink on", kFlashAlarm, 0, 1, d->alarmColour, 3.0f},
        {"alarm, blink off", kFlashAlarm, 0, 0, d->idleColour, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t->state = c.state;
        t->reachedLit = c.reachedLit;
        t->cycling = 0;
        d->blinkOn = c.blinkOn;
        const OrnVector4 from(0.5f, 0.5f, 0.5f, 0.5f);
        t->colour = from;
        t->Update();
        EXPECT_NEAR(t->colour.x, eased(from.x, c.target.x, c.rate), 1e-5f);
        EXPECT_NEAR(t->colour.y, eased(from.y, c.target.y, c.rate), 1e-5f);
    }
    // Close to lit: snaps to it.
    t->state = kFlashLit;
    t->reachedLit = 0;
    t->colour = d->litColour;
    t->colour.x -= 0.1f;
    t->Update();
    EXPECT_EQ(t->reachedLit, 1);
    EXPECT_EQ(t->colour.x, d->litColour.x);

    d->blinkOn = 1;
    d->blinkTimer = 1.0f;
    int on = 0;
    for (int i = 0; i < 120; i++) {
        d->Update();
        on += d->blinkOn;
    }
    EXPECT_NEAR(on, 60, 2) << "on for half of each second";

    // Cycling: dark and lit alternate each period; the alarm holds the countdown.
    t->state = kFlashDark;
    t->cycling = 1;
    t->countdown = dt * 0.5f;
    t->Update();
    EXPECT_EQ(t->state, kFlashLit);
    EXPECT_EQ(t->countdown, t->period);
    t->state = kFlashAlarm;
    t->countdown = dt * 0.5f;
    t->Update();
    EXPECT_EQ(t->state, kFlashAlarm);
}

// Standing on a dark tile raises one alarm: every tile blinks, the event fires and the
// present lasers switch on; a lit tile, also while fading, raises none; two dark tiles in one
// frame raise one alarm, and in the alarm no tile answers.
TEST_F(FlashSquareTest, SteppingOnADarkTileRaisesOneAlarm) {
    Load();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(InboxOf(21), std::vector<int>{kMsgLaserOff}) << "switched off at Resolve";
    EXPECT_EQ(InboxOf(22), std::vector<int>{kMsgLaserOff});
    EXPECT_NE(loadPrinted.find("\"laser2\" 99 names no prop"), std::string::npos) << loadPrinted;
    EXPECT_EQ(controller->laser[2], nullptr);
    Inbox().clear();

    for (u8 reached : {u8(0), u8(1)}) {
        tiles[1]->state = kFlashLit;
        tiles[1]->reachedLit = reached;
        StandOn(tiles[1]);
        controller->Update();
        EXPECT_TRUE(Inbox().empty()) << "a lit tile";
    }
    StandOn(tiles[0]);
    controller->Update();
    EXPECT_EQ(States(kFlashAlarm), 3);
    EXPECT_EQ(InboxOf(21), std::vector<int>{kMsgLaserOn});
    EXPECT_EQ(InboxOf(22), std::vector<int>{kMsgLaserOn});
    EXPECT_EQ(InboxOf(23), std::vector<int>{43}) << "ActivateLaserBarrier";
    EXPECT_EQ(Type()->blinkOn, 1);
    Inbox().clear();
    controller->Update();
    EXPECT_TRUE(Inbox().empty()) << "no tile answers in the alarm";

    // Back to cycling (51): the lasers off, the other event; then two dark tiles, one alarm.
    Bare(controller, kMsgActivate);
    EXPECT_EQ(States(kFlashDark), 3);
    EXPECT_EQ(InboxOf(21), std::vector<int>{kMsgLaserOff});
    EXPECT_EQ(InboxOf(23), std::vector<int>{44});
    for (FlashSquare* t : tiles)
        EXPECT_EQ(t->cycling, 1);
    Inbox().clear();
    StandOn(tiles[1]);
    controller->Update();
    EXPECT_EQ(InboxOf(21), std::vector<int>{kMsgLaserOn}) << "one alarm";

    // Stopped (52): dark and not cycling; stepping on one raises the alarm again.
    Inbox().clear();
    Bare(controller, kMsgDeactivate);
    for (FlashSquare* t : tiles) {
        EXPECT_EQ(t->state, kFlashDark);
        EXPECT_EQ(t->cycling, 0);
    }
    EXPECT_EQ(InboxOf(22), std::vector<int>{kMsgLaserOff});
    EXPECT_EQ(InboxOf(23), std::vector<int>{44});
    Inbox().clear();
    StandOn(nullptr);
    controller->Update();
    EXPECT_TRUE(Inbox().empty()) << "in the air";
    StandOn(tiles[2]);
    controller->Update();
    EXPECT_EQ(InboxOf(21), std::vector<int>{kMsgLaserOn});
}

// A level with a controller but no tile type: the controller does nothing. A type named
// "FlashSquare" of another class is never sent the tiles' protocol.
TEST_F(FlashSquareTest, NoTilesNothingDone) {
    std::string types = kLaserTypes;
    const std::string tileType = "[FlashSquare]\nalias = CLS_FlashSquare\nType = global\n";
    types.erase(types.find(tileType), tileType.size());
    struct Case {
        const char* what;
        std::string types;
        std::string tiles;
    } cases[] = {
        {"no type", types, ""},
        {"a receiver named FlashSquare",
         types + "[FlashSquare]\nalias = CLS_Receiver\nType = global\n",
         "[FlashSquare]\n{\nID = 11, tile\n}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        PlaceHero(OrnVector3(0, 0, 0));
        LoadLevel(c.tiles + "[Receiver]\n{\nID = 21, laser_a\n}\n"
                            "[FlashSquareController]\n{\nID = 30, controller\nlaser1 = 21\n}\n",
                  c.types);
        auto* ctl = PropAs<FlashSquareController>(30);
        ASSERT_NE(ctl, nullptr);
        Inbox().clear();
        ctl->Update();
        Bare(ctl, kMsgActivate);
        EXPECT_EQ(InboxOf(11), std::vector<int>{}) << "the protocol goes to tiles only";
        EXPECT_EQ(InboxOf(21), std::vector<int>{kMsgLaserOff});
        TearDown();
        SetUp();
    }
}

// A laser kept global (its type's model missing) sits behind the controller in the global
// list: the controller's Resolve switches it off before the laser's own Resolve has set up its
// state machine. The message does nothing it cannot yet do, and the laser starts switched off.
TEST_F(FlashSquareTest, ALaserSwitchedOffBeforeItsOwnResolveStartsOff) {
    Start();
    PlaceHero(OrnVector3(0, 0, 0));
    LoadLevel("[LostHead]\n{\nID = 40, laser\npos = 0, 0, 0\n}\n"
              "[FlashSquareController]\n{\nID = 30, controller\nlaser1 = 40\n}\n",
              std::string(kLaserTypes) +
                  "[LostHead]\nalias = CLS_LaserTurret\nModel = nosuchhead\nType = dynamic\n");
    LaserTurret* laser = PropAs<LaserTurret>(40);
    ASSERT_NE(laser, nullptr);
    EXPECT_EQ(laser->Descriptor()->ListKind(), kListGlobal);
    // The controller resolves first: it stands before the laser in the global list.
    const OrnPropList& global = OrnSceneManager::globalPropArray;
    const OrnProp* first = global.head.listNext;
    while (first != &global.head && first != laser && first != PropAs<FlashSquareController>(30))
        first = first->listNext;
    ASSERT_EQ(first, PropAs<FlashSquareController>(30));
    EXPECT_FALSE(laser->active);
    EXPECT_EQ(laser->stateMachine.GetState(), kLaserTurretOff);
    laser->Update();
    Bare(PropAs<FlashSquareController>(30), kMsgActivate);
    EXPECT_EQ(laser->stateMachine.GetState(), kLaserTurretOff);
}

} // namespace
