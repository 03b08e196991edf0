#include <gtest/gtest.h>

#include <strings.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/ini.h"
#include "engine/input/controls.h"
#include "engine/input/input.h"
#include "engine/sound/nyxsound.h"
#include "engine/sound/soundinternal.h"
#include "game/framework/cheats.h"
#include "game/framework/controlsetup.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatemachine.h"
#include "savefixture.h"
#include "support/padscript.h"
#include "tests/engine/sound/soundfixture.h"

namespace {

// Pad script names of the engine buttons the sequences use.
const char* ButtonName(int b) {
    switch (b) {
    case kInputButtonZ:
        return "z";
    case kInputButtonL:
        return "l";
    case kInputButtonR:
        return "r";
    case kInputButtonY:
        return "y";
    case kInputButtonX:
        return "x";
    case kInputButtonA:
        return "a";
    default:
        return "b";
    }
}

class CheatsTest : public SaveBlockTest {
  protected:
    void SetUp() override {
        SaveBlockTest::SetUp();
        TestPads_Script("0");
        Input_InitModule();
        savedInput = gb.input;
        savedNullInput = gb.nullInput;
        Controls_Setup();
        CheatSequence_ResetAll();
        StartChime();
        gGMState.currentState = kGameStateFrontEnd;
        gb.invulnerable = gb.allLevels = gb.levelToolsOnly = gb.extrasUnlocked = false;
        for (bool& t : gb.toolEnabled)
            t = false;
    }
    void TearDown() override {
        CheatSequence_ResetAll();
        gGMState.currentState = -1;
        gb.allLevels = gb.levelToolsOnly = gb.extrasUnlocked = gb.miscCheats = false;
        for (bool& t : gb.toolEnabled)
            t = false;
        Host_ClearInputScript();
        gb.input = savedInput;
        gb.nullInput = savedNullInput;
        gsData = savedEvents;
        Sound_DeinitModule();
        SaveBlockTest::TearDown();
    }
    // The sound layer with one sound behind sound effect 4, the completion chime.
    void StartChime() {
        Host_Settings().headless = true;
        Host_Settings().audioOut.clear();
        AI_SetManualPacing(TRUE);
        Sound_InitModule();
        std::vector<u8> bank = MakeBank({Pcm16("chime", 3200, 100)});
        Sound_LoadBankFromMemory(bank.data(), 0, u32(bank.size()));
        chimeId = Sound_GetID("chime");
        ASSERT_GT(chimeId, 0);
        entry = {"chime", 1.0f, chimeId};
        material = {0, 1.0f, 1.0f, 255, 1, &entry};
        event = {"Chime", 1000, 1, &material};
        for (SoundEvent*& e : index)
            e = nullptr;
        index[4] = &event;
        savedEvents = gsData;
        gsData = GlobalSoundData{};
        gsData.index = index;
        gsData.indexCount = 5;
        gsData.events = &event;
        gsData.numEvents = 1;
    }
    // Voices playing sound effect 4 (manual audio pacing: none ends by itself).
    int Chimes() const { return soundList[chimeId].playing; }
    void Step(const std::string& pad) {
        TestPads_Hold(pad);
        Input_Update(true);
        gb.input->Update();
        CheatSequence_Update();
    }
    // Presses and releases the buttons of a row from `from` up to `to`.
    void Enter(const CheatSequence& row, int from, int to) {
        for (int i = from; i < to; i++) {
            Step(ButtonName(row.buttons[i]));
            Step("");
        }
    }
    void EnterAll(const CheatSequence& row) { Enter(row, 0, row.length); }
    CheatSequence& Row(void (*callback)(), int state) {
        for (CheatSequence& c : cheats)
            if (c.callback == callback && c.gameState == state) return c;
        ADD_FAILURE() << "no row";
        return cheats[0];
    }
    int Assembled() {
        int n = 0;
        for (int i = 0; i < kGameTools; i++)
            n += gsd().GetWeaponAssembled(i) ? 1 : 0;
        return n;
    }

    int chimeId = 0;
    SoundEntry entry{};
    SoundMaterial material{};
    SoundEvent event{};
    SoundEvent* index[5];
    GlobalSoundData savedEvents{};
    NyxInput* savedInput = nullptr;
    NyxInput* savedNullInput = nullptr;
};

TEST_F(CheatsTest, TableHoldsSevenSequencesInTheirStates) {
    EXPECT_EQ(cheatCount, 13);
    int frontEnd = 0, inGame = 0;
    for (const CheatSequence& c : cheats) {
        EXPECT_GE(c.length, 8);
        EXPECT_LE(c.length, 12);
        for (int i = 0; i < kCheatMaxButtons; i++) {
            if (i < c.length) {
                EXPECT_GE(c.buttons[i], 9);
                EXPECT_LE(c.buttons[i], 15);
            } else {
                EXPECT_EQ(c.buttons[i], 0);
            }
        }
        frontEnd += c.gameState == kGameStateFrontEnd;
        inGame += c.gameState == kGameStateInGame;
    }
    EXPECT_EQ(frontEnd, 7);
    EXPECT_EQ(inGame, 6);
    // The seven sequences are distinct, and no one is the start of another.
    for (int a = 0; a < cheatCount; a += 1)
        for (int b = 0; b < cheatCount; b++) {
            if (cheats[a].callback == cheats[b].callback) continue;
            int n = std::min(cheats[a].length, cheats[b].length), same = 0;
            while (same < n && cheats[a].buttons[same] == cheats[b].buttons[same])
                same++;
            EXPECT_LT(same, n) << a << " " << b;
        }
}

// The demo disc's sound events: the event a completed cheat plays (4) holds only the chime,
// and the walker's footstep, played by name from its animation script, is another event.
TEST_F(CheatsTest, TheDemoDiscsCheatEventIsAChimeAndNotTheFootstep) {
    std::ifstream in(DORVIN_SOURCE_DIR "/data/demo/global.sound", std::ios::binary);
    ASSERT_TRUE(in) << "the demo disc's global.sound";
    std::string text((std::istreambuf_iterator<char>(in)), {});
    OrnIni ini{};
    ini.ParseData(text.data(), int(text.size()), 0);
    GlobalSoundData demo{};
    ASSERT_TRUE(demo.Parse(&ini));
    ASSERT_GT(demo.indexCount, 4);
    const SoundEvent* cheat = demo.index[4];
    ASSERT_NE(cheat, nullptr);
    ASSERT_GE(cheat->materialCount, 1);
    for (int m = 0; m < cheat->materialCount; m++)
        for (int s = 0; s < cheat->materials[m].soundCount; s++)
            EXPECT_STRCASEEQ(cheat->materials[m].sounds[s].name, "fe_chime") << cheat->name;
    int footsteps = 0;
    for (int i = 0; i < demo.indexCount; i++) {
        const SoundEvent* e = demo.index[i];
        if (!e || !e->name || strcasecmp(e->name, "footstep") != 0) continue;
        footsteps++;
        EXPECT_NE(i, 4);
    }
    EXPECT_EQ(footsteps, 1);
    demo.Free();
    ini.Deinit();
}

TEST_F(CheatsTest, ButtonsCountOnReleaseAndOtherChangesReset) {
    CheatSequence& row = Row(CheatSequence_CallbackInvulnerable, kGameStateFrontEnd);
    Step(ButtonName(row.buttons[0]));
    EXPECT_EQ(row.progress, 0); // pressed, not yet released
    Step("");
    EXPECT_EQ(row.progress, 1);
    // A wrong button starts over.
    Step("a");
    EXPECT_EQ(row.progress, 0);
    Step("");
    // Another button pressed while the right one is held starts over too.
    Enter(row, 0, 1);
    Step(ButtonName(row.buttons[1]));
    Step(std::string(ButtonName(row.buttons[1])) + " a");
    EXPECT_EQ(row.progress, 0);
    Step("");
    // All but the last button: no chime yet.
    Enter(row, 0, row.length - 1);
    EXPECT_EQ(Chimes(), 0);
    Step("a");
    Step("");
    // The whole sequence plays sound effect 4, toggles the flag and starts over.
    EnterAll(row);
    EXPECT_TRUE(gb.invulnerable);
    EXPECT_EQ(row.progress, 0);
    EXPECT_EQ(Chimes(), 1);
    EnterAll(row);
    EXPECT_FALSE(gb.invulnerable);
    EXPECT_EQ(Chimes(), 2);
}

TEST_F(CheatsTest, FrontEndAndInGameRowsCountApart) {
    CheatSequence& fe = Row(CheatSequence_CallbackAllLevels, kGameStateFrontEnd);
    CheatSequence& ig = Row(CheatSequence_CallbackAllLevels, kGameStateInGame);
    Enter(fe, 0, 6);
    EXPECT_EQ(fe.progress, 6);
    gGMState.currentState = kGameStateInGame;
    Enter(fe, 6, fe.length);
    EXPECT_FALSE(gb.allLevels);
    EXPECT_EQ(Chimes(), 0);
    EXPECT_EQ(fe.progress, 6); // kept across the change of state
    EXPECT_EQ(ig.progress, 0); // its own buttons 6.. do not start the in-game row
    EnterAll(ig);
    EXPECT_TRUE(gb.allLevels);
    EXPECT_EQ(Chimes(), 1); // the in-game row's own completion
    // The extras listen only in the front end.
    CheatSequence& extras = Row(CheatSequence_CallbackUnlockExtras, kGameStateFrontEnd);
    EnterAll(extras);
    EXPECT_FALSE(gb.extrasUnlocked);
    gGMState.currentState = kGameStateFrontEnd;
    EnterAll(extras);
    EXPECT_TRUE(gb.extrasUnlocked);
}

TEST_F(CheatsTest, ToolCheatsGrantGadgets) {
    // Level 0 with level tools only: no gadget at all.
    gsd().SetCurrentLevel(0);
    EnterAll(Row(CheatSequence_CallbackAllTools, kGameStateFrontEnd));
    EXPECT_EQ(Assembled(), 5);
    EnterAll(Row(CheatSequence_CallbackLevelToolsOnly, kGameStateFrontEnd));
    EXPECT_TRUE(gb.levelToolsOnly);
    EXPECT_EQ(Assembled(), 0);
    // All tools then level tools in level 5: that level's three.
    gsd().SetCurrentLevel(5);
    EnterAll(Row(CheatSequence_CallbackAllTools, kGameStateFrontEnd));
    EXPECT_FALSE(gb.levelToolsOnly);
    EXPECT_EQ(Assembled(), 5);
    EnterAll(Row(CheatSequence_CallbackLevelToolsOnly, kGameStateFrontEnd));
    EXPECT_EQ(Assembled(), 3);
    for (int i = 0; i < kGameTools; i++)
        EXPECT_EQ(gsd().GetWeaponAssembled(i) != 0, i < 3) << i;
}

TEST_F(CheatsTest, EnableWeaponsFollowsTheLevelBands) {
    const int tools[kGameLevels] = {0, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5};
    for (int level = 0; level < kGameLevels; level++) {
        gsd().SetCurrentLevel(level);
        gb.levelToolsOnly = true;
        Cheat_EnableWeapons();
        EXPECT_EQ(Assembled(), tools[level]) << level;
        for (int i = 0; i < kGameTools; i++)
            EXPECT_EQ(gsd().GetWeaponAssembled(i) != 0, i < tools[level]) << level << " " << i;
    }
    // Without the flag the chosen tools stand whatever the level.
    gb.levelToolsOnly = false;
    gb.toolEnabled[1] = gb.toolEnabled[4] = true;
    gb.toolEnabled[0] = gb.toolEnabled[2] = gb.toolEnabled[3] = false;
    gsd().SetCurrentLevel(0);
    Cheat_EnableWeapons();
    EXPECT_EQ(Assembled(), 2);
    EXPECT_NE(gsd().GetWeaponAssembled(4), 0);
}

} // namespace
