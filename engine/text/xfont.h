// Frame-buffer debug text: characters written straight into the video frame buffer (YUV
// 4:2:2, two pixels per 32-bit word as Y, Cb, Y, Cr), without the graphics pipe. Used at
// start-up and for the disc-error messages while the main thread is suspended. The caller
// flushes the frame buffer from the data cache after drawing.
#pragma once
#include "console/types.h"

enum { kXFontGlyphs = 71, kXFontFirstCode = 32 };

// 71 glyphs for the codes 32 to 102, ten row words each; a row's eight columns are the top
// bits of its eight nibbles, left to right. Glyphs 96 to 102 are the accented letters.
extern const u32* const XFontBitmap;

// The eight colours (Y, Cb, Cr): white, yellow, cyan, green, magenta, red, blue, black.
extern const u32 XFcolor[8][3];

void XFONTInit(unsigned long width, unsigned long fbSize);
void XFONTSetFrameBuffer(void* xfb);
void XFONTSetFgColor(unsigned long colour);
void XFONTClearScreen(unsigned long colour);
void XFONTPrintf(short x, short y, const char* format, ...) __attribute__((format(printf, 3, 4)));
void XFONTputString(short* x, short* y, const char* text, const u32* font);

// The glyph a character code draws with (accented codes mapped), or -1 when it has none.
int XFONT_GlyphIndex(u8 code);
