#include "engine/core/globals.h"

// The engine's defaults: memory pools, model instances, heap slots and switches. The game
// overrides some of them in Game_InitSystem before the modules size themselves from them.
OrnDefaultWord gOrnDefaults[kOrnDefaultWords] = {
    {0}, {0}, {0},         {0},    {0},   {0}, {0}, {512}, {2},  {0}, {0}, // 0-10
    {1}, {0}, {.f = 0.5f},                                                 // 11-13
    {0}, {0}, {0},         {2500}, {256},                                  // 14-18
    {0}, {0}, {0},         {0},    {0},   {0}, {0}, {128},                 // 19-26
    {0}, {0}, {0},         {0},    {0},   {0}, {0}, {0},   {20}, {1},      // 27-36
    {0}, {0}, {0},         {256},  {0},   {0},                             // 37-42
};

int gFrameCounter = 0;
float gUpdateTimeDelta = 1.0f / 60.0f;
OSThread* pMainThread = nullptr;
Font* gpDebugFont = nullptr;
bool soundInitialised = false;
