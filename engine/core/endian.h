// Byte order. The console reads its own files big-endian; a few tables (archives,
// animations) are stored little-endian and reversed on load. The host is little-endian.
// Every field read from file bytes goes through these helpers, never through a cast.
#pragma once
#include <cstring>
#include <type_traits>

#include "console/types.h"

inline u16 Orn_Swap16(u16 v) {
    return u16((v >> 8) | (v << 8));
}
inline u32 Orn_Swap32(u32 v) {
    return __builtin_bswap32(v);
}

inline u16 ReadBE16(const void* p) {
    u16 v;
    memcpy(&v, p, 2);
    return Orn_Swap16(v);
}
inline u32 ReadBE32(const void* p) {
    u32 v;
    memcpy(&v, p, 4);
    return Orn_Swap32(v);
}
inline s16 ReadBES16(const void* p) {
    return s16(ReadBE16(p));
}
inline s32 ReadBES32(const void* p) {
    return s32(ReadBE32(p));
}
inline f32 ReadBEF32(const void* p) {
    u32 v = ReadBE32(p);
    f32 f;
    memcpy(&f, &v, 4);
    return f;
}
inline u16 ReadLE16(const void* p) {
    u16 v;
    memcpy(&v, p, 2);
    return v;
}
inline u32 ReadLE32(const void* p) {
    u32 v;
    memcpy(&v, p, 4);
    return v;
}
inline f32 ReadLEF32(const void* p) {
    f32 f;
    memcpy(&f, p, 4);
    return f;
}

inline void WriteBE16(void* p, u16 v) {
    v = Orn_Swap16(v);
    memcpy(p, &v, 2);
}
inline void WriteBE32(void* p, u32 v) {
    v = Orn_Swap32(v);
    memcpy(p, &v, 4);
}
inline void WriteBEF32(void* p, f32 f) {
    u32 v;
    memcpy(&v, &f, 4);
    WriteBE32(p, v);
}
inline void WriteLE16(void* p, u16 v) {
    memcpy(p, &v, 2);
}
inline void WriteLE32(void* p, u32 v) {
    memcpy(p, &v, 4);
}
inline void WriteLEF32(void* p, f32 f) {
    memcpy(p, &f, 4);
}

// Reverses the bytes of a float, short, int or unsigned int in place.
template <typename T> inline void ByteReverse(T& value) {
    static_assert(sizeof(T) == 2 || sizeof(T) == 4, "16- and 32-bit values only");
    u8 bytes[sizeof(T)];
    memcpy(bytes, &value, sizeof(T));
    for (size_t i = 0; i < sizeof(T) / 2; i++) {
        u8 t = bytes[i];
        bytes[i] = bytes[sizeof(T) - 1 - i];
        bytes[sizeof(T) - 1 - i] = t;
    }
    memcpy(&value, bytes, sizeof(T));
}
