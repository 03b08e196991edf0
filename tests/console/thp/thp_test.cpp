/*
 * Checks the movie code from its bytes up to the player. Test movies are built in memory; the
 * parser tests read them directly and also with single fields damaged, while the player tests
 * write them to a temporary disc folder and step the player by retraces. Pictures are compared
 * with a reference JPEG decoding and sound with the ADPCM blocks decoded here. A player must be
 * opened, given a buffer, prepared and played in that order. Disc, display and player state is
 * global, so the player fixture sets it up and clears it around each test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "console/bigendian.h"
#include "console/ax/ax.h"
#include "console/ax/dspadpcm.h"
#include "console/dvd/dvd.h"
#include "console/thp/thpfile.h"
#include "console/thp/thpjpeg.h"
#include "console/thp/thpplayer.h"
#include "host/host.h"
#include "tests/support/thpfixture.h"

namespace {

// Stores the value big-endian, the byte order of the movie file. The caller makes sure that four
// bytes exist at the offset.
void Put32(std::string& s, size_t at, uint32_t x) {
    s[at] = char(x >> 24);
    s[at + 1] = char(x >> 16);
    s[at + 2] = char(x >> 8);
    s[at + 3] = char(x);
}

bool ParseInfo(const std::string& file, THPMovieInfo* info) {
    // An exact-size copy, so that a read past the end is caught by the address checker.
    std::vector<u8> bytes(file.begin(), file.end());
    // The parser sees at most the first 1024 bytes but is told the full file size, so it can
    // refuse offsets that lie beyond the file without having those bytes.
    u32 n = u32(bytes.size() < 1024 ? bytes.size() : 1024);
    return THP_ParseInfo(bytes.data(), n, u32(bytes.size()), info);
}

TEST(ThpFile, HeaderComponentsAndFrameRecords) {
    ThpMovieSource src = TestMovieSource(3, 30.0f, 48, 32, 32000, 2);
    std::string file = TestMovieFile(src);
    THPMovieInfo info;
    ASSERT_TRUE(ParseInfo(file, &info));
    EXPECT_EQ(info.header.numFrames, 3u);
    EXPECT_FLOAT_EQ(info.header.frameRate, 30.0f);
    EXPECT_EQ(info.video.xSize, 48u);
    EXPECT_EQ(info.video.ySize, 32u);
    EXPECT_EQ(info.audio.sndChannels, 2u);
    EXPECT_EQ(info.audio.sndFrequency, 32000u);
    EXPECT_EQ(info.audio.sndNumTracks, 1u);
    // Walk the records by their sizes: each holds its picture, its scan unstuffed as the
    // console's decoder reads it, and its sound in whole ADPCM frames, each block starting
    // from the history the previous one ended with.
    u32 at = info.header.movieDataOffset, size = info.header.firstFrameSize;
    // The two last decoded samples of each channel, the newest first. They start at zero because
    // the first block must begin from silence.
    s16 last[2][2] = {};
    for (int f = 0; f < 3; f++) {
        SCOPED_TRACE(f);
        // A copy of exactly one record, so a read into the next record is caught as well.
        std::vector<u8> rec(file.begin() + at, file.begin() + at + size);
        THPFrameLayout layout;
        ASSERT_TRUE(THP_ParseFrame(info, rec.data(), u32(rec.size()), &layout));
        std::vector<u8> picture = MoviePicture(src.jpegs[f]);
        ASSERT_LT(picture.size(), src.jpegs[f].size()); // the source had stuffing to remove
        // The stored picture may be longer than the expected one because of padding, so its first
        // bytes are compared below and not the whole size.
        ASSERT_GE(layout.videoSize, picture.size());
        EXPECT_EQ(std::vector<u8>(layout.video, layout.video + picture.size()), picture);
        THPAudioBlock block;
        ASSERT_TRUE(THP_ParseAudioBlock(info, layout.audio, layout.audioSize, 0, &block));
        size_t first, count;
        Thp_FrameSamples(src, f, &first, &count);
        // Rounds up to whole ADPCM frames of 14 samples: 1000 samples would be stored as 1013 / 14
        // * 14 = 1008.
        EXPECT_EQ(block.numSamples, (count + 13) / 14 * 14);
        // Before the last record the count must already be a multiple of 14, as padding there
        // would put extra samples in the middle of the sound.
        if (f < 2) {
            EXPECT_EQ(count % 14, 0u);
        }
        for (int c = 0; c < 2; c++) {
            EXPECT_EQ(block.hist1[c], last[c][0]);
            EXPECT_EQ(block.hist2[c], last[c][1]);
            std::vector<s16> pcm(block.numSamples);
            THP_DecodeAudioChannel(block, c, pcm.data(), block.numSamples, 1);
            last[c][0] = pcm[pcm.size() - 1];
            last[c][1] = pcm[pcm.size() - 2];
        }
        // The movie has one track, so track 1 must be refused.
        EXPECT_FALSE(THP_ParseAudioBlock(info, layout.audio, layout.audioSize, 1, &block));
        // A record holds the size of the next one, not its own, so the size for the next step has
        // to come from the layout just parsed.
        at += size;
        size = layout.nextTotalSize;
    }
    // The records must end exactly at the end of the file.
    EXPECT_EQ(at, file.size());
}

TEST(ThpFile, DamagedHeadersAreRefused) {
    std::string good = TestMovieFile(TestMovieSource(2, 30.0f));
    THPMovieInfo info;
    ASSERT_TRUE(ParseInfo(good, &info));
    const u32 comp = info.header.compInfoDataOffset;
    // Each case changes one 32-bit word of a good file, so that word alone causes the refusal. The
    // header is 48 bytes. The component list starts with its count, followed by 16 type bytes,
    // which is why 17 components cannot fit and the picture's width comes at comp + 20. The NaN
    // rate has its own case because a NaN compares false with everything, so a test for "rate <=
    // 0" would let it pass.
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"magic", 0, 0x54485800},
        {"version", 4, 0x00020000},
        {"largest record 0", 8, 0},
        {"frame rate NaN", 16, 0x7FC00000},
        {"frame rate 0", 16, 0},
        {"no frames", 20, 0},
        {"first record larger than the largest", 24, 0x7FFFFFFF},
        {"records beyond the file", 28, 0x10000000},
        {"component list beyond the file", 32, 0x00100000},
        {"first record beyond the file", 40, 0x00100000},
        {"last record beyond the file", 44, 0x00100000},
        {"17 components", comp, 17},
        {"no components", comp, 0},
        {"unknown component type", comp + 4, 0x07FFFFFF},
        {"width not a multiple of 16", comp + 20, 40},
        {"height 0", comp + 24, 0},
        {"three channels", comp + 32, 3},
        {"sound rate 0", comp + 36, 0},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        Put32(bad, c.at, c.value);
        EXPECT_FALSE(ParseInfo(bad, &info)) << c.what;
    }
    // Cut anywhere inside the header or the component list.
    for (size_t n : {size_t(0), size_t(4), size_t(47), size_t(comp + 10), size_t(comp + 30)})
        EXPECT_FALSE(ParseInfo(good.substr(0, n), &info)) << "cut at " << n;
}

TEST(ThpFile, DamagedFrameRecordsAreRefused) {
    std::string file = TestMovieFile(TestMovieSource(2, 30.0f));
    THPMovieInfo info;
    ASSERT_TRUE(ParseInfo(file, &info));
    u32 at = info.header.movieDataOffset, size = info.header.firstFrameSize;
    std::string rec = file.substr(at, size);
    // In a record, word 0 is the next record's size, and the words at 8 and 12 are the picture and
    // sound sizes. A picture as large as the record cannot fit after the 16 bytes of head. The
    // sound size 0xFFFFFFF0 is chosen near the top of 32 bits: added to 16 it wraps to 0, so a
    // plain sum would look small enough.
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"next record larger than the largest", 0, 0x7FFFFFF0},
        {"picture overruns the record", 8, size},
        {"sound overruns the record", 12, 0xFFFFFFF0},
        {"empty picture", 8, 0},
    };
    THPFrameLayout layout;
    for (const Case& c : cases) {
        std::string bad = rec;
        Put32(bad, c.at, c.value);
        std::vector<u8> bytes(bad.begin(), bad.end());
        EXPECT_FALSE(THP_ParseFrame(info, bytes.data(), u32(bytes.size()), &layout)) << c.what;
    }
    std::vector<u8> bytes(rec.begin(), rec.end());
    ASSERT_TRUE(THP_ParseFrame(info, bytes.data(), u32(bytes.size()), &layout));
    // Sound blocks whose channel bytes or sample count overrun the frame's sound.
    std::vector<u8> audio(layout.audio, layout.audio + layout.audioSize);
    THPAudioBlock block;
    // Offset 0 holds the bytes per channel and offset 4 the sample count. 0xFFFF samples would
    // need 4682 ADPCM frames of 8 bytes, or 37456 bytes a channel.
    for (auto [offset, value] :
         {std::pair<int, uint32_t>{0, 0x10000000}, {0, 0x40000000}, {4, 0xFFFF}, {4, 100000}}) {
        std::vector<u8> bad = audio;
        for (int k = 0; k < 4; k++)
            bad[size_t(offset + k)] = u8(value >> (24 - 8 * k));
        EXPECT_FALSE(THP_ParseAudioBlock(info, bad.data(), u32(bad.size()), 0, &block));
    }
    // One byte short of the block's head: 8 bytes of sizes, 2 * 32 of coefficients and 2 * 4 of
    // history make 80.
    EXPECT_FALSE(THP_ParseAudioBlock(info, audio.data(), 79, 0, &block));
}

// Gives each test its own disc folder and a freshly started player, with helpers that write a
// movie, start it and step it by one retrace.
class ThpPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name into this array, so it has to be writable, and root is
        // taken from it after the call.
        char pattern[] = "/tmp/dorvin_thp_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        mkdir((root + "/video").c_str(), 0755);
        // The disc folder and the fixed step are set before DVDInit and THPPlayerInit, so both
        // start with the test's settings.
        Host_Settings().discDir = root;
        Host_Settings().fixedStep = true;
        Host_Settings().tvFormat = 0;
        DVD_SetFault(DVD_FAULT_NONE);
        DVD_ClearReadErrors();
        DVDInit();
        THPPlayerInit(1);
    }
    void TearDown() override {
        THPPlayerQuit();
        // Reads still queued are finished while the folder and the movie buffer exist.
        while (DVD_PendingCommands() > 0)
            DVD_Poll();
        DVD_ClearReadErrors();
        Host_Settings().tvFormat = 0;
        std::string cmd = "rm -rf '" + root + "'";
        if (system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
    }
    // Replaces a file of the same name, so a test can reuse one name for several movies. A failed
    // open ends this helper but not the test that called it.
    void Write(const std::string& name, const std::string& data) {
        FILE* f = fopen((root + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(data.data(), 1, data.size(), f);
        fclose(f);
    }
    // Opens, gives a buffer, prepares and plays.
    bool Start(const std::string& name, int track = 0) {
        // The memory needed depends on the movie, so it can be asked for after the open and not
        // before. Assigning the buffer may move its storage, so an earlier movie has to be closed
        // before the next Start.
        if (!THPPlayerOpen(name.c_str(), FALSE)) return false;
        buffer.assign(THPPlayerCalcNeedMemory(), 0);
        EXPECT_TRUE(THPPlayerSetBuffer(buffer.data()));
        if (!THPPlayerPrepare(0, 0, track)) return false;
        return THPPlayerPlay() != FALSE;
    }
    // One retrace as the frame loop sees it: the wait point (disc, then reads and decoding),
    // the retrace, then the frame's draw.
    void Retrace() {
        DVD_Poll();
        THP_Poll();
        THP_OnRetrace(++retraces);
        THPPlayerDrawDone();
    }
    // Gives the number of the frame on display, or -1 while there is none.
    static int Shown() {
        THPDisplayedFrame f;
        return THPPlayerGetDisplayedFrame(&f) ? f.frameNumber : -1;
    }
    std::string root;
    std::vector<u8> buffer;
    // Starts away from 0, so the player has to count from the retrace at which the movie began.
    u32 retraces = 1000;
};

TEST_F(ThpPlayerTest, FramesFollowTheRetraceClock) {
    struct Case {
        float fps;
        int tv; // 0: 60 Hz, 1: 50 Hz
    } cases[] = {{30.0f, 0}, {25.0f, 0}, {29.97f, 0}, {30.0f, 1}, {25.0f, 1}, {29.97f, 1}};
    const int frames = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, tv " << c.tv);
        Host_Settings().tvFormat = c.tv;
        double hz = c.tv ? 50.0 : 60.0;
        Write("video/m.thp", TestMovieFile(TestMovieSource(frames, c.fps, 16, 16, 0)));
        ASSERT_TRUE(Start("video/m.thp"));
        EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_PREPARE);
        EXPECT_EQ(Shown(), -1); // nothing before it is decoded
        // One step is enough to reach the first frame, because reading and decoding come before
        // the retrace within it.
        Retrace();
        ASSERT_EQ(THPPlayerGetState(), THP_PLAYER_PLAY);
        ASSERT_EQ(Shown(), 0);
        // Retrace 0 has already shown frame 0. From there frame floor(r * fps / hz) is due: at 25
        // fps and 60 Hz, r = 2 gives 0.83, still frame 0, and r = 3 gives 1.25, frame 1.
        int r = 1;
        for (; r < 200 && THPPlayerGetState() == THP_PLAYER_PLAY; r++) {
            Retrace();
            int expect = int(std::floor(r * double(c.fps) / hz));
            // The frame due is past the last one, so the player must have ended at this very
            // retrace; r keeps that number for the check below.
            if (expect >= frames) break;
            ASSERT_EQ(Shown(), expect) << "retrace " << r;
        }
        EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_PLAYED);
        // Twelve frames at 29.97 fps last 24.02 retraces at 60 Hz and so end at 25. The small
        // subtraction keeps exact lengths, such as 24 at 30 fps, from being rounded up by a
        // floating-point error.
        EXPECT_EQ(r, int(std::ceil(frames * hz / double(c.fps) - 1e-3)));
        THPPlayerClose();
    }
}

TEST_F(ThpPlayerTest, PlanesEqualLibjpegsDecoding) {
    ThpMovieSource src = TestMovieSource(4, 30.0f, 48, 32, 0);
    Write("video/m.thp", TestMovieFile(src));
    ASSERT_TRUE(Start("video/m.thp"));
    // The colour planes have half the width and half the height of the brightness plane.
    std::vector<u8> y(48 * 32), u(24 * 16), v(24 * 16), ry, ru, rv;
    // Eight retraces at 60 Hz show each of the four frames twice, so a picture must also stay
    // intact while it is held.
    for (int r = 0; r < 8; r++) {
        Retrace();
        THPDisplayedFrame f;
        ASSERT_TRUE(THPPlayerGetDisplayedFrame(&f));
        ReferenceDecode(src.jpegs[size_t(f.frameNumber)], &ry, &ru, &rv);
        // The player keeps its planes in tiles, so they are put back into rows before the
        // comparison with the reference.
        THP_UntileI8(f.y, 48, 32, y.data());
        THP_UntileI8(f.u, 24, 16, u.data());
        THP_UntileI8(f.v, 24, 16, v.data());
        EXPECT_EQ(y, ry) << "frame " << f.frameNumber;
        EXPECT_EQ(u, ru);
        EXPECT_EQ(v, rv);
    }
}

TEST_F(ThpPlayerTest, SoundIsTheAdpcmDecodingOfTheFileAtTheVolume) {
    ThpMovieSource src = TestMovieSource(6, 30.0f, 16, 16, 32000, 2);
    std::string file = TestMovieFile(src);
    Write("video/m.thp", file);
    // What the file holds, decoded frame by frame from its own blocks.
    std::vector<s16> expect;
    {
        // Reads the sound blocks by their byte offsets instead of through THP_ParseAudioBlock, so
        // an error in that parser cannot hide in the expected samples.
        std::vector<u8> bytes(file.begin(), file.end());
        THPMovieInfo info;
        // Passing 1024 needs a file of at least that size, which six frames of stereo sound
        // exceed.
        ASSERT_TRUE(THP_ParseInfo(bytes.data(), 1024, u32(bytes.size()), &info));
        u32 at = info.header.movieDataOffset, size = info.header.firstFrameSize;
        for (int f = 0; f < 6; f++) {
            THPFrameLayout layout;
            ASSERT_TRUE(THP_ParseFrame(info, bytes.data() + at, size, &layout));
            u32 channelSize = Console_BE32(layout.audio);
            u32 n = Console_BE32(layout.audio + 4);
            std::vector<s16> ch[2];
            for (int c = 0; c < 2; c++) {
                s16 coefs[16];
                for (int k = 0; k < 16; k++)
                    coefs[k] = s16(Console_BE16(layout.audio + 8 + c * 32 + k * 2));
                // The history is read again from each block and not carried over from the one
                // before.
                s16 h1 = s16(Console_BE16(layout.audio + 72 + c * 4));
                s16 h2 = s16(Console_BE16(layout.audio + 74 + c * 4));
                // The second channel's data follows the first, channelSize bytes later.
                const u8* data = layout.audio + 80 + c * channelSize;
                // Eight bytes give 14 samples, so sample 28 starts at byte 16. The inner loop
                // drops what a last frame decodes beyond n.
                for (u32 i = 0; i < n; i += 14) {
                    s16 out[14];
                    DSPADPCM_DecodeFrame(data + i / 14 * 8, coefs, &h1, &h2, out);
                    for (u32 k = 0; k < 14 && i + k < n; k++)
                        ch[c].push_back(out[k]);
                }
            }
            // The mixer's output alternates left and right, so the expected samples are stored in
            // the same way.
            for (u32 i = 0; i < n; i++) {
                expect.push_back(ch[0][i]);
                expect.push_back(ch[1][i]);
            }
            at += size;
            size = layout.nextTotalSize;
        }
    }
    ASSERT_TRUE(Start("video/m.thp"));
    Retrace();
    ASSERT_EQ(THPPlayerGetState(), THP_PLAYER_PLAY);
    THPPlayerSetVolume(127, 0);
    // Audio frames at the output rate (the movie's rate here): sample for sample.
    std::vector<s16> got;
    // Twenty audio frames of 5 ms are 100 ms, half of the movie's 200 ms. A retrace after every
    // third one, 15 ms, runs slightly ahead of the 60 Hz clock, so the sound does not run dry.
    for (int a = 0; a < 20; a++) {
        if (a % 3 == 0) Retrace(); // keep the pictures (and their sound) coming
        // The buffer starts at zero, so it holds the movie's sound alone after the mix.
        s16 out[AX_FRAME_SAMPLES * 2] = {};
        THP_MixAudio(out);
        got.insert(got.end(), out, out + AX_FRAME_SAMPLES * 2);
    }
    // Guards the indexing below; it would fail if the movie were made too short for the audio
    // frames taken.
    ASSERT_LE(got.size(), expect.size());
    for (size_t i = 0; i < got.size(); i++)
        ASSERT_EQ(got[i], expect[i]) << "sample " << i / 2;
    // Half the volume halves the sound.
    THPPlayerSetVolume(64, 0);
    s16 out[AX_FRAME_SAMPLES * 2] = {};
    THP_MixAudio(out);
    // The sound goes on where the last audio frame stopped, so the expected samples continue from
    // here. The division drops the fraction toward zero: 1000 becomes 503 and -1000 becomes -503.
    size_t base = got.size();
    for (int i = 0; i < AX_FRAME_SAMPLES * 2; i++)
        EXPECT_EQ(out[i], s16(s32(expect[base + size_t(i)]) * 64 / 127));
    // A fade reaches its volume after its time (5 ms an audio frame).
    THPPlayerSetVolume(0, 50);
    // Ten audio frames make up the 50 ms of the fade exactly, so one that is late by a single step
    // fails.
    for (int a = 0; a < 10; a++)
        THP_MixAudio(out);
    EXPECT_EQ(THPPlayerGetVolume(), 0);
}

TEST_F(ThpPlayerTest, MissingCutDamagedAndUnreadableMoviesEndInTheErrorState) {
    ThpMovieSource src = TestMovieSource(6, 30.0f, 16, 16, 32000, 1);
    std::string good = TestMovieFile(src);
    THPMovieInfo info;
    ASSERT_TRUE(ParseInfo(good, &info));
    // The third picture without its start marker.
    std::string damaged = good;
    {
        // Follows the sizes through two records to reach the third. The first word of a record is
        // the size of the next, so it is read after the offset has moved past the record it came
        // from.
        u32 at = info.header.movieDataOffset;
        u32 size = info.header.firstFrameSize;
        for (int f = 0; f < 2; f++) {
            std::vector<u8> rec(damaged.begin() + at, damaged.begin() + at + size);
            at += size;
            size = Console_BE32(rec.data());
        }
        for (int k = 0; k < 8; k++)
            damaged[at + 8 + 8 + k] = 0; // 8 bytes of record head, 8 of component sizes
    }
    // The first record names a next record too short to hold its component sizes.
    std::string garbled = good;
    // The four bytes are the big-endian value 8, less than the 16 bytes of head and component
    // sizes.
    garbled[info.header.movieDataOffset + 3] = 8;
    garbled[info.header.movieDataOffset + 2] = 0;
    garbled[info.header.movieDataOffset + 1] = 0;
    garbled[info.header.movieDataOffset] = 0;
    // opens tells where the fault must show. A bad header, or a file shorter than its header says,
    // fails at the open, while damage inside the records is met when they are read or decoded.
    struct Case {
        const char* what;
        std::string file;
        bool readError;
        bool opens;
    } cases[] = {
        {"missing", "", false, false},
        {"cut in its header", good.substr(0, 40), false, false},
        {"cut in its frames", good.substr(0, good.size() - 100), false, false},
        {"record size garbled", garbled, false, true},
        {"damaged picture", damaged, false, true},
        {"read error", good, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "video/bad.thp";
        // Removes the previous case's file, so the case with empty contents really finds none.
        remove((root + "/" + name).c_str());
        if (!c.file.empty()) Write(name, c.file);
        bool opened = THPPlayerOpen(name.c_str(), FALSE) != FALSE;
        EXPECT_EQ(opened, c.opens);
        // A failed open leaves the error state without a close, and the next case must still be
        // able to open a movie.
        if (!opened) {
            EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_ERROR);
            continue;
        }
        buffer.assign(THPPlayerCalcNeedMemory(), 0);
        THPPlayerSetBuffer(buffer.data());
        // Set after the open, so the header is read well and the error meets the frames.
        if (c.readError) DVD_SetReadError(name.c_str(), TRUE);
        // These results are not checked, because the error may show here or some retraces later.
        // The loop allows 30 retraces, and the third picture is due after 4.
        THPPlayerPrepare(0, 0, 0);
        THPPlayerPlay();
        for (int r = 0; r < 30 && THPPlayerGetState() != THP_PLAYER_ERROR; r++)
            Retrace();
        EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_ERROR);
        // The cases share one file name, so a read error left set would reach the next one.
        DVD_ClearReadErrors();
        THPPlayerClose();
    }
}

TEST_F(ThpPlayerTest, PrepareWithoutABufferIsAnError) {
    Write("video/m.thp", TestMovieFile(TestMovieSource(2, 30.0f, 16, 16, 0)));
    // The open succeeds and THPPlayerSetBuffer is left out, so the missing buffer is what makes
    // the prepare fail.
    ASSERT_TRUE(THPPlayerOpen("video/m.thp", FALSE));
    EXPECT_FALSE(THPPlayerPrepare(0, 0, 0));
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_ERROR);
}

// Pictures in the movie's form (scan unstuffed) decode to libjpeg's own decoding of the
// source, whatever follows the end marker and however large the picture.
TEST(ThpJpeg, UnstuffedPicturesDecodeAsTheirSource) {
    // The padding is a number of zero bytes added after the end marker, which the decoder has to
    // pass over when it looks for the end.
    struct Case {
        int width, height, seed, quality;
        size_t padding;
    } cases[] = {{32, 16, 3, 90, 0}, {48, 32, 1, 100, 3}, {320, 240, 7, 95, 29}};
    bool stuffed = false; // some source had stuffing to remove
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        std::vector<u8> jpeg = TestJpeg(c.width, c.height, c.seed, c.quality);
        std::vector<u8> picture = MoviePicture(jpeg);
        ASSERT_FALSE(picture.empty());
        // A picture shorter than its source has lost stuffed zero bytes. If that held for none of
        // the sources, the comparison would prove nothing about unstuffed scans, hence the check
        // at the end.
        stuffed = stuffed || picture.size() < jpeg.size();
        picture.resize(picture.size() + c.padding, 0);
        u32 w = u32(c.width), h = u32(c.height);
        // Each colour plane has w / 2 * h / 2 samples, a quarter of the brightness plane.
        std::vector<u8> y(w * h), u(w * h / 4), v(w * h / 4), rows(w * h);
        ASSERT_TRUE(THP_DecodeJpeg(picture.data(), u32(picture.size()), w, h, y.data(), u.data(),
                                   v.data()));
        std::vector<uint8_t> ry, ru, rv;
        ReferenceDecode(jpeg, &ry, &ru, &rv);
        THP_UntileI8(y.data(), w, h, rows.data());
        EXPECT_EQ(rows, ry);
        rows.resize(w * h / 4);
        THP_UntileI8(u.data(), w / 2, h / 2, rows.data());
        EXPECT_EQ(rows, ru);
        THP_UntileI8(v.data(), w / 2, h / 2, rows.data());
        EXPECT_EQ(rows, rv);
    }
    EXPECT_TRUE(stuffed);
}

TEST(ThpJpeg, RefusesPicturesOfAnotherSizeOrDamagedData) {
    std::vector<u8> jpeg = MoviePicture(TestJpeg(32, 16, 3));
    std::vector<u8> y(32 * 16), u(16 * 8), v(16 * 8);
    // The size is passed apart from the data, so a cut picture can be tried without copying it.
    // The planes are sized for 32 by 16, which also holds the narrower width tried below.
    auto decode = [&](const std::vector<u8>& p, u32 size, u32 w) {
        return THP_DecodeJpeg(p.data(), size, w, 16, y.data(), u.data(), v.data());
    };
    EXPECT_TRUE(decode(jpeg, u32(jpeg.size()), 32));
    EXPECT_FALSE(decode(jpeg, u32(jpeg.size()), 16));
    EXPECT_FALSE(decode(jpeg, u32(jpeg.size() / 2), 32)); // no end marker
    EXPECT_FALSE(decode(jpeg, 3, 32));
    // The segments before the scan run past the picture, or there is no scan header.
    std::vector<u8> cut(jpeg.begin(), jpeg.begin() + 40);
    // An end marker is added after the 40 bytes, so the refusal comes from what is lacking before
    // it and not from a missing end.
    cut.push_back(0xFF);
    cut.push_back(0xD9);
    EXPECT_FALSE(decode(cut, u32(cut.size()), 32));
    std::vector<u8> bad = jpeg;
    // Bytes 4 and 5 follow the start marker and the first segment's marker and hold its big-endian
    // length, here 0xFFF0 = 65520.
    bad[4] = 0xFF; // the first segment's length reaches past the end
    bad[5] = 0xF0;
    EXPECT_FALSE(decode(bad, u32(bad.size()), 32));
    // A picture with restart markers cannot be read unstuffed.
    std::vector<u8> restarts = TestJpeg(32, 16, 3, 90, kJpegRestarts);
    // Without stuffing, an FF in the scan data may be followed by a byte that makes it look like a
    // restart marker, so the two cannot be told apart.
    EXPECT_FALSE(decode(restarts, u32(restarts.size()), 32));
}

} // namespace
