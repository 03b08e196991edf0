// The PDA: the hand-held device at the bottom right of the HUD. Its screen shows the radar
// while nothing else is to be shown; game objects ask (through FrontEnd_Hud_SlideOn) for one
// of its panels, which the controller queues and shows one at a time, sliding the panel open
// to the left, holding it and sliding it shut. A windowed cutscene plays through the same
// mechanism. The panels show what has just changed in the level's progress: gadget parts and
// invention pieces as rows of small models, of which the new one first flies in from the
// middle of the screen; white candy, navigation chips and smashables as a model and a count;
// a minigame's health bonus as a model.
#pragma once
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"
#include "engine/fx/animscript.h"
#include "game/hud/hud.h"

class Material;
class Model;

// The base of the panels: an on-screen time and the width to which the panel opens.
class PDASlider {
  public:
    float onScreenTime = 2.0f;
    float targetPos = 0.0f;

    virtual ~PDASlider() = default;
    virtual void Init() {
        onScreenTime = 2.0f;
        targetPos = 0.0f;
    }
    virtual void Deinit() {}
    // x: the panel's left edge; y: its middle line; switchNow: true in one update per
    // showing; data: the value recorded with the request.
    virtual void Update(float, float, bool, int) {}
    virtual void Draw(float, float) {}
    virtual void OnSlideOn() {}
    virtual void OnSlideOff() {}
    virtual void SetTargetPos(float t) { targetPos = t; }
    virtual float GetTargetPos() { return targetPos; }
    virtual void SetOnScreenTime(float t) { onScreenTime = t; }
    virtual float GetOnScreenTime() { return onScreenTime; }
    // Takes the current progress values as the shown ones.
    virtual void UpdateData() {}
    // The value recorded with a request.
    virtual int GetData() { return 0; }
};

struct PDARequest {
    int id; // a HudSliders value; -1 in an empty record
    bool switchRequested;
    int data;
};

class PDAController {
  public:
    enum { kClosed = 0, kOpening = 1, kOpen = 2, kClosing = 3 };
    enum { kQueueRecords = 10, kMaxQueued = 8 };
    PDARequest queue[kQueueRecords];
    int length;
    int state;
    PDASlider* panels[kHudSliderIds];
    bool switchNow;
    OrnVector3 position;
    float closedOffset; // the opening of the shut PDA
    float panelTop, panelBottom;
    float slideSpeed;
    float opening; // from the PDA position to the panel's left edge
    float timer;
    Material* materials[4]; // "fx_hud_radar", "fx_hud_radar2", "fx_hud_green", "white_prim"

    void Init();
    void Deinit();
    void SetPosition(const OrnVector3& p) { position = p; }
    OrnVector3 GetPosition() const { return position; }
    // Queues a request: at most 8 wait; ids without a panel are dropped; the windowed
    // cutscene's takes the head at once.
    void SlideOn(HudSliders id, bool switchValue);
    void Update();
    void Draw();
    // Whether a request {id, data} waits in the queue.
    bool Queued(int id, int data) const;
    int HeadId() const { return length > 0 ? queue[0].id : -1; }
    PDASlider* Panel(int id) const { return id >= 0 && id < kHudSliderIds ? panels[id] : nullptr; }

  private:
    void PanelUpdate();
};

// Gadget parts (3) and invention pieces (5) of the level as rows of models.
class PartsSlider : public PDASlider {
  public:
    enum { kMaxParts = 5 };
    int index = -1; // the level's gadget or invention; -1 none
    Model* slotModels[kMaxParts] = {};
    Model* flyModels[kMaxParts] = {};
    int shown[kMaxParts] = {};
    int highlighted = -1;
    int flying = -1;
    NyxUniformSpline path{};
    float flyTimer = 0.0f;

    void Init() override;
    void Deinit() override;
    void Update(float x, float y, bool switchNow, int data) override;
    void Draw(float left, float right) override;
    void OnSlideOff() override;
    void UpdateData() override;
    int GetData() override;

  protected:
    // The panel's id, count of parts, table entry, progress and name strings.
    virtual int Id() const = 0;
    virtual int Parts() const = 0;
    virtual int LevelIndex(int level) const = 0;
    virtual const OrnVector3& Offset(int part) const = 0;
    virtual const HudModelPose& Pose(int part) const = 0;
    virtual const char* ModelName(int part) const = 0;
    virtual bool Collected(int part) const = 0;
    virtual int NameString(int part) const = 0;
    virtual float& Pulse() = 0;
};

class ToolPartSlider : public PartsSlider {
  public:
    static float pulsePhase;

  protected:
    int Id() const override { return HUD_TOOL_PARTS; }
    int Parts() const override { return 3; }
    int LevelIndex(int level) const override;
    const OrnVector3& Offset(int part) const override;
    const HudModelPose& Pose(int part) const override;
    const char* ModelName(int part) const override;
    bool Collected(int part) const override;
    int NameString(int part) const override { return 190 + 3 * index + part; }
    float& Pulse() override { return pulsePhase; }
};

class InvPieceSlider : public PartsSlider {
  public:
    static float pulsePhase;

  protected:
    int Id() const override { return HUD_INVENTION_PIECES; }
    int Parts() const override { return 5; }
    int LevelIndex(int level) const override;
    const OrnVector3& Offset(int part) const override;
    const HudModelPose& Pose(int part) const override;
    const char* ModelName(int part) const override;
    bool Collected(int part) const override;
    int NameString(int part) const override { return 230 + 5 * index + part; }
    float& Pulse() override { return pulsePhase; }
};

// A model in the PDA screen and a count of found against total in the panel.
class CountSlider : public PDASlider {
  public:
    Model* model = nullptr;
    float scale = 0.0f;
    OrnVector3 rotation;
    OrnAnimScript* script = nullptr; // the smashables' animated models only
    int countShown = 0;
    float textY = 0.0f;

    void Init() override;
    void Deinit() override;
    void Update(float x, float y, bool switchNow, int data) override;
    void Draw(float left, float right) override;
    void UpdateData() override { countShown = GetData(); }
    int GetData() override = 0;
    // "%2d/%2d" of the count shown and the level's total.
    void FormatCount(char* out, int size) const;

  protected:
    virtual void CreateModel() = 0;
    virtual int Total() const = 0;
    // The model's screen point: the PDA position plus this.
    virtual float ModelDrop() const { return 0.0f; }
};

class WhiteCandySlider : public CountSlider {
  public:
    int GetData() override;

  protected:
    void CreateModel() override;
    int Total() const override;
    float ModelDrop() const override { return 20.0f; }
};

class NavChipSlider : public CountSlider {
  public:
    int GetData() override;

  protected:
    void CreateModel() override;
    int Total() const override;
};

class SmashableSlider : public CountSlider {
  public:
    int GetData() override;
    void Update(float x, float y, bool switchNow, int data) override;

  protected:
    void CreateModel() override;
    int Total() const override;
    float ModelDrop() const override { return 40.0f; }
};

// The minigame's health-bonus notice: a model on the darkened PDA screen.
class MiniGameGlorbSlider : public PDASlider {
  public:
    Model* model = nullptr;
    float scale = 0.8f;
    OrnVector3 rotation;

    void Init() override;
    void Deinit() override;
    void Update(float x, float y, bool switchNow, int data) override;
    void Draw(float left, float right) override;
    int GetData() override { return -1; }
};
