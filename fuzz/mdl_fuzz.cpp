// The input is a model: its ".mdl" and ".mdg" files (the first preceded by its 32-bit
// big-endian length). The model is created, drawn through the recording back end, explored
// (sub-objects, materials, strips, reference points, bounds), its geometry unloaded and
// reloaded, and destroyed. Afterwards no model, animation or temporary block may remain.
#include <cstdint>

#include "engine/anim/animation.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "fuzz/fuzzdisc.h"
#include "fuzz/fuzzrender.h"
#include "tests/support/enginefixture.h"

static void Explore(Model* m, View* view) {
    int subs = m->GetNmbrOfSubObjects();
    for (int i = 0; i < subs; i++) {
        m->GetSubObjectName(i);
        m->GetSubObjectBoneIndex(i);
        m->GetBoundingVolume(i);
        Matrix w;
        m->GetSubObjectLocalToWorldMatrix(i, &w);
        for (int k = 0; k < m->GetNmbrOfSubObjectMaterials(i); k++) {
            m->GetSubObjectMaterial(i, k);
            m->GetStripData(i, k);
        }
    }
    for (int i = 0; i < m->GetNmbrOfRefPoints(); i++) {
        m->GetRefPointName(i);
        m->GetRefPointWorldPosition(i);
    }
    m->GetRefPointIndex("muzzle");
    m->GetSubObjectIndex("A_one");
    m->SetPosition(OrnVector3(0.0f, 0.0f, 10.0f));
    m->IsVisible(view);
    m->Draw(nullptr);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    static View* view = nullptr;
    if (!heap) {
        heap = Fuzz_Start();
        view = Fuzz_StartRender();
        EngineFixture_StartModels();
    }
    if (size > (size_t(4) << 20)) return 0;
    const uint8_t* parts[2];
    size_t sizes[2];
    if (!Fuzz_Split(data, size, 2, parts, sizes)) return 0;
    u8* top = heap->top;
    u8* mark = heap->Mark();
    Fuzz_ServeFile("fuzz.mdl", parts[0], sizes[0]);
    Fuzz_ServeFile("fuzz.mdg", parts[1], sizes[1]);
    if (Model* m = Model::Create("fuzz", nullptr)) {
        Explore(m, view);
        m->UnloadGuts();
        m->ReloadGuts();
        if (!m->IsGutted()) Explore(m, view);
        m->Destroy();
    }
    for (int i = 0; i < 8 && Model::TemplateCount() > 0; i++)
        Model::Purge();
    Fuzz_ClearFiles("fuzz.mdl");
    Fuzz_Require(Model::InstanceCount() == 0, "a model is still alive");
    Fuzz_Require(Model::TemplateCount() == 0, "a model template is still loaded");
    Fuzz_Require(Animation::InstanceCount() == 0 && Animation::TemplateCount() == 0,
                 "an animation is still loaded");
    heap->Release(mark);
    Fuzz_RequireHeapClean(heap, top);
    return 0;
}
