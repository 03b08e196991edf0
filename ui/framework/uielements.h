// The basic element types that every UI system registers: a text box, a textured quad, 3D
// models placed on the 2D screen, a reference that draws another element again, buttons and
// the group that moves the selection, and a screen that plays a movie.
#pragma once
#include "engine/fx/animscript.h"
#include "ui/framework/uiobject.h"
#include "ui/framework/uiscreen.h"

class Font;
class Material;
class Model;
struct Video;

class UIText : public UIObject {
  public:
    const char* fontName;
    Font* font;
    const char* text;
    int stringId = -1;

    static UIObjectDescriptor descriptor;
    void Deinit() override;
    bool LoadLine(UIDataLine* line) override;
    void Draw(RenderContext* context) override;
    void LoadResources() override;
    void FreeResources() override;

    // The string drawn: translation string stringId, else the literal text (null for none).
    const char* GetString() const;
    // The text box's matrix and the packed colour; false when nothing would be drawn (no
    // string, no font, no width or no height).
    bool Prepare(RenderContext* context, Matrix* matrix, u32* colour) const;
};

// A context colour packed for the font: each channel x 128, clamped to 0..255; alpha in bits
// 24-31, blue 16-23, green 8-15, red 0-7.
u32 UIText_PackColour(const OrnVector4& colour);

class UIImage : public UIObject {
  public:
    const char* textureName;
    Material* material;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;

    static UIObjectDescriptor descriptor;
    void Deinit() override;
    bool LoadLine(UIDataLine* line) override;
    void Draw(RenderContext* context) override;
    void LoadResources() override;
    void FreeResources() override;
    void SetUVs(float left, float top, float right, float bottom);

  protected:
    // The image's material (or none) on the quad (x0, y0) to (x1, y1) of the element's own
    // render context, with the image's UVs and the context's colour.
    void DrawQuad(const RenderContext& own, float x0, float y0, float x1, float y1) const;
};

class UIModel : public UIObject {
  public:
    const char* modelName;
    Model* model;

    static UIObjectDescriptor descriptor;
    void Deinit() override;
    bool LoadLine(UIDataLine* line) override;
    void Draw(RenderContext* context) override;
    void LoadResources() override;
    void FreeResources() override;
};

class UIAnimatedModel : public UIModel {
  public:
    OrnAnimScript script;
    u8 scriptLoaded;

    static UIObjectDescriptor descriptor;
    void Update() override;
    void LoadResources() override;
    void FreeResources() override;
};

class UIReference : public UIObject {
  public:
    UIObject* target;
    const char* targetName;
    u8 drawing;

    static UIObjectDescriptor descriptor;
    void Deinit() override;
    bool LoadLine(UIDataLine* line) override;
    void Draw(RenderContext* context) override;
    void LoadResources() override {}
    void FreeResources() override {}
    void Resolve() override;
};

enum { kUIButtonOnActivate = 0, kUIButtonOnSelection, kUIButtonOnDeselection, kUIButtonEvents };

class UIButton : public UIContainer {
  public:
    UIEvent events[kUIButtonEvents];

    static UIObjectDescriptor descriptor;
    void Deinit() override;
    bool LoadLine(UIDataLine* line) override;
    void Update() override;
    void Resolve() override;
    int Message(UIMessage* message) override;
};

class UIButtonGroup : public UIContainer {
  public:
    int selection;
    UIEvent onSelectionChanged;

    static UIObjectDescriptor descriptor;
    void Init() override;
    void Deinit() override;
    bool LoadLine(UIDataLine* line) override;
    void Resolve() override;
    int Message(UIMessage* message) override;
    // False, with nothing changed, when child i is missing or disabled; no event is sent.
    bool SetSelection(int i);

  private:
    int Step(int direction);
};

class UIVideoScreen : public UIScreen {
  public:
    UIEvent onComplete;
    UIEvent onButtonPressed;
    const char* videoName;
    Video* movie;

    static UIObjectDescriptor descriptor;
    void Deinit() override;
    bool LoadLine(UIDataLine* line) override;
    void Update() override;
    void Draw(RenderContext* context) override;
    void Resolve() override;
    void OnEnter() override;
    void OnExit() override;
};

// The movie a video screen opens: the name with "_60" above 55 Hz, else "_50".
const char* UIVideoScreen_MovieName(const char* name, float refreshRate);
