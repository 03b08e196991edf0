// The base of every animated actor that moves by physics (the hero, his duplicate, the
// companion, the enemies and a few boss and minigame characters): a movement object, an
// animation-script player, a behaviour state machine and a fade that hides the character when
// the camera comes close. Its per-type data carries the movement tuning and a sound-range
// override. Both classes are bases only: they have no factory row of their own.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/fx/animscript.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"
#include "game/framework/immediatefsm.h"
#include "game/physics/movementobject.h"

// The group bits every character adds to its group mask when it has loaded: it rests while a
// minigame that locks the controls runs and while a cutscene plays. Characters that must keep
// running during a minigame (the hero, his companion, a minigame's own figures) take the
// minigame bit away again.
enum : u32 {
    kCharacterMiniGameRestBit = 0x00400000u,
    kCharacterCutsceneRestBit = 0x00800000u,
    kCharacterGroupBits = kCharacterMiniGameRestBit | kCharacterCutsceneRestBit
};
// Draw flags set by the fade: drawn in the late translucent pass, and as an alpha prop.
enum : u32 {
    kCharacterFadedFlag = 0x4000u,
    kCharacterAlphaFlag = 0x80u,
    kCharacterResetFlags = 0x4004u
};

class CharacterDescriptor : public OrnPropDescriptor {
  public:
    MovementObjectDescriptor movement;
    float soundRangeOverride; // 3D range of the animation sounds; 0: each sound's own

    // Base Init, then the character defaults of the movement tuning; no override.
    void Init() override;
    void LoadDone() override;
    // Turning on sets the range only while no override is on; turning off clears it.
    void SetSoundRangeOverride(bool on, float range);
};

class Character : public OrnProp {
  public:
    MovementObject movement;
    float fadeTarget; // 1 visible, 0 faded out
    float fade;       // eased towards fadeTarget
    ImmediateFSM<Character> fsm;
    OrnAnimScript animScript;
    bool specialModel;     // the model was made without its animation: no root motion or sounds
    OrnVector4 rootMotion; // world-space movement of the last animation step; w as stepped
    OrnProp* platform = nullptr; // the moving platform it rides; null on none

    void Init() override;
    void CreateGeometry() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void OnPropSwapIn() override;
    void OnPropSwapOut() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;

    virtual bool IsAttackable() { return true; }
    // Fades the character out while a point 100 above its feet is within 140 units of the
    // camera; without a camera the character stays visible.
    virtual void CheckForCameraCollision();

    // Eases fade towards fadeTarget by the frame time.
    void FadeCharacter();
    // The world position: the translation of the prop's matrix, or the movement object's
    // position without one.
    OrnVector3 GetPosition() const;

    // ---- moving platforms ----
    // What stands under feet: the owner of the first collision hit by a sphere of half the
    // movement radius swept from `above` over to `below` under them, passing over items of his
    // own; null for none.
    OrnProp* PlatformUnder(const OrnVector3& feet, float above, float below);
    // Rides `under` from now: steps off the platform it rides when that differs, and onto
    // `under` when it is new.
    void RidePlatform(OrnProp* under);
    // Steps onto prop (117 with itself as the rider) and off the current one (118).
    void PlatformAttach(OrnProp* prop);
    void PlatformDetach();
    CharacterDescriptor* Descriptor() const {
        return static_cast<CharacterDescriptor*>(descriptor);
    }
};

// The character defaults of the movement tuning.
void Character_FillMovementDefaults(MovementObjectDescriptor* d);

// An animation step's root motion (x, y, z in the model's axes, w as stepped) in world axes:
// rotated by the placement's axes, never moved by its translation.
OrnVector4 Character_RootMotionToWorld(const Matrix& placement, const OrnVector4& step);

// The level camera's eye into eye; false when the level has no camera. Defined with the
// camera.
bool GameCamera_GetSourcePos(OrnVector3* eye);
