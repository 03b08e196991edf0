// The swinging rope.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/render/boundingvolume.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"
#include "game/hero/heroridefaces.h"

struct NyxLinePoint;

// The rope's type ("CLS_RopeProp"). It reads no keys of its own: its "Material" line (the base
// reader's) is what its ribbons are drawn with.
class RopePropDescriptor : public OrnPropDescriptor {
  public:
    // The type's bounds: (-100, 0, -100) to (100, 100, 100), which also fix the rope's length
    // before scaling (100 from the anchor down to the prop's position).
    BoundingVolume ropeBounds;
    // On "w3a" only: the prop "cs3a_20", which a swing disables; null elsewhere.
    OrnProp* swingNotifyProp;
    // A type without a material was reported.
    bool warnedNoMaterial;

    void Init() override;
    void LoadDone() override;
};

// A hanging rope without a model: 32 points from its anchor, 100 x "scale" above its "pos",
// down to its free end at "pos", kept as an explicit rope line ("R", 0x40) of the level's line
// manager, where the hero finds, grabs and climbs it. The whole rope swings as one rotation
// (`swing`, whose Y axis is the rope's direction, up at rest) pulled back towards the vertical
// and damped; each segment is turned once more than the one above it, so a swinging rope curls
// towards its free end. The hero pushes it (139) and reads its swing velocity; 147 puts it back
// at rest. Drawn as three crossed ribbons through its points.
class RopeProp : public OrnProp, public RopeFace {
  public:
    enum { kPointCount = 32 };

    NyxLinePoint* points; // the line's points (the line manager owns them); null without a line
    int pointCount;
    float segmentLength;
    Matrix swing;
    OrnVector3 swingVelocity; // the rope direction's change per second
    Matrix drawMatrix;        // the placement without its scale: the points' frame
    Matrix placement;         // the prop's matrix, scaled uniformly by its Y axis's length

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;
    const OrnVector3& GetSwingRate() const override { return swingVelocity; }
    const RopePropDescriptor* Type() const {
        return static_cast<const RopePropDescriptor*>(descriptor);
    }
};
