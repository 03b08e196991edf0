// The hero's light duplicate, called up by the duplicator gadget: a character of his figure
// drawn as see-through light, with 17 spinning glows on its joints. A walk-off duplicate walks
// straight ahead by itself for at most 15 s; a steered one is driven by the player's input for
// at most 10 s while the hero stands still. It dies on deadly ground, in deep water, after a
// long fall and when its life runs out (a walk-off one also when it bumps into a prop), and
// bursts into light when it dies with time left. There is one per level; the hero makes it,
// starts it with message 5 and disables it when it dies.
#pragma once
#include "engine/core/math/vector.h"
#include "game/framework/character.h"

class Material;
class NyxInput;
struct OrnAnim;

// 5: starts a life at a position and yaw; `walkOff` is set when the player does not steer it.
enum { kMsgDuplicate = 5 };
struct Message_Duplicate : OrnMessage {
    OrnVector3 position;
    float yaw = 0.0f;
    u8 walkOff = 0;
};

enum DuplicateState {
    kDuplicateIdle = 0,
    kDuplicateWalkingPrimary = 1, // the walk-off walk
    kDuplicateWalking = 2,
    kDuplicateJumping = 3,
    kDuplicateFalling = 4,
    kDuplicateDie = 5,
    kDuplicateStateCount = 6,
};

// The duplicate's type: a character with the hero's movement tuning but a wider, higher
// sphere and without his prop pushing.
class DorvinDuplicateDescriptor : public CharacterDescriptor {
  public:
    void Init() override;
    void LoadDone() override;
};

class DorvinDuplicate : public Character {
  public:
    enum { kGlowCount = 17, kMaxMaterials = 4, kAnimCount = 9 };
    static constexpr int kNoNode = 0xFFFF;
    // A glow square on a node of the skeleton: half its side, how far it is lifted towards
    // the viewer, and its centre's offset in the node's axes (w unused).
    struct Glow {
        int node = 0;
        float size = 0.0f;
        float lift = 0.0f;
        OrnVector4 offset = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    };

    float fallStartHeight;
    enum { kJumpTakeOff = 0, kJumpRising = 1, kJumpDescending = 2, kJumpLanding = 3 };
    int jumpPhase;
    int jumpGrace; // updates in which a jump is still taken after leaving the ground
    bool onSlippery;
    Material* effectMaterials[kMaxMaterials]; // "fx_Matrix", owned
    Material* bodyMaterials[kMaxMaterials];   // the hero's own, not owned; null when missing
    Material* glowMaterial;                   // "fx_LightParticle", owned
    int materialCount;                        // of the body's first sub-object, at most 4
    bool walkOff;
    float lifeLeft;
    float lifeSpan;
    float spawnTimer;
    OrnVector3 spawnScale;
    OrnVector3 spawnPhase;
    float glowAngle;
    Glow glows[kGlowCount];

    // The texture scroll shared by all duplicates, 0 to 1.
    static float ur;
    // "idle01", "sneak", "walk", "jumpstart", "jumpmid", "jumpdown", "jumpland",
    // "fallEntry01", "fallExit01", shared by all duplicates.
    static OrnAnim* anims[kAnimCount];

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;
    bool IsAttackable() override { return GetState() != kDuplicateDie; }

    int GetState() const { return fsm.GetState(); }
    // A walk-off duplicate walks instead of standing or jumping (states 0, 2 and 3 become 1).
    void SetState(int state, bool force = false);
    // The player's pad while input is enabled; the neutral input while dying or disabled.
    NyxInput* GetInput() const;
    bool IsInWater(float& surfaceHeight) const;
    // On ground with the slippery bit; the slide direction, if asked, is the downhill
    // direction (sine of the slope long), or the facing on nearly flat ground, and zero in the
    // air.
    bool IsSurfaceSlippery(OrnVector3* slide);
    void HandleSliding();
    bool CheckForJump();
    void HandleLanding(const OrnVector3& velocity);
    void UpdatePlatforms();

    // ---- appearance (dorvinduplicatelook.cpp) ----
    // The growth and wobble of a fresh duplicate, once per update.
    void SpawnWobbleUpdate();
    // The burst of light from the 17 glow points, when life is left and the level has a
    // light particle system.
    void SpawnDeathParticles();
    // The 17 glows' nodes found on the body (a node the body lacks is left out, with a
    // warning).
    void FillGlows();
    // The matrix material per body material and the hero's body materials.
    void CreateMaterials();
    void DestroyMaterials();
    // The glows' squares, with the opacity of the body.
    void DrawGlows(float opacity);

    // ---- the states ----
    void IdleInit();
    void IdleUpdate();
    void WalkingPrimaryUpdate();
    void WalkingUpdate();
    void JumpingInit();
    void JumpingUpdate();
    void FallingInit();
    void FallingUpdate();
    void DieInit();
    void DieUpdate();

  private:
    void StartLife(const Message_Duplicate& m);
    // The velocity the stick asks for in the camera's frame (the world axes without one).
    OrnVector3 StickVelocity() const;
    OrnVector3 Facing() const;
    // Slope handling of a wanted velocity.
    OrnVector3 AlongSlope(OrnVector3 v);
    void TurnTowards(const OrnVector3& v);
    void WalkAnim(const OrnVector3& wanted);
    void RefreshSlippery();
    // Falls when it has left the ground by more than a step; true when it did.
    bool LeaveGroundTest();
    bool OnGround() const;
    bool GlowPoint(const Glow& g, OrnVector3* point, Matrix* node);
};

extern const ImmediateFSM<Character>::State dorvinDuplicateStates[kDuplicateStateCount];

// Whether the hero's jump button went down since the input's last update; defined with the
// hero.
bool Hero_JumpNewlyPressed(const NyxInput* in);
