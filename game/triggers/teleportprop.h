// The teleporter ("CLS_TeleportProp", plain OrnPropDescriptor): a trigger prop that sends the
// prop it moves (normally the hero) message 144 with a fixed destination when its volume is
// entered. Two teleporters can be paired: the one left tells its partner (145) to stay silent
// until the arriving prop has walked out of it, so it is not sent straight back. An active
// teleporter shows a rising and falling spiral of light particles; message 51 switches it on
// and, with "PlayOnce2", the save game remembers that it was.
#pragma once
#include "engine/core/math/vector.h"
#include "game/triggers/playonce.h"
#include "game/triggers/triggerprop.h"

// Ids 144 and 145. The receiver of 145 reads only the id.
class Message_Teleport : public OrnMessage {
  public:
    OrnProp* sender;
    OrnVector3 position;       // the destination
    OrnVector3 cameraPosition; // not filled for 145
    f32 yaw;
    int type;
};

class TeleportProp : public TriggerProp {
  public:
    int partnerId; // "OtherTeleporter"; 0: none
    OrnProp* partner;
    OrnVector3 destination; // "TeleportPos"
    int teleportedId;       // "TeleportProp"
    OrnProp* teleported;
    int type; // "TeleportType", passed on unchanged
    f32 yaw;  // "TeleportYaw" (radians), passed on unchanged; 0 when not given
    f32 particleInterval;
    f32 nextParticleTime;
    f32 particleClock;
    f32 spiralAngle;
    f32 spiralHeight;
    OrnVector4 particleColour;
    bool rising;
    OrnVector3 cameraPosition;      // "CameraPos" block, child "pos"
    OrnVector3 particleCentre;      // "ParticlePos"; the origin when not given
    PlayOnceController ownPlayOnce; // remembers the activation

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* message) override;

  private:
    void EmitParticles();
};
