// Large blocks of zeroed memory for the console's emulated memories. The pages come from an
// anonymous mapping, so they read as zero and cost nothing until the program touches them.
#pragma once
#include <cstddef>

// A block of `bytes` zero bytes, page-aligned; null when the system refuses it.
void* Host_MapZeroed(size_t bytes);
// Gives a block from Host_MapZeroed back (the same size); null is ignored.
void Host_Unmap(void* block, size_t bytes);
