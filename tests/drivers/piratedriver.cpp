// The pirate driver: the launcher with an aiming hand on port 0, for making the recorded input of
// a won pirate shooting in "w5a". After each presented frame, while the game is in play, it reads
// the pirates and parrots, picks the one nearest to ending the game that no ball is already on
// its way to, leads it by the ball's flight (along its path for a pirate, along its flight for a
// parrot), turns the cannon toward the ball's arc onto it with the stick and presses B once the
// muzzle is on it and a ball is free. Everything is let go once play is over.
//
//     dorvin_piratedriver --write FILE LAUNCHER-OPTIONS... -- GAME-SWITCHES...
#include <cmath>

#include "console/vi/vi.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/pirateshooting.h"
#include "game/vehicles/watercannonball.h"
#include "host/input.h"
#include "tests/drivers/drivehand.h"

namespace {

const float kBallSpeed = 4000.0f; // the cannon's
const float kGravity = 980.0f;    // the ball's
const float kChargeRate = 0.2f;   // of a pirate's path a second
const float kParrotSpeed = 100.0f;
const float kParrotClimb = 0.25f; // of the height above its goal, a second
const float kPirateHitRise = 75.0f;
const float kFrame = 1.0f / 30.0f;
// The stick: a full push turns the cannon about this much a frame; raw counts below the dead
// zone do nothing, and the span above it reaches a full push.
const float kTurnPerFrame = 0.032f;
const int kDeadZone = 15, kSpan = 43, kStickFull = 71;
// A pushed stick turns yaw and pitch this way (the cannon's yaw grows with the stick to the
// left, its pitch with the stick up).
const int kYawSign = -1, kPitchSign = -1;
// The muzzle is on the target when it is off by less than this much at the target's distance.
const float kOnTarget = 60.0f, kOnTargetMax = 0.04f;
// Frames past a ball's arrival before a target it missed is aimed at again.
const uint32_t kClaimSlack = 4;
// The level is up long before the hero reaches the cannon; the props are looked for only then.
const uint32_t kLookFrom = 100;

struct Target {
    OrnVector3 at; // where the ball is to meet it
    float urgency; // seconds before it ends the game, about
    uint32_t* claim;
    bool valid;
};

uint32_t sPirateClaims[kPiratePool];
uint32_t sParrotClaims[kParrotPool];
bool sFired = false; // B was pressed last frame
bool sDone = false;

float Yaw(const OrnVector3& d) {
    return std::atan2(d.x, -d.z);
}

float Pitch(const OrnVector3& d) {
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return len > 0.0f ? std::asin(d.y / len) : 0.0f;
}

float Wrap(float a) {
    while (a > 3.14159265f)
        a -= 6.2831853f;
    while (a < -3.14159265f)
        a += 6.2831853f;
    return a;
}

// The low arc from P onto T: its yaw and pitch and the flight's time; false when out of reach.
bool Arc(const OrnVector3& p, const OrnVector3& t, float* yaw, float* pitch, float* time) {
    const float dx = t.x - p.x, dz = t.z - p.z, dy = t.y - p.y;
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d < 1.0f) return false;
    const float v2 = kBallSpeed * kBallSpeed;
    const float disc = v2 * v2 - kGravity * (kGravity * d * d + 2.0f * dy * v2);
    if (disc < 0.0f) return false;
    const float theta = std::atan((v2 - std::sqrt(disc)) / (kGravity * d));
    *yaw = std::atan2(dx, -dz);
    *pitch = theta;
    *time = d / (kBallSpeed * std::cos(theta));
    return true;
}

OrnVector3 PirateAt(const MGPirate& p, float after) {
    float t = p.t;
    if (p.state == kPirateCharging) t += kChargeRate * after;
    if (t > 1.0f) t = 1.0f;
    float inverse = 1.0f;
    OrnVector3 at =
        p.path ? p.path->GetMeasure(t, &NyxSpline_PositionMixer, &inverse) : p.Position();
    return at + OrnVector3(0.0f, kPirateHitRise, 0.0f);
}

OrnVector3 ParrotAt(const MGParrot& p, float after, float goal) {
    OrnVector3 at = p.Position();
    if (p.state != kParrotFlying) return at;
    at = at + p.placement.GetZAxis() * (-kParrotSpeed * after);
    at.y -= (at.y - goal) * (1.0f - std::exp(-kParrotClimb * after));
    return at;
}

// The most urgent attacker no ball is on its way to; its place led by the ball's flight.
Target Choose(MiniGame5APirateShooting& game, const OrnVector3& muzzle, uint32_t frame) {
    Target best{};
    const float heroY = game.dorvin ? game.dorvin->movement.pos.y : muzzle.y;
    for (int i = 0; i < kPiratePool; i++) {
        const MGPirate& p = game.pirates[i];
        if (!p.active || !p.path || sPirateClaims[i] > frame) continue;
        if (p.state < kPirateSpawned || p.state > kPirateStriking) continue;
        const float urgency = p.state == kPirateCharging ? (1.0f - p.t) / kChargeRate
                                                         : (p.state == kPirateStriking ? 0 : 6);
        if (best.valid && urgency >= best.urgency) continue;
        OrnVector3 at = PirateAt(p, 0.0f);
        float yaw, pitch, time = 0.0f;
        for (int k = 0; k < 2; k++)
            if (Arc(muzzle, at, &yaw, &pitch, &time)) at = PirateAt(p, time + kFrame);
        best = Target{at, urgency, &sPirateClaims[i], true};
    }
    for (int i = 0; i < kParrotPool; i++) {
        const MGParrot& p = game.parrots[i];
        if (!p.active || sParrotClaims[i] > frame) continue;
        if (p.state < kParrotSpawned || p.state > kParrotCapturing) continue;
        const OrnVector3 at0 = p.Position();
        const float dx = at0.x - muzzle.x, dz = at0.z - muzzle.z;
        const float urgency = (std::sqrt(dx * dx + dz * dz) - 300.0f) / kParrotSpeed;
        if (best.valid && urgency >= best.urgency) continue;
        OrnVector3 at = at0;
        float yaw, pitch, time = 0.0f;
        for (int k = 0; k < 2; k++)
            if (Arc(muzzle, at, &yaw, &pitch, &time)) at = ParrotAt(p, time + kFrame, heroY);
        best = Target{at, urgency, &sParrotClaims[i], true};
    }
    return best;
}

// Raw stick counts that turn by ERR radians in about one frame.
int StickFor(float err, int sign) {
    float f = sign * err / kTurnPerFrame;
    if (std::fabs(f) < 0.5f / kSpan) return 0;
    int raw = kDeadZone + int(std::ceil(std::fabs(f) * kSpan));
    if (raw > kStickFull) raw = kStickFull;
    return f < 0.0f ? -raw : raw;
}

bool BallFree(const MGPirateCannon& cannon) {
    for (const WaterCannonBall* b : cannon.balls)
        if (b && b->state == kBallFree) return true;
    return false;
}

bool Hittable(const MiniGame5APirateShooting& game, const uint32_t* claim) {
    for (int i = 0; i < kPiratePool; i++)
        if (claim == &sPirateClaims[i]) {
            const int s = game.pirates[i].state;
            return s == kPirateEmerging || s == kPirateCharging || s == kPirateStriking;
        }
    for (int i = 0; i < kParrotPool; i++)
        if (claim == &sParrotClaims[i]) {
            const int s = game.parrots[i].state;
            return s == kParrotFlying || s == kParrotCapturing;
        }
    return false;
}

void AimFrame(uint32_t next) {
    if (sDone) return;
    OrnSceneManager* scene = next >= kLookFrom ? gb.sceneManager : nullptr;
    auto* game = dynamic_cast<MiniGame5APirateShooting*>(
        scene ? scene->FindProp("MiniGame5APirateShooting") : nullptr);
    if (!game || !game->cannon) return;
    const int state = game->fsm.GetState();
    if (state == kPirateGameWin || state == kPirateGameLose) {
        sDone = true;
        DriveHand_Hold(next, 0, 0, 0);
        return;
    }
    if (state != kPirateGamePlay) return;
    MGPirateCannon& cannon = *game->cannon;
    const OrnVector3 muzzle = cannon.GetTargetNodePos();
    const OrnVector3 dir = cannon.GetTargetNodeDir();
    const Target target = Choose(*game, muzzle, next);
    if (!target.valid) {
        sFired = false;
        DriveHand_Hold(next, 0, 0, 0);
        return;
    }
    float yaw, pitch, time;
    if (!Arc(muzzle, target.at, &yaw, &pitch, &time)) {
        yaw = Yaw(target.at - muzzle);
        pitch = Pitch(target.at - muzzle);
        time = -1.0f;
    }
    const float errYaw = Wrap(yaw - Yaw(dir)), errPitch = pitch - Pitch(dir);
    const int stickX = StickFor(errYaw, kYawSign), stickY = StickFor(errPitch, kPitchSign);
    const OrnVector3 d = target.at - muzzle;
    const float reach = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    float tolerance = reach > 0.0f ? kOnTarget / reach : kOnTargetMax;
    if (tolerance > kOnTargetMax) tolerance = kOnTargetMax;
    const bool on = time > 0.0f && std::fabs(errYaw) < tolerance && std::fabs(errPitch) < tolerance;
    bool fire = false;
    if (!sFired && on && BallFree(cannon) && Hittable(*game, target.claim)) {
        fire = true;
        *target.claim = next + uint32_t(std::ceil(time / kFrame)) + kClaimSlack;
    }
    sFired = fire;
    DriveHand_Hold(next, fire ? kHostPadB : 0, stickX, stickY);
}

} // namespace

int main(int argc, char** argv) {
    const DriveHand hand = {
        "dorvin_piratedriver",
        "# The pirate shooting in \"w5a\" won (launcher frames, 30 a second), as the pirate "
        "driver\n# aims it: the stick turns the cannon onto the attacker nearest to ending the "
        "game,\n# led by the ball's flight, and B fires once the muzzle is on it and a ball is "
        "free.\n",
        AimFrame};
    return DriveHand_Main(argc, argv, hand);
}
