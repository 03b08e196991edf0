// The game camera: the level's one camera ("CLS_GameCamera"), a NyxCamera with the game's
// eight-row state table, three storable messages, the game's own camera messages (93 to 107),
// the list of override volumes the hero stands in and the boss camera's two props. Its chase
// state follows the hero with a double ease; the override state places the eye by the kind of
// the volume on top of the list; the locked chase, locked, fixed and boss rows serve rides,
// grabs and boss fights; the game-points and debug rows run the base camera's operations.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/spline.h"
#include "game/camera/nyxcamera.h"

class GameCameraDescriptor : public NyxCameraDescriptor {
  public:
    const char* secondaryTarget;
    NyxCameraDeltaStages defaultStages;
    float minFieldOfView;
    float maxFieldOfView;
    float defaultDeltaTime;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    virtual float GetMinFieldOfView() { return minFieldOfView; }
    virtual float GetMaxFieldOfView() { return maxFieldOfView; }
    virtual float GetDefaultDeltaTime() { return defaultDeltaTime; }
};

// The double ease every camera state moves its values with: value += (goal - value) * k, done
// twice, with k clamped to at most 1.
float GameCamera_DoubleEase(float value, float goal, float k);
OrnVector3 GameCamera_DoubleEase(const OrnVector3& value, const OrnVector3& goal, float k);

class GameCamera : public NyxCamera {
  public:
    enum { kNumStates = 8, kMaxOverrides = 4 };
    static NyxCameraStateDescriptor stateDescriptors[kNumStates];
    static int possibleStateChanges[9];
    static NyxMessageStorageDescriptor messageStorageDescriptors[4];

    // The current override data (the payload of Message_UpdateOverrideData).
    int overrideType;
    CameraBoundingVolume triggerVolume;
    CameraBoundingVolume cameraVolume;
    NyxUniformSpline overrideSpline;
    float overrideTime;
    bool bOverrideSnap;
    float overrideSmooth;
    float overrideFOV;
    Matrix triggerMatrix;
    Matrix cameraMatrix;
    // The override volumes the hero is in, highest priority first; empty entries null.
    CameraOverride* overrideList[kMaxOverrides];
    CameraOverride* lastSplineOverride;
    float splineParam;
    bool bSplineFirstFrame;
    bool bSplineTrailsStart;
    OrnProp* pBossHero;
    OrnProp* pBoss;
    OrnProp* pSecondaryTarget;
    float bossSourceSpeed;
    float chaseRamp;
    Matrix linearMatrix;
    bool bLinearMatrixStarted;
    bool bPlayerControls; // the in-game frame passes the second stick to ApplyControls
    // The "trace" switch: one line each second of level time and at each change of top state.
    bool bTrace;
    float nextTraceTime;
    const NyxCameraStateDescriptor* tracedState;

    static void InitModule();
    // The camera module stopped: its state table is no longer in use.
    static void DeinitModule();

    void Init() override;
    void LoadDone() override;
    void Resolve() override;
    void Message(OrnMessage* message) override;
    void ResetCamera() override;
    void UpdateCamera() override;
    float GetDeltaJoyY() override;
    float GetDefaultDeltaTime() override;
    void VisibleTargetUpdate() override;
    bool WallSlideTempDisable() override;
    bool FadeOutPropsUpdate(const OrnVector3& source, const OrnVector3& target) override;

    virtual void PopGameCamera(float deltaTime, float fieldOfView, const OrnVector3& source,
                               const OrnVector3& target);
    virtual void SmoothGameCamera(float deltaTime, float fieldOfView, const OrnVector3& source,
                                  const OrnVector3& target, float speed, bool fastTarget);
    virtual OrnVector3 GetSourcePos() const { return GetPos(); }
    virtual OrnVector3 GetTargetPos() const { return GetTarget(); }
    virtual float GetDeltaTime() const { return pDelta ? pDelta->time : 0.0f; }
    virtual void Restart(const OrnVector3& position);
    virtual void ChaseEnter();
    virtual void ChaseUpdate();

    // ---- the override state (row 1) and its nine kinds ----
    void OverrideEnter();
    void OverrideUpdate();
    void OverrideExit();
    void UpdateOverrideData(int type, const CameraBoundingVolume& triggerVolume,
                            const CameraBoundingVolume& cameraVolume,
                            const NyxUniformSpline& spline, float time, float smooth, float fov,
                            bool bSnap, const Matrix& triggerMatrix, const Matrix& cameraMatrix);
    void ClearOverrideData();
    void OverrideFixedUpdate();
    void OverrideLinearUpdate();
    void OverrideParallaxUpdate();
    void OverrideSplineUpdate();
    void OverrideLockedUpdate();
    void OverrideLockedTimeUpdate();
    void OverrideLockedChaseUpdate();
    void OverrideLookAtUpdate();
    void OverrideLinearMatrixUpdate();
    void UpdateOverrideTarget();
    // The eye of the linear kinds: the hero's place in the trigger box carried to the camera
    // box, in the trigger box's frame.
    OrnVector3 OverrideLinearPosition();

    // ---- locked chase, locked, fixed and boss camera (rows 2 to 5) ----
    void LockedChaseEnter();
    void LockedChaseUpdate();
    void LockedChaseExit();
    void LockedEnter() {}
    void LockedUpdate();
    void LockedExit() {}
    void FixedEnter() {}
    void FixedUpdate();
    void FixedExit() {}
    void BossCamEnter();
    void BossCamUpdate();
    void BossCamExit();
    // Behind or in front of the look-at point along the hero's facing at the current distance
    // and height.
    OrnVector3 LockedChasePlacement();

    bool IsLockedOverrideActive() const;
    bool IsMazeOverrideActive() const;

    // Prints the trace line when one is due at this level time.
    void Trace(float levelTime);

  protected:
    GameCameraDescriptor* GetGameDesc() const {
        return static_cast<GameCameraDescriptor*>(descriptor);
    }
    // The state on top is the named one (case-sensitive).
    bool TopStateIs(const char* name) const;
    // min + (max - min) x t with the descriptor's field-of-view limits.
    float FieldOfViewAt(float t) const;
    void GameCameraStatesMessage(OrnMessage* message);
    void PushOverride(CameraOverride* volume);
    // The common placement of kinds 0, 1, 2, 4 and 6: a snap when asked and safe, else an ease.
    void OverridePlace(const OrnVector3& source, const OrnVector3& target, float speed,
                       bool fastTarget);
    void RemoveOverride(CameraOverride* volume);
    // Sends the active camera of the game globals a bare message.
    static void SendActiveCamera(int id);
};

// The prop as a GameCamera when the factory row that made it is the camera's; else null.
GameCamera* GameCamera_FromProp(OrnProp* prop);
