// The ambient sound emitter of level files: an invisible prop that plays one sound event
// again and again while the listener is within the event's range, with a random pause
// between the end of one play and the start of the next.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/sound/nyxfader.h"
#include "engine/render/boundingvolume.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"

class NyxSoundPropDescriptor : public OrnPropDescriptor {
  public:
    BoundingVolume box; // a 10-unit cube around the prop's origin

    void Init() override;
};

class NyxSoundProp : public OrnProp {
  public:
    enum { kWaitingToStart = 1, kPlaying = 2, kPausing = 3 };

    int state;
    int soundEvent; // index of the event; 0 until a "sound" line is read
    float timer;    // seconds left of the current pause
    float minDelay;
    float maxDelay;
    Matrix ownMatrix; // the prop's placement; it has no model
    NyxSoundPlayer player;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* message) override;
};
