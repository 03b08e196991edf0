// The ride driver: the launcher with a steering hand on port 0, for making the recorded input of
// the robot battle in "w6c". After each presented frame it reads the ride's place and heading,
// the camera's and the battle cogs', and puts the pad for the next frame into the running input
// script: for each battle cog in turn it drives round to the wheel's face, creeps up until the
// gum gun's muzzle is just short of the wheel, and fires (B) while the cog's flashing field is
// down until the cog is jammed; then it lets go. The script goes to the file given with --write
// when the program ends; a replay of that file with --input drives the same run.
//
//     dorvin_ridedriver --write FILE LAUNCHER-OPTIONS... -- GAME-SWITCHES...
#include <cmath>
#include <cstdio>

#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "game/bosses/dorvinbot.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"
#include "game/props/machines/gadgetmachines.h"
#include "host/input.h"
#include "tests/drivers/drivehand.h"

namespace {

const uint32_t kLookFrom = 120;
const int kCogs = 5;
// The cogs in the order the ride visits them from its battle point, each fired at along z (the
// wheel's face) from the side away from the arena's middle.
const int kCogOrder[kCogs] = {4, 3, 2, 1, 0};
const float kCogAimZ[kCogs] = {1.0f, 1.0f, -1.0f, -1.0f, -1.0f};
const float kClose = 60.0f;    // the muzzle stops this short of the cog's middle
const float kLeadIn = 700.0f;  // the approach starts this far behind that
const float kNear = 120.0f;    // the approach's first point counts as reached within this
const float kLetGo = 150.0f;   // the stick let go this far from the cog (the ride glides on)
const float kFireFrom = 10.0f; // a shot from this far short of the cog's middle
const float kFireTo = 170.0f;  // up to this far jams it at once
const float kAside = 70.0f;    // the muzzle's line passes the cog's middle within this
const float kCreep = 0.5f;     // the stick while lining up
const int kStickFull = 71;     // the edge of the conditioned stick's circle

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

enum Step { kApproach, kLineUp, kFire, kDone };

struct Plan {
    int cog = 0;
    Step step = kApproach;
    uint32_t waitUntil = 0;
};
Plan sPlan;

void DriveFrame(uint32_t next) {
    // The level is up long before the battle's cutscenes end; the props are looked for only then.
    OrnSceneManager* scene = next >= kLookFrom ? gb.sceneManager : nullptr;
    auto* ride = dynamic_cast<DorvinBot*>(scene ? scene->FindProp("DorvinBot") : nullptr);
    const bool driving = ride &&
                         (ride->State() == kDorvinBotIdle || ride->State() == kDorvinBotMove) &&
                         gb.playerControlEnabled;
    if (driving && sPlan.step != kDone) {
        char name[16];
        std::snprintf(name, sizeof(name), "vexo_cog%d", kCogOrder[sPlan.cog]);
        auto* cog = dynamic_cast<ShieldedCog*>(scene->FindProp(name));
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
                else
                    StickFor(Flat(lead - pos), 1.0f, &sx, &sy);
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
                if (cog->gum.IsActive()) {
                    sPlan.cog++;
                    sPlan.step = sPlan.cog < kCogs ? kApproach : kDone;
                } else if (range < 0.0f || std::fabs(aside) > 2.0f * kAside) {
                    sPlan.step = kApproach; // past it or off its line: round again
                } else if (!inReach && next >= sPlan.waitUntil + 30) {
                    sPlan.step = range > kFireTo ? kLineUp : kApproach;
                } else if (inReach && cog->shield == kCogShieldFlashOff &&
                           ride->gunCooldown < 0.0f && next >= sPlan.waitUntil) {
                    DriveHand_Hold(next, kHostPadB, 0, 0);
                    sPlan.waitUntil = next + 15;
                    return;
                }
                break;
            default:
                break;
            }
            DriveHand_Hold(next, 0, sx, sy);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const DriveHand hand = {
        "dorvin_ridedriver",
        "# The robot battle in \"w6c\" (launcher frames, 30 a second), as the ride driver\n"
        "# steers it: for each battle cog in turn the ride drives round to the wheel's face,\n"
        "# creeps up until its gun's muzzle is just short of the wheel and fires gum (B)\n"
        "# while the cog's field is down, until the cog is jammed.\n",
        DriveFrame};
    return DriveHand_Main(argc, argv, hand);
}
