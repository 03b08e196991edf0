// The light tower (its lamp, beam and alarm, bobbing pads and hopping piece), the ice walls and
// their controller, and the teleport pads with their hopping piece.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/framework/gamecodes.h"
#include "tests/game/linkfakes.h"
#include "tests/game/props/hazards/seafixture.h"

namespace seapiecestest {
namespace {

using ProgressFakes::Count;

const float kDegree = 0.01745329f;

class PiecesTest : public SeaPiecesTest {
  protected:
    void SetUp() override {
        SeaPiecesTest::SetUp();
        gb.gameStateData.SetCurrentLevel(kLevelW5b);
    }
    void Seconds(std::initializer_list<OrnProp*> props, float s) {
        Frames(props, int(s * 64.0f + 0.5f));
    }
    // The tower at the origin, the submarine far off, five pads round it, the piece and a
    // listener of mask 2.
    LightTower* Tower(const char* type = "Tower") {
        std::string level = Block(type, 1, Pos(0, 0, 0)) + Block("SUB", 2, Pos(0, -5000, 0)) +
                            Block("Tube_Ice_Crystal", 3, Pos(0, 0, 0)) + Block("Receiver", 9, "");
        for (int i = 1; i <= kTowerPads; i++)
            level +=
                Block("PadRock", 10 + i, Pos(float(i) * 300.0f, 0, 0), "Pad" + std::to_string(i));
        Sea(level);
        LightTower* t = PropAs<LightTower>(1);
        EXPECT_NE(t, nullptr);
        PropAs<OrnProp>(9)->descriptor->classMask = kPropClassEnemy;
        return t;
    }
    static bool Shown(const OrnProp* p) { return !(p->groupMask & kGroupDisabled); }
};

// ---- the tower ----

// The lamp nods from 0 down to -60 degrees, then between -60 and -30, 2 s each way; it sways
// within 5 degrees at 1 degree a second and turns 15 degrees a second. (Each turn at a limit
// drops what the last step went past it, a few tenths of a degree.)
TEST_F(PiecesTest, LampNodsSwaysAndTurns) {
    LightTower* t = Tower();
    struct Case {
        float at, pitch, sweep;
    } cases[] = {{2, -30, -2}, {4, -60, -4}, {6, -30, -4},
                 {7, -45, -3}, {8, -60, -2}, {15, -45, 5}};
    float now = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        Seconds({t}, c.at - now);
        now = c.at;
        EXPECT_NEAR(t->pitch / kDegree, c.pitch, 1.5f);
        EXPECT_NEAR(t->sweepYaw / kDegree, c.sweep, 0.3f);
        EXPECT_NEAR(t->rotation / kDegree, 15.0f * c.at, 0.3f);
        // The beam of a tower standing unrotated.
        const float p = -t->pitch, y = 4.712389f + t->rotation + t->sweepYaw;
        EXPECT_TRUE(placedtest::Near(
            Xyz(t->searchLight.direction),
            OrnVector3(std::sin(y) * std::cos(p), -std::sin(p), -std::cos(y) * std::cos(p)),
            1e-4f));
    }
}

// The alarm: once while the submarine stays in the beam (368, red, 77 to mask 2 within 25000);
// not again after 2 s out of it; white 3 s after the last touch, and again after that.
TEST_F(PiecesTest, AlarmRaisedOnceWhileTheBeamHoldsTheSubmarine) {
    LightTower* t = Tower();
    OrnProp* sub = PropAs<OrnProp>(2);
    auto follow = [&](float s, bool inBeam) {
        for (int i = 0; i < int(s * 64.0f + 0.5f); i++) {
            const OrnVector3 at =
                inBeam ? Xyz(t->searchLight.origin) + Xyz(t->searchLight.direction) * 1000.0f
                       : OrnVector3(0, -5000, 0);
            sub->matrix->SetTranslation(at);
            Frames({t}, 1);
        }
    };
    Frames({t}, 1);
    follow(10.0f, true);
    EXPECT_EQ(Count("sound 368"), 1);
    EXPECT_EQ(InboxOf(9), std::vector<int>{kMsgSeaAlarm});
    EXPECT_TRUE(placedtest::Near(t->searchLight.colour, SearchLightObject::red));
    follow(2.0f, false);
    follow(1.0f, true);
    EXPECT_EQ(Count("sound 368"), 1) << "2 s out of the beam";
    follow(2.9f, false);
    EXPECT_TRUE(placedtest::Near(t->searchLight.colour, SearchLightObject::red));
    follow(0.2f, false);
    EXPECT_TRUE(placedtest::Near(t->searchLight.colour, SearchLightObject::white));
    follow(0.5f, true);
    EXPECT_EQ(Count("sound 368"), 2);
    EXPECT_EQ(InboxOf(9).size(), 2u);
}

class NoLampTest : public PiecesTest {
  protected:
    void SetUp() override {
        withLamp = false;
        PiecesTest::SetUp();
    }
};

// Without its lamp model the tower warns, throws no beam and raises no alarm.
TEST_F(NoLampTest, TowerWithoutLampHasNoBeam) {
    LightTower* t = Tower();
    EXPECT_NE(loadPrinted.find("the lamp model \"prop_Teleport_Spotlight\" is missing"),
              std::string::npos)
        << loadPrinted;
    PropAs<OrnProp>(2)->matrix->SetTranslation(OrnVector3(0, 0, 0));
    Seconds({t}, 2.0f);
    EXPECT_EQ(Count("sound 368"), 0);
    ShatterDrawn().clear();
    EXPECT_EQ(DrawnBy(t).size(), 1u) << "the tower only";
}

// The pads bob 8 about their heights once a second, all together; bubbles rise on about one
// update in sixteen.
TEST_F(PiecesTest, PadsBobAndTheTowerBubbles) {
    LightTower* t = Tower();
    Seconds({t}, 0.25f);
    for (int i = 0; i < kTowerPads; i++)
        EXPECT_NEAR(t->pads[i]->model->placement.m[3][1], 8.0f, 0.01f) << i;
    Seconds({t}, 0.5f);
    EXPECT_NEAR(t->pads[0]->model->placement.m[3][1], -8.0f, 0.01f);
    bubbles.made.clear();
    Frames({t}, 1600);
    EXPECT_GT(bubbles.made.size(), 60u);
    EXPECT_LT(bubbles.made.size(), 150u);
}

// The tower's piece: appears over a pad (never pad 1 first, never the same twice running),
// shown 8 s, gone; once the part is held it is hidden for good, at once if held at the start.
TEST_F(PiecesTest, TowerPieceHopsUntilCaught) {
    LightTower* t = Tower();
    auto* piece = PropAs<InventionPiece>(3);
    ASSERT_EQ(t->piece, piece);
    Frames({t}, 1);
    EXPECT_EQ(t->hop.state, kHopAppearing);
    EXPECT_NE(t->hop.currentPad, 0);
    EXPECT_TRUE(Shown(piece));
    EXPECT_TRUE(placedtest::Near(piece->model->placement.GetTranslation(),
                                 t->pads[t->hop.currentPad]->matrix->GetTranslation() +
                                     OrnVector3(0, 300, 0)));
    Seconds({t}, 1.0f);
    EXPECT_EQ(t->hop.state, kHopShown);
    Seconds({t}, 8.0f);
    EXPECT_EQ(t->hop.state, kHopLeaving);
    Seconds({t}, 0.5f);
    EXPECT_EQ(t->hop.state, kHopChoose);
    EXPECT_FALSE(Shown(piece));
    int last = t->hop.currentPad;
    for (int hops = 0; hops < 20; hops++) {
        Seconds({t}, 10.5f);
        EXPECT_NE(t->hop.currentPad, last);
        last = t->hop.currentPad;
    }
    gb.gameStateData.SetInventionPartCollected(6, 1, true);
    Seconds({t}, 10.5f);
    EXPECT_EQ(t->hop.state, kHopCaught);
    EXPECT_FALSE(Shown(piece));

    t = Tower();
    gb.gameStateData.SetCurrentLevel(kLevelW5b);
    gb.gameStateData.SetInventionPartCollected(6, 1, true);
    Frames({t}, 1);
    EXPECT_EQ(t->hop.state, kHopCaught) << "held before the level";
    EXPECT_FALSE(Shown(PropAs<OrnProp>(3)));
}

// ---- the ice walls ----

class IceWallTest : public PiecesTest {
  protected:
    // The plain (not positional) sounds played, by event.
    void SetUp() override {
        PiecesTest::SetUp();
        played.clear();
        LinkFakes::hooks.soundPlay = [this](int index, unsigned, int) {
            played.push_back(index);
            return -1;
        };
    }
    void TearDown() override {
        LinkFakes::hooks.soundPlay = nullptr;
        PiecesTest::TearDown();
    }
    std::vector<int> played;
    void Walls(const std::string& controllerLines) {
        std::string level =
            Block("IceWallController", 5, controllerLines) + Block("Receiver", 9, "");
        for (int i = 1; i <= 4; i++)
            level += Block("IceWall", i, Pos(float(i) * 400.0f, 0, 0));
        Sea(level);
        for (int i = 1; i <= 4; i++)
            wall[i - 1] = PropAs<IceWall>(i);
        controller = PropAs<IceWallController>(5);
    }
    static void Hit(IceWall* w, int kind, int times = 1) {
        for (int i = 0; i < times; i++) {
            Message_ProjectileCollision m;
            m.id = kMsgProjectileCollision;
            m.projectileKind = kind;
            w->Message(&m);
        }
    }
    IceWall* wall[4] = {};
    IceWallController* controller = nullptr;
};

// Only the submarine's pulse cracks a wall; an 11th hit does nothing, not even its heal timer.
TEST_F(IceWallTest, OnlyThePulseCracksUpToTen) {
    Walls("");
    IceWall* w = wall[0];
    for (int kind : {kProjectileLightBeam, kProjectileWind, kProjectileGum, kProjectileBlast}) {
        Hit(w, kind);
        EXPECT_EQ(w->hits, 0) << kind;
    }
    const int crack = w->crackIndex;
    ASSERT_GE(crack, 0);
    EXPECT_FALSE(w->model->IsSubObjectEnabled(crack)) << "no crack before the first hit";
    Hit(w, kProjectileSubmarinePulse, 10);
    EXPECT_EQ(w->hits, 10);
    EXPECT_TRUE(w->model->IsSubObjectEnabled(crack));
    EXPECT_FLOAT_EQ(w->crackScale, 6.0f);
    Seconds({w}, 3.0f);
    Hit(w, kProjectileSubmarinePulse);
    EXPECT_EQ(w->hits, 10);
    EXPECT_NEAR(w->healTimer, 2.0f, 0.02f) << "the 11th hit restarts no timer";
}

// A wall heals a hit every 5 s down to one; a wall hit once heals to none. The crack grows
// about its own origin.
TEST_F(IceWallTest, WallsHealAndTheCrackScalesAboutItsOrigin) {
    Walls("");
    Hit(wall[0], kProjectileSubmarinePulse, 3);
    Hit(wall[1], kProjectileSubmarinePulse, 1);
    const OrnVector3 origin(0, 100, 0);
    EXPECT_TRUE(placedtest::Near(wall[0]->crackMatrix.TransformPoint(origin), origin));
    EXPECT_TRUE(placedtest::Near(wall[0]->crackMatrix.TransformPoint(OrnVector3(0, 120, 0)),
                                 OrnVector3(0, 150, 0)));
    struct Case {
        float at;
        int three, one;
    } cases[] = {{4.9f, 3, 1}, {5.1f, 2, 0}, {10.1f, 1, 0}, {30.0f, 1, 0}};
    float now = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        Seconds({wall[0], wall[1]}, c.at - now);
        now = c.at;
        EXPECT_EQ(wall[0]->hits, c.three);
        EXPECT_EQ(wall[1]->hits, c.one);
    }
    EXPECT_FLOAT_EQ(wall[0]->crackScale, 1.5f);
}

// The controller shatters all four only when all are at 10 together: OnShatter once, 457
// once; a controller missing a wall never does.
TEST_F(IceWallTest, ControllerShattersTheFourTogether) {
    Walls("IceWall1ID = 1\nIceWall2ID = 2\nIceWall3ID = 3\nIceWall4ID = 4\n"
          "OnShatter\n{\nMessage = Activate\nTargetID = 9\n}\n");
    for (int i = 0; i < 3; i++)
        Hit(wall[i], kProjectileSubmarinePulse, 10);
    Hit(wall[3], kProjectileSubmarinePulse, 9);
    std::initializer_list<OrnProp*> all = {controller, wall[0], wall[1], wall[2], wall[3]};
    Seconds(all, 1.0f);
    EXPECT_TRUE(wall[0]->Whole()) << "three at 10, one at 9";
    Seconds(all, 4.1f);
    Hit(wall[3], kProjectileSubmarinePulse, 2);
    ASSERT_EQ(wall[3]->hits, 10);
    Seconds(all, 0.1f);
    EXPECT_TRUE(wall[0]->Whole()) << "the first three healed to 9 meanwhile";
    for (int i = 0; i < 3; i++)
        Hit(wall[i], kProjectileSubmarinePulse);
    Seconds(all, 0.1f);
    for (IceWall* w : wall)
        EXPECT_FALSE(w->Whole());
    EXPECT_EQ(InboxOf(9), std::vector<int>{kMsgActivate});
    EXPECT_EQ(played, std::vector<int>{457});
    Seconds(all, 1.0f);
    EXPECT_EQ(played, std::vector<int>{457}) << "once";
    EXPECT_TRUE(DrawnBy(wall[0]).empty());

    Walls("IceWall1ID = 1\nIceWall2ID = 2\nIceWall3ID = 3\nIceWall4ID = 9\n");
    EXPECT_NE(loadPrinted.find("\"IceWall4ID\" 9 is not an ice wall"), std::string::npos)
        << loadPrinted;
    for (IceWall* w : wall)
        Hit(w, kProjectileSubmarinePulse, 10);
    Seconds({controller}, 0.5f);
    EXPECT_TRUE(wall[0]->Whole()) << "a missing wall is never ready";
}

// ---- the teleport pads ----

class HopTest : public PiecesTest {
  protected:
    // The hero on foot, his matrix at his place (the pads' triggers test it); before the
    // level, so that the triggers find him.
    void Hero(const OrnVector3& at) {
        PlaceHero(at);
        heroMatrix.SetIdentity();
        hero.matrix = &heroMatrix;
        Move(at);
    }
    void Move(const OrnVector3& at) {
        MoveHero(at);
        heroMatrix.SetTranslation(at);
    }
    void Pads(const std::string& extra = "") {
        std::string level = Block("TeleController", 5, Pos(1250, 0, 0)) +
                            Block("Tube_Power_Pack", 6, Pos(0, 0, 0)) + extra;
        for (int i = 1; i <= kTeleportPads; i++)
            level += Block("TelePad", 10 + i,
                           Pos(float(i) * 500.0f, 0, 0) + "triggersphere\n{\n" +
                               Pos(float(i) * 500.0f, 0, 0) + "radius = 100\n}\n",
                           "Tele" + std::to_string(i));
        Sea(level);
        hop = PropAs<Teleport5BPickup>(5);
        ASSERT_NE(hop, nullptr);
        for (int i = 0; i < kTeleportPads; i++)
            pad[i] = PropAs<TeleportPickupProp>(11 + i);
    }
    bool DomesShown(int i) const {
        return pad[i]->model->IsSubObjectEnabled(hop->domeIndex[0]) &&
               pad[i]->model->IsSubObjectEnabled(hop->domeIndex[1]) &&
               pad[i]->domeCollision.enabled;
    }
    Teleport5BPickup* hop = nullptr;
    TeleportPickupProp* pad[kTeleportPads] = {};
    Matrix heroMatrix;
};

// The cycle: appearing 1 s, shown 12 s, leaving 0.5 s, hidden 1 s, then another pad; the pads
// get their group bit; a collected piece is never shown.
TEST_F(HopTest, PieceHopsBetweenThePads) {
    Pads();
    for (TeleportPickupProp* p : pad)
        EXPECT_TRUE(p->groupMask & kTeleportPadGroup);
    ASSERT_NE(hop->matrix, nullptr) << "it stands at its pos";
    EXPECT_TRUE(placedtest::Near(hop->matrix->GetTranslation(), OrnVector3(1250, 0, 0)));
    struct Case {
        float at;
        int state;
    } cases[] = {{0.02f, kHopAppearing}, {1.1f, kHopShown},   {12.9f, kHopShown},
                 {13.1f, kHopLeaving},   {13.6f, kHopChoose}, {14.6f, kHopAppearing}};
    float now = 0.0f;
    int first = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        Seconds({hop}, c.at - now);
        now = c.at;
        EXPECT_EQ(hop->hop.state, c.state);
        if (first < 0) first = hop->hop.currentPad;
    }
    EXPECT_NE(hop->hop.currentPad, first);
    int last = hop->hop.currentPad;
    for (int i = 0; i < 20; i++) {
        Seconds({hop}, 14.5f);
        EXPECT_NE(hop->hop.currentPad, last);
        last = hop->hop.currentPad;
    }
    gb.gameStateData.SetInventionPartCollected(6, 3, true);
    Seconds({hop}, 14.5f);
    EXPECT_EQ(hop->hop.state, kHopCaught);
    EXPECT_FALSE(Shown(PropAs<OrnProp>(6)));
}

// While the hero stands in a pad's trigger the hopping holds; it runs on when he leaves.
TEST_F(HopTest, StandingOnAPadHoldsTheHopping) {
    Hero(OrnVector3(-3000, 0, 0));
    Pads();
    Seconds({hop, pad[0], pad[1], pad[2], pad[3]}, 2.0f);
    ASSERT_EQ(hop->hop.state, kHopShown);
    const float timer = hop->hop.timer;
    Move(OrnVector3(1000, 0, 0));
    Seconds({pad[0], pad[1], pad[2], pad[3], hop}, 5.0f);
    EXPECT_EQ(pad[1]->occupied, 1);
    EXPECT_EQ(hop->hop.timer, timer) << "held";
    Move(OrnVector3(-3000, 0, 0));
    Seconds({pad[0], pad[1], pad[2], pad[3], hop}, 1.0f);
    EXPECT_EQ(pad[1]->occupied, 0);
    EXPECT_LT(hop->hop.timer, timer);
}

// "Open" lifts every dome for 10 s from the last Open; a pad occupied then stays open until
// left.
TEST_F(HopTest, OpenLiftsTheDomes) {
    Hero(OrnVector3(-3000, 0, 0));
    Pads();
    std::initializer_list<OrnProp*> all = {pad[0], pad[1], pad[2], pad[3], hop};
    for (int i = 0; i < kTeleportPads; i++)
        EXPECT_TRUE(DomesShown(i)) << i;
    Bare(hop, 53);
    EXPECT_FALSE(DomesShown(0));
    Seconds(all, 5.0f);
    Bare(hop, 53);
    Seconds(all, 9.9f);
    EXPECT_FALSE(DomesShown(2)) << "10 s from the second Open";
    Move(OrnVector3(1500, 0, 0));
    Seconds(all, 0.2f);
    EXPECT_TRUE(DomesShown(0));
    EXPECT_FALSE(DomesShown(2)) << "occupied";
    Move(OrnVector3(-3000, 0, 0));
    Seconds(all, 0.1f);
    EXPECT_TRUE(DomesShown(2));
}

// The legs bubble while the hero is within 5000: three bubbles at once, then each 0.2 s.
TEST_F(HopTest, LegsBubbleNearTheHero) {
    Pads();
    PlaceHero(OrnVector3(500, 0, 5100));
    Seconds({pad[0]}, 1.0f);
    EXPECT_TRUE(bubbles.made.empty());
    MoveHero(OrnVector3(500, 0, 4900));
    Seconds({pad[0]}, 1.0f);
    EXPECT_EQ(bubbles.made.size(), 18u);
}

// Pads named by a prop of another class are passed over (named); the piece hops on the rest.
TEST_F(HopTest, WrongPadsArePassedOver) {
    Sea(Block("TeleController", 5, "") + Block("Tube_Power_Pack", 6, Pos(0, 0, 0)) +
        Block("PadRock", 11, Pos(500, 0, 0), "Tele1") +
        Block("TelePad", 12, Pos(1000, 0, 0), "Tele2") +
        Block("TelePad", 13, Pos(1500, 0, 0), "Tele3"));
    hop = PropAs<Teleport5BPickup>(5);
    EXPECT_NE(loadPrinted.find("\"Tele1\" is not a teleport pad"), std::string::npos)
        << loadPrinted;
    EXPECT_EQ(hop->pad[0], nullptr);
    for (int i = 0; i < 10; i++) {
        Seconds({hop}, 14.5f);
        EXPECT_TRUE(hop->hop.currentPad == 1 || hop->hop.currentPad == 2) << hop->hop.currentPad;
    }
}

} // namespace
} // namespace seapiecestest
