// The input is ".bad" animation-script text: parsed into a script block, whose entries,
// events and names are then read back.
#include <cstdint>
#include <cstring>

#include "engine/core/heap.h"
#include "engine/fx/animscript.h"
#include "fuzz/fuzzenv.h"

// Where the names' lengths go, so that reading them is not optimised away.
static volatile size_t gSink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OrnHeap* heap = Fuzz_Start();
    u8* mark = heap->Mark();
    int used = 0;
    OrnAnimScriptData* d =
        OrnAnimScript_Parse(reinterpret_cast<const char*>(data), int(size), "fuzz.bad", &used);
    if (d) {
        size_t sum = strlen(d->meshName) + strlen(d->skeletonName);
        for (int i = 0; i < d->entryCount; i++) {
            const OrnAnim& a = d->entries[i];
            sum += strlen(a.name) + size_t(a.start + a.end);
            for (int k = 0; k < a.eventCount; k++)
                sum += strlen(a.events[k].name);
            for (int k = 0; k < a.soundEventCount; k++)
                sum += strlen(a.soundEvents[k].name);
        }
        gSink = sum; // every name was read
    }
    heap->Release(mark);
    if (heap->tempUsed != 0) __builtin_trap(); // a temporary block was lost
    return 0;
}
