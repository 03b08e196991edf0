// Fonts: the module's buffers, the font pool, creating and destroying fonts and reading
// their page files.
#include "engine/text/font.h"

#include <cmath>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/endian.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/str.h"
#include "engine/core/globals.h"
#include "engine/core/tempmem.h"

// Hands out fonts by name from a fixed pool and keeps their parsed glyph pages and page materials.
// InitModule must run first: it sets up the pool and the string buffers that layout and drawing
// share. Create returns a font already in use with its count raised, or takes the record just
// below the fontList boundary and loads its pages; Destroy undoes this once the last reference
// goes. Find sees just the slots from the boundary up, so moving that boundary is what puts a font
// in or out of use.
char* Font::pWorkingText = nullptr;
int Font::workingSize = 0;
TextCharStrip* Font::drawStringChars = nullptr;
TextCharStrip** Font::pDrawStringList = nullptr;
FontPage Font::currentFontStack[kFontStackSize];
int Font::currentFont = 0;
FontColour Font::fontColours[kFontColours];
int Font::currentColour = 0;
bool Font::bInitialised = false;

// The pool: a null word, the seven records, a null word. Slots below fontList hold free
// records; slots from it up to the final null hold the fonts in use.
static Font* sFontRecords = nullptr;
static Font** sFontSlots = nullptr;
static Font** fontList = nullptr;

enum { kPageHeaderSize = 44, kCharInfoSize = 32 };

// Turns NaN and infinity from a page file into 0, since one such value would spoil every position
// summed after it.
static float Finite(float f) {
    return std::isfinite(f) ? f : 0.0f;
}

bool Font_ParsePage(const u8* file, int size, FontPageData* out) {
    if (!file || size < kPageHeaderSize) return false;
    u32 table = ReadBE32(file + 40);
    // The sum is made in 64 bits so that a huge table offset cannot wrap round and pass. A table
    // at 44 needs 44 + 256 * 32 = 8236 bytes.
    if (u64(table) + 256u * kCharInfoSize > u64(size)) return false;
    out->spacing = Finite(ReadBEF32(file + 8));
    out->blankWidth = Finite(ReadBEF32(file + 12));
    out->lineHeight = Finite(ReadBEF32(file + 36));
    for (int c = 0; c < 256; c++) {
        const u8* r = file + table + c * kCharInfoSize;
        CharInfo& g = out->chars[c];
        g.u0 = Finite(ReadBEF32(r + 8));
        g.v0 = Finite(ReadBEF32(r + 12));
        g.u1 = Finite(ReadBEF32(r + 16));
        g.v1 = Finite(ReadBEF32(r + 20));
        g.width = Finite(ReadBEF32(r + 24));
        g.present = ReadBE32(r + 28);
    }
    return true;
}

void Font::InitModule() {
    if (bInitialised) return;
    int n = gOrnDefaults[kOrnDefFontStrings].i > 0 ? gOrnDefaults[kOrnDefFontStrings].i : 0;
    workingSize = n;
    if (n > 0) {
        pWorkingText = ORN_NEW char[n];
        drawStringChars = ORN_NEW TextCharStrip[n];
        pDrawStringList = ORN_NEW TextCharStrip* [n];
        // Capacity 0 makes PrepareText return null, so DrawString draws nothing when a buffer is
        // missing.
        if (!pWorkingText || !drawStringChars || !pDrawStringList) workingSize = 0;
    }
    sFontRecords = ORN_NEW Font[kFontPool];
    sFontSlots = ORN_NEW Font * [kFontPool + 2];
    if (sFontRecords && sFontSlots) {
        memset(sFontRecords, 0, sizeof(Font) * kFontPool);
        sFontSlots[0] = nullptr;
        for (int i = 0; i < kFontPool; i++)
            sFontSlots[1 + i] = &sFontRecords[i];
        sFontSlots[kFontPool + 1] = nullptr;
        // The boundary starts on the closing null: Find ends at once, and fontList[-1] is the last
        // free record.
        fontList = &sFontSlots[kFontPool + 1];
    }
    bInitialised = true;
}

void Font::DeinitModule() {
    if (!bInitialised) return;
    // Fonts still in use go with the module, and with them their page materials.
    while (fontList && *fontList) {
        (*fontList)->refCount = 1;
        (*fontList)->Destroy();
    }
    Orn_HeapFree(sFontSlots);
    Orn_HeapFree(sFontRecords);
    Orn_HeapFree(pDrawStringList);
    Orn_HeapFree(drawStringChars);
    Orn_HeapFree(pWorkingText);
    sFontSlots = nullptr;
    sFontRecords = nullptr;
    fontList = nullptr;
    pDrawStringList = nullptr;
    drawStringChars = nullptr;
    pWorkingText = nullptr;
    workingSize = 0;
    currentFont = 0;
    currentColour = 0;
    bInitialised = false;
}

Font* Font::Find(const char* name) {
    if (!fontList || !name) return nullptr;
    // Case is ignored, and 31 characters are all that Create stores: names that differ only later
    // are the same font.
    for (Font** slot = fontList; *slot; slot++)
        if (strnicmp((*slot)->name, name, 31) == 0) return *slot;
    return nullptr;
}

// Loads page i of a font: the file into temporary memory, parsed into a lasting block.
static FontPageData* LoadPage(const char* fontName, unsigned int page) {
    const char* fileName = Str_Printf("%s%u%s", fontName, page, ".fnt");
    int size = 0;
    // The override covers the load alone, so the parsed page allocated below does not land in
    // temporary memory.
    OrnHeap::ActivateTempMemOverride();
    u8* file = static_cast<u8*>(FileSys_Load(fileName, &size, nullptr, 0));
    OrnHeap::DeactivateTempMemOverride();
    if (!file) {
        OSReport("Font: no page file %s\n", fileName);
        return nullptr;
    }
    FontPageData* data = ORN_NEW FontPageData;
    if (data && !Font_ParsePage(file, size, data)) {
        OSReport("Font: page file %s is damaged\n", fileName);
        OrnHeap::FreeFromAnyHeap(data, nullptr, 0);
        data = nullptr;
    }
    Orn_TempFree(file);
    return data;
}

Font* Font::Create(const char* name, unsigned int numPages) {
    if (!name) return nullptr;
    if (Font* existing = Find(name)) {
        // numPages is ignored here: the font keeps the page count of its first Create.
        existing->refCount++;
        return existing;
    }
    // With all seven records in use, fontList[-1] is the leading null word.
    if (!fontList || !fontList[-1]) {
        OSReport("Font: no free font record for %s\n", name);
        return nullptr;
    }
    if (numPages == 0) numPages = 1;
    Font* font = fontList[-1];
    memset(font, 0, sizeof(*font));
    font->pageData = ORN_NEW FontPageData* [numPages];
    font->pageMaterials = ORN_NEW Material* [numPages];
    if (!font->pageData || !font->pageMaterials) {
        OrnHeap::FreeFromAnyHeap(font->pageData, nullptr, 0);
        OrnHeap::FreeFromAnyHeap(font->pageMaterials, nullptr, 0);
        return nullptr;
    }
    // The record is taken only after both arrays exist, so the failure return above leaves the
    // pool unchanged.
    fontList--;
    for (unsigned int i = 0; i < numPages; i++) {
        // A failed page stays null and the font is still created; PageOf covers the gap.
        font->pageData[i] = LoadPage(name, i);
        font->pageMaterials[i] = FontMaterial_Create(Str_Printf("%s%u", name, i));
    }
    font->refCount = 1;
    font->numPages = numPages;
    strncpy(font->name, name, 31);
    font->name[31] = 0;
    return font;
}

void Font::Destroy() {
    if (--refCount > 0) return;
    for (unsigned int i = 0; i < numPages; i++) {
        FontMaterial_Destroy(pageMaterials[i]);
        OrnHeap::FreeFromAnyHeap(pageData[i], nullptr, 0);
    }
    OrnHeap::FreeFromAnyHeap(pageData, nullptr, 0);
    OrnHeap::FreeFromAnyHeap(pageMaterials, nullptr, 0);
    pageData = nullptr;
    pageMaterials = nullptr;
    numPages = 0;
    name[0] = 0;
    // The record's slot takes the boundary's record, and the boundary moves up over it.
    for (Font** slot = fontList; *slot; slot++) {
        // With A, B, C in use, destroying B leaves A, C in use and B just below the boundary,
        // where the next Create takes it.
        if (*slot != this) continue;
        *slot = *fontList;
        *fontList = this;
        fontList++;
        break;
    }
}

float Font::GetHeight() {
    return numPages > 0 && pageData[0] ? pageData[0]->lineHeight : 0.0f;
}

// A page that failed to load draws nothing and advances by nothing.
static FontPageData sEmptyPage;

FontPageData* Font::PageOf(const FontPage* page) {
    // The sign is tested before the cast, which would turn a negative page into a large number.
    // The shared empty page is all zeros, so its glyphs count as absent.
    if (!page || !page->font || page->page < 0 || unsigned(page->page) >= page->font->numPages)
        return &sEmptyPage;
    FontPageData* data = page->font->pageData[page->page];
    return data ? data : &sEmptyPage;
}
