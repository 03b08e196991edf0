// Material definitions from "global.mad", material-id bits from "MaterialID.ini", the
// animators and the unloading and reloading of a material's textures.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/str.h"
#include "engine/core/globals.h"
#include "engine/render/grasshooks.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

// Turns a material's section of the definitions into a filled-in record, and keeps materials with
// animators moving from frame to frame. InitFromMatDefs sets defaults, passes the section's fields
// to ReadLine one at a time, then resolves the overlay, links the animators into pUpdaterList and
// hands back the name of the texture to load. Update walks that list and rebuilds the texture
// matrices, so a material has to leave it through DestroyUpdaters before its record is used again.
// The two ini objects carry their own read position, which is why an id lookup can run in the
// middle of reading a definition.
Material* Material::pCurrMat = nullptr;
MaterialUpdaterNode* Material::pUpdaterList = nullptr;
OrnIni Material::materialIni;
OrnIni Material::materialIDIni;

// The grass module names the types; before it starts no name names one.
static int GrassTypeId(const char* name) {
    // The answer is taken once, while a definition is read, so a grass material read before the
    // hook is filled stays without grass. A null name gives -1 without reaching the hook.
    return gOrnGrassHooks.typeId && name ? gOrnGrassHooks.typeId(name) : -1;
}

static void Warn(const char* text) {
    OrnIni::Warning(text);
}

// Whether an item is written as an integer (an optional sign, then a digit).
static bool IsIntegerText(const char* s) {
    // Only the start is checked, so "5x" counts as an integer while a lone "-" does not. The cast
    // to u8 matters because isdigit is undefined for negative char values.
    if (!s) return false;
    if (*s == '-' || *s == '+') s++;
    return isdigit(u8(*s)) != 0;
}

// The mask may hold several bits; "address" passes both clamp bits in one call.
static void SetBit(u32* flags, u32 bit, bool on) {
    if (on)
        *flags |= bit;
    else
        *flags &= ~bit;
}

// ---- definitions ----

static void ReadBlend(Material* m, OrnIniLine* l) {
    // Accepts a number or a name. A missing or unknown value warns and returns before anything is
    // stored, so the earlier blend and flags stay.
    const char* s = l->GetString(0);
    if (!s) {
        Warn("Missing blend value!");
        return;
    }
    int blend = -1;
    if (IsIntegerText(s)) {
        // Indexed by the file's number, giving the internal value: 1 becomes additive (3), 5
        // becomes alpha (2) and 6 becomes blend (1). The -1 entries, 3 and 4, are rejected like
        // numbers outside 0 to 6.
        static const int kFileBlend[7] = {
            kMaterialBlendOpaque, kMaterialBlendAdditive, kMaterialBlendSubtractive, -1, -1,
            kMaterialBlendAlpha,  kMaterialBlendBlend};
        int v = l->GetInt(0);
        blend = v >= 0 && v < 7 ? kFileBlend[v] : -1;
        if (blend < 0) {
            Warn(Str_Printf("Bad blend type %d", v));
            return;
        }
    } else {
        static const struct {
            const char* name;
            int blend;
        } kNames[] = {{"opaque", kMaterialBlendOpaque},
                      {"blend", kMaterialBlendBlend},
                      {"alpha", kMaterialBlendAlpha},
                      {"additive", kMaterialBlendAdditive},
                      {"subtractive", kMaterialBlendSubtractive}};
        for (const auto& n : kNames)
            if (Str_CompareIgnoreCase(s, n.name) == 0) blend = n.blend;
        if (blend < 0) {
            Warn(Str_Printf("Unknown blend mode %s", s));
            return;
        }
    }
    m->blend = blend;
    // The blend mode also sets depth and sidedness flags, so line order in the section counts.
    // After "blend additive" a later "zwrite 1" turns depth writing back on, but the same line
    // placed before the blend is overridden by it.
    switch (blend) {
    case kMaterialBlendOpaque:
        m->flags &= ~(kMaterialNoZTest | kMaterialNoZWrite);
        break;
    case kMaterialBlendBlend:
        m->flags &= ~(kMaterialNoZTest | kMaterialNoZWrite);
        m->flags |= kMaterialDoubleSided | kMaterialSidednessGiven;
        break;
    default:
        // Alpha, additive and subtractive surfaces are still depth tested but do not write depth,
        // so they do not hide what is drawn behind them later.
        m->flags &= ~kMaterialNoZTest;
        m->flags |= kMaterialNoZWrite | kMaterialDoubleSided | kMaterialSidednessGiven;
        break;
    }
}

static void ReadType(Material* m, OrnIniLine* l) {
    const char* s = l->GetString(0);
    if (!s) {
        Warn("Missing type value!");
        return;
    }
    static const struct {
        const char* name;
        int type;
    } kTypes[] = {{"decal", kMaterialTypeDecal},         {"edgefadeout", kMaterialTypeEdgeFadeOut},
                  {"envmap", kMaterialTypeSphereEnvMap}, {"prelit", kMaterialTypePrelit},
                  {"caustic", kMaterialTypeCaustic},     {"alphaFog", kMaterialTypeAlphaFog}};
    // "type", "envmap" and "ambient" all write the same field, so the last of them in the section
    // decides. An unknown name leaves the type as it was.
    for (const auto& t : kTypes) {
        if (Str_CompareIgnoreCase(s, t.name) == 0) {
            m->type = t.type;
            return;
        }
    }
    Warn(Str_Printf("Unknown type mode %s", s));
}

static void ReadEnvMap(Material* m, OrnIniLine* l) {
    const char* s = l->GetString(0);
    if (!s) {
        // A missing value picks the sphere map, unlike an unknown name or a bad number, which warn
        // and keep the current type.
        Warn("Missing envmap type value! (defaulting to sphere env map)");
        m->type = kMaterialTypeSphereEnvMap;
        return;
    }
    if (IsIntegerText(s)) {
        static const int kTypes[4] = {-1, kMaterialTypeSphereEnvMap, kMaterialTypeScreenEnvMap,
                                      kMaterialTypeReflectionEnvMap};
        // 0 is valid and means no change: it neither warns nor touches the type, so the -1 at the
        // head of the table is not read. For example, 2 selects the screen map.
        int v = l->GetInt(0);
        if (v < 0 || v > 3)
            Warn(Str_Printf("Bad envmap type %d", v));
        else if (v != 0)
            m->type = kTypes[v];
        return;
    }
    if (Str_CompareIgnoreCase(s, "sphere") == 0)
        m->type = kMaterialTypeSphereEnvMap;
    else if (Str_CompareIgnoreCase(s, "screen") == 0)
        m->type = kMaterialTypeScreenEnvMap;
    else if (Str_CompareIgnoreCase(s, "reflection") == 0)
        m->type = kMaterialTypeReflectionEnvMap;
    else
        Warn(Str_Printf("Unknown envmap type %s", s));
}

// A one-flag key: the bit takes the flag; "Bad data" without an item.
static bool ReadFlag(OrnIniLine* l, int* out, bool warn) {
    // The output is meaningful only when this returns true; callers test the result before using
    // the flag.
    if (l->AsFlag(0, out)) return true;
    if (warn) Warn("Bad data");
    return false;
}

static void ReadFilter(Material* m, OrnIniLine* l) {
    const char* s = l->GetString(0);
    if (!s) {
        Warn("Missing filter value!");
        return;
    }
    if (!IsIntegerText(s)) {
        Warn(Str_Printf("Unknown filter type %s", s));
        return;
    }
    // The file's numbers are not the stored ones throughout: 0 and 1 are kept, 5 is stored as 2,
    // and other numbers warn and leave the filter alone.
    int v = l->GetInt(0);
    if (v == 0 || v == 1)
        m->filter = v;
    else if (v == 5)
        m->filter = 2;
    else
        Warn(Str_Printf("Bad filter type %d", v));
}

static void ReadOnOff(Material* m, OrnIniLine* l, u32 bit) {
    int v;
    if (!l->AsInt(0, &v)) {
        Warn("Missing on/off");
        return;
    }
    // The bits say "no test" and "no write", so the sense is turned round: "zwrite 0" sets
    // kMaterialNoZWrite and "zwrite 1" clears it.
    SetBit(&m->flags, bit, v == 0);
}

// The key names here and in IsUpdaterKey have to match. A key missing there is reported as an
// unknown field, and a key missing here is dropped without a warning.
static MaterialUpdater* NewUpdater(const char* key) {
    if (Str_CompareIgnoreCase(key, "animate") == 0) return ORN_NEW MaterialUpdater_Animate();
    if (Str_CompareIgnoreCase(key, "scroll") == 0) return ORN_NEW MaterialUpdater_Scroll();
    if (Str_CompareIgnoreCase(key, "sinscroll") == 0) return ORN_NEW MaterialUpdater_SinScroll();
    if (Str_CompareIgnoreCase(key, "rotate") == 0) return ORN_NEW MaterialUpdater_Rotate();
    if (Str_CompareIgnoreCase(key, "sinrotate") == 0) return ORN_NEW MaterialUpdater_SinRotate();
    if (Str_CompareIgnoreCase(key, "colorpulse") == 0) return ORN_NEW MaterialUpdater_ColorPulse();
    return nullptr;
}

static bool IsUpdaterKey(const char* key) {
    static const char* const kKeys[] = {"animate", "scroll",    "sinscroll",
                                        "rotate",  "sinrotate", "colorpulse"};
    for (const char* k : kKeys)
        if (Str_CompareIgnoreCase(key, k) == 0) return true;
    return false;
}

// Collects what cannot be finished while the lines are still being read. The two names are
// borrowed from the ini lines, not copied, and the animators form a chain in file order.
struct DefinitionState {
    const char* alias = nullptr;
    const char* overlay = nullptr;
    MaterialUpdater* first = nullptr;
    MaterialUpdater* last = nullptr;
};

static void ReadLine(Material* m, OrnIniLine* l, DefinitionState* st) {
    // Handles one field. A repeated key simply runs again, so for plain values the last line wins,
    // while each animator line adds another animator.
    const char* key = l->GetFieldName();
    int flag;
    if (Str_CompareIgnoreCase(key, "blend") == 0) {
        ReadBlend(m, l);
    } else if (Str_CompareIgnoreCase(key, "type") == 0) {
        ReadType(m, l);
    } else if (Str_CompareIgnoreCase(key, "envmap") == 0) {
        ReadEnvMap(m, l);
    } else if (Str_CompareIgnoreCase(key, "alias") == 0) {
        if (const char* s = l->GetString(0))
            st->alias = s;
        else
            Warn("Missing alias");
    } else if (Str_CompareIgnoreCase(key, "invisible") == 0) {
        if (ReadFlag(l, &flag, true)) SetBit(&m->flags, kMaterialInvisible, flag != 0);
    } else if (Str_CompareIgnoreCase(key, "doublesided") == 0) {
        if (ReadFlag(l, &flag, true)) {
            SetBit(&m->flags, kMaterialDoubleSided, flag != 0);
            // Set for both answers: it records that the definition chose a sidedness, not which
            // one.
            m->flags |= kMaterialSidednessGiven;
        }
    } else if (Str_CompareIgnoreCase(key, "ignoremodelcolor") == 0) {
        SetBit(&m->flags, kMaterialIgnoreModelColour, l->GetFlag(0) != 0);
    } else if (Str_CompareIgnoreCase(key, "id") == 0) {
        // Starts from the present mask so that it survives if LoadMaterialID writes nothing. When
        // it does write, it replaces the mask, so two "id" lines do not add up.
        int mask = int(m->idMask);
        Material::LoadMaterialID(l, "id", &mask);
        m->idMask = u32(mask);
    } else if (Str_CompareIgnoreCase(key, "nocollide") == 0) {
        if (ReadFlag(l, &flag, true)) SetBit(&m->flags, kMaterialNoCollide, flag != 0);
    } else if (Str_CompareIgnoreCase(key, "address") == 0) {
        // One flag drives both directions here, while "clampUV" below takes one flag for U and one
        // for V.
        if (ReadFlag(l, &flag, true))
            SetBit(&m->flags, kMaterialClampU | kMaterialClampV, flag != 0);
    } else if (Str_CompareIgnoreCase(key, "clampUV") == 0) {
        SetBit(&m->flags, kMaterialClampU, l->GetFlag(0) != 0);
        SetBit(&m->flags, kMaterialClampV, l->GetFlag(1) != 0);
    } else if (Str_CompareIgnoreCase(key, "effect") == 0) {
        const char* s = l->GetString(0);
        if (s && Str_CompareIgnoreCase(s, "grass") == 0) {
            // A type name that names no type would index the type tables at -1: such a
            // material grows no grass.
            int type = GrassTypeId(l->GetString(1));
            if (type >= 0) {
                m->effect = 1;
                m->grassType = type;
            } else {
                char text[96];
                snprintf(text, sizeof(text), "Material %s: no grass type %s; no grass", m->name,
                         l->GetString(1) ? l->GetString(1) : "(none)");
                Warn(text);
            }
        }
    } else if (Str_CompareIgnoreCase(key, "masked") == 0) {
        if (l->GetFlag(0) != 0) {
            // Masking brings double-sidedness and the default alpha reference with it. An "aref"
            // line must come after this one to keep its own value, since this overwrites alphaRef.
            m->flags |= kMaterialDoubleSided | kMaterialMasked | kMaterialSidednessGiven |
                        kMaterialDefaultAlphaRef;
            m->alphaRef = gOrnDefaults[kOrnDefMaskedAlphaRef].f;
        } else {
            // Removes just the masked bit; whatever an earlier "masked" line set besides it stays.
            m->flags &= ~kMaterialMasked;
        }
    } else if (Str_CompareIgnoreCase(key, "color") == 0) {
        // With three items alpha becomes 1, so "color 1 0 0" is opaque red.
        m->colour.Set(l->GetFloat(0), l->GetFloat(1), l->GetFloat(2),
                      l->dataCount > 3 ? l->GetFloat(3) : 1.0f);
    } else if (Str_CompareIgnoreCase(key, "overlay") == 0) {
        if (const char* s = l->GetString(0))
            st->overlay = s;
        else
            Warn("Missing overlay name");
    } else if (Str_CompareIgnoreCase(key, "ambient") == 0) {
        if (l->GetFloat(0) > 0.0f) m->type = kMaterialTypePrelit;
    } else if (Str_CompareIgnoreCase(key, "aref") == 0) {
        m->alphaRef = l->GetFloat(0);
        // The reference is now the definition's own, so the mark for the default one is taken off.
        m->flags &= ~kMaterialDefaultAlphaRef;
    } else if (Str_CompareIgnoreCase(key, "zread") == 0) {
        ReadOnOff(m, l, kMaterialNoZTest);
    } else if (Str_CompareIgnoreCase(key, "zwrite") == 0) {
        ReadOnOff(m, l, kMaterialNoZWrite);
    } else if (IsUpdaterKey(key)) {
        // The animator reads its parameters before it is linked, and joins at the tail. Order
        // matters because the animators multiply into one matrix in turn: a scroll before a rotate
        // gives a different result from the reverse.
        MaterialUpdater* u = NewUpdater(key);
        if (!u) return;
        u->Init(l);
        if (st->last)
            st->last->next = u;
        else
            st->first = u;
        st->last = u;
    } else if (Str_CompareIgnoreCase(key, "filter_gc") == 0) {
        ReadFilter(m, l);
    } else {
        Warn(Str_Printf("Unknown field name : %s", key));
    }
}

// Fills a record completely and returns the texture name to load, or null when there is none to
// load. A material without a section keeps the defaults and uses its own name as the texture name.
// The name is cut to 31 characters.
const char* Material::InitFromMatDefs(const char* matName) {
    strncpy(name, matName ? matName : "", kMaterialNameMax - 1);
    name[kMaterialNameMax - 1] = '\0';
    idMask = 0;
    filter = gOrnDefaults[kOrnDefMaterialFilter].i;
    type = gOrnDefaults[kOrnDefMaterialType].i;
    blend = gOrnDefaults[kOrnDefMaterialBlend].i;
    flags = u32(gOrnDefaults[kOrnDefMaterialFlags].i);
    effect = 0;
    grassType = 0;
    colour.Set(1.0f, 1.0f, 1.0f, 1.0f);
    // The first reference belongs to whoever asked for the material.
    referenceCount = 1;
    overlay = nullptr;
    texture = nullptr;
    aliasTexture = nullptr;
    alphaRef = 0.0f;
    textureMatrix.SetIdentity();

    DefinitionState st;
    OrnIniLine* l = materialIni.GotoLine(name, nullptr);
    // The section line may carry a field of its own; the section runs to the next one.
    for (bool first = true; l; l = materialIni.GetNextLine(), first = false) {
        // The first line carries this section's own name, so it must not end the loop; a later
        // line with a section name starts the next material.
        if (!first && l->GetSectionName()) break;
        if (l->GetFieldName()) ReadLine(this, l, &st);
    }
    // Done after the loop because creating another material may read its section through the same
    // materialIni, which would move the read position under the loop.
    if (st.overlay) overlay = Create(st.overlay);
    // An overlay whose chain leads back here would make every walk of the chain endless.
    for (Material* o = overlay; o; o = o->overlay) {
        if (o != this) continue;
        Warn(Str_Printf("Overlay of %s leads back to itself", name));
        // The link is cleared before the reference from Create is given back, so the chain is
        // already open when Destroy runs.
        Material* dropped = overlay;
        overlay = nullptr;
        dropped->Destroy();
        break;
    }
    if (st.first) {
        // The node keeps a plain pointer to this record and goes to the front of the list. If it
        // cannot be allocated the animators are freed, as nothing else would own them, and the
        // material stays still.
        MaterialUpdaterNode* node = ORN_NEW MaterialUpdaterNode{this, st.first, pUpdaterList};
        if (node)
            pUpdaterList = node;
        else
            for (MaterialUpdater* u = st.first; u;) {
                MaterialUpdater* next = u->next;
                Orn_Delete(u);
                u = next;
            }
    }
    // The texture name, kept to the 31 characters a texture name holds.
    static char textureName[kMaterialNameMax];
    // Filled after the overlay is created, because a nested call would overwrite this shared
    // buffer. The caller must use or copy the returned name before another material is
    // initialised.
    strncpy(textureName, st.alias ? st.alias : name, kMaterialNameMax - 1);
    textureName[kMaterialNameMax - 1] = '\0';
    // The test is case-sensitive and looks at the final name, so an alias starting with "CM_" also
    // gives null.
    if (strncmp(textureName, "CM_", 3) == 0) return nullptr;
    return textureName;
}

Material* Material::Find(const char* findName) {
    // Takes no reference for the caller. Before the pool exists the result is null.
    if (!materials || !findName) return nullptr;
    char key[kMaterialNameMax];
    // Cut the same way as the stored name, or a longer name would never match. Names that agree in
    // their first 31 characters, ignoring case, therefore mean the same material.
    strncpy(key, findName, kMaterialNameMax - 1);
    key[kMaterialNameMax - 1] = '\0';
    // The walk stops at a null entry, so the live pointers must be followed by one.
    for (Material** p = materials; *p; p++)
        if (Str_CompareIgnoreCase((*p)->name, key) == 0) return *p;
    return nullptr;
}

// ---- material ids ----

void Material::InitMaterialIDs() {
    if (!materialIDIni.Init("MaterialID.ini", kIniFlagNoEmptyLines)) return;
    // A file without one "#define MID_<NAME> MIDBIT<n>" line names no id: said once.
    bool define = false;
    // Stops at the first usable line, since one is enough to show that the file defines ids.
    for (OrnIniLine* l = materialIDIni.GetFirstLine(); l && !define;
         l = materialIDIni.GetNextLine()) {
        const char* id = l->IsField("#define") ? l->GetString(0) : nullptr;
        define = id && strnicmp(id, "MID_", 4) == 0;
    }
    if (materialIDIni.binary)
        FileSys_WarnUnusable("MaterialID.ini", "it is not text", "no material ids");
    else if (!define)
        FileSys_WarnUnusable("MaterialID.ini", "it has no \"#define MID_<NAME> MIDBIT<n>\" line",
                             "no material ids");
}

// Turns a name into a one-bit mask: with "#define MID_X MIDBIT3", "X" gives 1 << 3 = 8. NONE, an
// unknown name and a bad bit number all give 0, so callers cannot tell them apart. The first
// matching line decides.
u32 Material::GetMaterialIDMask(const char* idName) {
    if (!idName) return 0;
    const char* text = Str_Printf("MID_%s", idName);
    if (Str_CompareIgnoreCase(text, "MID_NONE") == 0) return 0;
    for (OrnIniLine* l = materialIDIni.GetFirstLine(); l; l = materialIDIni.GetNextLine()) {
        if (!l->IsField("#define")) continue;
        const char* id = l->GetString(0);
        if (!id || Str_CompareIgnoreCase(id, text) != 0) continue;
        const char* bit = l->GetString(1);
        // The bit number follows a six-character prefix ("MIDBIT3"); only 0 to 31 name a bit.
        if (!bit || strlen(bit) < 7 || !isdigit(u8(bit[6]))) {
            OSReport("Material: %s has no bit number\n", text);
            return 0;
        }
        long n = strtol(bit + 6, nullptr, 10);
        // Only the upper limit needs a test: the character at index 6 is a digit, so the number
        // cannot be negative. Shifting a 32-bit value by 32 or more would be undefined.
        if (n >= 32) {
            OSReport("Material: %s names bit %ld, out of range\n", text, n);
            return 0;
        }
        return 1u << n;
    }
    return 0;
}

// Returns false and leaves the mask alone when the line is missing or has another field name.
// Otherwise the mask is replaced.
bool Material::LoadMaterialID(OrnIniLine* line, const char* field, int* mask) {
    if (!line || !line->IsField(field)) return false;
    // A non-zero number is the mask itself. Anything else is read as a list of names whose bits
    // are joined: names for bits 3 and 5 give 8 | 32 = 40.
    int v = line->GetInt(0);
    if (v != 0) {
        *mask = v;
        return true;
    }
    u32 m = 0;
    for (int i = 0; i < line->dataCount; i++)
        m |= GetMaterialIDMask(line->GetString(i));
    *mask = int(m);
    return true;
}

// ---- animators ----

static void TranslationMatrix(Matrix* m, float u, float v) {
    // The offset sits in the fourth row, so coordinates are row vectors and in a product the left
    // matrix acts first.
    m->SetIdentity();
    m->m[3][0] = u;
    m->m[3][1] = v;
}

static void Apply(Material* mat, Matrix* m) {
    // Multiplies on the right, so this step acts after the animators already applied. The
    // destination is also the left operand, which Multiply has to allow.
    mat->textureMatrix.Multiply(&mat->textureMatrix, m);
}

// T(-pivot) x R(angle) x T(pivot): a turn about the pivot in the texture plane.
static void ApplyRotation(Material* mat, float pivotU, float pivotV, float angle) {
    Matrix a, r, b, ar, m;
    // With pivot (0.5, 0.5), that point moves to the origin, is unaffected by the turn and moves
    // back, so it stays fixed. Without the two translations the texture would turn about its
    // corner.
    TranslationMatrix(&a, -pivotU, -pivotV);
    r.SetIdentity();
    r.SetRotationRoll(angle);
    TranslationMatrix(&b, pivotU, pivotV);
    ar.Multiply(&a, &r);
    m.Multiply(&ar, &b);
    Apply(mat, &m);
}

void MaterialUpdater_Animate::Init(OrnIniLine* l) {
    stepU = l->GetFloat(0);
    stepV = l->GetFloat(1);
    period = l->GetFloat(2);
}

void MaterialUpdater_Animate::Update(Material* mat) {
    timer += gUpdateTimeDelta;
    // Takes at most one step per call and keeps the remainder in the timer, so frame lengths that
    // do not divide the period do not slow the animation.
    if (timer > period) {
        timer -= period;
        offsetU += stepU;
        offsetV += stepV;
        // Keeps the offsets from 0 to 0.99. A step of 0.25 runs 0, 0.25, 0.5, 0.75 and back to 0;
        // a step of -0.25 goes from 0 to 0.75. The limit is below 1 so that rounded steps still
        // wrap: three steps of 0.333 reach 0.999, which becomes 0.
        if (offsetU < 0.0f) offsetU += 1.0f;
        if (offsetV < 0.0f) offsetV += 1.0f;
        if (offsetU > 0.99f) offsetU = 0.0f;
        if (offsetV > 0.99f) offsetV = 0.0f;
    }
    Matrix m;
    TranslationMatrix(&m, offsetU, offsetV);
    Apply(mat, &m);
}

void MaterialUpdater_Scroll::Init(OrnIniLine* l) {
    speedU = l->GetFloat(0);
    speedV = l->GetFloat(1);
}

void MaterialUpdater_Scroll::Update(Material* mat) {
    // Dropping whole units keeps the offset small, so float precision does not fade over a long
    // run: 0.9 + 0.25 becomes 0.15. fmod keeps the sign, so a negative speed gives offsets between
    // -1 and 0.
    offsetU = std::fmod(offsetU + speedU * gUpdateTimeDelta, 1.0f);
    offsetV = std::fmod(offsetV + speedV * gUpdateTimeDelta, 1.0f);
    Matrix m;
    TranslationMatrix(&m, offsetU, offsetV);
    Apply(mat, &m);
}

void MaterialUpdater_SinScroll::Init(OrnIniLine* l) {
    amplitudeU = l->GetFloat(0);
    amplitudeV = l->GetFloat(1);
    frequencyU = l->GetFloat(2);
    frequencyV = l->GetFloat(3);
}

void MaterialUpdater_SinScroll::Update(Material* mat) {
    // The phase is accumulated and wrapped, not computed from total time. Frequency is in cycles
    // per second: 0.5 takes two seconds for a full swing. U and V run independently.
    phaseU = NormaliseAngle(phaseU + ORN_TWO_PI * frequencyU * gUpdateTimeDelta);
    phaseV = NormaliseAngle(phaseV + ORN_TWO_PI * frequencyV * gUpdateTimeDelta);
    Matrix m;
    TranslationMatrix(&m, amplitudeU * std::sin(phaseU), amplitudeV * std::sin(phaseV));
    Apply(mat, &m);
}

static const float kDegToRad = ORN_PI / 180.0f;

void MaterialUpdater_Rotate::Init(OrnIniLine* l) {
    pivotU = l->GetFloat(0);
    pivotV = l->GetFloat(1);
    // The file gives degrees per second; 90 is stored as about 1.571 radians.
    speed = l->GetFloat(2) * kDegToRad;
}

void MaterialUpdater_Rotate::Update(Material* mat) {
    angle = NormaliseAngle(angle + speed * gUpdateTimeDelta);
    ApplyRotation(mat, pivotU, pivotV, angle);
}

void MaterialUpdater_SinRotate::Init(OrnIniLine* l) {
    pivotU = l->GetFloat(0);
    pivotV = l->GetFloat(1);
    frequency = l->GetFloat(2);
    amplitude = l->GetFloat(3) * kDegToRad;
}

void MaterialUpdater_SinRotate::Update(Material* mat) {
    phase = NormaliseAngle(phase + ORN_TWO_PI * frequency * gUpdateTimeDelta);
    // The sine swings the angle between minus and plus the amplitude, so the texture rocks about
    // the pivot and does not turn fully.
    ApplyRotation(mat, pivotU, pivotV, amplitude * std::sin(phase));
}

void MaterialUpdater_ColorPulse::Init(OrnIniLine* l) {
    // Items 0 to 3 are the first colour, 4 to 7 the second and 8 the rate. Indexing from x relies
    // on the four components lying next to each other. Missing items become 0 in the first colour
    // and 1 in the second.
    float* a = &colourA.x;
    float* b = &colourB.x;
    for (int i = 0; i < 4; i++) {
        a[i] = i < l->dataCount ? l->GetFloat(i) : 0.0f;
        b[i] = 4 + i < l->dataCount ? l->GetFloat(4 + i) : 1.0f;
    }
    rate = l->GetFloat(8);
}

void MaterialUpdater_ColorPulse::Update(Material* mat) {
    // The phase counts cycles, not radians, and fmod drops the whole ones. The result replaces the
    // material's colour, so a "color" value lasts only until the first update.
    phase = std::fmod(phase + rate * gUpdateTimeDelta, 1.0f);
    float k = 1.0f + 0.5f * std::sin(ORN_TWO_PI * phase);
    mat->colour.Set(
        colourA.x + (colourB.x - colourA.x) * k, colourA.y + (colourB.y - colourA.y) * k,
        colourA.z + (colourB.z - colourA.z) * k, colourA.w + (colourB.w - colourA.w) * k);
}

void Material::Update() {
    for (MaterialUpdaterNode* n = pUpdaterList; n; n = n->next) {
        // Animators store their total offset or angle and multiply it in afresh, so the matrix
        // must start from identity or the motion would pile up. Call this once per frame, since
        // each call advances the animators by the frame's time. Materials without animators are
        // not on the list and keep their matrix.
        n->material->textureMatrix.SetIdentity();
        for (MaterialUpdater* u = n->first; u; u = u->next)
            u->Update(n->material);
    }
}

OrnVector3 Material::GetUVScroll() {
    for (MaterialUpdaterNode* n = pUpdaterList; n; n = n->next) {
        if (n->material != this) continue;
        for (MaterialUpdater* u = n->first; u; u = u->next) {
            // Both scroll kinds share type id 2, so the casts tell them apart. The first one in
            // file order answers: a steady scroll gives its speed, a sine scroll its amplitudes.
            if (u->typeId != 2) continue;
            if (auto* s = dynamic_cast<MaterialUpdater_Scroll*>(u))
                return OrnVector3(s->speedU, s->speedV, 0.0f);
            if (auto* s = dynamic_cast<MaterialUpdater_SinScroll*>(u))
                return OrnVector3(s->amplitudeU, s->amplitudeV, 0.0f);
        }
        // InitFromMatDefs adds a single node for a material, so there is no other to look for.
        break;
    }
    return OrnVector3(0.0f, 0.0f, 0.0f);
}

static float WrapOnce(float v) {
    // Corrects by one unit at most: 1.2 becomes 0.2 and -0.3 becomes 0.7, but 2.5 only becomes
    // 1.5. Steps should therefore stay below 1 in size.
    if (v > 1.0f) return v - 1.0f;
    if (v < 0.0f) return v + 1.0f;
    return v;
}

void Material::ScrollUVOffset(float du, float dv) {
    // Adds to the matrix directly. On a material with animators this lasts only until the next
    // Update resets the matrix.
    textureMatrix.m[3][0] = WrapOnce(textureMatrix.m[3][0] + du);
    textureMatrix.m[3][1] = WrapOnce(textureMatrix.m[3][1] + dv);
}

void Material::DestroyUpdaters() {
    // Walks the links rather than the nodes, so the head and a middle node are unlinked the same
    // way. Without a node for this material nothing happens.
    for (MaterialUpdaterNode** p = &pUpdaterList; *p; p = &(*p)->next) {
        MaterialUpdaterNode* n = *p;
        if (n->material != this) continue;
        for (MaterialUpdater* u = n->first; u;) {
            // Read before the animator is deleted, since its link goes with it.
            MaterialUpdater* next = u->next;
            Orn_Delete(u);
            u = next;
        }
        *p = n->next;
        Orn_Delete(n);
        return;
    }
}

// ---- aliases and texture data ----

void Material::SetTextureAlias(Texture* t) {
    if (aliasTexture) aliasTexture->Destroy();
    // Passing null or the material's own texture removes the alias.
    aliasTexture = t == texture ? nullptr : t;
    // The alias holds its own reference (none is taken for the material's own texture).
    if (aliasTexture) aliasTexture->referenceCount++;
    flags |= kMaterialDirty;
}

void Material::SetTextureAlias(Material* m) {
    if (!m) return;
    // Takes the texture the other material uses now, its alias first. A later change of alias
    // there is not followed.
    SetTextureAlias(m->aliasTexture ? m->aliasTexture : m->texture);
}

void Material::ReloadGuts() {
    // The overlay does the same for its own overlay, down the chain. This ends because
    // InitFromMatDefs drops an overlay that leads back to its material.
    if (overlay) overlay->ReloadGuts();
    if (texture) texture->ReloadGuts();
    if (aliasTexture) aliasTexture->ReloadGuts();
}

void Material::UnloadGuts() {
    if (overlay) overlay->UnloadGuts();
    if (texture) texture->UnloadGuts();
    if (aliasTexture) aliasTexture->UnloadGuts();
}
