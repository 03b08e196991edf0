// The cutscene script reader: a ".tq2" ini file turned into the player's tables (sound bars,
// actors and their bars, camera nodes and bars, events). Everything is resolved by name here
// once; the per-frame code only follows indices and pointers. Data outside the script model
// (a block for an unknown actor, a bar group without "Bars", more keys or nodes than the
// tables hold) is skipped or cut, with a warning where it would otherwise be lost silently.
#include <climits>
#include <cstring>
#include <new>

#include "console/os/os.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/fx/animscript.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "engine/sound/sound.h"
#include "game/cutscene/trelliplayer.h"

namespace {

const float kDegreesToRadians = 0.01745329f;

// A heading line is told from a data line by its section id: data lines carry kIniNoId. The
// section walks below stop on this test, so one section's entries don't run into the next.
bool IsSectionStart(const OrnIniLine* l) {
    return l->sectionId != kIniNoId;
}

// The first line of a section (null when the section is missing or empty), and the next.
OrnIniLine* SectionFirst(OrnIni* ini, const char* section) {
    // GotoLine lands on the heading itself, so the first entry is the line after it. When that
    // line is another heading, or there is none, the section is empty and the result is null, the
    // same as for a missing section.
    OrnIniLine* head = ini->GotoLine(section, nullptr);
    if (!head) return nullptr;
    OrnIniLine* l = ini->PeekNextLine(head);
    return l && !IsSectionStart(l) ? l : nullptr;
}

OrnIniLine* SectionNext(OrnIni* ini, OrnIniLine* l) {
    OrnIniLine* n = ini->PeekNextLine(l);
    return n && !IsSectionStart(n) ? n : nullptr;
}

// Sizes a table before it is filled. It steps through the section exactly as the filling loops do,
// so the count and the later fill agree.
int SectionLineCount(OrnIni* ini, const char* section) {
    int n = 0;
    for (OrnIniLine* l = SectionFirst(ini, section); l; l = SectionNext(ini, l))
        n++;
    return n;
}

OrnIniLine* FirstChild(OrnIni* ini, OrnIniLine* l) {
    return ini->GetSubLine(l);
}

// Relies on PeekNextLine staying among the children of one parent and returning null after the
// last. Unlike SectionNext it makes no check for a heading.
OrnIniLine* NextChild(OrnIni* ini, OrnIniLine* l) {
    return ini->PeekNextLine(l);
}

int ChildCount(OrnIni* ini, OrnIniLine* l) {
    int n = 0;
    for (OrnIniLine* c = FirstChild(ini, l); c; c = NextChild(ini, c))
        n++;
    return n;
}

// The const is cast away because the tables hold plain char pointers and some of this text is
// rewritten in place, as RemoveHTMLTags does. Nothing is copied here, which is why the ini is kept
// in script until FreeScript has dropped the tables.
char* FieldName(OrnIniLine* l) {
    return const_cast<char*>(l->GetFieldName());
}

char* ItemString(OrnIniLine* l, int i) {
    return const_cast<char*>(l->GetString(i));
}

// A line without a field name matches nothing, so callers can test lines without a null check of
// their own.
bool FieldIs(OrnIniLine* l, const char* field) {
    const char* n = l->GetFieldName();
    return n && Str_CompareIgnoreCase(n, field) == 0;
}

// text up to its first "." into out (at most size - 1 characters).
void CutAtDot(const char* text, char* out, int size) {
    // A text that is too long is cut rather than refused, and null gives an empty string. With
    // size 5, "door.wav" gives "door" and "window.wav" gives "wind".
    int n = 0;
    if (text)
        while (text[n] && text[n] != '.' && n < size - 1) {
            out[n] = text[n];
            n++;
        }
    out[n] = '\0';
}

// The entries come zeroed from TP_Alloc and no constructor runs, so all-zero bytes must be a valid
// starting state for T. A count of zero or less, such as the -1 of a missing "ACTOR_DATA", gives
// null, and callers then store a count of 0.
template <typename T> T* AllocTable(int count) {
    if (count <= 0) return nullptr;
    return static_cast<T*>(TP_Alloc(int(sizeof(T)) * count));
}

// An "env" line: a key count, then that many (time, value) pairs; only the pairs present on
// the line and fitting the envelope's ten keys are taken.
void ReadEnvelope(OrnIniLine* l, NyxBasicEnvelope* env) {
    int wanted = l->GetInt(0);
    // Item 0 is the key count, so the pairs start at item 1. A line of 6 items has (6 - 1) / 2 = 2
    // whole pairs; the odd time at its end is left out even if the line announces 3 keys.
    int present = l->dataCount > 1 ? (l->dataCount - 1) / 2 : 0;
    int n = wanted < present ? wanted : present;
    if (n > kEnvelopeMaxKeys) {
        OSReport("Cutscene: an envelope of %d keys; the first %d are used\n", n,
                 int(kEnvelopeMaxKeys));
        n = kEnvelopeMaxKeys;
    }
    // A negative announced count passes the minimum above and is raised to 0 here, leaving an
    // empty envelope.
    if (n < 0) n = 0;
    env->keyCount = n;
    for (int i = 0; i < n; i++) {
        env->keys[i].time = l->GetFloat(1 + 2 * i);
        env->keys[i].value = l->GetFloat(2 + 2 * i);
    }
}

OrnVector3 ReadPoint(OrnIniLine* l, int first) {
    return OrnVector3(l->GetFloat(first), l->GetFloat(first + 1), l->GetFloat(first + 2));
}

} // namespace

// The paths of an actor's "Paths" line: one per child, each with its splines sized by its
// "pos" lines ("rot" lines beyond them find no room and are dropped by the spline).
void NyxTrelliPlayer::ReadPaths(OrnIniLine* pathsLine, NyxTP_Actor* actor) {
    OrnIni* ini = script;
    int count = ChildCount(ini, pathsLine);
    if (actor->paths) return; // a second "Paths" line: the first one stands
    // With no children the table is null and pathCount stays 0, so a later "Paths" line of the
    // same actor can still supply the paths.
    actor->paths = AllocTable<NyxTP_Path>(count);
    if (!actor->paths) return;
    actor->pathCount = count;
    int i = 0;
    for (OrnIniLine* p = FirstChild(ini, pathsLine); p && i < count; p = NextChild(ini, p), i++) {
        NyxTP_Path* path = &actor->paths[i];
        path->name = FieldName(p);
        // Set before the children are read, because the zeroed table would otherwise leave a
        // stride of 0 on a path without a "stride" line.
        path->stride = 1.0f;
        // Two passes over the children: the splines must be given their capacity by Init before
        // AddNode fills them, and "pos" lines may be mixed with other fields.
        int nodes = 0;
        for (OrnIniLine* c = FirstChild(ini, p); c; c = NextChild(ini, c))
            if (FieldIs(c, "pos")) nodes++;
        path->posSpline.Init(nodes, false);
        path->rotSpline.Init(nodes, false);
        for (OrnIniLine* c = FirstChild(ini, p); c; c = NextChild(ini, c)) {
            if (FieldIs(c, "stride"))
                path->stride = c->GetFloat(0);
            else if (FieldIs(c, "AimAtPath"))
                path->aimAtPath = c->GetBool(0);
            else if (FieldIs(c, "env"))
                ReadEnvelope(c, &path->envelope);
            else if (FieldIs(c, "pos"))
                path->posSpline.AddNode(ReadPoint(c, 0));
            else if (FieldIs(c, "rot"))
                path->rotSpline.AddNode(ReadPoint(c, 0));
        }
    }
}

namespace {

// The names of the bar-group kinds, tested in this order as case-sensitive substrings.
const char* const kGroupSuffixes[kTPBarKinds] = {"_Voice", "_Lips", "_Head",
                                                 "_Body",  "_Pos",  "_Look"};

// The table of one bar kind, allocated on the kind's first bar. A second group of the same
// kind fills the entries that exist and drops the rest.
template <typename T> T* BarSlot(T** table, int* tableCount, int index, int count) {
    // The first group of a kind fixes the table's size. If it has 3 bars and a second group has 5,
    // the second overwrites entries 0 to 2 and gets null for 3 and 4, which the resolvers take as
    // "drop this bar".
    if (!*table) {
        *table = AllocTable<T>(count);
        *tableCount = *table ? count : 0;
    }
    if (index < 0 || index >= *tableCount) return nullptr;
    return &(*table)[index];
}

} // namespace

// The zero fill is part of the contract: the tables rely on it for null pointers, cleared flags
// and empty envelopes. A size of zero or less gives null without touching the heap.
void* TP_Alloc(int bytes) {
    if (bytes <= 0) return nullptr;
    void* p = operator new(size_t(bytes), static_cast<const char*>(nullptr), 0);
    if (p) memset(p, 0, size_t(bytes));
    return p;
}

// Accepts null, so callers free fields without testing them. With neither a main nor a current
// heap the block goes back to the system allocator; otherwise the heap code finds the owner from
// the block.
void TP_Free(void* block) {
    if (!block) return;
    if (!OrnHeap::Main() && !OrnHeap::Current())
        Orn_SysFree(block);
    else
        OrnHeap::FreeFromAnyHeap(block, nullptr, 0);
}

void NyxTrelliPlayer::ResetScript(const char* scriptName) {
    // The old script goes first, while its pointers and counts still describe it. On a player that
    // holds nothing this does no harm, since FreeScript leaves null pointers and zero counts
    // behind.
    FreeScript();
    CutAtDot(scriptName, name, kNameMax);
    bFullScreen = false;
    pInput = nullptr;
    // RaiseTotalLength can only make this larger, so without the reset a short script would
    // inherit the length of a longer one played before.
    totalLength = 0;
    currentCameraBar = 0;
    seconds = 0.0f;
    fractionalFrame = 0.0f;
    frame = 0;
    cameraMatrix = Matrix::identity;
    eye.Set(0.0f, 0.0f, 0.0f, 1.0f);
    target.Set(0.0f, 0.0f, 0.0f, 1.0f);
    fieldOfView = 0.7853982f;
    nearPlane = 30.0f;
    farPlane = 30000.0f;
}

void NyxTrelliPlayer::ParseTQ2() {
    OrnIni* ini = new (TP_Alloc(int(sizeof(OrnIni)))) OrnIni();
    if (!ini) return;
    // Uses the name already cut by ResetScript, so that must have run first. UpdateLoading calls
    // this once the script's package is in and before it frees that package.
    ini->Init(Str_Printf("%s.tq2", name), kIniFlagNoEmptyLines);
    BuildFromScript(ini);
}

// Stretches the script to the end of a bar. Bars of (0, 90) and (60, 45) give 90 and then 105, so
// playback stops on frame 104. The sum is made in 64 bits because start and length come from the
// file: 2147483000 + 1000 would overflow an int and is held at INT_MAX instead.
void NyxTrelliPlayer::RaiseTotalLength(int start, int length) {
    long long end = (long long)start + length;
    if (end > INT_MAX) end = INT_MAX;
    if (end > totalLength) totalLength = int(end);
}

// The order of the steps matters, since later sections refer to earlier ones by name: actors
// before their bars, bars before look targets, camera nodes before camera bars, event data before
// events. The script field is set first because the Read methods take the ini from it.
void NyxTrelliPlayer::BuildFromScript(OrnIni* ini) {
    if (!ini) return;
    script = ini;

    for (OrnIniLine* l = SectionFirst(ini, "SCENE"); l; l = SectionNext(ini, l))
        if (FieldIs(l, "3DSMaxCam") && l->GetFlag(0) != 0) LoadCameraFile(l->GetString(1));

    ReadSoundBars("MEM_SFX", &memSoundBars, &memSoundBarCount, true);
    ReadSoundBars("DYNAMIC_SFX", &dynamicSoundBars, &dynamicSoundBarCount, false);

    // One less than the line count, for the heading line skipped below. A missing section gives
    // -1, which AllocTable turns into no table and so no actors.
    int count = SectionLineCount(ini, "ACTOR_DATA") - 1;
    actors = AllocTable<NyxTP_Actor>(count);
    actorCount = actors ? count : 0;
    OrnIniLine* l = SectionFirst(ini, "ACTOR_DATA");
    if (l) l = SectionNext(ini, l); // the first line is a heading
    for (int i = 0; l && i < actorCount; l = SectionNext(ini, l), i++)
        SetUpActor(&actors[i], l);

    for (OrnIniLine* b = SectionFirst(ini, "ACTORS"); b; b = SectionNext(ini, b))
        ReadActorBars(b);

    // Look targets: the actor named by the bar's name up to its first "_".
    for (int a = 0; a < actorCount; a++)
        for (int i = 0; i < actors[a].lookBarCount; i++) {
            NyxTP_LookBar* bar = &actors[a].lookBars[i];
            const char* n = bar->name ? bar->name : "";
            // A bar named "Anna_12" is cut at index 4 and looks for the actor "Anna"; a name
            // without "_" is passed with -1 and used whole. When no actor matches, the target
            // stays null.
            const char* cut = strchr(n, '_');
            bar->target = FindActor(n, cut ? int(cut - n) : -1);
        }

    ReadCameraNodes();
    ReadCameraBars();

    count = SectionLineCount(ini, "EVENT_DATA");
    eventData = AllocTable<NyxTP_EventData>(count);
    eventDataCount = eventData ? count : 0;
    l = SectionFirst(ini, "EVENT_DATA");
    for (int i = 0; l && i < eventDataCount; l = SectionNext(ini, l), i++) {
        eventData[i].name = FieldName(l);
        // The text is shortened inside the ini's own line, and UpdateEvents later hands out this
        // same pointer. Unload therefore clears its list of fired events before it calls
        // FreeScript.
        eventData[i].text = RemoveHTMLTags(ItemString(l, 0));
    }
    ReadEvents();
}

void NyxTrelliPlayer::ReadSoundBars(const char* section, NyxTP_SoundBar** table, int* count,
                                    bool memory) {
    int n = SectionLineCount(script, section);
    *table = AllocTable<NyxTP_SoundBar>(n);
    *count = *table ? n : 0;
    OrnIniLine* l = SectionFirst(script, section);
    for (int i = 0; l && i < *count; l = SectionNext(script, l), i++) {
        NyxTP_SoundBar* bar = &(*table)[i];
        bar->name = FieldName(l);
        bar->start = l->GetInt(0);
        bar->length = l->GetInt(1);
        // Minus one means that nothing is playing. The zero left by the allocation would look like
        // a running voice, and UpdateSound would try to stop it outside the bar.
        bar->voice = -1;
        bar->soundId = -1;
        // Only memory sounds are looked up now, as their bank is loaded before parsing. A dynamic
        // bar's bank arrives during playback, so StartDynamicBar finds its id then.
        if (memory) {
            char base[64];
            CutAtDot(bar->name, base, sizeof(base));
            bar->soundId = Sound_GetID(base);
        }
    }
}

// Compares without regard to case and returns the first match. A negative length means up to the
// NUL; otherwise only that many characters count, which lets a caller pass the front part of a
// longer name.
NyxTP_Actor* NyxTrelliPlayer::FindActor(const char* actorName, int length) const {
    if (!actorName) return nullptr;
    char key[64];
    int n = length < 0 ? int(strlen(actorName)) : length;
    // Keeps the copy inside the key buffer: a longer name is looked up by its first 63 characters.
    if (n >= int(sizeof(key))) n = int(sizeof(key)) - 1;
    memcpy(key, actorName, size_t(n));
    key[n] = '\0';
    for (int i = 0; i < actorCount; i++)
        if (actors[i].name && Str_CompareIgnoreCase(actors[i].name, key) == 0) return &actors[i];
    return nullptr;
}

// Reads one actor's block, whose children are loudness tracks, sub-object switches or bar groups.
// The actor must already be in the table built from "ACTOR_DATA"; this step does not create one.
void NyxTrelliPlayer::ReadActorBars(OrnIniLine* block) {
    OrnIni* ini = script;
    NyxTP_Actor* actor = FindActor(block->GetFieldName());
    if (!actor) {
        OSReport("Cutscene %s: bars for an unknown actor \"%s\" skipped\n", name,
                 block->GetFieldName() ? block->GetFieldName() : "");
        return;
    }
    for (OrnIniLine* c = FirstChild(ini, block); c; c = NextChild(ini, c)) {
        const char* field = c->GetFieldName();
        if (!field) continue;
        if (Str_CompareIgnoreCase(field, "AWFS") == 0) {
            // The i-th child is the loudness track of the i-th voice bar; every data line
            // gives all its items but the last.
            int v = 0;
            // The tracks are paired with voice bars by position, so the "_Voice" group must stand
            // before "AWFS" in the block. If it comes later, voiceBarCount is still 0 here and no
            // track is stored.
            for (OrnIniLine* t = FirstChild(ini, c); t && v < actor->voiceBarCount;
                 t = NextChild(ini, t), v++) {
                // Adds up the sizes first so that a track spread over several lines gets one
                // block. Lines of 5 and 3 items give 4 + 2 = 6 values.
                int total = 0;
                for (OrnIniLine* d = FirstChild(ini, t); d; d = NextChild(ini, d))
                    if (d->dataCount > 1) total += d->dataCount - 1;
                NyxTP_VoiceBar* bar = &actor->voiceBars[v];
                // A second "AWFS" child would land on the same bars, so the earlier track is
                // released before its pointer is replaced.
                TP_Free(bar->amplitudes);
                bar->amplitudes = static_cast<u8*>(TP_Alloc(total));
                bar->amplitudeCount = bar->amplitudes ? total : 0;
                int k = 0;
                for (OrnIniLine* d = FirstChild(ini, t); d && k < bar->amplitudeCount;
                     d = NextChild(ini, d))
                    for (int i = 0; i + 1 < d->dataCount && k < bar->amplitudeCount; i++) {
                        int a = d->GetInt(i);
                        // Clamped before narrowing to a byte; 300 becomes 255, where a plain cast
                        // would wrap it to 44.
                        bar->amplitudes[k++] = u8(a < 0 ? 0 : a > 255 ? 255 : a);
                    }
            }
            continue;
        }
        if (Str_CompareIgnoreCase(field, "SubObjs") == 0) {
            OrnIniLine* flags = FirstChild(ini, c);
            Model* model = actor->animScript ? actor->animScript->model : nullptr;
            if (flags && model) {
                int n = model->GetNmbrOfSubObjects();
                // Item i switches sub-object i. The loop ends at the shorter of the two lists, so
                // sub-objects without an item keep the state they had.
                for (int i = 0; i < n && i < flags->dataCount; i++)
                    model->EnableSubObject(i, flags->GetBool(i));
            }
            continue;
        }
        int kind = 0;
        // The index found here is the kind that ResolveBar switches on, so kGroupSuffixes must
        // keep the order of the kTP constants. The first hit wins: "Bob_Body_Look" counts as a
        // body group.
        while (kind < kTPBarKinds && !strstr(field, kGroupSuffixes[kind]))
            kind++;
        if (kind == kTPBarKinds) continue;
        OrnIniLine* bars = nullptr;
        for (OrnIniLine* g = FirstChild(ini, c); g && !bars; g = NextChild(ini, g))
            if (FieldIs(g, "Bars")) bars = g;
        if (!bars) {
            OSReport("Cutscene %s: bar group \"%s\" without \"Bars\" skipped\n", name, field);
            continue;
        }
        // Passed along with every bar, because the resolver allocates the whole table when it
        // meets the first one.
        int count = ChildCount(ini, bars);
        int index = 0;
        for (OrnIniLine* b = FirstChild(ini, bars); b; b = NextChild(ini, b), index++) {
            // Starts as zeros, so a bar without "start" begins on frame 0 and one without "length"
            // covers no frame.
            NyxTP_GenericBar bar = {};
            bar.name = FieldName(b);
            bar.string = ItemString(b, 0);
            for (OrnIniLine* f = FirstChild(ini, b); f; f = NextChild(ini, f)) {
                if (FieldIs(f, "start"))
                    bar.start = f->GetInt(0);
                else if (FieldIs(f, "length"))
                    bar.length = f->GetInt(0);
                else if (FieldIs(f, "breaker"))
                    bar.breaker = f->GetBool(0);
            }
            // Done before the bar is resolved, so a bar that finds no room in its table still
            // lengthens the script. Sound bars and events do not extend it.
            RaiseTotalLength(bar.start, bar.length);
            ResolveBar(kind, &bar, actor, index, count);
        }
    }
}

// The resolver of a bar kind, in the order voice, lips, head, body, position, look.
void NyxTrelliPlayer::ResolveBar(int kind, NyxTP_GenericBar* bar, NyxTP_Actor* actor, int index,
                                 int count) {
    switch (kind) {
    case kTPVoice:
        ResolveVoiceBar(bar, actor, index, count);
        break;
    case kTPLips:
        ResolveLipsBar(bar, actor, index, count);
        break;
    case kTPHead:
        ResolveHeadBar(bar, actor, index, count);
        break;
    case kTPBody:
        ResolveBodyBar(bar, actor, index, count);
        break;
    case kTPPos:
        ResolvePosBar(bar, actor, index, count);
        break;
    case kTPLook:
        ResolveLookBar(bar, actor, index, count);
        break;
    default:
        break;
    }
}

void NyxTrelliPlayer::ResolveVoiceBar(NyxTP_GenericBar* bar, NyxTP_Actor* actor, int index,
                                      int count) {
    NyxTP_VoiceBar* v = BarSlot(&actor->voiceBars, &actor->voiceBarCount, index, count);
    if (!v) return;
    // Init clears pInput, so remapping happens only if the owner sets it after Init and before the
    // Update that parses the script.
    if (pInput) NyxInput::RemapString(bar->name);
    // When a second voice group reuses this entry it may already own a track, which would leak
    // once the pointer is cleared below. A fresh entry holds null, which TP_Free ignores.
    TP_Free(v->amplitudes);
    v->start = bar->start;
    v->length = bar->length;
    v->line = bar->name;
    v->breaker = bar->breaker;
    v->amplitudeCount = 0;
    v->amplitudes = nullptr;
    // Slot 0 is a real subtitle slot, so "not shown" has to be written as -1; UpdateSubtitles puts
    // a line up only while this is negative.
    v->subtitleSlot = -1;
}

static void ResolveAnimBar(NyxTP_AnimBar* a, NyxTP_GenericBar* bar, NyxTP_Actor* actor) {
    if (!a) return;
    a->start = bar->start;
    a->length = bar->length;
    // Looked up once here by the bar's name. Without an animation script the bar keeps its frames
    // but has a null animation.
    a->anim = actor->animScript ? actor->animScript->GetAnim(bar->name) : nullptr;
    a->weight = 1.0f;
    a->breaker = bar->breaker;
}

void NyxTrelliPlayer::ResolveLipsBar(NyxTP_GenericBar* bar, NyxTP_Actor* actor, int index,
                                     int count) {
    ResolveAnimBar(BarSlot(&actor->lipsBars, &actor->lipsBarCount, index, count), bar, actor);
}

void NyxTrelliPlayer::ResolveHeadBar(NyxTP_GenericBar* bar, NyxTP_Actor* actor, int index,
                                     int count) {
    ResolveAnimBar(BarSlot(&actor->headBars, &actor->headBarCount, index, count), bar, actor);
}

void NyxTrelliPlayer::ResolveBodyBar(NyxTP_GenericBar* bar, NyxTP_Actor* actor, int index,
                                     int count) {
    ResolveAnimBar(BarSlot(&actor->bodyBars, &actor->bodyBarCount, index, count), bar, actor);
}

void NyxTrelliPlayer::ResolvePosBar(NyxTP_GenericBar* bar, NyxTP_Actor* actor, int index,
                                    int count) {
    NyxTP_PosBar* p = BarSlot(&actor->posBars, &actor->posBarCount, index, count);
    if (!p) return;
    p->start = bar->start;
    p->length = bar->length;
    p->path = nullptr;
    // Needs the actor's paths to be read already. The loop ends at the first path whose name
    // matches, ignoring case, and the pointer leads into the paths array, so that array must not
    // be moved or freed while position bars use it.
    for (int i = 0; i < actor->pathCount && !p->path; i++)
        if (actor->paths[i].name && bar->name &&
            Str_CompareIgnoreCase(actor->paths[i].name, bar->name) == 0)
            p->path = &actor->paths[i];
}

void NyxTrelliPlayer::ResolveLookBar(NyxTP_GenericBar* bar, NyxTP_Actor* actor, int index,
                                     int count) {
    NyxTP_LookBar* l = BarSlot(&actor->lookBars, &actor->lookBarCount, index, count);
    if (!l) return;
    l->start = bar->start;
    l->length = bar->length;
    l->name = bar->name;
    // Filled in by BuildFromScript after the blocks of "ACTORS" have been read, using the name
    // kept above.
    l->target = nullptr;
}

void NyxTrelliPlayer::ReadCameraNodes() {
    OrnIni* ini = script;
    int count = SectionLineCount(ini, "CAMERA_NODES");
    cameraNodes = AllocTable<NyxTP_CameraNode>(count);
    cameraNodeCount = cameraNodes ? count : 0;
    OrnIniLine* l = SectionFirst(ini, "CAMERA_NODES");
    for (int i = 0; l && i < cameraNodeCount; l = SectionNext(ini, l), i++) {
        NyxTP_CameraNode* node = &cameraNodes[i];
        node->name = FieldName(l);
        // Defaults for nodes that leave these fields out, the same values ResetScript gives the
        // camera. The angle is in radians, 45 degrees, while the file's "FromFOV" and "ToFOV" are
        // in degrees: 60 becomes about 1.047.
        node->fromFOV = node->toFOV = 0.7853982f;
        node->nearPlane = 30.0f;
        node->farPlane = 30000.0f;
        int nodes = 0;
        for (OrnIniLine* c = FirstChild(ini, l); c; c = NextChild(ini, c))
            if (FieldIs(c, "node")) nodes++;
        node->eyeSpline.Init(nodes, false);
        node->targetSpline.Init(nodes, false);
        for (OrnIniLine* c = FirstChild(ini, l); c; c = NextChild(ini, c)) {
            if (FieldIs(c, "FromFOV"))
                node->fromFOV = c->GetFloat(0) * kDegreesToRadians;
            else if (FieldIs(c, "ToFOV"))
                node->toFOV = c->GetFloat(0) * kDegreesToRadians;
            else if (FieldIs(c, "NearPlane"))
                node->nearPlane = c->GetFloat(0);
            else if (FieldIs(c, "FarPlane"))
                node->farPlane = c->GetFloat(0);
            else if (FieldIs(c, "env"))
                ReadEnvelope(c, &node->envelope);
            else if (FieldIs(c, "node")) {
                // One "node" line holds six numbers: items 0 to 2 are the eye point and 3 to 5 the
                // target. Both splines therefore get the same number of nodes, the one counted
                // above.
                node->eyeSpline.AddNode(ReadPoint(c, 0));
                node->targetSpline.AddNode(ReadPoint(c, 3));
            }
        }
    }
}

void NyxTrelliPlayer::ReadCameraBars() {
    OrnIni* ini = script;
    int count = SectionLineCount(ini, "CAMERA");
    cameraBars = AllocTable<NyxTP_CameraBar>(count);
    cameraBarCount = cameraBars ? count : 0;
    OrnIniLine* l = SectionFirst(ini, "CAMERA");
    for (int i = 0; l && i < cameraBarCount; l = SectionNext(ini, l), i++) {
        NyxTP_CameraBar* bar = &cameraBars[i];
        for (OrnIniLine* c = FirstChild(ini, l); c; c = NextChild(ini, c)) {
            if (FieldIs(c, "BarName")) {
                const char* n = c->GetString(0);
                // The search stops at the first node with this name, and a later "BarName" line
                // cannot replace a node already found. With no match the bar's node stays null.
                for (int k = 0; k < cameraNodeCount && !bar->node && n; k++)
                    if (cameraNodes[k].name && Str_CompareIgnoreCase(cameraNodes[k].name, n) == 0)
                        bar->node = &cameraNodes[k];
            } else if (FieldIs(c, "start")) {
                bar->start = c->GetInt(0);
            } else if (FieldIs(c, "length")) {
                bar->length = c->GetInt(0);
            }
        }
        RaiseTotalLength(bar->start, bar->length);
    }
}

// Fields missing from the block keep the zeros of the table, including the fired mark.
// UpdateEvents fires a breaker once, from its start frame on, so "length" matters only for the
// other events.
void NyxTrelliPlayer::ReadEventBlock(OrnIniLine* line, NyxTP_Event* event) {
    OrnIni* ini = script;
    for (OrnIniLine* c = FirstChild(ini, line); c; c = NextChild(ini, c)) {
        if (FieldIs(c, "BarName")) {
            const char* n = c->GetString(0);
            for (int k = 0; k < eventDataCount && !event->data && n; k++)
                if (eventData[k].name && Str_CompareIgnoreCase(eventData[k].name, n) == 0)
                    event->data = &eventData[k];
        } else if (FieldIs(c, "start")) {
            event->start = c->GetInt(0);
        } else if (FieldIs(c, "length")) {
            event->length = c->GetInt(0);
        } else if (FieldIs(c, "breaker")) {
            event->breaker = c->GetBool(0);
        }
    }
}

void NyxTrelliPlayer::ReadEvents() {
    OrnIni* ini = script;
    // The mere presence of an "EVENTS" heading decides: even when that section is empty, "EVENT_0"
    // to "EVENT_9" are not read.
    bool single = ini->GotoLine("EVENTS", nullptr) != nullptr;
    int count = 0;
    if (single) {
        count = SectionLineCount(ini, "EVENTS");
    } else {
        for (int s = 0; s < 10; s++)
            count += SectionLineCount(ini, Str_Printf("EVENT_%d", s));
    }
    events = AllocTable<NyxTP_Event>(count);
    eventCount = events ? count : 0;
    // Runs on across the sections, so the numbered ones end up one after another in a single
    // table. With 2 lines in "EVENT_0" and 3 in "EVENT_1", the latter fill entries 2 to 4.
    int i = 0;
    for (int s = 0; s < (single ? 1 : 10); s++) {
        const char* section = single ? "EVENTS" : Str_Printf("EVENT_%d", s);
        for (OrnIniLine* l = SectionFirst(ini, section); l && i < eventCount;
             l = SectionNext(ini, l))
            ReadEventBlock(l, &events[i++]);
    }
}

// Rewrites the text in place and returns the same pointer: "<b>Actor_Bob  waves</b>" becomes "Bob
// waves". The result fits because tags and prefixes are only taken out and runs of spaces shrink
// to one.
char* NyxTrelliPlayer::RemoveHTMLTags(char* text) {
    if (!text) return nullptr;
    // The text without its tags, cut to what the scratch buffer holds.
    char scratch[kRemoveTagsScratch];
    int n = 0;
    for (const char* c = text; *c && n < kRemoveTagsScratch - 1; c++) {
        if (*c == '<') {
            const char* close = strchr(c, '>');
            if (!close) break; // an open tag runs to the end of the text
            // Left on the ">" itself; the loop's own step then moves past it.
            c = close;
            continue;
        }
        scratch[n++] = *c;
    }
    scratch[n] = '\0';
    // Tokens at spaces; "Actor_" and "Node_" tokens lose their first six and five characters.
    char* out = text;
    bool first = true;
    for (char* token = scratch; *token;) {
        if (*token == ' ') {
            token++;
            continue;
        }
        char* end = token;
        while (*end && *end != ' ')
            end++;
        // The token is ended with a NUL for a moment so that strstr and strlen see this word
        // alone. The saved character is put back before the scan goes on, or the loop would stop
        // after the first word.
        char saved = *end;
        *end = '\0';
        // A token that contains the prefix is at least as long as it, so the skip cannot pass the
        // token's end.
        const char* from = token;
        if (strstr(token, "Actor_"))
            from = token + 6;
        else if (strstr(token, "Node_"))
            from = token + 5;
        if (!first) *out++ = ' ';
        first = false;
        size_t len = strlen(from);
        memmove(out, from, len);
        out += len;
        *end = saved;
        token = end;
    }
    *out = '\0';
    return text;
}

// Drops everything the parse built and leaves null pointers and zero counts, so it can be called
// again on an empty player; Unload calls it, and so does ResetScript at the next start. Voices and
// banks are not touched here: Unload stops and unloads them first, while the bars still hold their
// voices.
void NyxTrelliPlayer::FreeScript() {
    TP_Free(memSoundBars);
    TP_Free(dynamicSoundBars);
    memSoundBars = dynamicSoundBars = nullptr;
    memSoundBarCount = dynamicSoundBarCount = 0;
    // The splines are released while the nodes that hold them still exist; freeing the table first
    // would lose them.
    for (int i = 0; i < cameraNodeCount; i++) {
        cameraNodes[i].eyeSpline.Deinit();
        cameraNodes[i].targetSpline.Deinit();
    }
    TP_Free(cameraNodes);
    cameraNodes = nullptr;
    cameraNodeCount = 0;
    TP_Free(cameraBars);
    cameraBars = nullptr;
    cameraBarCount = 0;
    TP_Free(eventData);
    eventData = nullptr;
    eventDataCount = 0;
    TP_Free(events);
    events = nullptr;
    eventCount = 0;
    ReleaseActors();
    // Comes after the tables, whose names and texts were taken from its lines. The ini was
    // constructed inside a TP_Alloc block, so it is closed with Deinit and handed to TP_Free
    // rather than deleted.
    if (script) {
        script->Deinit();
        TP_Free(script);
        script = nullptr;
    }
    TP_Free(cameraFile);
    cameraFile = nullptr;
    cameraFileSize = 0;
    cameraBlock = nullptr;
    cameraRecordCount = 0;
}
