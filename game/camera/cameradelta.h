// The camera's distance and height stages: a three-node curve of (distance, height, look-at
// height) through the closest, middle and furthest stages, the delta time that says where on
// it the camera is, the spring-damped distance adjustment, the height adjustment target, the
// custom distance and height with its smooth release, and the constant-pitch variant of the
// curve. Also the camera point record.
#pragma once
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"

class OrnIniLine;

struct NyxCameraDeltaStages {
    float closestZDelta, closestYDelta, closestTargetYOffset;
    float middleZDelta, middleYDelta, middleTargetYOffset;
    float furtherestZDelta, furtherestYDelta, furtherestTargetYOffset;

    // The block being read; null between blocks.
    static NyxCameraDeltaStages* pCurrentLoadingStage;
    // A "deltaStageType" line naming stageType opens a block for this record; the stage keys
    // that follow fill it; the first other line closes it (and is not taken).
    bool LoadLine(OrnIniLine* line, const char* stageType);
};

extern NyxCameraDeltaStages defaultDeltaStage;

struct NyxCameraDeltaTime {
    float current;
    float target;
    void Set(float value, bool bImmediate) {
        target = value;
        if (bImmediate) current = value;
    }
};

struct NyxCameraDeltaAdjustTarget {
    bool bEnabled;
    float current;
    float target;
    float min;
    float max;
    void Set(float value, bool bImmediate);
};

class NyxCameraDelta {
  public:
    NyxCameraDeltaStages idealStages;
    NyxUniformSpline idealSpline;
    bool bIdealSplineBuilt;
    NyxCameraDeltaStages currentStages;
    NyxUniformSpline currentSpline;
    bool bCurrentSplineBuilt;
    NyxCameraDeltaStages dynamicStages;
    float targetPitch;
    float pitchRate;
    bool bCustomActive;
    float time;
    float targetTime;
    NyxCameraDeltaTime maxTime;
    NyxCameraDeltaTime minTime;
    float distanceAdjust;
    float dragToward;
    float dragAway;
    float distanceAdjustSpeed;
    bool bDragEnabled;
    NyxCameraDeltaAdjustTarget adjustTarget;
    int customMode; // 0 none, 1 held, 2 releasing
    OrnVector3 customDelta;

    // Takes the two curves' nodes from the current heap.
    void Init(const NyxCameraDeltaStages* stages, float defaultTime);
    void ClearData(float time);
    // Gives the curves' nodes back to the heap that holds them.
    void Deinit();
    void SetTime(float t, bool bImmediate);
    void Update(float zoomInput, const OrnVector3& localMove);
    float GetCurrentZDelta(float t, bool bUseCustom);
    float GetIdealZDelta(float t, bool bUseCustom);
    float GetCurrentYDelta(float t, bool bUseCustom);
    float GetIdealYDelta(float t, bool bUseCustom);
    OrnVector3 GetCurrentDeltaVector(bool bUseCustom);
    OrnVector3 GetIdealDeltaVector(bool bUseCustom);
    NyxUniformSpline* GetCurrentSpline() { return &currentSpline; }
    // (distance, height, look-at height) of the current or ideal curve at t.
    OrnVector3 CurrentAt(float t);
    OrnVector3 IdealAt(float t);
    void EnableCustomDelta(float distance, float height);
    void DisableCustomDelta(bool bSmooth);
    void UseIdealSpline(bool bImmediate);
    void UseDynamicSpline(float pitch, float rate);
    void CalcDynamicStages(float pitch);
    void CustomDeltaUpdate();
    void UpdateDynamicStages();

  private:
    bool CustomHeld() const { return customMode == 1 || customMode == 2; }
    void ClampTargetTime();
};

struct NyxCameraPoint {
    OrnVector3 pos;
    OrnVector3 storedPos;
    void Reset(const OrnVector3& position) { pos = storedPos = position; }
};
