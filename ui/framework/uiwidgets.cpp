/*
 * Extends the basic UI elements with buttons that pulse, bars that grow, prompts laid out in a
 * row, text that types itself and groups that make sounds. State is kept in the element between
 * frames: messages and Update set it and Draw reads it, though a button's pulse advances in Draw
 * itself. Texts that show a composed string lend it to UIText::Draw through text and stringId,
 * then put both back. A reset message makes prompts measure themselves before their group places
 * them.
 */
#include "ui/framework/uiwidgets.h"

#include <cmath>
#include <cstring>
#include <string>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/vector.h"
#include "engine/core/str.h"
#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "engine/sound/nyxsound.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "ui/framework/uicontrols.h"

UI_DESCRIPTOR_DEFINE(DorvinButton, &UIButton::descriptor);
UI_DESCRIPTOR_DEFINE(SliderBarImage, &UIImage::descriptor);
UI_DESCRIPTOR_DEFINE(PromptText, &UIText::descriptor);
UI_DESCRIPTOR_DEFINE(PromptGroup, &UIContainer::descriptor);
UI_DESCRIPTOR_DEFINE(NoisyButtonGroup, &UIButtonGroup::descriptor);
UI_DESCRIPTOR_DEFINE(NoisySystem, &UISystem::descriptor);
UI_DESCRIPTOR_DEFINE(TypeText, &UIText::descriptor);

namespace {
const float kTwoPi = 6.2831853f;
const float kPulseStep = 0.1745329f; // 10 degrees a drawn frame: a cycle every 36 frames
const float kLetterTime = 0.1f;
} // namespace

void UI_PlaySound(int event) {
    NyxSound_Play(event, 0, -1);
}

const char* UI_TranslationString(int id) {
    if (id < 0 || id >= kTranslationMaxStrings) return nullptr;
    return gpTranslation_StringArray[id];
}

// A string id from a layout outside the translation table shows no text; it is said once,
// when the element is read.
static void WarnStringId(const UIText* text, const char* type) {
    if (text->stringId < -1 || text->stringId >= kTranslationMaxStrings)
        OrnIni::Warning(Str_Printf("UI: %s %s: string id %d is outside the translation table", type,
                                   text->id ? text->id : "?", text->stringId));
}

// ---- DorvinButton ----

void DorvinButton::Init() {
    UIButton::Init();
    label = nullptr;
    // The sine of pi is 0, so a button drawn before any select message starts in the middle of its
    // pulse.
    phase = kPi;
    background = nullptr;
}

void DorvinButton::Resolve() {
    UIButton::Resolve();
    // The first child serves as the label whatever its type, since only its attributes are read;
    // without children no background is drawn.
    label = firstChild;
}

void DorvinButton::LoadResources() {
    UIButton::LoadResources();
    if (!background) {
        background = Material::Create("fx_button_bg");
        if (background) background->flags |= kMaterialNoZWrite | kMaterialNoZTest;
    }
}

void DorvinButton::FreeResources() {
    UIButton::FreeResources();
    if (background) background->Destroy();
    background = nullptr;
}

int DorvinButton::Message(UIMessage* message) {
    // The label starts at its brightest.
    if (message->id == kUIMessageSelect) phase = kPi * 0.5f;
    return UIButton::Message(message);
}

void DorvinButton::Update() {
    UIButton::Update();
    // Rewritten in each Update, so the pulse colour that Draw stores for a selected button lasts
    // only until the next one.
    OrnVector4& c = attributes.colour;
    if (!bEnabled) {
        c.x = c.y = c.z = 0.5f;
    } else {
        c.x = 0.2f;
        c.y = 0.9f;
        c.z = 0.2f;
    }
}

static void BackgroundQuad(float x0, float x1, float u0, float u1, float y0, float y1) {
    OrnPrimitive(kOrnPrimStrip, 1);
    OrnSetColour(OrnVector4(1, 1, 1, 1));
    OrnBegin(4);
    OrnSetTexCoord1(u0, 0.1f);
    OrnSetPosition(x0, y0, 0.0f);
    OrnSetTexCoord1(u1, 0.1f);
    OrnSetPosition(x1, y0, 0.0f);
    OrnSetTexCoord1(u0, 0.9f);
    OrnSetPosition(x0, y1, 0.0f);
    OrnSetTexCoord1(u1, 0.9f);
    OrnSetPosition(x1, y1, 0.0f);
    OrnEnd();
}

void DorvinButton::Draw(RenderContext* context) {
    if (label && selected) {
        RenderContext a(context, &attributes);
        // Nesting the label's attributes inside the button's puts the quads in the label's frame,
        // where they are centred and take the label's size.
        RenderContext b(&a, &label->attributes);
        const float w = label->attributes.width, h = label->attributes.height;
        if (background)
            background->Use();
        else
            Material::UseNone(-1);
        OrnSetMatrix(b.matrix);
        // A label 200 wide is cut at -100, -70, 70 and 100: two caps of 15% each and a middle of
        // 70%.
        const float left = -w * 0.5f, capEnd = left + 0.15f * w;
        const float middleEnd = capEnd + 0.7f * w, right = middleEnd + 0.15f * w;
        BackgroundQuad(left, capEnd, 0.0f, 0.5f, -h * 0.5f, h * 0.5f);
        BackgroundQuad(capEnd, middleEnd, 0.5f, 0.6f, -h * 0.5f, h * 0.5f);
        BackgroundQuad(middleEnd, right, 0.5f, 0.0f, -h * 0.5f, h * 0.5f);
        const float s = sinf(phase);
        // As s runs from -1 to 1, x and z swing between 0.2 and 1.0 but y only between 0.9 and
        // 1.0, so the colour goes from green to white and back.
        attributes.colour.x = attributes.colour.z = 0.6f + 0.4f * s;
        attributes.colour.y = 0.95f + 0.05f * s;
        phase += kPulseStep;
        if (phase > kTwoPi) phase -= kTwoPi;
    }
    UIContainer::Draw(context);
}

// ---- SliderBarImage ----

void SliderBarImage::Draw(RenderContext* context) {
    RenderContext own(context, &attributes);
    const float w = attributes.width, h = attributes.height, f = fraction;
    // The quad and the texture range are cut by the same fraction, so the image is uncovered
    // rather than squeezed. With w 200 and fraction 0.25, left alignment gives x from 0 to 50 and
    // s from 0 to 0.25, the fixed edge lying at the element's origin.
    float x0 = -w * 0.5f, x1 = w * 0.5f, y0 = -h * 0.5f, y1 = h * 0.5f;
    float s0 = 0.0f, s1 = 1.0f, t0 = 0.0f, t1 = 1.0f;
    switch (attributes.alignment) {
    case kUIAlignLeft | kUIAlignMiddle: // grows to the right
        x0 = 0.0f;
        x1 = w * f;
        s1 = f;
        break;
    case kUIAlignRight | kUIAlignMiddle: // grows to the left
        x0 = -w * f;
        x1 = 0.0f;
        // The texture runs the other way here: the fraction at the moving end and 0 at the fixed
        // edge, which makes the bar a mirror image of the left-aligned one.
        s0 = f;
        s1 = 0.0f;
        break;
    case kUIAlignCentre | kUIAlignTop: // grows downwards
        y0 = 0.0f;
        y1 = h * f;
        t1 = f;
        break;
    case kUIAlignCentre | kUIAlignBottom: // grows upwards
        y0 = -h * f;
        y1 = 0.0f;
        t0 = f;
        t1 = 0.0f;
        break;
    default: // centre middle: the whole image
        break;
    }
    u0 = s0;
    u1 = s1;
    v0 = t0;
    v1 = t1;
    DrawQuad(own, x0, y0, x1, y1);
}

// ---- PromptText ----

const char* const buttonLabel[kPromptLabels] = {"Back",   "Forward", "LeftRight",
                                                "UpDown", "L1R1",    "Info"};
// Paired with buttonLabel by index, so an entry added to one table needs its partner at the same
// place in the other.
const char* const buttonGlyph[kPromptLabels] = {"\x88",     "\x87",     "\x84\x82",
                                                "\x81\x83", "\x7F\x89", "\x86"};

void PromptText::Init() {
    UIText::Init();
    labelIndex = -1;
}

void PromptText::LoadDone() {
    WarnStringId(this, "PromptText");
}

void PromptText::Resolve() {
    UIText::Resolve();
    labelIndex = -1;
    if (!id) return;
    for (int i = 0; i < kPromptLabels; i++)
        if (Str_CompareIgnoreCase(id, buttonLabel[i]) == 0) labelIndex = i;
}

void PromptText::Draw(RenderContext* context) {
    if (labelIndex < 0 || labelIndex >= kPromptLabels) {
        UIText::Draw(context);
        return;
    }
    const char* word = UI_TranslationString(stringId);
    std::string shown = std::string(buttonGlyph[labelIndex]) + (word ? word : "");
    const char* savedText = text;
    const int savedId = stringId;
    // text borrows the buffer of shown, and stringId -1 makes GetString choose it. Both must be
    // put back before shown is destroyed, or the element would keep a dangling pointer that Deinit
    // later hands to the pool.
    text = shown.c_str();
    stringId = -1;
    UIText::Draw(context);
    text = savedText;
    stringId = savedId;
}

int PromptText::Message(UIMessage* message) {
    // Measuring needs the font, so a reset before LoadResources leaves the width as it was. A
    // glyph, space and word measuring 80 make the prompt 100 wide.
    if (message->id == kUIMessageReset && labelIndex >= 0 && labelIndex < kPromptLabels && font) {
        const char* word = UI_TranslationString(stringId);
        std::string measured = std::string(buttonGlyph[labelIndex]) + " " + (word ? word : "");
        attributes.width = 20.0f + font->CalcLength(measured.c_str());
    }
    return UIText::Message(message);
}

// ---- PromptGroup ----

int PromptGroup::Message(UIMessage* message) {
    // The base class goes first so that the prompts have set their widths from the same reset
    // before Reset adds them up.
    UIContainer::Message(message);
    if (message->id == kUIMessageReset) Reset();
    return 1;
}

// A prompt of the row that is shown.
static bool ShownPrompt(UIObject* c) {
    return c->bVisible && ui_cast<PromptText>(c);
}

void PromptGroup::Draw(RenderContext* context) {
    for (UIObject* c = firstChild; c; c = c->next)
        if (ShownPrompt(c)) {
            UIContainer::Draw(context);
            return;
        }
}

void PromptGroup::Reset() {
    float total = 0.0f;
    int n = 0;
    for (UIObject* c = firstChild; c; c = c->next) {
        if (!ShownPrompt(c)) continue;
        total += c->attributes.width;
        n++;
    }
    const float avail = attributes.width;
    float k = 1.0f, gap = 0.0f;
    // Prompts wider than the row shrink to fill it; a row with nothing to lay out (no visible
    // prompt, or prompts without width) keeps the scale 1 rather than dividing by nothing.
    if (total > avail && total > 0.0f)
        k = avail / total;
    else
        gap = (avail - total) / float(n + 1);
    // Space left over is shared out as equal gaps. Widths 100 and 200 in a row of 600 leave a gap
    // of 100; x starts at -250 and the prompts are centred at -150 and 100, with 100 free at each
    // end and between them.
    float x = gap * 0.5f - avail * 0.5f;
    for (UIObject* c = firstChild; c; c = c->next) {
        if (!ShownPrompt(c)) continue;
        const float w = c->attributes.width * k;
        // Set rather than multiplied, and the width itself is left alone, so a repeated reset
        // gives the same layout.
        c->attributes.scale = k;
        c->attributes.position.y = 0.0f;
        c->attributes.position.x = x + (w + gap) * 0.5f;
        x += w + gap;
    }
}

PromptGroup* FindPrompt(UIContainer* container) {
    if (!container) return nullptr;
    for (UIObject* c = container->firstChild; c; c = c->next)
        if (PromptGroup* g = ui_cast<PromptGroup>(c)) return g;
    return nullptr;
}

// ---- NoisyButtonGroup and NoisySystem ----

int NoisyButtonGroup::Message(UIMessage* message) {
    switch (message->id) {
    case kUIMessageActivate:
        UI_PlaySound(kUISoundActivate);
        return UIButtonGroup::Message(message);
    case kUIMessageSelectNext:
    case kUIMessageSelectPrevious:
        // A move for which the base class returns 0 makes no sound.
        if (!UIButtonGroup::Message(message)) return 0;
        UI_PlaySound(kUISoundMoved);
        return 1;
    default:
        return UIButtonGroup::Message(message);
    }
}

int NoisySystem::Message(UIMessage* message) {
    switch (message->id) {
    case kUIMessageChangeScreen:
    case kUIMessagePushScreen:
    case kUIMessagePopScreen:
        // A change made by the back button sounds; one made by select does not.
        if (UIInput_NewlyPressed(kUIButtonCancel)) UI_PlaySound(kUISoundBack);
        break;
    default:
        break;
    }
    return UISystem::Message(message);
}

void NoisySystem::Entered(UIScreen* screen) {
    OSReport("ui: entered %s\n", screen && screen->id ? screen->id : "?");
}

// ---- TypeText ----

void TypeText::Init() {
    UIText::Init();
    delay = 0.0f;
    Reset();
}

void TypeText::Reset() {
    // The delay itself is not touched, so a text that is reset waits the same time again before
    // typing.
    delayTimer = letterTimer = 0.0f;
    lettersShown = 0;
    started = 0;
}

bool TypeText::LoadLine(UIDataLine* line) {
    if (line->IsField("delay")) {
        delay = line->GetFloat(0);
        return true;
    }
    return UIText::LoadLine(line);
}

void TypeText::LoadDone() {
    WarnStringId(this, "TypeText");
    // A delay that is negative or not a number would never, or at once, start; both start
    // at once.
    if (!(delay >= 0.0f) || !std::isfinite(delay)) {
        OrnIni::Warning(Str_Printf("UI: TypeText %s: delay %g is not a time; 0 is used",
                                   id ? id : "?", double(delay)));
        delay = 0.0f;
    }
}

void TypeText::Update() {
    const char* s = UI_TranslationString(stringId);
    if (!s) return;
    // started is set by the first update that finds the timer at or past the delay; with a delay
    // of 0 that is the very first one.
    if (delayTimer < delay)
        delayTimer += gUpdateTimeDelta;
    else
        started = 1;
    const int length = int(strlen(s));
    if (started && lettersShown <= length) {
        // The timer is tested before the frame's time is added: at 0.04 a frame it reads 0, 0.04,
        // 0.08 and 0.12, so the first letter comes on the fourth frame after the start and later
        // ones on every third.
        if (letterTimer > kLetterTime) {
            lettersShown++;
            letterTimer = 0.0f;
            UI_PlaySound(kUISoundLetter);
        }
        letterTimer += gUpdateTimeDelta;
    }
}

void TypeText::Draw(RenderContext* context) {
    const char* s = UI_TranslationString(stringId);
    if (stringId == -1 || !s) return;
    const int length = int(strlen(s));
    std::string shown;
    // An underscore follows the letters while typing goes on: with one letter out, ABC shows as
    // A_, and from three on it shows whole without the mark.
    if (lettersShown >= length)
        shown = s;
    else
        shown = std::string(s, size_t(lettersShown > 0 ? lettersShown : 0)) + "_";
    const char* savedText = text;
    const int savedId = stringId;
    text = shown.c_str();
    stringId = -1;
    UIText::Draw(context);
    text = savedText;
    stringId = savedId;
}

int TypeText::Message(UIMessage* message) {
    UIText::Message(message);
    if (message->id == kUIMessageReset) Reset();
    return 1;
}

void UI_RegisterWidgetTypes() {
    UIObjectDescriptor* const types[] = {&SliderBarImage::descriptor,   &PromptText::descriptor,
                                         &PromptGroup::descriptor,      &DorvinButton::descriptor,
                                         &NoisyButtonGroup::descriptor, &TypeText::descriptor,
                                         &NoisySystem::descriptor};
    // UISystem::Init registers the basic types only, so a UI whose layout names these needs this
    // call as well.
    UIObjectDescriptor::RegisterAll(types);
}
