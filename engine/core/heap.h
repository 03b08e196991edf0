// Engine heaps: one block of memory per heap, lasting data bumped up from the bottom,
// short-lived data in slot-tracked temporary blocks from the top. A stack of heaps chooses
// where ordinary allocations go; marks release a game state's allocations as a whole.
#pragma once
#include <cstddef>
#include <new>

#include "console/types.h"

// Under AddressSanitizer the heaps poison what is not handed out (the free space, the gaps
// between temporary blocks, freed temporary blocks and a redzone after each bump block), so
// that a read past a block inside a heap is reported like one past a malloc'd block. Code
// that touches heap memory wholesale unpoisons it first with Orn_UnpoisonMemory.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORN_HEAP_POISON 1
#endif
#endif
#if !defined(ORN_HEAP_POISON) && defined(__SANITIZE_ADDRESS__)
#define ORN_HEAP_POISON 1
#endif
#ifdef ORN_HEAP_POISON
#include <sanitizer/asan_interface.h>
inline void Orn_PoisonMemory(const void* p, size_t n) {
    if (p && n) ASAN_POISON_MEMORY_REGION(p, n);
}
inline void Orn_UnpoisonMemory(const void* p, size_t n) {
    if (p && n) ASAN_UNPOISON_MEMORY_REGION(p, n);
}
#else
inline void Orn_PoisonMemory(const void*, size_t) {}
inline void Orn_UnpoisonMemory(const void*, size_t) {}
#endif

// One temporary block's record. The slot table follows a heap's data region; with 64-bit
// pointers a record takes 32 bytes (16 on the console).
struct OrnHeapSlot {
    u8* address;
    int size; // -1: free
    const char* file;
    int line;
};

class OrnHeap {
  public:
    enum { kMaxMarks = 8, kMaxListed = 4, kStackSize = 808 };
#ifdef ORN_HEAP_POISON
    // Least poisoned space after a bump block before the next one starts.
    enum { kRedzone = 16 };
#else
    enum { kRedzone = 0 };
#endif

    // ---- module ----
    static void InitModule();
    static OrnHeap* Pop();
    static OrnHeap* Current();
    static OrnHeap* Main();
    // False when no listed heap holds the block (nothing is freed then).
    static bool FreeFromAnyHeap(void* ptr, const char* file, int line);
    static void GetHeapStatistics(int* count, int* total, int* bump, int* temp, int* fifth);
    static void ActivateTempMemOverride() {
        tempMemOverride++;
    }
    static void DeactivateTempMemOverride() {
        tempMemOverride--;
    }
    static void SetTempMemOverrideStatus(bool on) {
        tempMemOverride = on ? 1 : 0;
    }
    static int TempMemOverride() {
        return tempMemOverride;
    }

    // ---- one heap ----
    void Init(int size, int slotCount, const char* name, void* memory);
    void Push();
    void DeInit();
    void* Alloc(int size, const char* file, int line);
    void* ReAlloc(void* ptr, int newSize, const char* file, int line);
    void Free(void* ptr, const char* file, int line);
    void* TAlloc(int size, const char* file, int line, bool quiet);
    void* TReAlloc(void* ptr, int newSize, const char* file, int line);
    void TFree(void* ptr, const char* file, int line);
    u8* Mark();
    u8* Release(u8* mark);
    bool ExistsInHeap(const void* ptr) const {
        return (const u8*)ptr >= base && (const u8*)ptr < end;
    }
    void GetMemoryStatistics(int* bump, int* temp, int* free) const;
    bool IsWithinAHeap() const;
    void DumpFragmentation() {}

    // Largest number of bytes in use (bump plus temporary region) seen so far.
    int PeakUsed() const {
        return peakUsed;
    }
    const char* Name() const {
        return name;
    }

    u8* base;
    u8* end;
    u8* lastAlloc;
    u8* top;
    u8* marks[kMaxMarks];
    int markCount;
    bool externalMemory;
    OrnHeapSlot* slots;
    int slotCount;
    u8* tempLow;
    int tempUsed;
    char name[16];

  private:
    void NoteUse();
    void ReportFull(int size);
    int peakUsed;
    bool reportedFull;

    static OrnHeap* heapList[kMaxListed];
    static OrnHeap* heapObjects[kStackSize];
    static int currentHeap;
    static int tempMemOverride;
};

// Makes the OS heap the whole arena (32-byte aligned), as the console's start-up does after
// OSInit; everything else is allocated from it.
void Orn_CreateOSHeapOverArena();
// Starts the heap module and `heap` as the main heap of `bytes` bytes and `slots` temporary
// slots taken from the OS heap, and pushes it as the current heap (it takes no mark). The
// start-up of the game, the disc tool, the fuzz targets, the benchmarks and the tests share it.
void Orn_StartMainHeap(OrnHeap* heap, int bytes, int slots);

// The system allocator: the console's OS heap, used before any engine heap exists.
void* Orn_SysAlloc(size_t size);
void Orn_SysFree(void* ptr);

// Allocation with a file and line tag: the current heap, or the system allocator when no
// heap is current. Every call site passes a null file and line 0 (ORN_NEW).
void* operator new(size_t size, const char* file, int line) noexcept;
void* operator new[](size_t size, const char* file, int line) noexcept;
void operator delete(void* ptr, const char* file, int line) noexcept;
void operator delete[](void* ptr, const char* file, int line) noexcept;

#define ORN_NEW new (static_cast<const char*>(nullptr), 0)

// Destroys an object made with ORN_NEW and gives its memory back to whichever heap holds it.
template <typename T> void Orn_Delete(T* obj) {
    if (!obj) return;
    obj->~T();
    OrnHeap::FreeFromAnyHeap(obj, nullptr, 0);
}
