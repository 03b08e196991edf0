// The ice crystal gallery of level "w5b": the submarine stops before an upright game plane at
// whose foot stand three ice plants of four flowers each. Crystals fall from the top of the
// plane towards the flowers, some splitting into two or three on the way; the player moves a
// reticle over the plane and fires shots that fly to it and burst into expanding rings that
// shatter the crystals they touch. A crystal reaching its flower takes it; a plant without
// flowers dies. Three waves; won when the third ends with a plant alive, lost at the end of a
// wave with none.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "game/minigames/minigame.h"

class Material;
class Model;
class NyxShatter;
class Submarine;

enum {
    kIceCrystalPlants = 3,
    kIceCrystalFlowers = 4,
    kIceCrystalCount = 40,
    kIceCrystalShots = 10,
    kIceCrystalAllFlowers = 15,
    kIceCrystalFirstWaveDrops = 50,
    kIceCrystalLaterWaveDrops = 40,
    kIceCrystalWaves = 3,
};

// The gallery's sounds.
enum : int {
    kIceCrystalSoundShatter = 162, // a crystal shattered by a shot
    kIceCrystalSoundShot = 291,
    kIceCrystalSoundBurst = 445,
    kIceCrystalSoundFlower = 464, // a flower lost
};

enum MiniGame5BIceCrystalState : int {
    kIceCrystalIdle = 0,
    kIceCrystalGameReady = 1,
    kIceCrystalPlayGame = 2,
};

class MiniGame5BIceCrystalHudData : public MiniGameHudData {
  public:
    void Init() override;
};
extern MiniGame5BIceCrystalHudData MiniGame5BIceCrystalhudData;

// No keys of its own: the type's lines and load are the base descriptor's.
class MiniGame5BIceCrystalDescriptor : public MiniGamePropDescriptor {};

class MiniGame5BIceCrystal : public MiniGameProp {
  public:
    enum { kPlantGone = 0, kPlantAlive = 1, kPlantDying = 2 };
    enum { kCrystalFree = 0, kCrystalFalling = 1, kCrystalShattering = 2 };
    enum { kShotFree = 0, kShotTravelling = 1, kShotExpanding = 2 };

    struct Plant {
        int state;
        OrnVector4 position;
        Model* model; // "prop_ice_plant"
        float fade;   // 0 to 1 while dying
        int flowers;  // bit k set while flower k stands
    };
    struct Crystal {
        int state;
        OrnVector4 start, end;
        Plant* target;
        int flower;
        float t;             // 0 at the start, 1 at the flower
        float rate;          // progress per second; 0: already there (arrives at its next update)
        float speed;         // units per second
        Model* model;        // "prop_ice_stalactite1"
        NyxShatter* shatter; // null: the pool had none (the crystal is freed at once)
        float splitPoint;    // 0: never splits
        int splitCount;
    };
    struct Shockwave {
        int state;
        OrnVector4 position; // the point aimed at
        OrnVector4 origin;
        float u, v; // the reticle when fired
        float t;
        float rate; // 0: already there (bursts at its next update)
        float age;  // seconds since it burst
        float ringRadius;
        Model* ringModel;
        Model* flashModel;
        float flashRadius;
    };

    Matrix gamePlane; // rows X, Y, Z, translation ("GamePlane")
    float planeWidth, planeHeight;
    OrnVector3 shotOrigin;
    OrnVector3 cameraPoint;    // "CameraPoint"'s "pos"
    Submarine* sub;            // "Sub"
    Material* targetMaterial;  // "fx_target"
    Material* captureMaterial; // "capture": the screen so far, under the shots
    float targetU, targetV;
    float spawnTimer;
    int crystalsToSpawn;
    int wave;
    float speedFactor, intervalFactor;
    float reload;
    Plant* plants;
    Crystal* crystals;
    Shockwave* shots;
    int plantBody;                            // -1 absent
    int flowerSubObjects[kIceCrystalFlowers]; // -1 absent
    int flowerPoints[kIceCrystalFlowers];     // -1 absent
    int crystalTop;                           // -1 absent
    // Bad keys found at load ("GamePlane" out of range, no "CameraPoint"): the zone stays off.
    bool planeUnusable;
    bool cameraPointGiven;
    bool planktonHidden; // this minigame hid the plankton and shows it again
    // The "trace" switch's line: the wave, drops left and flowers last printed.
    int tracedWave, tracedToDrop, tracedFlowers[kIceCrystalPlants];

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    MiniGameHudData* GetData() override;
    void Restart() override;

    // A point of the plane: translation - u width X - v height Y + depth Z.
    OrnVector3 ConvertUVToPos(float u, float v, float depth) const;

    void StateGameReadyInit();
    void StateGameReadyUpdate();
    void StatePlayGameInit();
    void StatePlayGameUpdate();
    void StatePlayGameDeinit();

    void UpdateTarget();
    void UpdateCamera();
    void UpdateFiring();
    void UpdatePlants();
    // Whether the wave is still running.
    bool UpdateCrystals();
    void SpawnCrystal(Crystal* parent);
    // The first alive plant from a random one and its first standing flower from a random
    // one; false (and crystalsToSpawn 0) with none alive.
    bool FindRandomPlantTarget(Plant** plant, int* flower);
    bool CrystalHitShockwave(Crystal* crystal);
    void DamagePlant(Plant* plant, int flower);
    void UpdatePlantModel(Plant* plant);
    void DrawTarget(float u, float v, const OrnVector4& colour, float size, float depth);

  private:
    void RestartSub();
    void ShowPlankton(bool show);
    void Shatter(Crystal* crystal);
    void TraceLine();
};
