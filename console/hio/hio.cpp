/*
 * Wraps stdio files that live below the configured host folder. HIO_Open checks the mode, maps the
 * name with HIO_HostPath and returns a heap-allocated HIOFile, which owns its FILE until HIO_Close
 * releases both. The calls on a handle tolerate null.
 */
#include "console/hio/hio.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "console/dvd/dvd.h"
#include "host/host.h"

struct HIOFile {
    FILE* file;
};

bool HIO_HostPath(const char* name, char* out, int size) {
    const std::string& root = Host_Settings().hostDir;
    if (!name || root.empty()) return false;
    // name[4] is read only after four characters have matched, so a short name is not overrun.
    // "HOME/a.txt" becomes "a.txt".
    if (strncasecmp(name, "home", 4) == 0 && (name[4] == '\\' || name[4] == '/')) name += 5;
    return DVD_ResolvePath(root.c_str(), name, false, out, size);
}

// Creates every folder on the way to the file.
static void MakeParents(const std::string& path) {
    for (size_t i = 1; i < path.size(); i++) {
        if (path[i] != '/') continue;
        // The result is ignored because existing folders are normal; a real failure shows up in
        // the fopen that follows. The part after the last slash is the file itself and is not
        // created.
        mkdir(path.substr(0, i).c_str(), 0755);
    }
}

HIOFile* HIO_Open(const char* name, const char* mode) {
    if (!mode || (strcmp(mode, "rb") != 0 && strcmp(mode, "wb") != 0 && strcmp(mode, "ab") != 0))
        return nullptr;
    char path[4096];
    if (!HIO_HostPath(name, path, sizeof(path))) return nullptr;
    if (mode[0] != 'r') MakeParents(path);
    FILE* f = fopen(path, mode);
    if (!f) return nullptr;
    return new HIOFile{f};
}

size_t HIO_Read(void* buffer, size_t size, size_t count, HIOFile* file) {
    return file ? fread(buffer, size, count, file->file) : 0;
}

size_t HIO_Write(const void* data, size_t size, size_t count, HIOFile* file) {
    return file ? fwrite(data, size, count, file->file) : 0;
}

int HIO_Seek(HIOFile* file, long offset, int origin) {
    static const int kWhence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (!file || origin < 0 || origin > 2) return -1;
    return fseek(file->file, offset, kWhence[origin]);
}

long HIO_Tell(HIOFile* file) {
    return file ? ftell(file->file) : -1;
}

long HIO_Length(HIOFile* file) {
    if (!file) return -1;
    // The position is remembered and restored, so asking for the length does not disturb reading
    // or writing.
    long here = ftell(file->file);
    fseek(file->file, 0, SEEK_END);
    long length = ftell(file->file);
    fseek(file->file, here, SEEK_SET);
    return length;
}

void HIO_Close(HIOFile* file) {
    if (!file) return;
    fclose(file->file);
    delete file;
}
