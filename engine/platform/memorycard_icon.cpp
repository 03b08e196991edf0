#include "engine/platform/memorycard_icon.h"

// The disc file layer that reads "/icons/icon.tpl" is not part of the engine yet: until it
// is, the saves carry no icon.
u8* MemoryCard_ReadIconFile(int* size) {
    *size = 0;
    return nullptr;
}

void MemoryCard_FreeIconFile(u8* file) {
    (void)file;
}
