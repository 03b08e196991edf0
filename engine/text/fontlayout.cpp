// Text layout: escapes, markup (colours and font pages), character lookup and line building.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/str.h"
#include "engine/text/font.h"

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void Font_CollapseEscapes(char* text) {
    char* out = text;
    for (const char* in = text; *in; in++) {
        const int hi = in[0] == '\\' && in[1] == 'x' ? HexDigit(in[2]) : -1;
        const int lo = hi >= 0 ? HexDigit(in[3]) : -1;
        if (lo >= 0 && (hi | lo) != 0) {
            *out++ = char(hi << 4 | lo);
            in += 3;
        } else if (in[0] == '\\' && in[1] == 'n') {
            *out++ = '\n';
            in++;
        } else if (in[0] == '\\' && in[1] == '\\') {
            *out++ = '\\';
            in++;
        } else {
            *out++ = *in;
        }
    }
    *out = 0;
}

static FontGlyphNameFn sGlyphNames = nullptr;

void Font_SetGlyphNames(FontGlyphNameFn names) {
    sGlyphNames = names;
}

// The name a glyph is shown as, or null.
static const char* GlyphName(unsigned char c) {
    return sGlyphNames && c >= 0x7F ? sGlyphNames(c) : nullptr;
}

void Font_ExpandGlyphNames(char* text, size_t capacity) {
    if (!sGlyphNames || capacity == 0) return;
    // The length after expanding, and where the text is cut when it does not fit.
    size_t length = 0, kept = 0;
    bool any = false;
    for (; text[kept]; kept++) {
        const char* name = GlyphName(static_cast<unsigned char>(text[kept]));
        const size_t add = name ? strlen(name) + 2 : 1;
        if (length + add > capacity - 1) break;
        length += add;
        any = any || name;
    }
    text[kept] = 0;
    if (!any) return;
    // From the end, so that nothing is overwritten before it is read.
    text[length] = 0;
    size_t out = length;
    for (size_t i = kept; i-- > 0;) {
        const char* name = GlyphName(static_cast<unsigned char>(text[i]));
        if (!name) {
            text[--out] = text[i];
            continue;
        }
        const size_t n = strlen(name);
        text[--out] = ']';
        out -= n;
        memcpy(text + out, name, n);
        text[--out] = '[';
    }
}

bool Font::IsToken(const char* text, unsigned int index) {
    // The text holds at least three characters.
    if (!text[0] || !text[1] || !text[2] || text[index] != '<') return false;
    if (text[index + 1] == '<') return false;
    return index == 0 || text[index - 1] != '<';
}

// Index of the '>' that ends the token at `index`, or -1.
static int TokenClose(const char* text, unsigned int index) {
    const char* close = strchr(text + index, '>');
    return close ? int(close - text) : -1;
}

static const char* SkipBlanks(const char* p) {
    while (*p == ' ')
        p++;
    return p;
}

// "<COLOUR = r, g, b, a>": the four values and the index past the '>'; false otherwise.
static bool ParseColourStart(const char* text, unsigned int index, float rgba[4], int* after) {
    const char* p = text + index + 1;
    if (strnicmp(p, "COLOUR", 6) != 0) return false;
    p = SkipBlanks(p + 6);
    if (*p != '=') return false;
    p = SkipBlanks(p + 1);
    for (int k = 0; k < 4; k++) {
        char* end = nullptr;
        double v = strtod(p, &end);
        if (end == p) return false;
        rgba[k] = std::isfinite(v) ? float(v) : 0.0f;
        p = SkipBlanks(end);
        if (k < 3) {
            if (*p != ',') return false;
            p = SkipBlanks(p + 1);
        }
    }
    if (*p != '>') return false;
    *after = int(p + 1 - text);
    return true;
}

static void RemoveRange(char* text, int from, int to) {
    memmove(text + from, text + to, strlen(text + to) + 1);
}

void Font::ParseFontColours(char* text) {
    currentColour = 0;
    bool open = false;
    unsigned int i = 0;
    while (text[i]) {
        if (!IsToken(text, i)) {
            i++;
            continue;
        }
        float rgba[4];
        int after = 0;
        if (ParseColourStart(text, i, rgba, &after)) {
            // A start replaces an open record; past the last record colours are dropped.
            if (currentColour < kFontColours) {
                FontColour& c = fontColours[currentColour];
                c = FontColour{rgba[0], rgba[1], rgba[2], rgba[3], int(i), -1};
                open = true;
            }
            RemoveRange(text, int(i), after);
        } else if (strnicmp(text + i, "</COLOUR>", 9) == 0) {
            RemoveRange(text, int(i), int(i) + 9);
            // An end without a start closes nothing.
            if (open && currentColour < kFontColours) {
                fontColours[currentColour].end = int(i);
                currentColour++;
            }
            open = false;
        } else {
            // Any other token moves the scan on by two characters, but a '<' that is the
            // text's last character moves it only onto the terminator, never past it.
            i += text[i + 1] ? 2 : 1;
        }
    }
}

FontColour* Font::GetFontColour(int index) {
    for (int k = 0; k < currentColour && k < kFontColours; k++)
        if (fontColours[k].start <= index && index < fontColours[k].end) return &fontColours[k];
    return nullptr;
}

void Font::ResetFontStack(Font* font, unsigned int page) {
    for (FontPage& p : currentFontStack)
        p = FontPage{nullptr, 0, 0, unsigned(workingSize), 0};
    currentFontStack[0].font = font;
    currentFontStack[0].page = int(page);
    currentFont = 0;
}

// Ends record n - 1 before index p (an empty range when p is 0).
static void EndRecordBefore(FontPage* record, unsigned int p) {
    if (p == 0) {
        record->first = 1;
        record->last = 0;
    } else {
        record->last = p - 1;
    }
}

int Font::ScanForToken(const char* text, unsigned int index) {
    if (!IsToken(text, index)) return 1;
    int close = TokenClose(text, index);
    if (close < 0) return 1;
    int length = close - int(index) + 1;
    if (strnicmp(text + index, "</FONT>", 7) == 0) {
        int n = currentFont + 1;
        // At most two font tokens per string, and an end needs a switch before it.
        if (n >= kFontStackSize || n - 2 < 0) return 7;
        FontPage& r = currentFontStack[n];
        r.font = currentFontStack[n - 2].font;
        r.page = currentFontStack[n - 2].page;
        r.batch = 0;
        EndRecordBefore(&currentFontStack[n - 1], index);
        r.first = index + 7;
        currentFont = n;
        return 7;
    }
    if (strnicmp(text + index, "<FONT=", 6) != 0) return 1;
    int n = currentFont + 1;
    if (n >= kFontStackSize) return length;
    const char* nameStart = text + index + 6;
    const char* colon = static_cast<const char*>(memchr(nameStart, ':', size_t(close) - index - 6));
    if (!colon) return length;
    char name[32];
    int nameLength = int(colon - nameStart) < 31 ? int(colon - nameStart) : 31;
    memcpy(name, nameStart, size_t(nameLength));
    name[nameLength] = 0;
    int page = atoi(colon + 1);
    FontPage& r = currentFontStack[n];
    Font* font = Find(name);
    if (!font || page < 0 || unsigned(page) >= font->numPages) {
        // A font that does not exist leaves the text in the font before the switch.
        OSReport("Font: no font page %s:%d for a switch\n", name, page);
        font = currentFontStack[n - 1].font;
        page = currentFontStack[n - 1].page;
    }
    r.font = font;
    r.page = page;
    r.batch = -1;
    int largest = 0;
    for (int k = n - 1; k >= 0; k--) {
        const FontPage& e = currentFontStack[k];
        if (e.font == font && e.page == page) {
            r.batch = e.batch;
            break;
        }
        if (e.batch > largest) largest = e.batch;
    }
    if (r.batch == -1) r.batch = largest + 1;
    EndRecordBefore(&currentFontStack[n - 1], index);
    r.first = unsigned(close) + 1;
    currentFont = n;
    return length;
}

void Font::BuildMaterialList(const char* text) {
    ResetFontStack(this, 0);
    unsigned int i = 0;
    while (text[i]) {
        int step = ScanForToken(text, i);
        i += unsigned(step > 0 ? step : 1);
        if (i > strlen(text)) break;
    }
}

FontPage* Font::GetCharacterFontPage(unsigned int index) {
    for (FontPage& p : currentFontStack)
        if (p.font && p.first <= index && index <= p.last) return &p;
    return nullptr;
}

CharInfo* Font::GetCharacter(const char* text, int* index, FontPage** page) {
    int i = *index;
    while (IsToken(text, unsigned(i))) {
        int close = TokenClose(text, unsigned(i));
        if (close < 0) break;
        i = close + 1;
    }
    if ((text[i] == '<' && text[i + 1] == '<') || (text[i] == '>' && text[i + 1] == '>')) i++;
    *index = i;
    FontPage* record = GetCharacterFontPage(unsigned(i));
    if (page) *page = record;
    if (!record) return nullptr;
    return &PageOf(record)->chars[static_cast<unsigned char>(text[i])];
}

float Font::GetWidthOfCharacter(char c, CharInfo* glyph, FontPage* page) {
    const FontPageData* data = PageOf(page);
    if (static_cast<unsigned char>(c) > 32 && glyph && glyph->present)
        return glyph->width + data->spacing;
    return data->blankWidth;
}

float Font::CalcLength(const char* text) {
    if (!text) return 0.0f;
    // Measured as drawn: escapes collapsed, glyphs under their names (a text too long for the
    // copy is measured as it is).
    char shown[512];
    if (strlen(text) < sizeof(shown)) {
        memcpy(shown, text, strlen(text) + 1);
        Font_CollapseEscapes(shown);
        Font_ExpandGlyphNames(shown, sizeof(shown));
        text = shown;
    }
    ResetFontStack(this, 0);
    FontPage* first = &currentFontStack[0];
    float length = 0.0f;
    for (int i = 0; text[i]; i++) {
        GetCharacter(text, &i, nullptr);
        if (!text[i]) break;
        unsigned char c = static_cast<unsigned char>(text[i]);
        length += GetWidthOfCharacter(char(c), &PageOf(first)->chars[c], first);
    }
    return length;
}

char* Font::PrepareText(const char* text) {
    if (workingSize <= 0 || !pWorkingText) return nullptr;
    size_t length = strlen(text);
    if (length > size_t(workingSize - 1)) {
        OSReport("Font: text of %zu characters cut to %d\n", length, workingSize - 1);
        length = size_t(workingSize - 1);
    }
    memcpy(pWorkingText, text, length);
    pWorkingText[length] = 0;
    Font_CollapseEscapes(pWorkingText);
    Font_ExpandGlyphNames(pWorkingText, size_t(workingSize));
    ParseFontColours(pWorkingText);
    BuildMaterialList(pWorkingText);
    return pWorkingText;
}

static bool IsBlankOrControl(unsigned char c) {
    return c == ' ' || (c < 32 && c != 0);
}

// Shrinking stops after this many restarts (the layout then overflows its box).
enum { kMaxShrinks = 200 };

void Font::BuildLines(char* text, float width, float height, TextLineData* out, float sx,
                      float sy) {
    // A box side of 0 (or less) does not limit the layout.
    const float W = width > 0.0f ? width : 0.0f;
    const float H = height > 0.0f ? height : 0.0f;
    const float lineHeight = GetHeight();
    float fit = 1.0f;
    int shrinks = 0;
    bool warned = false;
restart:
    out->count = 0;
    out->totalHeight = 0.0f;
    out->fit = fit;
    const bool mayShrink = shrinks < kMaxShrinks;
    int pos = 0;
    while (text[pos]) {
        if (out->count == kTextMaxLines) {
            if (!warned) OSReport("Font: text of more than %d lines cut\n", kTextMaxLines);
            warned = true;
            break;
        }
        float w = 0.0f, breakWidth = 0.0f;
        int breakAt = -1;
        bool hard = false, blank = true, inWord = false;
        int i = pos;
        while (W == 0.0f || w < W) {
            FontPage* page = nullptr;
            CharInfo* glyph = GetCharacter(text, &i, &page);
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == 0 || c == '\n') {
                breakAt = i;
                breakWidth = w;
                hard = c == '\n';
                break;
            }
            if (c > 32 && glyph && glyph->present) {
                w += sx * fit * GetWidthOfCharacter(char(c), glyph, page);
                blank = false;
                inWord = true;
            } else {
                if (inWord) {
                    breakAt = i;
                    breakWidth = w;
                    hard = false;
                }
                inWord = false;
                w += sx * fit * GetWidthOfCharacter(char(c), glyph, page);
            }
            i++;
        }
        TextLine& line = out->lines[out->count];
        int next;
        if (blank) {
            line = TextLine{text + pos, text + pos, 0.0f};
            if (breakAt >= 0) {
                next = hard ? breakAt + 1 : breakAt;
            } else {
                // Blanks wider than the box: the line is empty and the blanks are passed over
                // up to the next word or line break.
                next = i;
                while (IsBlankOrControl(static_cast<unsigned char>(text[next])) &&
                       text[next] != '\n')
                    next++;
                if (text[next] == '\n') next++;
            }
        } else if (breakAt < 0) {
            if (mayShrink) {
                fit *= 0.9f;
                shrinks++;
                goto restart;
            }
            // Shrinking gave up: the line is cut where the box ends.
            if (i == pos) i = pos + 1;
            line = TextLine{text + pos, text + i, w};
            next = i;
        } else {
            line = TextLine{text + pos, text + breakAt, breakWidth};
            if (hard) {
                next = breakAt + 1;
            } else {
                next = breakAt;
                while (IsBlankOrControl(static_cast<unsigned char>(text[next])))
                    next++;
            }
        }
        if (next <= pos) next = pos + 1; // every line moves on
        out->count++;
        out->totalHeight += sy * fit * lineHeight;
        if (H > 0.0f && out->totalHeight > H && mayShrink) {
            fit *= 0.9f;
            shrinks++;
            goto restart;
        }
        if (next > pos && !text[next - 1]) break; // the end of the text was passed
        pos = next;
    }
    out->fit = fit;
}
