// Sound events played by index: material choice, weighted sound choice, random pitch, and
// the layer's listener, cutscene player and per-frame update.
#include "engine/sound/nyxsound.h"

#include "engine/core/math/random.h"
#include "engine/core/math/vector.h"
#include "engine/core/str.h"
#include "engine/fx/animscript.h"
#include "engine/sound/sound.h"

// Plays sound events by their number in gsData.index and holds the sound layer's two global
// states. A play call looks up the event, picks a material by surface mask and an entry by chance,
// then starts the entry's soundId and returns the voice handle, with 0 for nothing played. Playing
// reads ids, not names, so NyxSound_ResolveSoundIDs has to run after banks are loaded. Positional
// plays are first tested against the listener in nyxsData.
GlobalSoundData gsData;
NyxSoundState nyxsData;

// With material masks 1 and 6, a surface mask of 4 takes the second material; 8 or 0 matches
// neither and falls back to the first.
const SoundMaterial* SoundEvent::ChooseMaterial(unsigned mask) const {
    if (materialCount == 0 || !materials) return nullptr;
    for (int i = 0; i < materialCount; i++)
        if (materials[i].mask & mask) return &materials[i];
    return &materials[0];
}

const SoundEntry* SoundMaterial_ChooseEntry(const SoundMaterial& m, float r) {
    float sum = 0.0f;
    for (int i = 0; i < m.soundCount; i++) {
        // An unplayable entry still adds its chance, so its share passes to the next playable one.
        // Chances 0.5, 0.3 and 0.2 with r 0.6 pick the second entry, or the third when the second
        // has no id.
        sum += m.sounds[i].chance;
        if (m.sounds[i].soundId > 0 && sum >= r) return &m.sounds[i];
    }
    return nullptr;
}

int SoundEvent::Play(const OrnVector3* pos, unsigned mask, int volume, float playRange) {
    const SoundMaterial* m = ChooseMaterial(mask);
    if (!m || m->soundCount == 0 || !m->sounds) return 0;
    int v = volume >= 0 ? volume : m->volume;
    // Without this limit the u8 cast would wrap, 300 becoming 44.
    if (v > 255) v = 255;
    float r = playRange > 0.0f ? playRange : float(range);
    // A first chance of 1, which the parser sets when none is given, takes the first playable
    // entry without a random draw.
    float draw = m->sounds[0].chance == 1.0f ? 1.0f : OrnRand_Float(0.0f, 1.0f);
    const SoundEntry* e = SoundMaterial_ChooseEntry(*m, draw);
    if (!e) return 0;
    int handle;
    if (pos) {
        float p[4] = {pos->x, pos->y, pos->z, pos->w};
        handle = Sound_Play3d(e->soundId, u8(v), p, r);
    } else {
        handle = Sound_PlayV(e->soundId, u8(v), u8(v));
    }
    if (handle < 0) return 0;
    if (m->minPitch != 1.0f || m->maxPitch != 1.0f) {
        float pitch = OrnRand_Float(m->minPitch, m->maxPitch);
        if (pos)
            Sound_SetPitch3d(handle, pitch);
        else
            Sound_SetPitch(handle, pitch);
    }
    return handle;
}

static SoundEvent* EventAt(int index) {
    // Numbers skipped by a GroupIndex line leave null slots, so callers check the result even for
    // an index in range.
    if (!gsData.index || index < 0 || index >= gsData.indexCount) return nullptr;
    return gsData.index[index];
}

int NyxSound_ResolveSound(const char* name) {
    if (!name || !gsData.index) return 0;
    for (int i = 0; i < gsData.indexCount; i++) {
        SoundEvent* e = gsData.index[i];
        if (e && e->name && Str_CompareIgnoreCase(e->name, name) == 0) return i;
    }
    return 0;
}

void NyxSound_ResolveSoundIDs() {
    for (int ev = 0; ev < gsData.numEvents; ev++) {
        SoundEvent& event = gsData.events[ev];
        const char* lastName = nullptr;
        // Starting from null and -1 gives leading entries without a name the id -1 with no lookup.
        int lastId = -1;
        for (int m = 0; m < event.materialCount; m++) {
            SoundMaterial& mat = event.materials[m];
            for (int s = 0; s < mat.soundCount; s++) {
                SoundEntry& entry = mat.sounds[s];
                // Names are cached once, so equal names share a pointer.
                if (entry.name != lastName) {
                    lastName = entry.name;
                    lastId = Sound_GetID(entry.name);
                }
                entry.soundId = lastId;
            }
        }
    }
}

int NyxSound_Play(int index, unsigned mask, int volume) {
    SoundEvent* e = EventAt(index);
    return e ? e->Play(nullptr, mask, volume, 0.0f) : 0;
}

float NyxSound_DistanceSquaredToListener(const OrnVector3& p) {
    // Without a listener the distance is 0, so the range test in NyxSound_Play3d passes.
    if (!nyxsData.listenerPos) return 0.0f;
    return (p - *nyxsData.listenerPos).MagnitudeSquared();
}

int NyxSound_Play3d(int index, const OrnVector3* pos, unsigned mask, int volume, float,
                    float range) {
    SoundEvent* e = EventAt(index);
    if (!e || !pos) return 0;
    float r = range > 0.0f ? range : float(e->range);
    if (NyxSound_DistanceSquaredToListener(*pos) > r * r) return 0;
    return e->Play(pos, mask, volume, range);
}

int NyxSound_Play3d(OrnAnimScript* script, OrnVector3* pos, unsigned mask, float, float range) {
    if (!script) return -1;
    for (int n = 0;; n++) {
        const char* name = script->GetSoundEvent(n);
        if (!name) break;
        int index = NyxSound_ResolveSound(name);
        if (index) NyxSound_Play3d(index, pos, mask, -1, 0.0f, range);
    }
    return -1;
}

int NyxSound_GetEventRange(int index) {
    SoundEvent* e = EventAt(index);
    return e ? e->range : 0;
}

void NyxSound_Stop(int* handle) {
    if (!handle) return;
    if (*handle > 0 && Sound_IsVoicePlaying(*handle)) Sound_Stop(*handle);
    *handle = 0;
}

void NyxSound_SetPitch(int handle, float pitch) {
    if (handle > 0) Sound_SetPitch(handle, pitch);
}

bool NyxSound_IsVoicePlaying(int handle) {
    return handle >= 1 && Sound_IsVoicePlaying(handle);
}
void NyxSound_SetListenerPos(OrnVector3* pos) {
    // The pointer is kept, so the vector must stay alive while it is set here, and changing it
    // moves the listener.
    nyxsData.listenerPos = pos;
}
void NyxSound_SetTrelliPlayer(NyxTrelliPlayer* player) {
    nyxsData.trelliPlayer = player;
}
NyxTrelliPlayer* NyxSound_GetTrelliPlayer() {
    return nyxsData.trelliPlayer;
}
void NyxSound_Update() {
    NyxS_UpdateMusicFading();
}
void NyxSound_Draw() {}

float NyxSound_LoadProgress(float e, int s, float v, int o) {
    if (s + o <= 0) return (e + v) * 0.5f; // no sizes to weigh by
    // Sizes 300 and 100 with e at 1 and v at 0.5 give (300 + 50) / 400 = 0.875.
    return (e * float(s) + v * float(o)) / float(s + o);
}
