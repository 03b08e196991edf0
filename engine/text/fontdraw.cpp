// Text drawing: placing the laid-out lines in their box, building the glyph quads and
// sending them in one batch per font page.
#include <cstring>

#include "engine/text/font.h"
#include "engine/render/primitive.h"
#include "engine/render/renderstate.h"
#include "engine/render/view.h"

// Horizontal (0 left, 1 centre, 2 right) and vertical (0 top, 1 middle, 2 bottom) placement
// of an alignment code; codes outside 0..10 are left, top.
static void Alignment(int align, int* horizontal, int* vertical) {
    // Code 5 gives centre, middle and code 10 right, bottom. Codes 3 and 7 are gaps in the
    // numbering and fall to left, top.
    static const int kH[11] = {0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2};
    static const int kV[11] = {0, 0, 0, 0, 1, 1, 1, 0, 2, 2, 2};
    bool known = align >= 0 && align <= 10;
    *horizontal = known ? kH[align] : 0;
    *vertical = known ? kV[align] : 0;
}

static OrnVector4 ColourFromBytes(unsigned int colour) {
    // Red is the lowest byte, and 128 stands for 1.0: 0x80808080 gives 1.0 in all four, while 255
    // gives nearly 2.
    return OrnVector4(float(colour & 0xFF) / 128.0f, float((colour >> 8) & 0xFF) / 128.0f,
                      float((colour >> 16) & 0xFF) / 128.0f, float((colour >> 24) & 0xFF) / 128.0f);
}

float Font::DrawString(const char* text, float width, float height, Matrix* matrix, int align,
                       unsigned int colour, float sx, float sy, FontRenderFn render) {
    if (!text || !matrix || !bInitialised) return 0.0f;
    const OrnVector4 defaultColour = ColourFromBytes(colour);
    // The draw mode is put back on both ways out after this point: when no text can be prepared,
    // and at the end.
    const s32 savedDrawMode = gRenderState.drawMode;
    gRenderState.drawMode = 0;
    // This also fills the colour ranges and font records looked up below. They hold indices into
    // the working text, so characters are addressed by their offset from its start.
    char* working = PrepareText(text);
    if (!working) {
        gRenderState.drawMode = savedDrawMode;
        return 0.0f;
    }
    // The sign that leads down the page: y grows downwards in an orthographic view and upwards
    // otherwise.
    const float d = View::pCurrentView && View::pCurrentView->ortho ? 1.0f : -1.0f;
    // A side of 0 or less counts as 0: left-aligned lines then start at the origin, centred ones
    // straddle it and right-aligned ones end there.
    const float W = width > 0.0f ? width : 0.0f;
    const float H = height > 0.0f ? height : 0.0f;
    TextLineData lines;
    BuildLines(working, width, height, &lines, sx, sy);
    const float fit = lines.fit;
    const float step = sy * fit * GetHeight();
    int horizontal, vertical;
    Alignment(align, &horizontal, &vertical);
    // The box is centred on the matrix origin, so this is its top edge. In an orthographic view
    // with H 100 and a text 40 high, middle placement gives -50 + 30 = -20, and the text runs from
    // -20 to 20.
    float y = -0.5f * H * d;
    if (vertical == 1) y += d * 0.5f * (H - lines.totalHeight);
    if (vertical == 2) y += d * (H - lines.totalHeight);

    FontPage first{this, 0, 0, 0, 0};
    const FontPageData* firstPage = PageOf(&first);
    int strips = 0;
    for (int l = 0; l < lines.count; l++) {
        const TextLine& line = lines.lines[l];
        // An empty line has no glyphs but keeps its height, so blank lines in the text show.
        if (line.start == line.end) {
            y += d * step;
            continue;
        }
        float x = -0.5f * W;
        if (horizontal == 1) x += 0.5f * (W - line.width);
        if (horizontal == 2) x += W - line.width;
        const int end = int(line.end - working);
        for (int i = int(line.start - working); i < end; i++) {
            // Font markup is still in the text and must not be drawn. The index goes to the '>'
            // and the loop steps past it; a token that does not close within the line is drawn as
            // plain characters.
            if (IsToken(working, unsigned(i))) {
                const char* close = strchr(working + i, '>');
                if (close && close - working < end) {
                    i = int(close - working);
                    continue;
                }
            }
            // A doubled bracket is one literal bracket: "a<<b" draws as "a<b".
            if ((working[i] == '<' && working[i + 1] == '<') ||
                (working[i] == '>' && working[i + 1] == '>'))
                i++;
            unsigned char c = static_cast<unsigned char>(working[i]);
            FontPage* record = GetCharacterFontPage(unsigned(i));
            const CharInfo* glyph = record ? &PageOf(record)->chars[c] : nullptr;
            if (c > 32 && glyph && glyph->present) {
                // Glyphs beyond the buffer's capacity are not stored, but x still advances.
                if (strips < workingSize) {
                    const float gw = sx * fit * glyph->width;
                    TextCharStrip& s = drawStringChars[strips++];
                    s.vertices[0] = TextCharVertex{OrnVector3(x, y, 0.0f), glyph->u0, glyph->v0};
                    s.vertices[1] =
                        TextCharVertex{OrnVector3(x + gw, y, 0.0f), glyph->u1, glyph->v0};
                    s.vertices[2] =
                        TextCharVertex{OrnVector3(x, y + d * step, 0.0f), glyph->u0, glyph->v1};
                    s.vertices[3] = TextCharVertex{OrnVector3(x + gw, y + d * step, 0.0f),
                                                   glyph->u1, glyph->v1};
                    // The strip points into currentFontStack, so the font records must not be
                    // reset before the batches below are sent.
                    s.page = record;
                    const FontColour* fc = GetFontColour(i);
                    s.colour = fc ? OrnVector4(fc->r, fc->g, fc->b, fc->a) : defaultColour;
                }
                x += sx * fit * (glyph->width + firstPage->spacing);
            } else {
                x += sx * fit * firstPage->blankWidth;
            }
        }
        y += d * step;
    }

    // One batch per distinct font page, in the order of the font records.
    for (int r = 0; r < kFontStackSize; r++) {
        FontPage& record = currentFontStack[r];
        if (!record.font || record.batch == -1) continue;
        // Later records with the same font and page join this batch. For text that switches from A
        // to B and back, the third record is marked -1 and its glyphs go out with the first.
        for (int q = r + 1; q < kFontStackSize; q++)
            if (currentFontStack[q].font == record.font && currentFontStack[q].page == record.page)
                currentFontStack[q].batch = -1;
        int count = 0;
        for (int k = 0; k < strips; k++) {
            const FontPage* p = drawStringChars[k].page;
            // Compared by font and page, not by record, so that glyphs of the joined records are
            // picked up too.
            if (p->font == record.font && p->page == record.page)
                pDrawStringList[count++] = &drawStringChars[k];
        }
        if (count == 0) continue;
        FontMaterial_Use(record.font->pageMaterials[record.page]);
        // The page material is already in use when a caller's render function runs.
        if (render)
            render(pDrawStringList, count, *matrix);
        else
            RenderChars(pDrawStringList, count, *matrix);
    }
    gRenderState.drawMode = savedDrawMode;
    return lines.totalHeight;
}

void Font::RenderChars(TextCharStrip** chars, int count, const Matrix& matrix) {
    OrnPrimitive(kOrnPrimStrip, 16);
    OrnSetMatrix(matrix);
    for (int i = 0; i < count; i++) {
        // Each glyph is a strip of its own, so neighbouring quads are not joined. The order
        // top-left, top-right, bottom-left, bottom-right makes its two triangles.
        OrnBegin(4);
        OrnSetColour(chars[i]->colour);
        for (const TextCharVertex& v : chars[i]->vertices) {
            OrnSetTexCoord1(v.u, v.v);
            OrnSetPosition(v.position);
        }
        OrnEnd();
    }
}

static Matrix Translated(float x, float y, float z) {
    Matrix m;
    m.SetIdentity();
    m.SetTranslation(OrnVector3(x, y, z));
    return m;
}

float Font::DrawString2dWrapped(const char* text, float x, float y, float width, float height,
                                float scale, int align, unsigned int colour) {
    View* view = View::pCurrentView;
    if (!view) return 0.0f;
    view->SetLocalToWorldMatrix(nullptr);
    // The mode is set before DrawString, which reads it from the view to choose the y direction,
    // and put back afterwards. Since DrawString centres its box on the origin, x and y are the
    // middle of the box, not its corner.
    bool was2d = view->SetOrtho(true, 640.0f, 512.0f);
    Matrix m = Translated(x, y, 0.0f);
    float result = DrawString(text, width, height, &m, align, colour, scale, scale, nullptr);
    view->SetOrtho(was2d, 640.0f, 512.0f);
    return result;
}

float Font::DrawString3dWrapped(const char* text, const OrnVector3& pos, float width, float height,
                                float scale, int align, unsigned int colour) {
    // The view is left as it is, so its current mode decides which way the lines run. The matrix
    // only translates: the text does not turn towards the camera.
    Matrix m = Translated(pos.x, pos.y, pos.z);
    return DrawString(text, width, height, &m, align, colour, scale, scale, nullptr);
}
