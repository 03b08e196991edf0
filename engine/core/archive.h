// The archive (".zfa") format: file data, then a little-endian table of 64-byte entries
// sorted by name, M 256-byte records, and the counts N and M in the last 8 bytes. These
// functions read the table from bytes already in memory, checking every field against the
// archive's size.
#pragma once
#include "console/types.h"

enum {
    kZfaEntryBytes = 64,
    kZfaRecordBytes = 256,
    kZfaTrailerBytes = 32,
    kZfaMaxEntries = 0x40000,
    kZfaNameField = 36, // bytes of the name field in an entry
    kZfaNameMax = 32,   // bytes of the in-memory name, NUL included
    // Smallest archive that can hold one entry and the counts.
    kZfaMinSize = kZfaEntryBytes + 8,
};

struct ZfaFileEntry {
    char name[kZfaNameMax];
    int size;
    int offset; // absolute in the opened file: the archive's base plus the stored offset
    u16 orderId;
    u16 languageTag;
    u32 stamp;
};

// Reads N and M from the last 32 bytes of an archive of archiveSize bytes. Returns false (with
// a warning naming the archive) when N is outside 1..262144 or the tables do not fit; else
// stores N and the table size T = 64 N + 256 M.
bool Zfa_ParseTrailer(const u8* trailer, int archiveSize, const char* archiveName, int* entryCount,
                      int* tableBytes);

// Reads entryCount raw entries (tableBytes must hold them), keeping in file order those whose
// offset is not negative and whose name, size and offset are sound. Writes them to out (when
// not null) and returns how many were kept. Damaged entries are skipped with one warning.
int Zfa_ParseEntries(const u8* table, int tableBytes, int entryCount, int baseOffset,
                     int archiveSize, const char* archiveName, ZfaFileEntry* out);
