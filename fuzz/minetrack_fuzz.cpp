// The input is the mine-cart track model "room_3b_minetrack": its ".mdl" and ".mdg" files (the
// first preceded by its 32-bit big-endian length), read by the model loader and then built
// into the track, whose every segment's splines are evaluated along it and whose successors
// are followed. Afterwards no model or temporary block may remain.
#include <cstdint>

#include "engine/anim/animation.h"
#include "engine/render/model.h"
#include "fuzz/fuzzdisc.h"
#include "game/minigames/minecart.h"
#include "tests/support/enginefixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    if (!heap) {
        heap = Fuzz_Start();
        EngineFixture_StartModels();
    }
    if (size > (size_t(4) << 20)) return 0;
    const uint8_t* parts[2];
    size_t sizes[2];
    if (!Fuzz_Split(data, size, 2, parts, sizes)) return 0;
    u8* top = heap->top;
    u8* mark = heap->Mark();
    Fuzz_ServeFile("room_3b_minetrack.mdl", parts[0], sizes[0]);
    Fuzz_ServeFile("room_3b_minetrack.mdg", parts[1], sizes[1]);
    MineTrack track{};
    track.Clear();
    if (track.Load("room_3b_minetrack")) {
        for (int s = 0; s < track.numSegments; s++) {
            const TrackSegment* seg = track.Segment(s);
            if (!seg) continue;
            Fuzz_Require(seg->pointCount >= 2 && seg->length > 0.0f, "a segment without length");
            for (float t : {0.0f, 0.5f, 1.0f}) {
                TrackSegment& w = track.segments[s];
                w.positionSpline.GetMeasure(t, &NyxSpline_PositionMixer);
                w.tangentSpline.GetMeasure(t, &NyxSpline_PositionMixer);
                w.sideSpline.GetMeasure(t, &NyxSpline_PositionMixer);
            }
            if (seg->type != kSegEnd) Fuzz_Require(track.Segment(seg->next), "a lost successor");
            if (seg->type == kSegSwitch || seg->type == kSegJumpSwitch)
                Fuzz_Require(track.Segment(seg->alternate), "a lost alternate");
        }
    }
    track.Release();
    for (int i = 0; i < 8 && Model::TemplateCount() > 0; i++)
        Model::Purge();
    Fuzz_ClearFiles("room_3b_minetrack.mdl");
    Fuzz_Require(Model::InstanceCount() == 0, "a model is still alive");
    Fuzz_Require(Model::TemplateCount() == 0, "a model template is still loaded");
    heap->Release(mark);
    Fuzz_RequireHeapClean(heap, top);
    return 0;
}
