// The river race: three laps of numbered buoy gates on the river of level "w3a", the hero on
// the companion's raft against the rival canoe. The minigame (MiniGame3ARiverRace) sets the
// race props up and clears them away on the minigame messages, counts down with the finish
// line's start lights, tracks both boats' buoys, laps and times, keeps the rival close, points
// the hero's arrow at the next buoy and pushes the raft off the canoe; its HUD data draws the
// lap and the split.
#pragma once
#include "game/minigames/minigame.h"
#include "game/minigames/racecourse.h"

class OrnParticleSystem;
class RaceCanoe;
class RuskoRaft;
class TriggerProp;

enum {
    kRiverRaceBuoys = 12,     // buoy gates the race follows
    kRiverRaceLaps = 3,       // laps to win, and lap slots of the times
    kRiverRaceBurst = 120,    // sparkles when the raft passes a buoy
    kRiverRaceEnemyKind = 36, // recorded as encountered at the count-down
};

class MiniGameHudData3ARiverRace : public MiniGameHudData {
  public:
    int lap;             // the raft's lap, from 0
    float split;         // canoe time minus raft time at the last compared buoy
    float splitShowTime; // seconds the split stays on screen
    bool wrongWay;       // never set in this race

    void Init() override;
    void DrawHUD(Font* font) override;
};

extern MiniGameHudData3ARiverRace riverRaceHudData;

enum MiniGame3ARiverRaceState : int {
    kRiverRaceIdle = 0,
    kRiverRaceCountDown = 1,
    kRiverRacePlay = 2,
    kRiverRaceWin = 3,
    kRiverRaceLose = 4,
};

class MiniGame3ARiverRace : public MiniGameProp {
  public:
    int dorvinLap;
    int canoeLap;
    TriggerProp* checkpoints[kRiverRaceBuoys]; // slot i holds "buoy_check_<i+1>"
    int numCheckpoints;
    u8 dorvinCheckpointFlags[kRiverRaceBuoys];
    int dorvinLastCheckpoint;
    u8 canoeCheckpointFlags[kRiverRaceBuoys];
    int canoeLastCheckpoint;
    OrnProp* rusko;
    RuskoRaft* raft;
    RaceCanoe* canoe;
    OrnProp* teleport;
    TriggerProp* spawn; // where the hero stands after a win
    OrnProp* cannibal;
    OrnProp* finishLine;
    int finishLights[kRaceLights]; // sub-objects of the finish line; -1 absent
    float dorvinCheckpointTimes[kRiverRaceBuoys][kRiverRaceLaps];
    float canoeCheckpointTimes[kRiverRaceBuoys][kRiverRaceLaps];
    float arrowTime;

    void Init() override;
    void Resolve() override;
    void Message(OrnMessage* message) override;
    MiniGameHudData* GetData() override;
    void Restart() override;

    void ClearDorvinCheckpointFlags();
    void ClearCanoeCheckpointFlags();
    void ClearDorvinCheckpointTimes();
    void ClearCanoeCheckpointTimes();
    int GetDorvinCheckpointsTouched() const;
    int GetCanoeCheckpointsTouched() const;
    void TestRaftCheckpointTimes();
    void TestCanoeCheckpointTimes();

    void StateIdleInit();
    void StateIdleUpdate();
    void StateCountDownInit();
    void StateCountDownDeinit();
    void StateCountDownUpdate();
    void StatePlayInit();
    void StatePlayDeinit();
    void StatePlayUpdate();
    void StateWinInit();
    void StateLoseInit();

  private:
    // One boat's buoys this frame; true when its third lap is done (the state has switched).
    bool RaftBuoys(float clock);
    bool CanoeBuoys(float clock);
    void ControlRival();
    // The buoy the raft heads for; -1 on a course without buoys.
    int NextBuoy() const;
    void PointArrow(int next);
    // Particles from the light system across gate i: `count` of them in `colour`.
    void Sparkle(int gate, int count, const OrnVector3& colour);
    void Bump();
    void RegisterCanoe();
    void HideLights();
    void SetArrow(OrnProp* target);
    // Every ending's last part: the cannibal back, the start zone armed, the machine idle.
    void EndRace();
    void TraceBuoy(int lap, int buoy, const char* boat, float scale);
    void TraceSplit();
};
