// The host files of a slot's folder, one per card file in the GCI layout: the card's 64-byte
// big-endian directory entry, then the file's blocks. The folder's scan, the writes that
// replace a host file whole, and the game codes that name them.
#include "console/card/card.h"

#include "console/bigendian.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

#include "console/card/cardinternal.h"
#include "host/host.h"
#include "host/savefiles.h"

using namespace cardlib;

namespace {

const u8 kDefaultGame[4] = {'D', 'R', 'V', 'E'};
const u8 kDefaultCompany[2] = {'0', '0'};

bool IsSuffix(const std::string& name, const char* suffix) {
    size_t n = strlen(suffix);
    return name.size() > n && strcasecmp(name.c_str() + name.size() - n, suffix) == 0;
}

void EncodeEntry(const Entry& e, u8* h) {
    memcpy(h + 0x00, e.gameName, 4);
    memcpy(h + 0x04, e.company, 2);
    h[0x06] = 0xFF;
    h[0x07] = e.bannerFormat;
    memcpy(h + 0x08, e.fileName, CARD_FILENAME_MAX);
    Console_PutBE32(h + 0x28, e.time);
    Console_PutBE32(h + 0x2C, e.iconAddr);
    Console_PutBE16(h + 0x30, e.iconFormat);
    Console_PutBE16(h + 0x32, e.iconSpeed);
    h[0x34] = e.permission;
    h[0x35] = e.copyTimes;
    Console_PutBE16(h + 0x36, e.startBlock);
    Console_PutBE16(h + 0x38, e.blockCount);
    Console_PutBE16(h + 0x3A, 0xFFFF);
    Console_PutBE32(h + 0x3C, e.commentAddr);
}

void DecodeEntry(const u8* h, Entry& e) {
    memcpy(e.gameName, h + 0x00, 4);
    memcpy(e.company, h + 0x04, 2);
    e.bannerFormat = h[0x07];
    memcpy(e.fileName, h + 0x08, CARD_FILENAME_MAX);
    e.time = Console_BE32(h + 0x28);
    e.iconAddr = Console_BE32(h + 0x2C);
    e.iconFormat = Console_BE16(h + 0x30);
    e.iconSpeed = Console_BE16(h + 0x32);
    e.permission = h[0x34];
    e.copyTimes = h[0x35];
    e.startBlock = Console_BE16(h + 0x36);
    e.blockCount = Console_BE16(h + 0x38);
    e.commentAddr = Console_BE32(h + 0x3C);
}

// The card file name of a host file of this game ("<maker>-<game>-<name>.gci", as
// CARD_HostFileName writes it), for a file whose own entry cannot be read. False for a
// name of another game or one that does not decode.
bool NameFromHostFile(const std::string& hostName, char out[CARD_FILENAME_MAX]) {
    char prefix[16];
    CARD_HostFileName(gGame, gCompany, "", prefix, sizeof(prefix));
    size_t head = strlen(prefix) - 4; // without ".gci"
    if (hostName.size() <= head + 4 || hostName.compare(0, head, prefix, head) != 0) return false;
    std::string name;
    for (size_t i = head; i < hostName.size() - 4; i++) {
        char c = hostName[i];
        if (c == '%') {
            if (i + 2 >= hostName.size() - 4 || !isxdigit(u8(hostName[i + 1])) ||
                !isxdigit(u8(hostName[i + 2])))
                return false;
            c = char(std::stoi(hostName.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        name += c;
    }
    if (name.empty() || name.size() > CARD_FILENAME_MAX || name.find('\0') != std::string::npos)
        return false;
    memset(out, 0, CARD_FILENAME_MAX);
    memcpy(out, name.data(), name.size());
    // Only the spelling CARD_HostFileName gives counts, so one card file name has one host
    // file and no two host files claim the same card file.
    char again[256];
    CARD_HostFileName(gGame, gCompany, out, again, sizeof(again));
    return hostName == again;
}

// Makes the directory entry of one host file. A file of exactly its entry and whole blocks
// is read as it is; one padded after whole blocks is read without its padding (a copy
// tool's doing; the blocks decide whether it is sound). A file of ours is listed as damaged
// when it is shorter than its entry says, when its entry cannot be read, or when its entry
// does not name this very host file (a changed byte in its codes or name, another file's
// entry, a file renamed in the folder): the program finds it under the name its host file
// carries, cannot read it and asks the player, instead of taking its name for a free one and
// writing over it. Such a file of another game is left out, as it is never touched anyway.
// False: not listed (reported).
bool EntryFromHostFile(s32 chan, const std::string& name, const std::string& path,
                       const std::vector<u8>& bytes, Entry& e) {
    const size_t fingerprint = std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    auto report = [&](const std::string& text) { ReportOnce(chan, text, fingerprint); };
    const int maxBlocks = kTotalBlocks - CARD_SYSTEM_BLOCKS;
    if (bytes.size() >= size_t(kEntrySize)) DecodeEntry(bytes.data(), e);
    bool entryReadable =
        bytes.size() >= size_t(kEntrySize) && e.blockCount > 0 && e.blockCount <= maxBlocks;
    char entryHostName[256] = {};
    if (entryReadable)
        CARD_HostFileName(e.gameName, e.company, e.fileName, entryHostName, sizeof(entryHostName));
    if (!entryReadable || name != entryHostName) {
        char fileName[CARD_FILENAME_MAX];
        if (!NameFromHostFile(name, fileName)) {
            report("skipping " + path +
                   (entryReadable ? ": its directory entry is that of " + std::string(entryHostName)
                                  : ": not a card file"));
            return false;
        }
        e = Entry();
        memcpy(e.gameName, gGame, 4);
        memcpy(e.company, gCompany, 2);
        memcpy(e.fileName, fileName, CARD_FILENAME_MAX);
        size_t body = bytes.size() > size_t(kEntrySize) ? bytes.size() - kEntrySize : 0;
        size_t blocks = (body + CARD_SECTOR_SIZE - 1) / CARD_SECTOR_SIZE;
        e.blockCount = u16(blocks < 1 ? 1 : blocks > size_t(maxBlocks) ? maxBlocks : blocks);
        e.damaged = true;
        report(path +
               (entryReadable ? ": its directory entry is that of " + std::string(entryHostName)
                              : ": its directory entry is damaged") +
               "; listed as a damaged file");
        return true;
    }
    size_t whole = size_t(kEntrySize) + size_t(e.blockCount) * CARD_SECTOR_SIZE;
    bool ours = memcmp(e.gameName, gGame, 4) == 0 && memcmp(e.company, gCompany, 2) == 0;
    if (bytes.size() < whole && !ours) {
        report("skipping " + path + ": its size does not match its block count");
        return false;
    }
    if (bytes.size() < whole) {
        e.damaged = true;
        report(path + ": shorter than its " + std::to_string(e.blockCount) +
               " blocks; listed as a damaged file");
    } else if (bytes.size() > whole) {
        report(path + ": " + std::to_string(bytes.size() - whole) +
               " bytes after its blocks are ignored");
    }
    return true;
}

// Whether the slot's folder takes writes now (looked at afresh each time).
bool FolderWritable(Slot& s, s32 chan) {
    std::string error;
    if (Host_FolderWritable(s.folder, &error)) return true;
    Report(chan, error);
    return false;
}

bool ReadCode(const std::string& path) {
    std::vector<u8> bytes;
    if (!Host_ReadFile(path, bytes, 1u << 20, nullptr) || bytes.size() < 6) return false;
    for (int i = 0; i < 6; i++)
        if (bytes[i] < 0x20 || bytes[i] > 0x7E) return false;
    memcpy(gGame, bytes.data(), 4);
    memcpy(gCompany, bytes.data() + 4, 2);
    return true;
}

} // namespace

namespace cardlib {

u8 gGame[4];
u8 gCompany[2];

bool Scan(Slot& s, s32 chan) {
    ClearDirectory(s);
    std::vector<std::string> names;
    if (!Host_ListFolder(s.folder, names)) {
        ReportOnce(chan, "cannot read the folder " + s.folder);
        return false;
    }
    const size_t maxSize = kEntrySize + size_t(kTotalBlocks) * CARD_SECTOR_SIZE;
    for (const std::string& name : names) {
        std::string path = s.folder + "/" + name;
        if (name[0] == '.' && IsSuffix(name, ".gci.tmp")) {
            Host_RemoveFile(path, nullptr);
            continue;
        }
        if (!IsSuffix(name, ".gci")) continue;
        std::vector<u8> bytes;
        std::string error;
        // A file that cannot be read (or is larger than a card) still holds its name:
        // it is listed as damaged when it is one of ours.
        if (!Host_ReadFile(path, bytes, maxSize, &error)) {
            ReportOnce(chan, error);
            bytes.clear();
        }
        Entry e;
        if (!EntryFromHostFile(chan, name, path, bytes, e)) continue;
        e.ours = memcmp(e.gameName, gGame, 4) == 0 && memcmp(e.company, gCompany, 2) == 0;
        char fileName[CARD_FILENAME_MAX + 1] = {};
        memcpy(fileName, e.fileName, CARD_FILENAME_MAX);
        if (e.ours && FindOurs(s, fileName)) {
            ReportOnce(chan, "skipping " + path + ": a second file named " + fileName);
            continue;
        }
        Entry* slot = nullptr;
        for (Entry& d : s.dir)
            if (!d.used) {
                slot = &d;
                break;
            }
        if (!slot || FreeBlockCount(s) < e.blockCount) {
            ReportOnce(chan, "skipping " + path + ": the card is full");
            continue;
        }
        e.used = true;
        e.onHost = true;
        e.hostPath = path;
        if (e.ours && !e.damaged)
            e.data.assign(bytes.begin() + kEntrySize,
                          bytes.begin() + kEntrySize + long(e.blockCount) * CARD_SECTOR_SIZE);
        e.startBlock = AllocateBlocks(s, e.blockCount, e.startBlock);
        *slot = std::move(e);
    }
    return true;
}

std::string HostPathOf(const Slot& s, const Entry& e) {
    char name[256];
    CARD_HostFileName(e.gameName, e.company, e.fileName, name, sizeof(name));
    return s.folder + "/" + name;
}

s32 WriteHostFile(Slot& s, s32 chan, Entry& e) {
    if (e.damaged) {
        Report(chan, "not writing over the damaged file " + e.hostPath);
        return CARD_RESULT_BROKEN;
    }
    if (PulledForWrite(s)) return CARD_RESULT_NOCARD;
    if (!FolderWritable(s, chan)) return CARD_RESULT_IOERROR;
    const bool listed = !e.hostPath.empty();
    const std::string path = listed ? e.hostPath : HostPathOf(s, e);
    std::vector<u8> bytes(kEntrySize + e.data.size());
    EncodeEntry(e, bytes.data());
    memcpy(bytes.data() + kEntrySize, e.data.data(), e.data.size());
    std::string error;
    if (!Host_WriteTempFile(path, bytes.data(), bytes.size(), &error)) {
        Report(chan, error);
        return CARD_RESULT_IOERROR;
    }
    if (CrashHere(s)) return CARD_RESULT_NOCARD;
    if (!Host_CommitTempFile(path, &error, listed)) {
        bool inTheWay = errno == EEXIST;
        Report(chan, inTheWay ? error + "; the card's directory does not list it" : error);
        return inTheWay ? CARD_RESULT_EXIST : CARD_RESULT_IOERROR;
    }
    s.hostWrites++;
    e.hostPath = path;
    e.onHost = true;
    return CARD_RESULT_READY;
}

s32 RemoveHostFile(Slot& s, s32 chan, Entry& e) {
    if (!e.onHost) return CARD_RESULT_READY;
    if (PulledForWrite(s)) return CARD_RESULT_NOCARD;
    if (!FolderWritable(s, chan)) return CARD_RESULT_IOERROR;
    if (CrashHere(s)) return CARD_RESULT_NOCARD;
    std::string error;
    if (!Host_RemoveFile(e.hostPath, &error)) {
        Report(chan, error);
        return CARD_RESULT_IOERROR;
    }
    s.hostWrites++;
    return CARD_RESULT_READY;
}

s32 MoveHostFile(Slot& s, s32 chan, const Entry& e, Entry& renamed) {
    if (!e.onHost) return CARD_RESULT_READY;
    if (PulledForWrite(s)) return CARD_RESULT_NOCARD;
    if (!FolderWritable(s, chan)) return CARD_RESULT_IOERROR;
    const std::string path = HostPathOf(s, renamed);
    std::vector<u8> bytes(kEntrySize + e.data.size());
    EncodeEntry(renamed, bytes.data());
    memcpy(bytes.data() + kEntrySize, e.data.data(), e.data.size());
    std::string error;
    if (!Host_WriteTempFile(path, bytes.data(), bytes.size(), &error)) {
        Report(chan, error);
        return CARD_RESULT_IOERROR;
    }
    if (CrashHere(s)) return CARD_RESULT_NOCARD;
    if (!Host_CommitTempFile(path, &error, false)) {
        bool inTheWay = errno == EEXIST;
        Report(chan, error);
        return inTheWay ? CARD_RESULT_EXIST : CARD_RESULT_IOERROR;
    }
    s.hostWrites++;
    renamed.hostPath = path;
    // The file is whole under its new name; a stale old one is listed under its own name by
    // the next scan, and the game's scan removes it.
    if (!Host_RemoveFile(e.hostPath, &error)) Report(chan, error);
    return CARD_RESULT_READY;
}

void ReadGameCodes() {
    memcpy(gGame, kDefaultGame, 4);
    memcpy(gCompany, kDefaultCompany, 2);
    const std::string& disc = Host_Settings().discDir;
    if (disc.empty()) return;
    if (!ReadCode(disc + "/sys/boot.bin")) ReadCode(disc + "/boot.bin");
}

} // namespace cardlib

// ---------------------------------------------------------------------------------------
// Host side and fault injection

void CARD_GetGameCodes(char gameName[4], char company[2]) {
    memcpy(gameName, gGame, 4);
    memcpy(company, gCompany, 2);
}

void CARD_HostFileName(const u8 gameName[4], const u8 company[2], const char* fileName, char* out,
                       int outSize) {
    std::string name;
    auto add = [&name](const u8* text, int n) {
        for (int i = 0; i < n && text[i]; i++) {
            u8 c = text[i];
            bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
            if (plain) {
                name += char(c);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof(hex), "%%%02X", c);
                name += hex;
            }
        }
    };
    add(company, 2);
    name += '-';
    add(gameName, 4);
    name += '-';
    add(reinterpret_cast<const u8*>(fileName), CARD_FILENAME_MAX);
    name += ".gci";
    if (outSize > 0) std::snprintf(out, size_t(outSize), "%s", name.c_str());
}
