// An independent check of the demo disc's movie, written by the disc tool: the distribution's
// ffmpeg reads it and finds the same frame count, rate and size, pictures within a small
// tolerance of the player's planes and sound within a small tolerance of the player's
// decoding. Skipped (not passed) where ffmpeg is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/thp/thpfile.h"
#include "console/thp/thpjpeg.h"

namespace {

const std::string kMovie = std::string(DORVIN_BINARY_DIR) + "/disc/video/demo_intro.thp";
// One folder a process, so that two runs of the program at once never read each other's
// half-written files.
const std::string kOut = std::string(DORVIN_BINARY_DIR) + "/thp_ffmpeg_" + std::to_string(getpid());

bool Have(const char* tool) {
    std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return system(cmd.c_str()) == 0;
}

std::string Capture(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (fgets(buf, sizeof(buf), p))
        out += buf;
    pclose(p);
    return out;
}

std::vector<u8> ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// "key=value" from ffprobe's plain output.
std::string Field(const std::string& text, const std::string& key) {
    size_t at = text.find(key + "=");
    if (at == std::string::npos) return "";
    at += key.size() + 1;
    return text.substr(at, text.find('\n', at) - at);
}

class ThpFfmpegTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Have("ffmpeg") || !Have("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
        file = ReadAll(kMovie);
        ASSERT_GT(file.size(), 1024u) << kMovie;
        ASSERT_TRUE(THP_ParseInfo(file.data(), 1024, u32(file.size()), &info));
        ASSERT_EQ(system(("mkdir -p '" + kOut + "'").c_str()), 0);
    }
    void TearDown() override {
        if (system(("rm -rf '" + kOut + "'").c_str()) != 0) ADD_FAILURE() << "rm -rf " << kOut;
    }

    // Every frame record of the file, in order.
    std::vector<THPFrameLayout> Records() {
        std::vector<THPFrameLayout> out;
        u32 at = info.header.movieDataOffset, size = info.header.firstFrameSize;
        for (u32 f = 0; f < info.header.numFrames; f++) {
            THPFrameLayout layout;
            if (at > file.size() || size > file.size() - at ||
                !THP_ParseFrame(info, file.data() + at, size, &layout))
                break;
            out.push_back(layout);
            at += size;
            size = layout.nextTotalSize;
        }
        return out;
    }

    std::vector<u8> file;
    THPMovieInfo info;
};

TEST_F(ThpFfmpegTest, FrameCountRateAndSize) {
    std::string probe = Capture("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                "stream=codec_name,width,height,r_frame_rate,nb_read_frames "
                                "-of default=noprint_wrappers=1 '" +
                                kMovie + "'");
    EXPECT_EQ(Field(probe, "codec_name"), "thp") << probe;
    EXPECT_EQ(Field(probe, "width"), std::to_string(info.video.xSize));
    EXPECT_EQ(Field(probe, "height"), std::to_string(info.video.ySize));
    EXPECT_EQ(Field(probe, "nb_read_frames"), std::to_string(info.header.numFrames));
    std::string rate = Field(probe, "r_frame_rate");
    size_t slash = rate.find('/');
    ASSERT_NE(slash, std::string::npos) << probe;
    double fps = std::atof(rate.c_str()) / std::atof(rate.c_str() + slash + 1);
    EXPECT_NEAR(fps, info.header.frameRate, 0.01);
    std::string audio = Capture("ffprobe -v error -select_streams a:0 -show_entries "
                                "stream=codec_name,sample_rate,channels "
                                "-of default=noprint_wrappers=1 '" +
                                kMovie + "'");
    EXPECT_EQ(Field(audio, "codec_name"), "adpcm_thp") << audio;
    EXPECT_EQ(Field(audio, "sample_rate"), std::to_string(info.audio.sndFrequency));
    EXPECT_EQ(Field(audio, "channels"), std::to_string(info.audio.sndChannels));
}

// ffmpeg's pictures (full-range 4:2:0, as JPEG codes them) against the player's planes: the
// two decoders' inverse transforms differ by a few steps at most.
TEST_F(ThpFfmpegTest, PicturesMatchThePlayersPlanes) {
    const u32 w = info.video.xSize, h = info.video.ySize;
    const std::string raw = kOut + "/frames.yuv";
    std::string cmd = "ffmpeg -v error -y -i '" + kMovie +
                      "' -map 0:v -f rawvideo -pix_fmt yuvj420p '" + raw + "' 2>&1";
    std::string errors = Capture(cmd);
    EXPECT_EQ(errors, "") << "ffmpeg reported errors decoding the pictures";
    std::vector<u8> frames = ReadAll(raw);
    const size_t frameBytes = size_t(w) * h * 3 / 2;
    ASSERT_EQ(frames.size(), frameBytes * info.header.numFrames);
    std::vector<THPFrameLayout> records = Records();
    ASSERT_EQ(records.size(), info.header.numFrames);
    std::vector<u8> y(THP_YPlaneBytes(w, h)), u(THP_UVPlaneBytes(w, h)), v(u.size());
    std::vector<u8> rows(y.size());
    for (u32 f : {0u, info.header.numFrames / 2, info.header.numFrames - 1}) {
        SCOPED_TRACE(f);
        const THPFrameLayout& r = records[f];
        ASSERT_TRUE(THP_DecodeJpeg(r.video, r.videoSize, w, h, y.data(), u.data(), v.data()));
        const u8* theirs = frames.data() + frameBytes * f;
        struct Plane {
            const u8* tiled;
            u32 w, h;
        } planes[] = {{y.data(), w, h}, {u.data(), w / 2, h / 2}, {v.data(), w / 2, h / 2}};
        for (const Plane& p : planes) {
            THP_UntileI8(p.tiled, p.w, p.h, rows.data());
            int worst = 0;
            double sum = 0;
            for (u32 i = 0; i < p.w * p.h; i++) {
                int d = std::abs(int(rows[i]) - int(theirs[i]));
                worst = d > worst ? d : worst;
                sum += d;
            }
            EXPECT_LE(worst, 4);
            EXPECT_LT(sum / (p.w * p.h), 0.5);
            theirs += p.w * p.h;
        }
    }
}

// ffmpeg decodes the blocks as one sound, keeping its state from block to block; the player
// starts each block from the history words the writer stored. They agree closely.
TEST_F(ThpFfmpegTest, SoundMatchesThePlayersDecoding) {
    const std::string raw = kOut + "/sound.pcm";
    std::string errors = Capture("ffmpeg -v error -y -i '" + kMovie +
                                 "' -map 0:a -f s16le -acodec pcm_s16le '" + raw + "' 2>&1");
    EXPECT_EQ(errors, "") << "ffmpeg reported errors decoding the sound";
    std::vector<u8> bytes = ReadAll(raw);
    const u32 channels = info.audio.sndChannels;
    std::vector<s16> ours;
    for (const THPFrameLayout& r : Records()) {
        THPAudioBlock block;
        ASSERT_TRUE(THP_ParseAudioBlock(info, r.audio, r.audioSize, 0, &block));
        size_t at = ours.size();
        ours.resize(at + size_t(block.numSamples) * channels);
        for (u32 c = 0; c < channels; c++)
            THP_DecodeAudioChannel(block, int(c), ours.data() + at + c, block.numSamples, channels);
    }
    ASSERT_GE(ours.size(), size_t(info.audio.sndNumSamples) * channels);
    ASSERT_EQ(bytes.size(), ours.size() * 2);
    int worst = 0;
    double energy = 0, error = 0;
    for (size_t i = 0; i < ours.size(); i++) {
        int theirs = s16(u16(bytes[i * 2] | bytes[i * 2 + 1] << 8));
        int d = std::abs(theirs - ours[i]);
        worst = d > worst ? d : worst;
        error += double(d) * d;
        energy += double(ours[i]) * ours[i];
    }
    EXPECT_GT(energy, 0.0);
    EXPECT_LE(worst, 64);
    EXPECT_LT(std::sqrt(error / energy), 0.01); // under 1% of the sound's level
}

} // namespace
