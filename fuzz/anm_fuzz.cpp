// The input is an animation: its ".anm" skeleton and ".ang" key frames (the first preceded
// by its 32-bit big-endian length). The animation is created, sampled at several frames,
// blended, its matrices built, its key frames unloaded and reloaded, and destroyed.
#include <cstdint>

#include "engine/anim/animation.h"
#include "fuzz/fuzzdisc.h"

static void Sample(Animation* a) {
    for (float frame : {0.0f, 0.5f, 3.25f, 1000.0f, -2.0f}) {
        a->Tween(frame, 1.0f);
        a->Tween(frame + 1.5f, 0.4f); // blended onto the first
        a->GetPositionalOffset(frame);
    }
    int nodes = a->GetNmbrOfNodes();
    if (nodes > 0) a->TweenNode(2.0f, 0.5f, nodes - 1);
    Matrix parent;
    parent.SetIdentity();
    a->CalculateMatrices(nullptr, 0, nullptr, &parent);
    for (int i = 0; i < nodes && i < 64; i++) {
        a->GetNodeName(i);
        a->GetNodeOrigin(i);
    }
    a->GetNodeIndex("root");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    if (!heap) {
        heap = Fuzz_Start();
        Animation::InitModule();
    }
    if (size > (size_t(4) << 20)) return 0;
    const uint8_t* parts[2];
    size_t sizes[2];
    if (!Fuzz_Split(data, size, 2, parts, sizes)) return 0;
    u8* top = heap->top;
    u8* mark = heap->Mark();
    Fuzz_ServeFile("fuzz.anm", parts[0], sizes[0]);
    Fuzz_ServeFile("fuzz.ang", parts[1], sizes[1]);
    if (Animation* a = Animation::Create("fuzz", nullptr)) {
        Sample(a);
        a->UnloadGuts();
        a->ReloadGuts();
        if (!a->IsGutted()) Sample(a);
        a->Destroy();
    }
    Fuzz_ClearFiles("fuzz.anm");
    Fuzz_Require(Animation::InstanceCount() == 0, "an animation is still alive");
    Fuzz_Require(Animation::TemplateCount() == 0, "an animation template is still loaded");
    heap->Release(mark);
    Fuzz_RequireHeapClean(heap, top);
    return 0;
}
