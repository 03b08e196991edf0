// The hero: the prop the player steers. A character with three animation layers (body, arm,
// face), a state machine of 26 behaviour states over the one table `dorvinStates`, his
// gadget slots, icons and the data that damage, death and restart work on. A level has one;
// in LoadDone he stores himself in gb.hero.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/fx/animscript.h"
#include "game/framework/character.h"
#include "game/physics/refspheres.h"

#include "engine/scene/linemanager.h"
#include "engine/sound/nyxfader.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/gadgets/dorvinduplicate.h"
#include "game/gadgets/weapon.h"
#include "game/hero/hero.h"
#include "game/hero/herocontact.h"
#include "game/hero/heroridefaces.h"
#include "game/hero/herozorvanface.h"

class Material;
class Model;
class NyxInput;
struct NyxLine;
class OmniLight;
class OrnIniLine;
class Ripple;
class Dorvin;
struct OrnAnim;

// The hero's type: the character's movement tuning with the hero's own values.
class DorvinDescriptor : public CharacterDescriptor {
  public:
    void Init() override;
    // Sets "belowwater" and "sortableGlobal", then registers the hero's animation events.
    void LoadDone() override;
};

// The animation events the hero's animation script reports, ended by null.
extern const char* const pDorvinAnimEvents[];

// One hero animation with its gadget variants, indexed by the hero's weaponAnimSet (0 plain,
// 1 gun, 2 sword), and whether face animations may play on top of it.
struct QW_Anim {
    OrnAnim* anims[3];
    bool faceAnimsAllowed;
};
enum { kDorvinAnimCount = 58 };
// The names of the animation table's entries and which look up variants and allow faces.
struct DorvinAnimName {
    const char* name;
    bool variants;
    bool faceAnimsAllowed;
};
extern const DorvinAnimName kDorvinAnimNames[kDorvinAnimCount];
extern QW_Anim anm[kDorvinAnimCount];

// The hero's behaviour states.
enum DorvinState {
    kDorvinNone = 0,
    kDorvinIdle = 1,
    kDorvinWalking,
    kDorvinJumping,
    kDorvinFalling,
    kDorvinDriving,
    kDorvinWrestle,
    kDorvinPushPull,
    kDorvinMiniGameIdle,
    kDorvinCutsceneTransition,
    kDorvinWalkToClimb,
    kDorvinClimbing,
    kDorvinClimbingPullUp,
    kDorvinShimmy,
    kDorvinShimmyPullUp,
    kDorvinVenusTrapGrab,
    kDorvinVenusTrapThrow,
    kDorvinParalyzed,
    kDorvinSwing,
    kDorvinRideFlyingFox,
    kDorvinMiniGame3BBoulder,
    kDorvinRideMineCart,
    kDorvinBubbleRoll,
    kDorvinCheatFlight,
    kDorvinGustBuster,
    kDorvinDie,
    kDorvinDieWait,
    kDorvinStateCount
};
// The jump's animation phases (jumpPhase), each with the clip it plays.
enum DorvinJumpPhase {
    kJumpPhaseTakeOff = 0,          // "jumpStart"
    kJumpPhaseRising = 1,           // "jumpMid"
    kJumpPhaseDescending = 2,       // "jumpDown"
    kJumpPhaseLanding = 3,          // about to land: "jumpLand" or "bounceLand"
    kJumpPhaseBounceTakeOff = 4,    // "bounceStart"
    kJumpPhaseBounceRising = 5,     // "bounceMid"
    kJumpPhaseBounceDescending = 6, // "bounceDown"
    kJumpPhaseUnused = 7,           // never entered; the air press treats it as landing
    kJumpPhaseAirTrick = 8,         // "jumpcrouch"
    kJumpPhaseSomersault = 9,       // "somersault"
};

// The states' names, by number ("(none)" for 0), as traces print them (dorvinstates.cpp).
extern const char* const kDorvinStateNames[kDorvinStateCount];

// The messages the hero handles himself: a cutscene transition starting or ending (78), and a
// cutscene's start taking him out of play (79, bare).
enum { kMsgDorvinCutsceneTransition = 78, kMsgDorvinCutsceneStart = 79 };
struct Message_CutsceneTransition : OrnMessage {
    bool starting;
    Message_CutsceneTransition() : OrnMessage{kMsgDorvinCutsceneTransition}, starting(false) {}
};

// The message the hero sends to the current minigame prop when he starts it (80, bare).
enum { kMsgMiniGameStart = 80 };

class Dorvin : public Character {
  public:
    // ---- gadgets ----
    struct Gadget {
        int weaponAnimSet;  // which animation of an entry SetAnim plays: 0 plain, 1 gun, 2 sword
        int currentWeapon;  // slot 0 to 4 of the gadget in hand, -1 none
        Weapon* weapons[5]; // all null when noGadgets
        u8 noGadgets;       // level "w6b": no gadget is made
        u8 weaponsDisabled;
        int weaponBeforeDisable;
        u8 weaponHidden; // the body animation has no variant for the gadget in hand
    } gadget;
    int weaponNode, headNode, handNode, hairNode, bicepNode, headAnimsNode, rootNode, worldNode;
    OrnVector4 lookDir, lookTargetDir, aimDir;

    // ---- animation layers ----
    OrnAnimScript armAnimScript;
    int armAnimActive;
    OrnAnimScript faceAnimScript;
    int facePlaying;
    u8 faceAnimsBlocked;
    float faceAnimTimer;

    // ---- icons and effects ----
    OrnAnimScript* controllerIcon;
    OrnAnimScript* arrowIcon;
    OrnAnimScript* lifeRings;
    OrnAnimScript* pushPullIcon;
    OrnAnimScript* waterSplash;
    Material* atomMaterials[3];
    OrnProp* arrowTarget;
    OrnProp* tutorialTarget; // the prop the running lesson is about, or none
    u8 actionAvailable;
    u8 actionIconTrigger;
    float actionIconTime;
    OmniLight* light;
    Ripple* ripple; // the rings round him while he wades; null when the level makes none
    float nextRippleTime;

    // ---- damage and death ----
    float invulnerableTime;
    int blinkCounter;
    float dieTime;
    u8 fallDeath, hazardDeath;
    u8 invulnerable;
    u8 inMineCart;

    // ---- shield ----
    struct Shield {
        // How long the shield flashes after it stopped a hit.
        static constexpr float kFlashTime = 2.0f;
        Model* model;
        float radius, time, alphaTarget, flashTime, spin, phase;
        u8 active;
    } shield;

    // ---- bubble ----
    struct Bubble {
        // No bubble; or he rolls in one (it stays up until its pop has ended).
        enum State { kNone = 0, kRolling = 1 };
        int state;
        float time;
        Model* model;
        Material* material;
        u8 pop, growing;
    } bubble;

    // ---- companion, duplicate and camera hand-over ----
    u8 controllingRusko, ruskoControlStarted, ruskoButtonHeld;
    float ruskoControlTime;
    DorvinDuplicate* duplicate;
    u8 duplicateActive;
    OrnVector4 ruskoCameraOffsetA, ruskoCameraOffsetB;
    OrnProp* savedCameraA;
    OrnProp* savedCameraB;
    // The clinging figures' record, which the boss fights hand him; null: none cling.
    ZorVanClingFace* zorVanCling;

    // ---- rides ----
    struct Ride {
        MountableFace* mount; // what he rides or mans; null on foot
        OrnProp* rideProp;    // the zip line, cart or boulder of his ride state
        OrnProp* mineCart;
        OrnProp* iceBlock;
        OrnVector4 cartHeadProbe, cartBodyProbe;
    } ride;
    OrnCollisionInfo collisionInfo;
    RefSphereManager refSpheres;

    // ---- jumping and ground ----
    struct Jump {
        u8 airTrickDone, bouncing;
        int jumpPhase; // DorvinJumpPhase
        float jumpStartY, jumpLaunchSpeed;
        int groundGraceFrames;
    } jump;
    u8 onSlipperySurface;
    int slipLockFrames;
    float paralysisTime;
    float idleTime;
    OrnVector4 previousPos;

    // ---- restart ----
    // A restartCameraPos of (0, 0, 0) means none: RestartCameraPoint then takes the point
    // behind, beside and above the restart position, turned with restartDir.
    OrnVector4 restartPos, restartDir, restartCameraPos;

    // ---- the trace (switch "trace") ----
    bool trace;
    float nextTraceTime;
    int tracedState;
    // Prints the hero's state, position, health and lives each second of level time and at
    // each state change.
    void Trace(float levelTime);

    // ---- sounds ----
    NyxSoundFader pushPullSoundFader, shieldSoundFader, zipSoundFader;
    NyxSoundPlayer swingSound;
    NyxSoundPlayer bubbleRollSound;

    // ---- grabs: ladders, ledges, blocks and ropes ----
    struct Grab {
        NyxLineTraverser grabInfo; // the line held or last found
        NyxLine* lastGrabbedLine;  // the search skips it; cleared on entering Idle or Walking
        OrnProp* pushPullProp;
        OrnProp* lastLadderOwner;
        u8 stickReleased;             // the stick was centred since he last left a ladder
        OrnVector4 grabCameraForward; // the view's axes captured for steering, y dropped
        OrnVector4 grabCameraRight;
        OrnVector4 pullUpTarget; // the grip last frame during a pull-up
        OrnVector3 swingFacing;  // the body's facing on a rope, smoothed
        float shimmyDirSign;     // which way along the ledge is right on screen
        float moveHeight;        // height still to rise in the current pull-up
        float throwPitch;        // the venus trap's somersault, unwrapped
        u8 grabStickCentred;     // the stick was centred since this hold began
    } grab;

    void Init() override;
    // The character's keys, then a "CameraPos" block whose "pos" sub-line (three numbers)
    // sets restartCameraPos; other sub-lines are skipped with a warning.
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Reset() override;
    void Deinit() override;
    void Draw() override;
    void CheckForCameraCollision() override;

    // The input the hero reads this frame: nothing while another body is steered or in a die
    // state, else the pad while player control is on.
    NyxInput* GetInput();
    void InitAnim(QW_Anim* anim, const char* name, bool variants, bool faceAnimsAllowed);
    // Plays the entry's animation for the gadget set, else its plain one (hiding the gadget).
    void SetAnim(QW_Anim* anim, float speed, float blendTime, int flags);
    void SetState(int state, bool force = false) { fsm.SetState(this, state, force); }
    int GetState() const { return fsm.GetState(); }
    // Sends the hero's matrix and look-at point to the camera (none without a camera).
    void UpdateGameCamera();

    bool IsInDieState() const;
    bool IsDead() const;
    bool IsGameOver() const;

    // ---- the frame update ----
    void Update() override;
    void Message(OrnMessage* msg) override;
    bool IsAttackable() override;
    void UpdateFaceAnims();
    // Whether the hero stands in a water volume; surfaceY receives the surface height.
    bool IsInWater(float& surfaceY);
    void CollideWithEnemies();
    void CollideWithProjectiles();
    // Whether a hit would be ignored now.
    bool IsInvincible();
    // Rides what is under him (probed from 50 above his feet); not while he shimmies, when the
    // ledge's owner carries him.
    void UpdatePlatforms();
    bool IsInCollision();
    bool IsInBubble() const { return GetState() == kDorvinBubbleRoll; }
    void SetLVEAnim(QW_Anim* loop, QW_Anim* entry, float speed);
    void SetArmAnim(QW_Anim* anim, float speed, float blendTime, int flags);
    void SetFaceAnim(QW_Anim* anim, float speed, float blendTime, int flags);

    // ---- icons and effects over the head (dorvinicons.cpp) ----
    // A script made by name whose one animation starts at once; null (a skipped effect, with a
    // warning) when the level data lacks it.
    static OrnAnimScript* MakeIcon(const char* model, const char* anim);
    static void DestroyIcon(OrnAnimScript*& s);
    // Steps a script by the frame on its own model, when it has one.
    static void AnimateIcon(OrnAnimScript* s);
    // Draws the shield and the icons over the hero's head; the HUD's 3D pass calls it once
    // per frame.
    void DrawActionIcon();

    // ---- Gadgets: selection and firing (dorvinweapons.cpp) ----
    // The next assembled gadget from the one in hand in the direction step (+1 or -1); from
    // slot 0 up with none in hand; the one in hand when none is assembled.
    int FindWeapon(int step);
    // Takes the gadget of the slot in hand (-1 none) and sets the animation variant.
    void SetWeapon(int slot);
    // Turns the gadgets off (remembering the one in hand) and on again.
    void WeaponEnable(bool on);
    // Selection by the previous and next buttons, then, on foot, the gadget's frame and firing.
    void UpdateWeapons();
    // Mode 1 of the gust gadget: a puff of wind particles at its mode-1 fire position.
    void EmitGustBurst();
    // The gadget in hand, null none.
    Weapon* WeaponInHand() const;

    // ---- Targeting and look-at (dorvintarget.cpp) ----
    // Asks the targets around him for the best aim point, then turns the gadget arm and the
    // head to it and sets aimDir.
    void LookAtTargets();
    // Whom an enemy near pos should attack: the hero or his duplicate.
    Character* GetClosestTarget(const OrnVector3& pos);

    // ---- Companion abilities, duplicate and clinging figures (dorvinabilities.cpp) ----
    // The shield and the take-over of the companion, once per frame.
    void DoRuskoAbilities();
    // One sparkle of the shield: four particles round him.
    void EmitRuskoShieldParicles();
    // Starts (on a duplicator shot) or ends the duplicate.
    void DuplicateEnable(bool on);
    // The duplicate enabled at spawn facing d, with the camera handed over when steered.
    void PlaceDuplicate(const OrnVector3& spawn, const OrnVector3& d);
    static DorvinDuplicate* MakeDuplicate();
    // The level's "Ripple" prop as its class row makes it, standing on his matrix; null, with
    // one warning, for a type that is not a ripple.
    Ripple* MakeRipple();
    // Turning quickly shakes off clinging figures.
    void UpdateZorvans();
    // Flings every clinging figure off the hero.
    void FlingZorVans() {
        if (zorVanCling) zorVanCling->FlingZorVans();
    }
    // The figures clinging to him, 0 to 3.
    int ClingingZorVans() const { return zorVanCling ? zorVanCling->GetZorVanCount() : 0; }
    // The camera and the tracked props back on the hero after a take-over or steering.
    void ReturnCameraToHero();

    // ---- Rides: zip line, mine cart, boulder, cutscene transition, paralysed
    // (dorvinrides.cpp) ----
    void RideFlyingFoxInit();
    // Hangs from the trolley facing along the line; the jump button or the line's drop point
    // lets go with the travel speed and a drop of 100 per second.
    void RideFlyingFoxUpdate();
    void RideFlyingFoxDeinit();
    // The zip line he rides, null when rideProp is none (or no zip line).
    FlyingFoxFace* RideFox() const;
    // The mine-cart ride's start: the cart he sits in, and state 21.
    void GetInMineCart(OrnProp* cart);
    // Seats him: his matrix becomes m and his position its translation (null: nothing).
    void SetLocalToWorldMatrix(Matrix* m);
    void RideMineCartInit();
    // The cart's poses from the input, and the head and body probes swept for obstacles.
    void RideMineCartUpdate();
    void RideMineCartDeinit();
    // The head probe (30 below the hair node); false without the node.
    bool MineCartHeadPoint(OrnVector3* head);
    void MiniGame3BBoulderInit();
    void MiniGame3BBoulderUpdate();
    void MiniGame3BBoulderDeinit() {}
    // Whether the body plays the entry's clip (its gadget variant when it has one).
    bool IsBodyAnim(int entry) const;
    void CutsceneTransitionInit();
    void CutsceneTransitionUpdate();
    void ParalyzedInit();
    void ParalyzedUpdate();
    void ParalyzedDeinit();

    // ---- Bubble roll (dorvinbubble.cpp) ----
    void BubbleRollInit();
    void BubbleRollUpdate();
    void BubbleRollDeinit();
    // The pop, every frame while one runs: the bubble swells and dissolves, the props around
    // hear 162, the movement is restored and he leaves the roll.
    void BubblePopUpdate();
    // 15 gum sparks from the goop system (none without it).
    void EmitBubblePopParticles();
    // The bubble's model round him at the current size.
    void PlaceBubble();
    void SendBurstQuestion(OrnProp* to, Message_BurstBubble* m);

    // ---- Gust buster and cheat flight (dorvingust.cpp) ----
    void GustBusterInit();
    // Turns him towards the stick's camera-relative wish without moving him; the gadget in
    // hand keeps updating.
    void GustBusterUpdate();
    void GustBusterDeinit() {}
    void CheatFlightInit();
    void CheatFlightUpdate();
    void CheatFlightDeinit();

    // ---- messages (dorvinmessages.cpp) ----
    void HandleProjectileCollisionMessage(Message_ProjectileCollisionTest* msg);
    void LeaveMountable();

    // ---- damage, death and restart (dorvindamage.cpp) ----
    // One hit: impact picks the hurt sound; shieldable lets a raised shield block it.
    void DamageDorvin(bool impact, bool shieldable);
    void DieInit();
    void DieUpdate();
    void DieWaitUpdate();
    void CheckOnLavaDeath();
    // Back at the restart point, with the camera there.
    void Restart();
    // Where the camera stands after a restart: restartCameraPos, else the point 200 behind,
    // 120.00001 to the side of and 200 above restartPos along restartDir.
    OrnVector3 RestartCameraPoint() const;
    // Places him, in Idle; cameraPos null: the camera goes 100 behind and 100 above.
    void SetPosition(const OrnVector3& pos, float yaw, OrnVector3* cameraPos);

    // ---- push and pull, venus trap, driving (dorvinhold.cpp) ----
    void PushPullInit();
    void PushPullUpdate();
    void PushPullDeinit();
    // Room to stand at the push/pull place of the line in grabInfo.
    bool IsPushPullSafe();
    void VenusTrapGrabInit();
    void VenusTrapGrabUpdate() {}
    void VenusTrapThrowInit();
    void VenusTrapThrowUpdate();
    void DrivingUpdate();
    void WrestleUpdate() {}
    void MiniGameIdleUpdate();
    // The view's forward and right axes with y dropped into grabCameraForward/Right.
    void CaptureGrabCamera();
    // Re-attaches the gadget in hand to the hand and resets it.
    void ReattachWeapon();
    // Stops the gadget's looping sound.
    void StopWeaponLoop();

    // ---- grab search and ladders (dorvinclimb.cpp) ----
    // Looks for a ledge, rope, ladder, block or zip line at his hands; true when it switched
    // to a holding state.
    bool CheckForGrabbing();
    void WalkToClimbInit();
    void WalkToClimbUpdate();
    void ClimbingInit();
    void ClimbingUpdate();
    void ClimbingDeinit();
    void ClimbingPullUpInit();
    void ClimbingPullUpUpdate();
    // Whether grabInfo holds a line; a holding state without one (only reached by a state
    // forced from outside) does nothing.
    bool HasGrab() const {
        return grab.grabInfo.prop && grab.grabInfo.line && grab.grabInfo.line->pointCount > 1;
    }
    // The owner prop of the grabbed line, null without one.
    OrnProp* GrabOwner() const;
    // Whether the movement acceleration pushes into a face of normal n.
    bool SteersInto(const OrnVector3& n) const;
    // The height of the ledge surface 50 ahead of him (0 without one).
    float MeasurePullUpHeight() const;
    // A pull-up's start: the grip to follow and the height to rise.
    void StartPullUp();
    // One frame of a pull-up: follows the grip's motion, rises at `rate` per second until the
    // height is covered, and moves by the animation's horizontal root motion.
    void PullUpRise(float rate);

    // ---- shimmy (dorvinshimmy.cpp) ----
    void ShimmyInit();
    void ShimmyUpdate();
    void ShimmyDeinit() {}
    void ShimmyPullUpInit();
    void ShimmyPullUpUpdate();

    // ---- rope swing (dorvinswing.cpp) ----
    void SwingInit();
    void SwingUpdate();
    void SwingDeinit();

    // ---- idle and walking (dorvinwalk.cpp) ----
    void IdleInit();
    void IdleUpdate();
    void WalkingInit();
    void WalkingUpdate();
    void WalkingDeinit() {}
    // Whether he stands on slippery ground (bit 0x2 of the ground contact); slideDir, when
    // given, receives the downhill direction (length the sine of the slope), or his facing on
    // flat ground, or zero in the air.
    bool IsSurfaceSlippery(OrnVector3* slideDir);
    // On slippery ground the velocity becomes the slide; a prop he slides into is pushed.
    void HandleSliding();
    // The hurting and deadly floors, every frame whatever the state.
    void MovementUpdate();
    // Footstep particles by the floor's material: the system's EmitStep with the count and
    // size scaled by the material (and by his speed in the second form).
    void EmitKickUp(int count, float size, const OrnVector3& pos);
    void EmitKickUp(int count, float size, const OrnVector3& pos, const OrnVector3& vel);
    // The stick turned into a velocity relative to the camera's view: 500 per full stick.
    OrnVector3 GetDesiredVelocity();
    // The direction he faces: the negated Z axis of his matrix.
    OrnVector3 GetFacing() const;
    // Counts the slip lock down, then re-arms it on slippery or slide ground.
    void UpdateSlipLock();

    // ---- jumping, landing and falling (dorvinjump.cpp) ----
    // Starts a jump on a fresh press of the jump button when he may jump.
    bool CheckForJump();
    void JumpingInit();
    void JumpingUpdate();
    void JumpingDeinit() {}
    void FallingInit();
    void FallingUpdate();
    void FallingDeinit() {}
    // Fall damage, the landing notice, bounce pads, the landing itself and its rumble;
    // landingVelocity is the velocity before this frame's physics step.
    void HandleLanding(const OrnVector3& landingVelocity);
    // A hero who has dropped far below the lowest floor of the level's zones (off an edge
    // with no wall and no fall volume under it) dies as in a fall-death volume and restarts.
    void CheckFellOutOfLevel();
};

// The hand-to-root grip offsets, one per grab kind: probe, walk-to-climb, climb, ledge hang,
// push and pull, rope, zip line (x along the face, y up, z out of the face).
enum {
    kGripProbe,
    kGripWalkToClimb,
    kGripClimb,
    kGripHang,
    kGripPushPull,
    kGripRope,
    kGripZipLine,
    kGripCount
};
extern const OrnVector3 staticDorvinOffsets[kGripCount];

// The right-handed cross product a x b of the hero's grab frames (the engine's Cross is b x a).
inline OrnVector3 Dorvin_Cross(const OrnVector3& a, const OrnVector3& b) {
    return OrnVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The hero's model frame: his matrix's axes, or his yaw's without a matrix.
void Dorvin_Frame(const Dorvin& hero, OrnVector3* x, OrnVector3* y, OrnVector3* z);
// The point at offset o (x, y, z along the frame's axes) from his position.
OrnVector3 Dorvin_FramePoint(const Dorvin& hero, const OrnVector3& o);
// Sets his matrix's axes and translation and his movement position.
void Dorvin_Place(Dorvin& hero, const OrnVector3& x, const OrnVector3& y, const OrnVector3& z,
                  const OrnVector3& at);
// Moves him by d, matrix and movement.
void Dorvin_Shift(Dorvin& hero, const OrnVector3& d);

// The logical button that grabs (and pushes and pulls).
enum { kDorvinGrabButton = 4 };

// The logical button that jumps (Dorvin_ButtonNewlyPressed, of his face, reads it).
enum { kDorvinJumpButton = 5 };

// The walking gait's entry of anm and its playback speed, for r = |velocity| / 500, whether
// the stick asks for any speed, and the number of figures clinging to him.
int Dorvin_WalkAnim(float wanted, float r, int clinging, float* speed);

// Whether the hero is drawn this frame: always without invulnerability; a slow blink (bit 1
// of the counter) above 1 second, a fast blink (bit 0) at or below it.
bool Dorvin_BlinkVisible(float invulnerableTime, int blinkCounter);

// ---- Targeting and look-at: the node frames ----
// The gadget arm's rotation for a direction from the target in model space: X axis
// (l.z, l.y, -l.x), the others from the up axis (from the X axis when that points nearly up).
void Dorvin_ArmFrame(const OrnVector3& lookDir, Matrix* out);
// The head's rotation: Z axis the look direction, X axis from the up axis.
void Dorvin_HeadFrame(const OrnVector3& lookTargetDir, Matrix* out);
// The head's direction: straight ahead (0, 0, 1) outside the side and height limits.
OrnVector3 Dorvin_HeadLook(const OrnVector3& h);
// One step of the head's smoothing: unit(0.8 previous + 0.2 h).
OrnVector3 Dorvin_SmoothLook(const OrnVector3& previous, const OrnVector3& h);

// The state table (dorvinstates.cpp): Init, Deinit and Update of each state, by number.
extern const ImmediateFSM<Character>::State dorvinStates[kDorvinStateCount];
