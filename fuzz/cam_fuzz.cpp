// libFuzzer target: any bytes as a cutscene camera file: the chunk walk finds the record
// block or counts the file as none, and records are looked up at a few frames without
// reading outside the file.
#include <cstring>

#include "fuzz/fuzzenv.h"
#include "game/cutscene/trelliplayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t(1) << 20)) return 0;
    OrnHeap* heap = Fuzz_Start();
    u8* mark = heap->Mark();
    NyxTrelliPlayer* player = new NyxTrelliPlayer();
    player->ResetScript("fuzz");
    // An exact-size copy, so that the sanitizer sees any read past the file.
    player->cameraFile = static_cast<u8*>(TP_Alloc(int(size)));
    if (size) memcpy(player->cameraFile, data, size);
    player->cameraFileSize = int(size);
    player->FindCameraBlock();
    if (player->cameraBlock && (player->cameraBlock < player->cameraFile ||
                                player->cameraBlock + 8 + 48 * size_t(player->cameraRecordCount) >
                                    player->cameraFile + size))
        __builtin_trap();
    const int frames[] = {-100000, -1, 0, 1, 10, 25, 1000, 2147483647};
    for (int f : frames) {
        player->frame = f;
        player->UpdateCamera();
        Matrix m;
        player->GetCameraMatrix(f, &m);
    }
    player->FreeScript();
    delete player;
    heap->Release(mark);
    return 0;
}
