/*
 * Reads an archive's table from memory in two steps: the trailer gives the entry count and table
 * size, then the entries are filtered and converted for the caller. The count and size from the
 * first step are what the second needs. A bad trailer rejects the archive, while a bad entry costs
 * only itself.
 */
#include "engine/core/archive.h"

#include <cstring>

#include "console/os/os.h"
#include "engine/core/endian.h"

bool Zfa_ParseTrailer(const u8* trailer, int archiveSize, const char* archiveName, int* entryCount,
                      int* tableBytes) {
    s32 n = s32(ReadLE32(trailer + kZfaTrailerBytes - 8));
    s32 m = s32(ReadLE32(trailer + kZfaTrailerBytes - 4));
    if (n <= 0 || n > kZfaMaxEntries) {
        OSReport("FileSys: %s: its table is damaged (entry count %d out of range 1..%d); "
                 "archive skipped\n",
                 archiveName, n, kZfaMaxEntries);
        return false;
    }
    // Worked out in 64 bits, since a damaged m could overflow an int. With n = 2 and m = 1, t is
    // 128 + 256 = 384 and the archive needs at least 392 bytes.
    s64 t = s64(kZfaEntryBytes) * n + s64(kZfaRecordBytes) * m;
    if (m < 0 || t + 8 > s64(archiveSize)) {
        OSReport("FileSys: %s: its table is damaged (%d entries and %d records do not fit "
                 "%d bytes); archive skipped\n",
                 archiveName, n, m, archiveSize);
        return false;
    }
    *entryCount = n;
    *tableBytes = int(t);
    // Having passed the size check, t is below archiveSize, so the cast to int above loses
    // nothing.
    return true;
}

int Zfa_ParseEntries(const u8* table, int tableBytes, int entryCount, int baseOffset,
                     int archiveSize, const char* archiveName, ZfaFileEntry* out) {
    if (!table || entryCount < 0 || s64(entryCount) * kZfaEntryBytes > tableBytes) return 0;
    int kept = 0, damaged = 0;
    for (int i = 0; i < entryCount; i++) {
        const u8* raw = table + size_t(i) * kZfaEntryBytes;
        s32 offset = s32(ReadLE32(raw + 44));
        if (offset < 0) continue; // a removed file
        const void* nul = memchr(raw, 0, kZfaNameField);
        s32 size = s32(ReadLE32(raw + 36));
        int nameLength = nul ? int(static_cast<const u8*>(nul) - raw) : kZfaNameField;
        s64 end = s64(offset) + size;
        // The stored field has 36 bytes but the name in memory only 32, so names over 31
        // characters are rejected.
        if (!nul || nameLength >= kZfaNameMax || size < 0 || end > archiveSize ||
            s64(baseOffset) + end > 0x7FFFFFFF) {
            damaged++;
            continue;
        }
        if (out) {
            ZfaFileEntry& e = out[kept];
            // Clearing first also supplies the name's final NUL.
            memset(&e, 0, sizeof(e));
            memcpy(e.name, raw, size_t(nameLength));
            e.size = size;
            e.offset = baseOffset + offset;
            e.stamp = ReadLE32(raw + 48);
        }
        // Counted even without out, so a first call can size the array for a second.
        kept++;
    }
    if (damaged)
        OSReport("FileSys: %s: %d damaged table entries skipped; the rest are kept\n", archiveName,
                 damaged);
    return kept;
}
