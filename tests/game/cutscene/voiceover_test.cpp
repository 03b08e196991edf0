// Voice-over: file names, dropping and queueing around cutscenes, stopping while loading, a
// missing file, the spoken line's bank, and the round-robin pick.
#include <set>
#include <string>

#include "engine/core/math/random.h"
#include "engine/sound/soundinternal.h"
#include "engine/sound/soundtables.h"
#include "tests/game/cutscene/cutscenefixture.h"

namespace {

// Audio frames of the sound layer, so that voices run and end.
void SoundTest_Mix(int n) {
    s16 out[320];
    for (int i = 0; i < n; i++)
        AI_MixFrame(out);
}

class VoiceOverTest : public CutsceneTest {
  protected:
    // The voice line of id 27 in "w2a" (CS2a_07_P01RQEN) with a sound of its name.
    void AddLine(const std::string& name) {
        std::vector<u8> bank = MakeBank({Pcm16(name, 3200, 100)});
        Add(name + ".gsb", std::string(bank.begin(), bank.end()));
    }
};

TEST_F(VoiceOverTest, FileNames) {
    Begin();
    EXPECT_STREQ(VoiceOver::GetNameFromId(27, true), "CS2a_07_P01RQEN.gsb");
    EXPECT_STREQ(VoiceOver::GetNameFromId(0, true), "CS1G_04_P10DQEN.gsb");
    EXPECT_STREQ(VoiceOver::GetNameFromId(31, false), "CS2a_07_P02RQEN");
    EXPECT_STREQ(VoiceOver::GetNameFromId(46, false), "CS1G_04_P25DQEN");
    EXPECT_STREQ(VoiceOver::GetNameFromId(80, false), "CS2a_13_P03RQEN");
    EXPECT_STREQ(VoiceOver::GetNameFromId(81, true), "");
}

TEST_F(VoiceOverTest, ALineSpeaksAndItsBankGoesWhenItEnds) {
    AddLine("CS2a_07_P01RQEN");
    Begin();
    VoiceOver::Play(27, nullptr);
    EXPECT_TRUE(VoiceOver::IsActive());
    EXPECT_EQ(FakePackage::lastName, "CS2a_07_P01RQEN.gsb");
    Frame();
    EXPECT_GT(VoiceOver::voice, 0);
    EXPECT_GT(VoiceOver::currentBankNr, 0);
    EXPECT_GT(Sound_GetID("CS2a_07_P01RQEN"), 0);
    // A second line meanwhile is dropped.
    VoiceOver::Play(27, nullptr);
    EXPECT_EQ(FakePackage::dynamicLoads, 1);
    for (int i = 0; i < 200 && VoiceOver::IsActive(); i++) {
        Frame();
        SoundTest_Mix(4); // the sound layer's audio frames
    }
    EXPECT_FALSE(VoiceOver::IsActive());
    EXPECT_EQ(VoiceOver::currentBankNr, -1);
    EXPECT_EQ(Sound_GetID("CS2a_07_P01RQEN"), -1);
}

// The position the line was asked at, whatever becomes of the caller's vector (callers pass
// their own locals) while the file loads or the line waits in the queue.
TEST_F(VoiceOverTest, APositionedLineSpeaksIn3DWhereItWasAsked) {
    struct Case {
        const char* name;
        bool queued; // asked with PlayQueue while a plain line speaks
        int delay;   // frames the package takes to load
    };
    const Case cases[] = {
        {"played", false, 0}, {"played, slow load", false, 2}, {"queued", true, 0}};
    AddLine("CS2a_07_P01RQEN");
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePackage::delay = c.delay;
        if (c.queued) {
            VoiceOver::Play(27, nullptr);
            Frame(c.delay + 1);
            ASSERT_GT(VoiceOver::voice, 0);
        }
        OrnVector3 at(100.0f, 20.0f, -30.0f);
        (c.queued ? VoiceOver::PlayQueue : VoiceOver::Play)(27, &at);
        at = OrnVector3(-7.0e9f, 5.0e9f, 3.0e9f); // the caller's vector reused
        if (c.queued) VoiceOver::Stop();          // the plain line ends; the queued one starts
        for (int i = 0; i < c.delay + 2 && VoiceOver::voice <= 0; i++)
            Frame();
        ASSERT_GT(VoiceOver::voice, 0);
        const SoundVoice& s = voiceList[Sound_HandleSlot(VoiceOver::voice)];
        EXPECT_TRUE(s.is3d);
        EXPECT_FLOAT_EQ(s.position[0], 100.0f);
        EXPECT_FLOAT_EQ(s.position[1], 20.0f);
        EXPECT_FLOAT_EQ(s.position[2], -30.0f);
        VoiceOver::Stop();
        EXPECT_FALSE(VoiceOver::IsActive());
    }
}

TEST_F(VoiceOverTest, StopWhileLoadingIsSilentAndFreesThePackage) {
    AddLine("CS2a_07_P01RQEN");
    Begin();
    FakePackage::delay = 2;
    VoiceOver::Play(27, nullptr);
    VoiceOver::Stop();
    EXPECT_TRUE(VoiceOver::IsActive()); // still loading
    Frame(3);
    EXPECT_FALSE(VoiceOver::IsActive());
    EXPECT_EQ(VoiceOver::voice, -1);
    EXPECT_EQ(VoiceOver::currentBankNr, -1);
    EXPECT_FALSE(FakePackage::held);
    EXPECT_FALSE(VoiceOver::bStopRequested);
}

TEST_F(VoiceOverTest, MissingFileAndSwitchedOff) {
    Begin();
    VoiceOver::Play(28, nullptr); // no file
    EXPECT_FALSE(VoiceOver::IsActive());
    EXPECT_EQ(FakePackage::dynamicLoads, 0);
    gb.voiceOverOn = false;
    VoiceOver::PlayQueue(28, nullptr);
    EXPECT_EQ(VoiceOver::queue.count, 0);
    gb.voiceOverOn = true;
}

TEST_F(VoiceOverTest, CutscenesAndLinesWaitForEachOther) {
    AddLine("CS2a_07_P01RQEN");
    Add("a.tq2", Script(30));
    Begin();
    Cutscene::Play("a.tq2", 0, false);
    VoiceOver::Play(27, nullptr); // dropped
    VoiceOver::PlayQueue(27, nullptr);
    EXPECT_FALSE(VoiceOver::IsActive());
    EXPECT_EQ(VoiceOver::queue.count, 1);
    int frames = 0;
    while (Cutscene::IsActive(-1) && frames < 300) {
        Frame();
        frames++;
        if (Cutscene::IsActive(-1)) {
            ASSERT_FALSE(VoiceOver::IsActive());
        }
    }
    EXPECT_TRUE(VoiceOver::IsActive()); // started on the update after the cutscene
    // A cutscene asked for while the line speaks waits for it.
    int id = Cutscene::Play("a.tq2", 0, false);
    EXPECT_EQ(Cutscene::queue.count, 1);
    EXPECT_TRUE(Cutscene::IsActive(id));
    for (int i = 0; i < 300 && VoiceOver::IsActive(); i++) {
        Frame();
        SoundTest_Mix(4);
        if (VoiceOver::IsActive()) {
            ASSERT_FALSE(Cutscene::pTrelli->IsActive());
        }
    }
    Frame();
    EXPECT_TRUE(Cutscene::pTrelli->IsActive());
    EXPECT_EQ(Cutscene::curHandle, id);
}

TEST_F(VoiceOverTest, RoundRobinPick) {
    OrnRand_SetSeed(7);
    unsigned mask = 0;
    int last = -1;
    std::set<int> seen;
    for (int i = 0; i < 200; i++) {
        unsigned before = mask;
        int previous = last;
        int id = GetRandRoundRobinVON(39, 46, &mask, &last);
        ASSERT_GE(id, 39);
        ASSERT_LE(id, 46);
        EXPECT_NE(id, previous);
        EXPECT_EQ(last, id);
        EXPECT_NE(mask & (1u << (id - 39)), 0u);
        if ((before & (1u << (id - 39))) != 0) {
            EXPECT_EQ(mask, 1u << (id - 39)); // a restart
        }
    }
    // A range of one id.
    mask = 0xF0;
    last = 5;
    EXPECT_EQ(GetRandRoundRobinVON(5, 5, &mask, &last), 5);
    EXPECT_EQ(mask, 1u);
    // A range wider than 32: offsets from 32 on are never marked.
    mask = 0;
    last = -1;
    for (int i = 0; i < 500; i++) {
        int id = GetRandRoundRobinVON(0, 49, &mask, &last);
        ASSERT_GE(id, 0);
        ASSERT_LE(id, 49);
    }
    EXPECT_EQ(GetRandRoundRobinVON(3, 3, nullptr, nullptr), 3);
}

} // namespace
