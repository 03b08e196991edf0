/*
 * Checks the sound layer from its arithmetic up to mixed output, playing banks built in memory.
 * The first tests call the volume, pitch, handle and placement helpers directly; the rest use
 * SoundTest, which starts and stops the sound layer around each test. There a bank goes in through
 * Load, a play call returns a handle, and Sound_HandleSlot turns that handle into an index into
 * voiceList, where the test reads the voice's state. Playback advances when a test mixes audio
 * frames, and Sound_Update then reclaims voices that have ended, so the two must come in that
 * order.
 */
#include <cmath>

#include "console/ar/ar.h"
#include "console/ax/mix.h"
#include "engine/core/math/matrix.h"
#include "engine/sound/soundinternal.h"
#include "engine/sound/soundtables.h"
#include "tests/engine/sound/soundfixture.h"

TEST(SoundTables, DecibelTablesPanAndScaling) {
    Sound_BuildDecibelTable();
    // Entry i is 2000 * log10(i / 255) cut toward zero, in hundredths of a decibel: 128 gives
    // -598.7, so -598. Zero has no logarithm and is pinned at -10000.
    struct {
        int i;
        s16 db2d;
    } t2d[] = {{0, -10000}, {1, -4813}, {128, -598}, {254, -3}, {255, 0}};
    for (auto& c : t2d)
        EXPECT_EQ(decibelTable2D[c.i], c.db2d) << c.i;
    // This table holds whole tenths of a decibel in 16.16 fixed point, hence the factor 65536.
    // Entry 1 works out at -481.3 and is cut to -481; entry 0 is pinned at -960.
    EXPECT_EQ(decibelTable[0], -960 * 65536);
    EXPECT_EQ(decibelTable[255], 0);
    EXPECT_EQ(decibelTable[128], -59 * 65536); // trunc(100 log10((128/255)^2)) = -59
    EXPECT_EQ(decibelTable[1], -481 * 65536);

    // Equal volumes, silence included, give the centre, 64. Otherwise the ratio of the quieter
    // side to the louder sets the offset: 100 against 200 is a half, so the pan lies 32 away from
    // the centre, at 32 or 96.
    struct {
        int l, r, pan;
    } pans[] = {{255, 0, 0}, {0, 255, 127},  {100, 100, 64},
                {0, 0, 64},  {200, 100, 32}, {100, 200, 96}};
    for (auto& c : pans)
        EXPECT_EQ(CalculatePan_FromLR(c.l, c.r), c.pan) << c.l << "," << c.r;

    // 255 * 0.5 is 127.5 and loses its fraction; results outside 0 to 255 are held at the nearer
    // end.
    EXPECT_EQ(Sound_ScaleVolumeBy(255, 0.5f), 127);
    EXPECT_EQ(Sound_ScaleVolumeBy(255, 2.0f), 255);
    EXPECT_EQ(Sound_ScaleVolumeBy(255, -1.0f), 0);
    // The ratio is limited before the conversion: 1901 is 1200 * log2(3), so 4.0 counts as 3, and
    // -3986 is 1200 * log2(0.1), so 0.05 counts as 0.1.
    EXPECT_EQ(Sound_PitchToCents(4.0f), 1901);
    EXPECT_EQ(Sound_PitchToCents(0.05f), -3986);
    EXPECT_EQ(Sound_PitchToCents(1.0f), 0);
}

TEST(SoundTables, HandleSerialsWrapToOne) {
    // The slot sits in the low eight bits and the serial above them: 3 * 256 = 768.
    EXPECT_EQ(Sound_MakeHandle(5, 3), 5 + 768);
    EXPECT_EQ(Sound_NextSerial(0), 1);
    EXPECT_EQ(Sound_NextSerial(0x7FFFFE), 0x7FFFFF);
    // 0x7FFFFF is the largest serial that fits above the slot bits in a positive int. Wrapping to
    // 1 skips 0, so slot 0 can't produce the handle 0.
    EXPECT_EQ(Sound_NextSerial(0x7FFFFF), 1);
}

TEST(SoundTables, PlacementDistanceAndAngles) {
    Matrix listener;
    listener.SetIdentity();
    float here[4] = {0, 0, 0, 0};
    Sound3DPlacement p = Sound_Place3D(listener, here, 10.0f);
    EXPECT_EQ(p.distance, 0.0f);
    EXPECT_EQ(p.artDistance, 0.0f);
    float far[4] = {0, 0, 20, 0}; // twice the range
    p = Sound_Place3D(listener, far, 10.0f);
    EXPECT_FLOAT_EQ(p.distance, 20.0f);
    // artDistance depends on distance over range and tops out at 18000: the 3D voice test below
    // gets the same value at a million times the range.
    EXPECT_FLOAT_EQ(p.artDistance, 18000.0f);
    float half[4] = {0, 0, 5, 0};
    EXPECT_FLOAT_EQ(Sound_Place3D(listener, half, 10.0f).artDistance, 750.0f);
    float right[4] = {3, 0, 0, 0};
    // The angle is measured against 3.14f, not a full-precision pi, so a source straight to the
    // side gives about 1.5692. The expected value has to use the same constant to meet the
    // tolerance.
    EXPECT_NEAR(Sound_Place3D(listener, right, 10.0f).hAngle, 3.14f - 1.5707964f, 1e-5);
    float left[4] = {-3, 0, 0, 0};
    EXPECT_NEAR(Sound_Place3D(listener, left, 10.0f).hAngle, 1.5707964f - 3.14f, 1e-5);
    // The small z tilts the direction by about 0.000025 radians, more than the 1e-5 allowed above,
    // so this check uses a wider tolerance.
    float above[4] = {0, 4, 0.0001f, 0};
    EXPECT_NEAR(Sound_Place3D(listener, above, 10.0f).vAngle, 3.14f - 1.5707964f, 1e-3);
    // The listener's own transform is undone: moved to (0, 0, 20), a sound there is at 0.
    listener.m[3][2] = 20.0f;
    EXPECT_EQ(Sound_Place3D(listener, far, 10.0f).distance, 0.0f);
}

TEST_F(SoundTest, StereoVoicesGetPanAndFaderFromTheirVolumes) {
    int id = Load({Pcm16("beep", 64, 1000)});
    ASSERT_EQ(id, 1);
    int h = Sound_PlayV(id, 255, 0);
    ASSERT_GE(h, 0);
    AXVPB* v = voiceList[Sound_HandleSlot(h)].voice;
    EXPECT_EQ(MIXGetPan(v), 0);
    EXPECT_EQ(MIXGetFader(v), 0);
    h = Sound_PlayV(id, 0, 0);
    v = voiceList[Sound_HandleSlot(h)].voice;
    EXPECT_EQ(MIXGetPan(v), 64);
    // Faders are in tenths of a decibel, a tenth of the 2D table's value: silence is -10000 / 10.
    EXPECT_EQ(MIXGetFader(v), -1000);
    Sound_SetMasterVolume(0.5f, 1.0f);
    h = Sound_Play(id);
    v = voiceList[Sound_HandleSlot(h)].voice;
    // The first master volume applies to sounds: 255 * 0.5 is cut to 127, and that entry sets the
    // fader.
    EXPECT_EQ(MIXGetFader(v), decibelTable2D[127] / 10);
    Sound_SetVolume(h, 0, 255);
    EXPECT_EQ(MIXGetPan(v), 127);
    u8 l = 9, r = 9;
    Sound_GetVolume(h, &l, &r);
    // The volumes come back as they were set, without the master volume of 0.5. Either pointer may
    // be null.
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 255);
    Sound_GetVolume(h, nullptr, &r);
    EXPECT_EQ(soundList[id].playing, 3);
}

TEST_F(SoundTest, HandlesAreSlotPlusSerialAndStaleOnesDoNothing) {
    int id = Load({Pcm16("a", 64, 1, true)});
    int h0 = Sound_Play(id);
    EXPECT_EQ(h0, 256); // slot 0, serial 1: handle 0 would read as "nothing" above
    int h1 = Sound_Play(id);
    // The serial counts across all slots, not per slot, so the second play gets serial 2 in slot
    // 1.
    EXPECT_EQ(h1, 1 + 512);
    Sound_Stop(h0);
    EXPECT_FALSE(Sound_IsVoicePlaying(h0));
    // Slots are handed out after the last one: slot 2 next, then the freed slot 0 later.
    int h2 = Sound_Play(id);
    EXPECT_EQ(Sound_HandleSlot(h2), 2);
    // Fills slots 3 to 63, so that the search has to wrap round to the freed slot 0.
    for (int i = 3; i < 64; i++)
        Sound_Play(id);
    int again = Sound_Play(id);
    EXPECT_EQ(Sound_HandleSlot(again), 0);
    EXPECT_NE(again, h0);
    Sound_Stop(h0); // stale: must not stop the slot's new voice
    EXPECT_TRUE(Sound_IsVoicePlaying(again));
    Sound_SetVolume(h0, 1, 1);
    u8 l = 0;
    Sound_GetVolume(again, &l, nullptr);
    // Still the default 255, so the volume call through the stale handle above did not reach the
    // new voice.
    EXPECT_EQ(l, 255);
    EXPECT_EQ(Sound_Play(id), -1); // all 64 voices in use
    // Sound ids start at 1, so 0 is refused, as is an id beyond the last one loaded.
    EXPECT_EQ(Sound_Play(0), -1);
    EXPECT_EQ(Sound_Play(id + 1), -1);
}

TEST_F(SoundTest, NoFreeSlotBesidesTheLastGivesTheVoiceBack) {
    int id = Load({Pcm16("a", 64, 1, true)});
    int handles[64];
    for (int i = 0; i < 64; i++)
        handles[i] = Sound_Play(id);
    Sound_Stop(handles[63]); // the slot handed out last is the only free one
    EXPECT_EQ(AX_GetAcquiredVoiceCount(), 63u);
    // The search for a slot begins after the last one handed out and does not come back to it, so
    // slot 63 is not found although it is free. An AX voice taken for the play must be released
    // again, or the acquired count would rise to 64.
    EXPECT_EQ(Sound_Play(id), -1);
    EXPECT_EQ(AX_GetAcquiredVoiceCount(), 63u);
}

TEST_F(SoundTest, OneShotVoicesAreReclaimedWhenTheyEnd) {
    int id = Load({Pcm16("short", 100, 500), Pcm16("long", 64, 500, true)});
    int one = Sound_Play(id);
    int loop = Sound_Play(id + 1);
    // A frame is 160 stereo samples, so the 100-sample sound at 32000 Hz ends within the first
    // one, while the looping sound goes on.
    Frames(2);
    Sound_Update();
    EXPECT_FALSE(Sound_IsVoicePlaying(one));
    EXPECT_EQ(voiceList[Sound_HandleSlot(one)].voice, nullptr);
    EXPECT_EQ(soundList[id].playing, 0);
    EXPECT_TRUE(Sound_IsVoicePlaying(loop));
    // A paused voice is not reclaimed.
    Sound_PauseAll(true);
    Frames(1);
    Sound_Update();
    EXPECT_TRUE(Sound_IsVoicePlaying(loop));
    Sound_PauseAll(false);
    EXPECT_EQ(AX_GetVoiceState(voiceList[Sound_HandleSlot(loop)].voice), AX_PB_STATE_RUN);
}

TEST_F(SoundTest, ThreeDVoicesRangeAttenuationAndPitch) {
    int id = Load({Pcm16("hum", 64, 100, true, 16000)});
    float pos[4] = {0, 0, 0, 0};
    int h = Sound_Play3d(id, 255, pos, 0.0f);
    ASSERT_GE(h, 0);
    SoundVoice& s = voiceList[Sound_HandleSlot(h)];
    // A range of zero is raised to a tiny positive one, which keeps distance over range defined.
    EXPECT_FLOAT_EQ(s.range, 0.000002f);
    EXPECT_EQ(s.artVolume.rate, 0xA0000);
    EXPECT_EQ(s.artVolume.attenuation, 0);
    EXPECT_EQ(s.artPitch.rate, 0xA3D70A);
    Sound_SetPitch3d(h, 4.0f);
    // Cents are kept in 16.16 fixed point and limited as in Sound_PitchToCents, so 4.0 is stored
    // as 1901.
    EXPECT_EQ(s.artPitch.cents, 1901 * 65536);
    Sound_SetPitch(h, 0.05f); // passed on to the 3D form
    EXPECT_EQ(s.artPitch.cents, -3986 * 65536);
    // A null position changes the volume alone, and a volume of -1 in the later call changes the
    // position alone.
    Sound_Update3d(h, 128, nullptr);
    EXPECT_EQ(s.left, 128);
    EXPECT_EQ(s.artVolume.attenuation, decibelTable[128]);
    float moved[4] = {0, 0, 2, 0};
    Sound_Update3d(h, -1, moved);
    EXPECT_EQ(s.left, 128);
    EXPECT_FLOAT_EQ(s.lastDistance, 2.0f);
    EXPECT_FLOAT_EQ(s.art3d.dist, 18000.0f);
    // The update flag marks a new placement that the audio code has yet to pick up; mixing one
    // frame clears it.
    EXPECT_EQ(s.art3d.update, 1u);
    Frames(1); // serviced by the audio frame
    EXPECT_EQ(s.art3d.update, 0u);
    // Stereo calls leave a 3D voice alone.
    Sound_SetVolume(h, 1, 2);
    EXPECT_EQ(s.left, 128);
    // The listener moving re-places every 3D voice.
    Matrix m;
    m.SetIdentity();
    m.m[3][2] = 2.0f;
    Sound_SetListener(&m);
    // The listener now stands at the sound's own position, z = 2, so the stored distance falls
    // from 2 to 0 without a Sound_Update3d call.
    EXPECT_FLOAT_EQ(s.lastDistance, 0.0f);
    Sound_Stop3d(h);
    EXPECT_EQ(AXART_SoundCount(), 0);
}

TEST_F(SoundTest, StereoPitchSetsTheRateRatio) {
    int id = Load({Pcm16("p", 64, 1, true, 16000)});
    int h = Sound_Play(id);
    AXVPB* v = voiceList[Sound_HandleSlot(h)].voice;
    // The ratio is the sound's rate over the 32000 Hz output, times the pitch: 16000 / 32000 =
    // 0.5, and 0.5 * 1.5 = 0.75.
    EXPECT_FLOAT_EQ(AX_GetVoiceSrcRatio(v), 0.5f);
    Sound_SetPitch(h, 1.5f);
    EXPECT_FLOAT_EQ(AX_GetVoiceSrcRatio(v), 0.75f);
    EXPECT_FLOAT_EQ(voiceList[Sound_HandleSlot(h)].pitch, 1.5f);
}

// Banks are stacked in audio memory and in the id range, so unloading one takes every later bank
// with it. Voices playing from those banks are stopped, and both the memory top and the next id go
// back to where the unloaded bank began.
TEST_F(SoundTest, UnloadingTheFirstOfThreeBanksUnloadsAll) {
    u32 start = soundMemoryCurrentAddress;
    int a = Load({Pcm16("a1", 64, 1, true), Pcm16("a2", 64, 1)});
    int b = Load({Pcm16("b1", 64, 1, true)});
    int c = Load({Pcm16("c1", 16, 1)});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 4);
    // The lookup ignores case; an empty or null name finds nothing.
    EXPECT_EQ(Sound_GetID("B1"), 3);
    EXPECT_EQ(Sound_GetID(""), -1);
    EXPECT_EQ(Sound_GetID(nullptr), -1);
    int hb = Sound_Play(b);
    Sound_UnloadBank(a);
    EXPECT_EQ(Sound_NumSoundsLoaded(), 0);
    EXPECT_EQ(soundMemoryCurrentAddress, start);
    EXPECT_FALSE(Sound_IsVoicePlaying(hb));
    EXPECT_EQ(Sound_GetID("b1"), -1);
    EXPECT_EQ(Sound_UnloadBank(99), 0); // out of range: nothing happens
    EXPECT_EQ(Sound_UnloadBank(-3), 0);
    EXPECT_EQ(Load({Pcm16("d", 8, 1)}), 1);
}

TEST_F(SoundTest, SamplesReachAudioMemoryAndPlayExactly) {
    int id = Load({Pcm16("ramp", 32, 0)});
    // Rewrite the samples with a ramp and load them again.
    TestSound ramp = Pcm16("ramp", 32, 0);
    for (int i = 0; i < 32; i++)
        WriteBE16(&ramp.data[i * 2], u16(i * 100));
    Sound_UnloadBank(id);
    id = Load({ramp});
    // Two bytes in is the second sample, 1 * 100, still big-endian in audio memory.
    EXPECT_EQ(ReadBE16(AR_Memory() + soundList[id].aramAddress + 2), 100);
    // Full left volume gives pan 0 and fader 0, and a 32000 Hz sound plays at ratio 1, so the
    // samples arrive in the mix unscaled and without resampling.
    int h = Sound_PlayV(id, 255, 0);
    ASSERT_GE(h, 0);
    s16 out[320];
    AI_MixFrame(out);
    for (int i = 0; i < 32; i++)
        EXPECT_EQ(out[i * 2], i * 100) << i; // pan 0, fader 0
    EXPECT_EQ(out[1], 0);
}

TEST_F(SoundTest, DroppedVoicesFreeTheirSlotButKeepTheHandle) {
    int id = Load({Pcm16("a", 64, 1, true)});
    int h = Sound_Play(id);
    AXVPB* v = voiceList[Sound_HandleSlot(h)].voice;
    // Lowering this voice's priority makes it the one AX takes when all 64 are in use and a
    // request of priority 20 arrives.
    AXSetVoicePriority(v, 2);
    for (int i = 1; i < 64; i++)
        Sound_Play(id);
    EXPECT_NE(AXAcquireVoice(20, nullptr, 0), nullptr);
    EXPECT_EQ(voiceList[Sound_HandleSlot(h)].voice, nullptr);
    // The slot loses its voice but keeps the old handle, so a caller still holding it gets "not
    // playing" and its stop call has nothing to act on.
    EXPECT_EQ(voiceList[Sound_HandleSlot(h)].handle, h);
    EXPECT_EQ(soundList[id].playing, 63);
    EXPECT_FALSE(Sound_IsVoicePlaying(h));
    Sound_Stop(h); // harmless
}

TEST_F(SoundTest, GamePausedVoicesStayPausedAcrossASystemPause) {
    int id = Load({Pcm16("a", 64, 1, true)});
    int a = Sound_Play(id);
    int b = Sound_Play(id);
    Sound_PauseAll(true);
    Sound_PauseAll(false);
    // Pause only b by the game, as the pause menu does for its own.
    AXSetVoiceState(voiceList[Sound_HandleSlot(b)].voice, AX_PB_STATE_STOP);
    voiceList[Sound_HandleSlot(b)].paused = 1;
    // The system pause stops a, while b already carries the game's paused mark. Resuming must
    // start only a, otherwise a sound paused by the game would begin to play.
    Sound_SysPauseVoices();
    EXPECT_EQ(AX_GetVoiceState(voiceList[Sound_HandleSlot(a)].voice), AX_PB_STATE_STOP);
    EXPECT_TRUE(Sound_IsVoicePlaying(a)); // stopped while paused counts as playing
    Sound_SysResumeVoices();
    EXPECT_EQ(AX_GetVoiceState(voiceList[Sound_HandleSlot(a)].voice), AX_PB_STATE_RUN);
    EXPECT_EQ(AX_GetVoiceState(voiceList[Sound_HandleSlot(b)].voice), AX_PB_STATE_STOP);
    EXPECT_EQ(voiceList[Sound_HandleSlot(b)].paused, 1);
}

TEST_F(SoundTest, DamagedBanksWarnAndPlayNothing) {
    std::vector<u8> bank = MakeBank({Pcm16("ok", 16, 1)});
    // Shorter than the header, or than its records and samples.
    EXPECT_EQ(Sound_LoadBankFromMemory(bank.data(), 0, 16), 0);
    // One byte short of what the header and the record call for is enough to refuse the bank.
    EXPECT_EQ(Sound_LoadBankFromMemory(bank.data(), 0, u32(bank.size() - 1)), 0);
    // More sounds than the table holds.
    std::vector<u8> many = bank;
    WriteBE32(&many[4], 201);
    // The image is long enough for 201 records and claims no samples, so its length gives no
    // reason to refuse it; the count has to.
    many.resize(32 + 96 * 201 + 64);
    WriteBE32(&many[8], 0);
    EXPECT_EQ(Sound_LoadBankFromMemory(many.data(), 0, u32(many.size())), 0);
    // More samples than the audio memory range.
    std::vector<u8> big(32);
    WriteBE32(&big[8], 0x700000);
    // The image really holds the 0x700000 bytes that its header claims, so it passes as complete
    // and must be refused on other grounds.
    big.resize(32 + 0x700000);
    EXPECT_EQ(Sound_LoadBankFromMemory(big.data(), 0, u32(big.size())), 0);
    EXPECT_EQ(Sound_NumSoundsLoaded(), 0);

    // ADPCM without samples, unknown format, no rate, and a name without its terminator.
    TestSound adpcm0{"adpcm0", 3, 0, 32000, std::vector<u8>(8), 0};
    TestSound format9{"format9", 9, 0, 32000, std::vector<u8>(8), 0};
    TestSound norate = Pcm16("norate", 16, 1, false, 0);
    TestSound longname = Pcm16(std::string(40, 'x'), 16, 1);
    // The bank as a whole is sound, so it loads and its four records take ids 1 to 4. Unplayable
    // records are refused one by one when played and don't block the last one.
    std::vector<u8> b2 = MakeBank({adpcm0, format9, norate, longname});
    int id = Sound_LoadBankFromMemory(b2.data(), 0, u32(b2.size()));
    ASSERT_EQ(id, 1);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(Sound_Play(id + i), -1) << i;
    EXPECT_GE(Sound_Play(id + 3), 0);
    EXPECT_EQ(strlen(soundList[id + 3].name), 31u);
}

// A bank whose records reach outside its own samples is refused whole, and unloading puts
// the audio-memory top back where the bank began, whatever its records say.
TEST_F(SoundTest, BanksReachingOutsideTheirSamplesAreRefused) {
    const u32 start = soundMemoryCurrentAddress;
    // Each case spoils one field of the second record. Both sounds hold 32 bytes, so the samples
    // total 64 and the second sound starts at 32: a length of 66 would end at 98.
    struct Case {
        const char* what;
        u32 field; // byte offset in the second record
        u32 value;
    } cases[] = {
        {"an offset past audio memory", 32, 0x5B5B5B5B},
        {"an offset just past the samples", 32, 64 + 1},
        {"a length running past the samples", 40, 64 + 2},
        {"ADPCM samples running past the samples", 36, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        TestSound second = Pcm16("second", 16, 1);
        // The sample count at offset 36 matters for ADPCM, so this case needs a sound of format 3
        // in place of the PCM one.
        if (c.field == 36) second = TestSound{"second", 3, 0, 32000, std::vector<u8>(32), 1};
        std::vector<u8> bank = MakeBank({Pcm16("first", 16, 1), second});
        // Skips the 32-byte header and the first 96-byte record.
        WriteBE32(&bank[32 + 96 + c.field], c.value);
        EXPECT_EQ(Sound_LoadBankFromMemory(bank.data(), 0, u32(bank.size())), 0) << c.what;
        EXPECT_EQ(Sound_NumSoundsLoaded(), 0) << c.what;
        EXPECT_EQ(soundMemoryCurrentAddress, start) << c.what;
    }
    // Samples with no sound to name the bank could never be given back.
    std::vector<u8> empty = MakeBank({});
    WriteBE32(&empty[8], 64);
    empty.resize(empty.size() + 64);
    EXPECT_EQ(Sound_LoadBankFromMemory(empty.data(), 0, u32(empty.size())), 0);
    EXPECT_EQ(soundMemoryCurrentAddress, start);

    // Two banks; the second's first sound sits at the end of its samples. Unloading it
    // returns the top to the end of the first bank, not to that sound's address.
    int a = Load({Pcm16("a", 16, 1)});
    const u32 afterA = soundMemoryCurrentAddress;
    std::vector<u8> b = MakeBank({Pcm16("b1", 16, 1), Pcm16("b2", 16, 1)});
    u32 b2Offset = ReadBE32(&b[32 + 96 + 32]);
    // Gives the first sound the second one's offset, 32. A top taken from the first sound's
    // address would then end up at afterA + 32 and leak those bytes.
    WriteBE32(&b[32 + 32], b2Offset);
    int idB = Sound_LoadBankFromMemory(b.data(), 0, u32(b.size()));
    ASSERT_EQ(idB, 2);
    EXPECT_EQ(soundList[idB].aramAddress, afterA + b2Offset);
    Sound_UnloadBank(idB);
    EXPECT_EQ(soundMemoryCurrentAddress, afterA);
    Sound_UnloadBank(a);
    EXPECT_EQ(soundMemoryCurrentAddress, start);
}

TEST_F(SoundTest, VideoVolumeIsTheLargerMasterHalved) {
    Sound_SetMasterVolume(0.5f, 1.0f);
    // The larger master is 1.0, so 255 / 2 is cut to 127; with 0.5 as the larger, the result is
    // 63.
    EXPECT_EQ(GetVideoVolume(), 127);
    Sound_SetMasterVolume(0.2f, 0.5f);
    EXPECT_EQ(GetVideoVolume(), 63);
}
