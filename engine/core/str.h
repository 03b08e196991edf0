// Small shared string helpers: the name cache, the rotating scratch buffer for short texts,
// case-insensitive comparison, binary search, file-name patterns and bit streams.
#pragma once
#include <cstddef>

#include "console/types.h"

// A fixed block of NUL-separated names, each stored once regardless of letter case. Byte 0
// of the data is the empty string; the list ends with an empty string.
class OrnStringCache {
  public:
    static OrnStringCache* Create(int size);
    void Init(int size);
    const char* Find(const char* s) const;
    // Returns the stored copy, or null (with a warning) when the block is full.
    const char* Add(const char* s);
    int GetUsedLength() const;
    OrnStringCache* Optimise();
    void Destroy();

    char* Data() { return reinterpret_cast<char*>(this + 1); }
    const char* Data() const { return reinterpret_cast<const char*>(this + 1); }
    int Size() const { return size; }

  private:
    int size; // bytes of data following this header
    // Fills the header to 16 bytes, so the data after it keeps the block's alignment.
    [[maybe_unused]] int pad[3];
};

// Formats into the rotating 16 KB scratch buffer; a result holds at most 1023 characters
// and stays valid until about 15 KB of later results have been written.
const char* Str_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Copies at most n characters (and never more than 1023) into the scratch buffer.
const char* Str_CopyString(const char* text, int n);
const char* Str_FindChar(const char* text, int c);
int Str_CompareIgnoreCase(const char* a, const char* b);
int strnicmp(const char* a, const char* b, int n);

typedef int (*UtilCompareFn)(const void* key, const void* element);
void* Util_BinarySearch(const void* key, const void* array, int count, int elementSize,
                        UtilCompareFn compare);
bool Util_WildcardPatternMatch(const char* name, const char* patterns);

// The file patterns whose loads go to temporary memory.
extern const char* gpTempMemFilePatterns;

u32 BitStream_Read(const void* buffer, int* position, int bits);
void BitStream_Write(void* buffer, int* position, int bits, u32 value);
