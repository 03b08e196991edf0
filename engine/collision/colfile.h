// Reading collision files from the disc.
#pragma once

// Reads "<name>.cgr" whole through the file system into a new block of the current heap; null
// when the file is missing or cannot be read. The size is written on success.
void* OrnCollision_ReadCgrFile(const char* name, int* size);
