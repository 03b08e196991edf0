// The engine's memory-card service: one card operation at a time (save, load, delete, list,
// free space, format, probe), run as a sequence of asynchronous steps over the card library,
// one step per update; and the layout of the save files.
//
// Save file "Data%d" (big-endian), one card block of 8192 bytes:
//   0   data size          4   data offset (204 + icon bytes)   8   CRC-32 of the whole block
//   12  preview: the first 128 bytes of the save data
//   140 title (32)   172 save comment (32)   204 icons, 2048 bytes each (32 x 32 RGB5A3)
//   then the save data, then zero bytes to the end of the block.
#pragma once
#include "console/types.h"
#include "engine/core/timer.h"

enum {
    kOrnMemoryCardFiles = 14, // file numbers 0..13, named "Data%d"
    kOrnMemoryCardPreviewSize = 128,
    kOrnMemoryCardBlockSize = 8192,
    kOrnMemoryCardMaxIcons = 8,
    kOrnMemoryCardIconSize = 2048,
    kOrnMemoryCardCommentOffset = 140,
    kOrnMemoryCardIconOffset = 204,
};

// Status codes of OrnMemoryCard_GetStatus.
enum {
    kOrnMemCardBusy = 1,
    kOrnMemCardOk = 0,
    kOrnMemCardFatal = -1, // also permission denied, cancelled, limit reached
    kOrnMemCardNoCard = -2,
    kOrnMemCardRemoved = -3, // pulled out while the operation ran
    kOrnMemCardWrongDevice = -4,
    kOrnMemCardBlockSizeWrong = -5,
    kOrnMemCardEncoding = -6,
    kOrnMemCardDamaged = -7,
    kOrnMemCardExists = -8,
    kOrnMemCardNoFile = -9,
    kOrnMemCardNoEntry = -10,
    kOrnMemCardNoSpace = -11,
    kOrnMemCardMismatch = -16, // CRC or header does not match the contents
    kOrnMemCardIOError = -18,
};

// One save file's directory record, filled by the directory scan.
struct OrnMemoryCardFileInfo {
    u8 preview[kOrnMemoryCardPreviewSize];
    TimerInfo time; // last write; here the month counts from 0 (January is 0)
    int dataSize;   // save data bytes from the file's header
    int blocks;     // the file's length in blocks
    u8 exists;
    u8 corrupt;
};

void OrnMemoryCard_InitModule();
// The title stored in every save's comment and the 14 file names. The product code and the
// file-size table are accepted and not used.
void OrnMemoryCard_SetAppInfo(const char* code, const char* title, int* fileSizes);

// Operation starts. Each runs its first step at once and returns the status after it.
int OrnMemoryCard_Save(int slot, int file, const void* data, int size, const char* comment,
                       TimerInfo* stamp);
int OrnMemoryCard_Load(int slot, int file, void* buffer, int size);
int OrnMemoryCard_Format(int slot);
int OrnMemoryCard_GetInfo(int slot, int* freeBlocks, int* freeFiles, int* present, int* formatted);
int OrnMemoryCard_GetDirInfo(int slot, OrnMemoryCardFileInfo* info);
int OrnMemoryCard_Prepare(int slot);
int OrnMemoryCard_IsPrepared(int slot);
int OrnMemoryCard_IsAttached(int slot);
int OrnMemoryCard_Delete(int slot, int file);

// The single status of the running or last operation (either slot).
int OrnMemoryCard_GetStatus(int slot);
// Runs the current operation's next step; called once per frame (and by the reset's wait).
int OrnMemoryCard_Update();

// Takes the save icons from the bytes of a texture palette file: of its first 8 images,
// those of 32 x 32 RGB5A3 texels become icons. Returns the icon count.
int OrnMemoryCard_LoadIcons(const void* file, int size);
int OrnMemoryCard_GetIconCount();
