// The boulder game's rules: the set-up and clean-up of its props on the minigame messages, the
// hero's lane hops and pushes, the companion's walk out and back, the dragons' spawns and the
// hits that knock them out or lose the game.
#include "game/minigames/boulder.h"

#include <string>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/random.h"
#include "engine/input/nyxinput.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/cutscene/cutsceneheroface.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/hero/collectable.h"
#include "game/hero/rusko.h"
#include "game/physics/gametools.h"
#include "game/triggers/eventmessage.h"
#include "game/triggers/triggerprop.h"

// The one HUD data object of the game: GetData hands it out, and Init and Restart both reset it.
MiniGameHudData3BBoulder boulderHudData;

// Rows are the stretch held in segment, columns the spawn point, and 1 allows the point. On the
// way out rows 0 and 1 allow none, so no dragon comes before stretch 2. Row 4 allows points 0 to
// 2: the allowed points lie two or more behind the stretch, so dragons come from behind.
const u8 nSpawnTableDOWN[kBoulderMarkers][kBoulderMarkers] = {
    {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0},
    {1, 1, 1, 0, 0, 0, 0}, {1, 1, 1, 1, 0, 0, 0}, {1, 1, 1, 1, 0, 0, 0},
};
// On the way back a stretch can have allowed points on both sides: row 3 allows 0, 1, 5 and 6.
// TrySpawn sends a dragon from a point at or below the stretch forward, and one from a higher
// point back.
const u8 nSpawnTableUP[kBoulderMarkers][kBoulderMarkers] = {
    {0, 0, 1, 1, 1, 1, 1}, {0, 0, 0, 1, 1, 1, 1}, {1, 0, 0, 0, 1, 1, 1}, {1, 1, 0, 0, 0, 1, 1},
    {1, 1, 0, 0, 0, 0, 1}, {1, 1, 1, 0, 0, 0, 1}, {1, 1, 1, 1, 0, 0, 0},
};

namespace {

using Rule = void (MiniGameProp::*)();
// Casts a method of the derived game to the base's pointer type that the state table stores.
// Calling it is valid only on a MiniGame3BBoulder, which is what Init passes to the state machine.
template <typename F> Rule R(F f) {
    return static_cast<Rule>(f);
}

// MiniGame3BBoulderState numbers these rows, so their order must follow that enum: row 2 is
// kBoulderGamePlay. A null slot has no rule to run.
const ImmediateFSM<MiniGameProp>::State MiniGame3BBoulderStateTable[] = {
    {R(&MiniGame3BBoulder::StateIdleInit), nullptr, R(&MiniGame3BBoulder::StateIdleUpdate),
     nullptr},
    {nullptr, nullptr, R(&MiniGame3BBoulder::StateCountDownUpdate), nullptr},
    {R(&MiniGame3BBoulder::StatePlayInit), nullptr, R(&MiniGame3BBoulder::StatePlayUpdate),
     nullptr},
    {R(&MiniGame3BBoulder::StateWinInit), nullptr, R(&MiniGame3BBoulder::StateWinUpdate), nullptr},
    {R(&MiniGame3BBoulder::StateLoseInit), nullptr, R(&MiniGame3BBoulder::StateLoseUpdate),
     nullptr},
};

// Minus a quarter turn, in radians.
const float kHeroYaw = -1.5707964f;
const int kStartLane = 3;
// Share of the remaining gap closed per second. At dt = 1/60 a step closes 8/60, about 0.13, so a
// hop from lane 3 to 2 first brings laneBlend to about 2.87.
const float kLaneEase = 8.0f;
// A lane divided by this is the fraction along the hero's path: lane 3 stands at 0.6 and the last,
// lane 4, at 0.8, so the path runs on past the last spot.
const float kLaneSpots = 5.0f;
// Path fraction per second: 1 / 0.02 gives 50 seconds out and as long back.
const float kWalkRate = 0.02f;
const float kLookAhead = 0.01f;
// The reaches are squared so that they compare with MagnitudeSquared without a root: 500 units
// here, 150 for kBoulderReachSq and 200 for kDragonReachSq.
const float kStretchReachSq = 250000.0f;
const float kStretchRise = 100.0f;
const float kSpawnInterval = 2.0f;
const float kFirstSpawn = 1.0f;
// Bounds one spawn attempt. Rows 0 and 1 of nSpawnTableDOWN allow no point, so drawing until one
// fits would never end there.
const int kSpawnDraws = 19;
const float kBoulderReachSq = 22500.0f;
const float kDragonReachSq = 40000.0f;
const float kRewardAbove = 50.0f;
const int kPushButton = 6;

OrnVector3 At(NyxUniformSpline* s, float t) {
    float inverse;
    return s->GetMeasure(t, &NyxSpline_PositionMixer, &inverse);
}

bool HasLength(const NyxUniformSpline& s) {
    return s.numNodes >= 2 && s.length > 0.0f;
}

void BuildPath(WaypointInfo* list, NyxUniformSpline* s) {
    // An empty list still gets an initialised spline, with a size of 1, so Deinit can treat both
    // paths alike. HasLength then turns it down for want of nodes.
    s->Init(list->count > 0 ? list->count : 1, true);
    for (int i = 0; i < list->count; i++)
        s->AddNode(*list->Get(i));
}

} // namespace

void MiniGameHudData3BBoulder::Init() {
    MiniGameHudData::Init();
}

void MiniGame3BBoulder::Init() {
    MiniGameProp::Init();
    type = kMiniGameBoulders;
    rewards.partName = "Lava_WeldingMask";
    rewards.isWeaponPart = false;
    boulderHudData.Init();
    for (MGDragon*& d : dragons)
        d = nullptr;
    for (RollingBoulder*& b : boulders)
        b = nullptr;
    rusko = nullptr;
    rewardPiece = rewardCandy = rewardHealth = nullptr;
    inventionSpawn = nullptr;
    dorvinWaypoints.Init();
    ruskoWaypoints.Init();
    // Blank splines together with pathsMade false tell Resolve and Deinit that there is nothing to
    // free yet.
    dorvinPath = NyxUniformSpline{};
    ruskoPath = NyxUniformSpline{};
    pathsMade = complete = false;
    dorvinPos = ruskoPos = ruskoLookAt = OrnVector3(0.0f, 0.0f, 0.0f);
    lane = kStartLane;
    laneBlend = float(kStartLane);
    dorvinYaw = savedDorvinYaw = kHeroYaw;
    ruskoProgress = 0.0f;
    returning = 0;
    lastStickX = 0.0f;
    spawnTimer = kFirstSpawn;
    segment = 0;
    lastSpawnPoint = -1;
    // No state has the value -1, so the first trace reports each prop that was found. An absent
    // prop also reads as -1 and stays silent.
    for (int& t : tracedBoulders)
        t = -1;
    for (int& t : tracedDragons)
        t = -1;
    fsm.Init(MiniGame3BBoulderStateTable, kBoulderGameIdle, this);
}

bool MiniGame3BBoulder::LoadLine(OrnIniLine* line) {
    if (MiniGameProp::LoadLine(line)) return true;
    if (ruskoWaypoints.LoadLine(line, OrnProp::loadInfo.pos, "WaypointsRusko")) return true;
    return dorvinWaypoints.LoadLine(line, OrnProp::loadInfo.pos, "WaypointsDorvin");
}

void MiniGame3BBoulder::Deinit() {
    MiniGameProp::Deinit();
    if (pathsMade) {
        dorvinPath.Deinit();
        ruskoPath.Deinit();
    }
    // Cleared once the paths are freed, so that a second Deinit or a later Resolve does not free
    // them again.
    pathsMade = false;
    dorvinWaypoints.Deinit();
    ruskoWaypoints.Deinit();
}

void MiniGame3BBoulder::Resolve() {
    MiniGameProp::Resolve();
    char name[32];
    for (int i = 0; i < kBoulderDragons; i++) {
        // The names count from 01 and the array from 0: dragons[0] is MGDragon_01.
        snprintf(name, sizeof name, "MGDragon_%02d", i + 1);
        dragons[i] = OrnPropCreation_AsBuilt<MGDragon>(OrnSceneManager::PropResolver_Resolve(name));
    }
    for (int i = 0; i < kBoulderLanes; i++) {
        snprintf(name, sizeof name, "BoulderGlow_%02d", i + 1);
        boulders[i] =
            OrnPropCreation_AsBuilt<RollingBoulder>(OrnSceneManager::PropResolver_Resolve(name));
    }
    inventionSpawn = OrnPropCreation_AsBuilt<TriggerProp>(
        OrnSceneManager::PropResolver_Resolve("BoulderInventionSpawn"));
    OrnSceneManager* scene = gb.sceneManager;
    rusko = OrnPropCreation_AsBuilt<Rusko>(scene ? scene->FindProp("Rusko") : nullptr);
    rewardPiece = rewards.part;
    rewardCandy = rewards.candy;
    rewardHealth = rewards.healthBonus;
    // Should Resolve run again, the old paths are freed before new ones are built over them.
    if (pathsMade) {
        dorvinPath.Deinit();
        ruskoPath.Deinit();
    }
    BuildPath(&dorvinWaypoints, &dorvinPath);
    BuildPath(&ruskoWaypoints, &ruskoPath);
    pathsMade = true;
    // The rules index the first dragon's markers and every prop unchecked: without them all
    // the game does not start.
    std::string missing;
    // Collects the names of what is absent, with a comma before each but the first: "Rusko,
    // BoulderGlow_02".
    auto lack = [&](bool ok, const std::string& what) {
        if (!ok) missing += (missing.empty() ? "" : ", ") + what;
    };
    lack(HasLength(dorvinPath), "a WaypointsDorvin path");
    lack(HasLength(ruskoPath), "a WaypointsRusko path");
    lack(rusko != nullptr, "Rusko");
    for (int i = 0; i < kBoulderLanes; i++)
        lack(boulders[i] != nullptr, "BoulderGlow_0" + std::to_string(i + 1));
    for (int i = 0; i < kBoulderDragons; i++) {
        // Both dragons need all seven points, because TrySpawn may offer either of them any
        // allowed index up to 6. The count is read only when the dragon exists.
        lack(dragons[i] != nullptr, "MGDragon_0" + std::to_string(i + 1));
        if (dragons[i])
            lack(dragons[i]->waypoints.count >= kBoulderMarkers,
                 "seven Waypoints of MGDragon_0" + std::to_string(i + 1));
    }
    // This flag is what lets Message and StatePlayUpdate use the props without null checks. Any
    // new prop they rely on needs its own check above.
    complete = missing.empty();
    if (!complete) {
        OSReport("Warning: MiniGame3BBoulder %d: the level lacks %s; the game's start zone stays "
                 "off\n",
                 id, missing.c_str());
        trigger.flags &= ~u32(kTriggerActive | kTriggerLoadedActive);
    }
    Restart();
}

// Puts the game back to its start but keeps the paths and the props found. Resolve calls it even
// when the level lacks props, hence the null checks.
void MiniGame3BBoulder::Restart() {
    MiniGameProp::Restart();
    boulderHudData.Init();
    lane = kStartLane;
    laneBlend = float(kStartLane);
    dorvinYaw = kHeroYaw;
    ruskoProgress = 0.0f;
    for (MGDragon* d : dragons)
        if (d) {
            d->Reset();
            Tools_SendMessage(d, kMsgDeactivate);
        }
    for (RollingBoulder* b : boulders)
        if (b) {
            b->Disable();
            b->Reset();
        }
    lastStickX = 0.0f;
    spawnTimer = kFirstSpawn;
    segment = 0;
    lastSpawnPoint = -1;
    fsm.SetState(this, kBoulderGameIdle);
    // Comes after the base's Restart so that the start zone ends up off whatever that call did to
    // the flags.
    if (!complete) trigger.flags &= ~u32(kTriggerActive | kTriggerLoadedActive);
}

MiniGameHudData* MiniGame3BBoulder::GetData() {
    return &boulderHudData;
}

void MiniGame3BBoulder::Update() {
    MiniGameProp::Update();
    TraceActors();
}

// Compares each state with the last one reported and prints only on a change, so a running game
// does not flood the log.
void MiniGame3BBoulder::TraceActors() {
    if (!traceOn) return;
    for (int i = 0; i < kBoulderLanes; i++) {
        const int s = boulders[i] ? boulders[i]->state : -1;
        if (s == tracedBoulders[i]) continue;
        tracedBoulders[i] = s;
        OSReport("boulder: %d state %d\n", i, s);
    }
    for (int i = 0; i < kBoulderDragons; i++) {
        const MGDragon* d = dragons[i];
        const int s = d ? d->state : -1;
        if (s == tracedDragons[i]) continue;
        tracedDragons[i] = s;
        const OrnVector3 at = d ? d->shownPos : OrnVector3(0.0f, 0.0f, 0.0f);
        OSReport("dragon: %d state %d at %.0f %.0f %.0f\n", i, s, double(at.x), double(at.y),
                 double(at.z));
    }
}

// ---- the scene ----

void MiniGame3BBoulder::PlaceHero() {
    if (!pathsMade) return;
    // Uses laneBlend rather than lane, so the hero slides between spots during a hop instead of
    // jumping.
    dorvinPos = At(&dorvinPath, laneBlend / kLaneSpots);
    Character* hero = gb.HeroCharacter();
    if (!hero) return;
    if (hero->matrix) {
        hero->matrix->SetIdentity();
        hero->matrix->SetRotationYaw(dorvinYaw);
        hero->matrix->SetTranslation(dorvinPos);
    }
    // The matrix and the movement position are both written, so the hero's drawn place and his
    // logical one agree.
    hero->movement.pos = dorvinPos;
}

void MiniGame3BBoulder::PlaceCompanion(bool walking) {
    if (!rusko || !pathsMade) return;
    // Takes ruskoProgress as it stands; Init and Restart are what set it to 0, the start of the
    // path.
    rusko->movement.pos = At(&ruskoPath, ruskoProgress);
    rusko->movement.vel = rusko->movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    returning = 0;
    rusko->SetMiniGameWalk(walking);
}

// Moves all three rewards, though SetUp enables at most one, so callers need not know which is on
// show.
void MiniGame3BBoulder::PutRewards(const OrnVector3& at) {
    if (rewardPiece) rewardPiece->SetPos(at);
    if (rewardCandy) rewardCandy->SetPos(at);
    if (rewardHealth) rewardHealth->SetPos(at);
}

void MiniGame3BBoulder::ResetBoulders(bool enable) {
    for (RollingBoulder* b : boulders) {
        if (!b) continue;
        b->Reset();
        if (enable)
            b->Enable();
        else
            b->Disable();
    }
}

void MiniGame3BBoulder::SendDragons(int id) {
    for (MGDragon* d : dragons)
        Tools_SendMessage(d, id);
}

void MiniGame3BBoulder::FreezeDragons() {
    for (MGDragon* d : dragons)
        if (d) d->Freeze();
}

void MiniGame3BBoulder::SetUp() {
    PlaceCompanion(false);
    Character* hero = gb.HeroCharacter();
    // Kept for CleanUp, which turns the hero back to this yaw when it warps him out.
    savedDorvinYaw = hero ? hero->movement.rot.y : kHeroYaw;
    PlaceHero();
    SendDragons(kMsgActivate);
    ResetBoulders(true);
    // All three rewards start from the piece's own restart position, so the prize stands in the
    // same place whichever one is shown.
    const OrnVector3 home = rewardPiece ? rewardPiece->restartPos : OrnVector3(0.0f, 0.0f, 0.0f);
    PutRewards(home);
    for (Collectable* c : {rewardPiece, rewardCandy, rewardHealth})
        if (c) c->Disable();
    Tools_SendMessage(rewardCandy, kMsgDeactivate);
    Tools_SendMessage(rewardHealth, kMsgDeactivate);
    // The wins so far choose the prize: none shows the piece, one the candy, and two or more the
    // health bonus.
    if (rewards.winCount == 0) {
        if (rewardPiece) rewardPiece->Enable();
        return;
    }
    Collectable* shown = rewards.winCount == 1 ? rewardCandy : rewardHealth;
    if (!shown) return;
    shown->Enable();
    Tools_SendMessage(shown, kMsgActivate);
}

void MiniGame3BBoulder::CleanUp(int id) {
    Hero_Warp(pos, savedDorvinYaw);
    fsm.SetState(this, kBoulderGameIdle);
    if (rusko) rusko->Restart();
    SendDragons(kMsgDeactivate);
    ResetBoulders(false);
    // After a win the rewards go to the invention spawn, or to the origin without one, and the
    // game restarts. After a quit or a loss they only return to their starting place.
    if (id == kMsgMiniGameWinEnded) {
        PutRewards(inventionSpawn ? MiniGame_PropPosition(inventionSpawn)
                                  : OrnVector3(0.0f, 0.0f, 0.0f));
        for (Collectable* c : {rewardPiece, rewardCandy, rewardHealth})
            if (c) c->Disable();
        Restart();
    } else if (rewardPiece) {
        PutRewards(rewardPiece->restartPos);
    }
    NyxSound_PlayMusic(kNyxMusicLevel, 0.0f, 0.0f, -1);
}

void MiniGame3BBoulder::Message(OrnMessage* message) {
    MiniGameProp::Message(message);
    // Messaged before its own set-up, or without the props it needs, it does nothing.
    if (!complete) return;
    switch (message->id) {
    case kMsgMiniGameSetUp:
        SetUp();
        break;
    case kMsgMiniGamePlay:
        // StateCountDownUpdate waits for this clock to pass 0, so it is zeroed before that state
        // is entered.
        stateTime = 0.0f;
        fsm.SetState(this, kBoulderGameCountDown);
        NyxSound_PlayMusic(kNyxMusicMinigame, 0.0f, 0.0f, 1);
        break;
    case kMsgMiniGameQuit:
    case kMsgMiniGameLose:
    case kMsgMiniGameWin:
        // No null check is needed: complete, tested above, means all five boulders were found.
        for (RollingBoulder* b : boulders) {
            b->Disable();
            b->Reset();
        }
        break;
    case kMsgMiniGameQuitEnded:
    case kMsgMiniGameLoseEnded:
    case kMsgMiniGameWinEnded:
        CleanUp(message->id);
        break;
    default:
        break;
    }
    Trace();
}

// ---- the rules ----

void MiniGame3BBoulder::StateCountDownUpdate() {
    // The count-down state holds only until the clock zeroed by the play message has moved on.
    if (stateTime > 0.0f) fsm.SetState(this, kBoulderGamePlay);
}

void MiniGame3BBoulder::StatePlayInit() {
    PlaceCompanion(true);
}

bool MiniGame3BBoulder::TrySpawn(const u8 (*table)[kBoulderMarkers]) {
    // Set before the draws, so a failed attempt also waits the full 2 seconds before the next.
    spawnTimer = kSpawnInterval;
    const int row = segment < 0 ? 0 : (segment >= kBoulderMarkers ? kBoulderMarkers - 1 : segment);
    for (int draw = 0; draw < kSpawnDraws; draw++) {
        const int p = OrnRand_Int(0, kBoulderMarkers);
        // The same point is not used twice running. In stretch 2 on the way out only point 0 is
        // allowed, so after a spawn there all 19 draws fail until the companion reaches stretch 3.
        if (p == lastSpawnPoint || !table[row][p]) continue;
        // The dragons are asked in order and the first to accept takes the point; points up to the
        // current stretch send it forward.
        for (MGDragon* d : dragons)
            if (d && d->Spawn(p, p <= segment)) {
                lastSpawnPoint = p;
                return true;
            }
        // An allowed point that no dragon accepts ends the attempt; no other point is tried.
        return false;
    }
    return false;
}

void MiniGame3BBoulder::StatePlayUpdate() {
    if (!complete) return;
    const float dt = gUpdateTimeDelta;
    // With player control off the null input is read instead, so the companion and dragons carry
    // on while the hero stays put.
    const NyxInput* in = gb.playerControlEnabled ? gb.input : gb.nullInput;
    const float stickX = in ? in->stickX : 0.0f;
    // 1. One lane a tilt; the stick must come back to rest first.
    Message_Boulder hop;
    hop.id = kMsgBoulder;
    hop.event = 0;
    Character* hero = gb.HeroCharacter();
    // A positive tilt lowers the lane and a negative one raises it. Requiring exactly 0 on the
    // previous update makes a held stick count once.
    if (stickX > 0.0f && lastStickX == 0.0f && lane > 0) {
        if (hero) hero->Message(&hop);
        // The lane changes at once while laneBlend catches up, so the push below already acts on
        // the new lane's boulder.
        lane--;
    }
    if (stickX < 0.0f && lastStickX == 0.0f && lane < kBoulderLanes - 1) {
        if (hero) hero->Message(&hop);
        lane++;
    }
    // 2. The push.
    if (in && in->current[kPushButton] != 0.0f && boulders[lane]->state == kBoulderReady)
        boulders[lane]->state = kBoulderRolling;
    // 3. The hero on his spot.
    laneBlend += kLaneEase * dt * (float(lane) - laneBlend);
    PlaceHero();
    // 4, 5. The companion's walk and the stretch it has reached.
    const OrnVector3* markers = dragons[0]->waypoints.points;
    int next;
    if (returning == 0) {
        ruskoProgress += kWalkRate * dt;
        if (ruskoProgress >= 1.0f) {
            ruskoProgress = 1.0f;
            returning = 1;
        }
        ruskoPos = At(&ruskoPath, ruskoProgress);
        ruskoLookAt =
            At(&ruskoPath, ruskoProgress + kLookAhead < 1.0f ? ruskoProgress + kLookAhead : 1.0f);
        // The stretch moves by one at most per update and is held at the last marker, index 6.
        next = segment + 1 < kBoulderMarkers - 1 ? segment + 1 : kBoulderMarkers - 1;
    } else {
        ruskoProgress -= kWalkRate * dt;
        if (ruskoProgress <= 0.0f) {
            ruskoProgress = 0.0f;
            returning = 0;
            fsm.SetState(this, kBoulderGameWin);
        }
        ruskoPos = At(&ruskoPath, ruskoProgress);
        // On the way back the look-ahead point lies at a lower fraction, which turns the companion
        // round; it is held at 0 near home.
        ruskoLookAt =
            At(&ruskoPath, ruskoProgress - kLookAhead > 0.0f ? ruskoProgress - kLookAhead : 0.0f);
        next = segment - 1 > 0 ? segment - 1 : 0;
    }
    const OrnVector3 marker = markers[next];
    // The height test is one-sided: being 100 or more above the marker fails, being below it does
    // not. Where the path passes over itself, this keeps an upper part from counting as the lower
    // one.
    if ((ruskoPos - marker).MagnitudeSquared() < kStretchReachSq &&
        ruskoPos.y - marker.y < kStretchRise)
        segment = next;
    // 6. A spawn attempt when it is due.
    if (spawnTimer == 0.0f) TrySpawn(returning ? nSpawnTableUP : nSpawnTableDOWN);
    // 7. The companion follows its path, facing its way.
    rusko->movement.pos = ruskoPos;
    // The companion is given the address of ruskoLookAt, so the point must be a member and not a
    // local of this update.
    rusko->followTarget = &ruskoLookAt;
    rusko->followVelocity = nullptr;
    // 8. On the way back it carries the reward.
    if (returning) PutRewards(ruskoPos + OrnVector3(0.0f, kRewardAbove, 0.0f));
    // 9. Rolling boulders against the companion and the walking dragons.
    for (RollingBoulder* b : boulders) {
        if (b->state != kBoulderRolling) continue;
        if ((b->pos - ruskoPos).MagnitudeSquared() < kBoulderReachSq) {
            fsm.SetState(this, kBoulderGameLose);
            FreezeDragons();
            b->Break();
        }
        // Boulders are tested before the dragons' own reach. A dragon near both a boulder and the
        // companion is dying by step 10, no longer counts as walking and cannot lose the game.
        for (MGDragon* d : dragons)
            if (d->Walking() && (d->shownPos - b->pos).MagnitudeSquared() < kBoulderReachSq) {
                d->state = kDragonDying;
                d->alpha = 1.0f;
                b->Break();
            }
    }
    // 10. A walking dragon reaching the companion.
    for (MGDragon* d : dragons)
        if (d->Walking() && (d->shownPos - ruskoPos).MagnitudeSquared() < kDragonReachSq)
            fsm.SetState(this, kBoulderGameLose);
    // 11.
    lastStickX = stickX;
    // Clamped to exactly 0 because the spawn step tests for equality with 0.
    spawnTimer = spawnTimer - dt > 0.0f ? spawnTimer - dt : 0.0f;
}

void MiniGame3BBoulder::StateWinInit() {
    // Stops the dragons first, then sends the win message, whose case in Message disables and
    // resets the boulders.
    FreezeDragons();
    if (rusko) rusko->SetMiniGameWalk(false);
    MiniGame_SendCurrent(kMsgMiniGameWin);
}

void MiniGame3BBoulder::StateLoseInit() {
    FreezeDragons();
    MiniGame_SendCurrent(kMsgMiniGameLose);
}
