// disctool's cutscene commands (the engine is started by the caller for the dump).
#pragma once

// "disctool cam OUT SOURCE.txt": a camera file from its text source (tools/cam/camwriter.h).
int Cutscene_MakeCamera(const char* out, const char* sourcePath);
// "disctool tq2 DISCDIR NAME [FRAME ...]": what the game reads from "NAME.tq2", then the
// camera and each actor's running bars and position at each frame given.
int Cutscene_Dump(const char* name, char** frames, int frameCount);
