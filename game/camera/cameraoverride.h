// The level's camera override volumes. A CameraOverride is a trigger volume with a camera box,
// an optional spline and a few settings: while its target (the hero unless linked to another
// prop) stands inside, it is in the game camera's override list and answers the camera's
// request for its data. A BossCamOverride starts the boss camera on a hero prop and a boss
// prop when entered and stops it when left.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"
#include "game/triggers/trigger.h"

// The ids the volumes answer besides the trigger activation ids (51, 52).
enum {
    kMsgUpdateOn = 43,
    kMsgUpdateOff = 44,
    kMsgLinkToProp = 197, // Message_LinkToProp: the triggers test this prop instead
};

// Sent to every override volume by area message (kPropClassCameraOverride): the prop to follow.
struct Message_LinkToProp : OrnMessage {
    OrnProp* pProp;
};

// The speed factor of a "smooth" index (2.0 outside the table) and the field of view in
// radians of a "FOV" index (60 degrees outside 0..17).
float CameraOverride_SmoothFactor(int index);
float CameraOverride_FieldOfView(int index);

class CameraOverride : public OrnProp {
  public:
    TriggerObject boxTrigger;
    TriggerObject polyTrigger;
    OrnVector3 cameraBoxLow;
    OrnVector3 cameraBoxSize;
    NyxUniformSpline spline;
    Matrix cameraBoxMatrix;
    int type;
    int priority; // every loaded volume has priority 1
    float time;
    int smoothIndex;
    int fovIndex;
    bool bSnap;
    int overrideId; // "ID": read and kept
    OrnProp* pCamera;
    float lookAtTimer;
    OrnVector3 cameraBoxAngles; // pitch, yaw, roll of the camera box as read
    bool bRejected;             // data the camera cannot use: never pushed

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* message) override;
    // Builds the volume's data and sends it to the camera.
    void OverrideCamera();
    bool HasTriggerBox() const { return boxTrigger.shape && (boxTrigger.flags & kTriggerBox); }

  private:
    void LoadCameraBox(OrnIniLine* line);
    void LoadSplinePoints(OrnIniLine* line);
    TriggerObject& TestedTrigger() { return polyTrigger.shape ? polyTrigger : boxTrigger; }
};

class BossCamOverride : public OrnProp {
  public:
    TriggerObject trigger;
    int heroTargetId;
    int bossTargetId;
    OrnProp* pHero;
    OrnProp* pBoss;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* message) override;
    // Starts the boss camera (only with both props resolved); ReleaseCamera stops it.
    void OverrideCamera();
    void ReleaseCamera();
};
