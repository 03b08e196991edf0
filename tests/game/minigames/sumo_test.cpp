#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math/random.h"
#include "engine/input/nyxinput.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/minigames/sumo.h"
#include "engine/render/material.h"
#include "engine/text/font.h"
#include "tests/game/frontend/menurender.h"
#include "tests/game/hud/hudrecorder.h"
#include "tests/game/minigames/minigamefixture.h"

using namespace minigametest;

namespace {

// The hero stand-in that notes each clip message (71) with the clip the fighter was playing
// when it arrived.
class WrestlingHero : public CheckpointHero {
  public:
    const Sumo* fighter = nullptr;
    std::vector<int> codes;
    std::vector<const OrnAnim*> fighterClips;
    void Message(OrnMessage* m) override {
        if (m->id == kMsgSetAnim) {
            codes.push_back(static_cast<Message_SetAnim*>(m)->code);
            fighterClips.push_back(fighter ? fighter->animScript.current.anim : nullptr);
        }
        CheckpointHero::Message(m);
    }
};

const char* kSumoTypes = "[MiniGame2ASumo]\nalias = CLS_MiniGame2ASumo\nType = global\n"
                         "[Sumo]\nalias = CLS_Sumo\nType = global\n"
                         "[CHOPLAUNCHER_KIMONO]\nalias = CLS_InventionPiece\nType = global\n"
                         "subtype = 0\n";

class SumoTest : public MiniGameTest {
  protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        gUpdateTimeDelta = 0.25f;
        savedInput = gb.input;
        pad = NyxInput{};
        gb.input = &pad;
        gb.playerControlEnabled = true;
        ProgressFakes::Start();
        gb.hero = &wrestler;
    }
    void TearDown() override {
        gb.hero = &hero;
        ProgressFakes::answers().voiceHeld = false;
        gb.input = savedInput;
        MiniGameTest::TearDown();
    }
    // The ring: the bout with its reward piece and the fighter at (0, 0, -100) facing +Z.
    void LoadRing(bool withSumo = true) {
        std::string level = "[MiniGame2ASumo]\n{\nID = 30, bout\npos = 300, 0, 0\n"
                            "triggersphere\n{\npos = 0, 0, 0\nradius = 100\n}\n}\n"
                            "[CHOPLAUNCHER_KIMONO]\n{\npos = 0, 0, 900\n}\n";
        if (withSumo) level += "[Sumo]\n{\nID = 31, fighter\npos = 0, 0, -100\n}\n";
        LoadMiniGames(1, level, kSumoTypes);
        bout = PropAs<MiniGame2ASumo>(30);
        fighter = PropAs<Sumo>(31);
        wrestler.fighter = fighter;
    }
    // Gives the fighter's type stand-in clips, so that the clip in play can be told apart.
    void GiveClips() {
        SumoDescriptor* type = static_cast<SumoDescriptor*>(fighter->descriptor);
        for (int i = 0; i < kSumoAnims; i++) {
            clips[i] = OrnAnim{};
            type->anims[i] = &clips[i];
        }
    }
    // Marks the clip in play as at its end for the next frame.
    void EndClip() { fighter->animScript.current.state |= kAnimStateEnded; }
    // One frame of the bout, the fighter and the pad (buttons pressed this frame only).
    void Frame(int pressed = -1) {
        for (int b = 0; b < kNyxInputButtons; b++) {
            pad.previous[b] = pad.current[b];
            pad.current[b] = b == pressed ? 1.0f : 0.0f;
        }
        bout->Update();
        if (fighter) fighter->Update();
    }
    // Plays the sequence now on the bar: each prompt pressed (or, for a miss, the wrong
    // button pressed) when it reaches the middle of the window.
    void PlaySequence(bool hit) {
        MiniGameHudData2ASumo& hud = sumoHudData;
        for (int frame = 0; frame < 2000 && !hud.succeeded && !hud.failed; frame++) {
            int press = -1;
            const float step = gUpdateTimeDelta / hud.buttonTime;
            for (int i = 0; i < hud.LiveCount(); i++) {
                const SumoButtonData& b = hud.Live(i);
                if (b.hit) continue;
                if (std::fabs(b.offset - step) < 0.05f)
                    press = hit ? b.button : (b.button == 4 ? 5 : 4);
                break;
            }
            Frame(press);
        }
    }
    // Frames until the bout waits for the fighter no more.
    void SettlePush() {
        for (int frame = 0; frame < 100 && bout->fsm.GetState() == kSumoGamePushWait; frame++)
            Frame();
    }
    void StartBout() {
        OrnMessage setUp{kMsgMiniGameSetUp};
        bout->Message(&setUp);
        OrnMessage play{kMsgMiniGamePlay};
        bout->Message(&play);
        sumoHudData.boxX = 320.0f;
    }

    NyxInput pad;
    NyxInput* savedInput = nullptr;
    MiniGame2ASumo* bout = nullptr;
    Sumo* fighter = nullptr;
    WrestlingHero wrestler;
    OrnAnim clips[kSumoAnims];
};

// ---- the bout ----

// Three hit sequences push the fighter out (ring 3 to 6, sequences of 4, 8 and 12 prompts);
// three missed ones push the hero out (ring 3 to 0, 4 prompts each). Once the reward is owned
// the sequences are 6, 12 and 18 prompts at 3.5 s a crossing.
TEST_F(SumoTest, ThreeHitsWinThreeMissesLose) {
    struct Case {
        bool hit, owned;
        int lengths[3];
        int rings[3];
        float buttonTime;
        int lastState;
    } cases[] = {
        {true, false, {4, 8, 12}, {4, 5, 6}, 4.5f, kSumoPushBackwardLast},
        {false, false, {4, 4, 4}, {2, 1, 0}, 4.5f, kSumoPushForwardLast},
        {true, true, {6, 12, 18}, {4, 5, 6}, 3.5f, kSumoPushBackwardLast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit ? (c.owned ? "hits, reward owned" : "hits") : "misses");
        gb.gameStateData.SetInventionPartCollected(1, 0, c.owned);
        ProgressFakes::log().clear();
        LoadRing();
        ASSERT_TRUE(bout && fighter);
        StartBout();
        for (int sequence = 0; sequence < 3; sequence++) {
            EXPECT_EQ(sumoHudData.LiveCount(), c.lengths[sequence]) << sequence;
            EXPECT_FLOAT_EQ(sumoHudData.buttonTime, c.buttonTime);
            PlaySequence(c.hit);
            EXPECT_EQ(sumoHudData.ringStep, c.rings[sequence]) << sequence;
            if (sequence < 2) SettlePush();
        }
        EXPECT_EQ(fighter->GetState(), c.lastState);
        EXPECT_FALSE(sumoHudData.boxShown) << "the box slides out after the last push";
        EXPECT_EQ(ProgressFakes::Count("sound2d 21"), c.hit ? 4 + 8 + 12 + (c.owned ? 12 : 0) : 0);
        EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(10));
        scene->Deinit();
    }
}

// A miss at ring 5 goes back to 4 and the next sequence has 8 prompts again.
TEST_F(SumoTest, AMissAtFiveGivesEightAgain) {
    LoadRing();
    StartBout();
    for (bool hit : {true, true, false}) {
        PlaySequence(hit);
        SettlePush();
    }
    EXPECT_EQ(sumoHudData.ringStep, 4);
    EXPECT_EQ(sumoHudData.LiveCount(), 8);
    EXPECT_EQ(bout->fsm.GetState(), kSumoGamePlay);
}

// The three misses (a wrong one of the four, a prompt button with nothing in the window, a
// prompt let through the window) and the buttons outside the four, which do nothing.
TEST_F(SumoTest, MissRulesAndOtherButtons) {
    struct Case {
        const char* name;
        float pressAt; // the oldest prompt's offset when the button goes down; 2: never
        int button;    // -1: the prompt's own; -2: a wrong one of the four
        bool failed;
    } cases[] = {
        {"wrong button in the window", 0.0f, -2, true},
        {"prompt button, nothing in the window", 0.5f, -1, true},
        {"let through", 2.0f, -1, true},
        {"Z in the window", 0.0f, 11, false},
        {"L before the window", 0.5f, 8, false},
    };
    for (const Case& c : cases) {
        MiniGameHudData2ASumo& hud = sumoHudData;
        hud.Init();
        hud.ButtonsInit();
        hud.ButtonsAdd();
        hud.boxX = 320.0f;
        bool pressed = false;
        for (int frame = 0; frame < 200 && !hud.failed && hud.Live(0).offset > -0.15f; frame++) {
            const SumoButtonData& first = hud.Live(0);
            int press = -1;
            if (!pressed && c.pressAt <= 1.0f &&
                first.offset - gUpdateTimeDelta / hud.buttonTime <= c.pressAt) {
                pressed = true;
                press = c.button == -1   ? first.button
                        : c.button == -2 ? (first.button == 4 ? 5 : 4)
                                         : c.button;
            }
            for (int b = 0; b < kNyxInputButtons; b++) {
                pad.previous[b] = pad.current[b];
                pad.current[b] = b == press ? 1.0f : 0.0f;
            }
            const bool failedBefore = hud.failed;
            hud.ButtonsUpdate(false);
            if (press >= 0 && c.failed) {
                EXPECT_TRUE(hud.failed) << c.name << ": failed on the press";
                break;
            }
            if (press >= 0 && !c.failed) {
                EXPECT_EQ(hud.failed, failedBefore) << c.name;
            }
        }
        if (c.pressAt > 1.0f) {
            EXPECT_TRUE(hud.failed) << c.name;
        }
        if (!c.failed) {
            EXPECT_FALSE(hud.Live(0).hit) << c.name;
        }
    }
}

// While the box slides in the prompts stand still; in place, or sliding out, they move.
TEST_F(SumoTest, PromptsWaitForTheBox) {
    LoadRing();
    OrnMessage setUp{kMsgMiniGameSetUp};
    bout->Message(&setUp);
    ASSERT_EQ(sumoHudData.LiveCount(), 1) << "the demonstration's one prompt";
    EXPECT_TRUE(miniGame.showHud);
    EXPECT_EQ(sumoHudData.Live(0).button, 5);
    for (int frame = 0; frame < 5; frame++)
        Frame();
    EXPECT_FLOAT_EQ(sumoHudData.Live(0).offset, 1.0f);
    sumoHudData.boxX = 320.0f;
    Frame();
    EXPECT_LT(sumoHudData.Live(0).offset, 1.0f);
    // The demonstration hits its prompt by itself once it passes the line, and never fails.
    for (int frame = 0; frame < 40 && !sumoHudData.succeeded; frame++)
        Frame(4);
    EXPECT_TRUE(sumoHudData.succeeded);
    EXPECT_FALSE(sumoHudData.failed);
    EXPECT_TRUE(sumoHudData.Live(0).hit);
    sumoHudData.boxX = 500.0f;
    sumoHudData.boxShown = false;
    const float before = sumoHudData.Live(0).offset;
    Frame();
    EXPECT_LT(sumoHudData.Live(0).offset, before) << "sliding out";
}

// No two neighbouring prompts ask for the same button, across sequences too, whatever the
// generator draws (five draws, then the next button).
TEST_F(SumoTest, NoTwoNeighboursAlike) {
    const u32 savedSeed = nRndSeed;
    for (int seed : {1, 7, 12345, 99991}) {
        OrnRand_SetSeed(seed);
        MiniGameHudData2ASumo& hud = sumoHudData;
        hud.ButtonsInit();
        int previous = -1;
        for (int sequence = 0; sequence < 20; sequence++) {
            hud.numButtons = 18;
            hud.ButtonsAdd();
            float lastOffset = 0.0f;
            for (int i = 0; i < hud.LiveCount(); i++) {
                const SumoButtonData& b = hud.Live(i);
                EXPECT_NE(b.button, previous) << seed << " " << sequence << " " << i;
                if (i > 0) {
                    EXPECT_GE(b.offset - lastOffset, 0.125f);
                    EXPECT_LT(b.offset - lastOffset, 0.2251f);
                }
                previous = b.button;
                lastOffset = b.offset;
            }
            EXPECT_FLOAT_EQ(hud.Live(0).offset, 1.0f);
        }
    }
    nRndSeed = savedSeed;
}

// The bar's prompts sit at offset x (W - 320) + 320: W 640, or 747 in the wide screen mode.
TEST_F(SumoTest, TheWideScreensBar) {
    static std::vector<float> xs;
    const auto saved = gMiniGameDrawString;
    gMiniGameDrawString = [](Font*, const char*, float x, float, float, float, float, int,
                             unsigned) {
        xs.push_back(x);
        return 0.0f;
    };
    MiniGameHudData2ASumo& hud = sumoHudData;
    hud.boxMaterial = nullptr;
    HudRecorder::Start();
    for (int mode : {0, 1}) {
        gb.gameStateData.SetScreenMode(mode);
        xs.clear();
        hud.Init();
        hud.ButtonsInit();
        hud.ButtonsAdd();
        hud.boxShown = false;
        hud.boxX = 700.0f;
        hud.Live(0).offset = 0.5f;
        hud.Live(1).offset = -0.5f;
        hud.Live(2).offset = 1.0f; // at the edge: not drawn
        hud.Live(3).offset = 0.0f;
        hud.DrawHUD(nullptr);
        const float w = mode ? 747.0f : 640.0f;
        EXPECT_EQ(xs, (std::vector<float>{320.0f, -0.5f * (w - 320.0f) + 320.0f,
                                          0.5f * (w - 320.0f) + 320.0f}))
            << mode;
    }
    HudRecorder::Stop();
    gb.gameStateData.SetScreenMode(0);
    gMiniGameDrawString = saved;
}

// A level without the fighter: one warning and the start zone stays off.
TEST_F(SumoTest, NoFighterKeepsTheZoneOff) {
    LoadRing(false);
    ASSERT_NE(bout, nullptr);
    EXPECT_EQ(bout->sumo, nullptr);
    EXPECT_FALSE(bout->trigger.IsActive());
    EXPECT_EQ(bout->type, kMiniGameSumo);
    EXPECT_STREQ(bout->rewards.partName, "CHOPLAUNCHER_KIMONO");
}

// ---- the wrestler ----

// A push step lasts two plays of its clip, however long the clip, and carries both wrestlers
// 90 units a second along world Z (the fighter's way +Z, the hero's -Z), with a voice line.
TEST_F(SumoTest, APushLastsTwoPlaysOfItsClip) {
    LoadRing();
    GiveClips();
    struct Case {
        int state;
        int clipFrames;
        float direction;
        const char* voice;
    } cases[] = {
        {kSumoPushForward, 2, 1.0f, "voice 1-6 at"},
        {kSumoPushForward, 5, 1.0f, "voice 1-6 at"},
        {kSumoPushBackward, 3, -1.0f, "voice 7-12 at"},
    };
    for (const Case& c : cases) {
        fighter->Reset();
        ProgressFakes::log().clear();
        const OrnVector3 start = fighter->GetPosition();
        wrestler.movement.pos = OrnVector3(0, 0, 0);
        fighter->SetState(c.state);
        int frames = 0;
        while (fighter->GetState() == c.state && frames < 100) {
            frames++;
            if (frames % c.clipFrames == 0) EndClip();
            fighter->Update();
        }
        EXPECT_EQ(fighter->GetState(), kSumoPlay);
        EXPECT_EQ(frames, 2 * c.clipFrames + 1) << c.clipFrames;
        const float moved = c.direction * 90.0f * gUpdateTimeDelta * float(2 * c.clipFrames);
        EXPECT_FLOAT_EQ(fighter->GetPosition().z - start.z, moved);
        EXPECT_FLOAT_EQ(wrestler.movement.pos.z, moved);
        EXPECT_EQ(ProgressFakes::Lines("voice"), std::vector<std::string>{c.voice});
    }
}

// The last pushes last 1.0 s: the fighter's leads to the throw, the hero's to the fall, after
// the hero is told to stand (71 with 4).
TEST_F(SumoTest, TheLastPushesLastOneSecond) {
    LoadRing();
    GiveClips();
    for (int state : {kSumoPushForwardLast, kSumoPushBackwardLast}) {
        fighter->Reset();
        fighter->SetState(state);
        wrestler.codes.clear();
        for (int frame = 1; frame <= 4; frame++) {
            fighter->Update();
            EXPECT_EQ(fighter->GetState(), state) << frame;
        }
        fighter->Update(); // 1.25 s
        EXPECT_EQ(fighter->GetState(), state == kSumoPushForwardLast ? kSumoWinPush : kSumoFall);
        if (state == kSumoPushBackwardLast) {
            EXPECT_EQ(wrestler.codes.back(), 4);
        }
        fighter->SetState(kSumoLoseIdle);
    }
}

// The result goes to the current minigame after three celebrations (87: the hero lost) or
// one sulk (85: he won).
TEST_F(SumoTest, TheResultAfterThreeCelebrationsOrOneSulk) {
    LoadRing();
    GiveClips();
    ListeningMiniGame current;
    miniGame.Init();
    miniGame.SetProp(&current);
    struct Case {
        int state, ends, result;
    } cases[] = {{kSumoWin, 3, kMsgMiniGameLose}, {kSumoLose, 1, kMsgMiniGameWin}};
    for (const Case& c : cases) {
        current.heard.clear();
        fighter->SetState(c.state);
        for (int end = 1; end <= c.ends; end++) {
            fighter->Update();
            EXPECT_TRUE(current.heard.empty()) << c.state << " before end " << end;
            EndClip();
            fighter->Update();
        }
        EXPECT_EQ(current.heard, std::vector<int>{c.result}) << c.state;
        EXPECT_EQ(fighter->GetState(), kSumoLoseIdle);
    }
    miniGame.SetProp(nullptr);
}

// Projectiles bounce off; the hit sound starts only when the last one has stopped.
TEST_F(SumoTest, ProjectilesBounceAndTheHitSoundWaits) {
    LoadRing();
    ProgressFakes::answers().voiceHeld = true;
    for (int shot = 0; shot < 3; shot++) {
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        fighter->Message(&hit);
        EXPECT_EQ(hit.handled, kProjectileReflect) << shot;
    }
    EXPECT_EQ(ProgressFakes::Count("sound 409"), 1);
    fighter->Update();
    ProgressFakes::answers().voiceHeld = false;
    fighter->Update();
    Message_ProjectileCollision again;
    again.id = kMsgProjectileCollision;
    fighter->Message(&again);
    EXPECT_EQ(ProgressFakes::Count("sound 409"), 2);
}

// The throw sends the hero off with (0, 500, 200) without drag or turning; landing (the win
// state) gives both back and stops him.
TEST_F(SumoTest, TheThrowAndWhatItGivesBack) {
    LoadRing();
    wrestler.movement.drag = 0.7f;
    wrestler.movement.motionFlags = kMotionSmoothYaw | kMotionTurnToMotion;
    fighter->SetState(kSumoWinPush);
    EXPECT_VECTOR_EQ(wrestler.movement.vel, OrnVector3(0, 500, 200));
    EXPECT_FLOAT_EQ(wrestler.movement.drag, 0.0f);
    EXPECT_EQ(wrestler.movement.motionFlags, u32(kMotionTurnToMotion));
    fighter->SetState(kSumoWin);
    EXPECT_FLOAT_EQ(wrestler.movement.drag, 0.7f);
    EXPECT_EQ(wrestler.movement.motionFlags, u32(kMotionSmoothYaw | kMotionTurnToMotion));
    EXPECT_VECTOR_EQ(wrestler.movement.vel, OrnVector3(0, 0, 0));
}

// After the lost bout's cutscene (88) the hero stands at the bout's place facing the way he
// faced, the camera restarted 500 behind him and 200 above the place; the fighter is back at
// its start.
TEST_F(SumoTest, AfterTheLossTheHeroStandsAtTheBoutsPlace) {
    struct RestartingCamera : ListeningCamera {
        std::vector<OrnVector3> restarts;
        void Restart(const OrnVector3& at) override { restarts.push_back(at); }
    } camera;
    LoadRing();
    gb.camera = &camera;
    // What the warp reads of him: his states (it stands him idle), no special model, the
    // camera fed by him.
    wrestler.fsm.Init(dorvinStates, kDorvinNone, &wrestler);
    wrestler.specialModel = false;
    wrestler.controllingRusko = wrestler.duplicateActive = 0;
    for (float yaw : {0.0f, 1.5707964f, -2.5f}) {
        SCOPED_TRACE(yaw);
        camera.restarts.clear();
        wrestler.movement.pos = OrnVector3(50, 0, -40);
        wrestler.movement.rot.y = yaw;
        wrestler.own.SetRotationPYR(OrnVector3(0, yaw, 0));
        fighter->movement.pos = OrnVector3(0, 0, 200);
        OrnMessage ended{kMsgMiniGameLoseEnded};
        bout->Message(&ended);
        EXPECT_VECTOR_EQ(wrestler.movement.pos, OrnVector3(300, 0, 0));
        EXPECT_FLOAT_EQ(wrestler.movement.rot.y, yaw);
        ASSERT_EQ(camera.restarts.size(), 1u);
        const OrnVector3 behind(-std::sin(yaw), 0.0f, std::cos(yaw));
        EXPECT_NEAR(camera.restarts[0].x, 300.0f + 500.0f * behind.x, 1e-3f);
        EXPECT_NEAR(camera.restarts[0].y, 200.0f, 1e-3f);
        EXPECT_NEAR(camera.restarts[0].z, 500.0f * behind.z, 1e-3f);
        EXPECT_VECTOR_EQ(fighter->movement.pos, OrnVector3(0, 0, -100));
    }
    gb.camera = nullptr;
}

// Set-up puts the hero 60 along world Z from the fighter, facing it; every clip with a hero
// clip tells him first (71), the winning push only when it is not already playing.
TEST_F(SumoTest, SetUpAndTheHerosClips) {
    LoadRing();
    GiveClips();
    fighter->Reset();
    wrestler.codes.clear();
    wrestler.fighterClips.clear();
    OrnMessage setUp{kMsgMiniGameSetUp};
    fighter->Message(&setUp);
    const OrnVector3 at = fighter->GetPosition();
    EXPECT_VECTOR_EQ(wrestler.movement.pos, at + OrnVector3(0, 0, 60));
    EXPECT_FLOAT_EQ(wrestler.movement.rot.y, fighter->movement.rot.y + kPi);
    for (int id : {kSumoAnimPushForward, kSumoAnimPushBackward, kSumoAnimWinningPush,
                   kSumoAnimWinningPush, kSumoAnimWinner, kSumoAnimLoser})
        fighter->SetAnim(id);
    EXPECT_EQ(wrestler.codes, (std::vector<int>{-1, 1, 0, 2, 3}));
    const std::vector<const OrnAnim*> before = {
        &clips[kSumoAnimIdle01], &clips[kSumoAnimGrapple], &clips[kSumoAnimPushForward],
        &clips[kSumoAnimPushBackward], &clips[kSumoAnimWinningPush]};
    EXPECT_EQ(wrestler.fighterClips, before) << "each message before its clip starts";
    EXPECT_TRUE(fighter->IsAnim(kSumoAnimLoser));
}

// ---- pictures ----
// The sumo prompt bar and the minigame clock on the demo disc's menu font, drawn on the
// 640 x 512 page as the in-game draw does.
class MiniGameHudRender : public MenuRenderTest {
  protected:
    void SetUp() override {
        MenuRenderTest::SetUp();
        savedFont = gb.frontEndFont;
        savedDelta = gUpdateTimeDelta;
        savedMode = gb.gameStateData.GetScreenMode();
    }
    void TearDown() override {
        if (gb.frontEndFont && gb.frontEndFont != savedFont) gb.frontEndFont->Destroy();
        gb.frontEndFont = savedFont;
        gUpdateTimeDelta = savedDelta;
        gb.gameStateData.SetScreenMode(savedMode);
        MenuRenderTest::TearDown();
    }
    // The disc and the drawing started; false (skipped) without OpenGL.
    bool Start(View** view) {
        EXPECT_TRUE(DemoDisc_Mount()) << "the demo disc is not built";
        if (!RenderTest_OpenGL()) return false;
        *view = &StartMenus(GXColor{0, 0, 40, 255});
        gb.frontEndFont = Font::Create("Font_FrontEnd", 1);
        EXPECT_NE(gb.frontEndFont, nullptr);
        gb.gameStateData.SetScreenMode(0);
        gUpdateTimeDelta = 0.0f; // the box stays where the test puts it
        return true;
    }
    void Draw(View& view, MiniGameHudData& hud, const char* picture) {
        Material::UseNone(-1);
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        view.SetOrtho(true, 640.0f, 512.0f);
        hud.DrawHUD(gb.frontEndFont);
        Material::UseNone(-1);
        view.SetOrtho(false, 640.0f, 512.0f);
        RenderTest_Compare(RenderTest_Capture(), picture);
    }
    Font* savedFont = nullptr;
    float savedDelta = 0.0f;
    int savedMode = 0;
};

// Four prompts at fixed offsets over the box in place: grey, with the one in the window
// grown; all red after a miss; all green after a hit sequence.
TEST_F(MiniGameHudRender, ThePromptBar) {
    View* view = nullptr;
    if (!Start(&view)) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    struct Case {
        bool failed, succeeded;
        const char* picture;
    } cases[] = {
        {false, false, "sumo_bar_waiting"},
        {true, false, "sumo_bar_missed"},
        {false, true, "sumo_bar_hit"},
    };
    const float offsets[4] = {0.02f, 0.3f, 0.55f, 0.85f};
    const int buttons[4] = {5, 4, 7, 6};
    for (const Case& c : cases) {
        MiniGameHudData2ASumo hud{};
        hud.Init();
        hud.ButtonsInit();
        hud.boxMaterial = nullptr;
        hud.boxShown = true;
        hud.boxX = 320.0f;
        hud.buttonCount = 4;
        for (int i = 0; i < 4; i++) {
            SumoButtonData& b = hud.buttons[i];
            b.button = buttons[i];
            b.offset = offsets[i];
            b.y = 120.0f;
            b.hit = false;
            b.scale = b.targetScale = 1.0f;
        }
        hud.currentButton = 0;
        hud.buttons[0].scale = 1.6f; // the waiting prompt, grown
        hud.failed = c.failed;
        hud.succeeded = c.succeeded;
        Draw(*view, hud, c.picture);
    }
}

// The clock at 1:02:30 with a best time of 1:05:00; a second into a record blink both have
// faded to four fifths.
TEST_F(MiniGameHudRender, TheClockAndTheRecordBlink) {
    View* view = nullptr;
    if (!Start(&view)) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    MiniGameHudData hud;
    hud.Init();
    hud.timerOn = true;
    hud.time = 62.5f;
    hud.bestTime = 65.0f;
    hud.blinkTime = 0.2f;
    Draw(*view, hud, "minigame_clock");
    hud.recordTime = 1.0f;
    hud.blinkTime = 0.15f;
    Draw(*view, hud, "minigame_clock_record");
}

} // namespace
