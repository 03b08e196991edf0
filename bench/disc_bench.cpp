// Name lookup over a 20,000-entry archive and parsing a 1 MB ini file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/os/os.h"
#include "engine/core/archive.h"
#include "engine/core/endian.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "host/host.h"

namespace {

OrnHeap sHeap;

// Both benchmarks call this first, so whichever one runs first brings the memory up and later
// calls return at once. The memory size is set before OSInit, and the 96 MB main heap has to fit
// inside those 128 MB.
void StartMemory() {
    static bool started = false;
    if (started) return;
    started = true;
    Host_Settings().memMB = 128;
    OSInit();
    Orn_CreateOSHeapOverArena();
    Orn_StartMainHeap(&sHeap, 96 * 1024 * 1024, 64);
}

// A 20,000-entry archive table parsed by the engine, then looked up by name.
void BM_ArchiveLookup(benchmark::State& state) {
    StartMemory();
    const int n = 20000;
    std::vector<std::string> names;
    // The number after w wraps at 40, so entry 41 is levels/w01/prop_00041.gmd and the list is not
    // yet in name order.
    for (int i = 0; i < n; i++)
        names.push_back(Str_Printf("levels/w%02d/prop_%05d.gmd", i % 40, i));
    // The binary search below needs this order, made with the same case-insensitive comparison
    // that it uses.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return Str_CompareIgnoreCase(a.c_str(), b.c_str()) < 0;
    });
    // The zero fill ends each name: the names are 25 characters long, well short of the field at
    // byte 36. The writes below step by 64 bytes, which must match kZfaEntryBytes.
    std::vector<uint8_t> table(size_t(n) * kZfaEntryBytes, 0);
    for (int i = 0; i < n; i++) {
        memcpy(&table[size_t(i) * 64], names[size_t(i)].c_str(), names[size_t(i)].size());
        WriteLE32(&table[size_t(i) * 64 + 36], 100);
        WriteLE32(&table[size_t(i) * 64 + 44], uint32_t(i) * 128);
    }
    std::vector<ZfaFileEntry> entries(n);
    Zfa_ParseEntries(table.data(), int(table.size()), n, 0, n * 128 + int(table.size()) + 8,
                     "bench", entries.data());
    ZfaTOC toc = {};
    toc.entries = entries.data();
    toc.entryCount = n;
    size_t i = 0;
    for (auto _ : state) {
        // 7919 shares no factor with 20,000, so every name is looked up once per 20,000 iterations
        // in a scattered order: 0, 7919, 15838, 3757 and so on. Every lookup is for a name in the
        // table.
        const std::string& name = names[(i++ * 7919) % names.size()];
        auto compare = [](const void* key, const void* element) {
            return Str_CompareIgnoreCase(static_cast<const char*>(key),
                                         static_cast<const ZfaFileEntry*>(element)->name);
        };
        void* hit = Util_BinarySearch(name.c_str(), toc.entries, n, sizeof(ZfaFileEntry), compare);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_ArchiveLookup);

// About 1 MB of ini text with sections, blocks, comments and repeated names.
std::string MakeIni() {
    std::string text;
    int i = 0;
    // The size is tested only between whole groups, so the text ends on a complete block, slightly
    // past 1 MB at most.
    while (text.size() < 1024 * 1024) {
        text += Str_Printf("[Prop_%d]   // a prop of the level with its place and looks\r\n", i);
        text += Str_Printf("Model = prop_%d.mdl            // the model drawn for this prop\r\n",
                           i % 300);
        text += "pos = 1.25, 2.5, -3.75          // where the prop stands in the world\r\n";
        text += "colour = #255 #128 0 #64         // tint, on the 0..255 scale\r\n";
        text += "Path\r\n{\r\n    point = 0 0 0     // start of the path\r\n    point = 1 0 1     "
                "// end\r\n}\r\n";
        i++;
    }
    return text;
}

void BM_IniParse1MB(benchmark::State& state) {
    StartMemory();
    // Static, so the text is built once even when the library calls this function again with
    // another iteration count.
    static const std::string text = MakeIni();
    OrnIni ini{};
    for (auto _ : state) {
        // The override covers only the parse; it is off again before Deinit, which is part of the
        // timed work.
        OrnHeap::ActivateTempMemOverride();
        ini.ParseData(text.c_str(), int(text.size()), kIniFlagNoEmptyLines);
        OrnHeap::DeactivateTempMemOverride();
        benchmark::DoNotOptimize(ini.lines);
        // Read before Deinit, and assigned rather than added, so it reports the lines of one
        // parse.
        state.counters["lines"] = ini.lineCount;
        ini.Deinit();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_IniParse1MB)->Unit(benchmark::kMillisecond);

} // namespace
