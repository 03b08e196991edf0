// The button-press minigame: its level parsed from text with the villain and the reward piece,
// the pad under the test's hand (logical buttons 4 to 7 are Y, A, B and X), the recording
// sounds, a hero that notes his clips, a companion that notes its messages, a recording 2D
// light system and HUD, seeded generators and a fixed frame time: the prompts' making, the
// answers and misses, the penalty and the stage's restart, the stages and their difficulty, the
// ends and the control scheme, and the HUD's slide, chances, colours and sparkles.
#include <gtest/gtest.h>

#include <bitset>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/math/random.h"
#include "engine/input/controls.h"
#include "engine/input/nyxinput.h"
#include "engine/render/material.h"
#include "game/framework/controlsetup.h"
#include "game/framework/heromessages.h"
#include "game/hero/rusko.h"
#include "game/minigames/buttonpress.h"
#include "tests/game/effects/particlerecorder.h"
#include "tests/game/hud/hudrecorder.h"
#include "tests/game/minigames/minigamefixture.h"

using namespace minigametest;

namespace {

const char* kDeskTypes = "[MiniGame6AButtonPress]\nalias = CLS_MiniGame6AButtonPress\n"
                         "Type = global\n"
                         "[MGVexotus]\nalias = CLS_MGVexotus\nType = global\n"
                         "[DorvBot_Motherboard]\nalias = CLS_InventionPiece\nType = global\n"
                         "subtype = 4\n";

// The companion stand-in: keeps its messages and where it was sent.
class NotingCompanion : public Rusko {
  public:
    std::vector<int> heard;
    std::vector<const OrnVector3*> targets;
    void Message(OrnMessage* m) override {
        heard.push_back(m->id);
        if (m->id == kMsgWalkToTargetPos)
            targets.push_back(static_cast<Message_WalkToTargetPos*>(m)->target);
    }
};

// The hero stand-in that notes each clip message (71).
class TypingHero : public CheckpointHero {
  public:
    std::vector<int> clips;
    void Message(OrnMessage* m) override {
        if (m->id == kMsgSetAnim) clips.push_back(static_cast<Message_SetAnim*>(m)->code);
        CheckpointHero::Message(m);
    }
};

// One prompt as the tests place it.
ButtonData Prompt(int mask, float t) {
    return ButtonData{false, 320.0f, t, 1.0f, 1.0f, 0.0f, 0, mask};
}

class ButtonPressTest : public MiniGameTest {
  protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        savedSeed = nRndSeed;
        OrnRand_SetSeed(6061);
        gUpdateTimeDelta = 0.0625f;
        savedInput = gb.input;
        pad = NyxInput{};
        gb.input = &pad;
        gb.playerControlEnabled = true;
        gb.paused = false;
        gb.hero = &typist;
        typist.fsm.Init(dorvinStates, kDorvinNone, &typist);
        typist.specialModel = false;
        typist.controllingRusko = typist.duplicateActive = 0;
        gb.light2DParticleSystem = &sparks;
        ProgressFakes::Start();
        hud.Init();
        hud.ButtonsInit();
        hud.misses = hud.stage = 0;
        hud.failing = false;
        hud.penaltyTimer = hud.slide = 0.0f;
    }
    void TearDown() override {
        gb.light2DParticleSystem = nullptr;
        gb.hero = &hero;
        gb.companion = nullptr;
        gb.input = savedInput;
        gb.paused = false;
        nRndSeed = savedSeed;
        MiniGameTest::TearDown();
    }
    void LoadDesk(bool withVillain = true) {
        std::string level = "[MiniGame6AButtonPress]\n{\nID = 50, desk\npos = 200, 0, 0\n"
                            "triggersphere\n{\npos = 0, 0, 0\nradius = 100\n}\n}\n"
                            "[DorvBot_Motherboard]\n{\npos = 0, 0, 900\n}\n";
        if (withVillain) level += "[MGVexotus]\n{\nID = 51, villain\npos = 0, 0, -100\n}\n";
        LoadMiniGames(10, level, kDeskTypes);
        desk = PropAs<MiniGame6AButtonPress>(50);
        ASSERT_NE(desk, nullptr);
    }
    // The pad for one update: the logical buttons held (the others up).
    void Pad(std::initializer_list<int> held = {}) {
        for (int b = 0; b < kNyxInputButtons; b++) {
            pad.previous[b] = pad.current[b];
            pad.current[b] = 0.0f;
        }
        for (int b : held)
            pad.current[b] = 1.0f;
    }
    // The prompts given, in the ring from the oldest.
    void Place(std::initializer_list<ButtonData> prompts) {
        hud.ButtonsInit();
        hud.interval = 1000.0f; // they stand still
        for (const ButtonData& p : prompts)
            hud.ring[hud.added++] = p;
        hud.failing = hud.failed = false;
        hud.penaltyTimer = 0.0f;
        hud.misses = 0;
    }
    // The logical buttons of a mask.
    static std::vector<int> Buttons(int mask) {
        std::vector<int> out;
        for (int k = 0; k < kPromptButtonTypes; k++)
            if (mask & (1 << k)) out.push_back(ButtonTypes[k]);
        return out;
    }
    // One update of the game (or of the prompts alone) with a player who presses each prompt's
    // buttons together once it is well inside the hit zone.
    void PlayWell(bool wholeGame = true) {
        int press = 0;
        for (int i = 0; i < hud.Live(); i++) {
            const ButtonData& p = hud.Ring(i);
            if (!p.pressed) {
                if (p.t < -0.4f && p.t > -0.7f) press = p.mask;
                break;
            }
        }
        const bool justPressed =
            pad.current[4] || pad.current[5] || pad.current[6] || pad.current[7];
        std::vector<int> held = justPressed ? std::vector<int>{} : Buttons(press);
        for (int b = 0; b < kNyxInputButtons; b++) {
            pad.previous[b] = pad.current[b];
            pad.current[b] = 0.0f;
        }
        for (int b : held)
            pad.current[b] = 1.0f;
        if (wholeGame)
            desk->Update();
        else
            hud.ButtonsUpdate(false);
    }
    void Send(int id) {
        OrnMessage m{id};
        desk->Message(&m);
    }

    MiniGameHudData6AButtonPress& hud = buttonHudData;
    u32 savedSeed = 0;
    NyxInput pad;
    NyxInput* savedInput = nullptr;
    TypingHero typist;
    ParticleRecorder<Light2DParticleSystem> sparks;
    MiniGame6AButtonPress* desk = nullptr;
};

// ---- the prompts ----

// A stage is four passes of one sequence: neighbours in a pass never share a mask, a mask names
// one or two buttons, the passes hold the same masks, prompts stand 0.3125 to 0.4375 apart and
// the passes 1.5625 more, from t 1.
TEST_F(ButtonPressTest, StagesAreFourPassesOfOneSequence) {
    for (int seed : {1, 7, 6061, 99991}) {
        OrnRand_SetSeed(seed);
        for (int count : {1, 4, 7, 10}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " count " + std::to_string(count));
            hud.count = count;
            hud.ButtonsAdd();
            ASSERT_EQ(hud.Live(), 4 * count);
            EXPECT_FLOAT_EQ(hud.Ring(0).t, 1.0f);
            for (int i = 0; i < hud.Live(); i++) {
                const ButtonData& p = hud.Ring(i);
                const size_t bits = std::bitset<4>(unsigned(p.mask)).count();
                EXPECT_TRUE(bits == 1 || bits == 2) << p.mask;
                EXPECT_EQ(p.mask >> 4, 0);
                EXPECT_EQ(p.mask, hud.Ring(i % count).mask) << "the passes repeat the sequence";
                if (i % count != 0) {
                    EXPECT_NE(p.mask, hud.Ring(i - 1).mask) << i;
                }
                if (i == 0) continue;
                const float gap = p.t - hud.Ring(i - 1).t - (i % count == 0 ? 1.5625f : 0.0f);
                EXPECT_GE(gap, 0.3125f - 1e-4f) << i;
                EXPECT_LE(gap, 0.4375f + 1e-4f) << i;
            }
        }
    }
}

// Answers of one prompt: a single button; a pair together, or its second button within 0.2 s
// with the first still held; a wanted button pressed again counts once; a pair's second button
// late, a pair completed with the first let go, or a button not wanted is a miss.
TEST_F(ButtonPressTest, AnswersAndMissesOfOnePrompt) {
    struct Case {
        const char* name;
        int mask;
        std::vector<std::vector<int>> updates; // the buttons held in each update
        bool answered, missed;
    } cases[] = {
        {"single", 0b0001, {{4}}, true, false},
        {"pair together", 0b0011, {{4, 5}}, true, false},
        {"pair within 0.2 s", 0b0110, {{5}, {5}, {5, 6}}, true, false},
        {"pair 0.25 s apart", 0b0110, {{5}, {5}, {5}, {5}, {5}, {5, 6}}, false, true},
        {"pair 0.19 s apart", 0b0110, {{5}, {5}, {5}, {5, 6}}, true, false},
        {"pair, the first let go", 0b1001, {{4}, {}, {7}}, false, true},
        {"again counts once", 0b1001, {{7}, {}, {7}}, false, false},
        {"a button not wanted", 0b0100, {{7}}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressFakes::log().clear();
        Place({Prompt(c.mask, -0.5f)});
        hud.misses = 0;
        Pad();
        for (const std::vector<int>& held : c.updates) {
            for (int b = 0; b < kNyxInputButtons; b++) {
                pad.previous[b] = pad.current[b];
                pad.current[b] = 0.0f;
            }
            for (int b : held)
                pad.current[b] = 1.0f;
            hud.ButtonsUpdate(false);
        }
        EXPECT_EQ(hud.ring[0].pressed, c.answered);
        EXPECT_EQ(hud.misses, c.missed ? 1 : 0);
        EXPECT_EQ(hud.failing, c.missed);
        EXPECT_EQ(ProgressFakes::Count("sound2d 373"), c.answered ? 1 : 0);
        EXPECT_EQ(ProgressFakes::Count("sound2d 374"), c.missed ? 1 : 0);
        EXPECT_EQ(hud.stageDone, c.answered) << "the only prompt is the last";
    }
}

// One answer per update: the press that answers a pair (Y and A) does not go on to the single Y
// behind it, which would otherwise take it (and its A as a miss).
TEST_F(ButtonPressTest, OneAnswerPerUpdate) {
    Place({Prompt(0b0011, -0.5f), Prompt(0b0001, -0.4f)});
    Pad();
    Pad({4, 5});
    hud.ButtonsUpdate(false);
    EXPECT_TRUE(hud.ring[0].pressed);
    EXPECT_FALSE(hud.ring[1].pressed);
    EXPECT_EQ(hud.misses, 0);
    EXPECT_FALSE(hud.stageDone);
}

// Presses are ignored in the first tenth of a unit and while every prompt is above 0.5; below,
// a press with no prompt in the zone is a miss; a prompt let through the zone is a miss too.
TEST_F(ButtonPressTest, WhenAPressCountsAsAMiss) {
    struct Case {
        const char* name;
        float oldest;
        bool pressed; // in the last update
        int updates;  // of 0.05 in t each
        bool missed;
    } cases[] = {
        {"first tenth", 0.95f, true, 1, false},
        {"above 0.5", 0.6f, true, 1, false},
        {"below 0.5, nothing in the zone", 0.3f, true, 1, true},
        {"waiting below 0.5", 0.3f, false, 1, false},
        {"in the zone", -0.8f, false, 1, false},
        {"let through", -0.8f, false, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place({Prompt(0b0001, c.oldest), Prompt(0b0010, c.oldest + 0.4f)});
        hud.interval = 1.0f;
        Pad();
        for (int u = 1; u <= c.updates; u++) {
            u == c.updates&& c.pressed ? Pad({6}) : Pad();
            hud.ButtonsUpdate(false);
        }
        EXPECT_EQ(hud.misses, c.missed ? 1 : 0);
    }
}

// A miss: red prompts shrinking away and a two-second pause, then the stage from its start with
// the same masks and spacing; the misses carry over to the next stage, and the third loses once
// its pause is over.
TEST_F(ButtonPressTest, APenaltyThenTheStageAgain) {
    hud.count = 4;
    hud.ButtonsAdd();
    std::vector<int> masks;
    std::vector<float> spacing;
    for (int i = 0; i < hud.Live(); i++) {
        masks.push_back(hud.Ring(i).mask);
        spacing.push_back(hud.Ring(i).t - hud.Ring(0).t);
    }
    for (int frame = 0; frame < 400 && !hud.Ring(2).pressed; frame++)
        PlayWell(false); // three answers, so that some prompts are pressed when the miss comes
    EXPECT_EQ(hud.misses, 0);
    Pad();
    Pad({4, 5, 6, 7}); // all four at once: a button not wanted
    hud.ButtonsUpdate(false);
    ASSERT_EQ(hud.misses, 1);
    EXPECT_TRUE(hud.failing);
    static std::vector<unsigned> colours;
    const auto saved = gMiniGameDrawString;
    gMiniGameDrawString = [](Font*, const char*, float, float, float, float, float, int,
                             unsigned colour) {
        colours.push_back(colour);
        return 0.0f;
    };
    colours.clear();
    hud.DrawHUD(nullptr);
    gMiniGameDrawString = saved;
    ASSERT_FALSE(colours.empty());
    for (unsigned colour : colours)
        EXPECT_EQ(colour, 0x800000FFu);
    for (int i = 0; i < hud.Live(); i++)
        if (!hud.Ring(i).pressed) {
            EXPECT_FLOAT_EQ(hud.Ring(i).targetScale, 0.001f) << i;
        }
    // 2 s: 32 updates of 0.0625 s, the last one restarting the stage.
    for (int frame = 1; frame < 32; frame++) {
        Pad({4});
        hud.ButtonsUpdate(false);
        ASSERT_TRUE(hud.failing) << frame;
    }
    Pad();
    hud.ButtonsUpdate(false);
    EXPECT_FALSE(hud.failing);
    EXPECT_FLOAT_EQ(hud.Ring(0).t, 1.0f);
    for (int i = 0; i < hud.Live(); i++) {
        EXPECT_EQ(hud.Ring(i).mask, masks[size_t(i)]);
        EXPECT_NEAR(hud.Ring(i).t - 1.0f, spacing[size_t(i)], 1e-4f);
        EXPECT_FALSE(hud.Ring(i).pressed);
    }
    // The next stage keeps the misses; the third miss's pause ends the game.
    hud.misses = 2;
    hud.ButtonsAdd();
    EXPECT_EQ(hud.misses, 2);
    Place({Prompt(0b0001, -0.5f)});
    hud.misses = 2;
    Pad();
    Pad({5});
    hud.ButtonsUpdate(false);
    EXPECT_EQ(hud.misses, 3);
    EXPECT_FALSE(hud.failed);
    for (int frame = 0; frame < 31; frame++)
        hud.ButtonsUpdate(false);
    EXPECT_FALSE(hud.failed);
    hud.ButtonsUpdate(false);
    EXPECT_TRUE(hud.failed) << "lost for good";
    hud.ButtonsUpdate(false);
    EXPECT_TRUE(hud.failed);
}

// ---- the game ----

// Three stages won with a good player: 4, 5 and 6 prompts a pass at 1.5 (5, 6, 7 at 1.4 once
// the piece is owned), then 85 and the win state; the hero and the villain type; the companion
// is sent to the desk at the start and back to the hero at the end, when the hero stands at the
// desk's point.
TEST_F(ButtonPressTest, ThreeStagesWin) {
    struct Case {
        bool owned;
        int counts[3];
        float interval;
    } cases[] = {{false, {4, 5, 6}, 1.5f}, {true, {5, 6, 7}, 1.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owned ? "owned" : "first time");
        gb.gameStateData.SetInventionPartCollected(7, 4, c.owned);
        LoadDesk();
        EXPECT_EQ(desk->type, kMiniGameButtonPress);
        EXPECT_STREQ(desk->rewards.partName, "DorvBot_Motherboard");
        EXPECT_NE(desk->vexotus, nullptr);
        NotingCompanion companion;
        gb.companion = &companion;
        typist.clips.clear();
        Send(kMsgMiniGameSetUp);
        EXPECT_EQ(desk->fsm.GetState(), kButtonGameDemo);
        EXPECT_EQ(hud.Live(), 4) << "the demonstration: one prompt a pass";
        EXPECT_FLOAT_EQ(hud.interval, 4.0f);
        EXPECT_TRUE(miniGame.showHud);
        ASSERT_EQ(companion.targets.size(), 1u);
        EXPECT_EQ(companion.targets[0], &desk->pos);
        Send(kMsgMiniGamePlay);
        EXPECT_EQ(desk->fsm.GetState(), kButtonGamePlay);
        EXPECT_FALSE(miniGame.showHud);
        std::vector<int> counts;
        int stage = -1;
        for (int frame = 0; frame < 20000 && desk->fsm.GetState() == kButtonGamePlay; frame++) {
            if (hud.stage != stage) {
                stage = hud.stage;
                counts.push_back(hud.count);
                EXPECT_FLOAT_EQ(hud.interval, c.interval);
                EXPECT_EQ(hud.Live(), 4 * hud.count);
            }
            PlayWell();
        }
        EXPECT_EQ(counts, std::vector<int>(c.counts, c.counts + 3));
        EXPECT_EQ(hud.misses, 0);
        EXPECT_EQ(desk->fsm.GetState(), kButtonGameWin);
        EXPECT_EQ(desk->status, kMiniGameWinCut);
        EXPECT_EQ(hud.Live(), 0) << "85 clears the prompts";
        EXPECT_EQ(typist.clips, (std::vector<int>{5, 5}));
        gb.companion = nullptr; // its restart needs a whole companion
        typist.movement.pos = OrnVector3(0, 0, 0);
        Send(kMsgMiniGameWinEnded);
        EXPECT_EQ(desk->fsm.GetState(), kButtonGameIdle);
        EXPECT_VECTOR_EQ(typist.movement.pos, OrnVector3(200, 0, 0));
        EXPECT_EQ(typist.clips.back(), 4);
        scene->Deinit();
    }
}

// Lost: the third miss's pause over, 87 goes out and the game rests in LoseIdle; a quit (83)
// rests it at once with the player's own control scheme back and no prompt left; leaving the
// level mid-game puts the player's scheme back too. Without the villain his clips are skipped.
TEST_F(ButtonPressTest, LossQuitAndTheControlScheme) {
    ControlSchemeKeeper keep;
    gb.gameStateData.SetControlConfig(2);
    LoadDesk(false);
    EXPECT_EQ(desk->vexotus, nullptr);
    for (int run = 0; run < 3; run++) {
        SCOPED_TRACE(run == 0 ? "lost" : run == 1 ? "quit" : "left the level");
        Controls_SetMapping();
        desk->status = kMiniGameIdle;
        Send(kMsgMiniGameSetUp);
        Send(kMsgMiniGamePlay);
        Pad();
        desk->Update();
        EXPECT_EQ(currentControl.mapping, &inputMapping[0]) << "scheme 0 while prompts exist";
        if (run == 0) {
            for (int frame = 0; frame < 2000 && desk->fsm.GetState() == kButtonGamePlay; frame++) {
                Pad();
                if (!hud.failing && hud.Ring(0).t < 0.4f) Pad({4, 5, 6, 7});
                desk->Update();
            }
            EXPECT_EQ(hud.misses, 3);
            EXPECT_EQ(desk->status, kMiniGameLoseCut);
            desk->Update();
            EXPECT_EQ(desk->fsm.GetState(), kButtonGameLoseIdle);
        } else if (run == 1) {
            Send(kMsgMiniGameQuit);
            EXPECT_EQ(desk->fsm.GetState(), kButtonGameLoseIdle);
            EXPECT_EQ(hud.Live(), 0);
        } else {
            scene->Deinit();
        }
        EXPECT_EQ(currentControl.mapping, &inputMapping[2]);
    }
}

// ---- the HUD ----

// After the game the HUD slides up at 640 a second and draws no prompt once it moves; during a
// penalty the newest used chance blinks (shown as left while trunc(5 x time left) is odd); the
// prompts' colours are quartered while the pause menu is open.
TEST_F(ButtonPressTest, TheHudsSlideChancesAndColours) {
    static Material made[kButtonPressMaterials];
    const char* names[kButtonPressMaterials] = {"fx_mash02", "fx_mash01", "fx_mash_right",
                                                "fx_mash_wrong"};
    for (int i = 0; i < kButtonPressMaterials; i++) {
        made[i] = Material{};
        snprintf(made[i].name, sizeof made[i].name, "%s", names[i]);
        made[i].referenceCount = 1 << 20;
        hud.materials[i] = &made[i];
    }
    static std::vector<unsigned> colours;
    const auto saved = gMiniGameDrawString;
    gMiniGameDrawString = [](Font*, const char*, float, float, float, float, float, int,
                             unsigned colour) {
        colours.push_back(colour);
        return 0.0f;
    };
    ListeningMiniGame current;
    miniGame.SetProp(&current);
    HudRecorder::Start();
    // Colours: the wanted button grey by scale, the others dark; quartered while paused.
    Place({Prompt(0b0001, 0.0f)});
    hud.ring[0].scale = 0.8f;
    for (bool paused : {false, true}) {
        gb.paused = paused;
        colours.clear();
        hud.DrawHUD(nullptr);
        EXPECT_EQ(colours,
                  paused ? (std::vector<unsigned>{0x80161616, 0x80080808, 0x80080808, 0x80080808})
                         : (std::vector<unsigned>{0x80595959, 0x80202020, 0x80202020, 0x80202020}));
    }
    gb.paused = false;
    // The chances during a penalty after the second miss.
    struct Chance {
        float timeLeft;
        const char* icons[3];
    } chances[] = {
        {1.9f, {"fx_mash_wrong", "fx_mash_right", "fx_mash_right"}},
        {1.7f, {"fx_mash_wrong", "fx_mash_wrong", "fx_mash_right"}},
    };
    for (const Chance& c : chances) {
        hud.misses = 2;
        hud.failing = true;
        hud.penaltyTimer = c.timeLeft;
        HudRecorder::quads.clear();
        hud.DrawHUD(nullptr);
        std::vector<std::string> icons;
        for (const RecordedQuad& q : HudRecorder::quads)
            if (q.material == "fx_mash_right" || q.material == "fx_mash_wrong")
                icons.push_back(q.material);
        EXPECT_EQ(icons, std::vector<std::string>(c.icons, c.icons + 3)) << c.timeLeft;
    }
    hud.failing = false;
    // The slide after the game: 64 per 0.1 s, no prompts once it moves.
    gUpdateTimeDelta = 0.1f;
    current.status = kMiniGameWinCut;
    for (float expected : {-64.0f, -128.0f}) {
        colours.clear();
        hud.DrawHUD(nullptr);
        EXPECT_FLOAT_EQ(hud.slide, expected);
        EXPECT_TRUE(colours.empty());
    }
    current.status = kMiniGamePlaying;
    hud.DrawHUD(nullptr);
    EXPECT_FLOAT_EQ(hud.slide, 0.0f);
    HudRecorder::Stop();
    gMiniGameDrawString = saved;
    miniGame.SetProp(nullptr);
    for (Material*& m : hud.materials)
        m = nullptr;
}

// An answered prompt below t 1 sparkles: two particles a draw at its Y and A glyphs, random
// colours, sizes 1 to 3 and speeds within 110; a particle the system cannot give is skipped.
TEST_F(ButtonPressTest, AnsweredPromptsSparkle) {
    Place({Prompt(0b0011, -0.5f), Prompt(0b0100, 1.2f)});
    hud.ring[0].pressed = hud.ring[1].pressed = true;
    hud.DrawHUD(nullptr);
    ASSERT_EQ(sparks.made.size(), 2u) << "only the prompt below t 1";
    const float ys[2] = {256.0f - 128.0f - 24.0f, 256.0f - 128.0f + 24.0f};
    for (size_t i = 0; i < 2; i++) {
        EXPECT_FLOAT_EQ(sparks.made[i]->p.position.x, 320.0f);
        EXPECT_FLOAT_EQ(sparks.made[i]->p.position.y, ys[i]);
        const OrnParticleSystem::Data& d = sparks.Data(i);
        EXPECT_GE(d.sizeScale, 1.0f);
        EXPECT_LE(d.sizeScale, 3.0f);
        EXPECT_LE(std::fabs(d.velocity.x), 110.0f);
        EXPECT_LE(std::fabs(d.velocity.y), 110.0f);
        EXPECT_FLOAT_EQ(sparks.made[i]->p.colour.w, 1.0f);
    }
    sparks.room = 1;
    hud.DrawHUD(nullptr);
    EXPECT_EQ(sparks.made.size(), 3u);
}

// The demonstration during the start cutscene: its prompts only rise until the oldest passes
// -0.5, then are all answered at once; a press never counts against it.
TEST_F(ButtonPressTest, TheDemonstrationNeverFails) {
    LoadDesk();
    Send(kMsgMiniGameSetUp);
    ASSERT_EQ(hud.Live(), 4);
    int frames = 0;
    while (!hud.stageDone && frames < 1000) {
        frames % 2 ? Pad({6}) : Pad();
        desk->Update();
        frames++;
    }
    EXPECT_TRUE(hud.stageDone);
    EXPECT_EQ(hud.misses, 0);
    EXPECT_FALSE(hud.failing);
    for (int i = 0; i < hud.Live(); i++)
        EXPECT_TRUE(hud.Ring(i).pressed) << i;
    EXPECT_LT(hud.Ring(0).t, -0.5f);
    EXPECT_GE(hud.Ring(0).t, -0.5f - 2.0f * 0.0625f / 4.0f) << "answered as it passed";
}

} // namespace
