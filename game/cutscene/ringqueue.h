// A fixed-capacity ring queue whose storage comes from the current heap: entry i (0 the
// oldest) lies at (head + i) modulo capacity. Pushing onto a full queue drops the oldest.
#pragma once
#include "engine/core/heap.h"

template <typename T> struct RingQueue {
    int capacity;
    int count;
    int head;
    T* items;

    // Storage for n entries; without memory the queue holds nothing (capacity 0).
    void Init(int n) {
        count = head = 0;
        items = n > 0 ? static_cast<T*>(operator new(sizeof(T) * size_t(n), __FILE__, __LINE__))
                      : nullptr;
        capacity = items ? n : 0;
    }
    void Deinit() {
        if (items) OrnHeap::FreeFromAnyHeap(items, __FILE__, __LINE__);
        items = nullptr;
        capacity = count = head = 0;
    }
    bool Empty() const { return count == 0; }
    T* At(int i) { return i >= 0 && i < count ? &items[(head + i) % capacity] : nullptr; }
    T* Front() { return At(0); }
    void Push(const T& item) {
        if (capacity == 0) return;
        if (count == capacity) Pop();
        items[(head + count) % capacity] = item;
        count++;
    }
    void Pop() {
        if (count == 0) return;
        head = (head + 1) % capacity;
        count--;
    }
    void Clear() { count = head = 0; }
};
