/*
 * Wraps mmap and munmap, turning MAP_FAILED, which is not null, into null so callers test one
 * value.
 */
#include "host/memory.h"

#include <sys/mman.h>

void* Host_MapZeroed(size_t bytes) {
    if (bytes == 0) return nullptr;
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void Host_Unmap(void* block, size_t bytes) {
    if (block && bytes) munmap(block, bytes);
}
