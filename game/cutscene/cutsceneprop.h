// The cutscene prop ("CLS_CutsceneProp"): level scripting starts a cutscene, or a voice line,
// through it. Message 51 arms it; once "delay" seconds have run out it plays the level
// cutscene "CutNr" (or the global one "GlobalNr", or in "bVoiceOver" mode the voice line
// "CutNr"), sends "OnActivation" when it starts and "OnCompletion" when it ends, and can move
// the hero after a full-screen cutscene. With a play-once entry the first activation in a save
// game plays the first number and later ones "CutNr2" (or nothing). It disarms after each
// completed play, so each 51 plays once.
#pragma once
#include "engine/scene/nyxprop.h"
#include "game/cutscene/cutsceneevents.h"
#include "game/triggers/eventmessage.h"
#include "game/triggers/playonce.h"

class OrnIniLine;

class CutsceneProp : public NyxProp {
  public:
    float countdown;
    float delay; // "delay", seconds
    bool armed;  // by message 51
    bool windowed;
    bool voiceOver;
    bool canSkip;
    int handle; // the running cutscene's play id; 1 while a voice line runs; -1 none
    bool warpHero;
    OrnVector3 warpPos;
    float warpYaw;    // radians
    int firstNumber;  // "CutNr"
    int repeatNumber; // "CutNr2"
    int globalNumber; // "GlobalNr"
    EventMessage onCompletion;
    EventMessage onActivation;
    PlayOnceController playOnce;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Reset() override;
    void Resolve() override;
    void Message(OrnMessage* message) override;
    void Update() override;

  private:
    void UpdateCutscene();
    void UpdateVoiceOver();
    // The countdown runs by the frame time; true once it is below 0.
    bool CountedDown();
    void Complete();
};
