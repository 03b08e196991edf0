// Archives and file lookup: every data file is read by name from the registered archives.
// The first registered archive holding a name serves it, unless a later one holds an
// identical copy (same size and stamp), which is then served instead.
#pragma once
#include "engine/core/archive.h"

enum {
    kFileSysMaxArchives = 8,
    kFileSysPathMax = 64,
};

struct ZfaTOC {
    char path[kFileSysPathMax]; // the file that is opened (the container for a nested one)
    char name[kZfaNameMax];     // registration name
    int handle;
    int entryCount;
    ZfaFileEntry* entries;
    int asyncHandle; // cached asynchronous handle, -1 when none
    bool asyncHandleFree;
};

// The load intercept: gets the name, the size out, the caller's buffer and how many bytes it
// takes (negative: the file's size), and a flag out; returns the data when it served the
// load, null to let the archives serve it.
typedef void* (*FileSysLoadInterceptHandler)(const char* name, int* sizeOut, void* buffer,
                                             int copySize, int* flagOut);

void FileSys_InitModule();
bool FileSys_RegisterArchive(const char* name, bool async);
// 2 idle, 0 working, 1 done, -1 failed.
int FileSys_GetAsyncRegistrationStatus();
bool FileSys_DeregisterArchive(const char* name);
// Loads a whole file. Without a buffer the block is allocated with at least one byte more
// than the file and a NUL after the data. Null when missing or unreadable.
void* FileSys_Load(const char* name, int* sizeOut, void* buffer, int copySize);
bool FileSys_Exists(const char* name, int* sizeOut);
int FileSys_Open(const char* name, int* sizeOut, bool async);
void FileSys_Close(int handle);
int FileSys_GetOffset(const char* name);
int FileSys_Save(const char* name, int flag, const void* data, int size);
FileSysLoadInterceptHandler FileSys_SetLoadInterceptHandler(FileSysLoadInterceptHandler handler);
void FileSys_SetOrder(ZfaFileEntry* entry);
void FileSys_Update();

// Whether loaded bytes read as text: no NUL byte, and control characters other than tab,
// line feed, carriage return and form feed at most one byte in 16 (Latin-1 letters count as
// text).
bool FileSys_IsText(const void* data, int size);
// The one warning for a data file that gives the game nothing it can use:
// "NAME is unusable: WHAT; RESULT". Not a failure: the reader goes on as without the file.
void FileSys_WarnUnusable(const char* name, const char* what, const char* result);
// The same warning for a file the disc lacks ("it is missing"), given once per name however
// many readers ask for it, until FileSys_ForgetMissing (a level's release; the module's start).
void FileSys_WarnMissing(const char* name, const char* result);
void FileSys_ForgetMissing();
// After such a warning for a file the game cannot go on without: the disc counts as a wrong
// disc from now on, as a disc without the game's archives does (the disc-error message holds
// the game, and the run ends with status 1).
void FileSys_RefuseDisc();

// The lookup itself, for tools: the entry that serves a name and its archive's index.
ZfaFileEntry* FileSys_FindBestEntry(const char* name, int* archiveIndex);
int FileSys_GetArchiveCount();
const ZfaTOC* FileSys_GetArchive(int index);
