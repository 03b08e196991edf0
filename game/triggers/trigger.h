// Trigger volumes: a shape (sphere, box or polygon) and the component that tests one target
// prop against it each frame, flags the frames of entry and exit and sends the designers'
// "OnEnter" and "OnExit" event messages, optionally once per saved game. Trigger props, the
// teleporter, the conditional trigger and props of later subsystems embed a TriggerObject
// by value and forward their lifecycle to it.
#pragma once
#include "console/types.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "game/triggers/eventmessage.h"
#include "game/triggers/playonce.h"

class OrnIniLine;
class OrnMessage;
class OrnProp;

// A trigger's shape. Shapes are made from the current heap when their key line is read and
// owned by their trigger.
class TriggerData {
  public:
    virtual ~TriggerData() = default;
    virtual void Init() = 0;
    virtual void Deinit() {}
    // Reads the key line's children; leaves the ini's current line on the key line.
    virtual void LoadLine(OrnIniLine* line) = 0;
    virtual void LoadDone() {}
    // Whether the target's position (its world matrix's translation) is inside; a missing
    // target or one without a matrix is outside.
    virtual bool IsTargetInZone(OrnProp* target) = 0;
};

// "triggersphere": children "pos" (centre) and "radius". Inside is strictly nearer than the
// radius; without "radius" the sphere holds nothing.
class TriggerSphereData : public TriggerData {
  public:
    f32 radius;
    f32 radiusSquared;
    Matrix matrix; // only the translation is used: the centre

    void Init() override;
    void LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    bool IsTargetInZone(OrnProp* target) override;
};

// "triggerbox": children "pos", "pitch", "yaw" (radians), "width", "height", "depth". The box
// is centred on "pos", turned by pitch and yaw (no roll); every face counts as inside. Each
// box keeps its own pitch and yaw until its LoadDone turns them into its matrix, so boxes
// never share loading state.
class TriggerBoxData : public TriggerData {
  public:
    Matrix matrix;      // rotation and centre
    OrnVector4 minimum; // the first three used: -size / 2
    OrnVector4 size;    // width (local X), height (local Y), depth (local Z)
    Matrix inverse;     // world to box space
    f32 pitch;
    f32 yaw;

    void Init() override;
    void LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    bool IsTargetInZone(OrnProp* target) override;
};

// "triggerpoly": one child per vertex, its first value a vector (its field name is not
// read). Exact for convex polygons whose vertices turn from +X towards +Z; the one height
// band between the last vertex's y and the first's (exclusive) is outside.
class TriggerPolyData : public TriggerData {
  public:
    int count;
    OrnVector3* vertices; // count entries, from the heap that was current at load

    void Init() override;
    void Deinit() override;
    void LoadLine(OrnIniLine* line) override;
    bool IsTargetInZone(OrnProp* target) override;
};

enum TriggerFlag : u32 {
    kTriggerActive = 0x1,       // tests its shape
    kTriggerInside = 0x2,       // the target was inside at the last test
    kTriggerLatched = 0x4,      // set on entry, cleared on exit
    kTriggerLoadedActive = 0x8, // "bActive": what Reset restores
    kTriggerEntered = 0x10,     // entered in this frame's update
    kTriggerLeft = 0x20,        // left in this frame's update
    kTriggerSphere = 0x40,
    kTriggerBox = 0x80,
    kTriggerPoly = 0x100,
    kTriggerSilent = 0x200, // detects and flags, sends nothing, leaves play-once alone
    kTriggerShapeMask = kTriggerSphere | kTriggerBox | kTriggerPoly,
    kTriggerStateMask = kTriggerActive | kTriggerInside | kTriggerLatched,
};

enum { kTriggerOnEnter = 0, kTriggerOnExit = 1, kTriggerEvents = 2 };

// The two event keys in event order: "OnEnter", "OnExit".
extern const char* const TriggerEventNameTable[kTriggerEvents];

class TriggerObject {
  public:
    OrnProp* owner;
    u32 flags;
    EventMessage events[kTriggerEvents];
    OrnProp* target; // after Resolve: the prop whose position is tested
    int targetId;    // "TriggerTargetID" as loaded; below 1 means the hero
    u32 zoneMask;    // scene groups UpdateZone switches
    PlayOnceController playOnce;
    TriggerData* shape;

    void Init(OrnProp* ownerProp);
    void Deinit();
    // One instance line. With a shape keyword, only that shape's line is accepted. True when
    // a nested block was consumed; "bActive", "TriggerTargetID" and the play-once keys are
    // stored but answer false, so the caller may read them too.
    bool LoadLineSection(OrnIniLine* line, const char* shapeKey);
    void LoadDone();
    void Resolve();
    void Reset();
    void Update();
    // Update's detection only: entry ORs the zone mask into the scene's active groups, exit
    // clears it; no events, no play-once.
    void UpdateZone();
    void Message(OrnMessage* message);

    bool IsActive() const { return (flags & kTriggerActive) != 0; }
    bool Entered() const { return (flags & kTriggerEntered) != 0; }
    bool Left() const { return (flags & kTriggerLeft) != 0; }

  private:
    // Steps shared by both updates: clears the frame bits and tests the shape. False when
    // the trigger is off or has no shape.
    bool Test(bool* inside);
};
