// Loading an ini file, walking its lines with the cursor, and typed values of a line.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"

// ---- OrnIni: loading ----

bool OrnIni::Init(const char* name, int flags, const char* maskName) {
    // Every field is reset before the load, so after a failed Init the cursor calls find no lines
    // and return null.
    currentLine = nullptr;
    lines = nullptr;
    lineCount = 0;
    strings = nullptr;
    dataIndices = nullptr;
    size = 0;
    // Only the pointer is kept, so the mask text must outlive every walk over this ini.
    mask = maskName;
    binary = false;
    unclosed = false;
    int length = 0;
    void* text = nullptr;
    if (name && FileSys_Exists(name, nullptr)) {
        // While the count is above zero, OrnHeap::Alloc takes its blocks from the main heap's
        // temporary region, which can free them in any order. Each activation needs its matching
        // deactivation, or later allocations go there too.
        OrnHeap::ActivateTempMemOverride();
        text = FileSys_Load(name, &length, nullptr, 0);
        OrnHeap::DeactivateTempMemOverride();
    }
    if (!text) {
        strcpy(fileName, "(NULL).");
        return false;
    }
    const char* from = strrchr(name, '\\');
    if (!from) from = strrchr(name, '/');
    if (!from) from = name;
    memset(fileName, 0, sizeof(fileName));
    strncpy(fileName, from, sizeof(fileName) - 1);
    ParseData(static_cast<const char*>(text), length, flags);
    // Text that fails this test still parses and Init still returns true; HasSections is where
    // such a file is turned down. The test reads the raw text, so it must come before the free.
    binary = !FileSys_IsText(text, length);
    Orn_TempFree(text);
    return true;
}

bool OrnIni::HasSections(const char* result) {
    if (binary) {
        FileSys_WarnUnusable(fileName, "it is not text", result);
        return false;
    }
    // The scan runs over the whole array, so a section inside a child block or under another mask
    // counts too. The cursor stays where it was.
    for (int i = 0; i < lineCount; i++)
        if (lines[i].sectionId != kIniNoId) return true;
    FileSys_WarnUnusable(fileName, "it has no section", result);
    return false;
}

void OrnIni::Deinit() {
    // The parse result is one block that starts at the lines, so this single free also covers the
    // indices and strings, which are merely cleared below.
    Orn_TempFree(lines);
    lines = nullptr;
    dataIndices = nullptr;
    strings = nullptr;
    lineCount = 0;
    size = 0;
    currentLine = nullptr;
}

// ---- OrnIni: cursor ----

bool OrnIni::IsMaskedOut(const OrnIniLine* line) const {
    // A line without a mask suits every ini, and an ini without a mask accepts every line. With
    // mask "a", lines marked "A" or unmarked pass and one marked "b" is skipped.
    return mask && line->maskId != kIniNoId &&
           Str_CompareIgnoreCase(String(line->maskId), mask) != 0;
}

// The acceptable line after `from` in its block, or null.
static OrnIniLine* NextAcceptable(const OrnIni* ini, OrnIniLine* from) {
    // A null start stays null, so a walk that has ended doesn't begin again. A non-null start must
    // point into this ini's own array, since its index comes from pointer subtraction.
    if (!from || !ini->lines) return nullptr;
    for (int i = int(from - ini->lines) + 1; i < ini->lineCount; i++) {
        OrnIniLine* l = &ini->lines[i];
        // The terminator is tested before the mask, which keeps the walk from running on into the
        // block stored behind it.
        if (l->dataCount == -1) return nullptr;
        if (!ini->IsMaskedOut(l)) return l;
    }
    return nullptr;
}

// The first acceptable line of the block starting at index, or null.
static OrnIniLine* FirstAcceptable(const OrnIni* ini, int index) {
    if (!ini->lines || index < 0 || index >= ini->lineCount) return nullptr;
    OrnIniLine* l = &ini->lines[index];
    if (l->dataCount == -1) return nullptr;
    return ini->IsMaskedOut(l) ? NextAcceptable(ini, l) : l;
}

OrnIniLine* OrnIni::GetFirstLine() {
    return currentLine = FirstAcceptable(this, 0);
}
OrnIniLine* OrnIni::GetNextLine() {
    return currentLine = NextAcceptable(this, currentLine);
}
OrnIniLine* OrnIni::GetNextLine(OrnIniLine* line) {
    // This moves the shared cursor to the line found, whereas the Peek versions leave it alone.
    return currentLine = NextAcceptable(this, line);
}
OrnIniLine* OrnIni::PeekNextLine() {
    return NextAcceptable(this, currentLine);
}
OrnIniLine* OrnIni::PeekNextLine(OrnIniLine* line) {
    return NextAcceptable(this, line);
}
OrnIniLine* OrnIni::GetSubLine() {
    return GetSubLine(currentLine);
}

OrnIniLine* OrnIni::GetSubLine(OrnIniLine* line) {
    // A line without children also clears the cursor, so a caller that wants to go on after the
    // parent must keep the parent's pointer.
    if (!line || line->subLineIndex < 0) return currentLine = nullptr;
    return currentLine = FirstAcceptable(this, line->subLineIndex);
}

// The id is checked first because String gives null for kIniNoId, which must not reach the
// comparison.
static bool NameIs(const OrnIni* ini, u16 id, const char* name) {
    return id != kIniNoId && Str_CompareIgnoreCase(ini->String(id), name) == 0;
}

// Searches the top block only, through the cursor, so masked lines are never matched by name. With
// lines [A], x, [B], y, asking for A and x finds x, while A and y gives null because [B] ends the
// search.
OrnIniLine* OrnIni::GotoLine(const char* section, const char* field) {
    if (!lines || lineCount == 0) return currentLine = nullptr;
    if (!section && !field) return currentLine = lines[0].dataCount == -1 ? nullptr : lines;
    OrnIniLine* l = GetFirstLine();
    if (section) {
        while (l && !NameIs(this, l->sectionId, section))
            l = GetNextLine();
        if (!l || !field) return currentLine = l;
        l = GetNextLine();
    } else if (l && l->sectionId != kIniNoId) {
        // Without a section name, a leading section line is stepped over and the search covers the
        // fields up to the next section.
        l = GetNextLine();
    }
    for (; l; l = GetNextLine()) {
        if (l->sectionId != kIniNoId) return currentLine = nullptr;
        if (NameIs(this, l->fieldId, field)) return currentLine = l;
    }
    return currentLine = nullptr;
}

// ---- OrnIniLine: names ----

const char* OrnIniLine::GetSectionName() const {
    return owner->String(sectionId);
}
const char* OrnIniLine::GetFieldName() const {
    return owner->String(fieldId);
}
const char* OrnIniLine::GetMaskName() const {
    return owner->String(maskId);
}
bool OrnIniLine::IsField(const char* name) const {
    return name && NameIs(owner, fieldId, name);
}

int OrnIniLine::GetNmbrOfSubLines() {
    int count = 0;
    for (OrnIniLine* l = owner->GetSubLine(this); l; l = owner->GetNextLine())
        count++;
    // Counting moved the owner's cursor through the child block. It is put back on this line,
    // which need not be where it stood before the call.
    owner->currentLine = this;
    return count;
}

// ---- OrnIniLine: values ----

// A decimal integer: leading blanks and a sign, then digits up to the first other character.
static int ReadInt(const char* s) {
    // The cast matters because isspace is undefined for negative char values.
    while (*s && isspace(u8(*s)))
        s++;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+') s++;
    // Unsigned arithmetic makes overlong numbers wrap instead of overflowing a signed int:
    // "4294967297" reads as 1.
    u32 value = 0;
    while (*s >= '0' && *s <= '9')
        value = value * 10u + u32(*s++ - '0');
    return negative ? int(0u - value) : int(value);
}

// A decimal number: blanks, sign, digits, a point and digits, an exponent; the longest such
// prefix is read, so "12abc" is 12 and text that is no number is 0.
static double ReadDouble(const char* s) {
    while (*s && isspace(u8(*s)))
        s++;
    char buffer[128];
    int n = 0;
    // Characters beyond the first 127 are consumed but dropped, leaving room for the closing NUL.
    auto take = [&](char c) {
        if (n < int(sizeof(buffer)) - 1) buffer[n++] = c;
    };
    if (*s == '-' || *s == '+') take(*s++);
    int digits = 0;
    while (*s >= '0' && *s <= '9')
        take(*s++), digits++;
    if (*s == '.') {
        take(*s++);
        while (*s >= '0' && *s <= '9')
            take(*s++), digits++;
    }
    // An exponent is taken only if a digit follows it, so "2em" reads as 2 and "1e-3" as 0.001.
    if (digits && (*s == 'e' || *s == 'E')) {
        const char* e = s + 1;
        if (*e == '-' || *e == '+') e++;
        if (*e >= '0' && *e <= '9') {
            while (s < e)
                take(*s++);
            while (*s >= '0' && *s <= '9')
                take(*s++);
        }
    }
    buffer[n] = 0;
    // strtod sees just the copied decimal prefix, so forms it would otherwise accept, such as
    // "0x10" or "inf", read as 0 here.
    return digits ? strtod(buffer, nullptr) : 0.0;
}

const char* OrnIniLine::GetString(int i) const {
    return HasItem(i) ? owner->String(owner->dataIndices[firstData + i]) : nullptr;
}

int OrnIniLine::GetInt(int i) const {
    // A missing item and text without digits both give 0; AsInt tells the missing item apart.
    return HasItem(i) ? ReadInt(GetString(i)) : 0;
}

float OrnIniLine::GetFloat(int i) const {
    if (!HasItem(i)) return 0.0f;
    const char* s = GetString(i);
    // A leading '#' scales a 0 to 255 value down to 0 to 1: "#255" gives 1 and "#51" gives 0.2.
    if (*s == '#') return float(ReadDouble(s + 1) / 255.0);
    return float(ReadDouble(s));
}

int OrnIniLine::GetFlag(int i) const {
    if (!HasItem(i)) return 0;
    const char* s = GetString(i);
    if (Str_CompareIgnoreCase(s, "true") == 0 || Str_CompareIgnoreCase(s, "on") == 0) return 1;
    if (Str_CompareIgnoreCase(s, "false") == 0 || Str_CompareIgnoreCase(s, "off") == 0) return 0;
    // Other text is read as a number and not reduced to 0 or 1, so "2" returns 2 and "yes" returns
    // 0.
    return ReadInt(s);
}

OrnVector3 OrnIniLine::GetVector3(int i) const {
    OrnVector3 v(0.0f, 0.0f, 0.0f);
    // The result is ignored on purpose: with fewer than three items from i on, v keeps its zeros.
    AsVector3(i, &v);
    return v;
}

bool OrnIniLine::AsString(int i, const char** out) const {
    // On failure the As methods leave the output untouched, so a caller can set a default
    // beforehand.
    if (!HasItem(i)) return false;
    *out = GetString(i);
    return true;
}

bool OrnIniLine::AsInt(int i, int* out) const {
    if (!HasItem(i)) return false;
    *out = GetInt(i);
    return true;
}

// The '#' form belongs to GetFloat; here "#51" reads as 0.
bool OrnIniLine::AsFloat(int i, float* out) const {
    if (!HasItem(i)) return false;
    *out = float(ReadDouble(GetString(i)));
    return true;
}

bool OrnIniLine::AsFlag(int i, int* out) const {
    if (!HasItem(i)) return false;
    *out = GetFlag(i);
    return true;
}

bool OrnIniLine::AsBool(int i, bool* out) const {
    if (!HasItem(i)) return false;
    *out = GetFlag(i) != 0;
    return true;
}

bool OrnIniLine::AsVector3(int i, OrnVector3* out) const {
    // Items are contiguous, so having i and i + 2 implies i + 1. The check comes before any write,
    // so a short line never leaves a half-filled vector.
    if (!HasItem(i) || !HasItem(i + 2)) return false;
    AsFloat(i, &out->x);
    AsFloat(i + 1, &out->y);
    AsFloat(i + 2, &out->z);
    out->w = 1.0f;
    return true;
}

bool OrnIniLine::AsVector4(int i, OrnVector4* out) const {
    if (!HasItem(i) || !HasItem(i + 2)) return false;
    AsFloat(i, &out->x);
    AsFloat(i + 1, &out->y);
    AsFloat(i + 2, &out->z);
    out->w = 1.0f;
    // The fourth item is optional, and w stays 1 without it.
    if (HasItem(i + 3)) AsFloat(i + 3, &out->w);
    return true;
}

// The Load methods return false both for another field's name and for a missing item, with the
// output unchanged either way, so a reader can try several names on each line in turn.
bool OrnIniLine::LoadBool(const char* name, bool* out, int i) const {
    return IsField(name) && AsBool(i, out);
}
bool OrnIniLine::LoadInt(const char* name, int* out, int i) const {
    return IsField(name) && AsInt(i, out);
}
bool OrnIniLine::LoadFloat(const char* name, float* out, int i) const {
    return IsField(name) && AsFloat(i, out);
}
bool OrnIniLine::LoadString(const char* name, const char** out, int i) const {
    return IsField(name) && AsString(i, out);
}
bool OrnIniLine::LoadVector3(const char* name, OrnVector3* out, int i) const {
    return IsField(name) && AsVector3(i, out);
}
bool OrnIniLine::LoadVector4(const char* name, OrnVector4* out, int i) const {
    return IsField(name) && AsVector4(i, out);
}
