#include "engine/text/xfont.h"

#include <cstdarg>
#include <cstdio>

#include "console/os/os.h"

const u32 XFcolor[8][3] = {
    {180, 128, 128}, // white
    {162, 44, 142},  // yellow
    {131, 156, 44},  // cyan
    {112, 72, 58},   // green
    {84, 184, 198},  // magenta
    {65, 100, 212},  // red
    {35, 212, 114},  // blue
    {16, 128, 128},  // black
};

static unsigned long XfbWidth = 640;
static unsigned long m_fbSize = 0;
static u8* m_xfb = nullptr;
static u32 cc = 180u << 8 | 128u;  // Y, Cb
static u32 cc2 = 180u << 8 | 128u; // Y, Cr

void XFONTInit(unsigned long width, unsigned long fbSize) {
    XfbWidth = width;
    m_fbSize = fbSize;
}

void XFONTSetFrameBuffer(void* xfb) {
    m_xfb = static_cast<u8*>(xfb);
}

void XFONTSetFgColor(unsigned long colour) {
    if (colour > 7) return;
    cc = XFcolor[colour][0] << 8 | XFcolor[colour][1];
    cc2 = XFcolor[colour][0] << 8 | XFcolor[colour][2];
}

void XFONTClearScreen(unsigned long colour) {
    if (!m_xfb || colour > 7) return;
    const u8 y = u8(XFcolor[colour][0]), cb = u8(XFcolor[colour][1]), cr = u8(XFcolor[colour][2]);
    for (unsigned long i = 0; i + 4 <= m_fbSize; i += 4) {
        m_xfb[i] = y;
        m_xfb[i + 1] = cb;
        m_xfb[i + 2] = y;
        m_xfb[i + 3] = cr;
    }
    DCFlushRange(m_xfb, u32(m_fbSize));
}

int XFONT_GlyphIndex(u8 code) {
    static const u8 kAccented[7] = {201, 224, 225, 233, 232, 243, 246};
    for (int i = 0; i < 7; i++)
        if (code == kAccented[i]) return 96 - kXFontFirstCode + i;
    // Codes past the table that are not accented letters have no glyph; they only advance.
    if (code < kXFontFirstCode || code >= kXFontFirstCode + kXFontGlyphs) return -1;
    return code - kXFontFirstCode;
}

void XFONTPrintf(short x, short y, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    XFONTputString(&x, &y, text, XFontBitmap);
}

// Each glyph row lands on two lines; each lit column writes one pixel pair (two pixels) of
// the text colour. Pixels outside the frame buffer are not written.
void XFONTputString(short* x, short* y, const char* text, const u32* font) {
    if (!m_xfb || !text || !font) return;
    const long lineBytes = long(XfbWidth) * 2;
    for (const u8* p = reinterpret_cast<const u8*>(text); *p; p++, (*x)++) {
        int glyph = XFONT_GlyphIndex(*p);
        if (glyph < 0) continue;
        long left = 16L * *x; // pixel column of the cell
        long top = 16L * *y;  // line of the cell
        for (int row = 0; row < 10; row++) {
            u32 bits = font[glyph * 10 + row];
            for (int col = 0; col < 8; col++) {
                if (!(bits & (0x8u << (28 - 4 * col)))) continue;
                long px = left + 2 * col;
                if (px < 0 || px + 2 > long(XfbWidth)) continue;
                for (int half = 0; half < 2; half++) {
                    long line = top + 2 * row + half;
                    if (line < 0) continue;
                    long at = line * lineBytes + px * 2;
                    if (at + 4 > long(m_fbSize)) continue;
                    m_xfb[at] = u8(cc >> 8);
                    m_xfb[at + 1] = u8(cc);
                    m_xfb[at + 2] = u8(cc2 >> 8);
                    m_xfb[at + 3] = u8(cc2);
                }
            }
        }
    }
}
