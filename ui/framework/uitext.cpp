/*
 * Draws a string in a box, taken from the translation table when the element has an id and from
 * its own pooled text otherwise. Prepare works out the matrix and packed colour, or refuses when
 * there is nothing to draw, and Draw hands them to the font with the size, alignment and scale.
 * Names go back to the shared pool in Deinit, the font in FreeResources.
 */
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "ui/framework/uielements.h"

UI_DESCRIPTOR_DEFINE(UIText, nullptr);

// A pooled name replacing an earlier one.
static void SetPooled(const char** field, const char* value) {
    if (*field) menuStrings.Remove(*field);
    *field = menuStrings.Add(value);
}

void UIText::Deinit() {
    if (fontName) menuStrings.Remove(fontName);
    if (text) menuStrings.Remove(text);
    fontName = text = nullptr;
    stringId = -1;
    UIObject::Deinit();
}

bool UIText::LoadLine(UIDataLine* line) {
    if (line->IsField("font")) {
        SetPooled(&fontName, line->GetString(0));
    } else if (line->IsField("text")) {
        SetPooled(&text, line->GetString(0));
        // GetString prefers an id of 0 or more to the text, so a text line must cancel an id read
        // before it.
        stringId = -1;
    } else if (line->IsField("stringId")) {
        stringId = line->GetInt(0);
    } else {
        return UIObject::LoadLine(line);
    }
    return true;
}

void UIText::LoadResources() {
    if (!font && fontName) font = Font::Create(fontName, 1);
}

void UIText::FreeResources() {
    if (font) font->Destroy();
    font = nullptr;
}

const char* UIText::GetString() const {
    if (stringId >= 0) {
        // Translation numbers come from layout files: outside the table there is no text.
        if (stringId >= kTranslationMaxStrings) return nullptr;
        return gpTranslation_StringArray[stringId];
    }
    return text;
}

static u32 ColourByte(float c) {
    float v = c * 128.0f;
    // 1.0 maps to 128: 0.5 gives 64, while 2.0 would give 256 and is held at 255. The negated test
    // also sends a NaN to 0.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return u32(v);
}

u32 UIText_PackColour(const OrnVector4& c) {
    // x lands in the lowest byte and w in the highest: (1, 0, 0, 1) packs to 0x80000080.
    return ColourByte(c.w) << 24 | ColourByte(c.z) << 16 | ColourByte(c.y) << 8 | ColourByte(c.x);
}

bool UIText::Prepare(RenderContext* context, Matrix* matrix, u32* colour) const {
    const float w = attributes.width, h = attributes.height;
    if (!GetString() || !font || !(w > 0.0f) || !(h > 0.0f)) return false;
    // The scale goes to the font, not into the matrix.
    Attributes unscaled = attributes;
    unscaled.scale = 1.0f;
    unscaled.given &= u16(~kUIGivenScale);
    RenderContext own(context, &unscaled);
    *colour = UIText_PackColour(own.colour);
    // The box is W x H centred on a point offset from the position by the alignment, in the
    // element's own frame.
    const int hp = UI_HorizontalPart(attributes.alignment);
    const int vp = UI_VerticalPart(attributes.alignment);
    // Part 0 moves the box by plus half its size, part 1 leaves it centred and any other moves it
    // by minus half: at width 200 the offsets are 100, 0 and -100.
    OrnVector3 offset(hp == 0   ? w * 0.5f
                      : hp == 1 ? 0.0f
                                : -w * 0.5f,
                      vp == 0   ? h * 0.5f
                      : vp == 1 ? 0.0f
                                : -h * 0.5f,
                      0.0f);
    Matrix m = Matrix::identity;
    m.SetTranslation(offset);
    matrix->Multiply(&m, &own.matrix);
    return true;
}

void UIText::Draw(RenderContext* context) {
    Matrix m;
    u32 colour = 0;
    if (!Prepare(context, &m, &colour)) return;
    font->DrawString(GetString(), attributes.width, attributes.height, &m, attributes.alignment,
                     colour, attributes.scale, attributes.scale, nullptr);
}
