// The cutscene camera: baked records from a camera file, or camera bars that travel a node's
// eye and target splines under its envelope. The camera file is little-endian and read field
// by field; every chunk is checked against the file and every record against its chunk, and
// a file without a usable camera chunk counts as no camera file.
#include "engine/core/endian.h"
#include "engine/core/filesys.h"
#include "engine/render/view.h"
#include "game/cutscene/trelliplayer.h"

namespace {

const u32 kCameraChunkTag = 0x444D4143; // the bytes "CAMD" read little-endian
const int kChunkHeader = 8;
const int kRecordBytes = 48;

float Axis(const u8* p) {
    return float(s16(ReadLE16(p))) / 16384.0f;
}

bool ContainsFrame(const NyxTP_CameraBar& bar, int f) {
    return bar.start <= f && (long long)f < (long long)bar.start + bar.length;
}

} // namespace

void NyxTrelliPlayer::LoadCameraFile(const char* fileName) {
    if (!fileName || !fileName[0]) return;
    TP_Free(cameraFile);
    cameraFile = nullptr;
    cameraFileSize = 0;
    cameraBlock = nullptr;
    cameraRecordCount = 0;
    int size = 0;
    void* file = FileSys_Load(fileName, &size, nullptr, 0);
    if (!file) return;
    cameraFile = static_cast<u8*>(file);
    cameraFileSize = size;
    FindCameraBlock();
}

void NyxTrelliPlayer::FindCameraBlock() {
    cameraBlock = nullptr;
    cameraRecordCount = 0;
    if (!cameraFile || cameraFileSize <= 0) return;
    long long at = 0;
    const long long end = cameraFileSize;
    while (at + kChunkHeader <= end) {
        const u8* chunk = cameraFile + at;
        u32 tag = ReadLE32(chunk);
        long long size = ReadLE32(chunk + 4);
        long long next = at + kChunkHeader + size;
        if (next > end) break; // a chunk running past the file ends the walk
        // The payload: two unused words, the record count, the records. A camera chunk
        // counts when its count is at least 1 and a record fits; the records that fit are
        // the ones used.
        if (tag == kCameraChunkTag && size >= 12) {
            u32 n = ReadLE32(chunk + 16);
            long long fit = (size - 12) / kRecordBytes;
            long long used = n < fit ? n : fit;
            if (used >= 1) {
                cameraBlock = chunk + 12;
                cameraRecordCount = int(used);
            }
        }
        at = next;
    }
}

bool NyxTrelliPlayer::GetCameraRecord(int atFrame, Matrix* axes, float* fov, float* nearP,
                                      float* farP) const {
    if (!cameraBlock || cameraRecordCount < 1) return false;
    const u8* records = cameraBlock + 8;
    int i = 0;
    while (i < cameraRecordCount - 1 && atFrame >= s32(ReadLE32(records + (i + 1) * kRecordBytes)))
        i++;
    const u8* r = records + i * kRecordBytes;
    axes->SetXAxis(OrnVector3(Axis(r + 4), Axis(r + 6), Axis(r + 8)));
    axes->SetYAxis(OrnVector3(Axis(r + 10), Axis(r + 12), Axis(r + 14)));
    axes->SetZAxis(OrnVector3(Axis(r + 16), Axis(r + 18), Axis(r + 20)));
    axes->SetTranslation(OrnVector3(ReadLEF32(r + 24), ReadLEF32(r + 28), ReadLEF32(r + 32)));
    if (fov) *fov = ReadLEF32(r + 36);
    if (nearP) *nearP = ReadLEF32(r + 40);
    if (farP) *farP = ReadLEF32(r + 44);
    return true;
}

int NyxTrelliPlayer::FindCameraBar(int atFrame) const {
    if (currentCameraBar >= 0 && currentCameraBar < cameraBarCount &&
        ContainsFrame(cameraBars[currentCameraBar], atFrame))
        return currentCameraBar;
    for (int i = 0; i < cameraBarCount; i++)
        if (ContainsFrame(cameraBars[i], atFrame)) return i;
    return currentCameraBar;
}

// The eye, target, field of view and planes of a bar at a (fractional) frame; false when the
// bar or its node is missing, leaving the outputs as they were.
void NyxTrelliPlayer::EvaluateCameraBar(int bar, float atFrame, OrnVector3* eyeOut,
                                        OrnVector3* targetOut, float* fovOut, float* nearOut,
                                        float* farOut) const {
    if (bar < 0 || bar >= cameraBarCount || !cameraBars[bar].node) return;
    const NyxTP_CameraBar& b = cameraBars[bar];
    NyxTP_CameraNode* node = b.node;
    // A bar of no length stands at its end.
    float t = b.length != 0 ? (atFrame - float(b.start)) / float(b.length) : 1.0f;
    if (t > 1.0f) t = 1.0f;
    if (!(t >= 0.0f)) t = 0.0f;
    float e = node->envelope.GetValue(t);
    float inv = 0.0f;
    *eyeOut = node->eyeSpline.GetMeasure(e, &NyxSpline_PositionMixer, &inv);
    *targetOut = node->targetSpline.GetMeasure(e, &NyxSpline_PositionMixer, &inv);
    if (fovOut) *fovOut = node->fromFOV * (1.0f - e) + node->toFOV * e;
    if (nearOut) *nearOut = node->nearPlane;
    if (farOut) *farOut = node->farPlane;
}

void NyxTrelliPlayer::UpdateCamera() {
    if (cameraBlock) {
        GetCameraRecord(frame, &cameraMatrix, &fieldOfView, &nearPlane, &farPlane);
        OrnVector3 p = cameraMatrix.GetTranslation();
        OrnVector3 z = cameraMatrix.GetZAxis();
        eye.Set(p.x, p.y, p.z, 1.0f);
        target.Set(p.x + z.x, p.y + z.y, p.z + z.z, 1.0f);
        return;
    }
    currentCameraBar = FindCameraBar(frame);
    if (currentCameraBar < 0 || currentCameraBar >= cameraBarCount ||
        !cameraBars[currentCameraBar].node)
        return; // no camera to follow: the previous one stays
    OrnVector3 e(eye.x, eye.y, eye.z), t(target.x, target.y, target.z);
    EvaluateCameraBar(currentCameraBar, fractionalFrame, &e, &t, &fieldOfView, &nearPlane,
                      &farPlane);
    eye.Set(e.x, e.y, e.z, 1.0f);
    target.Set(t.x, t.y, t.z, 1.0f);
    cameraMatrix.SetLookAt(e, t);
}

void NyxTrelliPlayer::GetCameraMatrix(int atFrame, Matrix* out) const {
    if (!out) return;
    if (cameraBlock) {
        GetCameraRecord(atFrame, out, nullptr, nullptr, nullptr);
        return;
    }
    int bar = FindCameraBar(atFrame);
    // No camera to follow at that frame: the previous one stays (as UpdateCamera keeps it),
    // instead of a look-at from the eye to itself.
    if (bar < 0 || bar >= cameraBarCount || !cameraBars[bar].node) return;
    OrnVector3 e(eye.x, eye.y, eye.z), t(target.x, target.y, target.z);
    EvaluateCameraBar(bar, float(atFrame), &e, &t, nullptr, nullptr, nullptr);
    out->SetLookAt(e, t);
}

bool NyxTrelliPlayer::IsCameraCut(int from, int to) const {
    Matrix m1 = cameraMatrix, m2 = cameraMatrix;
    GetCameraMatrix(from, &m1);
    GetCameraMatrix(to, &m2);
    if (Dot(m1.GetZAxis(), m2.GetZAxis()) < 0.5f) return true;
    OrnVector3 d = m1.GetTranslation() - m2.GetTranslation();
    return d.MagnitudeSquared() > 100.0f * 100.0f;
}

void NyxTrelliPlayer::SetCamera() {
    View* view = View::pCurrentView;
    if (!view) return;
    view->SetCameraMatrix(&cameraMatrix);
    view->SetProjection(fieldOfView, nearPlane, farPlane);
}
