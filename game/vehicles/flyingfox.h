// The zip line ("flying fox").
#pragma once
#include "engine/fx/splinetube.h"
#include "engine/scene/nyxprop.h"
#include "game/hero/heroridefaces.h"

// The zip line's type ("CLS_FlyingFox"): "speed", the trolley's speed along the cable in
// units per second (600 without it). Area messages reach it with the zip-line bit (0x20).
class FlyingFoxDescriptor : public NyxPropDescriptor {
  public:
    float speed;
    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
};

// The zip line, reduced (replaced by the vehicles and rides module): a cable from the prop
// named by "startProp" to the one named by "endProp", with a trolley that waits at the start.
// It answers the hero's search (140) when its grip point lies within the search's radius.
// While a hero is attached the trolley runs towards the end at the type's constant speed;
// "dropPoint" (an instance key, the fraction 0 .. 1 of the cable, 0.9 without it) is where a
// rider is let go. Detaching sends the trolley back to the start. A line without a model
// keeps its instance's placement in a matrix of its own; with the type's material its cable
// is drawn as a tube between the ends. The hero rides it through its face (FlyingFoxFace).
class FlyingFox : public NyxProp, public FlyingFoxFace {
  public:
    char startName[32];
    char endName[32];
    OrnProp* startProp;
    OrnProp* endProp;
    float dropPoint;
    float travelled; // along the cable from its start
    bool attached;
    Matrix ownMatrix;
    OrnSplineTube cable;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;
    void Attach() override { attached = true; }
    void Detach() override;
    // The trolley's point 50 below the cable.
    OrnVector3 GetGrabPos() const override;
    // The unit vector from the end prop to the start prop; zero without both.
    OrnVector3 GetFoxDir() const override;
    bool IsPassedDropPoint() const override;
    // The cable's ends (the props' positions, or this prop's own without them) and length.
    OrnVector3 CableStart() const;
    OrnVector3 CableEnd() const;
    float CableLength() const { return (CableEnd() - CableStart()).Magnitude(); }
};
