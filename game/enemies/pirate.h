// The pirate: the melee enemy of the ship levels. He fights with a fish, charges at the hero,
// steps back to parry light-gun beams and, placed with a parrot, first sends the parrot before
// he draws his fish. The same class is the cannon's gunner, who blends from the cannon pose
// into the fight when the cannon hands him over (70). The rest is the enemy base.
#pragma once
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/enemies/enemy.h"

class PirateParrot;

enum PirateAttackState {
    kPirateAttackIdle = 0,
    kPirateBlock = 1,
    kPirateCharge = 2,
    kPirateMelee = 3,
    kPirateParrot = 4,
    kPirateBlendFromCannon = 5,
    kPirateAttackStateCount = 6
};

// The enemy types recorded as met: a pirate alone, the water-cannon pirate, a pirate with a
// parrot.
enum { kEncounterPirate = 56, kEncounterPirateWaterCannon = 57, kEncounterPirateParrot = 58 };

// The frame of "BirdLaunch01" (in the skeleton's numbering) from which the parrot goes.
constexpr int kPirateParrotLaunchFrame = 1430;

class PirateDescriptor : public EnemyDescriptor {
  public:
    OrnAnim* backStep;
    OrnAnim* chargeEntry;
    OrnAnim* chargeLoop;
    OrnAnim* chargeExit;
    OrnAnim* chargeCrash;
    OrnAnim* melee[2];
    OrnAnim* birdIdle;
    OrnAnim* birdAttackIdle;
    OrnAnim* birdLaunch;
    OrnAnim* birdReturn;
    OrnAnim* fromCannon;
    OrnAnim* toCannon; // looked up, never played
    // Reported once per type: no shoulder node, no launch clip for a parrot.
    bool warnedShoulder;
    bool warnedLaunch;

    void LoadDone() override;
};

class Pirate : public Enemy {
  public:
    int attackIndex;
    const int* attackPattern;
    bool fishDrawn;
    bool hasParrot; // "bHasParrot"
    bool parrotLaunched;
    PirateParrot* parrot;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Update() override;
    void Message(OrnMessage* message) override;
    void IdleInit() override;
    void IdleUpdate() override;
    void AlertInit() override;
    void AlertUpdate() override;
    void AttackInit() override;
    void AttackUpdate() override;
    void DeathInit() override;
    void HandleProjectileCollision(Message_ProjectileCollision* hit) override;

    void DoNextAttack();
    void IncrementAttackIndex();
    // Makes his parrot ("PirateParrot") and sits it on his shoulder; none when the type is not
    // a parrot's.
    void MakeParrot();
    // The parrot exists and sits on the shoulder.
    bool ParrotOnShoulder() const;

    void Init_AttackIdle();
    void Update_AttackIdle();
    void Init_Block();
    void Update_Block();
    void Init_Charge();
    void Update_Charge();
    void Init_Melee();
    void Update_Melee();
    void Init_Parrot();
    void Update_Parrot();
    void Init_BlendFromCannonPirate();
    void Update_BlendFromCannonPirate();

    PirateDescriptor* Type() const { return static_cast<PirateDescriptor*>(descriptor); }

    static const int attackPattern1[6];
    static const ImmediateFSM<Enemy>::State attackStates[kPirateAttackStateCount + 1];

  private:
    void SetAttack(int state) { attackFsm.SetState(this, state, true); }
    // Starts a clip; under the "trace" switch each start prints a "pirate:" line with it.
    void Play(OrnAnim* anim);
    // Sends 67 to a parrot on the shoulder; it counts as launched from then on.
    void LaunchParrot();
    void SendParrot(int id);
    // Moves a parrot on the shoulder to the shoulder node, and hides the fish.
    void HoldParrot();
    void ShowAllParts(int hidden);
    // Subtracts the offset to a target standing almost on top of him from his velocity.
    void BackOff();
    bool CurrentIs(const OrnAnim* anim) const;
    void TraceHit(const Message_ProjectileCollision* hit);
};

// The attack frame both pirates share after the base's attack test: a new line-of-sight test
// toward the target when it changed or none is running, one step of it, and the sub-state
// machine's update unless the test left Attack.
void Pirate_AttackStep(Enemy* e);
// The entries of an attack pattern: either step starts the next attack; the end mark sends the
// pattern back to its start (and is therefore never read as a step).
enum { kPatternStepA = 0, kPatternStepB = 1, kPatternEnd = 2 };
// The next position in an attack pattern: one on, back to 0 where the pattern holds its end.
int Pirate_NextAttackIndex(const int* pattern, int index);

// Disables a prop made at run time that its class row did not make, and reports it.
void Pirate_RefuseProp(OrnProp* made, const char* type, const char* owner);

// A prop made at run time from a type name, kept only when T's own class row made it:
// otherwise (a missing type gives a plain prop) it is disabled, reported and not kept.
template <typename T>
T* Pirate_MakeProp(OrnSceneManager* scene, const char* type, const char* owner) {
    OrnProp* made = scene ? scene->CreateProp(type) : nullptr;
    T* kept = OrnPropCreation_AsBuilt<T>(made);
    if (!kept) Pirate_RefuseProp(made, type, owner);
    return kept;
}
