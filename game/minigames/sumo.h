// The sumo bout: the minigame (MiniGame2ASumo) whose prompt bar asks for button sequences and
// moves the push position, its HUD data (the prompts, the bar and its box), and the wrestler
// (Sumo) who acts out every push with the hero, throws him out or falls out, and reports who
// won.
#pragma once
#include "engine/collision/colrecords.h"
#include "game/framework/character.h"
#include "game/framework/dropshadow.h"
#include "game/minigames/minigame.h"

class Material;
class Sumo;

// ---- the prompts ----

enum { kSumoButtons = 30, kSumoButtonTypes = kPromptButtonTypes };

struct SumoButtonData {
    int button;   // one of ButtonTypes
    float offset; // 1 at the bar's right edge, 0 on the hit line
    float y;      // 120 at rest
    bool hit;
    float scale;
    float targetScale;

    // In the hit window.
    bool IsActive() const { return offset > -0.1f && offset < 0.1f; }
};

class MiniGameHudData2ASumo : public MiniGameHudData {
  public:
    // Where the fight stands on the ring, from the hero pushed out to the fighter pushed out.
    enum { kRingHeroOut = 0, kRingMiddle = 3, kRingFighterOut = 6 };
    int ringStep;
    int currentButton; // the live prompt waiting in the window; -1 none
    int numButtons;    // the next sequence's length
    bool succeeded;
    bool failed;
    float buttonTime;   // seconds a prompt takes to cross the bar
    int lastButtonType; // index into ButtonTypes; -1 none
    float boxX;         // the box's centre: 320 in place, 700 out
    bool boxShown;
    SumoButtonData buttons[kSumoButtons];
    int buttonCount;
    Material* boxMaterial; // "fx_w2a_sumo02"; the box's frame is left out without it

    void Init() override;
    void DrawHUD(Font* font) override;

    void ButtonsInit();
    void ButtonsAdd();
    void ButtonsUpdate(bool demo);
    void DrawBox();
    // The i-th live prompt, oldest first.
    SumoButtonData& Live(int i);
    int LiveCount() const { return buttonCount < kSumoButtons ? buttonCount : kSumoButtons; }
};

extern MiniGameHudData2ASumo sumoHudData;

// ---- the minigame ----

enum MiniGame2ASumoState : int {
    kSumoGameDemo = 0,
    kSumoGameIdle = 1,
    kSumoGamePlay = 2,
    kSumoGamePushWait = 3,
    kSumoGameWin = 4,
    kSumoGameLose = 5,
    kSumoGameWinIdle = 6,
    kSumoGameLoseIdle = 7,
};

class MiniGame2ASumoDescriptor : public MiniGamePropDescriptor {};

class MiniGame2ASumo : public MiniGameProp {
  public:
    Sumo* sumo;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Message(OrnMessage* message) override;
    MiniGameHudData* GetData() override;
    void Restart() override;

    void StateDemoInit();
    void StateDemoUpdate();
    void StatePlayGameInit();
    void StatePlayGameUpdate();
    void StatePushWaitUpdate();
    void SetDifficulty();
    void DoPush(bool fighterWins);
    void SetRuleState(int state);
    // The "trace" line of the bout: its rule state, the push position and the prompts drawn.
    void TraceBout();

  private:
    // Whether the prompts move this frame: the box is in place, or sliding out.
    bool PromptsMove() const;
};

// ---- the wrestler ----

enum SumoAnimId : int {
    kSumoAnimIdle01 = 0,
    kSumoAnimIdle02 = 1,
    kSumoAnimGrapple = 2,
    kSumoAnimPushForward = 3,
    kSumoAnimPushBackward = 4,
    kSumoAnimFallEntry = 5,
    kSumoAnimFallExit = 6,
    kSumoAnimWinningPush = 7,
    kSumoAnimWinner = 8,
    kSumoAnimLoser = 9,
    kSumoAnims = 10,
};

enum SumoState : int {
    kSumoIdle = 0,
    kSumoPlay = 1,
    kSumoWin = 2,
    kSumoLose = 3,
    kSumoLoseIdle = 4,
    kSumoPushForward = 5,
    kSumoPushForwardLast = 6,
    kSumoPushBackward = 7,
    kSumoPushBackwardLast = 8,
    kSumoFall = 9,
    kSumoWinPush = 10,
};

class SumoDescriptor : public CharacterDescriptor {
  public:
    OrnAnim* anims[kSumoAnims]; // null where the script lacks the clip
    DropShadowNodeList shadowNodeList;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
};

class Sumo : public Character {
  public:
    float savedDorvinDrag;
    float stateTimer;
    int loopCount;
    int lastForwardLine, lastBackwardLine;
    int hitSound; // 0 none
    OrnCollisionInfo collisionInfo;
    const OrnAnim* requested; // the clip last asked for; null when the script lacks it

    static const OrnVector3 forwardPushVel;
    static const OrnVector3 fallVelocity;
    static const OrnVector3 fallVelocityDorvin;
    static const OrnVector3 dorvinStartOffset;

    void Init() override;
    void LoadDone() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    void SetAnim(int id);
    bool IsAnim(int id) const;
    // The clip asked for last has played to its end or wrapped (at once for a missing clip).
    bool AnimEnded() const;
    void SetInitPos();
    static void DoMove(const OrnVector3& step, Character* who);
    int GetState() const { return fsm.GetState(); }
    void SetState(int state) { fsm.SetState(this, state); }

    void StateIdleInit();
    void StatePlayInit();
    void StateWinInit();
    void StateWinUpdate();
    void StateLoseInit();
    void StateLoseUpdate();
    void StatePushForwardInit();
    void StatePushForwardUpdate();
    void StatePushForwardLastInit();
    void StatePushForwardLastUpdate();
    void StatePushBackwardInit();
    void StatePushBackwardUpdate();
    void StatePushBackwardLastInit();
    void StatePushBackwardLastUpdate();
    void StateFallInit();
    void StateFallUpdate();
    void StateWinPushInit();
    void StateWinPushUpdate();
    void StateWinPushDeinit();

  private:
    SumoDescriptor* SumoType() const { return static_cast<SumoDescriptor*>(descriptor); }
    // Both wrestlers one frame along world Z (+1 the fighter pushes, -1 the hero pushes).
    void MoveBoth(float direction);
    // A last push's frame: the clip again at its end, both wrestlers moved.
    void PushStep(int anim, float direction);
    // A push step's start: its clip, and a voice line of the range other than the last one.
    void StartPush(int anim, int firstLine, int lastLine, int* lastLineUsed);
    // A push step's frame: it lasts two plays of its clip, then back to Play.
    void PushLoop(int anim, float direction);
};
