// The boulder driver: the launcher with a hand on port 0, for making the recorded input of a won
// boulder game in "w3b". It walks the hero into the game's start zone; once play begins, after
// each presented frame it reads the companion's walk, the dragons' places and the boulders'
// states and looks ahead: for each lane whose boulder is ready it plays the push forward, frame
// by frame, the hops to the lane first, the companion, the walking dragons and the boulders
// already rolling with it, and takes the first lane whose boulder would knock out a walking
// dragon while passing clear of the companion. The first push only rolls a boulder (his
// own lane's when it passes clear) to its lane's end. The script goes to the file given with
// --write when the program ends; a replay of that file with --input drives the same run.
//
//     dorvin_boulderdriver --write FILE LAUNCHER-OPTIONS... -- GAME-SWITCHES...
#include "engine/core/globals.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/boulder.h"
#include "host/input.h"
#include "tests/drivers/drivehand.h"

namespace {

// The walk from the terrace into the start zone.
const uint32_t kWalkFrom = 5, kWalkTo = 22;
const uint32_t kLookFrom = 30;
// The game's rates (a second's share of each path) and reaches, as it plays them.
const float kRollRate = 0.35f;
const float kDragonRate = 0.025f;
const float kCompanionRate = 0.02f;
const float kKnockReach = 150.0f;
// What the hand counts on: a knock only this close, the companion never nearer than this.
const float kSureKnock = 140.0f;
const float kClear = 170.0f;
const int kLookAhead = 150; // frames; a roll takes under 90
const int kStickFull = 127;

struct Foe {
    bool live;
    OrnVector3 shown;
    float fraction;
    bool forward;
};

struct Roller {
    RollingBoulder* boulder;
    float progress;
    int from; // the frame it sets off, counted from the next
    bool live;
};

OrnVector3 At(NyxUniformSpline* s, float t) {
    float inverse;
    return s->GetMeasure(t, &NyxSpline_PositionMixer, &inverse);
}

float DistanceSquared(const OrnVector3& a, const OrnVector3& b) {
    return (a - b).MagnitudeSquared();
}

// The frames from the next until the push, for a push on `lane`: one hop every other frame (the
// stick back at rest between), B with the last.
int PushDelay(int from, int lane) {
    const int hops = lane > from ? lane - from : from - lane;
    return hops == 0 ? 0 : 2 * (hops - 1);
}

// The push of `lane`'s boulder `delay` frames on, played forward with the game's walks: true when
// it knocks out a walking dragon no rolling boulder takes first and stays clear of the companion
// until then (or to its lane's end when `knock` is false, for a roll that only shows the lane).
bool PushWorks(MiniGame3BBoulder* game, int lane, int delay, bool knock) {
    const float dt = gUpdateTimeDelta;
    float progress = game->ruskoProgress;
    bool back = game->returning != 0;
    Foe foes[kBoulderDragons];
    for (int i = 0; i < kBoulderDragons; i++) {
        const MGDragon* d = game->dragons[i];
        foes[i] = {d->Walking(), d->shownPos, d->pathFraction, d->state == kDragonWalkForward};
    }
    Roller rollers[kBoulderLanes + 1];
    int count = 0;
    for (RollingBoulder* b : game->boulders)
        if (b->state == kBoulderRolling) rollers[count++] = {b, b->progress, 0, true};
    const int mine = count;
    rollers[count++] = {game->boulders[lane], 0.0f, delay, true};
    for (int f = 0; f < kLookAhead; f++) {
        if (back) {
            progress -= kCompanionRate * dt;
            if (progress <= 0.0f) return false; // home: nothing left to knock
        } else {
            progress += kCompanionRate * dt;
            if (progress >= 1.0f) {
                progress = 1.0f;
                back = true;
            }
        }
        const OrnVector3 companion = At(&game->ruskoPath, progress);
        for (Foe& d : foes) {
            if (!d.live) continue;
            const OrnVector3 target = At(&game->ruskoPath, d.fraction);
            d.fraction += (d.forward ? kDragonRate : -kDragonRate) * dt;
            if (d.fraction > 1.0f) {
                d.fraction = 1.0f;
                d.forward = false;
            } else if (d.fraction < 0.0f) {
                d.fraction = 0.0f;
                d.forward = true;
            }
            d.shown += (target - d.shown) * dt;
        }
        for (int r = 0; r < count; r++) {
            Roller& b = rollers[r];
            if (!b.live || f < b.from) continue;
            b.progress += kRollRate * dt;
            if (b.progress >= 1.0f) {
                if (r == mine) return !knock;
                b.live = false;
                continue;
            }
            const OrnVector3 at = At(&b.boulder->path, b.progress);
            if (r == mine && DistanceSquared(at, companion) < kClear * kClear) return false;
            for (Foe& d : foes) {
                if (!d.live) continue;
                const float reach = r == mine ? kSureKnock : kKnockReach;
                if (DistanceSquared(at, d.shown) >= reach * reach) continue;
                if (r == mine) return knock;
                d.live = false;
                b.live = false;
                break;
            }
        }
    }
    return false;
}

struct Plan {
    bool on = false;
    int lane = 0;
    bool shown = false;     // the first push, to the lane's end, is made
    uint32_t lastMoved = 0; // the last frame the stick was tilted or B held
    bool won = false;
};
Plan sPlan;

void Act(uint32_t next, MiniGame3BBoulder* game) {
    // The stick comes back to rest, and B is let go, for a frame after each move.
    if (sPlan.lastMoved + 1 == next) {
        DriveHand_Hold(next, 0, 0);
        return;
    }
    if (!sPlan.on) {
        for (int step = 0; step < 2 * kBoulderLanes - 1 && !sPlan.on; step++) {
            // The nearest lanes first, the hero's own, then one north, one south, and so on.
            const int lane = game->lane + (step % 2 ? (step + 1) / 2 : -(step / 2));
            if (lane < 0 || lane >= kBoulderLanes) continue;
            if (game->boulders[lane]->state != kBoulderReady) continue;
            const bool knock = sPlan.shown;
            if (PushWorks(game, lane, PushDelay(game->lane, lane), knock)) {
                sPlan.on = true;
                sPlan.lane = lane;
                sPlan.shown = true;
            }
        }
        if (!sPlan.on) return;
    }
    const int hops = sPlan.lane - game->lane;
    sPlan.lastMoved = next;
    if (hops == 0) {
        sPlan.on = false;
        DriveHand_Hold(next, kHostPadB, 0);
        return;
    }
    // A tilt left hops one spot south (the next lane), right one north; B with the last hop.
    const bool last = hops == 1 || hops == -1;
    if (last) sPlan.on = false;
    DriveHand_Hold(next, last ? kHostPadB : 0, hops > 0 ? -kStickFull : kStickFull);
}

void DriveFrame(uint32_t next) {
    if (next == kWalkFrom || next == kWalkTo)
        DriveHand_Hold(next, 0, 0, next == kWalkFrom ? 127 : 0);
    OrnSceneManager* scene = next >= kLookFrom ? gb.sceneManager : nullptr;
    auto* game = OrnPropCreation_AsBuilt<MiniGame3BBoulder>(
        scene ? scene->FindProp("MiniGame3BBoulder") : nullptr);
    if (!game || !game->complete || sPlan.won) return;
    if (game->fsm.GetState() == kBoulderGameWin) {
        sPlan.won = true;
        DriveHand_Hold(next, 0, 0);
        return;
    }
    if (game->fsm.GetState() != kBoulderGamePlay || !gb.playerControlEnabled) return;
    Act(next, game);
}

const DriveHand kBoulderHand = {
    "dorvin_boulderdriver",
    "# The boulder game in \"w3b\" won (launcher frames, 30 a second), as the boulder driver\n"
    "# plays it: the hero walks south into the start zone; in play he rolls his lane's boulder\n"
    "# to its lane's end once, then hops (the stick left south, right north, at rest between)\n"
    "# to a lane whose boulder, pushed (B), will knock out a walking dragon and pass clear of\n"
    "# the companion, until the companion is home with the reward.\n",
    DriveFrame,
};

} // namespace

int main(int argc, char** argv) {
    return DriveHand_Main(argc, argv, kBoulderHand);
}
