// Animation scripts: parsing ".bad" files, the template pool and the players' lifetime.
#include "engine/fx/animscript.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/filesys.h"
#include "engine/fx/fxmem.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"
#include "engine/render/model.h"
#include "engine/scene/sceneservices.h"

namespace {

// The template records live for the whole program; only their parsed blocks come from the
// heaps.
OrnAnimScriptTemplate sTemplatePool[kAnimScriptTemplates];
// True between InitModule and DeinitModule. While it is false, OrnAnimScript::Init fails before it
// searches the pool or looks for a file.
bool sModuleReady = false;
// Free templates below the head, those in use from the head up to the terminating null.
OrnAnimScriptTemplate* sTemplateList[kAnimScriptTemplates + 1];
// Equals kAnimScriptTemplates when no template is in use and 0 when none is free; a load moves it
// down by one, the release of a template up by one.
int sHead = kAnimScriptTemplates;

void Warn(const char* fileName, const char* text) {
    OSReport("OrnAnimScript: %s: %s\n", fileName ? fileName : "?", text);
}

// What the first pass counts, and the room the second pass may fill.
struct Counts {
    int entries = 0;
    int events = 0;
    int soundEvents = 0;
    // Repeated names are counted in full each time, so this is an upper bound on what the pool
    // will store.
    int stringBytes = 3; // an empty name for a missing mesh or skeleton, the closing string
};

// The string pool: each distinct string (case ignored) once; the first spelling is kept.
struct StringPool {
    char* base;
    int size;
    int used;

    // Steps from string to string by their lengths. With "run" stored at offset 0, adding "RUN"
    // returns that same copy and used stays 4. Returns null when the room is gone, so a caller may
    // end up with a null name.
    char* Add(const char* s) {
        if (!s) s = "";
        for (int at = 0; at < used;) {
            char* stored = base + at;
            if (Str_CompareIgnoreCase(stored, s) == 0) return stored;
            at += int(strlen(stored)) + 1;
        }
        int n = int(strlen(s)) + 1;
        if (used + n + 1 > size) return nullptr; // keep room for the closing empty string
        memcpy(base + used, s, size_t(n));
        char* stored = base + used;
        used += n;
        return stored;
    }
};

// Frame numbers are stored as s16, so the parsed int has to be checked before it is narrowed.
bool FitsFrame(int v) {
    return v >= SHRT_MIN && v <= SHRT_MAX;
}

// Reads "%d-%d" from text; one number gives end = start. False without a number.
bool ReadRange(const char* text, int* start, int* end, char* flag, int flagSize) {
    if (!text) return false;
    int a = 0, b = 0;
    char word[64] = {};
    // "10-20,LVE" yields 10, 20 and the word "LVE". On failure the caller's start and end keep
    // their values.
    int n = sscanf(text, "%d-%d,%63s", &a, &b, word);
    if (n < 1) return false;
    if (n == 1) {
        // The scan stops at the missing "-" for text such as "5,LVE", so the word after the comma
        // is fetched separately.
        b = a;
        const char* comma = strchr(text, ',');
        if (comma) sscanf(comma + 1, "%63s", word);
    }
    *start = a;
    *end = b;
    if (flag) snprintf(flag, size_t(flagSize), "%s", word);
    return true;
}

// Walks the parsed ini once. Without a block, only counts; with one, fills it, never past
// the room counted (the walks must agree, but a disagreement only drops records).
class Walker {
  public:
    Walker(OrnIni* ini, const char* fileName) : ini(ini), fileName(fileName) {}

    // The counting walk needs counted, because str adds to its stringBytes; the filling walk needs
    // room and pool. Both walks must take the same branches for every line, otherwise the room
    // counted would not fit the records written.
    void Walk(OrnAnimScriptData* data, const Counts* room, StringPool* pool, Counts* counted) {
        OrnAnim* entry = nullptr;
        bool entryTakesEvents = false;
        int entries = 0, events = 0, soundEvents = 0;
        // The arrays lie back to back in the block: entries, then events, then sound events. Each
        // base follows from the counted size of the array before it.
        OrnAnimEvent* eventBase =
            data ? reinterpret_cast<OrnAnimEvent*>(data->entries + room->entries) : nullptr;
        OrnAnimSoundEvent* soundBase =
            data ? reinterpret_cast<OrnAnimSoundEvent*>(eventBase + room->events) : nullptr;
        // Kept apart from entry, which stays null throughout the counting walk; testing entry
        // instead would make that walk skip every frame range and event.
        bool haveEntry = false;
        bool warn = data == nullptr; // warnings once, on the counting walk

        auto str = [&](const char* s) -> char* {
            if (!data) {
                counted->stringBytes += int(strlen(s ? s : "")) + 1;
                return nullptr;
            }
            return pool->Add(s);
        };
        // Starts a new current entry, the target of the frame, event and cycle lines that follow.
        // In the counting walk it adds to the totals and leaves entry null.
        auto newEntry = [&](const char* name, bool takesEvents) {
            haveEntry = true;
            entryTakesEvents = takesEvents;
            entry = nullptr;
            if (data && entries < room->entries) {
                entry = &data->entries[entries];
                entry->name = str(name);
                // Stays -1 for an entry that never gets a frame range.
                entry->start = entry->end = -1;
                entry->cycle = kAnimCycleStop;
                // Events are appended in file order, so those of one entry form an unbroken run
                // that begins at the current count; eventCount grows as they arrive.
                entry->events = eventBase + events;
                entry->soundEvents = soundBase + soundEvents;
            } else if (!data) {
                str(name);
            }
            entries++;
        };

        for (int i = 0; i < ini->lineCount; i++) {
            OrnIniLine* line = &ini->lines[i];
            if (line->dataCount < 0) continue;
            const char* section = line->GetSectionName();
            if (section) {
                // A section header makes an entry too, but one whose event lines are refused.
                newEntry(section, false);
                continue;
            }
            const char* key = line->GetFieldName();
            if (!key) continue;
            const char* value = line->dataCount > 0 ? line->GetString(0) : nullptr;
            if (Str_CompareIgnoreCase(key, "mesh") == 0 ||
                Str_CompareIgnoreCase(key, "skeleton") == 0) {
                bool mesh = Str_CompareIgnoreCase(key, "mesh") == 0;
                char name[128];
                snprintf(name, sizeof(name), "%s", value ? value : "");
                char* dot = strrchr(name, '.');
                // For a mesh, "hero.max" becomes "hero" while "hero.mdl" stays whole. Both walks
                // trim before str sees the name, so the bytes counted match those stored. If the
                // key appears twice, the later line wins.
                if (dot && Str_CompareIgnoreCase(dot, mesh ? ".mdl" : ".anm") != 0) *dot = 0;
                char* stored = str(name);
                if (data) (mesh ? data->meshName : data->skeletonName) = stored;
            } else if (Str_CompareIgnoreCase(key, "anim") == 0) {
                newEntry(value ? value : "", true);
            } else if (isdigit(u8(key[0]))) {
                int start = 0, end = 0;
                char flag[64] = {};
                if (!haveEntry) {
                    if (warn) Warn(fileName, "a frame range before the first entry is ignored");
                    continue;
                }
                // The result can be ignored: the key starts with a digit, so at least one number
                // is read.
                ReadRange(key, &start, &end, flag, sizeof(flag));
                // The flag may stand after a comma in the key or as the line's first value; the
                // one in the key takes precedence.
                if (!flag[0] && value) snprintf(flag, sizeof(flag), "%s", value);
                if (!FitsFrame(start) || !FitsFrame(end)) {
                    if (warn) Warn(fileName, "a frame number does not fit 16 bits; line skipped");
                    continue;
                }
                if (entry) {
                    // Several ranges under one entry add up in length, while start, end and lve
                    // come from the last one. Ranges 0-10 and 20-25 give length 15, start 20 and
                    // end 25. The sum is clamped because length is 16 bits wide.
                    int length = entry->length + (end - start);
                    entry->length = s16(length < SHRT_MIN   ? SHRT_MIN
                                        : length > SHRT_MAX ? SHRT_MAX
                                                            : length);
                    entry->start = s16(start);
                    entry->end = s16(end);
                    entry->lve = Str_CompareIgnoreCase(flag, "LVE") == 0 ? 1 : 0;
                }
            } else if (Str_CompareIgnoreCase(key, "event") == 0 ||
                       Str_CompareIgnoreCase(key, "soundevent") == 0) {
                bool sound = Str_CompareIgnoreCase(key, "soundevent") == 0;
                if (!haveEntry || !entryTakesEvents) {
                    if (warn)
                        Warn(fileName, haveEntry ? "an event under a section entry is ignored"
                                                 : "an event before the first entry is ignored");
                    continue;
                }
                // The first value is the event's name, the second its frame or frame range.
                const char* arg = line->dataCount > 1 ? line->GetString(1) : nullptr;
                int start = 0, end = 0;
                if (!ReadRange(arg, &start, &end, nullptr, 0)) {
                    if (warn) Warn(fileName, "an event without a frame is dropped");
                    continue;
                }
                if (!FitsFrame(start) || !FitsFrame(end)) {
                    if (warn) Warn(fileName, "a frame number does not fit 16 bits; line skipped");
                    continue;
                }
                if (sound) {
                    if (data && soundEvents < room->soundEvents && entry) {
                        OrnAnimSoundEvent* e = &soundBase[soundEvents];
                        e->name = str(value);
                        // A sound event keeps a single frame, so the end of a range is dropped.
                        e->frame = s16(start);
                        entry->soundEventCount++;
                    } else if (!data) {
                        str(value);
                    }
                    // Advances in both walks, even when nothing could be stored, to keep the index
                    // in step with the count.
                    soundEvents++;
                } else {
                    if (data && events < room->events && entry) {
                        OrnAnimEvent* e = &eventBase[events];
                        e->name = str(value);
                        e->start = s16(start);
                        e->end = s16(end);
                        // Means no id yet; InitEvents replaces it when the game lists this event's
                        // name.
                        e->id = -1;
                        entry->eventCount++;
                    } else if (!data) {
                        str(value);
                    }
                    events++;
                }
            } else if (Str_CompareIgnoreCase(key, "cycle") == 0) {
                if (!haveEntry) {
                    if (warn) Warn(fileName, "a cycle line before the first entry is ignored");
                    continue;
                }
                if (entry) {
                    // A missing or unrecognised value therefore means stop, even if an earlier
                    // cycle line chose something else.
                    entry->cycle = kAnimCycleStop;
                    if (value && Str_CompareIgnoreCase(value, "loop") == 0)
                        entry->cycle = kAnimCycleLoop;
                    if (value && Str_CompareIgnoreCase(value, "rebound") == 0)
                        entry->cycle = kAnimCycleRebound;
                }
            } else if (warn) {
                Warn(fileName, Str_Printf("unknown word \"%.40s\" ignored", key));
            }
        }
        if (counted) {
            counted->entries = entries;
            counted->events = events;
            counted->soundEvents = soundEvents;
        }
    }

  private:
    OrnIni* ini;
    const char* fileName;
};

// 13 becomes 16, and 16 stays 16.
int Align8(int n) {
    return (n + 7) & ~7;
}

// Sizes everything with one walk, then takes a single block from the current heap and fills it
// with a second walk. The header, records and strings share that block, so one free releases them
// all. Returns null when the heap has no room.
OrnAnimScriptData* ParseIni(OrnIni* ini, const char* fileName, int* dataSize) {
    Walker walker(ini, fileName);
    Counts counts;
    walker.Walk(nullptr, nullptr, nullptr, &counts);
    // entryCount is an s16. Entries past the limit are dropped in the second walk, along with
    // their events.
    if (counts.entries > SHRT_MAX) counts.entries = SHRT_MAX;
    int head = Align8(int(sizeof(OrnAnimScriptData)));
    int entryBytes = counts.entries * int(sizeof(OrnAnim));
    int eventBytes = counts.events * int(sizeof(OrnAnimEvent));
    int soundBytes = counts.soundEvents * int(sizeof(OrnAnimSoundEvent));
    int total = head + entryBytes + eventBytes + soundBytes + counts.stringBytes;
    u8* block = static_cast<u8*>(Orn_HeapAlloc(total));
    if (!block) {
        Warn(fileName, "no memory for the script");
        return nullptr;
    }
    // The walk relies on these zeros: event counts and lengths start at 0, missing mesh and
    // skeleton names show up as null below, and the string list already has its closing empty
    // string.
    memset(block, 0, size_t(total));
    auto* data = reinterpret_cast<OrnAnimScriptData*>(block);
    data->entries = reinterpret_cast<OrnAnim*>(block + head);
    StringPool pool{reinterpret_cast<char*>(block + head + entryBytes + eventBytes + soundBytes),
                    counts.stringBytes, 0};
    Counts filled;
    walker.Walk(data, &counts, &pool, &filled);
    data->entryCount = s16(filled.entries < counts.entries ? filled.entries : counts.entries);
    if (!data->meshName) data->meshName = pool.Add("");
    if (!data->skeletonName) data->skeletonName = pool.Add("");
    // Leaves out pool room that repeated names did not need. Two entries named "run" without mesh
    // or skeleton count 3 + 4 + 4 = 11 bytes but use 4 + 1, so the size is total - 11 + 5 + 1.
    if (dataSize) *dataSize = total - counts.stringBytes + pool.used + 1;
    return data;
}

// Starts at the head because a released record keeps its old name until it is reused; searching
// the free part could return a template whose data is gone.
OrnAnimScriptTemplate* FindTemplate(const char* name) {
    for (int i = sHead; i < kAnimScriptTemplates && sTemplateList[i]; i++)
        if (Str_CompareIgnoreCase(sTemplateList[i]->name, name) == 0) return sTemplateList[i];
    return nullptr;
}

// The base name: without folders and without the extension.
void BaseName(const char* name, char* out, int size) {
    // Longer names are cut to the buffer, and the cut name is then used for both the pool search
    // and the file path.
    snprintf(out, size_t(size), "%s", name ? name : "");
    char* dot = strrchr(out, '.');
    if (dot && Str_CompareIgnoreCase(dot, ".bad") == 0) *dot = 0;
}

} // namespace

// Parses text already in memory without touching the template pool; the caller owns the block
// returned.
OrnAnimScriptData* OrnAnimScript_Parse(const char* text, int length, const char* fileName,
                                       int* dataSize) {
    OrnIni ini;
    memset(&ini, 0, sizeof(ini));
    // Puts the ini's lines in temporary memory. The override must end before ParseIni, whose block
    // has to outlive this call.
    OrnHeap::ActivateTempMemOverride();
    ini.ParseData(text, length, kIniFlagNoEmptyLines);
    OrnHeap::DeactivateTempMemOverride();
    OrnAnimScriptData* data = ParseIni(&ini, fileName, dataSize);
    // Can go now: the names were copied into the script's own string pool.
    ini.Deinit();
    return data;
}

// Empties the pool with every template free, then gives the scene its entry points to the players.
// Must run before the first script is created.
void OrnAnimScript_InitModule() {
    memset(sTemplatePool, 0, sizeof(sTemplatePool));
    sModuleReady = true;
    for (int i = 0; i < kAnimScriptTemplates; i++)
        sTemplateList[i] = &sTemplatePool[i];
    sTemplateList[kAnimScriptTemplates] = nullptr;
    sHead = kAnimScriptTemplates;

    OrnSceneServices services{};
    services.animScriptCreate = OrnAnimScript_SceneCreate;
    services.animScriptDestroy = OrnAnimScript_SceneDestroy;
    services.animScriptModel = OrnAnimScript_SceneModel;
    services.animScriptName = OrnAnimScript_SceneName;
    services.animScriptFindEntry = OrnAnimScript_SceneGetAnim;
    services.animScriptSetAnim = OrnAnimScript_SceneSetAnim;
    services.animScriptJumpToPos = OrnAnimScript_SceneJumpToPos;
    // A prop's player advances into its model's animation, every node.
    services.animScriptAnimate = [](OrnAnimScript* script) {
        // Without a model a null animation is passed on.
        Model* model = OrnAnimScript_SceneModel(script);
        OrnAnimScript_SceneAnimate(script, model ? model->animation : nullptr, -1);
    };
    OrnScene_SetServices(services);
}

// Players should be destroyed before this: clearing the records also clears the pointers to their
// parsed blocks and the reference counts.
void OrnAnimScript_DeinitModule() {
    memset(sTemplatePool, 0, sizeof(sTemplatePool));
    memset(sTemplateList, 0, sizeof(sTemplateList));
    sHead = kAnimScriptTemplates;
    sModuleReady = false;
}

int OrnAnimScript_TemplateCount() {
    return kAnimScriptTemplates - sHead;
}

// Players of the same script share one template: a name already loaded just gains a reference, and
// otherwise the file is parsed. On failure the player's own fields are left as they were. A
// template the player already holds is not released here, so Deinit comes first.
bool OrnAnimScript::Init(const char* name) {
    char base[kAnimScriptNameMax];
    BaseName(name, base, sizeof(base));
    OrnAnimScriptTemplate* t = sModuleReady ? FindTemplate(base) : nullptr;
    if (t) {
        t->refCount++;
    } else {
        const char* path = Str_Printf("%s.bad", base);
        if (!sModuleReady || !FileSys_Exists(path, nullptr)) return false;
        if (sHead == 0) {
            OSReport("OrnAnimScript: more than %d scripts in use; %s not loaded\n",
                     kAnimScriptTemplates, base);
            return false;
        }
        OrnIni ini;
        memset(&ini, 0, sizeof(ini));
        OrnHeap::ActivateTempMemOverride();
        bool loaded = ini.Init(path, kIniFlagNoEmptyLines);
        OrnHeap::DeactivateTempMemOverride();
        if (!loaded) return false;
        int size = 0;
        OrnAnimScriptData* data = ParseIni(&ini, path, &size);
        ini.Deinit();
        if (!data) return false;
        // The record is taken from the free part once parsing has succeeded, so the failures above
        // leave the pool unchanged. It is cleared because it may hold the remains of an earlier
        // script.
        t = sTemplateList[--sHead];
        memset(t, 0, sizeof(*t));
        snprintf(t->name, sizeof(t->name), "%s", base);
        t->refCount = 1;
        t->data = data;
        t->dataSize = size;
    }
    scriptTemplate = t;
    Reset();
    return true;
}

// Goes through the name, so the shared template is found in the pool and gains a reference. The
// playback state is not copied; this player starts from Reset.
bool OrnAnimScript::Init(OrnAnimScript* other) {
    return other && other->scriptTemplate && Init(other->scriptTemplate->name);
}

// Returns playback to its starting state and keeps the template and model. It also drops the
// animation, so SetAnimation has to follow Init, as it does in Create.
void OrnAnimScript::Reset() {
    current = {};
    previous = {};
    current.state = kAnimStateEnded;
    speed = 1.0f;
    lastFrame = -1;
    frame = 0;
    loopCount = 0;
    eventMask = 0;
    animation = nullptr;
    lveActive = false;
    tween = tweenRate = 0.0f;
}

void OrnAnimScript::Deinit() {
    OrnAnimScriptTemplate* t = scriptTemplate;
    // Cleared first, so a second Deinit finds nothing to release and the count drops once per
    // player.
    scriptTemplate = nullptr;
    if (!t || --t->refCount > 0) return;
    // Entries, events and names go together, so any OrnAnim pointer obtained from this script ends
    // here.
    Fx_Free(t->data);
    t->data = nullptr;
    for (int i = sHead; i < kAnimScriptTemplates; i++) {
        if (sTemplateList[i] != t) continue;
        // Swaps the released template with the one at the head, then moves the head past it, which
        // keeps the used part unbroken. With the head at 5 and the template at 6, slot 6 takes the
        // one from slot 5, slot 5 takes the released one and the head becomes 6.
        sTemplateList[i] = sTemplateList[sHead];
        sTemplateList[sHead++] = t;
        break;
    }
}

// Returns null when the script cannot be loaded. A model that cannot be created is no failure: the
// player is still returned, with a null model.
OrnAnimScript* OrnAnimScript::Create(const char* name) {
    OrnAnimScript* s = ORN_NEW OrnAnimScript;
    if (!s) return nullptr;
    if (!s->Init(name)) {
        // The object came from ORN_NEW, so its destructor is run by hand before the memory is
        // freed.
        s->~OrnAnimScript();
        Fx_Free(s);
        return nullptr;
    }
    const char* anim = s->GetAnimName();
    // A script without a skeleton line has an empty name, which is passed as null.
    s->model = Model::Create(s->GetMeshName(), anim && anim[0] ? anim : nullptr);
    if (s->model) s->SetAnimation(s->model->animation);
    return s;
}

// Ends the object itself, so the pointer is invalid afterwards. The animation is merely forgotten,
// since Create took it from the model.
void OrnAnimScript::Destroy() {
    if (model) model->Destroy();
    model = nullptr;
    animation = nullptr;
    Deinit();
    this->~OrnAnimScript();
    Fx_Free(this);
}

// Case is ignored and the first match wins when names repeat. The entry belongs to the shared
// template, so a change to it reaches every player of the script.
OrnAnim* OrnAnimScript::GetAnim(const char* name) const {
    if (!scriptTemplate || !name || !name[0]) return nullptr;
    OrnAnimScriptData* d = scriptTemplate->data;
    for (int i = 0; i < d->entryCount; i++)
        if (d->entries[i].name && Str_CompareIgnoreCase(d->entries[i].name, name) == 0)
            return &d->entries[i];
    return nullptr;
}

// An index outside 0 to entryCount - 1 gives null, as does a player without a template.
OrnAnim* OrnAnimScript::GetAnim(int index) const {
    if (!scriptTemplate || index < 0 || index >= scriptTemplate->data->entryCount) return nullptr;
    return &scriptTemplate->data->entries[index];
}

// Empty rather than null when the script has no mesh line; null when no template is held.
const char* OrnAnimScript::GetMeshName() const {
    return scriptTemplate ? scriptTemplate->data->meshName : nullptr;
}

const char* OrnAnimScript::GetAnimName() const {
    return scriptTemplate ? scriptTemplate->data->skeletonName : nullptr;
}

const char* OrnAnimScript::GetName() const {
    return scriptTemplate ? scriptTemplate->name : nullptr;
}

// Either output may be null; with a null entry both are left unwritten.
void OrnAnimScript::GetStartAndEnd(const OrnAnim* anim, short* start, short* end) const {
    if (!anim) return;
    if (start) *start = anim->start;
    if (end) *end = anim->end;
}

// Gives each event the index of its name in a null-terminated list: with "step", "hit", null, an
// event called "hit" gets id 1. The ids are written to the shared template, so they hold for all
// its players. Unlisted events keep the id they had, and a name listed twice takes the later
// index.
void OrnAnimScript::InitEvents(const char* const* names) {
    if (!scriptTemplate || !names) return;
    OrnAnimScriptData* d = scriptTemplate->data;
    for (int i = 0; names[i]; i++)
        for (int e = 0; e < d->entryCount; e++)
            for (int k = 0; k < d->entries[e].eventCount; k++) {
                OrnAnimEvent* ev = &d->entries[e].events[k];
                if (ev->name && Str_CompareIgnoreCase(ev->name, names[i]) == 0) ev->id = s16(i);
            }
}

// ---- the scene's service entries ----
OrnAnimScript* OrnAnimScript_SceneCreate(const char* name) {
    return OrnAnimScript::Create(name);
}

// Like the other scene entries here that take a player, it accepts null, so a prop without a
// script needs no check of its own.
void OrnAnimScript_SceneDestroy(OrnAnimScript* script) {
    if (script) script->Destroy();
}

Model* OrnAnimScript_SceneModel(OrnAnimScript* script) {
    return script ? script->model : nullptr;
}

const char* OrnAnimScript_SceneName(OrnAnimScript* script) {
    return script ? script->GetName() : nullptr;
}

OrnAnim* OrnAnimScript_SceneGetAnim(OrnAnimScript* script, const char* name) {
    return script ? script->GetAnim(name) : nullptr;
}

void OrnAnimScript_SceneSetAnim(OrnAnimScript* script, OrnAnim* anim, float speed, float blendTime,
                                int flags) {
    if (script) script->SetAnim(anim, speed, blendTime, flags);
}

void OrnAnimScript_SceneJumpToPos(OrnAnimScript* script, float pos) {
    if (script) script->JumpToPos(pos);
}

// Yields a zero vector when there is no player.
OrnVector4 OrnAnimScript_SceneAnimate(OrnAnimScript* script, Animation* a, int node) {
    return script ? script->Animate(a, node) : OrnVector4(0, 0, 0, 0);
}
