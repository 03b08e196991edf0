// The cutscene camera: baked records from a little-endian camera file (chunk walk, record
// lookup, bad files counting as none), and camera bars following their nodes' splines.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/endian.h"
#include "engine/render/view.h"
#include "tests/game/cutscene/trellifixture.h"
#include "tools/cam/camwriter.h"

namespace {

std::vector<u8> CameraFile(const std::string& source) {
    std::vector<u8> bytes;
    std::string error;
    EXPECT_TRUE(cam::WriteCameraFile(source, &bytes, &error)) << error;
    return bytes;
}

// A chunk by hand: tag, size word (the payload's size unless given), payload.
void PutChunk(std::vector<u8>* out, const char* tag, const std::vector<u8>& payload,
              long long sizeWord = -1) {
    u8 head[8];
    memcpy(head, tag, 4);
    WriteLE32(head + 4, u32(sizeWord < 0 ? payload.size() : size_t(sizeWord)));
    out->insert(out->end(), head, head + 8);
    out->insert(out->end(), payload.begin(), payload.end());
}

// A camera payload: two unused words, the count word, then records at the given frames, each
// with X axis (x, 0, 0) as the 16-bit value given and the position x = the frame.
std::vector<u8> CameraPayload(u32 countWord, const std::vector<int>& frames, s16 axis = 16384) {
    std::vector<u8> p(12, 0);
    WriteLE32(p.data() + 8, countWord);
    for (int f : frames) {
        u8 r[48] = {};
        WriteLE32(r, u32(f));
        WriteLE16(r + 4, u16(axis));
        WriteLE16(r + 10, u16(s16(-8192)));
        WriteLE16(r + 20, 16384);
        WriteLEF32(r + 24, float(f));
        WriteLEF32(r + 36, 0.5f);
        WriteLEF32(r + 40, 2.0f);
        WriteLEF32(r + 44, 900.0f);
        p.insert(p.end(), r, r + 48);
    }
    return p;
}

class TrelliCamera : public TrelliTest {
  protected:
    void SetUp() override {
        TrelliTest::SetUp();
        StartDisc();
    }
    void UseCameraFile(const std::vector<u8>& bytes) {
        player.FreeScript();
        player.ResetScript("test");
        player.cameraFile = static_cast<u8*>(TP_Alloc(int(bytes.size())));
        if (!bytes.empty()) memcpy(player.cameraFile, bytes.data(), bytes.size());
        player.cameraFileSize = int(bytes.size());
        player.FindCameraBlock();
    }
};

TEST_F(TrelliCamera, RecordLookupByFrame) {
    UseCameraFile(CameraFile("chunk INFO 20\n"
                             "10 axes 1 0 0 0 1 0 0 0 1 10 0 0 40 1 2\n"
                             "0 look 0 0 0 0 0 -5 30 3 4\n"
                             "20 axes 0 0 -1 0 1 0 1 0 0 20 5 6 50 5 6\n"
                             "chunk TAIL 3\n"));
    ASSERT_NE(player.cameraBlock, nullptr);
    EXPECT_EQ(player.cameraRecordCount, 3);
    struct Case {
        int frame;
        float x; // the record's position x
    } cases[] = {{-5, 0}, {0, 0}, {9, 0}, {10, 10}, {19, 10}, {20, 20}, {25, 20}, {9999, 20}};
    for (const Case& c : cases) {
        At(c.frame);
        player.UpdateCamera();
        EXPECT_FLOAT_EQ(player.cameraMatrix.m[3][0], c.x) << c.frame;
        EXPECT_FLOAT_EQ(player.eye.x, c.x) << c.frame;
    }
    // At the last record: Z axis (1, 0, 0), target = position + Z axis, the record's planes.
    EXPECT_FLOAT_EQ(player.target.x, 21.0f);
    EXPECT_FLOAT_EQ(player.target.y, 5.0f);
    EXPECT_NEAR(player.fieldOfView, 50.0f * 0.01745329f, 1e-6);
    EXPECT_FLOAT_EQ(player.nearPlane, 5.0f);
    EXPECT_FLOAT_EQ(player.farPlane, 6.0f);
    // The look-at record looks down -Z as the engine's look-at builds it.
    At(0);
    player.UpdateCamera();
    EXPECT_FLOAT_EQ(player.cameraMatrix.m[2][2], -1.0f);
    EXPECT_FLOAT_EQ(player.target.z, -1.0f);
}

TEST_F(TrelliCamera, AxesScaleAndTheLastCameraChunk) {
    std::vector<u8> file;
    PutChunk(&file, "CAMD", CameraPayload(1, {0}, 100));
    PutChunk(&file, "JUNK", std::vector<u8>(5, 0xEE));
    PutChunk(&file, "CAMD", CameraPayload(1, {7}));
    UseCameraFile(file);
    At(0);
    player.UpdateCamera();
    EXPECT_FLOAT_EQ(player.cameraMatrix.m[3][0], 7.0f);  // the last camera chunk's record
    EXPECT_FLOAT_EQ(player.cameraMatrix.m[0][0], 1.0f);  // 16384
    EXPECT_FLOAT_EQ(player.cameraMatrix.m[1][0], -0.5f); // -8192
    EXPECT_FLOAT_EQ(player.fieldOfView, 0.5f);
}

TEST_F(TrelliCamera, BadFilesCountAsNoCameraFile) {
    std::vector<u8> ok;
    PutChunk(&ok, "CAMD", CameraPayload(2, {0, 5}));
    struct Case {
        const char* what;
        std::vector<u8> bytes;
        int records; // 0: no camera file
    } cases[] = {
        {"empty", {}, 0},
        {"truncated header", std::vector<u8>(ok.begin(), ok.begin() + 6), 0},
        {"truncated records", std::vector<u8>(ok.begin(), ok.end() - 1), 0},
        {"no camera chunk", {}, 0},
        {"count 0", {}, 0},
        {"count beyond the chunk", {}, 2},
        {"payload too small", {}, 0},
        {"size past the file", {}, 0},
        {"garbage", std::vector<u8>(301, 0x43), 0},
    };
    PutChunk(&cases[3].bytes, "CAMX", CameraPayload(2, {0, 5}));
    PutChunk(&cases[4].bytes, "CAMD", CameraPayload(0, {0, 5}));
    PutChunk(&cases[5].bytes, "CAMD", CameraPayload(0x7FFFFFFF, {0, 5}));
    PutChunk(&cases[6].bytes, "CAMD", std::vector<u8>(8, 0));
    PutChunk(&cases[7].bytes, "CAMD", CameraPayload(1, {0}), 0xFFFFFFF0);
    for (const Case& c : cases) {
        UseCameraFile(c.bytes);
        EXPECT_EQ(player.cameraRecordCount, c.records) << c.what;
        EXPECT_EQ(player.cameraBlock != nullptr, c.records > 0) << c.what;
        At(3);
        player.UpdateCamera(); // without a usable file: no bars either, the start camera stays
        if (c.records == 0) {
            EXPECT_FLOAT_EQ(player.fieldOfView, 0.7853982f) << c.what;
            EXPECT_FLOAT_EQ(player.nearPlane, 30.0f) << c.what;
            EXPECT_FLOAT_EQ(player.farPlane, 30000.0f) << c.what;
            EXPECT_EQ(memcmp(&player.cameraMatrix, &Matrix::identity, sizeof(Matrix)), 0);
        }
    }
}

const char kBars[] =
    "[CAMERA_NODES]\n"
    "Slide\n{\nFromFOV = 40\nToFOV = 80\nNearPlane = 3\nFarPlane = 300\n"
    "env = 2, 0, 0, 1, 1\nnode = 0, 0, 0, 0, 0, 10\nnode = 100, 0, 0, 100, 0, 10\n}\n"
    "Still\n{\nnode = 0, 50, 0, 0, 50, 10\n}\n"
    "[CAMERA]\n"
    "a\n{\nBarName = Slide\nstart = 100\nlength = 50\n}\n"
    "b\n{\nBarName = Still\nstart = 140\nlength = 30\n}\n"
    "c\n{\nBarName = Nothing\nstart = 200\nlength = 10\n}\n"
    "d\n{\nBarName = Still\nstart = 300\nlength = 0\n}\n";

TEST_F(TrelliCamera, BarsFollowTheirNodes) {
    Load(kBars);
    player.fractionalFrame = 125.0f;
    player.frame = 125;
    player.UpdateCamera();
    EXPECT_EQ(player.currentCameraBar, 0);
    EXPECT_NEAR(player.eye.x, 50.0f, 1e-3);
    EXPECT_NEAR(player.target.z, 10.0f, 1e-4);
    EXPECT_NEAR(player.fieldOfView, 60.0f * 0.01745329f, 1e-5); // halfway
    EXPECT_FLOAT_EQ(player.nearPlane, 3.0f);
    EXPECT_FLOAT_EQ(player.farPlane, 300.0f);
    EXPECT_NEAR(player.cameraMatrix.m[2][2], 1.0f, 1e-6); // looking along +Z
    // Before every bar the current one stays, with t held at 0.
    At(20);
    player.UpdateCamera();
    EXPECT_EQ(player.currentCameraBar, 0);
    EXPECT_NEAR(player.eye.x, 0.0f, 1e-4);
    EXPECT_NEAR(player.fieldOfView, 40.0f * 0.01745329f, 1e-5);
    // Overlapping bars: the current one stays until the frame leaves it.
    At(145);
    player.UpdateCamera();
    EXPECT_EQ(player.currentCameraBar, 0);
    At(150);
    player.UpdateCamera();
    EXPECT_EQ(player.currentCameraBar, 1);
    EXPECT_NEAR(player.eye.y, 50.0f, 1e-4);
    // A bar whose node is missing keeps the camera as it was.
    Matrix before = player.cameraMatrix;
    At(205);
    player.UpdateCamera();
    EXPECT_EQ(player.currentCameraBar, 2);
    EXPECT_EQ(memcmp(&before, &player.cameraMatrix, sizeof(Matrix)), 0);
    EXPECT_NEAR(player.eye.y, 50.0f, 1e-4);
}

TEST_F(TrelliCamera, ABarOfNoLengthStandsAtItsEnd) {
    Load("[CAMERA_NODES]\nn\n{\nFromFOV = 10\nToFOV = 20\nenv = 2, 0, 0, 1, 1\n"
         "node = 0, 0, 0, 0, 0, 1\nnode = 30, 0, 0, 30, 0, 1\n}\n"
         "[CAMERA]\nb\n{\nBarName = n\nstart = 0\nlength = 0\n}\n");
    At(0); // bar 0 is current although it contains no frame
    player.UpdateCamera();
    EXPECT_NEAR(player.eye.x, 30.0f, 1e-3);
    EXPECT_NEAR(player.fieldOfView, 20.0f * 0.01745329f, 1e-5);
    EXPECT_FALSE(std::isnan(player.cameraMatrix.m[0][0]));
}

TEST_F(TrelliCamera, GetCameraMatrixChangesNothingInThePlayer) {
    Load(kBars);
    At(125);
    player.UpdateCamera();
    std::vector<u8> before(reinterpret_cast<u8*>(&player),
                           reinterpret_cast<u8*>(&player) + sizeof(player));
    Matrix m;
    player.GetCameraMatrix(155, &m);
    EXPECT_NEAR(m.m[3][1], 50.0f, 1e-4);
    player.GetCameraMatrix(10, &m);
    EXPECT_NEAR(m.m[3][0], 0.0f, 1e-4); // the current bar, t held at 0
    EXPECT_TRUE(player.IsCameraCut(149, 150));
    EXPECT_EQ(memcmp(before.data(), &player, sizeof(player)), 0);
}

TEST_F(TrelliCamera, Cuts) {
    // Records: a 90-degree turn between 1 and 2, a jump of 101 between 3 and 4, a jump of 99
    // and a 45-degree turn after that.
    UseCameraFile(CameraFile("0 axes 1 0 0 0 1 0 0 0 1 0 0 0 45 1 2\n"
                             "2 axes 0 0 -1 0 1 0 1 0 0 0 0 0 45 1 2\n"
                             "4 axes 0 0 -1 0 1 0 1 0 0 101 0 0 45 1 2\n"
                             "6 axes 0 0 -1 0 1 0 1 0 0 101 99 0 45 1 2\n"
                             "8 axes 0 0 -1 0 1 0 0.7071 0 0.7071 101 99 0 45 1 2\n"));
    struct Case {
        int from;
        bool cut;
    } cases[] = {{0, false}, {1, true}, {3, true}, {5, false}, {7, false}};
    for (const Case& c : cases)
        EXPECT_EQ(player.IsCameraCut(c.from, c.from + 1), c.cut) << c.from;
}

TEST_F(TrelliCamera, SetCameraHandsTheCameraToTheView) {
    Load(kBars);
    At(125);
    player.UpdateCamera();
    player.SetCamera();
    View* v = View::pCurrentView;
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v->cameraMatrix.m[3][0], player.cameraMatrix.m[3][0], 1e-4);
    EXPECT_NEAR(v->cameraMatrix.m[2][2], player.cameraMatrix.m[2][2], 1e-6);
    EXPECT_FLOAT_EQ(v->fieldOfView, player.fieldOfView);
    EXPECT_FLOAT_EQ(v->nearPlane, 3.0f);
    EXPECT_FLOAT_EQ(v->farPlane, 300.0f);
}

using TrelliCameraFiles = TrelliTest;

TEST_F(TrelliCameraFiles, TheLastEnabledCameraLineIsKept) {
    // Loaded from the disc through the script's "SCENE" lines.
    auto first = CameraFile("0 axes 1 0 0 0 1 0 0 0 1 1 0 0 45 1 2\n");
    auto second = CameraFile("0 axes 1 0 0 0 1 0 0 0 1 2 0 0 45 1 2\n");
    Add("one.cam", std::string(first.begin(), first.end()));
    Add("two.cam", std::string(second.begin(), second.end()));
    StartDisc();
    Load("[SCENE]\n3DSMaxCam = 1, one.cam\n3DSMaxCam = on, two.cam\n3DSMaxCam = 0, one.cam\n");
    ASSERT_NE(player.cameraBlock, nullptr);
    At(0);
    player.UpdateCamera();
    EXPECT_FLOAT_EQ(player.eye.x, 2.0f);
    // A last enabled line naming a missing file leaves no camera file.
    Load("[SCENE]\n3DSMaxCam = 1, one.cam\n3DSMaxCam = 1, missing.cam\n");
    EXPECT_EQ(player.cameraFile, nullptr);
    EXPECT_EQ(player.cameraBlock, nullptr);
}

} // namespace
