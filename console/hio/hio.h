// Host files of the development hardware: files on the PC that the program reads and writes
// by name. A name "home\NAME" (or a plain NAME) is the file NAME below the host folder
// (Host_Settings().hostDir); names may not leave that folder.
#pragma once
#include <cstddef>

struct HIOFile;

// Modes "rb", "wb" and "ab". Writing creates the folders on the way. Null on failure, for a
// name with a ".." component, or when no host folder is set.
HIOFile* HIO_Open(const char* name, const char* mode);
size_t HIO_Read(void* buffer, size_t size, size_t count, HIOFile* file);
size_t HIO_Write(const void* data, size_t size, size_t count, HIOFile* file);
// Origin 0 start, 1 current, 2 end; returns 0 on success.
int HIO_Seek(HIOFile* file, long offset, int origin);
long HIO_Tell(HIOFile* file);
long HIO_Length(HIOFile* file);
void HIO_Close(HIOFile* file);
// The host path a name maps to; false when the name is refused.
bool HIO_HostPath(const char* name, char* out, int size);
