// The middle-layer camera: a prop that owns the eye (source) and look-at (target) points, a
// stack of states, the followed character's data, the distance and height stages, the
// collision sphere, the effects (shakes, custom view) and a debug controller. The in-game
// frame drives it directly: ApplyControls, UpdateCamera, then Use and DrawCamera when drawing.
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"
#include "game/camera/cameradebug.h"
#include "game/camera/cameradelta.h"
#include "game/camera/cameramessages.h"
#include "game/camera/camerastack.h"
#include "game/camera/collisionobject.h"

class NyxInput;
class OrnCollisionManager;

class NyxCamera;

// Switches the camera's own collision items on for the guard's scope (constructed with true)
// and off again when it ends; constructed with false it does neither.
class NyxCameraEnableCollisionItemsHelper {
  public:
    NyxCameraEnableCollisionItemsHelper(NyxCamera* camera, bool enable);
    ~NyxCameraEnableCollisionItemsHelper();
    NyxCameraEnableCollisionItemsHelper(const NyxCameraEnableCollisionItemsHelper&) = delete;
    NyxCameraEnableCollisionItemsHelper&
    operator=(const NyxCameraEnableCollisionItemsHelper&) = delete;

  private:
    NyxCamera* pCamera;
    bool bEnabled;
};

// Switches the delta's target adjustment off for the guard's scope and writes its saved enabled
// flag back when the scope ends.
class TempDisableAdjustTarget {
  public:
    explicit TempDisableAdjustTarget(NyxCameraDelta* delta)
        : pDelta(delta), bSaved(delta && delta->adjustTarget.bEnabled) {
        if (pDelta) pDelta->adjustTarget.bEnabled = false;
    }
    ~TempDisableAdjustTarget() {
        if (pDelta) pDelta->adjustTarget.bEnabled = bSaved;
    }
    TempDisableAdjustTarget(const TempDisableAdjustTarget&) = delete;
    TempDisableAdjustTarget& operator=(const TempDisableAdjustTarget&) = delete;

  private:
    NyxCameraDelta* pDelta;
    bool bSaved;
};

class NyxCameraDescriptor : public OrnPropDescriptor {
  public:
    int collisionMode;
    int noCollideMaterialID;
    int fadeMaterialID;
    float collisionRadius;
    int maxCameraCollisionInfoItems;
    bool bAddToCollisionManager;
    float fieldOfView;
    float dragTowardCamera;
    float dragAwayFromCamera;
    float maxHeroJumpHeight;
    float jumpTargetAdjustMaxOffset;
    float jumpTargetAdjustMinOffset;
    float playerRotateDefaultSpeed;
    float visibleTargetIgnoreRatio;
    float snapToSafetyDistance;
    float wallSlideMinDistance;
    float wallSlideSpeed;
    float wallSlideActivateDot;
    int maxCameraStates;
    int maxStateMessagesStored;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

// The camera's own data copy of the followed character.
struct NyxCameraHeroData : HeroDataMessage {
    OrnProp* pTrackedProp;
    OrnVector3 previousPos;

    NyxCameraHeroData() { ClearData(); }
    void ClearData();
    void Copy(const HeroDataMessage& message);
    bool IsMoving() const;
    OrnVector3 Position() const { return heroMatrix.GetTranslation(); }
};

class NyxCamera : public OrnProp {
  public:
    enum UserStateFlags : unsigned int {
        AllowAngleOffset = 0x1,
        UpdateMoveYaw = 0x2,
        AllowStateEmu = 0x4,
        UpdateCollision = 0x8,
        UpdateStoredCollisionData = 0x10,
        AllowJumpOffset = 0x20,
        DebugState = 0x40,
        KeepTargetVisible = 0x80,
        FadeOutProps = 0x100,
        AdjustDeltaPitchWithFloor = 0x200,
    };

    // ---- module-wide data ----
    static bool bModuleInitialised;
    static NyxCameraDeltaStages* pDefaultDeltaStage;
    static NyxColObjDescriptor* pCollisionObjectDescriptor;
    static NyxCameraStateDescriptor* pStateDescriptors;
    static int numStateDescriptors; // rows of pStateDescriptors
    static int* pPossibleStateChanges;
    static NyxMessageStorageDescriptor* pStateMessageStorageDescriptors;

    // ---- fields ----
    bool bInitialised;
    NyxCameraPoint* pSource;
    NyxCameraPoint* pTarget;
    float roll;
    NyxCameraHeroData* pHeroData;
    NyxCameraDelta* pDelta;
    bool bUseInput;
    NyxInput* pInput;
    NyxInput* pNullInput;
    float angleOffset;
    OrnVector3 lastPlayerRotatePos;
    int deltaTimeHoldCount;
    float savedDeltaTime;
    Matrix customMatrix;
    bool bUseCustomMatrix;
    unsigned int userStateFlags;
    NyxCameraStateStack* pStateStack;
    NyxCameraStateChangeRequest* pStateChangeRequest;
    NyxMessageStorage* pMessageStorage;
    float visibleTargetTurnRate;
    float visibleTargetTurnSide;
    bool bVisibleTargetActive;
    int snapToSafetyAttempt;
    bool bSnapToSafety;
    OrnVector3 wallSlidePos;
    bool bPlayerRotatedStill;
    float wallSlideSide;
    float wallSlideFlipTime;
    OrnVector3 shakeOffset;
    OrnVector3 pendingShakeOffset;
    OrnVector3 shakeVector;
    bool bShakePositiveOnly;
    OrnCollisionInfo collisionInfo;
    OrnCollisionManager* pCollisionManager;
    NyxCollisionObject* pCollisionObject;
    float collisionHitTime;
    float viewBlockedTime;
    OrnCollisionInfo** ppCameraCollisionInfos; // null when the key is 0 or below
    int numCameraCollisionInfos;
    int maxCameraCollisionInfos; // room in ppCameraCollisionInfos
    bool bCollisionInfosWarned;
    NyxCameraDebug* pDebug;

    NyxCamera() : bInitialised(false) {}

    static void InitModule();
    // Forgets the module-wide data: the state table, the default stages and the collision
    // sphere, as before the first start.
    static void DeinitModule();

    // ---- prop life cycle ----
    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Message(OrnMessage* message) override;

    // ---- the camera's own operations ----
    virtual void ResetCamera();
    virtual void ClearData();
    virtual void UpdateCamera();
    virtual void DrawCamera();
    virtual void Use();
    virtual float GetFieldOfView();
    virtual bool IsUnderwater() { return false; }
    virtual bool PlayerRotatedCamera();
    virtual float GetDeltaJoyY();
    virtual float GetDefaultDeltaTime() { return 0.2f; }
    virtual void PreCameraUpdate();
    virtual void PostCameraUpdate();
    virtual void PreStateEnter();
    virtual void PostStateEnter() {}
    virtual void PreStateExit() {}
    virtual void PostStateExit();
    virtual void PreStateUpdate() {}
    virtual void PostStateUpdate() {}
    virtual bool ProcessCameraStateRequest(int id);
    virtual void VisibleTargetUpdate();
    virtual bool WallSlideTempDisable() { return false; }
    virtual bool FadeOutPropsUpdate(const OrnVector3& source, const OrnVector3& target);
    virtual void CameraEffectsMessage(OrnMessage* message);
    virtual void CameraEffectsUpdate();
    virtual void CollisionUpdate();
    virtual void CameraWasTeleported();
    virtual bool IgnoreCollision(OrnCollisionResult& result);
    virtual void MiscMessage(OrnMessage* message);
    virtual const char* GetGameStateName() { return nullptr; }
    virtual void UpdateStaticData();

    // ---- frame and view ----
    void ApplyControls(float stickY, float turn);
    void Teleport(const OrnVector3& position);
    bool TestUserStateFlag(UserStateFlags flag) const { return (userStateFlags & flag) != 0; }
    void DeltaUpdate();

    // ---- states of the base camera ----
    void GamePointsUpdate();
    void GamePointsExit();
    void DebugCameraEnter() {}
    void DebugCameraExit() {}
    void DebugCameraUpdate();

    // ---- source and target ----
    OrnVector3 GetUpdatedTarget();
    OrnVector3 GetUpdatedSource(const OrnVector3& source, const OrnVector3& target,
                                const OrnVector3* forceDirection, float angleOffset);
    bool SnapToDirection(const OrnVector3& direction, bool allowRetry);
    bool SnapToDirectionForce(const OrnVector3& direction);
    // The hero position raised by the adjustment and the curve's look-at height.
    OrnVector3 GetHeroFocusPoint();
    OrnVector3 GetPos() const { return pSource ? pSource->pos : OrnVector3(); }
    OrnVector3 GetDir() const;
    OrnVector3 GetXZDir() const;
    float GetYaw() const;
    float GetPitch() const;

    // ---- collision queries ----
    bool IsPointSafe(const OrnVector3& point, OrnCollisionResult* result = nullptr);
    // Virtual so that a snap's search can be watched.
    virtual bool IsPointSafeAndViewClear(const OrnVector3& from, const OrnVector3& to,
                                         OrnCollisionResult* result = nullptr);
    bool IsPointSafeAndViewClearSweep(const OrnVector3& from, const OrnVector3& to, float radius,
                                      OrnCollisionResult* result = nullptr);
    bool RayCollide(const OrnVector3& from, const OrnVector3& to, OrnCollisionResult* result,
                    OrnCollisionMode mode, int skipMask, bool enableItems);
    // The eye where nothing stands between it and the target: where the line from the target
    // meets a wall, the point that far along it moved off the wall's plane by the collision
    // radius and one unit, on the target's side; the eye itself when the line is clear.
    OrnVector3 InFrontOfWalls(const OrnVector3& target, const OrnVector3& eye);

    // ---- snap to safety ----
    void SnapToSafetyUpdate(const OrnVector3& desired);
    void SnapToSafetyTryDesiredPos(const OrnVector3& desired, const OrnVector3& focus);
    void SnapToSafetyTryIdealPos(const OrnVector3& desired, const OrnVector3& focus);
    void SnapToSafetyTryForceSnap(const OrnVector3& desired, const OrnVector3& focus);

    // ---- wall slide ----
    bool WallSlideConfigured() const;
    void WallSlideUpdate(const OrnVector3& desired);
    void WallSlideSetNewSource(const OrnVector3& point);
    float WallSlideGetAdjustSide(const OrnVector3& normal);
    float WallSlideGetUpdatedAdjustSide();
    bool WallSlideShouldDisableCustomDelta();

    // ---- accessors ----
    OrnVector3 GetTarget() const { return pTarget ? pTarget->pos : OrnVector3(); }
    NyxCameraDescriptor* GetDesc() const { return static_cast<NyxCameraDescriptor*>(descriptor); }
    void SetCollisionManager(OrnCollisionManager* manager) { pCollisionManager = manager; }
    void SetInput(NyxInput* input) { pInput = input; }
    void SetNullInput(NyxInput* input) { pNullInput = input; }
    NyxInput* GetInput() const { return bUseInput ? pInput : pNullInput; }
    NyxCameraHeroData* GetHeroData(bool) const { return pHeroData; }
    float GetAngleOffset() const { return angleOffset; }
    OrnVector3* GetForceDirectionPtr() const { return nullptr; }
    bool IsDebugCameraActive() const { return TestUserStateFlag(DebugState); }
    NyxCameraDebug* GetDebug() const { return NyxCameraCommon::GetDebug(); }
    float GetVideoCameraFOV() const { return 0.0f; }
    // The state on top; null while the stack is empty or the camera is not initialised.
    NyxCameraStateDescriptor* TopState() const;

    // Switches the camera's own collision items on or off (the guard above is the scoped form).
    void SetCameraItemsEnabled(bool enabled);

  protected:
    void ProcessQueuedRequests();
};
