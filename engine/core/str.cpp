/*
 * Provides a packed string cache, short-lived formatted strings, case-blind comparison, pattern
 * matching, binary search and bit-level reading and writing. The cache keeps its strings back to
 * back behind its header: byte 0 is the empty string, the others start at byte 1, and an empty
 * string marks the end. Formatted and copied strings share one static scratch buffer that is
 * reused in a circle, so a result lasts only until later calls come round to it.
 */
#include "engine/core/str.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/heap.h"

const char* gpTempMemFilePatterns = "*.gsb;*.qsm";

// ---- OrnStringCache ----

OrnStringCache* OrnStringCache::Create(int size) {
    // Init writes bytes 0, 1 and size - 1, which takes at least three bytes.
    if (size < 3) size = 3;
    size_t bytes = sizeof(OrnStringCache) + size_t(size);
    OrnHeap* heap = OrnHeap::Current();
    void* block = heap ? heap->Alloc(int(bytes), nullptr, 0) : Orn_SysAlloc(bytes);
    if (!block) return nullptr;
    OrnStringCache* cache = static_cast<OrnStringCache*>(block);
    cache->Init(size);
    return cache;
}

void OrnStringCache::Init(int bytes) {
    size = bytes;
    char* data = Data();
    memset(data, 1, size_t(size));
    data[0] = 0;
    data[1] = 0;
    data[size - 1] = 0;
}

// Gives the position of the end marker, where the next string goes: 1 for an empty cache, 5 once
// "abc" is stored.
int OrnStringCache::GetUsedLength() const {
    const char* data = Data();
    int p = 1;
    while (p < size && data[p] != 0)
        p += int(strlen(data + p)) + 1;
    return p;
}

// Null and empty strings both yield byte 0. Add relies on this, since it takes the length of s
// only after Find has failed.
const char* OrnStringCache::Find(const char* s) const {
    const char* data = Data();
    if (!s || !*s) return data;
    size_t len = strlen(s);
    int p = 1;
    while (p < size && data[p] != 0) {
        size_t stored = strlen(data + p);
        if (stored == len && Str_CompareIgnoreCase(data + p, s) == 0) return data + p;
        p += int(stored) + 1;
    }
    return nullptr;
}

const char* OrnStringCache::Add(const char* s) {
    const char* found = Find(s);
    if (found) return found;
    int end = GetUsedLength();
    int len = int(strlen(s));
    // The string, its NUL and the new end marker must fit in front of the last byte.
    if (end + len + 2 > size - 1) {
        OSReport("OrnStringCache: no room for \"%s\"\n", s);
        return nullptr;
    }
    char* data = Data();
    memcpy(data + end, s, size_t(len) + 1);
    data[end + len + 1] = 0;
    return data + end;
}

// Shrinks the cache to its contents, after which no further string fits. With "abc" stored, 5
// bytes are used and size becomes 7. If there is no current heap or it refuses, the cache stays as
// it was.
OrnStringCache* OrnStringCache::Optimise() {
    int used = GetUsedLength();
    OrnHeap* heap = OrnHeap::Current();
    if (!heap || !heap->ReAlloc(this, int(sizeof(OrnStringCache)) + used + 2, nullptr, 0))
        return this;
    size = used + 2;
    Data()[used + 1] = 0;
    return this;
}

// Needs the same situation as Create: the block goes to the current heap if there is one,
// otherwise to the system.
void OrnStringCache::Destroy() {
    OrnHeap* heap = OrnHeap::Current();
    if (heap)
        heap->Free(this, nullptr, 0);
    else
        Orn_SysFree(this);
}

// ---- scratch buffer ----

static char sBuffer[16384];
static int sBufferIndex = 0;

// Reserves the string and its NUL in steps of 16 bytes: length 15 takes 16, length 16 takes 32. It
// wraps while fewer than 1024 bytes remain, so the next writer always has room for its longest
// string.
static const char* AdvanceScratch(int length) {
    char* result = sBuffer + sBufferIndex;
    sBufferIndex += (length + 16) & ~15;
    if (sBufferIndex + 1024 > int(sizeof(sBuffer))) sBufferIndex = 0;
    return result;
}

// Text beyond 1023 characters is cut, and a formatting error gives an empty string.
const char* Str_Printf(const char* format, ...) {
    char* out = sBuffer + sBufferIndex;
    va_list args;
    va_start(args, format);
    int n = vsnprintf(out, 1024, format, args);
    va_end(args);
    if (n < 0) n = 0, out[0] = 0;
    if (n > 1023) n = 1023;
    return AdvanceScratch(n);
}

// Copies at most n characters, stopping at a NUL; null text gives an empty string.
const char* Str_CopyString(const char* text, int n) {
    char* out = sBuffer + sBufferIndex;
    if (n > 1023) n = 1023;
    int i = 0;
    for (; text && i < n && text[i]; i++)
        out[i] = text[i];
    out[i] = 0;
    return AdvanceScratch(i);
}

const char* Str_FindChar(const char* text, int c) {
    if (!text || c == 0) return nullptr;
    for (; *text; text++)
        if (*text == char(c)) return text;
    return nullptr;
}

static inline unsigned char Lower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

int Str_CompareIgnoreCase(const char* a, const char* b) {
    const unsigned char* pa = (const unsigned char*)a;
    const unsigned char* pb = (const unsigned char*)b;
    for (;; pa++, pb++) {
        int ca = Lower(*pa), cb = Lower(*pb);
        if (ca != cb || ca == 0) return ca - cb;
    }
}

// Compares as signed characters, so bytes from 0x80 up sort before ASCII, whereas
// Str_CompareIgnoreCase sorts them after it.
int strnicmp(const char* a, const char* b, int n) {
    for (int i = 0; i < n; i++) {
        signed char ca = (signed char)Lower((unsigned char)a[i]);
        signed char cb = (signed char)Lower((unsigned char)b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
    return 0;
}

// The array must be sorted in the order compare uses, with the key as its first argument. Among
// equal elements any one may be returned; a count of 0 gives null.
void* Util_BinarySearch(const void* key, const void* array, int count, int elementSize,
                        UtilCompareFn compare) {
    int low = 0, high = count - 1;
    while (low <= high) {
        int middle = (low + high) >> 1;
        const char* element = (const char*)array + size_t(middle) * size_t(elementSize);
        int c = compare(key, element);
        if (c == 0) return (void*)element;
        if (c < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

// Compares n characters ignoring case.
static bool EqualNoCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (Lower((unsigned char)a[i]) != Lower((unsigned char)b[i])) return false;
    return true;
}

// Tries the patterns between semicolons in turn, splitting each at its first star into a head and
// a tail. For "*.gsb" the head is empty and the last four characters of "level.gsb" match the
// tail.
bool Util_WildcardPatternMatch(const char* name, const char* patterns) {
    if (!name || !patterns || !*patterns) return false;
    size_t nameLen = strlen(name);
    const char* p = patterns;
    while (true) {
        const char* headEnd = p;
        while (*headEnd && *headEnd != '*' && *headEnd != ';')
            headEnd++;
        size_t headLen = size_t(headEnd - p);
        const char* tail = headEnd;
        size_t tailLen = 0;
        const char* next = headEnd;
        if (*headEnd == '*') {
            tail = headEnd + 1;
            next = tail;
            while (*next && *next != ';')
                next++;
            tailLen = size_t(next - tail);
        }
        bool headOk = headLen <= nameLen && EqualNoCase(name, p, headLen);
        bool tailOk = tailLen <= nameLen && EqualNoCase(name + nameLen - tailLen, tail, tailLen);
        if (headOk && tailOk) return true;
        if (*next != ';') return false;
        p = next + 1;
    }
}

// Bits are taken from the lowest of each byte upwards, and the first one read becomes bit 0 of the
// result.
u32 BitStream_Read(const void* buffer, int* position, int bits) {
    const u8* bytes = (const u8*)buffer;
    if (bits > 32) bits = 32;
    u32 value = 0;
    for (int i = 0; i < bits; i++) {
        int p = *position + i;
        if ((bytes[p >> 3] >> (p & 7)) & 1) value |= 1u << i;
    }
    *position += bits;
    return value;
}

// Mirrors BitStream_Read and leaves neighbouring bits alone. Writing 5 in 3 bits at position 6
// sets bit 6 and clears bit 7 of byte 0, then sets bit 0 of byte 1; the position becomes 9.
void BitStream_Write(void* buffer, int* position, int bits, u32 value) {
    u8* bytes = (u8*)buffer;
    if (bits > 32) bits = 32;
    for (int i = 0; i < bits; i++) {
        int p = *position + i;
        u8 mask = u8(1u << (p & 7));
        if ((value >> i) & 1)
            bytes[p >> 3] |= mask;
        else
            bytes[p >> 3] &= u8(~mask);
    }
    *position += bits;
}
