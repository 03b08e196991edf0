// The lowest file layer: eight file records over the disc library, with synchronous and
// asynchronous reads, bounce buffers for reads that are not in whole 32-byte units, and host
// files of the development hardware for output (and as a fallback for reading).
#pragma once
#include "console/dvd/dvd.h"
#include "console/types.h"

struct HIOFile;

enum {
    kFileMaxOpen = 8,
    kFilePathMax = 512,
};

// Open modes.
enum {
    kFileRead = 0,
    kFileReadAsync = 1,
    kFileWrite = 2,
    kFileWriteFlag = 3,
};

// Record states.
enum {
    kFileClosed = 0,
    kFileOpen = 1,
    kFileReadDone = 2,
    kFileReading = 3,
    kFileTransferDone = 4,
};

struct OrnFileRecord {
    HIOFile* hostFile;
    DVDFileInfo fileInfo;
    DVDCallback readCallback;
    u8* copyTarget;
    u8* readBuffer;
    int position; // -1: free record
    int pendingSize;
    int state;
    int bounceSize;
    bool readFailed; // the last asynchronous read ended with an error
};

extern OrnFileRecord gcFiles[kFileMaxOpen];

void File_InitModule();
// Returns a handle 0..7, or -1.
int File_Open(const char* path, int mode);
void File_Close(int handle);
// Reads size bytes at the current position; copySize is how many of them the caller's buffer
// takes. Synchronous: the bytes transferred (whole 32-byte units) or -1 on an error;
// asynchronous: 0 when the read started, -1 when not; host file: the item count.
int File_Read(int handle, void* buffer, int size, int copySize);
void File_ReadCallback(s32 result, DVDFileInfo* fileInfo);
int File_Seek(int handle, int offset, int origin);
int File_Length(const char* path);
bool File_IsBusy(int handle);
// Waits for an asynchronous read; ms < 0 waits without limit. Returns whether it is busy.
bool File_Sync(int handle, int ms);
bool File_IsAnyBusy();
// Whether the last asynchronous read of the record failed (its data are not valid).
bool File_ReadFailed(int handle);
int File_Write(int handle, const void* data, int size);
const char* File_FileServerFilename(const char* path);
const char* File_FileServerOutputFilename(const char* name);
