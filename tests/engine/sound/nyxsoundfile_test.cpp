/*
 * Checks the parsing of event text into the gsData tables and the loading of sound banks from an
 * archive. Text goes through an OrnIni into gsData.Parse, which builds events, materials and
 * entries and an index of event pointers; names are then looked up with NyxSound_ResolveSound. The
 * bank tests write an archive, register it and follow nyxsData.bankState, either at once or by
 * polling the disc. The sound module has to be up before any of this, and the tables are freed
 * before the disc fixture goes away.
 */
#include <cstring>

#include "engine/core/ini.h"
#include "engine/sound/nyxsound.h"
#include "engine/sound/soundinternal.h"
#include "engine/sound/soundtables.h"
#include "tests/engine/core/discfixture.h"
#include "tests/engine/sound/soundfixture.h"

// Parses "global.sound" text into fresh tables, with a main heap and a disc of the test's own.
class GlobalSoundTest : public DiscTest {
  protected:
    // The base fixture comes first because it supplies the heap and the disc. Headless output and
    // manual pacing are set before Sound_InitModule, so the module starts with no audio device and
    // runs at the test's pace.
    void SetUp() override {
        DiscTest::SetUp();
        Host_Settings().headless = true;
        Host_Settings().audioOut.clear();
        AI_SetManualPacing(TRUE);
        Sound_InitModule();
        gsData = GlobalSoundData{};
    }
    // Undoes SetUp in reverse: the tables and the ini text are released while the base fixture's
    // heap still exists.
    void TearDown() override {
        gsData.Free();
        ini.Deinit();
        Sound_DeinitModule();
        DiscTest::TearDown();
    }
    bool Parse(const char* text) {
        ini.ParseData(text, int(strlen(text)), 0);
        return gsData.Parse(&ini);
    }
    OrnIni ini{};
};

TEST_F(GlobalSoundTest, EventsMaterialsAndGroupIndices) {
    ASSERT_TRUE(Parse("[setup]\n"
                      "ignored 1\n"
                      "[events]\n"
                      "GroupIndex 100\n"
                      "SoundEvent Step\n"
                      "volume 200\n"
                      "minPitch 1.2\n"
                      "maxPitch 0.8\n"
                      "Comment footsteps\n"
                      "material 1\n"
                      "sound step_grass\n"
                      "chance 0.3\n"
                      "sound step_stone\n"
                      "chance 0.7\n"
                      "material 6\n"
                      "volume 90\n"
                      "sound step_stone\n"
                      "\n"
                      "SoundEvent Hum\n"
                      "range 10\n"
                      "material 0\n"
                      "sound hum\n"
                      "\n"
                      "SoundEvent Quiet\n"
                      "bogus 1\n"));
    // GroupIndex 100 numbers the three events 100, 101 and 102, so the table needs 103 slots and
    // those below 100 stay null.
    EXPECT_EQ(gsData.indexCount, 103);
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(gsData.index[i], nullptr);
    SoundEvent* step = gsData.index[100];
    ASSERT_NE(step, nullptr);
    EXPECT_STREQ(step->name, "Step");
    // The event gives no range line, so it gets the default of 1000.
    EXPECT_EQ(step->range, 1000);
    ASSERT_EQ(step->materialCount, 2);
    const SoundMaterial& m0 = step->materials[0];
    EXPECT_EQ(m0.mask, 1u);
    // Volume and pitch lines before the first material belong to the event and are taken over by
    // its materials; the second material replaces the volume with its own 90.
    EXPECT_EQ(m0.volume, 200);
    EXPECT_FLOAT_EQ(m0.minPitch, 0.8f); // swapped
    EXPECT_FLOAT_EQ(m0.maxPitch, 1.2f);
    ASSERT_EQ(m0.soundCount, 2);
    EXPECT_STREQ(m0.sounds[0].name, "step_grass");
    EXPECT_FLOAT_EQ(m0.sounds[0].chance, 0.3f);
    EXPECT_FLOAT_EQ(m0.sounds[1].chance, 0.7f);
    EXPECT_EQ(step->materials[1].volume, 90);
    EXPECT_EQ(step->materials[1].sounds[0].name, m0.sounds[1].name); // cached once
    EXPECT_EQ(gsData.index[101]->range, 10);
    // An unknown key is skipped, and an event without materials still takes its index.
    EXPECT_EQ(gsData.index[102]->materialCount, 0);
    EXPECT_EQ(NyxSound_ResolveSound("hum"), 101);
    EXPECT_EQ(NyxSound_Play(102, 0, -1), 0); // no materials: nothing plays
}

TEST_F(GlobalSoundTest, BackwardGroupIndexAndUnseparatedEventsStayInBounds) {
    // The second group's indices are lower than the first's, and its two events follow each
    // other without a blank line (the first reserves the second's material record too).
    ASSERT_TRUE(Parse("[setup]\n"
                      "[events]\n"
                      "GroupIndex 5\n"
                      "SoundEvent A\n"
                      "material 1\n"
                      "sound snd_a\n"
                      "\n"
                      "GroupIndex 2\n"
                      "SoundEvent C\n"
                      "material 4\n"
                      "sound c\n"
                      "SoundEvent D\n"
                      "material 8\n"
                      "sound d\n"));
    // The size follows the highest index used, 5, and not the last one given out, 3.
    ASSERT_EQ(gsData.indexCount, 6);
    EXPECT_STREQ(gsData.index[5]->name, "A");
    EXPECT_STREQ(gsData.index[2]->name, "C");
    EXPECT_STREQ(gsData.index[3]->name, "D");
    // Material lines are counted up to a blank line. A reserves one record, and C reserves two
    // because D follows it directly, which uses up all three and leaves none for D.
    EXPECT_EQ(gsData.numMaterials, 3);
    EXPECT_EQ(gsData.index[2]->materialCount, 2);
    EXPECT_EQ(gsData.index[3]->materialCount, 0); // no record left for it
    EXPECT_LE(gsData.numEntries, 3);
    EXPECT_STREQ(gsData.index[5]->materials[0].sounds[0].name, "snd_a");
}

TEST_F(GlobalSoundTest, NoSetupSectionOrNoEventsGiveNoTables) {
    EXPECT_FALSE(Parse("SoundEvent A\nmaterial 1\nsound a\n"));
    EXPECT_EQ(gsData.index, nullptr);
}

TEST_F(GlobalSoundTest, LoadLineResolvesEventNames) {
    // The section after [setup] is called [e] here and [events] elsewhere, as its name does not
    // matter.
    ASSERT_TRUE(Parse("[setup]\n[e]\nGroupIndex 3\nSoundEvent Ding\n"));
    OrnIni lines{};
    const char* text = "sound Ding\nsound Nothing\nother Ding\n";
    lines.ParseData(text, int(strlen(text)), 0);
    OrnIniLine* l = lines.GetFirstLine();
    // 77 is a marker: it shows whether NyxSound_LoadLine wrote to index. A matching key with an
    // unknown event name still returns true and writes 0, while another key returns false and
    // leaves index alone.
    unsigned index = 77;
    EXPECT_TRUE(NyxSound_LoadLine(l, "sound", &index));
    EXPECT_EQ(index, 3u);
    l = lines.GetNextLine(l);
    // The key is matched without regard to case: the line says sound.
    EXPECT_TRUE(NyxSound_LoadLine(l, "SOUND", &index));
    EXPECT_EQ(index, 0u);
    index = 77;
    l = lines.GetNextLine(l);
    EXPECT_FALSE(NyxSound_LoadLine(l, "sound", &index));
    EXPECT_EQ(index, 77u);
    lines.Deinit();
}

TEST_F(GlobalSoundTest, LevelBanksThatDoNotExistFinishOnTheSecondCall) {
    NyxSound_LoadLevelBanks("nolevel");
    // With no file to wait for, the state goes straight to 2. The first query moves it to 4 and
    // still returns false; the second returns true and sets it back to 0.
    EXPECT_EQ(nyxsData.bankState, 2);
    float progress = -1.0f;
    EXPECT_FALSE(NyxSound_AreLevelBanksLoaded(&progress));
    EXPECT_EQ(nyxsData.bankState, 4);
    // Both banks have size 0 here, so a plain weighted average would be 0/0.
    EXPECT_TRUE(progress == progress); // not NaN
    EXPECT_TRUE(NyxSound_AreLevelBanksLoaded(&progress));
    EXPECT_FLOAT_EQ(progress, 1.0f);
    EXPECT_EQ(nyxsData.bankState, 0);
}

TEST_F(GlobalSoundTest, StartUpLoadsTheCommonBankAndTheEvents) {
    std::vector<u8> bank = MakeBank({Pcm16("ding", 640, 1000), Pcm16("dong", 640, 2000)});
    WriteArchive("Data_GC.zfa", {{"SFX_common.gsb", BytesToString(bank)},
                                 {"global.sound", "[setup]\n[events]\nSoundEvent Bell\nmaterial 0\n"
                                                  "sound dong\nsound nothere\n"}});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    NyxSound_InitModule();
    EXPECT_EQ(nyxsData.commonBank, 1);
    EXPECT_FLOAT_EQ(nyxsData.musicMaster, 0.75f);
    // Found despite the different case. The text has no GroupIndex, so numbering starts at 0 and
    // this is a real event.
    int bell = NyxSound_ResolveSound("bell");
    EXPECT_EQ(bell, 0);
    const SoundMaterial& m = gsData.index[0]->materials[0];
    // dong is the second sound of the common bank and gets id 2. nothere gets -1 and is passed
    // over, so the play below has to choose dong whatever the draw.
    EXPECT_EQ(m.sounds[0].soundId, 2);
    EXPECT_EQ(m.sounds[1].soundId, -1);
    int h = NyxSound_Play(bell, 0, -1);
    ASSERT_GT(h, 0);
    EXPECT_EQ(voiceList[Sound_HandleSlot(h)].soundId, 2);
    NyxSound_DeinitModule();
    EXPECT_EQ(Sound_NumSoundsLoaded(), 0);
    EXPECT_EQ(gsData.index, nullptr);
}

TEST_F(GlobalSoundTest, ALevelsBanksLoadInTheBackground) {
    std::vector<u8> sfx = MakeBank({Pcm16("zap", 64, 1)});
    std::vector<u8> vox = MakeBank({Pcm16("hello", 64, 1), Pcm16("bye", 64, 1)});
    WriteArchive("Data_GC.zfa",
                 {{"SFX_w1a.gsb", BytesToString(sfx)}, {"VOX_w1a_EN.gsb", BytesToString(vox)}});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    NyxSound_LoadLevelBanks("w1a");
    EXPECT_EQ(nyxsData.bankState, 1);
    float progress = 0.0f;
    bool done = false;
    // Each round lets the disc and then the package loader make progress before asking. The limit
    // of 200 makes a stalled load fail the test instead of hanging it.
    for (int i = 0; i < 200 && !done; i++) {
        DVD_Poll();
        OrnPackage_Update();
        done = NyxSound_AreLevelBanksLoaded(&progress);
        EXPECT_GE(progress, 0.0f);
        EXPECT_LE(progress, 1.0f);
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(nyxsData.levelEffectBank, 1);
    EXPECT_EQ(nyxsData.levelVoiceBank, 2);
    // Ids run on from bank to bank: zap is 1 in the effect bank, then hello is 2 and bye is 3 in
    // the voice bank.
    EXPECT_EQ(Sound_GetID("bye"), 3);
    NyxSound_Deinit();
    EXPECT_EQ(Sound_NumSoundsLoaded(), 0);
    EXPECT_EQ(nyxsData.levelEffectBank, 0);
    NyxSound_Init("w1a"); // at once
    // All three sounds are there without a polling loop, unlike after NyxSound_LoadLevelBanks.
    EXPECT_EQ(Sound_NumSoundsLoaded(), 3);
    NyxSound_Deinit();
}
