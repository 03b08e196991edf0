// Envelopes for music and prop sounds: a fader runs through fading in, waiting and fading
// out in the order its mode gives, and the players keep one looping or repeating sound of a
// prop alive while it is wanted and near.
#pragma once
#include "console/types.h"

class Matrix;
class OrnMessage;
class OrnProp;
class OrnVector3;

enum FadeState { kFadeIdle = 0, kFadeIn = 1, kFadeOut = 2, kFadeWait = 3 };
typedef int FadeMode; // 0..11, see NyxFaderObject::GetNextState

class NyxFaderObject {
  public:
    FadeMode mode;
    int state;
    int previousState;
    float timer; // seconds left in the state
    float fadeInTime;
    float fadeOutTime;
    float waitTime;

    void Reset();
    // Starts a fade; returns the new state.
    int Fade(FadeMode mode, float fadeIn, float fadeOut, float wait, bool keepLevel);
    // Advances by the frame time (gUpdateTimeDelta).
    void Update();
    float GetFadePercentage() const;
    // The state after `state` ends in `mode`; from idle, the state a fade starts in.
    static int GetNextState(int state, FadeMode mode);
    float StateTime(int state) const;
};

// The handle of a prop's sound and the volume saved while a cutscene plays.
class NyxSoundPlayer {
  public:
    int voice;       // 0: none
    int savedVolume; // -1: none
    float cutsceneScale;

    void Init(float scale);
    // One update. The sound is 3D when a prop's matrix or a position is given; a prop's
    // position is its matrix's translation and its distance squared (when above 0) is
    // used for the range test, else the distance to the listener.
    void UpdateSource(int event, bool refresh, bool play, const Matrix* propMatrix,
                      float propDistanceSquared, const OrnVector3* pos, unsigned mask, int volume);
    // The same with a prop as the position source: its matrix's translation and its
    // distance squared from the scene's update pass. A prop without a matrix (and no
    // position given) has nowhere to be heard from: its sound is stopped.
    void Update(int event, bool refresh, bool play, OrnProp* prop, OrnVector3* pos, unsigned mask,
                int volume);
    // Message -4 (the owner left the update set) stops the sound.
    void Message(int messageId);
    void Message(OrnMessage* msg);
    // Stops the voice if it plays and clears the handle.
    void StopVoice();
};

class NyxSoundFader : public NyxSoundPlayer {
  public:
    NyxFaderObject fader;
    float fadeInTime;
    float fadeOutTime;

    void Init(float fadeIn, float fadeOut);
    void Reset();
    void UpdateSource(int event, bool refresh, bool play, const Matrix* propMatrix,
                      float propDistanceSquared, const OrnVector3* pos, unsigned mask, int volume);
    void Update(int event, bool refresh, bool play, OrnProp* prop, OrnVector3* pos, unsigned mask,
                int volume);
};
