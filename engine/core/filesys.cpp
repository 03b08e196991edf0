/*
 * Serves files by name out of up to eight registered archives. Registration fills the record just
 * past the counted ones in steps: trailer, table, then parsed entries. Polling the status runs
 * these steps and counts the record at the end, so a lookup never sees a half-read archive. Loads
 * and opens share that lookup, then seek in the file that holds the archive; entry offsets count
 * from the start of that file, even for a nested archive. Loading or opening an entry also gives
 * it a running order number the first time.
 */
#include "engine/core/filesys.h"

#include <cstring>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/file.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"

namespace {

// kStep1 to kStep5 must stay consecutive, as the status call runs a step for any state in that
// range. kFailed and kDone hold a result until it is collected.
enum RegState { kIdle, kStep1, kStep2, kStep3, kStep4, kStep5, kFailed, kDone };

// The one registration in progress. It is static because an asynchronous read goes on filling
// trailer or table after the step that started it has returned.
struct AsyncReg {
    // The disc library needs read targets aligned to 32 bytes.
    alignas(32) u8 trailer[kZfaTrailerBytes];
    int state;
    // Start of the archive within the opened file: 0 for a plain archive, the entry's offset for a
    // nested one.
    int base;
    int size;
    int tableBytes;
    int entryCount;
    u8* table;
    bool async;
};

} // namespace

static ZfaTOC zfa[kFileSysMaxArchives];
// Also the index of the record that a registration in progress is filling.
static int nmbrZfas = 0;
static FileSysLoadInterceptHandler pLoadInterceptHandler = nullptr;
// Starts at 1 because an orderId of 0 marks an entry not numbered yet.
static u16 fileOrderId = 1;

// The missing files named since FileSys_ForgetMissing; past the table's end a name is
// named again rather than lost.
enum { kMissingNamesMax = 48, kMissingNameMax = 64 };
static char missingNames[kMissingNamesMax][kMissingNameMax];
static int missingCount = 0;
static AsyncReg asyncReg;

static int CompareEntry(const void* key, const void* element) {
    return Str_CompareIgnoreCase(static_cast<const char*>(key),
                                 static_cast<const ZfaFileEntry*>(element)->name);
}

// A binary search, so it works only while the entries are sorted by name with case ignored. An
// archive that kept no entries has a null table and finds nothing.
static ZfaFileEntry* Search(const ZfaTOC& toc, const char* name) {
    if (!toc.entries || toc.entryCount <= 0) return nullptr;
    return static_cast<ZfaFileEntry*>(
        Util_BinarySearch(name, toc.entries, toc.entryCount, sizeof(ZfaFileEntry), CompareEntry));
}

ZfaFileEntry* FileSys_FindBestEntry(const char* name, int* archiveIndex) {
    ZfaFileEntry* best = nullptr;
    int bestIndex = -1;
    if (name) {
        for (int i = 0; i < nmbrZfas; i++) {
            ZfaFileEntry* e = Search(zfa[i], name);
            if (!e) continue;
            // Each later copy is compared with the current best, not with its neighbour. With
            // equal sizes and stamps 5, 7, 5 in archives 0, 1, 2, archive 0 is taken, 1 is passed
            // over and 2 replaces 0.
            if (!best || (e->stamp == best->stamp && e->size == best->size)) {
                best = e;
                bestIndex = i;
            }
        }
    }
    if (archiveIndex) *archiveIndex = bestIndex;
    return best;
}

int FileSys_GetArchiveCount() {
    return nmbrZfas;
}
const ZfaTOC* FileSys_GetArchive(int index) {
    return index >= 0 && index < nmbrZfas ? &zfa[index] : nullptr;
}

// Zero is a valid file handle, so clearing alone would make an empty record claim handle 0.
static void ResetRecord(ZfaTOC& toc) {
    memset(&toc, 0, sizeof(toc));
    toc.handle = -1;
    toc.asyncHandle = -1;
}

void FileSys_InitModule() {
    for (ZfaTOC& toc : zfa)
        ResetRecord(toc);
    nmbrZfas = 0;
    pLoadInterceptHandler = nullptr;
    fileOrderId = 1;
    missingCount = 0;
    memset(&asyncReg, 0, sizeof(asyncReg));
    asyncReg.state = kIdle;
}

// Stays true after the last step until the status call has handed out the result, so a new
// registration is refused until then.
static bool InProgress() {
    return asyncReg.state != kIdle;
}

// Gives back the handle and the raw table and leaves the archive count alone, so the next
// registration reuses the same record.
static void FailRegistration(ZfaTOC& toc) {
    if (toc.handle >= 0) File_Close(toc.handle);
    toc.handle = -1;
    Orn_TempFree(asyncReg.table);
    asyncReg.table = nullptr;
    asyncReg.state = kFailed;
}

bool FileSys_RegisterArchive(const char* name, bool async) {
    if (!name) return false;
    if (InProgress()) {
        OSReport("FileSys: %s: another archive is being registered\n", name);
        return false;
    }
    if (nmbrZfas >= kFileSysMaxArchives) {
        OSReport("FileSys: %s: no room for a ninth archive\n", name);
        return false;
    }
    ZfaTOC& toc = zfa[nmbrZfas];
    ResetRecord(toc);
    const char* path = name;
    int base = 0, size = 0;
    int container = -1;
    // A name found in a registered archive is a nested archive: the container's file is opened and
    // base points at the entry. As offsets count from the start of that file, this also holds for
    // an archive nested deeper.
    ZfaFileEntry* inner = FileSys_FindBestEntry(name, &container);
    if (inner) {
        FileSys_SetOrder(inner);
        path = zfa[container].path;
        base = inner->offset;
        size = inner->size;
    } else {
        size = File_Length(name);
    }
    // Checked before the copies, which have no bounds of their own. The state is still kIdle here,
    // so returning leaves nothing to collect.
    if (strlen(path) >= sizeof(toc.path) || strlen(name) >= sizeof(toc.name)) {
        OSReport("FileSys: %s: name too long for an archive\n", name);
        return false;
    }
    strcpy(toc.path, path);
    strcpy(toc.name, name);
    asyncReg.table = nullptr;
    asyncReg.async = async;
    if (size < kZfaMinSize) {
        // A missing archive (the patch and update archives mostly are) is no news; one that
        // is there and too small is named.
        if (size >= 0)
            OSReport("FileSys: %s: %d bytes is too small for an archive; archive skipped\n", name,
                     size);
        asyncReg.state = kFailed;
    } else {
        toc.handle = File_Open(toc.path, async ? kFileReadAsync : kFileRead);
        asyncReg.base = base;
        asyncReg.size = size;
        asyncReg.state = toc.handle >= 0 ? kStep1 : kFailed;
    }
    // True only says that the registration was accepted. A missing file or a failed open shows up
    // as -1 from the first status call.
    if (async) return true;
    int status;
    while ((status = FileSys_GetAsyncRegistrationStatus()) == 0) {
    }
    return status == 1;
}

// Runs the next registration step; false when it must wait for the disc.
static void RunStep(ZfaTOC& toc) {
    // kStep1 only seeks and has no read to wait for. The later steps may use the handle or the
    // data only once the previous read has ended.
    if (asyncReg.state != kStep1 && File_IsBusy(toc.handle)) return;
    AsyncReg& r = asyncReg;
    switch (r.state) {
    case kStep1:
        File_Seek(toc.handle, r.base + r.size - kZfaTrailerBytes, 0);
        r.state = kStep2;
        break;
    case kStep2:
        // Wipes what an earlier registration left, so that old trailer can't be taken for this
        // one.
        memset(r.trailer, 0xFF, sizeof(r.trailer));
        if (File_Read(toc.handle, r.trailer, kZfaTrailerBytes, kZfaTrailerBytes) < 0) {
            FailRegistration(toc);
            break;
        }
        r.state = kStep3;
        break;
    case kStep3:
        // An asynchronous read reports its error only after it has ended, so it is checked here,
        // before the trailer is parsed.
        if (File_ReadFailed(toc.handle) ||
            !Zfa_ParseTrailer(r.trailer, r.size, toc.name, &r.entryCount, &r.tableBytes)) {
            FailRegistration(toc);
            break;
        }
        // The table ends 8 bytes before the end of the archive. With base 0, size 10000 and a
        // table of 1000 bytes the seek goes to 8992.
        File_Seek(toc.handle, r.base + r.size - (r.tableBytes + 8), 0);
        r.state = kStep4;
        break;
    case kStep4:
        r.table = static_cast<u8*>(Orn_TempAlloc(r.tableBytes));
        if (!r.table) {
            OSReport("FileSys: %s: no memory for a table of %d bytes\n", toc.name, r.tableBytes);
            FailRegistration(toc);
            break;
        }
        if (File_Read(toc.handle, r.table, r.tableBytes, r.tableBytes) < 0) {
            FailRegistration(toc);
            break;
        }
        r.state = kStep5;
        break;
    case kStep5: {
        if (File_ReadFailed(toc.handle)) {
            FailRegistration(toc);
            break;
        }
        // The first pass, without a target, only counts the entries to keep; the second fills a
        // block of exactly that size. Both need the same arguments, or the count would not fit the
        // block.
        int kept = Zfa_ParseEntries(r.table, r.tableBytes, r.entryCount, r.base, r.size, toc.name,
                                    nullptr);
        int bytes = kept * int(sizeof(ZfaFileEntry));
        ZfaFileEntry* entries = nullptr;
        if (kept > 0) {
            entries =
                static_cast<ZfaFileEntry*>(r.async ? Orn_TempAlloc(bytes) : Orn_HeapAlloc(bytes));
            if (!entries) {
                OSReport("FileSys: %s: no memory for %d entries\n", toc.name, kept);
                FailRegistration(toc);
                break;
            }
            memset(entries, 0, size_t(bytes));
            Zfa_ParseEntries(r.table, r.tableBytes, r.entryCount, r.base, r.size, toc.name,
                             entries);
        }
        toc.entries = entries;
        toc.entryCount = kept;
        Orn_TempFree(r.table);
        r.table = nullptr;
        // FileSys_Load reads synchronously through this handle, so the asynchronous one is
        // replaced.
        if (r.async) {
            File_Close(toc.handle);
            toc.handle = File_Open(toc.path, kFileRead);
        }
        r.state = kDone;
        break;
    }
    default:
        break;
    }
}

// Drives the registration: each call runs at most one step. Done and failed are reported once,
// after which the state is idle and the next call returns 2.
int FileSys_GetAsyncRegistrationStatus() {
    // With all eight records in use the index would run past the array; no step runs then, so the
    // clamped record is not touched.
    ZfaTOC& toc = zfa[nmbrZfas < kFileSysMaxArchives ? nmbrZfas : kFileSysMaxArchives - 1];
    if (asyncReg.state >= kStep1 && asyncReg.state <= kStep5) RunStep(toc);
    switch (asyncReg.state) {
    case kIdle:
        return 2;
    case kFailed:
        asyncReg.state = kIdle;
        return -1;
    case kDone:
        asyncReg.state = kIdle;
        // Only now does the new record become visible to lookups.
        nmbrZfas++;
        return 1;
    default:
        return 0;
    }
}

bool FileSys_DeregisterArchive(const char* name) {
    if (!name) return false;
    for (int i = 0; i < nmbrZfas; i++) {
        ZfaTOC& toc = zfa[i];
        if (Str_CompareIgnoreCase(toc.name, name) != 0) continue;
        // An asynchronous handle still in use stays open. No record names it after this, so
        // FileSys_Close will really close it.
        if (toc.asyncHandle >= 0 && toc.asyncHandleFree) File_Close(toc.asyncHandle);
        File_Close(toc.handle);
        Orn_TempFree(toc.entries);
        // A registration in progress lives in the record after the last one: it moves too.
        int last = nmbrZfas + (InProgress() ? 1 : 0);
        if (last > kFileSysMaxArchives) last = kFileSysMaxArchives;
        // With three archives, a fourth in progress and index 1 removed, last is 4: records 2 and
        // 3 move to 1 and 2, and the pending one is again at index nmbrZfas.
        for (int j = i; j + 1 < last; j++)
            zfa[j] = zfa[j + 1];
        ResetRecord(zfa[last - 1]);
        nmbrZfas--;
        return true;
    }
    return false;
}

void* FileSys_Load(const char* name, int* sizeOut, void* buffer, int copySize) {
    int index = -1;
    ZfaFileEntry* entry = FileSys_FindBestEntry(name, &index);
    // Asked before the missing-entry check, so a handler can also serve names that no archive
    // holds. It must then set the size itself.
    if (pLoadInterceptHandler) {
        int flag = 0;
        void* served = pLoadInterceptHandler(name, sizeOut, buffer, copySize, &flag);
        if (served) return served;
    }
    if (!entry) return nullptr;
    if (sizeOut) *sizeOut = entry->size;
    bool allocated = false;
    if (!buffer) {
        // Rounds up to whole 32-byte units with room for the NUL: 63 bytes give 64, 64 give 96,
        // and an empty file gives 32.
        int bytes = (entry->size + 32) & ~31;
        buffer = Util_WildcardPatternMatch(entry->name, gpTempMemFilePatterns)
                     ? Orn_TempAlloc(bytes)
                     : Orn_HeapAlloc(bytes);
        if (!buffer) {
            OSReport("FileSys_Load: no memory for %s (%d bytes)\n", entry->name, bytes);
            return nullptr;
        }
        allocated = true;
        copySize = bytes;
    } else if (copySize < 0) {
        copySize = entry->size;
    }
    if (entry->size > 0) {
        // All loads from an archive share its handle, so the position must be set each time.
        File_Seek(zfa[index].handle, entry->offset, 0);
        if (File_Read(zfa[index].handle, buffer, entry->size, copySize) < 0) {
            OSReport("FileSys_Load: read error on %s\n", entry->name);
            if (allocated) Orn_TempFree(buffer);
            return nullptr;
        }
    }
    // After the read: the read works in whole 32-byte units and may fill the byte after the
    // data, so the terminator is written last.
    if (allocated) static_cast<u8*>(buffer)[entry->size] = 0;
    FileSys_SetOrder(entry);
    return buffer;
}

bool FileSys_Exists(const char* name, int* sizeOut) {
    ZfaFileEntry* e = FileSys_FindBestEntry(name, nullptr);
    if (e && sizeOut) *sizeOut = e->size;
    return e != nullptr;
}

int FileSys_Open(const char* name, int* sizeOut, bool async) {
    int index = -1;
    ZfaFileEntry* e = FileSys_FindBestEntry(name, &index);
    if (!e) return -1;
    FileSys_SetOrder(e);
    ZfaTOC& toc = zfa[index];
    int handle;
    if (async) {
        // One asynchronous handle per archive is kept open for reuse. While it is in use a further
        // open gets a new handle, which takes its place in the record; the older one is then
        // closed for real by FileSys_Close.
        if (toc.asyncHandle >= 0 && toc.asyncHandleFree) {
            handle = toc.asyncHandle;
        } else {
            handle = File_Open(toc.path, kFileReadAsync);
            if (handle >= 0) toc.asyncHandle = handle;
        }
        if (handle >= 0) toc.asyncHandleFree = false;
    } else {
        handle = File_Open(toc.path, kFileRead);
    }
    if (handle < 0) return -1;
    if (sizeOut) *sizeOut = e->size;
    File_Seek(handle, e->offset, 0);
    return handle;
}

void FileSys_Close(int handle) {
    if (handle < 0) return;
    for (int i = 0; i < nmbrZfas; i++) {
        // The cached handle is only marked free, ready for the next asynchronous open.
        if (zfa[i].asyncHandle == handle) {
            zfa[i].asyncHandleFree = true;
            return;
        }
    }
    File_Close(handle);
}

// Gives an offset only when the last registered archive serves the name, otherwise -1.
int FileSys_GetOffset(const char* name) {
    int index = -1;
    ZfaFileEntry* e = FileSys_FindBestEntry(name, &index);
    return e && index == nmbrZfas - 1 ? e->offset : -1;
}

int FileSys_Save(const char* name, int flag, const void* data, int size) {
    int handle = File_Open(File_FileServerOutputFilename(name), flag ? kFileWriteFlag : kFileWrite);
    if (handle < 0) return -1;
    File_Write(handle, data, size);
    File_Close(handle);
    return 0;
}

// Returns the previous handler so that the caller can put it back; null turns interception off.
FileSysLoadInterceptHandler FileSys_SetLoadInterceptHandler(FileSysLoadInterceptHandler handler) {
    FileSysLoadInterceptHandler previous = pLoadInterceptHandler;
    pLoadInterceptHandler = handler;
    return previous;
}

// Finds text (ignoring case) inside name.
static const char* FindNoCase(const char* name, const char* text) {
    int n = int(strlen(text));
    for (const char* p = name; *p; p++)
        if (strnicmp(p, text, n) == 0) return p;
    return nullptr;
}

// Looks only in the last registered archive. A variant that is absent or already numbered is left
// as it is.
static void NumberVariant(const char* variant, u16 tag) {
    if (nmbrZfas <= 0) return;
    ZfaFileEntry* e = Search(zfa[nmbrZfas - 1], variant);
    if (e && e->orderId == 0) {
        e->orderId = fileOrderId++;
        e->languageTag = tag;
    }
}

// Numbers entries in order of first use; later uses change nothing. With the languageOrder
// parameter the other language variants are numbered right after the English file, as if used
// next.
void FileSys_SetOrder(ZfaFileEntry* entry) {
    if (!entry || entry->orderId != 0) return;
    entry->orderId = fileOrderId++;
    if (!System_GetCommandLineParameter("languageOrder", false)) return;
    const char* name = entry->name;
    if (const char* p = FindNoCase(name, ".ENGLISH")) {
        int n = int(p - name);
        entry->languageTag = 1;
        NumberVariant(Str_Printf("%.*s.FRENCH", n, name), 2);
        NumberVariant(Str_Printf("%.*s.SPANISH", n, name), 3);
        NumberVariant(Str_Printf("%.*s.GERMAN", n, name), 4);
        NumberVariant(Str_Printf("%.*s.ITALIAN", n, name), 5);
    } else if (const char* q = FindNoCase(name, "EN.")) {
        // For "menuEN.dat" n is 4 and rest is "dat", which gives "menuFR.dat", "menuES.dat" and so
        // on.
        int n = int(q - name);
        const char* rest = q + 3;
        entry->languageTag = 1;
        NumberVariant(Str_Printf("%.*sFR.%s", n, name, rest), 2);
        NumberVariant(Str_Printf("%.*sES.%s", n, name, rest), 3);
        NumberVariant(Str_Printf("%.*sDE.%s", n, name, rest), 4);
        NumberVariant(Str_Printf("%.*sIT.%s", n, name, rest), 5);
    }
}

void FileSys_Update() {}

bool FileSys_IsText(const void* data, int size) {
    if (!data || size <= 0) return true;
    const u8* p = static_cast<const u8*>(data);
    int control = 0;
    for (int i = 0; i < size; i++) {
        u8 c = p[i];
        if (c == 0) return false;
        if ((c < 32 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 127) control++;
    }
    // Integer division: 40 bytes may hold 2 control characters, fewer than 16 bytes none.
    return control <= size / 16;
}

void FileSys_WarnUnusable(const char* name, const char* what, const char* result) {
    OSReport("%s is unusable: %s; %s\n", name ? name : "(no name)", what, result);
}

void FileSys_WarnMissing(const char* name, const char* result) {
    if (!name) name = "(no name)";
    for (int i = 0; i < missingCount; i++)
        if (Str_CompareIgnoreCase(missingNames[i], name) == 0) return;
    if (missingCount < kMissingNamesMax)
        snprintf(missingNames[missingCount++], kMissingNameMax, "%s", name);
    FileSys_WarnUnusable(name, "it is missing", result);
}

void FileSys_ForgetMissing() {
    // The old names stay in the table but lie past the count, so they are no longer compared.
    missingCount = 0;
}

void FileSys_RefuseDisc() {
    DVD_RefuseDisc();
}
