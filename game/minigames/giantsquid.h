// The giant squid fight of level "w5b": the hero's submarine held on a curved window in front of
// a giant octopus (MGOctopus), steered across it and firing its pulse gun at the four arms. The
// octopus strikes with the arms that cover the submarine's half of the window, flinches when an
// arm is hit, squirts ink into the level's SquidInkParticleSystem after each arm's death and
// dies with the fourth; the minigame (MiniGame5BGiantSquid) then wins. Touching the octopus
// costs the hero health (the submarine's own rule); his health running out loses.
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/core/math/vector.h"
#include "engine/fx/animscript.h"
#include "engine/sound/nyxfader.h"
#include "game/minigames/minigame.h"

class Submarine;

enum {
    kOctopusArms = 4,
    kOctopusArmSlots = 8, // arm collision slots; 4 to 7 stop shots without damage
    kOctopusAttacks = 24,
    kOctopusZones = 12,
    kOctopusAttackChoices = 6, // per zone: three for the pair's first arm, three for its second
    kOctopusArmHealth = 15,
    kOctopusEnemyKind = 66, // recorded as met when the fight starts
};

enum MGOctopusState : int {
    kOctopusIdle = 0,
    kOctopusAttack = 1,
    kOctopusFlinch = 2,
    kOctopusSquirt = 3,
    kOctopusDeath = 4,
};

// The octopus's sounds.
enum : int {
    kOctopusSoundFlinch = 462,
    kOctopusSoundSquirt = 465,
    kOctopusSoundAttack = 466,
};

// The octopus's clips, taken by name from its type's script; a missing one is null (warned
// once at load) and its uses are skipped.
class MGOctopusDescriptor : public OrnPropDescriptor {
  public:
    OrnAnim* idle;
    OrnAnim* attacks[kOctopusAttacks];
    OrnAnim* squirt;
    OrnAnim* armDeaths[kOctopusArms];
    OrnAnim* death;

    void LoadDone() override;
};

class MGOctopus : public OrnProp {
  public:
    bool active; // attacks by itself; set by the minigame, cleared when the death ends
    bool dead;   // the death ended; read and cleared by the minigame
    Material* bodyMaterial;
    Material* shineMaterial;
    Material* tentacleMaterials[kOctopusArms];
    ImmediateFSM<MGOctopus> fsm;
    OrnCollisionInfo armCollision[kOctopusArmSlots];
    OrnCollisionInfo bodyCollision;
    OrnAnimScript animScript;                   // the whole model
    OrnAnimScript armAnimScripts[kOctopusArms]; // each arm's, once it is dead
    int armBaseNodes[kOctopusArms];             // -1 absent
    int headNode;                               // -1 absent
    int squirtPoint;                            // reference point "r_squirt"; -1 absent
    OrnVector4 armColours[kOctopusArms];
    float inkInterval, inkNextTime, inkTime; // never reset: the rhythm runs over all squirts
    bool attackStarted;
    float headYaw;
    bool armHit[kOctopusArms];
    int armHealth[kOctopusArms];
    int hitArm; // -1 none
    int zone;   // the submarine's, 0 to 11; -1 before play
    OrnAnim* attackTable[kOctopusZones][kOctopusAttackChoices];
    NyxSoundPlayer soundPlayer; // the flinch sound
    // The "trace" switch's line: the state, zone and arms last printed.
    bool traceOn;
    int tracedState, tracedZone, tracedHealth[kOctopusArms];

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    virtual void Restart();

    // Choosing the next state: Attack afresh while active, else nothing.
    void NextState();
    // The attack clip for the zone and the arms alive; null: none (idle).
    OrnAnim* ChooseAttack() const;
    void EmitInk();

    void StateIdleInit();
    void StateIdleUpdate();
    void StateAttackInit();
    void StateAttackUpdate();
    void StateFlinchInit();
    void StateFlinchUpdate();
    void StateSquirtInit();
    void StateSquirtUpdate();
    void StateDeathInit();
    void StateDeathUpdate();

    MGOctopusDescriptor* Type() const { return static_cast<MGOctopusDescriptor*>(descriptor); }

  private:
    void TurnHead(float dt);
    void HoldDeadArms();
    void TraceLine();
};

class MiniGameHudData5BGiantSquid : public MiniGameHudData {
  public:
    void Init() override;
};
extern MiniGameHudData5BGiantSquid giantSquidHudData;

class MiniGame5BGiantSquidDescriptor : public MiniGamePropDescriptor {};

enum MiniGame5BGiantSquidState : int {
    kGiantSquidIdle = 0,
    kGiantSquidStartGame = 1,
    kGiantSquidPlayGame = 2,
    kGiantSquidWin = 3,
    kGiantSquidLose = 4,
};

// The submarine's zone of the play window from its window coordinates; h exactly 1400 keeps
// `previous`.
int GiantSquid_Zone(float h, float v, int previous);

class MiniGame5BGiantSquid : public MiniGameProp {
  public:
    MGOctopus* octopus; // "OctopusBody"
    Submarine* sub;     // "Sub"

    void Init() override;
    void Resolve() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    MiniGameHudData* GetData() override;
    void Restart() override;

    void StateStartGameInit();
    void StateStartGameUpdate();
    void StatePlayGameInit();
    void StatePlayGameUpdate();
    void StateWinInit();
    void StateWinUpdate();
    void StateLoseInit();

  private:
    // The head point H and the window's centre W from the octopus's matrix.
    OrnVector3 HeadPoint() const;
    void CameraFollow();
    // The submarine back at "pos", yaw 1.72, driving again (90).
    void PutSubBack();
};
