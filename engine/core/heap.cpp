#include "engine/core/heap.h"

#include <cstdint>
#include <cstring>

#include "console/os/os.h"

OrnHeap* OrnHeap::heapList[kMaxListed];
OrnHeap* OrnHeap::heapObjects[kStackSize];
int OrnHeap::currentHeap = -1;
int OrnHeap::tempMemOverride = 0;

// Debug and sanitizer builds hand out temporary blocks (and the part a resized bump block
// gains) filled with 0xCD, so that a read of memory nobody wrote shows as a recognisable
// pattern; bump blocks are zeroed in every build. The fill is made as blocks are handed out,
// not over the whole heap when it is made: a tool's heap of hundreds of megabytes would
// otherwise cost its every start seconds and keep all of it resident. Release builds leave
// the memory as the arena gives it (zero pages, resident only once used).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORN_HEAP_FILL 1
#endif
#endif
#if !defined(ORN_HEAP_FILL) && (!defined(NDEBUG) || defined(__SANITIZE_ADDRESS__))
#define ORN_HEAP_FILL 1
#endif

// The pattern of memory nobody wrote (see above).
static void FillUnwritten(u8* from, u8* to) {
#ifdef ORN_HEAP_FILL
    if (from && to > from) memset(from, 0xCD, size_t(to - from));
#else
    (void)from;
    (void)to;
#endif
}

static u8* AlignDown32(u8* p) {
    return (u8*)(uintptr_t(p) & ~uintptr_t(31));
}

static void Poison(const u8* from, const u8* to) {
    if (from && to > from) Orn_PoisonMemory(from, size_t(to - from));
}
static void Unpoison(const u8* from, const u8* to) {
    if (from && to > from) Orn_UnpoisonMemory(from, size_t(to - from));
}

void* Orn_SysAlloc(size_t size) {
    return OSAlloc(u32(size));
}
void Orn_SysFree(void* ptr) {
    OSFree(ptr);
}

void OrnHeap::InitModule() {
    for (auto& h : heapList)
        h = nullptr;
    currentHeap = -1;
}

OrnHeap* OrnHeap::Pop() {
    if (currentHeap < 0) {
        OSReport("OrnHeap::Pop: the heap stack is empty\n");
        return nullptr;
    }
    return heapObjects[currentHeap--];
}

OrnHeap* OrnHeap::Current() {
    return currentHeap < 0 ? nullptr : heapObjects[currentHeap];
}
OrnHeap* OrnHeap::Main() {
    return heapList[0];
}

bool OrnHeap::FreeFromAnyHeap(void* ptr, const char* file, int line) {
    if (!ptr) return false;
    for (int i = kMaxListed - 1; i >= 0; i--) {
        if (heapList[i] && heapList[i]->ExistsInHeap(ptr)) {
            heapList[i]->Free(ptr, file, line);
            return true;
        }
    }
    return false;
}

void OrnHeap::GetHeapStatistics(int* count, int* total, int* bump, int* temp, int* fifth) {
    int* outs[5] = {count, total, bump, temp, fifth};
    for (int* o : outs)
        if (o) *o = 0;
    for (OrnHeap* h : heapList) {
        if (!h || h->IsWithinAHeap()) continue;
        int b, t, f;
        h->GetMemoryStatistics(&b, &t, &f);
        if (count) *count += 1;
        if (total) *total += b + t + f;
        if (bump) *bump += b;
        if (temp) *temp += t;
    }
}

void OrnHeap::Init(int size, int nSlots, const char* heapName, void* memory) {
    if (size < 0) size = 0;
    if (nSlots < 0) nSlots = 0;
    if (memory) {
        base = (u8*)memory;
        end = base + size - int(sizeof(OrnHeapSlot)) * nSlots;
        externalMemory = true;
    } else {
        base = (u8*)Orn_SysAlloc(size_t(size) + sizeof(OrnHeapSlot) * size_t(nSlots));
        end = base ? base + size : nullptr;
        externalMemory = false;
        // The block may hold poison left by an earlier heap that was never taken down.
        if (base) Orn_UnpoisonMemory(base, size_t(size) + sizeof(OrnHeapSlot) * size_t(nSlots));
    }
    // The temporary region's fit test assumes a 32-byte aligned end; an unaligned end
    // would let the first temporary block reach below the bump top.
    if (end) end = AlignDown32(end);
    if (!base || end < base) {
        OSReport("OrnHeap %s: no memory for a heap of %d bytes\n", heapName, size);
        base = end = nullptr;
        nSlots = 0;
    }
    // The slot table is the heap's own; everything else waits to be handed out.
    Unpoison(end, end + sizeof(OrnHeapSlot) * size_t(nSlots));
    Poison(base, end);
    lastAlloc = nullptr;
    top = base;
    markCount = 0;
    memset(name, 0, sizeof(name));
    strncpy(name, heapName ? heapName : "", sizeof(name) - 1);
    slots = (OrnHeapSlot*)end;
    slotCount = nSlots;
    tempLow = end;
    tempUsed = 0;
    peakUsed = 0;
    reportedFull = false;
    for (int i = 0; i < slotCount; i++)
        slots[i] = OrnHeapSlot{(u8*)-1, -1, nullptr, 0};
    for (auto& h : heapList) {
        if (!h) {
            h = this;
            break;
        }
    }
}

void OrnHeap::Push() {
    if (currentHeap + 1 >= kStackSize) {
        OSReport("OrnHeap::Push: the heap stack is full (%s)\n", name);
        return;
    }
    heapObjects[++currentHeap] = this;
}

void OrnHeap::DeInit() {
    // The memory goes back whole to whoever gave it.
    Unpoison(base, end);
    if (!externalMemory && base) Orn_SysFree(base);
    for (auto& h : heapList)
        if (h == this) h = nullptr;
    base = end = top = tempLow = lastAlloc = nullptr;
    slots = nullptr;
    slotCount = 0;
}

void OrnHeap::NoteUse() {
    int used = int(top - base) + int(end - tempLow);
    if (used > peakUsed) peakUsed = used;
}

void OrnHeap::ReportFull(int size) {
    if (reportedFull) return;
    reportedFull = true;
    int b, t, f;
    GetMemoryStatistics(&b, &t, &f);
    OSReport("OrnHeap %s: out of memory (%d bytes asked, %d free)\n", name, size, f);
}

void* OrnHeap::Alloc(int size, const char* file, int line) {
    if (tempMemOverride != 0) {
        OrnHeap* mainHeap = Main();
        void* block = mainHeap ? mainHeap->TAlloc(size, file, line, false) : nullptr;
        if (block) memset(block, 0, size_t(size));
        return block;
    }
    // Blocks after the first keep a redzone from the one before (sanitizer builds).
    u8* address = AlignDown32(top + 31 + (top > base ? int(kRedzone) : 0));
    // The bump region may never grow into the temporary blocks.
    if (size < 0 || !base || address > tempLow || tempLow - address < size) {
        ReportFull(size);
        return nullptr;
    }
    lastAlloc = address;
    top = address + size;
    NoteUse();
    Unpoison(address, top);
    memset(address, 0, size_t(size));
    return address;
}

void* OrnHeap::ReAlloc(void* ptr, int newSize, const char* file, int line) {
    if (tempMemOverride != 0) return TReAlloc(ptr, newSize, file, line);
    // Only the most recent bump allocation can change its size.
    if (!ptr || ptr != lastAlloc) {
        OSReport("OrnHeap %s: ReAlloc of a block that is not the last allocation\n", name);
        return nullptr;
    }
    if (newSize < 0 || tempLow - lastAlloc < newSize) {
        ReportFull(newSize);
        return nullptr;
    }
    Poison(lastAlloc + newSize, top);
    u8* oldTop = top;
    top = lastAlloc + newSize;
    Unpoison(lastAlloc, top);
    FillUnwritten(oldTop, top);
    NoteUse();
    return ptr;
}

void OrnHeap::Free(void* ptr, const char* file, int line) {
    if (!ptr) return;
    u8* p = (u8*)ptr;
    OrnHeap* mainHeap = Main();
    if (mainHeap && p >= mainHeap->tempLow && p < mainHeap->end) {
        mainHeap->TFree(ptr, file, line);
    } else if (p >= base && p <= tempLow) {
        // A bump block: it goes with the next release to a mark.
    } else {
        Orn_SysFree(ptr);
    }
}

void* OrnHeap::TAlloc(int size, const char* file, int line, bool quiet) {
    if (size < 0 || !base) return nullptr;
    for (int i = 0; i < slotCount; i++) {
        if (slots[i].size != -1) continue;
        u8* upper = end;
        for (int j = i - 1; j >= 0; j--) {
            if (slots[j].size != -1) {
                upper = slots[j].address;
                break;
            }
        }
        u8* lower = top;
        for (int j = i + 1; j < slotCount; j++) {
            if (slots[j].size != -1) {
                lower = slots[j].address + slots[j].size;
                break;
            }
        }
        intptr_t room = intptr_t(AlignDown32(upper - 1)) - intptr_t(lower);
        if (room < size) continue;
        u8* block = AlignDown32(upper - size - 1);
        if (block < lower) continue;
        slots[i] = OrnHeapSlot{block, size, file, line};
        Unpoison(block, block + size);
        FillUnwritten(block, block + size);
        if (block < tempLow) tempLow = block;
        tempUsed += size;
        NoteUse();
        return block;
    }
    if (!quiet) {
        DumpFragmentation();
        ReportFull(size);
    }
    return nullptr;
}

void OrnHeap::TFree(void* ptr, const char* file, int line) {
    (void)file;
    (void)line;
    for (int i = 0; i < slotCount; i++) {
        if (slots[i].size == -1 || slots[i].address != ptr) continue;
        tempUsed -= slots[i].size;
        Poison(slots[i].address, slots[i].address + slots[i].size);
        slots[i] = OrnHeapSlot{(u8*)-1, -1, nullptr, 0};
        if (tempLow == (u8*)ptr) {
            tempLow = end;
            for (int j = 0; j < slotCount; j++)
                if (slots[j].size != -1 && slots[j].address < tempLow) tempLow = slots[j].address;
        }
        return;
    }
}

void* OrnHeap::TReAlloc(void* ptr, int newSize, const char* file, int line) {
    if (!ptr) return TAlloc(newSize, file, line, false);
    for (int i = 0; i < slotCount; i++) {
        if (slots[i].size == -1 || slots[i].address != ptr) continue;
        int oldSize = slots[i].size;
        void* block = TAlloc(newSize, file, line, false);
        if (!block) return nullptr; // the old block stays as it was
        memmove(block, ptr, size_t(oldSize < newSize ? oldSize : newSize));
        TFree(ptr, file, line);
        return block;
    }
    return nullptr;
}

u8* OrnHeap::Mark() {
    lastAlloc = nullptr;
    if (markCount >= kMaxMarks) {
        OSReport("OrnHeap %s: more than %d marks\n", name, int(kMaxMarks));
        return top;
    }
    marks[markCount++] = top;
    return top;
}

u8* OrnHeap::Release(u8* mark) {
    if (markCount > 0) markCount--;
    // A mark from outside the bump region would move the top anywhere: ignore it.
    if (mark >= base && mark <= tempLow) {
        Poison(mark, top);
        top = mark;
    }
    lastAlloc = nullptr;
    return top;
}

void OrnHeap::GetMemoryStatistics(int* bump, int* temp, int* free) const {
    if (bump) *bump = int(top - base);
    if (temp) *temp = int(end - tempLow);
    if (free) *free = int(tempLow - top);
}

bool OrnHeap::IsWithinAHeap() const {
    for (OrnHeap* h : heapList) {
        if (!h || h == this) continue;
        if (base >= h->base && end <= h->end) return true;
    }
    return false;
}

void* operator new(size_t size, const char* file, int line) noexcept {
    OrnHeap* heap = OrnHeap::Current();
    return heap ? heap->Alloc(int(size), file, line) : Orn_SysAlloc(size);
}

void* operator new[](size_t size, const char* file, int line) noexcept {
    return operator new(size, file, line);
}

void operator delete(void* ptr, const char*, int) noexcept {
    OrnHeap::FreeFromAnyHeap(ptr, nullptr, 0);
}
void operator delete[](void* ptr, const char*, int) noexcept {
    OrnHeap::FreeFromAnyHeap(ptr, nullptr, 0);
}

void Orn_CreateOSHeapOverArena() {
    // The OS heap's records go anywhere in the arena: no poison of old engine heaps stays.
    Unpoison((u8*)OSGetArenaLo(), (u8*)OSGetArenaHi());
    void* lo = OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 1);
    lo = (void*)((uintptr_t(lo) + 31) & ~uintptr_t(31));
    void* hi = (void*)(uintptr_t(OSGetArenaHi()) & ~uintptr_t(31));
    OSSetCurrentHeap(OSCreateHeap(lo, hi));
    OSSetArenaLo(hi);
}

void Orn_StartMainHeap(OrnHeap* heap, int bytes, int slots) {
    OrnHeap::InitModule();
    heap->Init(bytes, slots, "Main", nullptr);
    heap->Push();
}
