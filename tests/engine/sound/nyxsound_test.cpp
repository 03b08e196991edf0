/*
 * Checks how an event index becomes a playing voice: the index selects an event, a mask selects
 * one of its materials, and a weighted draw selects a sound of the loaded bank. The fixture points
 * the global gsData at its own small tables, and results are read from voiceList through the slot
 * of the returned handle. Later tests call UpdateSource once per simulated frame on a player or
 * fader, which keeps its voice between calls and starts, scales or stops it. The cutscene tests
 * also register a game hook that says whether a cutscene is active.
 */
#include "engine/core/math/matrix.h"
#include "engine/fx/animscript.h"
#include "engine/scene/prop.h"
#include "engine/core/math/random.h"
#include "engine/core/math/vector.h"
#include "engine/system/system.h"
#include "engine/sound/nyxsound.h"
#include "engine/sound/soundinternal.h"
#include "engine/sound/soundtables.h"
#include "engine/core/gameentry.h"
#include "tests/engine/sound/soundfixture.h"

TEST(SoundEventChoice, WeightedEntriesAndMaterials) {
    SoundEntry entries[2] = {{"a", 0.3f, 5}, {"b", 0.7f, 6}};
    SoundMaterial m = {0, 1.0f, 1.0f, 255, 2, entries};
    // The chances add up along the list: a up to 0.3, b up to 1.0. So 0.5 falls to b and 0.2 to a,
    // and a draw of exactly 1.0 must still give the last entry instead of running off the end.
    EXPECT_EQ(SoundMaterial_ChooseEntry(m, 0.5f), &entries[1]);
    EXPECT_EQ(SoundMaterial_ChooseEntry(m, 0.2f), &entries[0]);
    EXPECT_EQ(SoundMaterial_ChooseEntry(m, 1.0f), &entries[1]);
    entries[0].soundId = -1; // unknown names are never chosen
    EXPECT_EQ(SoundMaterial_ChooseEntry(m, 0.2f), &entries[1]);
    // Id 0 counts as unplayable as well, and with no entry left the choice is null.
    entries[1].soundId = 0;
    EXPECT_EQ(SoundMaterial_ChooseEntry(m, 0.2f), nullptr);

    SoundMaterial mats[3] = {
        {0x1, 1, 1, 255, 0, nullptr}, {0x6, 1, 1, 255, 0, nullptr}, {0x4, 1, 1, 255, 0, nullptr}};
    SoundEvent e = {"e", 1000, 3, mats};
    // 0x6 shares a bit with 0x4 and comes first, so it wins over the exact match in mats[2].
    EXPECT_EQ(e.ChooseMaterial(0x4), &mats[1]); // the first sharing a bit
    EXPECT_EQ(e.ChooseMaterial(0x8), &mats[0]); // none: the first
    EXPECT_EQ(e.ChooseMaterial(0), &mats[0]);
    SoundEvent none = {"n", 1000, 0, nullptr};
    EXPECT_EQ(none.ChooseMaterial(1), nullptr);
}

TEST(SoundEventChoice, ProgressWeighsTheBanksBySize) {
    // Each bank counts by its size: (1.0 x 300 + 0.5 x 100) / 400 = 0.875.
    EXPECT_FLOAT_EQ(NyxSound_LoadProgress(1.0f, 300, 0.5f, 100), 0.875f);
    EXPECT_FLOAT_EQ(NyxSound_LoadProgress(1.0f, 0, 0.0f, 0), 0.5f); // no 0/0
}

// A small event table built in code over a bank of three sounds.
class NyxEventTest : public SoundTest {
  protected:
    // The bank has to be loaded before NyxSound_ResolveSoundIDs, which turns entry names into
    // sound ids: step_grass, step_stone and hum become 1, 2 and 3 in bank order, and a name in no
    // bank becomes -1. Index slots below 100 stay null, to stand for gaps in a real table.
    void SetUp() override {
        SoundTest::SetUp();
        Load({Pcm16("step_grass", 3200, 100, false), Pcm16("step_stone", 3200, 200, false),
              Pcm16("hum", 64, 300, true)});
        entries[0] = {"step_grass", 1.0f, 0};
        entries[1] = {"step_stone", 1.0f, 0};
        entries[2] = {"hum", 1.0f, 0};
        entries[3] = {"missing", 1.0f, 0};
        mats[0] = {0x1, 1.0f, 1.0f, 200, 1, &entries[0]};
        mats[1] = {0x2, 1.2f, 0.8f, 255, 1, &entries[1]};
        mats[2] = {0, 1.0f, 1.0f, 255, 1, &entries[2]};
        mats[3] = {0, 1.0f, 1.0f, 255, 1, &entries[3]};
        events[0] = {"Step", 1000, 2, &mats[0]};
        events[1] = {"Hum", 10, 1, &mats[2]};
        events[2] = {"Missing", 1000, 1, &mats[3]};
        for (auto& p : index)
            p = nullptr;
        index[100] = &events[0];
        index[101] = &events[1];
        index[102] = &events[2];
        saved = gsData;
        gsData = GlobalSoundData{};
        gsData.index = index;
        gsData.indexCount = 103;
        gsData.events = events;
        gsData.numEvents = 3;
        NyxSound_ResolveSoundIDs();
        listener = OrnVector3(0, 0, 0);
        NyxSound_SetListenerPos(&listener);
        NyxSound_SetTrelliPlayer(nullptr);
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    // gsData and the listener point into this fixture, so both are put back before it is
    // destroyed.
    void TearDown() override {
        gsData = saved;
        NyxSound_SetListenerPos(nullptr);
        NyxSound_SetTrelliPlayer(nullptr);
        SoundTest::TearDown();
    }
    SoundEntry entries[4];
    SoundMaterial mats[4];
    SoundEvent events[3];
    SoundEvent* index[103];
    GlobalSoundData saved;
    OrnVector3 listener;
};

TEST_F(NyxEventTest, PlayByIndexWithMaterialVolumeAndPitch) {
    EXPECT_EQ(entries[0].soundId, 1);
    EXPECT_EQ(entries[3].soundId, -1);
    EXPECT_EQ(NyxSound_ResolveSound("hum"), 101);
    EXPECT_EQ(NyxSound_ResolveSound("nothing"), 0);

    // A volume of -1 asks for the material's own volume, here 200; the next call passes 50, which
    // replaces the 255 of its material.
    int h = NyxSound_Play(100, 0, -1); // mask 0: the first material, its volume
    ASSERT_GT(h, 0);
    EXPECT_EQ(voiceList[Sound_HandleSlot(h)].soundId, 1);
    u8 l = 0;
    Sound_GetVolume(h, &l, nullptr);
    EXPECT_EQ(l, 200);
    h = NyxSound_Play(100, 0x2, 50);
    EXPECT_EQ(voiceList[Sound_HandleSlot(h)].soundId, 2);
    Sound_GetVolume(h, &l, nullptr);
    EXPECT_EQ(l, 50);
    // Swapped pitch limits still give a pitch between them.
    float p = voiceList[Sound_HandleSlot(h)].pitch;
    EXPECT_GE(p, 0.8f);
    EXPECT_LE(p, 1.2f);
    EXPECT_NE(p, 1.0f);

    EXPECT_EQ(NyxSound_Play(102, 0, -1), 0); // its only sound is in no bank
    // Indices outside the table or without an event play nothing.
    EXPECT_EQ(NyxSound_Play(103, 0, -1), 0);
    EXPECT_EQ(NyxSound_Play(-1, 0, -1), 0);
    EXPECT_EQ(NyxSound_Play(5, 0, -1), 0);
    EXPECT_EQ(NyxSound_Play3d(500, &listener, 0, -1, 0, 0), 0);
}

TEST_F(NyxEventTest, Play3dChecksTheRangeFromTheListener) {
    OrnVector3 near(0, 0, 5), far(0, 0, 20);
    // The listener is at the origin, so far is 20 away and near is 5.
    EXPECT_EQ(NyxSound_Play3d(101, &far, 0, -1, 0.0f, 0.0f), 0); // event range 10
    int h = NyxSound_Play3d(101, &near, 0, -1, 0.0f, 0.0f);
    ASSERT_GT(h, 0);
    EXPECT_FLOAT_EQ(voiceList[Sound_HandleSlot(h)].range, 10.0f);
    EXPECT_GT(NyxSound_Play3d(101, &far, 0, -1, 0.0f, 30.0f), 0); // a given range counts
    // Without a listener position the sound is taken as near.
    NyxSound_SetListenerPos(nullptr);
    EXPECT_GT(NyxSound_Play3d(101, &far, 0, -1, 0.0f, 0.0f), 0);
    // NyxSound_Stop sets the handle it is given to 0, so a copy goes in and h still names the
    // ended voice for the checks below.
    int stopped = h;
    NyxSound_Stop(&stopped);
    EXPECT_EQ(stopped, 0);
    EXPECT_FALSE(NyxSound_IsVoicePlaying(h));
    EXPECT_FALSE(NyxSound_IsVoicePlaying(0));
}

TEST_F(NyxEventTest, Play3dOfAScriptPlaysEachCrossedSoundEventOnce) {
    // Frames 10 and 20 are crossed by the step 5 -> 25; 30 is not; an unknown name plays
    // nothing.
    OrnAnimSoundEvent sounds[4] = {{const_cast<char*>("Step"), 10},
                                   {const_cast<char*>("unknown"), 15},
                                   {const_cast<char*>("Step"), 20},
                                   {const_cast<char*>("Step"), 30}};
    OrnAnim entry = {};
    entry.start = 0;
    entry.end = 40;
    entry.soundEventCount = 4;
    entry.soundEvents = sounds;
    OrnAnimScript script;
    script.current.anim = &entry;
    script.lastFrame = 5;
    script.frame = 25;
    OrnVector3 at(0, 0, 1);
    // The result is -1 whether or not sounds were started, so the count of playing voices in
    // soundList is what shows them.
    EXPECT_EQ(NyxSound_Play3d(&script, &at, 0, 0.0f, 0.0f), -1);
    EXPECT_EQ(soundList[1].playing, 2); // "Step" chooses step_grass with mask 0
    // Nothing crossed: nothing more plays.
    script.lastFrame = 25;
    EXPECT_EQ(NyxSound_Play3d(&script, &at, 0, 0.0f, 0.0f), -1);
    EXPECT_EQ(soundList[1].playing, 2);
    EXPECT_EQ(NyxSound_Play3d(static_cast<OrnAnimScript*>(nullptr), &at, 0, 0.0f, 0.0f), -1);
}

TEST_F(NyxEventTest, PlayerStopsItsVoiceOutOfRange) {
    NyxSoundPlayer player;
    player.Init(0.5f);
    Matrix m;
    m.SetIdentity();
    // Row 3 of the matrix holds the position: 5 along z, inside the event range of 10.
    m.m[3][2] = 5.0f;
    player.UpdateSource(101, false, true, &m, 0.0f, nullptr, 0, -1);
    ASSERT_GT(player.voice, 0);
    int voice = player.voice;
    // The distance is passed squared, so it is compared with 100. 200 is outside and ends the
    // voice, and 25 (a distance of 5) starts a new one.
    player.UpdateSource(101, false, true, &m, 200.0f, nullptr, 0, -1); // 200 > 10 x 10
    EXPECT_EQ(player.voice, 0);
    EXPECT_FALSE(Sound_IsVoicePlaying(voice));
    player.UpdateSource(101, false, true, &m, 25.0f, nullptr, 0, -1);
    EXPECT_GT(player.voice, 0);
    player.Message(kMsgStopUpdate);
    EXPECT_EQ(player.voice, 0);
    // A sound without position follows the volume it is given.
    player.UpdateSource(101, false, true, nullptr, 0.0f, nullptr, 0, 100);
    player.UpdateSource(101, false, true, nullptr, 0.0f, nullptr, 0, 60);
    u8 l = 0;
    Sound_GetVolume(player.voice, &l, nullptr);
    EXPECT_EQ(l, 60);
    player.UpdateSource(101, false, false, nullptr, 0.0f, nullptr, 0, 60);
    EXPECT_EQ(player.voice, 0);
}

TEST_F(NyxEventTest, FaderKeepsItsVoiceUntilTheFadeOutEnds) {
    NyxSoundFader fader;
    fader.Init(0.5f, 0.5f);
    OrnVector3 pos(0, 0, 1);
    fader.UpdateSource(101, true, true, nullptr, 0.0f, &pos, 0, -1);
    ASSERT_GT(fader.voice, 0);
    EXPECT_EQ(voiceList[Sound_HandleSlot(fader.voice)].left, 0); // starts silent
    // Fifteen updates are 0.25 s, half of the 0.5 s fade-in, and half of 255 is about 127.
    for (int i = 0; i < 15; i++)
        fader.UpdateSource(101, true, true, nullptr, 0.0f, &pos, 0, -1);
    EXPECT_NEAR(voiceList[Sound_HandleSlot(fader.voice)].left, 127, 5);
    for (int i = 0; i < 20; i++)
        fader.UpdateSource(101, true, true, nullptr, 0.0f, &pos, 0, -1);
    EXPECT_EQ(voiceList[Sound_HandleSlot(fader.voice)].left, 255);
    int voice = fader.voice;
    // Twenty updates are 0.33 s of the 0.5 s fade-out, so the voice must still be held; fifteen
    // more make 0.58 s and release it.
    for (int i = 0; i < 20; i++)
        fader.UpdateSource(101, true, false, nullptr, 0.0f, &pos, 0, -1);
    EXPECT_EQ(fader.voice, voice); // still fading out
    EXPECT_TRUE(Sound_IsVoicePlaying(voice));
    for (int i = 0; i < 15; i++)
        fader.UpdateSource(101, true, false, nullptr, 0.0f, &pos, 0, -1);
    EXPECT_EQ(fader.voice, 0);
    EXPECT_FALSE(Sound_IsVoicePlaying(voice));
}

// The sound layer asks the game whether its cutscene player is in use; here the player is
// an int whose value says so.
static bool TrelliStateIsActive(const NyxTrelliPlayer* player) {
    // Works only because both cutscene tests pass a struct whose first member is an int.
    return *reinterpret_cast<const int*>(player) != 0;
}

TEST_F(NyxEventTest, CutsceneHalvesAFaderSoundAndGivesItBack) {
    struct {
        int state = 0;
    } trelli;
    OrnGameEntryPoints game{};
    game.trelliPlayerIsActive = TrelliStateIsActive;
    Orn_RegisterGame(game);
    NyxSound_SetTrelliPlayer(reinterpret_cast<NyxTrelliPlayer*>(&trelli));
    NyxSoundFader fader;
    fader.Init(0.0f, 0.0f);
    OrnVector3 pos(0, 0, 1);
    fader.UpdateSource(101, true, true, nullptr, 0.0f, &pos, 0, -1);
    fader.UpdateSource(101, true, true, nullptr, 0.0f, &pos, 0, -1);
    ASSERT_GT(fader.voice, 0);
    // The reference stays usable for the whole test because the fader keeps the same voice through
    // the cutscene.
    SoundVoice& s = voiceList[Sound_HandleSlot(fader.voice)];
    EXPECT_EQ(s.left, 255);
    trelli.state = 1;
    fader.UpdateSource(101, true, true, nullptr, 0.0f, &pos, 0, -1);
    EXPECT_EQ(s.left, 127);
    // A second update inside the cutscene must scale the saved 255 again, not the current 127,
    // which would drop to 63.
    fader.UpdateSource(101, true, true, nullptr, 0.0f, &pos, 0, -1);
    EXPECT_EQ(s.left, 127);
    trelli.state = 0;
    fader.UpdateSource(101, true, true, nullptr, 0.0f, &pos, 0, -1);
    EXPECT_EQ(s.left, 255);
    // -1 means that no volume is saved, so the next cutscene can save a fresh one.
    EXPECT_EQ(fader.savedVolume, -1);
    // The registered hook is global, so an empty one replaces it for the tests that follow.
    Orn_RegisterGame(OrnGameEntryPoints{});
}

// A player whose first update falls inside a cutscene has no voice whose volume it could save:
// it starts at the asked volume scaled (silent when paused at 0), and only an event volume
// (-1) starts at the full volume scaled.
TEST_F(NyxEventTest, ACutscenesFirstUpdateStartsAtTheAskedVolume) {
    struct {
        int state = 1;
    } trelli;
    OrnGameEntryPoints game{};
    game.trelliPlayerIsActive = TrelliStateIsActive;
    Orn_RegisterGame(game);
    NyxSound_SetTrelliPlayer(reinterpret_cast<NyxTrelliPlayer*>(&trelli));
    // With a scale of 0.5 an asked 200 is heard at 100, while -1 takes the event's 255 and gives
    // 127 after truncation. An asked 0 has to stay 0 and not be taken for a missing volume.
    struct Case {
        float scale;
        int asked, heard;
    } cases[] = {{1.0f, 0, 0}, {1.0f, 200, 200}, {0.5f, 200, 100}, {0.5f, -1, 127}};
    for (const Case& c : cases) {
        NyxSoundPlayer player;
        player.Init(c.scale);
        player.UpdateSource(101, true, true, nullptr, 0.0f, nullptr, 0, c.asked);
        EXPECT_GT(player.voice, 0) << c.asked;
        // Goes on to the next case instead of using ASSERT, which would leave the test before the
        // hook is reset.
        if (player.voice <= 0) continue;
        EXPECT_EQ(voiceList[Sound_HandleSlot(player.voice)].left, c.heard)
            << c.scale << " " << c.asked;
        // Ends the voice here, so that each case starts with a player and a voice of its own.
        player.StopVoice();
    }
    Orn_RegisterGame(OrnGameEntryPoints{});
}
