// The cutscene events: each frame the cutscene manager hands every event string that fires in
// the playing script to Cutscene::HandleEvent, which finds the event's kind by name, reads its
// arguments and starts the effect: particles at an actor's bones, dust under its feet,
// sub-objects switched, a sound kept playing, the level's gadget shown or fired, flames, a sun
// flare, an electric beam, a screen overlay or a message to a prop. The state the effects keep
// between frames lives in the one CutsceneEvents object (Cutscene::event). Event strings come
// from the disc's scripts: a string that names no kind, reads too few or too many arguments,
// or names an actor, model, bone or reference point that is not there does nothing.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"
#include "engine/sound/nyxfader.h"
#include "game/effects/smoketrail.h"
#include "game/framework/heromessages.h"

class Material;
class Model;
class OrnAnimScript;
class NyxTrelliPlayer;
class Weapon;
struct NyxTP_Actor;

// The kinds of cutscene event.
enum CutsceneEventKind {
    kCEShowStatic = 0,
    kCEParticle = 1,
    kCEVantrel = 2,
    kCEShowTool = 3,
    kCEShoot = 4,
    kCEPlaySound = 5,
    kCEJetboardExhaust = 6,
    kCEInfrared = 7,
    kCEFlames = 8,
    kCEFootstep = 9,
    kCEDisableSubObject = 10,
    kCEEnableSubObject = 11,
    kCEFireBall = 12,
    kCEBraskFlames = 13,
    kCEBraskSteam = 14,
    kCELavaWalker = 15,
    kCERickshawSmoke = 16,
    kCERickshawTrail = 17,
    kCEFunnel = 18,
    kCESparks = 19,
    kCERocketFlames = 20,
    kCEShuttleFlames = 21,
    kCESunFlare = 22,
    kCEElectric = 23,
    kCEDisableZone = 24,
    kCEParticleStop = 25,
    kCEEnvDome = 26,
    kCETakeoff = 27,
    kCEAttachCat = 28,
    kCEScriptTrigger = 29,
    kCESubBubbles = 30,
};

struct CEStrRow {
    int kind;
    const char* name;
    const char* format;
};
enum { kCEStrRows = 31 };
extern const CEStrRow CEStrTable[kCEStrRows];

// The scene group that "DisableZone" takes out of play, as its bit in the excluded mask.
enum : u32 { kCutsceneZoneGroupBit = 0x80000 };

class CutsceneEvents {
  public:
    enum {
        kNameArgMax = 32,   // the name argument with its NUL
        kSoundNameMax = 21, // a sound name of kind 5 with its NUL
        kDustRingCount = 24,
    };

    int actorIndex;
    int secondActorIndex;
    char nameArg[kNameArgMax];
    Weapon* gadget;
    bool gadgetShown, gadgetShownLast;
    bool staticFlag; // the PDA window's static noise is wanted once
    Material* staticMaterial;
    bool flames, flamesLast;
    NyxSoundPlayer eventSound;
    int requestedSound; // -1: none this frame
    Model* domeOverride;
    float spiralAngle;
    float spiralOffset[4]; // the second float is the spiral's height
    Material* zapMaterial;
    SmokeTrail trails[2];
    Material* fireMaterial;
    Model* ruvBoard;
    OrnVector3 lastRuvPos;
    float flameLength;
    bool flareRequested;
    OrnVector3 flarePos;
    float flareAngle;
    bool beamRequested;
    OrnVector3 beamStart, beamEnd;
    bool zoneOff;
    float dustRingRadius;
    bool extraPropShown;
    Model* extraProp;
    OrnProp* gateScript;
    // Where the shown gadget sits (its hand bone's world matrix), along which it fires.
    Matrix gadgetMatrix;
    int levelNumber;    // the level Init was given
    bool trailsMade;    // the smoke trails and fire material were set up (levels "w6a", "w6b")
    bool warnedUnknown; // an event that names no kind was reported for the current script

    // The number of "%" characters in a format.
    static int CountFields(const char* format);
    // The row whose name is the longest that begins the text (case ignored); -1 for none.
    static int FindRow(const char* text);

    void Init();
    void Resolve();
    void Reset();
    void End();
    void Deinit();
    void Update(bool paused);
    void Draw();
    // One event of the playing script (Cutscene::HandleEvent); the paused flag is not used.
    void HandleEvent(const char* text, bool paused);
    // One event over the actors of the given script player (null: none).
    void Dispatch(NyxTrelliPlayer* script, const char* text);
    // The static material, if the PDA window wants it this frame; lowers the request.
    Material* TakeStatic();
    // The dome override of this frame; clears it.
    Model* TakeDomeOverride();

    // ---- the effect emitters ----
    void SpawnParticle(int number, const OrnVector3& position);
    void EmitFlames(Model* model);
    void EmitRocketFlames(const OrnVector3& position);
    void EmitKickUp(OrnAnimScript* script, const char* suffix);
    void FireballTrail(const OrnVector3& position);
    void BraskFlames(const OrnVector3& position, int variant);
    void BraskSteam(const OrnVector3& position);
    void LavaWalkerSteam(Model* model);
    void Smoke(const OrnVector3& position, const OrnVector3& direction, bool useDirection);
    void RickshawSmoke(Model* model);
    void RickshawTrail(Model* model);
    void Funnel(Model* model);
    void Sparks(const OrnVector3& position);
    void RocketFlames(const OrnVector3& position, const OrnVector3& direction, int variant);
    void Takeoff(const OrnVector3& position);
    void SubBubbles(Model* model);
    void DestroyParticles();
    void UpdateRuvBoard(Model* model);
    void DrawFlames(Model* model, const Matrix& body, int jet1, int jet2);
    void DrawBillboard(const OrnVector3& position);
    void DrawElectric(const OrnVector3& start, const OrnVector3& end);

    // The event sound's one update: keep `sound` playing (volume -1: the event's own) or,
    // for sound -1, stop it. Tests put a recorder here.
    static void (*pKeepSound)(NyxSoundPlayer* player, int sound, int volume);
    // A sound event's id from its name (NyxSound_ResolveSound); tests put a table here.
    static int (*pResolveSound)(const char* name);

  private:
    NyxTP_Actor* Actor(NyxTrelliPlayer* script, int index) const;
    void Effect(int kind, NyxTrelliPlayer* script, OrnAnimScript* animScript, Model* model);
};

// The world matrix of a named bone of a model's animation; false (out untouched) when the model
// has no animation or no such bone.
bool CutsceneEvents_BoneMatrix(Model* model, const char* bone, Matrix* out);
// The world position of a named bone (its origin under its matrix); false when there is none.
bool CutsceneEvents_BonePosition(Model* model, const char* bone, OrnVector3* out);
// The world position of a named reference point; false when there is none.
bool CutsceneEvents_RefPointPosition(Model* model, const char* name, OrnVector3* out);
