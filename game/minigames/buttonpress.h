// The button-press minigame: button prompts, single and paired, rise up a column while the hero
// and the villain (MGVexotus) type; the player presses each prompt's buttons while it is in the
// hit zone. A stage is one random sequence shown four times; three stages win, three misses
// lose. Its HUD data holds the prompts' rules and draws them.
#pragma once
#include "engine/scene/nyxprop.h"
#include "game/minigames/minigame.h"

class Material;
struct OrnAnim;

// ---- the prompts ----

enum {
    kButtonPressRing = 40,
    kButtonPressStages = 3,
    kButtonPressChances = 3,
    kButtonPressMaterials = 4,
};

struct ButtonData {
    bool pressed;      // answered: drawn as sparkles
    float x;           // the prompt's centre on the screen
    float t;           // 1 at the bottom, 0 in the middle, -1 at the top
    float scale;       // drawing scale
    float targetScale; // what scale moves to, at 2 a second
    float comboTimer;  // seconds left for a pair's second button; 0 not running
    int gotBits;       // bit 0: first wanted button in, bit 1: the second
    int mask;          // the wanted buttons, bit k for ButtonTypes[k]

    // In the hit zone.
    bool IsActive() const { return t > -0.9f && t < -0.1f; }
};

class MiniGameHudData6AButtonPress : public MiniGameHudData {
  public:
    int current; // ring position (0 the oldest) of the prompt being answered; -1 none
    int count;   // prompts in one pass of the stage
    bool stageDone;
    bool failed;  // a miss this update, or (after the third penalty) the game is lost
    bool failing; // the penalty after a miss runs
    int misses;
    float interval; // seconds a prompt takes for one unit of t
    int stage;
    float penaltyTimer;
    float slide; // the HUD's vertical offset once the game has ended
    ButtonData ring[kButtonPressRing];
    unsigned added; // prompts written since the last ButtonsAdd or ButtonsInit
    // The materials: the panel, the brackets, a chance left, a chance used (none: not drawn).
    Material* materials[kButtonPressMaterials];

    void Init() override;
    void DrawHUD(Font* font) override;

    void ButtonsInit();
    void ButtonsAdd();
    void ButtonsUpdate(bool demo);
    void RestartStage();
    void DrawParticle(ButtonData* prompt);
    // Prompt i of the ring, 0 the oldest; Live() of them are in use.
    ButtonData& Ring(int i);
    int Live() const { return added < kButtonPressRing ? int(added) : kButtonPressRing; }

  private:
    // One prompt's turn in ButtonsUpdate; false ends the walk over the prompts.
    bool TestPrompt(int i, bool pressedAny, bool* answered);
    // The "trace" line of a prompt just written.
    void TracePrompt(const ButtonData& prompt) const;
    void DrawPrompt(int i, Font* font);
    void DrawChances();
};

extern MiniGameHudData6AButtonPress buttonHudData;

// ---- the villain ----

enum { kVexotusIdle = 0, kVexotusType = 1, kVexotusAnims = 2 };

class MGVexotusDescriptor : public NyxPropDescriptor {
  public:
    OrnAnim* anims[kVexotusAnims]; // "Idle01", "TypeLoop01"; null where the script lacks one

    void Init() override;
    void LoadDone() override;
};

class MGVexotus : public NyxProp {
  public:
    // Plays one of the type's clips (nothing for a clip the script lacks).
    void PlayClip(int clip);
};

// ---- the minigame ----

enum MiniGame6AButtonPressState : int {
    kButtonGameDemo = 0,
    kButtonGameIdle = 1,
    kButtonGamePlay = 2,
    kButtonGameWin = 3,
    kButtonGameLose = 4,
    kButtonGameLoseIdle = 6,
};

// The hero's clips that message 71 asks for.
enum { kButtonHeroIdle = 4, kButtonHeroType = 5 };

class MiniGame6AButtonPressDescriptor : public MiniGamePropDescriptor {};

class MiniGame6AButtonPress : public MiniGameProp {
  public:
    MGVexotus* vexotus;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Message(OrnMessage* message) override;
    MiniGameHudData* GetData() override;
    void Restart() override;

    void SetDifficulty();
    void SetAnim(int clip);
    void StateDemoInit();
    void StateDemoUpdate();
    void StatePlayGameInit();
    void StatePlayGameUpdate();
    void StateLoseUpdate();

  private:
    // 84, 86 and 88: the hero back at "pos", the companion with him, the typing stopped.
    void PutBack();
};
