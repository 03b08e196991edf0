// The disc tool's movie command: pictures of a folder and a WAV into a movie the player reads,
// and the pictures it refuses.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "console/thp/thpfile.h"
#include "tests/engine/core/discfixture.h"
#include "tests/support/thpfixture.h"

namespace {

const std::string kDiscTool = std::string(DORVIN_BINARY_DIR) + "/tools/disctool";

// Runs the tool through the shell with its output thrown away and returns its exit code, or -1 if
// it did not exit normally. The arguments are not quoted here, so paths in them must hold no
// spaces.
int RunTool(const std::string& args) {
    std::string cmd = kDiscTool + " " + args + " >/dev/null 2>&1";
    int status = system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Makes a 16-bit PCM WAV, where samples counts each channel on its own: 4000 stereo samples are
// 16000 bytes of data in a file of 16044. The numbers are written byte by byte, low byte first,
// whatever the host's order.
std::string Wav(int channels, int rate, int samples) {
    std::string d(44 + size_t(samples * channels * 2), '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; k++)
            d[at + size_t(k)] = char(v >> (8 * k));
    };
    auto put16 = [&](size_t at, uint16_t v) {
        d[at] = char(v);
        d[at + 1] = char(v >> 8);
    };
    memcpy(&d[0], "RIFF", 4);
    put32(4, uint32_t(d.size() - 8));
    memcpy(&d[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, uint16_t(channels));
    put32(24, uint32_t(rate));
    put32(28, uint32_t(rate * channels * 2));
    put16(32, uint16_t(channels * 2));
    put16(34, 16);
    memcpy(&d[36], "data", 4);
    put32(40, uint32_t(samples * channels * 2));
    // A sawtooth from -10000 to 9999 in steps of 97, running on across the interleaved channels so
    // that left and right differ.
    for (int i = 0; i < samples * channels; i++)
        put16(44 + size_t(i) * 2, uint16_t(int16_t((i * 97) % 20000 - 10000)));
    return d;
}

class ThpToolTest : public DiscTest {
  protected:
    void SetUp() override {
        // The base class goes first because the paths below are built on its root folder.
        DiscTest::SetUp();
        FILE* f = fopen(kDiscTool.c_str(), "rb");
        if (!f) GTEST_SKIP() << "disctool not built";
        fclose(f);
        mkdir((root + "/frames").c_str(), 0755);
        WriteHost("in.wav", Wav(2, 32000, 4000));
    }
    void WriteHost(const std::string& name, const std::string& data) {
        FILE* f = fopen((root + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(data.data(), 1, data.size(), f);
        fclose(f);
    }
    void Frame(const std::string& name, const std::vector<uint8_t>& jpeg) {
        WriteHost("frames/" + name, std::string(jpeg.begin(), jpeg.end()));
    }
    // The order is the movie to write, the picture folder, the sound and the frame rate. An empty
    // rate leaves only a trailing space, which the shell drops, so the tool gets no fourth
    // argument.
    std::string Args(const std::string& fps = "") {
        return root + "/out.thp " + root + "/frames " + root + "/in.wav " + fps;
    }
};

TEST_F(ThpToolTest, PicturesInNameOrderAndTheSound) {
    // Written out of order: the movie takes them by name.
    Frame("b.jpg", TestJpeg(48, 32, 2));
    Frame("a.jpg", TestJpeg(48, 32, 1));
    Frame("c.JPEG", TestJpeg(48, 32, 3));
    // The folder also holds a file that is no picture; the frame count of 3 below shows that it is
    // passed over, while the upper-case .JPEG name is taken.
    WriteHost("frames/notes.txt", "not a picture");
    ASSERT_EQ(RunTool("thp " + Args("25")), 0);
    std::string file = ReadHostFile(root + "/out.thp");
    std::vector<u8> bytes(file.begin(), file.end());
    THPMovieInfo info;
    ASSERT_TRUE(THP_ParseInfo(bytes.data(), 1024, u32(bytes.size()), &info));
    EXPECT_EQ(info.header.numFrames, 3u);
    EXPECT_FLOAT_EQ(info.header.frameRate, 25.0f);
    EXPECT_EQ(info.video.xSize, 48u);
    EXPECT_EQ(info.video.ySize, 32u);
    EXPECT_EQ(info.audio.sndChannels, 2u);
    EXPECT_EQ(info.audio.sndFrequency, 32000u);
    EXPECT_EQ(info.audio.sndNumSamples, 4000u);
    THPFrameLayout layout;
    ASSERT_TRUE(THP_ParseFrame(info, bytes.data() + info.header.movieDataOffset,
                               info.header.firstFrameSize, &layout));
    // The first frame must be the picture of a.jpg, made with seed 1, although b.jpg was written
    // before it. MoviePicture gives the form a JPEG has inside the movie, so the source file's
    // bytes are not compared directly.
    std::vector<uint8_t> first = MoviePicture(TestJpeg(48, 32, 1));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(std::vector<uint8_t>(layout.video, layout.video + first.size()), first);
}

TEST_F(ThpToolTest, RefusesPicturesThePlayerCannotShow) {
    // Each case spoils one thing and leaves the rest usable: the sound is always the good WAV from
    // SetUp, and the bad frame rate comes with a picture that is fine.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::vector<uint8_t>>> frames;
        std::string fps;
    } cases[] = {
        {"progressive", {{"a.jpg", TestJpeg(32, 32, 1, 90, kJpegProgressive)}}, ""},
        {"4:4:4", {{"a.jpg", TestJpeg(32, 32, 1, 90, kJpeg444)}}, ""},
        {"restart markers", {{"a.jpg", TestJpeg(32, 32, 1, 90, kJpegRestarts)}}, ""},
        {"width not a multiple of 16", {{"a.jpg", TestJpeg(40, 32, 1)}}, ""},
        {"sizes differ", {{"a.jpg", TestJpeg(32, 32, 1)}, {"b.jpg", TestJpeg(48, 32, 1)}}, ""},
        {"not a JPEG", {{"a.jpg", {'n', 'o', 'p', 'e', '!'}}}, ""},
        {"no pictures", {}, ""},
        {"bad frame rate", {{"a.jpg", TestJpeg(32, 32, 1)}}, "fast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied for each case. Otherwise the pictures of earlier cases would stay,
        // and "no pictures" would find some.
        std::string cmd = "rm -rf '" + root + "/frames' && mkdir '" + root + "/frames'";
        ASSERT_EQ(system(cmd.c_str()), 0);
        for (const auto& [name, jpeg] : c.frames)
            Frame(name, jpeg);
        EXPECT_NE(RunTool("thp " + Args(c.fps)), 0);
    }
    // With a good picture in place, the missing WAV is the only reason left to refuse.
    Frame("a.jpg", TestJpeg(32, 32, 1));
    EXPECT_NE(RunTool("thp " + root + "/out.thp " + root + "/frames " + root + "/missing.wav"), 0);
}

// The scan loses its byte stuffing and fill bytes; what cannot be read unstuffed is refused.
TEST(ThpUnstuff, ScanBytesAsTheConsoleReadsThem) {
    // SOI, one short segment, a scan header of 4 bytes, the scan, EOI.
    const std::vector<uint8_t> head = {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x03, 0x41,
                                       0xFF, 0xDA, 0x00, 0x04, 0x01, 0x02};
    // An FF 00 pair stands for one FF of data, so 12 FF 00 FF 00 34 becomes 12 FF FF 34. Extra FF
    // bytes before a marker are fill and vanish. Any marker in the scan other than EOI, such as FF
    // D0 or FF C4, is refused, and so is a scan that ends without EOI.
    struct Case {
        const char* what;
        std::vector<uint8_t> scan; // after the scan header
        std::vector<uint8_t> want; // the scan written, empty when refused
    } cases[] = {
        {"stuffed bytes",
         {0x12, 0xFF, 0x00, 0xFF, 0x00, 0x34, 0xFF, 0xD9},
         {0x12, 0xFF, 0xFF, 0x34}},
        {"fill bytes before EOI", {0x12, 0xFF, 0xFF, 0xFF, 0xD9}, {0x12}},
        {"bytes after EOI are dropped", {0x56, 0xFF, 0xD9, 0x00, 0x77}, {0x56}},
        {"restart marker", {0x12, 0xFF, 0xD0, 0x34, 0xFF, 0xD9}, {}},
        {"a second scan", {0x12, 0xFF, 0xC4, 0x00, 0x02, 0xFF, 0xD9}, {}},
        {"ends inside the scan", {0x12, 0x34}, {}},
        {"ends on 0xFF", {0x12, 0xFF}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> jpeg = head;
        jpeg.insert(jpeg.end(), c.scan.begin(), c.scan.end());
        std::vector<uint8_t> out;
        std::string error;
        bool ok = Thp_UnstuffJpeg(jpeg, &out, &error);
        EXPECT_EQ(ok, !c.want.empty());
        if (!ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        // Everything up to the scan header's end must come through unchanged, the short segment
        // included, and the output ends with EOI even where bytes followed it in the input.
        std::vector<uint8_t> want = head;
        want.insert(want.end(), c.want.begin(), c.want.end());
        want.push_back(0xFF);
        want.push_back(0xD9);
        EXPECT_EQ(out, want);
    }
    // Segments that overrun the file, or no scan at all.
    std::vector<uint8_t> out;
    std::string error;
    // The segment claims 9 bytes, its length field included, but only 3 are left. The next input
    // goes from SOI straight to EOI, and the last has no SOI at all.
    EXPECT_FALSE(Thp_UnstuffJpeg({0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x09, 0x41}, &out, &error));
    EXPECT_FALSE(Thp_UnstuffJpeg({0xFF, 0xD8, 0xFF, 0xD9}, &out, &error));
    EXPECT_FALSE(Thp_UnstuffJpeg({'n', 'o', 'p', 'e'}, &out, &error));
}

} // namespace
