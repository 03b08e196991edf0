// PtrList: a fixed-capacity list of pointers in one array with a moving head. Free slots lie
// below the head, live entries run from the head up to a null end. Adding stores in front of
// the head; removing moves the head entry into the freed slot, so order is not kept and the
// most recently added entry is found first. Empty slots hold the marker 0xDEADBEEF.
// Capacity 0 gives the shared empty list, to which nothing can be added. PtrPool is the
// variant that owns its objects in the same block: its free slots point at free objects.
#pragma once
#include <cstdint>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/tempmem.h"

// The value of a slot that holds nothing.
inline void* PtrList_Marker() {
    return reinterpret_cast<void*>(uintptr_t(0xDEADBEEFu));
}

// The terminating null of every empty list of capacity 0.
extern void* gPtrListEmpty[1];

template <typename T> class PtrList {
  public:
    T** slots = nullptr; // capacity + 1 entries, the last one null
    int capacity = 0;
    int head = 0;

    // Allocates the array from the current heap; false when there is no memory (the list is
    // then the empty list).
    bool Create(int count) {
        Release();
        if (count <= 0) return true;
        T** block = static_cast<T**>(Orn_HeapAlloc(int(sizeof(T*)) * (count + 1)));
        if (!block) return false;
        for (int i = 0; i < count; i++)
            block[i] = static_cast<T*>(PtrList_Marker());
        block[count] = nullptr;
        slots = block;
        capacity = head = count;
        return true;
    }
    void Release() {
        if (slots && slots != reinterpret_cast<T**>(gPtrListEmpty))
            OrnHeap::FreeFromAnyHeap(slots, nullptr, 0);
        slots = reinterpret_cast<T**>(gPtrListEmpty);
        capacity = head = 0;
    }
    // The first live entry; iterate up to the null end.
    T** Head() const { return slots ? slots + head : reinterpret_cast<T**>(gPtrListEmpty); }
    int Count() const { return capacity - head; }
    // False when the list is full: the pointer is not kept.
    bool Add(T* item) {
        if (head <= 0) return false;
        slots[--head] = item;
        return true;
    }
    // Removes the entry; an entry not in the list changes nothing.
    bool Destroy(T* item) {
        for (int i = head; i < capacity; i++) {
            if (slots[i] != item) continue;
            slots[i] = slots[head];
            slots[head++] = static_cast<T*>(PtrList_Marker());
            return true;
        }
        return false;
    }
    bool Contains(const T* item) const {
        for (int i = head; i < capacity; i++)
            if (slots[i] == item) return true;
        return false;
    }
};

// A pool of count objects in one block with the list of pointers to them: Take hands out a
// free object (the one below the head), Give returns one by swapping its entry with the head
// entry and moving the head up.
template <typename T> class PtrPool {
  public:
    T** slots = nullptr; // count + 1 pointers, then the objects
    int capacity = 0;
    int head = 0;

    bool Create(int count) {
        slots = nullptr;
        capacity = head = 0;
        if (count <= 0) return true;
        int pointers = int(sizeof(T*)) * (count + 1);
        pointers = (pointers + 15) & ~15;
        u8* block = static_cast<u8*>(Orn_HeapAlloc(pointers + int(sizeof(T)) * count));
        if (!block) return false;
        slots = reinterpret_cast<T**>(block);
        T* objects = reinterpret_cast<T*>(block + pointers);
        for (int i = 0; i < count; i++) {
            new (&objects[i]) T();
            slots[i] = &objects[i];
        }
        slots[count] = nullptr;
        capacity = head = count;
        return true;
    }
    T** Head() const { return slots ? slots + head : reinterpret_cast<T**>(gPtrListEmpty); }
    int Count() const { return capacity - head; }
    T* Take() {
        if (head <= 0) return nullptr;
        return slots[--head];
    }
    bool Give(T* item) {
        for (int i = head; i < capacity; i++) {
            if (slots[i] != item) continue;
            slots[i] = slots[head];
            slots[head++] = item;
            return true;
        }
        return false;
    }
};
