// The input is one of the definition files the engine reads at start-up, chosen by its first
// byte (the rest is the file), served in place of the disc's copy:
//   0  "global.sound": the sound events read with the common bank loaded; every event played
//      in 2D and in 3D over every surface mask, a few frames mixed, the events freed;
//   1  "global.mad": the material definitions; every section made into a material, used,
//      animated for a few frames and destroyed;
//   2  "MaterialID.ini": the material-id bits; every "#define" looked up, and every
//      material definition that names ids read through them.
// Afterwards the heap, the sounds and the audio memory must be as before the input, and no
// material or texture made for it may be left.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "console/ai/ai.h"
#include "engine/core/ini.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/sound/nyxsound.h"
#include "engine/sound/sound.h"
#include "engine/sound/soundinternal.h"
#include "fuzz/fuzzdisc.h"
#include "fuzz/fuzzrender.h"
#include "host/host.h"

namespace {

const char* const kFiles[] = {"global.sound", "global.mad", "MaterialID.ini"};

int LiveMaterials() {
    int n = 0;
    for (Material** p = Material::materials; *p; p++)
        n++;
    return n;
}

void PlayEveryEvent() {
    NyxSound_InitModule();
    static OrnVector3 listener(0.0f, 0.0f, 0.0f);
    NyxSound_SetListenerPos(&listener);
    const OrnVector3 near(30.0f, 0.0f, 40.0f);
    for (int i = -1; i <= gsData.indexCount; i++) {
        NyxSound_GetEventRange(i);
        for (unsigned mask : {0u, 1u, 6u, 0x80000000u}) {
            NyxSound_Play(i, mask, -1);
            NyxSound_Play3d(i, &near, mask, 200, 0.0f, 0.0f);
        }
    }
    s16 out[320];
    for (int frame = 0; frame < 3; frame++) {
        NyxSound_Update();
        Sound_Update();
        AI_MixFrame(out);
    }
    Sound_StopAll();
    NyxSound_SetListenerPos(nullptr);
    NyxSound_DeinitModule();
}

// Every section of the definitions makes a material, which is used and animated. The names
// are gathered first: making a material moves the definitions' line cursor.
void MakeEveryMaterial() {
    OrnIni& ini = Material::materialIni;
    enum { kMost = 64 };
    static char names[kMost][kMaterialNameMax];
    int named = 0;
    for (OrnIniLine* l = ini.GetFirstLine(); l && named < kMost; l = ini.GetNextLine(l)) {
        const char* name = l->GetSectionName();
        if (name) snprintf(names[named++], kMaterialNameMax, "%s", name);
    }
    Material* made[kMost];
    int count = 0;
    for (int i = 0; i < named; i++)
        if (Material* m = Material::Create(names[i])) made[count++] = m;
    for (int frame = 0; frame < 3; frame++) {
        Material::Update();
        for (int i = 0; i < count; i++)
            made[i]->Use();
    }
    Material::UseNone(0);
    for (int i = 0; i < count; i++)
        made[i]->Destroy();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    static int materialsBefore = 0;
    if (!heap) {
        Host_Settings().headless = true;
        Host_Settings().audioOut.clear();
        Host_Settings().discDir = DORVIN_DISC_DIR;
        heap = Fuzz_Start();
        // The disc's textures and sound banks, for the names the definitions give.
        FileSys_RegisterArchive("Data_GC.zfa", false);
        AI_SetManualPacing(TRUE);
        Sound_InitModule();
        Fuzz_StartRender();
        // The module's own definitions go; each input brings its own.
        Material::materialIni.Deinit();
        Material::materialIDIni.Deinit();
        materialsBefore = LiveMaterials();
    }
    if (size < 1 || size > (size_t(1) << 20)) return 0;
    const char* file = kFiles[data[0] % 3];
    u8* top = heap->top;
    u8* mark = heap->Mark();
    u32 audioTop = soundMemoryCurrentAddress;
    int sounds = Sound_NumSoundsLoaded();
    Fuzz_ServeFile(file, data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        PlayEveryEvent();
        break;
    case 1:
        Material::materialIni.Init("global.mad");
        MakeEveryMaterial();
        Material::materialIni.Deinit();
        break;
    default: {
        // The lines are gathered first: the look-ups move the table's line cursor.
        Material::InitMaterialIDs();
        OrnIni& ids = Material::materialIDIni;
        std::vector<OrnIniLine*> lines;
        for (OrnIniLine* l = ids.GetFirstLine(); l; l = ids.GetNextLine(l))
            lines.push_back(l);
        for (OrnIniLine* l : lines) {
            const char* id = l->IsField("#define") ? l->GetString(0) : nullptr;
            if (id && strlen(id) > 4) Material::GetMaterialIDMask(id + 4);
            int mask = 0;
            Material::LoadMaterialID(l, "#define", &mask);
        }
        // The disc's definitions read their ids through the fuzzed table.
        Material::materialIni.Init("global.mad");
        MakeEveryMaterial();
        Material::materialIni.Deinit();
        Material::materialIDIni.Deinit();
        break;
    }
    }
    Fuzz_ClearFiles(file);
    Fuzz_Require(LiveMaterials() == materialsBefore, "a material is still alive");
    Fuzz_Require(Sound_NumSoundsLoaded() == sounds, "sounds are still loaded");
    Fuzz_Require(soundMemoryCurrentAddress == audioTop, "the audio-memory top moved");
    heap->Release(mark);
    Fuzz_RequireHeapClean(heap, top);
    return 0;
}
