// Reading a streamed track's file from the disc (the streamer reads whole tracks ahead).
#pragma once
#include <vector>

#include "console/types.h"

bool DTK_ReadWholeFile(const char* path, std::vector<u8>& out);
