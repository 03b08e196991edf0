// Where the save icons come from: the texture palette file "/icons/icon.tpl", read from the
// disc directly rather than through the archives.
#pragma once
#include "console/types.h"

// The file's bytes and their count, or null when the disc has no icon file.
u8* MemoryCard_ReadIconFile(int* size);
void MemoryCard_FreeIconFile(u8* file);
