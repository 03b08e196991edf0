// The zip line ("flying fox").
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/render/boundingvolume.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"
#include "game/effects/roperibbon.h"
#include "game/hero/heroridefaces.h"

// The zip line's type ("CLS_FlyingFox"): the trolley model "prop_treehouse_fox" shared by all
// its lines, the rope material "Fx_Rope", "ropeRadius" (half a ribbon's width, 10). Area
// messages reach it with the zip-line and target bits (36).
class FlyingFoxDescriptor : public OrnPropDescriptor {
  public:
    Model* foxModel;
    Material* ropeMaterial;
    float ropeRadius;
    float maxSpeed;     // units per second
    float acceleration; // units per second squared
    BoundingVolume foxBounds;
    Matrix wheelMatrix; // the local matrix of "m_wheel", copied in by each line before it draws
    int wheelSubObject;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
};

// One batch of a ribbon drawn by one strip: the rope points first .. first + count - 1, from
// v vFirst by step; a later batch first repeats the previous batch's last vertex pair at
// vRepeat, so the texture runs on without a seam while its coordinates stay small.
struct FoxRibbonBatch {
    int first;
    int count;
    bool repeat;
    float vRepeat;
    float vFirst;
    int Vertices() const { return 2 * count + (repeat ? 2 : 0); }
};
// The batches of a line of this length (16 points, at most 16 batches) into out; returns how
// many, and the v step per point in *step.
int FlyingFox_PlanBatches(float length, FoxRibbonBatch* out, float* step);

// A zip line: a rope sagging by "dipAmount" between the props whose ids "startProp" and
// "endProp" give (their places when it resolves), with a trolley on it. The trolley rests
// "startOffset" (at least 130) along the line; while the hero hangs on it, it speeds up towards
// the end and stops "endOffset" before it, and once he has let go it runs back to its rest.
// He is told to let go "dropOffset" before the end. It answers the hero's search (140) when its
// grip point, 50 below the trolley, lies within the search's radius. A line whose end props are
// missing or coincide is inert: it answers no search and draws nothing.
class FlyingFox : public OrnProp, public FlyingFoxFace {
  public:
    int startPropId, endPropId;
    OrnProp* startProp;
    OrnProp* endProp;
    OrnVector3 start, end;
    float startOffset;
    float dropOffset;
    float endOffset;
    float dipAmount;
    float position; // 0 at the start prop, 1 at the end prop
    float speed;    // along the line, positive towards the end
    bool attached;
    Matrix boundsMatrix; // maps the type's unit box onto the line's padded box
    float wheelAngle;
    Matrix wheelLocal;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;
    void Attach() override { attached = true; }
    void Detach() override { attached = false; }
    OrnVector3 GetGrabPos() const override;
    OrnVector3 GetFoxDir() const override;
    bool IsPassedDropPoint() const override;
    OrnVector3 CalcRopePos(float t) const { return Rope().CalcRopePos(t); }
    RopeCurve Rope() const;
    // Both end props found and apart.
    bool Working() const;
    void DoWheelRotation();
    const FlyingFoxDescriptor* Type() const {
        return static_cast<const FlyingFoxDescriptor*>(descriptor);
    }

  private:
    void DrawRibbons(float radius) const;
};
