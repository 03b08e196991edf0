// The rickshaw race: three laps of numbered checkpoints round a track, the hero in the companion's
// go-kart against the rival rickshaw. The minigame (MiniGame2ARickshaw) sets the race props up and
// clears them away on the minigame messages, counts down with the finish line's start lights,
// tracks both racers' checkpoints, laps and split times, warns the hero when he drives the wrong
// way and bumps the two vehicles off each other; its HUD data draws the lap, the split and the
// warning. The burning wreck (RickshawCrashed) takes the rival's place after a win.
#pragma once
#include "engine/scene/nyxprop.h"
#include "game/minigames/minigame.h"
#include "game/minigames/racecourse.h"

class Rickshaw;
class RuskoGokart;
class TriggerProp;

enum {
    kRickshawRaceCheckpoints = 20, // checkpoints the race follows
    kRickshawRaceLaps = 3,         // laps to win, and lap slots of the times
    kRickshawRaceEnemyKind = 12,   // recorded as encountered when play begins
};

class MiniGameHudData2ARickshaw : public MiniGameHudData {
  public:
    int lap;             // the hero's lap, from 0
    float split;         // rival time minus hero time at the last compared checkpoint
    float splitShowTime; // seconds the split stays on screen
    bool wrongWay;       // the blinking warning is lit

    void Init() override;
    void DrawHUD(Font* font) override;
};

extern MiniGameHudData2ARickshaw rickshawHudData;

enum MiniGame2ARickshawState : int {
    kRickshawRaceIdle = 0,
    kRickshawRaceCountDown = 1,
    kRickshawRacePlay = 2,
    kRickshawRaceWin = 3,
    kRickshawRaceLose = 4,
};

class MiniGame2ARickshaw : public MiniGameProp {
  public:
    int dorvinLap;
    int rickshawLap;
    TriggerProp* checkpoints[kRickshawRaceCheckpoints]; // slot i holds "rickshaw_check_<i+1>"
    int numCheckpoints;
    u8 dorvinCheckpointFlags[kRickshawRaceCheckpoints];
    u8 rickshawCheckpointFlags[kRickshawRaceCheckpoints];
    OrnProp* rusko;
    Rickshaw* rickshaw;
    RuskoGokart* kart;
    OrnProp* crashed;
    OrnProp* finishLine;
    OrnProp* raceWall;
    OrnProp* sbn1;
    OrnProp* sbn2;
    int finishLights[kRaceLights]; // sub-objects of the finish line; -1 absent
    int rickshawDriverSubObject;   // "m_NN3_Body" in the rival's model; -1 absent
    float raceTime;
    float dorvinCheckpointTimes[kRickshawRaceCheckpoints][kRickshawRaceLaps];
    float rickshawCheckpointTimes[kRickshawRaceCheckpoints][kRickshawRaceLaps];
    float wrongWayTime;
    float tracedOil; // the kart's oil timer at the last update, for the trace
    int tracedBales; // the kart's smashed bales at the last update, for the trace
    int balesBefore; // ...and when the race began

    void Init() override;
    void Resolve() override;
    void Message(OrnMessage* message) override;
    MiniGameHudData* GetData() override;
    void Restart() override;

    void ClearDorvinCheckpointFlags();
    void ClearRickshawCheckpointFlags();
    int GetDorvinCheckpointsTouched() const;
    int GetRickshawCheckpointsTouched() const;
    void TestCheckpointTimes();

    void StateIdleInit();
    void StateCountDownInit();
    void StateCountDownDeinit();
    void StateCountDownUpdate();
    void StatePlayInit();
    void StatePlayUpdate();
    void StateWinInit();
    void StateLoseInit();

  private:
    // One racer's checkpoints this frame; true when its third lap is done (the state switched).
    bool HeroCheckpoints();
    bool RivalCheckpoints();
    void WrongWay();
    void WrongWayTime();
    void Bump();
    void ShowDriver(bool on);
    void ClearTables();
    void ResetBales();
    // 84, 86 and 88: the hero out of the kart where it stands, the camera back.
    void EndRace(int id);
    void TraceKart();
};

// The wrecked rickshaw shown after a won race, smoking with fire particles: five a pass near the
// camera, one far, on every (2d + 3)th frame, d its draw distance level.
class RickshawCrashed : public NyxProp {
  public:
    OrnVector3 pos;
    OrnVector3 rot;
    OrnVector3 scale;
    int frameCounter;
    float emitInterval;
    float nextEmitTime;
    float accumulatedTime;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;

    // Fire particles made by the last update.
    int emitted;

  private:
    void SpawnFire();
};
