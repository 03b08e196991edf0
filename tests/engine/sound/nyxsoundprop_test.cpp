// The sound prop: its keys, its wait-play-pause cycle through a stub scene, range and the
// stop message; and the sound players' prop and message forms.
#include "engine/system/system.h"
#include "engine/sound/nyxsound.h"
#include "engine/sound/nyxsoundprop.h"
#include "engine/sound/soundinternal.h"
#include "engine/sound/soundtables.h"
#include "tests/engine/sound/soundfixture.h"
#include "tests/engine/scene/scenefixture.h"

namespace {

const float kDt = 1.0f / 60.0f;

OrnPropCreationTable* SoundPropTable() {
    static OrnPropCreationTable table[] = {
        {"CLS_NyxSoundProp", OrnPropCreation_NewDescriptor<NyxSoundPropDescriptor>,
         OrnPropCreation_NewProp<NyxSoundProp>},
        {nullptr, nullptr, nullptr},
    };
    return table;
}

// A scene with the sound layer over a bank of three sounds and an event table built in code:
// event 0 "Zero" (a short sound of its own), 1 "Blip" (short, range 10), 2 "Hum" (looping,
// range 10).
class SoundPropTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        Host_Settings().headless = true;
        Host_Settings().audioOut.clear();
        Host_Settings().soundMode = 1;
        AI_SetManualPacing(TRUE);
        Sound_InitModule();
        std::vector<u8> bank = MakeBank(
            {Pcm16("zero", 100, 100), Pcm16("blip", 100, 400), Pcm16("hum", 64, 300, true)});
        zeroId = Sound_LoadBankFromMemory(bank.data(), 0, u32(bank.size()));
        ASSERT_GT(zeroId, 0);
        entries[0] = {"zero", 1.0f, 0};
        entries[1] = {"blip", 1.0f, 0};
        entries[2] = {"hum", 1.0f, 0};
        for (int i = 0; i < 3; i++)
            mats[i] = {0, 1.0f, 1.0f, 200, 1, &entries[i]};
        events[0] = {"Zero", 10, 1, &mats[0]};
        events[1] = {"Blip", 10, 1, &mats[1]};
        events[2] = {"Hum", 10, 1, &mats[2]};
        saved = gsData;
        gsData = GlobalSoundData{};
        index[0] = &events[0];
        index[1] = &events[1];
        index[2] = &events[2];
        gsData.index = index;
        gsData.indexCount = 3;
        gsData.events = events;
        gsData.numEvents = 3;
        NyxSound_ResolveSoundIDs();
        listener = OrnVector3(0, 0, 0);
        NyxSound_SetListenerPos(&listener);
        NyxSound_SetTrelliPlayer(nullptr);
        gUpdateTimeDelta = kDt;
        types = Ini("[Emitter]\nalias = CLS_NyxSoundProp\nType = dynamic\nMaxUpdateDist = 100\n",
                    "global.model", kIniFlagNoEmptyLines);
    }
    void TearDown() override {
        SceneTest::TearDown(); // props stop their voices while the sound layer still runs
        Sound_DeinitModule();
        gsData = saved;
        NyxSound_SetListenerPos(nullptr);
    }

    // One emitter made by the scene from the instance lines given.
    NyxSoundProp* Emitter(const std::string& lines) {
        OrnIni* level = Ini("[Emitter]\n{\n" + lines + "\n}\n", "level.lv3", kIniFlagNoEmptyLines);
        scene->ParseSwappableProps(level);
        scene->BeginCreateProps();
        scene->CreatePropDescriptors(SoundPropTable(), level, types, 1);
        scene->CreatePropDescriptors(SoundPropTable(), level, types, 2);
        scene->CreatePropInstances(SoundPropTable(), level, types);
        scene->ResolveSwappableProps();
        scene->EndCreateProps();
        scene->ResetAll();
        return static_cast<NyxSoundProp*>(scene->FindProp("Emitter"));
    }
    // One game update: the scene's pass, then an audio frame (5 ms, enough to end a short
    // sound) and the sound layer's reclaim.
    void Step() {
        scene->UpdateProps();
        s16 out[320];
        AI_MixFrame(out);
        Sound_Update();
    }
    int SoundOf(int voice) const { return voiceList[Sound_HandleSlot(voice)].soundId; }

    int zeroId = 0;
    SoundEntry entries[3];
    SoundMaterial mats[3];
    SoundEvent events[3];
    SoundEvent* index[3];
    GlobalSoundData saved;
    OrnVector3 listener;
    OrnIni* types = nullptr;
};

TEST_F(SoundPropTest, InstanceKeys) {
    struct Case {
        const char* lines;
        int event;
        float minDelay, maxDelay;
        OrnVector3 pos;
    } cases[] = {
        {"pos = 1, 2, 3", 0, 0.0f, 0.0f, {1, 2, 3}},
        {"sound = *Blip", 1, 0.0f, 0.0f, {0, 0, 0}},
        {"sound = hum", 2, 0.0f, 0.0f, {0, 0, 0}},         // names ignore case
        {"sound = NoSuchEvent", 0, 0.0f, 0.0f, {0, 0, 0}}, // unknown: event 0
        {"sound = *", 0, 0.0f, 0.0f, {0, 0, 0}},
        {"minDelay = 2\nmaxDelay = 5.5", 0, 2.0f, 5.5f, {0, 0, 0}},
        // The two lines after "dummySphere" belong to it, whatever they say.
        {"pos = 4, 5, 6\ndummySphere = sphere01\npos = 9, 9, 9\nsound = Hum\nsound = Blip",
         1,
         0.0f,
         0.0f,
         {4, 5, 6}},
        {"dummySphere\nminDelay = 7\nmaxDelay = 8\nminDelay = 1", 0, 1.0f, 0.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        NyxSoundProp* p = Emitter(c.lines);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->soundEvent, c.event);
        EXPECT_FLOAT_EQ(p->minDelay, c.minDelay);
        EXPECT_FLOAT_EQ(p->maxDelay, c.maxDelay);
        EXPECT_EQ(p->matrix, &p->ownMatrix);
        OrnVector3 t = p->matrix->GetTranslation();
        EXPECT_FLOAT_EQ(t.x, c.pos.x);
        EXPECT_FLOAT_EQ(t.y, c.pos.y);
        EXPECT_FLOAT_EQ(t.z, c.pos.z);
        EXPECT_EQ(p->state, NyxSoundProp::kWaitingToStart);
        scene->Deinit();
        OrnSceneManagerInit init{0.0f, 1.0f};
        scene->Init(&init);
    }
}

TEST_F(SoundPropTest, DescriptorBoxAndPlacement) {
    NyxSoundProp* p = Emitter("sound = Blip\npos = 3, 0, 4\nrot = 0, 1.5708, 0\nscale = 2, 2, 2");
    ASSERT_NE(p, nullptr);
    const BoundingVolume* bv = p->descriptor->boundingVolume;
    ASSERT_NE(bv, nullptr);
    for (int i = 0; i < 3; i++) {
        EXPECT_FLOAT_EQ(bv->min[i], -5.0f);
        EXPECT_FLOAT_EQ(bv->size[i], 10.0f);
    }
    // With a matrix and a box the prop stays in the list its type asks for.
    EXPECT_EQ(Members(OrnSceneManager::dynamicPropArray), std::vector<OrnProp*>{p});
    // The whole load record's matrix (rotation and scale too) is the prop's.
    Matrix expected = OrnProp::loadInfo.matrix;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_FLOAT_EQ(p->ownMatrix.m[r][c], expected.m[r][c]);
    EXPECT_NEAR(p->ownMatrix.m[0][0], 0.0f, 1e-4);
    EXPECT_NEAR(std::fabs(p->ownMatrix.m[0][2]), 2.0f, 1e-4);
}

TEST_F(SoundPropTest, WithoutDelaysTheEventStartsAgainTwoUpdatesAfterItEnded) {
    NyxSoundProp* p = Emitter("sound = Blip\npos = 0, 0, 5");
    Step();
    ASSERT_EQ(p->state, NyxSoundProp::kPlaying);
    int first = p->player.voice;
    EXPECT_FALSE(Sound_IsVoicePlaying(first)); // the audio frame played it to its end
    Step();
    EXPECT_EQ(p->state, NyxSoundProp::kPausing);
    EXPECT_EQ(p->player.voice, 0);
    Step();
    EXPECT_EQ(p->state, NyxSoundProp::kWaitingToStart);
    scene->UpdateProps();
    EXPECT_EQ(p->state, NyxSoundProp::kPlaying);
    EXPECT_TRUE(Sound_IsVoicePlaying(p->player.voice));
    EXPECT_NE(p->player.voice, first);
    EXPECT_EQ(SoundOf(p->player.voice), zeroId + 1);
}

TEST_F(SoundPropTest, PausesBetweenPlaysLastBetweenTheDelays) {
    NyxSoundProp* p = Emitter("sound = Blip\npos = 0, 0, 5\nminDelay = 2\nmaxDelay = 5");
    float shortest = 1e9f, longest = 0.0f;
    for (int cycle = 0; cycle < 6; cycle++) {
        for (int i = 0; i < 1000 && p->state != NyxSoundProp::kPlaying; i++)
            Step();
        ASSERT_EQ(p->state, NyxSoundProp::kPlaying);
        // The pause was drawn at the start.
        EXPECT_GE(p->timer, 2.0f);
        EXPECT_LE(p->timer, 5.0f);
        Step(); // this update finds the voice ended
        ASSERT_EQ(p->state, NyxSoundProp::kPausing);
        int updates = 0;
        while (updates < 1000 && p->state != NyxSoundProp::kPlaying) {
            Step();
            updates++;
        }
        // From the update that found the end to the one that started again.
        float gap = float(updates) * kDt;
        EXPECT_GE(gap, 2.0f);
        EXPECT_LE(gap, 5.0f + 2.0f * kDt);
        shortest = std::min(shortest, gap);
        longest = std::max(longest, gap);
    }
    EXPECT_LT(shortest, longest) << "each pause is drawn anew";
}

TEST_F(SoundPropTest, UnknownEventNamePlaysEventZero) {
    NyxSoundProp* p = Emitter("sound = NoSuchEvent\npos = 0, 0, 5");
    scene->UpdateProps();
    ASSERT_NE(p->player.voice, 0);
    EXPECT_EQ(SoundOf(p->player.voice), zeroId);
}

TEST_F(SoundPropTest, OutOfRangeAndLeavingTheUpdateSetStopTheSound) {
    NyxSoundProp* p = Emitter("sound = Hum\npos = 0, 0, 5");
    Step();
    ASSERT_EQ(p->state, NyxSoundProp::kPlaying);
    int voice = p->player.voice;
    // Updated (within 100) but beyond the event's range of 10: stopped, then waiting.
    scene->SetActivePoint(OrnVector3(0, 0, 30));
    Step();
    EXPECT_FALSE(Sound_IsVoicePlaying(voice));
    EXPECT_EQ(p->state, NyxSoundProp::kPausing);
    for (int i = 0; i < 5; i++)
        Step();
    EXPECT_EQ(p->state, NyxSoundProp::kWaitingToStart);
    EXPECT_EQ(p->player.voice, 0);
    // In range again: it starts.
    scene->SetActivePoint(OrnVector3(0, 0, 0));
    Step();
    ASSERT_EQ(p->state, NyxSoundProp::kPlaying);
    voice = p->player.voice;
    // Beyond the update distance: the stop message ends the sound and the prop waits.
    scene->SetActivePoint(OrnVector3(0, 0, 500));
    Step();
    EXPECT_FALSE(Sound_IsVoicePlaying(voice));
    EXPECT_EQ(p->player.voice, 0);
    EXPECT_EQ(p->state, NyxSoundProp::kWaitingToStart);
    // Back in the update set it starts over.
    scene->SetActivePoint(OrnVector3(0, 0, 0));
    Step();
    EXPECT_EQ(p->state, NyxSoundProp::kPlaying);
}

TEST_F(SoundPropTest, ResetAndDeinitStopTheSound) {
    NyxSoundProp* p = Emitter("sound = Hum\npos = 0, 0, 5\nminDelay = 3\nmaxDelay = 3");
    Step();
    int voice = p->player.voice;
    ASSERT_TRUE(Sound_IsVoicePlaying(voice));
    // Other messages leave it playing.
    OrnMessage start{kMsgStartUpdate}, game{7};
    p->Message(&start);
    p->Message(&game);
    EXPECT_TRUE(Sound_IsVoicePlaying(voice));
    p->Reset();
    EXPECT_FALSE(Sound_IsVoicePlaying(voice));
    EXPECT_EQ(p->player.voice, 0);
    EXPECT_EQ(p->state, NyxSoundProp::kWaitingToStart);
    EXPECT_FLOAT_EQ(p->timer, 0.0f);
    Step();
    voice = p->player.voice;
    ASSERT_TRUE(Sound_IsVoicePlaying(voice));
    p->Deinit();
    EXPECT_FALSE(Sound_IsVoicePlaying(voice));
    EXPECT_EQ(p->player.voice, 0);
}

TEST_F(SoundPropTest, PlayersTakeAPropAsTheirSource) {
    NyxSoundProp* p = Emitter("pos = 0, 0, 5");
    p->distanceSquared = 0.0f; // not measured: the distance to the listener counts
    NyxSoundPlayer player;
    player.Init(0.5f);
    player.Update(1, false, true, p, nullptr, 0, -1);
    ASSERT_NE(player.voice, 0);
    const float* at = voiceList[Sound_HandleSlot(player.voice)].position;
    EXPECT_FLOAT_EQ(at[2], 5.0f);
    // The scene's measured distance wins over the listener's.
    p->distanceSquared = 200.0f;
    int voice = player.voice;
    player.Update(1, false, true, p, nullptr, 0, -1);
    EXPECT_EQ(player.voice, 0);
    EXPECT_FALSE(Sound_IsVoicePlaying(voice));

    // Messages: only -4 stops the sound.
    p->distanceSquared = 25.0f;
    player.Update(2, false, true, p, nullptr, 0, -1);
    voice = player.voice;
    ASSERT_NE(voice, 0);
    OrnMessage start{kMsgStartUpdate}, stop{kMsgStopUpdate};
    player.Message(&start);
    player.Message(static_cast<OrnMessage*>(nullptr));
    EXPECT_TRUE(Sound_IsVoicePlaying(voice));
    player.Message(&stop);
    EXPECT_EQ(player.voice, 0);
    EXPECT_FALSE(Sound_IsVoicePlaying(voice));

    // A prop with no matrix and no position has nowhere to play from: nothing plays, and
    // a sound it had is stopped.
    player.Update(2, false, true, p, nullptr, 0, -1);
    voice = player.voice;
    ASSERT_NE(voice, 0);
    p->matrix = nullptr;
    player.Update(2, false, true, p, nullptr, 0, -1);
    EXPECT_EQ(player.voice, 0);
    EXPECT_FALSE(Sound_IsVoicePlaying(voice));
    player.Update(2, false, true, p, nullptr, 0, -1);
    EXPECT_EQ(player.voice, 0);
    // A position given with it is used.
    OrnVector3 pos(0, 0, 2);
    player.Update(2, false, true, p, &pos, 0, -1);
    EXPECT_NE(player.voice, 0);
    player.StopVoice();
    p->matrix = &p->ownMatrix;

    // The fader's prop form: a new voice starts silent and fades in.
    NyxSoundFader fader;
    fader.Init(0.5f, 0.5f);
    fader.Update(2, true, true, p, nullptr, 0, -1);
    ASSERT_NE(fader.voice, 0);
    EXPECT_EQ(voiceList[Sound_HandleSlot(fader.voice)].left, 0);
    for (int i = 0; i < 40; i++)
        fader.Update(2, true, true, p, nullptr, 0, -1);
    EXPECT_EQ(voiceList[Sound_HandleSlot(fader.voice)].left, 255);
    fader.Message(&stop);
    EXPECT_EQ(fader.voice, 0);
}

} // namespace
