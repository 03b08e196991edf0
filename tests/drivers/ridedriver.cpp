// The ride driver: the launcher with a steering hand on port 0, for making the recorded input of
// the robot battle in "w6c". After each presented frame it reads the ride's place and heading,
// the camera's and the battle cogs', and puts the pad for the next frame into the running input
// script: for each battle cog in turn it drives round to the wheel's face, creeps up until the
// gum gun's muzzle is just short of the wheel, and fires (B) while the cog's flashing field is
// down until the cog is jammed. In rounds 6 and 7 it keeps clear of the boss (and runs from
// its ground pound) meanwhile, taking the cogs in the order the boss leaves them free, and once
// the cogs are done in round 6 gums the boss standing on the floor until it is fully gummed and
// waits in front of it for the collapse to come down on the ride; while its arm blows up the
// ride drives round to that arm's side, the camera turned (the C-stick) onto the arm and kept on
// it until the boss, without it, first leaves the floor. In round 8
// it then waits south of the walkway, gums the boss idling on the floor (its muzzle's line on
// it) so that it spins the gum off, grabs it (Y) at its next idle with the claw's reach on its
// chest, drives out toward the wall holding it and throws it (Y); then it lets go. With --mines
// it leaves the cogs and drives toward the nearest of the boss's mines in play. The script goes
// to the file given with --write when the program ends; a replay of that file with --input
// drives the same run. With --save the game is first saved from the pause menu to the card's
// first slot, which the autosave then writes to.
//
//     dorvin_ridedriver [--mines | --save] --write FILE LAUNCHER-OPTIONS... -- GAME-SWITCHES...
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "game/bosses/dorvinbot.h"
#include "game/bosses/vexobot.h"
#include "game/bosses/vexobotmine.h"
#include "game/bosses/w6ccontroller.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/gameglobals.h"
#include "game/pause/pausemenu.h"
#include "game/props/machines/gadgetmachines.h"
#include "host/input.h"
#include "tests/drivers/drivehand.h"
#include "ui/framework/uielements.h"
#include "ui/framework/uiscreen.h"
#include "ui/framework/uiwidgets.h"

namespace {

const uint32_t kLookFrom = 120;
const int kCogs = 5;
// The cogs in the order the ride visits them from its battle point, each fired at along z (the
// wheel's face) from the side away from the arena's middle.
const int kCogOrder[kCogs] = {4, 3, 2, 1, 0};
const float kCogAimZ[kCogs] = {1.0f, 1.0f, -1.0f, -1.0f, -1.0f};
const float kClose = 60.0f;      // the muzzle stops this short of the cog's middle
const float kLeadIn = 700.0f;    // the approach starts this far behind that
const float kNear = 120.0f;      // the approach's first point counts as reached within this
const float kLetGo = 150.0f;     // the stick let go this far from the cog (the ride glides on)
const float kFireFrom = 10.0f;   // a shot from this far short of the cog's middle
const float kFireTo = 170.0f;    // up to this far jams it at once
const float kAside = 70.0f;      // the muzzle's line passes the cog's middle within this
const float kCreep = 0.5f;       // the stick while lining up
const int kStickFull = 71;       // the edge of the conditioned stick's circle
const float kCogBlocks = 250.0f; // a straight way this close to a cog's middle runs into it
const float kCogPass = 450.0f;   // and goes past its side this far out instead
const int kMissesToRetry = 5;    // shots lost in a row before the cog is approached again

OrnVector3 Flat(const OrnVector3& v) {
    const float m = std::sqrt(v.x * v.x + v.z * v.z);
    return m > 0.0f ? OrnVector3(v.x / m, 0.0f, v.z / m) : OrnVector3(0.0f, 0.0f, 0.0f);
}

float FlatDistance(const OrnVector3& a, const OrnVector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The raw stick that drives the ride along world direction `d` (xz), scaled by `amount`: the ride
// thrusts along the camera's forward times the stick's y plus its right (z, -x) times x.
void StickFor(const OrnVector3& d, float amount, int* sx, int* sy) {
    const OrnVector3 f = Flat(gb.camera ? gb.camera->GetXZDir() : OrnVector3(0.0f, 0.0f, -1.0f));
    const OrnVector3 r(f.z, 0.0f, -f.x);
    const float x = d.x * r.x + d.z * r.z, y = d.x * f.x + d.z * f.z;
    *sx = int(std::lround(x * amount * kStickFull));
    *sy = int(std::lround(y * amount * kStickFull));
}

// Where to head for `to` from `from`: past the side of the cog at `cog` (`side` across its
// face) when the straight way runs into it.
OrnVector3 Detour(const OrnVector3& from, const OrnVector3& to, const OrnVector3& cog,
                  const OrnVector3& side) {
    const float ex = to.x - from.x, ez = to.z - from.z, len2 = ex * ex + ez * ez;
    if (len2 <= 0.0f) return to;
    float t = ((cog.x - from.x) * ex + (cog.z - from.z) * ez) / len2;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const OrnVector3 nearest(from.x + ex * t, 0.0f, from.z + ez * t);
    if (t <= 0.0f || t >= 1.0f || FlatDistance(nearest, cog) > kCogBlocks) return to;
    const float across = (from.x - cog.x) * side.x + (from.z - cog.z) * side.z;
    return cog + side * (across < 0.0f ? -kCogPass : kCogPass);
}

enum Step { kApproach, kLineUp, kFire, kDone };

struct Plan {
    int cog = 0;
    Step step = kApproach;
    uint32_t waitUntil = 0;
    int misses = 0; // shots at the cog since it was last lined up
};
Plan sPlan;

// ---- round 6: the boss gummed until it collapses and loses its right arm ----

bool sMineRun = false; // "--mines": no cogs; the ride drives into the boss's mines

const float kPoundOver = 400.0f;  // a boss over the ride this close is about to drop on it
const float kPoundClear = 600.0f; // from then until its landing ring is gone, the ride keeps
                                  // this far from it
const float kBossClear = 400.0f;  // and otherwise about this far
const float kEdgeFrom = 1500.0f;  // the way away bends toward the middle beyond this radius
const float kEdgeBend = 500.0f;   // by one more per this much further out
const float kRunAlong = 0.7f;     // runs (X) when facing the way away this well (cosine)

bool sDodging = false;

// In the rounds that pound, the next cog is chosen each time the ride sets out for one: of
// those not jammed, the nearest to the ride that the boss is not near (a jammed cog's gum holds
// only so long, so a cog the boss stands by is left for later rather than waited for); the way
// there is run while it is long. -1 until chosen.
int sCollapseCog = -1;
const float kBossNear = 900.0f; // a cog with the boss this close is left for later
const float kRunFrom = 600.0f;  // the way to a cog is run while longer than this

// A cog counts as jammed with its gum on and its field off (gum can stand on it briefly while
// the field is on).
bool CollapseJammed(const ShieldedCog* cog) {
    return cog->gum.IsActive() && !cog->FieldOn();
}

ShieldedCog* CollapseCog(OrnSceneManager* scene, int cog) {
    char name[16];
    std::snprintf(name, sizeof(name), "vexo_cog%d", cog);
    return dynamic_cast<ShieldedCog*>(scene->FindProp(name));
}

// The cog to set out for next (its place in kCogOrder), or -1 when all five are jammed.
int CollapseChoose(OrnSceneManager* scene, DorvinBot* ride, Vexobot* boss) {
    int best = -1;
    float score = 0.0f;
    for (int i = 0; i < kCogs; i++) {
        auto* cog = CollapseCog(scene, kCogOrder[i]);
        if (!cog || !cog->matrix || CollapseJammed(cog)) continue;
        const OrnVector3 at = cog->matrix->GetTranslation();
        const float fromBoss = FlatDistance(at, boss->GetPosition());
        const float s =
            FlatDistance(at, ride->movement.pos) + (fromBoss < kBossNear ? 1e5f - fromBoss : 0.0f);
        if (best < 0 || s < score) {
            score = s;
            best = i;
        }
    }
    return best;
}

Vexobot* sAvoid = nullptr; // the boss the ride keeps clear of, in the rounds that pound

// The pad as the plan wants it, the stick bent away from the boss while the ride is within
// kBossClear of it (its arms and fists hurt).
void CollapseHold(uint32_t next, uint16_t buttons, int sx, int sy) {
    const auto* ride = sAvoid && gb.sceneManager
                           ? dynamic_cast<DorvinBot*>(gb.sceneManager->FindProp("DorvinBot"))
                           : nullptr;
    const float d = ride ? FlatDistance(ride->movement.pos, sAvoid->GetPosition()) : 0.0f;
    if (!ride || d >= kBossClear) {
        DriveHand_Hold(next, buttons, sx, sy);
        return;
    }
    const OrnVector3 f = Flat(gb.camera ? gb.camera->GetXZDir() : OrnVector3(0.0f, 0.0f, -1.0f));
    const OrnVector3 r(f.z, 0.0f, -f.x);
    const float x = float(sx) / kStickFull, y = float(sy) / kStickFull;
    const OrnVector3 want = r * x + f * y;
    const OrnVector3 away = Flat(ride->movement.pos - sAvoid->GetPosition());
    const OrnVector3 bent = want + away * (2.0f * (kBossClear - d) / kBossClear);
    StickFor(Flat(bent), 1.0f, &sx, &sy);
    DriveHand_Hold(next, buttons, sx, sy);
}

// On the way to a cog (`way`, `far` off): at a run (X) while far and the facing leads that way
// well enough (a run turns slowly).
void CollapseRun(uint32_t next, DorvinBot* ride, const OrnVector3& way, float far) {
    const OrnVector3 ahead = Flat(ride->Facing());
    const bool run = far >= kRunFrom && ahead.x * way.x + ahead.z * way.z >= kRunAlong;
    int sx = 0, sy = 0;
    StickFor(way, 1.0f, &sx, &sy);
    CollapseHold(next, run ? kHostPadX : 0, sx, sy);
}

// The ground pound lands with a ring that hurts within 400: in the rounds that pound, from the
// moment the boss hangs close over the ride until its ring is gone, the ride drives away from
// it while it is near. True while it does (the pad is set); the cog being lined up is
// approached again afterwards.
bool CollapseDodge(uint32_t next, DorvinBot* ride, Vexobot* boss) {
    const int round = boss->Round();
    const OrnVector3 pos = ride->movement.pos;
    const float d = FlatDistance(pos, boss->GetPosition());
    const int phase = boss->SubState() == kVexGroundPound ? boss->poundPhase : -1;
    const bool pounding = (phase == Vexobot::kPoundOverTarget && d < kPoundOver) ||
                          phase == Vexobot::kPoundDropping || phase == Vexobot::kPoundBounced ||
                          boss->ringTimer > 0.0f;
    const bool battle = round == kW6CRoundBattle1 || round == kW6CRoundBattle2;
    sAvoid = battle ? boss : nullptr;
    if (!battle || !pounding || d > kPoundClear) {
        if (sDodging && sPlan.step != kDone) {
            sPlan.step = kApproach;
            sCollapseCog = -1; // chosen again from where the boss is now
        }
        sDodging = false;
        return false;
    }
    sDodging = true;
    // Away from the boss, bent back toward the middle near the arena's edge; at a run along
    // the facing when that leads away well enough (a run turns slowly).
    OrnVector3 e = Flat(pos - boss->GetPosition());
    const float r = std::sqrt(pos.x * pos.x + pos.z * pos.z);
    if (r > kEdgeFrom) e = Flat(e - Flat(pos) * ((r - kEdgeFrom) / kEdgeBend));
    const OrnVector3 ahead = Flat(ride->Facing());
    const bool run = ahead.x * e.x + ahead.z * e.z > kRunAlong;
    int sx = 0, sy = 0;
    StickFor(run ? ahead : e, 1.0f, &sx, &sy);
    DriveHand_Hold(next, run ? kHostPadX : 0, sx, sy);
    return true;
}

// ---- the mines: the ride driven into them until it explodes ----

// Toward the nearest mine in play, if any; else the stick let go.
void MineFrame(uint32_t next, DorvinBot* ride, Vexobot* boss) {
    const VexobotMine* nearest = nullptr;
    float best = 0.0f;
    OrnProp** mines = boss ? boss->mines.First() : nullptr;
    for (int i = 0; mines && mines[i]; i++) {
        const auto* mine = dynamic_cast<const VexobotMine*>(mines[i]);
        if (!mine || mine->State() == kMineDormant) continue;
        const float d = FlatDistance(mine->movement.pos, ride->movement.pos);
        if (!nearest || d < best) {
            nearest = mine;
            best = d;
        }
    }
    int sx = 0, sy = 0;
    if (nearest) StickFor(Flat(nearest->movement.pos - ride->movement.pos), 1.0f, &sx, &sy);
    DriveHand_Hold(next, 0, sx, sy);
}

// ---- after the cogs: the boss gummed, grabbed and thrown into the wall ----

const OrnVector3 kWaitAt(0.0f, 0.0f, -1100.0f); // where the ride waits for the boss to land
const float kGumFrom = 1300.0f;                 // the idle boss gummed from within this
const float kGunNear = 100.0f;                  // the boss gummed no nearer than this to the muzzle
const float kGunAside = 50.0f;    // the muzzle's line within this of the boss's middle
const float kClawAhead = 215.0f;  // the reached claw ahead of the ride's middle
const float kClawAcross = 150.0f; // and this far to its right
const float kGrabOut = 400.0f;    // turned away from the chest, the ride goes out this far first
const float kGrabNear = 40.0f;    // the reached claw counts as on the chest within this
const float kStill = 40.0f;       // the ride counts as standing below this speed
const float kThrowOut = 2350.0f;  // the throw from this far out, the wall 950 beyond
const float kThrowFacing = 0.9f;  // facing the wall within about 25 degrees

enum GrabStep { kGrabGum, kGrabSpin, kGrabIn, kGrabReach, kThrowDrive, kThrowGone };

struct GrabPlan {
    GrabStep step = kGrabGum;
    bool spinning = false;
    bool away = false;
    uint32_t waitUntil = 0;
};
GrabPlan sGrab;

float FacingToward(const DorvinBot* ride, const OrnVector3& to) {
    const OrnVector3 f = Flat(ride->Facing()), d = Flat(to - ride->movement.pos);
    return f.x * d.x + f.z * d.z;
}

bool BossIdle(const Vexobot* boss) {
    return (boss->SubState() == kVexAttackIdleWait || boss->SubState() == kVexAttackIdle) &&
           boss->GetPosition().y < 60.0f;
}

// The point to steer toward for the gun's muzzle line to come onto `at`: the muzzle is off to
// the ride's side, and the stick's direction lags the facing, so the line's miss is added on.
OrnVector3 GunAim(DorvinBot* ride, const OrnVector3& at) {
    const OrnVector3 pos = ride->movement.pos;
    if (!ride->model || ride->gunMuzzle < 0) return at;
    const OrnVector3 muzzle = ride->model->GetRefPointWorldPosition(ride->gunMuzzle);
    const OrnVector3 f = Flat(ride->Facing());
    const OrnVector3 r(f.z, 0.0f, -f.x);
    const OrnVector3 o = muzzle - pos, v = at - muzzle;
    const float across = o.x * r.x + o.z * r.z, aside = v.x * r.x + v.z * r.z;
    return at - r * across + r * (3.0f * aside);
}

// Whether the gun's muzzle line passes within the boss's body, ahead.
bool OnGunLine(DorvinBot* ride, const OrnVector3& at) {
    const OrnVector3 muzzle = ride->model && ride->gunMuzzle >= 0
                                  ? ride->model->GetRefPointWorldPosition(ride->gunMuzzle)
                                  : ride->movement.pos;
    const OrnVector3 ahead = Flat(ride->Facing());
    const OrnVector3 v = at - muzzle;
    const float range = v.x * ahead.x + v.z * ahead.z;
    const float aside = v.x * ahead.z - v.z * ahead.x;
    return range > kGunNear && std::fabs(aside) < kGunAside;
}

// One press of a button for the next frame (the stick let go), the next press no sooner than
// `gap` frames on (`*waitUntil`).
void Press(uint32_t next, uint16_t button, uint32_t gap, uint32_t* waitUntil) {
    DriveHand_Hold(next, button, 0, 0);
    *waitUntil = next + gap;
}

void GrabFrame(uint32_t next, DorvinBot* ride, Vexobot* boss) {
    const OrnVector3 pos = ride->movement.pos;
    const OrnVector3 at = boss->GetPosition();
    const float speed = std::sqrt(ride->movement.vel.x * ride->movement.vel.x +
                                  ride->movement.vel.z * ride->movement.vel.z);
    int sx = 0, sy = 0;
    switch (sGrab.step) {
    case kGrabGum:
        // Waiting south of the walkway for the boss to come down from laying mines, then gum on
        // it, for it to spin off.
        if (boss->gum.stuckCount > 0) {
            sGrab.step = kGrabSpin;
        } else if (!BossIdle(boss) || boss->bForceFieldOn || FlatDistance(pos, at) > kGumFrom) {
            if (FlatDistance(pos, kWaitAt) > kNear) StickFor(Flat(kWaitAt - pos), 1.0f, &sx, &sy);
        } else if (!OnGunLine(ride, at)) {
            StickFor(Flat(GunAim(ride, at) - pos), kCreep, &sx, &sy);
        } else if (ride->gunCooldown < 0.0f && next >= sGrab.waitUntil) {
            Press(next, kHostPadB, 10, &sGrab.waitUntil);
            return;
        }
        break;
    case kGrabSpin:
        // It spins the gum off and lunges at the ride; at its idle after that, the grab.
        sGrab.spinning = sGrab.spinning || boss->SubState() == kVexGloopSpin;
        if (sGrab.spinning && BossIdle(boss)) sGrab.step = kGrabIn;
        break;
    case kGrabIn: {
        // Creeping in with the reached claw's line kept on the chest, stopped with it there.
        if (!BossIdle(boss)) break;
        const OrnVector3 f = Flat(ride->Facing());
        const OrnVector3 r(f.z, 0.0f, -f.x);
        const OrnVector3 chest = boss->model && boss->chestNode >= 0
                                     ? boss->model->GetNodeWorldPosition(boss->chestNode)
                                     : at;
        const OrnVector3 claw = pos + f * kClawAhead - r * kClawAcross;
        const OrnVector3 m = chest - claw;
        const float across = m.x * r.x + m.z * r.z, ahead = m.x * f.x + m.z * f.z;
        const bool there = std::fabs(ahead) < kGrabNear && std::fabs(across) < 2.0f * kGrabNear;
        const bool far = FlatDistance(pos, chest) > kGrabOut;
        if (far) sGrab.away = false;
        if (!there && !far && ahead < -kGrabNear) sGrab.away = true;
        if (!there && !sGrab.away) {
            const OrnVector3 to = chest + r * (kClawAcross + 3.0f * across);
            StickFor(Flat(to - pos), kCreep, &sx, &sy);
        } else if (!there) {
            // Past it or turned away: out and in again.
            sGrab.away = true;
            StickFor(Flat(pos - chest), 1.0f, &sx, &sy);
        } else if (speed < kStill && next >= sGrab.waitUntil) {
            sGrab.step = kGrabReach;
            Press(next, kHostPadY, 15, &sGrab.waitUntil);
            return;
        }
        break;
    }
    case kGrabReach:
        if (ride->armState == kDorvinBotArmSpinning)
            sGrab.step = kThrowDrive;
        else if (ride->armState == kDorvinBotArmReady && next >= sGrab.waitUntil)
            sGrab.step = kGrabIn; // missed: round again
        break;
    case kThrowDrive: {
        // Out toward the wall, facing it, then the throw.
        const OrnVector3 out = Flat(pos);
        const bool outThere = std::sqrt(pos.x * pos.x + pos.z * pos.z) > kThrowOut;
        if (!outThere || FacingToward(ride, pos + out * 1000.0f) < kThrowFacing) {
            StickFor(Flat(out * (kThrowOut + 1000.0f) - pos), kCreep, &sx, &sy);
        } else if (next >= sGrab.waitUntil) {
            sGrab.step = kThrowGone;
            Press(next, kHostPadY, 15, &sGrab.waitUntil);
            return;
        }
        break;
    }
    default:
        break;
    }
    DriveHand_Hold(next, 0, sx, sy);
}

// ---- round 6 after the cogs: the boss gummed until it collapses ----

const float kGumNear = 650.0f;    // gummed from no nearer than this (its fists and arms reach)
const float kGumBack = 950.0f;    // and when nearer, backed off to this first
const float kCrushAt = 250.0f;    // fully gummed, the ride waits this far in front of it
const float kCrushNear = 40.0f;   // within this of that point it stands
const float kCrushLead = 1400.0f; // coming in from this far out (the camera trailing behind)
const float kArmSide = 700.0f;    // its arm blowing up, the ride drives round to this far out on
                                  // that arm's side,
const float kWatchOff = -0.12f;   // with the arm's bearing from the camera kept this far
                                  // (radians) off its line,
const float kWatchSlack = 0.05f;  // give or take this,
const float kWatchGain = 2.4f;    // the C-stick full at about 24 degrees off
const uint32_t kGumGap = 3;       // frames between a press and the next (a press is an edge)

struct GumPlan {
    bool back = false;    // backing off to kGumBack
    bool lined = false;   // on the line in to the crush's point
    bool crushed = false; // knocked back by the collapse
    bool watched = false; // the boss left the floor after it
    bool blowing = false; // its arm blowing up, as last seen
    bool gone = false;    // and gone since
    bool up = false;      // the boss off the floor, as last seen
    uint32_t waitUntil = 0;
};
GumPlan sGum;

bool GumOnFloor(const Vexobot* boss) {
    return boss->GetPosition().y < 60.0f && boss->SubState() != kVexGroundPound;
}

// While its arm blows up: once the crush's knock-back is over the ride drives round to the side
// of that arm (seen from in front the ride's own body hides it), and the camera is turned (the
// C-stick) to keep the arm just off its line, beside the ride, and drawn back.
void ArmWatch(uint32_t next, DorvinBot* ride, Vexobot* boss) {
    int cx = 0, sx = 0, sy = 0;
    if (ride->pushTimer > 0.0f) sGum.crushed = true;
    const OrnVector3 at = boss->GetPosition();
    const int node = boss->armNodes[boss->explodeArm == 0 ? 0 : 1][1];
    const OrnVector3 arm = boss->model && node >= 0 ? boss->model->GetNodeWorldPosition(node) : at;
    const OrnVector3 side = at + Flat(arm - at) * kArmSide;
    if (sGum.crushed && ride->pushTimer <= 0.0f && FlatDistance(ride->movement.pos, side) > kNear)
        StickFor(Flat(side - ride->movement.pos), 1.0f, &sx, &sy);
    if (gb.camera) {
        const OrnVector3 look = Flat(gb.camera->GetXZDir());
        const OrnVector3 to = Flat(arm - gb.camera->GetPos());
        const float off = std::atan2(look.x * to.z - look.z * to.x, look.x * to.x + look.z * to.z);
        const float e = (off - kWatchOff) * kWatchGain;
        if (std::fabs(off - kWatchOff) > kWatchSlack)
            cx = int(std::lround(std::fmax(-1.0f, std::fmin(1.0f, e)) * kStickFull));
    }
    DriveHand_HoldWithCamera(next, 0, sx, sy, cx, kStickFull);
}

// The frames (the last one presented) at which the arm begins to blow up, is gone and the boss
// next leaves the floor, for the run's checks to place its screenshots by.
void ArmReport(uint32_t next, const Vexobot* boss) {
    const bool blowing = boss->explodeStrength > 0.0f;
    const int arm = boss->explodeArm == 0 ? 0 : 1;
    if (blowing && !sGum.blowing) std::printf("ridedriver: frame %u arm blowing up\n", next - 1);
    if (!blowing && sGum.blowing && boss->armPresent[arm] == 0)
        std::printf("ridedriver: frame %u arm %d gone\n", next - 1, arm);
    const bool up = boss->GetPosition().y >= 60.0f;
    if (sGum.gone && up && !sGum.up)
        std::printf("ridedriver: frame %u boss off the floor\n", next - 1);
    sGum.gone = sGum.gone || (!blowing && sGum.blowing);
    sGum.up = up;
    sGum.blowing = blowing;
}

// With the field down in the first battle round, the boss standing on the floor is gummed from
// a distance, its muzzle's line on it, at the gun's rate; once it is fully gummed the ride waits
// in front of it for the collapse to come down on it. In the next rounds the ride stands still.
// False in the other rounds (the pad is not set).
bool GumFrame(uint32_t next, DorvinBot* ride, Vexobot* boss) {
    const int round = boss->Round();
    if (round != kW6CRoundBattle1 && round != kW6CRoundBattle2) return false;
    const OrnVector3 pos = ride->movement.pos;
    const OrnVector3 at = boss->GetPosition();
    const float d = FlatDistance(pos, at);
    int sx = 0, sy = 0;
    // The arm blowing up, and then the boss standing without it until it first leaves the floor.
    ArmReport(next, boss);
    if (sGum.crushed && !sGum.watched && !GumOnFloor(boss)) sGum.watched = true;
    if ((round == kW6CRoundBattle1 && boss->explodeStrength > 0.0f) ||
        (sGum.crushed && !sGum.watched)) {
        ArmWatch(next, ride, boss);
        return true;
    }
    if (round != kW6CRoundBattle1 || boss->bForceFieldOn) {
        DriveHand_Hold(next, 0, 0, 0);
        return true;
    }
    if (boss->bFullyGummed) {
        // In front of it on the side of the arena's middle (where the camera behind the ride
        // has room), close enough for its chest to come down on the ride as it falls: from a
        // point further out on that line, creeping in facing it (it turns to face the ride).
        const OrnVector3 mid = Flat(OrnVector3(-at.x, 0.0f, -at.z));
        const OrnVector3 lead = at + mid * kCrushLead, spot = at + mid * kCrushAt;
        if (FlatDistance(pos, spot) > kCrushLead + kNear) sGum.lined = false;
        if (!sGum.lined && FlatDistance(pos, lead) < kNear) sGum.lined = true;
        if (!sGum.lined)
            StickFor(Flat(lead - pos), 1.0f, &sx, &sy);
        else if (FlatDistance(pos, spot) > kCrushNear)
            StickFor(Flat(spot - pos), kCreep, &sx, &sy);
        DriveHand_Hold(next, 0, sx, sy);
        return true;
    }
    if (d < kGumNear) sGum.back = true;
    if (d > kGumBack) sGum.back = false;
    if (sGum.back) {
        StickFor(Flat(pos - at), 1.0f, &sx, &sy);
    } else if (!GumOnFloor(boss) || d > kGumFrom) {
        if (d > kGumFrom) StickFor(Flat(at - pos), 1.0f, &sx, &sy);
    } else if (!OnGunLine(ride, at)) {
        StickFor(Flat(GunAim(ride, at) - pos), kCreep, &sx, &sy);
    } else if (ride->gunCooldown < 0.0f && next >= sGum.waitUntil) {
        Press(next, kHostPadB, kGumGap, &sGum.waitUntil);
        return true;
    }
    CollapseHold(next, 0, sx, sy);
    return true;
}

// ---- the save prelude: the game saved from the pause menu before the battle ----

bool sSaveRun = false; // "--save": the game is saved to the card's first slot first

enum SaveStep { kSaveOpen, kSaveToButton, kSaveSlot, kSaveNotice, kSaveClose, kSaveDone };

struct SavePlan {
    SaveStep step = kSaveOpen;
    uint32_t waitUntil = 0;
};
SavePlan sSave;

const uint32_t kSaveSettle = 10; // the menu takes presses this long after it opens
const uint32_t kSaveGap = 5;     // frames between presses on one screen
const uint32_t kSaveRetry = 20;  // a press the screen did not take is made again after this

bool SaveScreenIs(const char* id) {
    const char* screen = PauseMenu_Screen();
    return screen && std::strcmp(screen, id) == 0;
}

// Whether the main screen's selected button is Save.
bool SaveSelected() {
    UIScreen* screen = pPauseMenuSystem ? pPauseMenuSystem->GetCurrentScreen() : nullptr;
    auto* group = screen ? ui_cast<UIButtonGroup>(screen->FindChild("Btns_Main")) : nullptr;
    const UIObject* button = group ? group->GetChildItem(group->selection) : nullptr;
    return button && button->id && std::strcmp(button->id, "Btn_Save") == 0;
}

// With --save, once the ride can be driven and no cutscene plays, the pause menu is opened
// (Start), Save chosen on its main screen, the card's first slot saved to, the autosave notice
// left (A) and the menu closed (B); the battle waits meanwhile. Each press waits for its screen
// and is made again when the screen did not take it. True while the prelude holds the pad.
bool SaveFrame(uint32_t next, bool driving) {
    if (!sSaveRun || sSave.step == kSaveDone) return false;
    if (sSave.step == kSaveOpen && !gb.paused && (!driving || Cutscene::IsActive(-1))) return false;
    if (sSave.step == kSaveClose && !gb.paused) {
        sSave.step = kSaveDone; // the battle goes on from the frame it stopped at
        return false;
    }
    if (next < sSave.waitUntil) {
        DriveHand_Hold(next, 0, 0, 0);
        return true;
    }
    switch (sSave.step) {
    case kSaveOpen:
        if (!gb.paused) {
            Press(next, kHostPadStart, kSaveRetry, &sSave.waitUntil);
            return true;
        }
        if (SaveScreenIs("Scr_Main")) {
            sSave.step = kSaveToButton;
            sSave.waitUntil = next + kSaveSettle;
        }
        break;
    case kSaveToButton:
        if (!SaveSelected()) {
            Press(next, kHostPadDown, kSaveGap, &sSave.waitUntil);
            return true;
        }
        sSave.step = kSaveSlot;
        Press(next, kHostPadA, kSaveRetry, &sSave.waitUntil);
        return true;
    case kSaveSlot:
        // Save again while the main screen did not take it; the first slot (selected) on the
        // slot list; the save's message, then the notice.
        if (SaveScreenIs("AutosaveWarning")) {
            sSave.step = kSaveNotice;
            sSave.waitUntil = next + kSaveSettle;
        } else if (SaveScreenIs("Scr_Main") || SaveScreenIs("MCSelectFile")) {
            Press(next, kHostPadA, kSaveRetry, &sSave.waitUntil);
            return true;
        }
        break;
    case kSaveNotice:
        if (SaveScreenIs("Scr_Main")) {
            sSave.step = kSaveClose;
            sSave.waitUntil = next + kSaveGap;
        } else if (SaveScreenIs("AutosaveWarning")) {
            Press(next, kHostPadA, kSaveRetry, &sSave.waitUntil);
            return true;
        }
        break;
    case kSaveClose:
        if (SaveScreenIs("Scr_Main")) {
            Press(next, kHostPadB, kSaveRetry, &sSave.waitUntil);
            return true;
        }
        break;
    default:
        break;
    }
    DriveHand_Hold(next, 0, 0, 0);
    return true;
}

void DriveFrame(uint32_t next) {
    // The level is up long before the battle's cutscenes end; the props are looked for only then.
    OrnSceneManager* scene = next >= kLookFrom ? gb.sceneManager : nullptr;
    auto* ride = dynamic_cast<DorvinBot*>(scene ? scene->FindProp("DorvinBot") : nullptr);
    const bool driving = ride &&
                         (ride->State() == kDorvinBotIdle || ride->State() == kDorvinBotMove ||
                          ride->State() == kDorvinBotMoveFast) &&
                         gb.playerControlEnabled;
    auto* boss = dynamic_cast<Vexobot*>(scene ? scene->FindProp("Vexobot") : nullptr);
    if (SaveFrame(next, driving)) return;
    if (driving && sMineRun) {
        MineFrame(next, ride, boss);
        return;
    }
    sAvoid = nullptr;
    if (driving && boss && CollapseDodge(next, ride, boss)) return;
    if (driving && sPlan.step == kDone && boss) {
        // The grab and the throw end the last battle round; in the first the boss is gummed
        // until it collapses.
        if (boss->Round() == kW6CRoundBattle3)
            GrabFrame(next, ride, boss);
        else
            GumFrame(next, ride, boss);
        return;
    }
    const int round = boss ? boss->Round() : -1;
    // In the rounds that pound, the ride is driven about and may come at a cog from any side.
    const bool pushedAbout = round == kW6CRoundBattle1 || round == kW6CRoundBattle2;
    if (driving && pushedAbout && sPlan.step != kDone && sCollapseCog < 0) {
        const int i = CollapseChoose(scene, ride, boss);
        if (i < 0) {
            sPlan.step = kDone;
        } else {
            sCollapseCog = kCogOrder[i];
            sPlan.cog = i;
            sPlan.step = kApproach;
        }
    }
    if (driving && sPlan.step != kDone) {
        auto* cog = CollapseCog(scene, kCogOrder[sPlan.cog]);
        if (!cog || !cog->matrix) {
            sPlan.step = kDone;
        } else {
            const OrnVector3 at = cog->matrix->GetTranslation();
            const OrnVector3 aim(0.0f, 0.0f, kCogAimZ[sPlan.cog]);
            const OrnVector3 pos = ride->movement.pos;
            // The muzzle's line against the cog: how far ahead and how far aside it passes.
            OrnVector3 muzzle = pos;
            if (ride->model && ride->gunMuzzle >= 0)
                muzzle = ride->model->GetRefPointWorldPosition(ride->gunMuzzle);
            const OrnVector3 ahead = Flat(ride->Facing());
            const OrnVector3 v = at - muzzle;
            const float range = v.x * ahead.x + v.z * ahead.z;
            const float aside = v.x * ahead.z - v.z * ahead.x;
            const bool inReach = range > kFireFrom && range < kFireTo && std::fabs(aside) < kAside;
            int sx = 0, sy = 0;
            switch (sPlan.step) {
            case kApproach: {
                // The muzzle's offset across the ride, so that the approach ends on its line.
                const OrnVector3 o = muzzle - pos;
                const float across = o.x * ahead.z - o.z * ahead.x;
                const OrnVector3 aimSide(aim.z, 0.0f, -aim.x);
                const OrnVector3 lead = at - aim * kLeadIn - aimSide * across;
                if (FlatDistance(pos, lead) < kNear)
                    sPlan.step = kLineUp;
                else if (!pushedAbout)
                    StickFor(Flat(lead - pos), 1.0f, &sx, &sy);
                else {
                    CollapseRun(next, ride, Flat(Detour(pos, lead, at, aimSide) - pos),
                                FlatDistance(pos, lead));
                    return;
                }
                break;
            }
            case kLineUp:
                // Toward the cog from the muzzle, slowly, until close; then it glides in.
                if (range > 0.0f && range < kLetGo) {
                    sPlan.step = kFire;
                    sPlan.waitUntil = next;
                } else {
                    StickFor(Flat(v), kCreep, &sx, &sy);
                }
                break;
            case kFire:
                if (pushedAbout && CollapseJammed(cog)) {
                    sPlan.misses = 0;
                    sPlan.step = kApproach;
                    sCollapseCog = -1;
                } else if (!pushedAbout && cog->gum.IsActive()) {
                    sPlan.misses = 0;
                    sPlan.cog++;
                    sPlan.step = sPlan.cog < kCogs ? kApproach : kDone;
                } else if (range < 0.0f || std::fabs(aside) > 2.0f * kAside) {
                    sPlan.step = kApproach; // past it or off its line: round again
                } else if (!inReach && next >= sPlan.waitUntil + 30) {
                    sPlan.step = range > kFireTo ? kLineUp : kApproach;
                } else if (sPlan.misses >= kMissesToRetry && next >= sPlan.waitUntil + 30) {
                    sPlan.step = kApproach; // shot after shot lost: round again
                    sPlan.misses = 0;
                } else if (inReach && cog->shield == kCogShieldFlashOff &&
                           ride->gunCooldown < 0.0f && next >= sPlan.waitUntil) {
                    CollapseHold(next, kHostPadB, 0, 0);
                    sPlan.waitUntil = next + 15;
                    sPlan.misses++;
                    return;
                }
                break;
            default:
                break;
            }
            CollapseHold(next, 0, sx, sy);
        }
    }
}

const char kCollapseHeader[] =
    "# The robot battle's first round in \"w6c\" (launcher frames, 30 a second), as the ride\n"
    "# driver steers it: the five battle cogs jammed with gum (B) while their fields are\n"
    "# down, keeping clear of the boss; then the boss gummed from a distance until it\n"
    "# collapses, the ride waiting in front of it, and its right arm blown up, the ride\n"
    "# driving round to that side and the camera turned (the C-stick) onto the arm.\n";

} // namespace

int main(int argc, char** argv) {
    DriveHand hand = {
        "dorvin_ridedriver",
        "# The robot battle in \"w6c\" (launcher frames, 30 a second), as the ride driver\n"
        "# steers it: for each battle cog in turn the ride drives round to the wheel's face,\n"
        "# creeps up until its gun's muzzle is just short of the wheel and fires gum (B)\n"
        "# while the cog's field is down, until the cog is jammed; then it gums the boss,\n"
        "# grabs it standing idle (Y), drives out holding it and throws it into the wall (Y).\n",
        DriveFrame};
    for (int i = 1; i < argc; i++)
        if (std::string(argv[i]) == "w6cround=6") hand.header = kCollapseHeader;
    if (argc > 1 && std::string(argv[1]) == "--mines") {
        sMineRun = true;
        hand.header =
            "# The robot battle in \"w6c\" (launcher frames, 30 a second), as the ride driver\n"
            "# steers it with --mines: toward the nearest of the boss's mines in play.\n";
        argv[1] = argv[0];
        return DriveHand_Main(argc - 1, argv + 1, hand);
    }
    if (argc > 1 && std::string(argv[1]) == "--save") {
        sSaveRun = true;
        hand.header =
            "# The robot battle in \"w6c\" (launcher frames, 30 a second), as the ride driver\n"
            "# steers it with --save: once the ride can be driven, the game is saved from the\n"
            "# pause menu (Start, Save, A on the card's first slot, A on the notice, B); then\n"
            "# for each battle cog in turn the ride drives round to the wheel's face, creeps up\n"
            "# until its gun's muzzle is just short of the wheel and fires gum (B) while the\n"
            "# cog's field is down, until the cog is jammed; then it gums the boss, grabs it\n"
            "# standing idle (Y), drives out holding it and throws it into the wall (Y).\n";
        argv[1] = argv[0];
        return DriveHand_Main(argc - 1, argv + 1, hand);
    }
    return DriveHand_Main(argc, argv, hand);
}
