// The pickups: the base Collectable (grows into view, idles spinning, tilted and bobbing, is
// collected when the hero comes near, shrinks away with its particle bursts and stays inactive
// until a restart; small batteries are pulled towards the hero) and its kinds, each with its
// effect on the progress data, its HUD panel, its first-collect scene and its bursts. An item
// already taken in this save is hidden at load, often with a substitute pickup in its place.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"
#include "engine/scene/nyxprop.h"
#include "game/hero/herohudface.h"
#include "game/physics/waypoints.h"
#include "game/triggers/eventmessage.h"

class Model;

// The pickup kinds (0 is the plain collectable and the idol).
enum CollectableKind : int {
    kKindPlain = 0,
    kKindBattery = 1,
    kKindBigBattery = 2,
    kKindWeaponPart = 3,
    kKindInventionPiece = 4,
    kKindRuskoUpgradeChip = 5,
    kKindRuskoNavChip = 6,
    kKindBonusItem = 7,
    kKindWhiteCandy = 8,
    kKindHealthPickup = 9,
    kKindExtraLifePickup = 10,
    kKindMovieCamera = 11,
};

// The states; other props test for 4 or 5 to know that an item has been taken.
enum CollectableState : int {
    kCollectableNone = 0,
    kCollectableGrow = 1,
    kCollectableIdle = 2,
    kCollectableCollecting = 4,
    kCollectableCollected = 5,
};

// The messages a pickup handles or sends.
enum {
    kMsgCollectableReset = 42,
    kMsgCollectableActivate = 51,
    kMsgCollectableDeactivate = 52,
    kMsgCollectableAppear = 64,
    kMsgIdolStart = 49,
};

class CollectableDescriptor : public NyxPropDescriptor {
  public:
    int subtype;              // which part or piece of its kind this type is within the level
    bool displayEffectsModel; // weapon parts: show the shared glow

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    // Area messages sent to kPropClassPickup reach every pickup and nothing else.
    void LoadDone() override;
};

class Collectable : public NyxProp {
  public:
    OrnVector3 restartPos; // "pos": where Restart puts the item back
    OrnVector3 rotation;   // "rot": the model's Euler angles
    OrnVector3 baseScale;  // "scale": x is the uniform scale
    bool active;
    bool startActive;   // "bActive"
    bool placedInLevel; // read from the level file (false: made at run time)
    bool firstBurstDone, secondBurstDone;
    int blipType;
    int blipId; // -1: none
    int state;
    float scale;
    float collectTimer;
    float pullSpeed;
    OrnVector3* heroPos; // the hero's movement position, null without a hero
    bool bobbing;
    float bobPhase;
    EventMessage onCollect; // "OnCollect"
    bool ridesPlatforms;    // "attach"
    OrnProp* platform;
    float emitInterval;
    float emitNext;
    float emitClock;
    bool collectable; // "collectable": false keeps the hero from taking it
    int kind;
    // Its progress index lies outside the progress data (a part of no gadget, a chip or candy
    // beyond the level's count): warned about at load, never shown or taken.
    bool ignored;
    // The placement of an item without a model (its matrix points here then).
    Matrix ownMatrix;

    static int lastPickupVO;
    // 350 in level 8, else 80.
    static float GetCollectRadius();
    // Restarts every instance of the type that the level file placed.
    static void RestartCollectables(const char* descriptorName);

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    virtual void Restart();
    virtual void CollectMe();
    virtual Collectable* GetReplacement() { return nullptr; }
    virtual void Grow();
    virtual void DoParticleEffects();

    void SetState(int s);
    void Idle();
    void CollectingEffect();
    // True when the hero took it.
    bool CheckCloseEnoughToCollect(float d2);
    void CheckMagnetism(float d2);
    void UpdatePlatforms();
    // The hero's reference point: 50 above his position.
    OrnVector3 HeroPoint() const;
    OrnVector3 GetPos() const;
    // The model (or the item's own matrix) at pos with the rotation and the current scale.
    void PlaceModel(const OrnVector3& pos);
    void ShowBlip(bool show);

    // The bursts; each first advances the emitter clock and emits only when it is due.
    void ParticleSimpleExplosion(float size, bool white, OrnVector3 colour);
    void ParticleBigExplosion(OrnVector3 colour);
    void ParticleCircleExplosion(OrnVector3 colour);
    void ParticleCircle(OrnVector3 colour);
    void ParticleLateralExplosion(OrnVector3 colour);
    // How many bursts the emitter clock lets out now (0 or more).
    int EmitDue();

  protected:
    // Marks the item as outside the progress data: warned, hidden, never taken.
    void Ignore(const char* why);
    // The first and second burst flags, shared by the kinds' bursts.
    bool FirstBurst();
    bool SecondBurst(float threshold);
    // A substitute pickup of the type near the item; null when the type cannot be made.
    Collectable* MakeReplacement(const char* type, const OrnVector3& at, float scaleX,
                                 bool copyCollectable);
};

// ---- the kinds ----

class Battery : public Collectable {
  public:
    void LoadDone() override;
    void CollectMe() override;
    void DoParticleEffects() override;
};
class BigBattery : public Battery {
  public:
    void LoadDone() override;
    void DoParticleEffects() override;
};

class WeaponPartDescriptor : public CollectableDescriptor {
  public:
    Model* glowModel;
    void Init() override;
    void LoadDone() override;
    void Deinit() override;
};
class InventionPieceDescriptor : public CollectableDescriptor {
  public:
    Model* glowModel;
    void Init() override;
    void LoadDone() override;
    void Deinit() override;
};
class RuskoChipDescriptor : public CollectableDescriptor {};
class RuskoNavChipDescriptor : public RuskoChipDescriptor {
  public:
    int nextIndex;
    void LoadDone() override;
};
class WhiteCandyDescriptor : public CollectableDescriptor {
  public:
    int nextIndex;
    void LoadDone() override;
};

// Weapon parts and invention pieces: 3 parts of the level's gadget, 5 pieces of its invention.
class PartCollectable : public Collectable {
  public:
    Collectable* replacement;

    void Init() override;
    void Draw() override;
    void CollectMe() override;
    Collectable* GetReplacement() override { return replacement; }
    // Its part of the level's gadget (or invention) is marked collected in the progress data.
    bool IsPartCollected() const;
    void Grow() override;
    void DoParticleEffects() override;
    void SetPos(const OrnVector3& pos) override;

  protected:
    virtual Model* GlowModel() const = 0;
    // The gadget or invention of the level (-1 none) and the part count.
    virtual int Item() const = 0;
    virtual int PartCount() const = 0;
    virtual bool PartCollected(int item, int part) const = 0;
    virtual void MarkPart(int item, int part) = 0;
    virtual bool Assembled(int item) const = 0;
    virtual void Assemble(int item) = 0;
    virtual int HudElement() const = 0;
    // Load: the kind, blip, base LoadDone; hidden (with a replacement) when already taken.
    void LoadPart(int k, int blip, const char* replacementType, float rise);
};
class WeaponPart : public PartCollectable {
  public:
    void LoadDone() override;

  protected:
    int Item() const override;
    int PartCount() const override { return 3; }
    bool PartCollected(int item, int part) const override;
    void MarkPart(int item, int part) override;
    bool Assembled(int item) const override;
    void Assemble(int item) override;
    int HudElement() const override { return 3; }
    Model* GlowModel() const override;
};
class InventionPiece : public PartCollectable {
  public:
    void LoadDone() override;
    void Draw() override;

  protected:
    int Item() const override;
    int PartCount() const override { return 5; }
    bool PartCollected(int item, int part) const override;
    void MarkPart(int item, int part) override;
    bool Assembled(int item) const override;
    void Assemble(int item) override;
    int HudElement() const override { return 4; }
    Model* GlowModel() const override;
};

class RuskoChip : public Collectable {
  public:
    void LoadDone() override;
};
class RuskoUpgradeChip : public RuskoChip {
  public:
    void LoadDone() override;
    void Resolve() override;
    void CollectMe() override;
    void DoParticleEffects() override;
};
class RuskoNavChip : public RuskoChip {
  public:
    u8 index;
    Collectable* replacement;
    void Init() override;
    void LoadDone() override;
    void CollectMe() override;
    Collectable* GetReplacement() override { return replacement; }
    void DoParticleEffects() override;
};
class BonusItem : public Collectable {
  public:
    void LoadDone() override;
};
class WhiteCandy : public Collectable {
  public:
    u8 index;
    Collectable* replacement;
    void Init() override;
    void LoadDone() override;
    void CollectMe() override;
    Collectable* GetReplacement() override { return replacement; }
};
class HealthPickup : public Collectable {
  public:
    void LoadDone() override;
    void CollectMe() override;
    void DoParticleEffects() override;
};
class ExtraLifePickup : public Collectable {
  public:
    void LoadDone() override;
    void CollectMe() override;
    void DoParticleEffects() override;
};
class MovieCamera : public Collectable {
  public:
    void LoadDone() override;
    void CollectMe() override;
    void DoParticleEffects() override;
};
class IdolW6C : public Collectable {
  public:
    u8 moving;
    WaypointInfo waypoints; // "waypoints1"
    NyxUniformSpline path;
    float pathProgress, pathRate;

    void Init() override;
    void Deinit() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Update() override;
    void Message(OrnMessage* message) override;
    void Restart() override;
    void DoParticleEffects() override;
};

// The prop as a pickup when one of the pickups' rows made it; null for none or any other class
// (a type the data lack falls back to a plain prop).
Collectable* Collectable_AsBuilt(OrnProp* prop);
// Whether a part handed out as a reward (a weapon part, else an invention piece) is marked
// collected in the progress data, by the current level's gadget or invention slot and the
// part's subtype; false without a part or a level.
bool Collectable_IsPartCollected(const Collectable* part, bool weaponPart);
// Under the "trace" switch, the pickup's "pickup:" line: its type, where it was taken and the
// hero's progress after it. The hero's own collect prints it, and so does a reward handed out.
void Collectable_TraceCollect(const Collectable& item);

// The burst colours.
extern const OrnVector3 COLOUR_BATTERY_01, COLOUR_BATTERY_02, COLOUR_BATTERY_03;
extern const OrnVector3 COLOUR_HEALTH_01, COLOUR_HEALTH_02, COLOUR_PIECE_01, COLOUR_PIECE_02;
extern const OrnVector3 COLOUR_NAVCHIP_01, COLOUR_NAVCHIP_02, COLOUR_UPGRADE_01, COLOUR_UPGRADE_02,
    COLOR_MOVIE;
