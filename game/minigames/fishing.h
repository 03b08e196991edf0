// The fishing of level "w5a": the hero sits at a harpoon gun (HarpoonGun), hooks the reward
// piece drifting on the water and reels it in until a fish (MGFish, which the gun drives)
// swallows it, then hooks the fish and fights it, keeping the line's tension below breaking
// while he reels, until he lands it. The minigame (MiniGame5AFishing) seats him, holds the
// camera behind the gun and ends the game; it cannot be lost, only won or quit.
#pragma once
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"
#include "engine/fx/animscript.h"
#include "engine/fx/splinetube.h"
#include "engine/scene/nyxprop.h"
#include "engine/sound/nyxfader.h"
#include "game/minigames/minigame.h"
#include "game/physics/waypoints.h"
#include "game/vehicles/turret.h"

class Collectable;
class Material;
class MiniGame5AFishing;
class Model;
class Ripple;
class View;

enum HarpoonShotPhase : int {
    kShotFlying = 0,
    kShotDone = 1,
    kShotHooked = 2,
    kShotMissed = 3,
    kShotReady = 4,
    kShotStopped = 5,
};

enum FishState : int {
    kFishPieceAdrift = 0,
    kFishPieceHooked = 1,
    kFishSwallowing = 2,
    kFishSwimming = 3,
    kFishHooked = 4,
    kFishCaught = 5,
    kFishLineBroken = 6,
    kFishStopped = 7,
};

enum : int {
    kSoundHarpoonFire = 156,
    kSoundHarpoonReel = 157,
    kSoundHarpoonHook = 158,
    kSoundFishSwallow = 269,
    kSoundLineBreak = 399,
    kSoundHarpoonSplash = 400,
    kFishEnemyKind = 60,
    kMsgHarpoonDrawPrompt = 200, // the fishing HUD asks the gun for its controller prompt
    kFishMeterCaption = 1006,    // the translation string over the tension meter
};

enum FishClipId : int { kFishClipSwim = 0, kFishClipSwallow = 1, kFishClipReel = 2 };

// The fish the gun drives: a plain prop of its own type, with no rules of its own.
class MGFish : public NyxProp {
  public:
    // The prop's update without its own animation step: the gun advances the fish's clips.
    void Update() override { OrnProp::Update(); }
};

class HarpoonGunDescriptor : public TurretHarpoonDescriptor {
  public:
    Material* ropeMaterial;   // "fx_HarpoonRope"
    Material* shadowMaterial; // "FX_DropShadow"

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
};

class HarpoonGun : public TurretHarpoon {
  public:
    int shotPhase;
    OrnVector3 ropeStart; // the muzzle
    OrnVector3 ropeEnd;   // the harpoon, or what it holds
    OrnVector3 harpoonVelocity;
    float swimTimer;
    OrnSplineTube rope;
    MGFish* fish;
    Collectable* catchObject;
    MiniGame5AFishing* fishingGame;
    float nextRippleTime;
    Ripple* ripple;
    float fishDistance; // ahead of the aim point
    float fightTimer;   // > 0 struggling (down), < 0 resting (up)
    OrnVector3 forward, side, aimPoint;
    OrnVector3 swimFrom;
    WaypointInfo waypoints[2];
    NyxUniformSpline paths[2];
    float pathRate[2];
    float pathPos;
    int fishState;
    float fishYaw, fishYawTarget;
    int jawNode; // -1 none
    bool reeling;
    OrnAnimScript* splash;
    Model* grasp;
    OrnAnim* animSwim;
    OrnAnim* animSwallow;
    OrnAnim* animReel;
    int fishClip; // the fish's clip last asked for (FishClip)
    float tension;
    float fishPull;
    float strain;
    float slack;
    OrnVector3 fightTarget;
    OrnVector3 graspRotation;
    OrnVector3 graspPosition;
    float hintTimer;
    int hintStep;
    bool reelLatch;
    NyxSoundFader reelSound;
    float promptShown[2];  // vertical, horizontal
    float promptTarget[2]; // vertical, horizontal
    Model* controllerModel;
    Material* controllerMaterial;
    float waterHeight; // the last water height found: where no water lies, it stands
    // The "trace" switch's line: what was last printed.
    int tracedPhase, tracedFish, tracedTension;

    static View minigameHarpoonHudView;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;
    void Update_Idle() override;
    void Update_Mounted() override;
    void Init_Firing() override;
    void Update_Firing() override;

    void Restart();
    bool IsNearCatchObject(const OrnVector3& p);
    OrnVector3 GetCatchObjectPos();
    bool HasCatchObject() const;
    void FishSetPos(const OrnVector3& p);
    void AddEndPos(const OrnVector3& d);
    OrnVector3 GetRopeStartPos() const { return ropeStart; }
    OrnVector3 GetRopeEndPos() const { return ropeEnd; }

    // The rope, the meter and the prompt (fishingrope.cpp).
    void BuildRope();
    void CalculateControllerDir();
    void DoDraw();
    void DrawMeter();

    // The water height below p (searched 1000 above and below); the last one found where
    // there is none.
    float WaterHeight(const OrnVector3& p);
    // Path i's point (or direction, with the velocity mixer) at a fraction of its length.
    OrnVector3 PathAt(int i, float t, Matrix* mixer);
    // The fish's position, its jaw's world position.
    OrnVector3 FishPosition() const;
    OrnVector3 JawPosition() const;
    // The fish's clips by number; a missing clip is over at once.
    OrnAnim* FishClip(int clip) const;
    void FishPlay(int clip);
    bool FishPlaying(int clip) const;
    bool FishClipEnded() const;
    HarpoonGunDescriptor* Type() const { return static_cast<HarpoonGunDescriptor*>(descriptor); }

  private:
    void UpdateFish(float dt);
    void Fight(float dt, bool reelHeld);
    void ChooseFightTarget();
    void Land();
    void StartSwimBack();
    void Stop();
    void TraceLine();
};

class MiniGameHudData5AFishing : public MiniGameHudData {
  public:
    HarpoonGun* harpoonGun;

    void DrawHUD(Font* font) override;
};
extern MiniGameHudData5AFishing fishingHudData;

class MiniGame5AFishingDescriptor : public MiniGamePropDescriptor {
  public:
    void Init() override;
    void LoadDone() override;
    void Deinit() override;
};

enum MiniGame5AFishingState : int {
    kFishingIdle = 0,
    kFishingStartGame = 1,
    kFishingPlayGame = 2,
    kFishingWin = 3,
    kFishingLose = 4,
};

class MiniGame5AFishing : public MiniGameProp {
  public:
    HarpoonGun* harpoonGun; // "HarpoonGun"

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    MiniGameHudData* GetData() override;

    void StateIdleInit() {}
    void StateIdleUpdate() {}
    void StateStartGameInit();
    void StateStartGameUpdate();
    void StatePlayGameInit();
    void StatePlayGameUpdate();
    void StateWinInit() {}
    void StateWinUpdate() {}
    void StateLoseInit() {}
    void StateLoseUpdate() {}

    void CameraUpdate();
};

// The camera's source and target behind a gun whose muzzle is m and aim direction a.
void Fishing_CameraPoints(const OrnVector3& m, const OrnVector3& a, OrnVector3* source,
                          OrnVector3* target);
// The prompt's tilt eased one call toward its target: by 0.2, stopping on it.
float Fishing_PromptStep(float shown, float target);
