// Packages: the list of files a level will load ("%s.pkg", one name a line), read from disc
// ahead of time in disc order and in large chunks, then handed to the loaders from memory
// through the archive layer's load intercept. An optional package archive ("%s.bpk") is
// registered while the package is held.
#pragma once

enum {
    kPackageMaxEntries = 1024,
    kPackageNameMax = 32,
    kPackageChunkSpan = 0x100000, // at most 1 MB read in one request
    kPackageChunkGap = 0x10000,   // files at most 64 KB apart share a request
};

struct OrnPackageEntry {
    const char* name; // points into the package text
    int offset;       // absolute offset in the last registered archive, or -1
    int size;
    void* data; // the preloaded copy, or null
    bool temporary;
};

extern OrnPackageEntry pPackageEntries[kPackageMaxEntries];
extern bool gDisablePackages;

void OrnPackage_InitModule();
void OrnPackage_Load(const char* name, bool async);
void OrnPackage_LoadDynamic(const char* text, bool async, const char* name);
void OrnPackage_Update();
bool OrnPackage_IsLoaded(float* fraction, int* bytes);
void OrnPackage_Cancel();
bool OrnPackage_Free();
bool OrnPackage_GetInfo(const char* name, int* totalBytes, int* fileCount);
void* PackageIntercept(const char* name, int* sizeOut, void* buffer, int copySize, int* flagOut);

// Entries of the package held now (tests and tools).
int OrnPackage_GetEntryCount();
