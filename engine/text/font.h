// Bitmap fonts and text layout. A Font is shared by name and counted by reference; each of
// its pages is a ".fnt" glyph table with a material of the same name holding the glyphs.
// Text is laid out into lines inside a box (word wrap, line breaks, shrinking to fit), with
// inline markup for colours (<COLOUR=r,g,b,a>..</COLOUR>) and font pages
// (<FONT=name:page>..</FONT>), and drawn as textured quads, one batch per font page.
// Drawing shares the module's buffers: it is not re-entrant.
#pragma once
#include <cstddef>
#include "console/types.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"

class Material;
class Font;

// One glyph of a page, parsed from the page file.
struct CharInfo {
    float u0, v0; // left, top in the page texture
    float u1, v1; // right, bottom
    float width;  // in layout units
    u32 present;  // non-zero when the page has this glyph
};

// A ".fnt" page, parsed into native form.
struct FontPageData {
    float spacing;    // added to every drawn glyph's width when advancing
    float blankWidth; // advance of blanks, control characters and codes without a glyph
    float lineHeight; // the first page's is the font's height
    CharInfo chars[256];
};

// Parses a page file of `size` bytes; false when it is too short or its table lies outside.
bool Font_ParsePage(const u8* file, int size, FontPageData* out);

// Which font page draws a stretch [first, last] of the working text.
struct FontPage {
    Font* font; // null: not in use
    int page;
    unsigned int first;
    unsigned int last;
    int batch; // -1: drawn with an earlier record
};

struct FontColour {
    float r, g, b, a;
    int start;
    int end; // exclusive; -1 while open
};

enum { kTextMaxLines = 30, kFontStackSize = 3, kFontColours = 12, kFontPool = 7 };

struct TextLine {
    char* start;
    char* end; // one past the last character
    float width;
};

struct TextLineData {
    TextLine lines[kTextMaxLines];
    int count;
    float fit;
    float totalHeight;
};

struct TextCharVertex {
    OrnVector3 position;
    float u, v;
};

// One glyph ready to draw: top-left, top-right, bottom-left, bottom-right.
struct TextCharStrip {
    TextCharVertex vertices[4];
    FontPage* page;
    OrnVector4 colour;
};

typedef void (*FontRenderFn)(TextCharStrip** chars, int count, const Matrix& matrix);

class Font {
  public:
    FontPageData** pageData;
    Material** pageMaterials;
    char name[32];
    int refCount;
    unsigned int numPages;

    static void InitModule();
    // Destroys every font still in use and releases the pool and the string buffers.
    static void DeinitModule();
    static Font* Create(const char* name, unsigned int numPages);
    static Font* Find(const char* name);
    void Destroy();

    float GetHeight();
    float CalcLength(const char* text);
    float DrawString(const char* text, float width, float height, Matrix* matrix, int align,
                     unsigned int colour, float scaleX, float scaleY, FontRenderFn render);
    float DrawString2dWrapped(const char* text, float x, float y, float width, float height,
                              float scale, int align, unsigned int colour);
    float DrawString3dWrapped(const char* text, const OrnVector3& pos, float width, float height,
                              float scale, int align, unsigned int colour);

    // Layout steps, public for tests. They work on the module's working text.
    void BuildLines(char* text, float width, float height, TextLineData* lines, float scaleX,
                    float scaleY);
    static void RenderChars(TextCharStrip** chars, int count, const Matrix& matrix);
    CharInfo* GetCharacter(const char* text, int* index, FontPage** page);
    static FontPage* GetCharacterFontPage(unsigned int index);
    static float GetWidthOfCharacter(char c, CharInfo* glyph, FontPage* page);
    static bool IsToken(const char* text, unsigned int index);
    int ScanForToken(const char* text, unsigned int index);
    void BuildMaterialList(const char* text);
    void ResetFontStack(Font* font, unsigned int page);
    static void ParseFontColours(char* text);
    static FontColour* GetFontColour(int index);
    // Copies the text into the working buffer (cut to its capacity), collapses the escapes and
    // parses the colours and font ranges: the text DrawString lays out.
    char* PrepareText(const char* text);

    // The page data of a record's font and page, or an empty page.
    static FontPageData* PageOf(const FontPage* page);

    static char* pWorkingText;
    static int workingSize; // capacity N
    static TextCharStrip* drawStringChars;
    static TextCharStrip** pDrawStringList;
    static FontPage currentFontStack[kFontStackSize];
    static int currentFont;
    static FontColour fontColours[kFontColours];
    static int currentColour;
    static bool bInitialised;
};

// Collapses "\n" into a line break, "\\" into one backslash and "\xHH" (two hex digits) into
// that byte (a text source's way to write a pad-button glyph), in place.
void Font_CollapseEscapes(char* text);

// Names shown for the fonts' pad-button glyphs: a glyph whose name is not null is drawn as the
// name in brackets ("[Space]" while the keyboard is in use). Null: every glyph as itself.
typedef const char* (*FontGlyphNameFn)(unsigned char glyph);
void Font_SetGlyphNames(FontGlyphNameFn names);
// Replaces, in place, each named glyph of the text by "[name]", cut to the capacity (which
// counts the terminating zero) at a whole character or name.
void Font_ExpandGlyphNames(char* text, size_t capacity);

// The page materials (kept apart so that the text layout does not depend on how materials
// are made): created with the module's filter, clamped, alpha reference 0.5.
Material* FontMaterial_Create(const char* name);
void FontMaterial_Destroy(Material* material);
void FontMaterial_Use(Material* material);
