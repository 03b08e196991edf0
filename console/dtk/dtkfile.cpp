#include "console/dtk/dtkfile.h"

#include "console/dvd/dvd.h"
#include "console/os/os.h"

// The whole track through the disc library (a path that would leave the disc fails there).
bool DTK_ReadWholeFile(const char* path, std::vector<u8>& out) {
    DVDFileInfo info;
    if (!path || !DVDOpen(path, &info)) return false;
    u32 length = DVDGetLength(&info);
    out.assign((length + 31) & ~31u, 0);
    bool ok = true;
    const u32 chunk = 0x100000;
    for (u32 at = 0; at < length && ok; at += chunk) {
        u32 n = length - at < chunk ? (length - at + 31) & ~31u : chunk;
        ok = DVDReadPrio(&info, out.data() + at, s32(n), s32(at), 2) >= 0;
    }
    DVDClose(&info);
    if (!ok) {
        OSReport("DTK: read error on %s\n", path);
        return false;
    }
    out.resize(length);
    return true;
}
