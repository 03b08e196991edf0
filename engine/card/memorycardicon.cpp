/*
 * Reads the whole icon file into a temporary buffer that the caller hands back through
 * MemoryCard_FreeIconFile. A missing, empty or short-read file gives null and leaves the size at
 * 0.
 */
#include "engine/card/memorycardicon.h"

#include "engine/core/file.h"
#include "engine/core/tempmem.h"

static const char kIconFile[] = "/icons/icon.tpl";

u8* MemoryCard_ReadIconFile(int* size) {
    *size = 0;
    int length = File_Length(kIconFile);
    if (length <= 0) return nullptr;
    int handle = File_Open(kIconFile, kFileRead);
    if (handle < 0) return nullptr;
    u8* file = static_cast<u8*>(Orn_TempAlloc(length));
    int got = file ? File_Read(handle, file, length, length) : -1;
    File_Close(handle);
    if (got < length) {
        Orn_TempFree(file);
        return nullptr;
    }
    *size = length;
    return file;
}

void MemoryCard_FreeIconFile(u8* file) {
    Orn_TempFree(file);
}
