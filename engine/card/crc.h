// CRC-32 as zlib computes it (reflected polynomial 0xEDB88320): the check value of save files.
#pragma once
#include "console/types.h"

// CRC-32 of `size` bytes: initial value 0xFFFFFFFF, final complement.
u32 Crc_Calculate(const void* data, int size);
// The table-driven step alone, without the initial value and the final complement.
u32 Crc_Update(unsigned int crc, const void* data, int size);
