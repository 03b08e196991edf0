// Big-endian reads and writes of the console's file and memory layouts, for the console
// layer (the engine has its own in engine/core/endian.h).
#pragma once
#include "console/types.h"

inline u16 Console_BE16(const u8* p) {
    return u16(p[0] << 8 | p[1]);
}
inline u32 Console_BE32(const u8* p) {
    return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3];
}
inline void Console_PutBE16(u8* p, u16 v) {
    p[0] = u8(v >> 8);
    p[1] = u8(v);
}
inline void Console_PutBE32(u8* p, u32 v) {
    p[0] = u8(v >> 24);
    p[1] = u8(v >> 16);
    p[2] = u8(v >> 8);
    p[3] = u8(v);
}
