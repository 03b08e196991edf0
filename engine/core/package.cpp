/*
 * Preloads the files named in a list and hands each from memory to the first loader that asks for
 * it. A load call prepares the list text, LoadInternal turns it into entries, and their data is
 * read at once or in steps run by OrnPackage_Update, which OrnPackage_IsLoaded also drives.
 * PackageIntercept answers requests from the entries and passes other names to the handler
 * installed before it. The static state below holds one package, so OrnPackage_Free must come
 * between two loads. In recording mode nothing is preloaded; requested names are collected and
 * saved as a list.
 */
#include "engine/core/package.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/file.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"

// Only the first nmbrOfPackageEntries elements are in use. OrnPackage_GetInfo borrows the array
// too, which is why it refuses to run while a package is held.
OrnPackageEntry pPackageEntries[kPackageMaxEntries];
bool gDisablePackages = false;

// Room for a recorded name, its NUL and the '+' of a temporary file: 31 characters for a plain
// name, 30 after a '+'.
enum { kAutoNameMax = 32 };

// 0: no package is held. 1: the list text is still being read. 2: the entries are built, though
// their data may still be on its way. 3: the last file was read by itself; the code treats this
// like 2.
static int packageState = 0;
static char packageName[kPackageNameMax];
static char binaryPackageName[kPackageNameMax];
static char listFileName[kPackageNameMax + 8];
static char* pPackageText = nullptr;
static int packageTextSize = -1;
static int nmbrOfPackageEntries = 0;
// Counts the entries dealt with, failed ones included, and doubles as the index of the next entry
// to read.
static int nmbrEntriesLoaded = 0;
static int totalBytesInPackage = 0;
static int totalBytesLoaded = 0;
// The next step of RunAsyncStep: 1 waits for the archive, 2 to 4 open, read and finish the list
// text, 5 opens the next entry, 6 and 7 read one file, 8 and 9 read a chunk. 0 is idle; -1 ends
// the current update's loop and then becomes 1 again.
static int asyncState = 0;
static int afd = -1;
static int nFilesInChunk = 0;
static int chunkBaseOffset = 0;
static int chunkLength = 0;
static u8* pChunkBuffer = nullptr;
// Set when memory for a chunk cannot be had; the files left are then read one at a time.
static bool lowMemory = false;
// The heap that was current when the load was requested. Updates may run under another heap, so
// they push this one before allocating.
static OrnHeap* pHeapToLoadInto = nullptr;
static bool bTempMemBeingUsed = false;
static bool packageCancelled = false;
static FileSysLoadInterceptHandler pPreviousHandler = nullptr;
static bool disablePackageChunking = false;
static bool outputPackages = false;
static char (*pAutoEntries)[kAutoNameMax] = nullptr;
static int nmbrOfAutoEntries = 0;

// Steps the override count up or down until it equals count; OrnPackage_Update uses this both to
// set the count and to put it back.
static void SetOverrideCount(int count) {
    while (OrnHeap::TempMemOverride() < count)
        OrnHeap::ActivateTempMemOverride();
    while (OrnHeap::TempMemOverride() > count)
        OrnHeap::DeactivateTempMemOverride();
}

void OrnPackage_InitModule() {
    // A second start-up must not chain the intercept to itself.
    FileSysLoadInterceptHandler previous = FileSys_SetLoadInterceptHandler(PackageIntercept);
    if (previous != PackageIntercept) pPreviousHandler = previous;
    gDisablePackages = System_GetCommandLineParameter("disablePackages", false) != nullptr;
    bool outputOrder = System_GetCommandLineParameter("outputOrder", false) != nullptr;
    outputPackages = System_GetCommandLineParameter("outputPackages", false) != nullptr;
    disablePackageChunking = outputOrder || outputPackages;
    packageState = 0;
    asyncState = 0;
    afd = -1;
    packageName[0] = binaryPackageName[0] = 0;
    pPackageText = nullptr;
    packageTextSize = -1;
    nmbrOfPackageEntries = nmbrEntriesLoaded = totalBytesInPackage = totalBytesLoaded = 0;
    pHeapToLoadInto = nullptr;
    pAutoEntries = nullptr;
    nmbrOfAutoEntries = 0;
    lowMemory = packageCancelled = false;
}

int OrnPackage_GetEntryCount() {
    return nmbrOfPackageEntries;
}

// Linear search ignoring case, -1 when absent. It sees only the entries counted so far, so
// BuildEntries can use it to drop repeats.
static int FindEntry(const char* name) {
    for (int i = 0; i < nmbrOfPackageEntries; i++)
        if (Str_CompareIgnoreCase(pPackageEntries[i].name, name) == 0) return i;
    return -1;
}

// Builds the entries from the list text, in place: each line's name is cut out, lowered and
// its first ".mdl" made ".gmd". Names no archive holds, empty and repeated names are skipped.
static void BuildEntries(char* text) {
    nmbrOfPackageEntries = 0;
    totalBytesInPackage = 0;
    if (!text) return;
    bool warned = false;
    char* p = text;
    while (*p) {
        char* line = p;
        while (*p && *p != '\r' && *p != '\n')
            p++;
        char* lineEnd = p;
        // p must pass the line breaks before the NUL is written at lineEnd; otherwise that NUL
        // would look like the end of the whole text.
        while (*p == '\r' || *p == '\n')
            p++;
        while (line < lineEnd && (*line == ' ' || *line == '\t'))
            line++;
        bool temporary = false;
        if (line < lineEnd && *line == '+') {
            temporary = true;
            line++;
        }
        while (lineEnd > line && lineEnd[-1] == ' ')
            lineEnd--;
        *lineEnd = 0;
        if (!*line) continue;
        // Lowering comes first so that ".MDL" is found as well, and the new ending has the same
        // length, so nothing has to move. The line "  +Box.MDL " ends up as "box.gmd", marked
        // temporary.
        for (char* c = line; *c; c++)
            if (*c >= 'A' && *c <= 'Z') *c = char(*c + 32);
        if (char* mdl = strstr(line, ".mdl")) memcpy(mdl, ".gmd", 4);
        int size = 0;
        if (!FileSys_Exists(line, &size) || FindEntry(line) >= 0) continue;
        if (nmbrOfPackageEntries >= kPackageMaxEntries) {
            if (!warned)
                OSReport("OrnPackage: %s lists more than %d files\n", packageName,
                         int(kPackageMaxEntries));
            warned = true;
            continue;
        }
        OrnPackageEntry& e = pPackageEntries[nmbrOfPackageEntries++];
        e.name = line;
        // Offsets refer to the archive registered last, so the package's own archive has to be
        // registered before the entries are built.
        e.offset = FileSys_GetOffset(line);
        e.size = size;
        e.data = nullptr;
        e.temporary = temporary || Util_WildcardPatternMatch(line, gpTempMemFilePatterns);
        totalBytesInPackage += size;
    }
}

// Turns pPackageText into entries and performs or starts the reads. A null text gives an empty
// package that is still held, so it needs OrnPackage_Free as well.
static void LoadInternal(bool async) {
    nmbrOfPackageEntries = nmbrEntriesLoaded = totalBytesInPackage = totalBytesLoaded = 0;
    if (!outputPackages) BuildEntries(pPackageText);
    // PlanRead can only join neighbours if the entries are in offset order. Those with offset -1
    // sort to the front and are read singly. With chunking off, the list's own order stays.
    if (!disablePackageChunking)
        std::sort(
            pPackageEntries, pPackageEntries + nmbrOfPackageEntries,
            [](const OrnPackageEntry& a, const OrnPackageEntry& b) { return a.offset < b.offset; });
    if (async) {
        asyncState = nmbrOfPackageEntries > 0 ? 5 : 0;
    } else {
        for (int i = 0; i < nmbrOfPackageEntries; i++) {
            OrnPackageEntry& e = pPackageEntries[i];
            if (e.temporary) OrnHeap::ActivateTempMemOverride();
            int size = 0;
            // packageState is still 0 here, so PackageIntercept passes this request on. Were it
            // already 2, the intercept would find the entry with null data and return null.
            e.data = FileSys_Load(e.name, &size, nullptr, 0);
            if (e.temporary) OrnHeap::DeactivateTempMemOverride();
            nmbrEntriesLoaded++;
            totalBytesLoaded += e.size;
        }
    }
    // In recording mode no entries were built above, so requests go on to the earlier handler
    // while PackageIntercept notes their names here. If this allocation fails, nothing is
    // recorded.
    if (outputPackages) {
        pAutoEntries = static_cast<char(*)[kAutoNameMax]>(
            Orn_TempAlloc(int(kPackageMaxEntries) * int(kAutoNameMax)));
        nmbrOfAutoEntries = 0;
    }
    packageState = 2;
    packageCancelled = false;
}

static void Remember(const char* name) {
    pHeapToLoadInto = OrnHeap::Current();
    bTempMemBeingUsed = OrnHeap::TempMemOverride() != 0;
    size_t n = strnlen(name, sizeof(packageName) - 1); // longer names are cut
    memcpy(packageName, name, n);
    packageName[n] = 0;
}

// Holds the package listed in "name.pkg". When the list is absent or packages are disabled, the
// package is held empty, but its name is remembered so that a recording can be saved under it.
void OrnPackage_Load(const char* name, bool async) {
    if (!name) return;
    if (packageState != 0) {
        OSReport("OrnPackage_Load: %s: a package is already held\n", name);
        return;
    }
    // The ending takes four characters and the NUL one, so with 32 bytes a name may have up to 27
    // characters.
    if (strlen(name) + 5 > sizeof(packageName)) {
        OSReport("OrnPackage_Load: package name too long: %s\n", name);
        return;
    }
    snprintf(listFileName, sizeof(listFileName), "%s.pkg", name);
    Remember(listFileName);
    binaryPackageName[0] = 0;
    pPackageText = nullptr;
    packageTextSize = -1;
    int size = 0;
    if (gDisablePackages || !FileSys_Exists(listFileName, &size)) {
        LoadInternal(async);
        return;
    }
    const char* bpk = Str_Printf("%s.bpk", name);
    if (FileSys_Exists(bpk, nullptr) || File_Length(bpk) > 0) {
        OrnHeap::ActivateTempMemOverride();
        bool started = FileSys_RegisterArchive(bpk, async);
        OrnHeap::DeactivateTempMemOverride();
        // Kept only when registration has started, because OrnPackage_Free deregisters whatever
        // archive is named here.
        if (started) strcpy(binaryPackageName, bpk);
    }
    pPackageText = static_cast<char*>(Orn_TempAlloc(size + 1));
    if (!pPackageText) {
        OSReport("OrnPackage_Load: no memory for %s\n", listFileName);
        LoadInternal(async);
        return;
    }
    packageTextSize = size;
    pPackageText[0] = 0;
    if (!async) {
        if (!FileSys_Load(listFileName, nullptr, pPackageText, size)) packageTextSize = 0;
        pPackageText[packageTextSize] = 0;
        LoadInternal(false);
        return;
    }
    // From here the list text is fetched by steps 1 to 4, and LoadInternal runs at the end of
    // them.
    packageState = 1;
    asyncState = binaryPackageName[0] ? 1 : 2;
}

// The text is copied because BuildEntries cuts it up in place and the entry names point into it;
// the caller's string is left alone. Null text gives an empty package. The default name
// "<Dynamic>" is the one under which OrnPackage_Free saves no recording.
void OrnPackage_LoadDynamic(const char* text, bool async, const char* name) {
    if (packageState != 0) {
        OSReport("OrnPackage_LoadDynamic: a package is already held\n");
        return;
    }
    Remember(name ? name : "<Dynamic>");
    binaryPackageName[0] = 0;
    int length = text ? int(strlen(text)) : 0;
    pPackageText = static_cast<char*>(Orn_TempAlloc(length + 1));
    packageTextSize = pPackageText ? length : -1;
    if (pPackageText) {
        if (length) memcpy(pPackageText, text, size_t(length));
        pPackageText[length] = 0;
    }
    LoadInternal(async);
}

// Allocates an entry's data (one byte more, NUL-terminated) where the entry belongs.
static void* AllocEntryData(const OrnPackageEntry& e) {
    u8* data =
        static_cast<u8*>(e.temporary ? Orn_TempAlloc(e.size + 1) : Orn_HeapAlloc(e.size + 1));
    if (data) data[e.size] = 0;
    return data;
}

// Serves heap and temporary data alike. The null tells PackageIntercept that there is nothing to
// hand out.
static void FreeEntryData(OrnPackageEntry& e) {
    OrnHeap::FreeFromAnyHeap(e.data, nullptr, 0);
    e.data = nullptr;
}

// Failed files count too, with their full size; otherwise loading would never come to an end.
static void EntryDone(const OrnPackageEntry& e) {
    nmbrEntriesLoaded++;
    totalBytesLoaded += e.size;
}

// Goes back to step 5 while entries are left, else ends the run. lowMemory is cleared at the end
// so that the next package tries chunks again.
static void FinishFiles(bool singleFilePath) {
    if (nmbrEntriesLoaded < nmbrOfPackageEntries) {
        asyncState = 5;
        return;
    }
    asyncState = 0;
    lowMemory = false;
    if (singleFilePath) packageState = 3;
}

// Chooses how the entry at nmbrEntriesLoaded is read; returns the next step.
static int PlanRead() {
    const OrnPackageEntry* e = pPackageEntries;
    int first = nmbrEntriesLoaded;
    nFilesInChunk = 1;
    chunkBaseOffset = e[first].offset;
    chunkLength = e[first].size;
    if (disablePackageChunking || lowMemory || chunkBaseOffset < 0) return 6;
    int end = chunkBaseOffset + e[first].size;
    int previousEnd = end;
    // Joins following files while span and gap allow. Take files at 0x1000 (size 0x800), 0x2000
    // (0x400) and 0x12000 (0x100): the gaps are 0x800 and 0xFC00, both within 0x10000, so three
    // files share a chunk of 0x12100 - 0x1000 = 0x11100 bytes.
    for (int j = first + 1; j < nmbrOfPackageEntries; j++) {
        if (e[j].offset < 0) break;
        // Summed in 64 bits, as an offset near 2 GB plus a size would overflow an int.
        s64 entryEnd = s64(e[j].offset) + e[j].size;
        if (entryEnd - chunkBaseOffset > kPackageChunkSpan) break;
        if (s64(e[j].offset) - previousEnd > kPackageChunkGap) break;
        previousEnd = int(entryEnd);
        // A file that ends before an earlier one must not shorten the chunk.
        if (previousEnd > end) end = previousEnd;
        nFilesInChunk++;
    }
    chunkLength = end - chunkBaseOffset;
    // Two files are not worth a chunk here: step 6 reads just the first, and the second gets a
    // plan of its own.
    return nFilesInChunk > 2 ? 8 : 6;
}

// Does one step and sets the next. A step that issues a read leaves its completion to the
// following step, which OrnPackage_Update enters only once File_IsAnyBusy reports no activity.
static void RunAsyncStep() {
    switch (asyncState) {
    case 1: {
        OrnHeap::ActivateTempMemOverride();
        int status = FileSys_GetAsyncRegistrationStatus();
        OrnHeap::DeactivateTempMemOverride();
        if (status == 0) {
            asyncState = -1; // stay; leave the loop until the next update
            return;
        }
        // Registration failed, so the name is cleared and OrnPackage_Free will not deregister the
        // archive.
        if (status == -1) binaryPackageName[0] = 0;
        asyncState = 2;
        return;
    }
    case 2: {
        int size = 0;
        afd = FileSys_Open(listFileName, &size, true);
        asyncState = 3;
        // The buffer was allocated for the size seen in OrnPackage_Load, so a list of another size
        // is not read into it; the package carries on empty.
        if (afd < 0 || size != packageTextSize) {
            if (afd >= 0) FileSys_Close(afd);
            afd = -1;
            packageTextSize = 0;
            pPackageText[0] = 0;
            asyncState = 0;
            LoadInternal(true);
        }
        return;
    }
    case 3:
        asyncState = 4;
        // A read that cannot start sets the size to 0, and step 4 then ends the text at its first
        // byte.
        if (packageTextSize > 0 &&
            File_Read(afd, pPackageText, packageTextSize, packageTextSize) < 0)
            packageTextSize = 0;
        return;
    case 4:
        File_Sync(afd, -1);
        if (File_ReadFailed(afd)) {
            OSReport("OrnPackage: read error on %s\n", listFileName);
            packageTextSize = 0;
        }
        FileSys_Close(afd);
        afd = -1;
        pPackageText[packageTextSize] = 0;
        asyncState = 0;
        LoadInternal(true);
        return;
    case 5: {
        // Cancelling takes effect between requests. All entries are marked as dealt with but the
        // byte total stays, so the reported fraction can remain below 1.
        if (packageCancelled) {
            nmbrEntriesLoaded = nmbrOfPackageEntries;
            asyncState = 0;
            return;
        }
        OrnPackageEntry& e = pPackageEntries[nmbrEntriesLoaded];
        int size = 0;
        afd = FileSys_Open(e.name, &size, true);
        if (afd < 0) {
            EntryDone(e); // left to the archives when a loader asks for it
            FinishFiles(false);
            return;
        }
        asyncState = PlanRead();
        return;
    }
    case 6: {
        OrnPackageEntry& e = pPackageEntries[nmbrEntriesLoaded];
        e.data = AllocEntryData(e);
        // Step 7 follows even without memory or a started read, because it closes the file and
        // counts the entry; the data is then null.
        asyncState = 7;
        if (!e.data) {
            OSReport("OrnPackage: no memory for %s\n", e.name);
        } else if (e.size > 0 && File_Read(afd, e.data, e.size, e.size) < 0) {
            FreeEntryData(e);
        }
        return;
    }
    case 7: {
        OrnPackageEntry& e = pPackageEntries[nmbrEntriesLoaded];
        File_Sync(afd, -1);
        if (File_ReadFailed(afd)) {
            OSReport("OrnPackage: read error on %s\n", e.name);
            FreeEntryData(e);
        }
        FileSys_Close(afd);
        afd = -1;
        EntryDone(e);
        FinishFiles(true);
        return;
    }
    case 8: {
        int first = nmbrEntriesLoaded;
        bool ok = true;
        for (int i = 0; i < nFilesInChunk && ok; i++) {
            OrnPackageEntry& e = pPackageEntries[first + i];
            e.data = AllocEntryData(e);
            ok = e.data != nullptr;
        }
        if (ok) pChunkBuffer = static_cast<u8*>(Orn_TempAlloc(chunkLength + 0x2000, true));
        // All or nothing: if one block is missing, the whole chunk is given up. The file from step
        // 5 is still open, so step 6 can read the first entry through it.
        if (!ok || !pChunkBuffer) {
            lowMemory = true;
            for (int i = 0; i < nFilesInChunk; i++)
                FreeEntryData(pPackageEntries[first + i]);
            asyncState = 6;
            return;
        }
        asyncState = 9;
        // This single request goes through the first file's descriptor and runs on past that
        // file's end, over the gaps and the neighbours.
        if (File_Read(afd, pChunkBuffer, chunkLength, chunkLength + 0x2000) < 0) {
            Orn_TempFree(pChunkBuffer);
            pChunkBuffer = nullptr;
        }
        return;
    }
    case 9: {
        int first = nmbrEntriesLoaded;
        File_Sync(afd, -1);
        bool good = pChunkBuffer && !File_ReadFailed(afd);
        if (!good)
            OSReport("OrnPackage: read error on a chunk from %s\n", pPackageEntries[first].name);
        for (int i = 0; i < nFilesInChunk; i++) {
            OrnPackageEntry& e = pPackageEntries[first + i];
            // In PlanRead's example the third file is copied from 0x12000 - 0x1000 = 0x11000 in
            // the buffer. After a failed read each entry loses its data but still counts as done.
            if (good)
                memcpy(e.data, pChunkBuffer + (e.offset - chunkBaseOffset), size_t(e.size));
            else
                FreeEntryData(e);
            EntryDone(e);
        }
        Orn_TempFree(pChunkBuffer);
        pChunkBuffer = nullptr;
        FileSys_Close(afd);
        afd = -1;
        FinishFiles(false);
        return;
    }
    default:
        asyncState = 0;
        return;
    }
}

// Runs steps until a request is busy or nothing is left. Allocations are made under the heap and
// override setting noted at load time, and the caller's own are restored before returning.
void OrnPackage_Update() {
    if (asyncState == 0) return;
    int savedOverride = OrnHeap::TempMemOverride();
    bool pushed = false;
    if (pHeapToLoadInto && pHeapToLoadInto != OrnHeap::Current()) {
        pHeapToLoadInto->Push();
        pushed = true;
    }
    if (pHeapToLoadInto) SetOverrideCount(bTempMemBeingUsed ? 1 : 0);
    while (asyncState > 0 && !File_IsAnyBusy())
        RunAsyncStep();
    if (asyncState < 0) asyncState = 1;
    if (pushed) OrnHeap::Pop();
    SetOverrideCount(savedOverride);
}

// Also drives the loading, so polling it is enough. It returns true when no package is held. While
// the list text is being read it reports zero progress and false; a package with no bytes to load
// reports 1.
bool OrnPackage_IsLoaded(float* fraction, int* bytes) {
    if (packageState == 0) return true;
    if (packageState == 1) {
        if (fraction) *fraction = 0.0f;
        if (bytes) *bytes = 0;
        OrnPackage_Update();
        return false;
    }
    if (nmbrEntriesLoaded < nmbrOfPackageEntries) OrnPackage_Update();
    if (fraction)
        *fraction =
            totalBytesInPackage ? float(totalBytesLoaded) / float(totalBytesInPackage) : 1.0f;
    if (bytes) *bytes = totalBytesLoaded;
    return nmbrEntriesLoaded >= nmbrOfPackageEntries;
}

// Only sets the flag: step 5 acts on it, and OrnPackage_Free saves no recording while it is set.
void OrnPackage_Cancel() {
    packageCancelled = true;
}

// Order matters in this comparison, but a leading '+' does not.
static bool RecordingDiffers() {
    if (nmbrOfAutoEntries != nmbrOfPackageEntries) return true;
    for (int i = 0; i < nmbrOfAutoEntries; i++) {
        const char* recorded = pAutoEntries[i][0] == '+' ? pAutoEntries[i] + 1 : pAutoEntries[i];
        if (Str_CompareIgnoreCase(recorded, pPackageEntries[i].name) != 0) return true;
    }
    return false;
}

static bool WriteRecording() {
    // A name has at most 31 characters and CR LF adds two, so 34 bytes for each are enough.
    int bytes = nmbrOfAutoEntries * (kAutoNameMax + 2) + 1;
    char* text = static_cast<char*>(Orn_TempAlloc(bytes));
    if (!text) return false;
    int used = 0;
    for (int i = 0; i < nmbrOfAutoEntries; i++) {
        int n = int(strlen(pAutoEntries[i]));
        memcpy(text + used, pAutoEntries[i], size_t(n));
        used += n;
        text[used++] = '\r';
        text[used++] = '\n';
    }
    FileSys_Save(packageName, 0, text, used);
    Orn_TempFree(text);
    return true;
}

// Gives back the entries, the list text and the archive. Returns true only when a recording was
// passed to FileSys_Save.
bool OrnPackage_Free() {
    if (packageState == 0) {
        if (binaryPackageName[0]) FileSys_DeregisterArchive(binaryPackageName);
        binaryPackageName[0] = 0;
        return false;
    }
    // Reads in flight write into the entries' memory, so they must finish before anything is
    // freed.
    if (!OrnPackage_IsLoaded(nullptr, nullptr)) {
        OrnPackage_Cancel();
        // The reads complete through the disc library's callbacks, which run at wait points.
        while (!OrnPackage_IsLoaded(nullptr, nullptr))
            OSYieldThread();
    }
    // Frees what no loader took; PackageIntercept nulls the data it hands out.
    for (int i = 0; i < nmbrOfPackageEntries; i++)
        FreeEntryData(pPackageEntries[i]);
    bool written = false;
    if (pAutoEntries) {
        if (!packageCancelled && (outputPackages || RecordingDiffers()) &&
            strcmp(packageName, "<Dynamic>") != 0)
            written = WriteRecording();
        Orn_TempFree(pAutoEntries);
        pAutoEntries = nullptr;
        nmbrOfAutoEntries = 0;
    }
    if (binaryPackageName[0]) FileSys_DeregisterArchive(binaryPackageName);
    binaryPackageName[0] = 0;
    Orn_TempFree(pPackageText);
    pPackageText = nullptr;
    packageTextSize = -1;
    nmbrOfPackageEntries = nmbrEntriesLoaded = totalBytesInPackage = totalBytesLoaded = 0;
    asyncState = 0;
    packageState = 0;
    pHeapToLoadInto = nullptr;
    return written;
}

// Builds the entries just to add up sizes and count files, then resets the counts, since the names
// point into text that is already freed.
bool OrnPackage_GetInfo(const char* name, int* totalBytes, int* fileCount) {
    if (!name) return false;
    if (packageState != 0) {
        OSReport("OrnPackage_GetInfo: %s: not while a package is held\n", name);
        return false;
    }
    const char* list = Str_Printf("%s.pkg", name);
    if (!FileSys_Exists(list, nullptr)) return false;
    OrnHeap::ActivateTempMemOverride();
    char* text = static_cast<char*>(FileSys_Load(list, nullptr, nullptr, 0));
    OrnHeap::DeactivateTempMemOverride();
    if (!text) return false;
    BuildEntries(text);
    Orn_TempFree(text);
    if (totalBytes) *totalBytes = totalBytesInPackage;
    if (fileCount) *fileCount = nmbrOfPackageEntries;
    nmbrOfPackageEntries = nmbrEntriesLoaded = totalBytesInPackage = totalBytesLoaded = 0;
    return true;
}

// Hands out each entry's data once. Without a buffer the caller gets the preloaded block itself
// and owns it from then on; with one, the data is copied and the block freed.
void* PackageIntercept(const char* name, int* sizeOut, void* buffer, int copySize, int* flagOut) {
    if (packageState == 0)
        return pPreviousHandler ? pPreviousHandler(name, sizeOut, buffer, copySize, flagOut)
                                : nullptr;
    // Names are noted before the lookup, in request order and with repeats. The '+' records that
    // the temporary override was active.
    if (pAutoEntries && name) {
        bool temp = OrnHeap::TempMemOverride() != 0;
        const char* recorded = temp ? Str_Printf("+%s", name) : name;
        if (nmbrOfAutoEntries >= kPackageMaxEntries || strlen(recorded) >= kAutoNameMax) {
            OSReport("OrnPackage: %s not recorded\n", recorded);
        } else {
            strcpy(pAutoEntries[nmbrOfAutoEntries++], recorded);
        }
    }
    int index = name ? FindEntry(name) : -1;
    if (index < 0)
        return pPreviousHandler ? pPreviousHandler(name, sizeOut, buffer, copySize, flagOut)
                                : nullptr;
    OrnPackageEntry& e = pPackageEntries[index];
    // Covers data already handed out, not yet read or failed; the earlier handler is not asked.
    if (!e.data) return nullptr;
    void* result = e.data;
    if (buffer) {
        // Never more than the caller's buffer takes.
        int bytes = copySize < 0 || copySize > e.size ? e.size : copySize;
        memcpy(buffer, e.data, size_t(bytes));
        FreeEntryData(e);
        result = buffer;
    }
    e.data = nullptr;
    // Reports the file's full size, even if a small buffer took fewer bytes.
    if (sizeOut) *sizeOut = e.size;
    if (flagOut) *flagOut = 2;
    return result;
}
