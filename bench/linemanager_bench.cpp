// FindLine over 100 registered props of 100 segments each (10,000 segments): the search
// walks every line and transforms every segment, so this is its whole cost.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/heap.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/prop.h"

namespace {

struct BenchProp : OrnProp {
    BenchProp() {
        descriptor = nullptr;
        OrnProp::Init();
    }
};

void BM_FindLine10000Segments(benchmark::State& state) {
    // The manager takes its records from the current engine heap; without one it would ask
    // the console's arena, which a benchmark never starts.
    std::vector<u8> memory(size_t(8) << 20, 0);
    u8* aligned = (u8*)((uintptr_t(memory.data()) + 31) & ~uintptr_t(31));
    OrnHeap::InitModule();
    OrnHeap heap;
    heap.Init(int(memory.size()) - 64, 16, "Bench", aligned);
    heap.Push();
    NyxLineManager lines;
    lines.Init(nullptr, nullptr);
    std::vector<std::unique_ptr<BenchProp>> props;
    std::vector<Matrix> matrices(100);
    for (int p = 0; p < 100; p++) {
        props.push_back(std::make_unique<BenchProp>());
        matrices[p].SetIdentity();
        matrices[p].SetRotationYaw(0.1f * float(p));
        matrices[p].SetTranslation(OrnVector3(float(p % 10) * 50.0f, 0, float(p / 10) * 50.0f));
        NyxLineProp* r = lines.AddLine(props.back().get(), 101, kLineS | kLineDoubleSided, nullptr,
                                       &matrices[p]);
        for (int i = 0; i <= 100; i++)
            r->set->lines[0].points[i].position = OrnVector3(float(i) * 0.4f, 2.0f, 0.0f);
    }
    NyxLineTraverser t{};
    OrnVector3 facing(0, 0, 1);
    int found = 0;
    for (auto _ : state) {
        found +=
            lines.FindLine(OrnVector3(260, 2.5f, 240), 25.0f, facing, 0.0f, &t, kLineS, nullptr);
        benchmark::DoNotOptimize(t);
    }
    benchmark::DoNotOptimize(found);
    lines.Deinit();
    OrnHeap::Pop();
    heap.DeInit();
}
BENCHMARK(BM_FindLine10000Segments)->Unit(benchmark::kMicrosecond);

} // namespace
