// The game camera: the level's one camera ("CLS_GameCamera"), a NyxCamera with the game's
// eight-row state table and three storable messages. Until the game camera's own states are
// built it stands in reduced: the chase state follows the followed character at the stage
// curve's distance and height at once, the override, locked chase, locked, fixed and boss rows
// have no operations (their ids still push and pop), and the game-points and debug rows run
// the base camera's operations.
#pragma once
#include "game/camera/nyxcamera.h"

class GameCameraDescriptor : public NyxCameraDescriptor {};

class GameCamera : public NyxCamera {
  public:
    enum { kNumStates = 8 };
    static NyxCameraStateDescriptor stateDescriptors[kNumStates];
    static int possibleStateChanges[9];
    static NyxMessageStorageDescriptor messageStorageDescriptors[4];

    int overrideType;
    float chaseRamp;
    bool bPlayerControls; // the in-game frame passes the second stick to ApplyControls
    // The "trace" switch: one line each second of level time and at each change of top state.
    bool bTrace;
    float nextTraceTime;
    const NyxCameraStateDescriptor* tracedState;

    static void InitModule();

    void Init() override;
    void LoadDone() override;
    void Resolve() override;
    void ResetCamera() override;
    void UpdateCamera() override;
    bool FadeOutPropsUpdate(const OrnVector3& source, const OrnVector3& target) override;

    OrnVector3 GetSourcePos() const { return GetPos(); }
    OrnVector3 GetTargetPos() const { return GetTarget(); }
    float GetDeltaTime() const { return pDelta ? pDelta->time : 0.0f; }
    // Puts the eye at the position when the camera sphere fits there, looking at the followed
    // character; otherwise the camera stays.
    void Restart(const OrnVector3& position);
    bool IsLockedOverrideActive() const { return false; }
    bool IsMazeOverrideActive() const { return false; }

    // The chase state.
    virtual void ChaseEnter();
    virtual void ChaseUpdate();

    // Prints the trace line when one is due at this level time.
    void Trace(float levelTime);
};

// The prop as a GameCamera when the factory row that made it is the camera's; else null.
GameCamera* GameCamera_FromProp(OrnProp* prop);
