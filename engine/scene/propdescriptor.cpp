// OrnPropDescriptor: the type keys of "global.model" and the type's shared geometry.
#include "engine/scene/propdescriptor.h"

#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/filesys.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/render/boundingvolume.h"
#include "engine/scene/prop.h"
#include "engine/scene/sceneservices.h"

// Turns the text lines of a prop type into flags, distances, priorities and name patterns, and
// later turns the patterns into the one script, model, animation or material the type's props
// share. ParseGMSection feeds lines to LoadLine, which keeps patterns only as pointers, so
// CreateGeometry must run while the file's text is still in memory. Init comes first because it
// clears those pointers, and Deinit comes last. The flags are shared state: type keywords, "Lit",
// a missing model or animation and the "capture" material all write to them.
enum { kPatternMax = 128 };

// The match ignores case: "Prop_StaticLamp" gives "prop_Lamp". An unchanged name, null included,
// comes back as the same pointer, while a changed one lives in the Str_Printf buffer, so copy it
// before formatting anything else.
const char* RemStaticPrefix(const char* name) {
    if (name && strnicmp(name, "prop_static", 11) == 0) return Str_Printf("prop_%s", name + 11);
    return name;
}

bool OrnProp_FormatNamePattern(const char* pattern, const char* name, char* out, int size) {
    if (size <= 0) return false;
    int n = 0;
    bool substituted = false, cut = false;
    // Keeps one byte back for the NUL: with size 4, "abcd" stores "abc" and sets cut.
    auto put = [&](char c) {
        if (n + 1 < size)
            out[n++] = c;
        else
            cut = true;
    };
    for (const char* p = pattern ? pattern : ""; *p; p++) {
        // "%s_%s" with the name "lamp" gives "lamp_%s". The pattern is never used as a printf
        // format, so a stray "%d" is plain text and reads no argument.
        if (!substituted && p[0] == '%' && p[1] == 's') {
            for (const char* s = name ? name : ""; *s; s++)
                put(*s);
            substituted = true;
            p++;
            continue;
        }
        put(*p);
    }
    out[n] = 0;
    return !cut;
}

// ---- keys ----

struct TypeKeyword {
    const char* word;
    u32 set;
    u32 clear;
    int listKind; // -1: unchanged
};

// Where a word has a "+" form, both act alike. Some flags are negative, so "update" clears a bit
// and "update-" sets it. Words apply in line order: "update- dynamic" ends with updating on,
// because "dynamic" clears kPropNotUpdated too, while "dynamic update-" ends with it off.
static const TypeKeyword kTypeKeywords[] = {
    {"static", 0, 0, kListStatic},
    {"dynamic", 0, kPropNotUpdated, kListDynamic},
    {"global", 0, kPropNotUpdated, kListGlobal},
    {"alpha", kPropAlpha, 0, -1},
    {"alpha+", kPropAlpha, 0, -1},
    {"alpha-", 0, kPropAlpha, -1},
    {"drawlast", kPropDrawLast, 0, -1},
    {"drawlast+", kPropDrawLast, 0, -1},
    {"drawlast-", 0, kPropDrawLast, -1},
    {"update", 0, kPropNotUpdated, -1},
    {"update+", 0, kPropNotUpdated, -1},
    {"update-", kPropNotUpdated, 0, -1},
    {"draw", 0, kPropNotDrawn, -1},
    {"draw+", 0, kPropNotDrawn, -1},
    {"draw-", kPropNotDrawn, 0, -1},
    {"belowwater", kPropBelowWater, 0, -1},
    {"belowwater+", kPropBelowWater, 0, -1},
    {"belowwater-", 0, kPropBelowWater, -1},
    {"sortableGlobal", kPropSortableGlobal, 0, -1},
    {"sortableGlobal+", kPropSortableGlobal, 0, -1},
    {"sortableGlobal-", 0, kPropSortableGlobal, -1},
    {"drawbeforewater", kPropDrawBeforeWater, 0, -1},
    {"drawbeforewater+", kPropDrawBeforeWater, 0, -1},
    {"drawbeforewater-", 0, kPropDrawBeforeWater, -1},
    {"prelit", kPropPrelit, 0, -1},
    {"prelit+", kPropPrelit, 0, -1},
    {"prelit-", 0, kPropPrelit, -1},
    {"capture", kPropCapture, 0, -1},
    {"capture+", kPropCapture, 0, -1},
    {"capture-", 0, kPropCapture, -1},
    {"DontCreateDescModelMatrices", kPropDontCreateDescModelMatrices, 0, -1},
    {"DontCreateDescModelMatrices+", kPropDontCreateDescModelMatrices, 0, -1},
    {"descCreateModelMatrices-", kPropDontCreateDescModelMatrices, 0, -1},
    {"CreateDescModelMatrices-", kPropDontCreateDescModelMatrices, 0, -1},
    {"CreateDescModelMatrices", 0, kPropDontCreateDescModelMatrices, -1},
    {"CreateDescModelMatrices+", 0, kPropDontCreateDescModelMatrices, -1},
    {"descCreateModelMatrices", 0, kPropDontCreateDescModelMatrices, -1},
    {"descCreateModelMatrices+", 0, kPropDontCreateDescModelMatrices, -1},
    {"DontCreateDescModelMatrices-", 0, kPropDontCreateDescModelMatrices, -1},
};

// Changes only the bits its word names, so words build on the defaults of Init and on earlier
// words. A word that is not in the table is skipped without a message.
static void ApplyTypeKeyword(u32* flags, const char* word) {
    for (const TypeKeyword& k : kTypeKeywords) {
        if (Str_CompareIgnoreCase(word, k.word) != 0) continue;
        // The list kind is a small number, not a single flag, so the old one is masked out first;
        // or-ing 2 onto 1 would give 3.
        if (k.listKind >= 0) *flags = (*flags & ~u32(kPropListKindMask)) | u32(k.listKind);
        *flags = (*flags | k.set) & ~k.clear;
        return;
    }
}

// Sets the values that hold when the file has no line for a key. It leaves name, nextDescriptor
// and creationRow alone, so they must be set elsewhere. It frees nothing: once geometry exists,
// Deinit has to run first or the pointers are lost.
void OrnPropDescriptor::Init() {
    maxUpdateDist = 1000.0f;
    maxDrawDist = 1000.0f;
    classMask = 0;
    flags = kPropPrelit;
    updatePriority = 0;
    drawPriority = 0;
    boundingVolume = nullptr;
    cullRadius = 0.0f;
    firstInstance = nullptr;
    model = nullptr;
    animation = nullptr;
    animScript = nullptr;
    material = nullptr;
    instanceCount = 0;
    badFilePattern = animationPattern = modelPattern = materialPattern = nullptr;
    DL_Init();
}

void OrnPropDescriptor::DL_Init() {
    dlSolidNext = nullptr;
    dlSolidProps = nullptr;
    dlVeryLastNext = nullptr;
    dlVeryLastProps = nullptr;
}

// The first matching key ends the call. Model, Material and Lit take effect but still return
// false, the same answer an unknown key gets, so the result does not tell whether the line was
// used.
bool OrnPropDescriptor::LoadLine(OrnIniLine* line) {
    int i;
    float f;
    if (line->LoadInt("UpdatePriority", &i)) {
        // Narrowed to a signed byte, so values belong between -128 and 127.
        updatePriority = s8(i);
        return true;
    }
    if (line->LoadInt("DrawPriority", &i)) {
        drawPriority = s8(i);
        return true;
    }
    if (line->LoadFloat("MaxDrawDist", &f)) {
        maxDrawDist = f;
        return true;
    }
    if (line->LoadFloat("MaxUpdateDist", &f)) {
        maxUpdateDist = f;
        return true;
    }
    if (line->IsField("CanHandleMissingFiles")) {
        if (line->GetFlag(0))
            flags |= kPropCanHandleMissingFiles;
        else
            flags &= ~u32(kPropCanHandleMissingFiles);
        return true;
    }
    if (line->IsField("Type")) {
        for (int k = 0; k < line->dataCount; k++)
            ApplyTypeKeyword(&flags, line->GetString(k));
        return true;
    }
    if (line->LoadString("BadFile", &badFilePattern)) return true;
    if (line->LoadString("Animation", &animationPattern)) return true;
    if (line->LoadString("Model", &modelPattern)) return false;
    if (line->LoadString("Material", &materialPattern)) return false;
    bool lit;
    if (line->LoadBool("Lit", &lit)) {
        if (lit)
            flags &= ~u32(kPropPrelit);
        else
            flags |= kPropPrelit;
        return false;
    }
    return false;
}

// Resets nothing: a further section of the same type adds to the stored values, and its lines
// overwrite earlier ones.
void OrnPropDescriptor::ParseGMSection(OrnIni* ini, OrnIniLine* sectionLine) {
    if (!ini || !sectionLine) return;
    for (OrnIniLine* l = ini->PeekNextLine(sectionLine); l && l->sectionId == kIniNoId;
         l = ini->PeekNextLine(l)) {
        if (l->fieldId == kIniNoId || l->IsField("alias")) continue;
        LoadLine(l);
    }
}

// The pattern formatted with the type name and passed through RemStaticPrefix.
static bool PatternName(const char* pattern, const char* typeName, bool removePrefix, char* out) {
    // The name may end up in this buffer or in the scratch buffer of RemStaticPrefix; copying it
    // to out, which must hold kPatternMax bytes, frees the caller from both. A name that was cut
    // is refused, as it could match another file.
    char formatted[kPatternMax];
    if (!OrnProp_FormatNamePattern(pattern, typeName, formatted, sizeof(formatted))) {
        OSReport("OrnPropDescriptor: %s: name pattern too long\n", typeName);
        return false;
    }
    const char* name = removePrefix ? RemStaticPrefix(formatted) : formatted;
    snprintf(out, kPatternMax, "%s", name);
    return true;
}

// Whether the type's file is on the disc; a missing one is named, with what its types lose.
static bool FileWithExtensionExists(const char* name, const char* extension) {
    // The longest name has 127 characters; with a four-character extension and the NUL that makes
    // 132 bytes, within the 136 here.
    char path[kPatternMax + 8];
    snprintf(path, sizeof(path), "%s%s", name, extension);
    if (FileSys_Exists(path, nullptr)) return true;
    FileSys_WarnMissing(path, strcmp(extension, ".anm") == 0 ? "its types have no animation"
                                                             : "its types have no model");
    return false;
}

// One source is used, in the order BadFile, Model, Animation; Material is handled apart from them.
// A failure leaves the pointers null and carries on, so users must test them.
void OrnPropDescriptor::CreateGeometry() {
    const OrnSceneServices& s = OrnScene_Services();
    char name[kPatternMax], animName[kPatternMax];
    if (badFilePattern) {
        if (PatternName(badFilePattern, this->name, false, name) &&
            FileWithExtensionExists(name, ".bad") && s.animScriptCreate) {
            animScript = s.animScriptCreate(name);
            model = animScript && s.animScriptModel ? s.animScriptModel(animScript) : nullptr;
            animation = model && s.modelAnimation ? s.modelAnimation(model) : nullptr;
            boundingVolume = OrnScene_ModelBoundingVolume(model, -1);
        }
    } else if (modelPattern) {
        if (PatternName(modelPattern, this->name, true, name) &&
            FileWithExtensionExists(name, ".mdl")) {
            const char* anim = nullptr;
            // An animation name that is too long costs only the animation: the model is still
            // created, with a null anim.
            if (animationPattern && PatternName(animationPattern, this->name, true, animName))
                anim = animName;
            model = OrnScene_ModelCreate(name, anim);
            if (model && anim && s.modelAnimation) animation = s.modelAnimation(model);
            boundingVolume = OrnScene_ModelBoundingVolume(model, -1);
        }
        // Without its model the type has no box: its props are kept global.
        if (!model) SetListKind(kListGlobal);
    } else if (animationPattern) {
        if (PatternName(animationPattern, this->name, true, name) &&
            FileWithExtensionExists(name, ".anm") && s.animationCreate)
            animation = s.animationCreate(name);
        // Same fallback as for a missing model. This branch is the only one that creates an
        // animation by itself, and so the one case where Deinit calls animationDestroy.
        if (!animation) SetListKind(kListGlobal);
    }
    if (materialPattern && PatternName(materialPattern, this->name, true, name) && s.materialCreate)
        material = s.materialCreate(name);
    // Asked of the loaded model after all keys are read, so it overrides a "capture-" on the Type
    // line.
    if (model && s.modelUsesMaterial && s.modelUsesMaterial(model, "capture"))
        flags |= kPropCapture;
    badFilePattern = animationPattern = modelPattern = materialPattern = nullptr;
}

void OrnPropDescriptor::Deinit() {
    const OrnSceneServices& s = OrnScene_Services();
    // Destroys only the head of the chain. A script's model and a model's animation were fetched
    // from their owner, so destroying them here as well would release them twice. The bounding
    // volume is merely forgotten.
    if (animScript) {
        if (s.animScriptDestroy) s.animScriptDestroy(animScript);
    } else if (model) {
        OrnScene_ModelDestroy(model);
    } else if (animation) {
        if (s.animationDestroy) s.animationDestroy(animation);
    }
    animScript = nullptr;
    model = nullptr;
    animation = nullptr;
    boundingVolume = nullptr;
    if (material && s.materialDestroy) s.materialDestroy(material);
    material = nullptr;
}
