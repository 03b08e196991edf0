// The companion's ground states: standing, walking and running after its target, backing off
// when the target comes too close, jumping low obstacles and falling; the two collision probes
// the state choice uses, and the footstep and landing effects.
#include <cmath>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/sound/nyxsound.h"
#include "game/cutscene/cutscene.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/hero/rusko.h"
#include "game/physics/gametools.h"
#include "game/physics/watervolume.h"

namespace {

const float kWalkSpeed = 500.0f;
const int kEventFootStep = 0, kEventJumpLand = 2;

// Length one on the ground plane, or zero for a vector shorter than 0.001, so a target right
// overhead yields no movement instead of a division by nearly zero.
OrnVector3 HorizontalDir(const OrnVector3& v) {
    const OrnVector3 h(v.x, 0.0f, v.z);
    const float m2 = h.MagnitudeSquared();
    return m2 > 0.000001f ? h * (1.0f / std::sqrt(m2)) : OrnVector3(0.0f, 0.0f, 0.0f);
}

} // namespace

// ---- idle ----

void Rusko::State_IdleInit() {
    PlayAnim(kRuskoAnimIdle01, 1.0f, 0.25f);
}

// Plays the treading clip while turning, otherwise the plain idle with an occasional fidget, and
// asks UpdateState each frame whether to leave.
void Rusko::State_IdleUpdate() {
    movement.Update();
    if (turning) {
        // It treads on the spot while it turns.
        PlayAnim(kRuskoAnimWalk, 0.5f, 0.25f);
    } else if (AnimEndedOrLooped() || IsAnim(kRuskoAnimWalk)) {
        bool fidget = false;
        if (IsAnim(kRuskoAnimIdle01)) {
            // A fidget needs bits 1 and 3 of the draw both clear, a chance of about one in four
            // each time the plain idle ends: 5 passes, 2 and 8 do not. Windowed cutscenes allow
            // it, full-screen ones do not.
            const int r = OrnRand_Int(&viewSeed, 0, 2147483647);
            if ((r & 0xA) == 0 && !(Cutscene::IsActive(-1) && Cutscene::bWindowed)) {
                // Counts on the fidget clips having consecutive numbers from kRuskoAnimIdle02 on.
                PlayAnim(kRuskoAnimIdle02 + OrnRand_Int(&viewSeed, 0, 3), 1.0f, 0.25f);
                fidget = true;
            }
        }
        // A fidget starts just from the plain idle, so one pass of the plain idle lies between two
        // fidgets.
        if (!fidget) PlayAnim(kRuskoAnimIdle01, 1.0f, 0.25f);
    }
    UpdateState();
}

// ---- walking ----

void Rusko::State_WalkingUpdate() {
    // The speed is a share s of 500. The vertical speed is left untouched below, so gravity and
    // falls carry on while walking.
    const float s = SpeedFactor(HeadingLength(), 200.0f, 0.1f);
    const OrnVector3 v = HorizontalDir(heading) * (kWalkSpeed * s);
    movement.vel.x = v.x;
    movement.vel.z = v.z;
    movement.Update();
    // Clip and playback rate both follow s to keep the feet in step with the ground: 0.4 is 200 a
    // second, walked at rate 0.8, and 0.5 is 250, run at rate 1.
    if (s < 0.45f)
        PlayAnim(kRuskoAnimWalk, 2.0f * s, 0.25f, kSetAnimKeepPos);
    else if (s < 0.8f)
        PlayAnim(kRuskoAnimRun01, 2.0f * s, 0.25f, kSetAnimKeepPos);
    else
        PlayAnim(kRuskoAnimRun02, s, 0.25f, kSetAnimKeepPos);
    UpdateState();
}

// ---- dodging ----

void Rusko::State_DodgingUpdate() {
    // It backs off at 250 from a standing hero, faster the faster he comes; without a hero, or
    // with a hero whose type has no speed, at 250.
    float k = -0.5f;
    Dorvin* hero = gb.hero;
    const float m = hero && hero->Descriptor() ? hero->Descriptor()->movement.maxSpeed : 0.0f;
    // The factor is negative because the heading points at the target. With a top speed of 1000
    // and the hero moving at 200, it is -(0.5 + 200 / 200) = -1.5, a retreat at 750 a second.
    if (hero && m > 0.0f) k = -(0.5f + hero->movement.vel.Magnitude() / (m / 5.0f));
    const OrnVector3 v = HorizontalDir(heading) * (kWalkSpeed * k);
    movement.vel.x = v.x;
    movement.vel.z = v.z;
    movement.Update();
    PlayAnim(kRuskoAnimRun02, 1.0f, 0.25f, kSetAnimKeepPos);
    // Backed against a wall it cannot retreat any further on foot, so it takes off instead.
    if (movement.contactFlags & kContactWall)
        SetState(kRuskoFlying, false);
    else
        UpdateState();
}

// ---- jumping ----

void Rusko::State_JumpingInit() {
    movement.vel.y = 300.0f;
    jumping = 1;
    PlayAnim(kRuskoAnimJumpEntry, 2.0f, 0.25f);
}

// Horizontal speed is set anew every frame, also in mid-air. Within 160 of the target it is zero;
// in the exit clip it rises from 0 at a distance of 200 to 0.4 at 240, so 220 gives 0.2 or 100 a
// second; otherwise the usual factor applies.
void Rusko::State_JumpingUpdate() {
    const float d = HeadingLength();
    float s = 0.01f * (d - 200.0f);
    if (d <= 160.0f)
        s = 0.0f;
    else if (IsAnim(kRuskoAnimJumpExit))
        s = Tools_Clamp(s, 0.0f, 0.4f);
    else
        s = SpeedFactor(d, 200.0f, 0.0f);
    const OrnVector3 v = HorizontalDir(heading) * (kWalkSpeed * s);
    movement.vel.x = v.x;
    movement.vel.z = v.z;
    movement.Update();
    bool landingTest = true;
    if (AnimEndedOrLooped()) {
        if (IsAnim(kRuskoAnimJumpEntry)) {
            PlayAnim(kRuskoAnimJumpLoop, 1.0f, 0.25f);
            // The clip was changed just now; testing for the ground in the same frame could
            // replace it at once with the exit clip.
            landingTest = false;
        } else if (IsAnim(kRuskoAnimJumpExit)) {
            UpdateState();
            return;
        }
    }
    if (!landingTest) return;
    float height = 0.0f;
    // The exit clip starts up to 15 above the ground, before touchdown, and the speeds are cut so
    // the companion does not slide on.
    if (movement.GetHeightAboveGround(&height) && height <= 15.000001f) {
        PlayAnim(kRuskoAnimJumpExit, 1.0f, 0.25f);
        movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
        movement.vel.x *= 0.3f;
        movement.vel.z *= 0.3f;
        movement.vel.y *= 0.8f;
    }
}

// ---- falling ----

void Rusko::State_FallingUpdate() {
    UpdateState();
}

// ---- probes ----

int Rusko::TestForPathCollision(float distance) {
    // Works over two calls. A low probe that hits just sets pathBlocked and returns 0; the next
    // call sends a steeper one, up to 60 high at its end, and asks for a flight if that hits too
    // or a jump if it passes. Zero means carry on, also at speeds up to 200.
    if (movement.horizontalSpeed <= 200.0f) return 0;
    const OrnVector3 dir = HorizontalDir(heading);
    const OrnVector3 pos = movement.pos;
    const OrnVector3 start = pos + OrnVector3(0.0f, 20.0f, 0.0f);
    if (!pathBlocked) {
        // A knee-high probe that rises slightly.
        pathBlocked =
            RayCollide(start, pos + dir * distance + OrnVector3(0.0f, 30.000002f, 0.0f)) ? 1 : 0;
        return 0;
    }
    const bool hit = RayCollide(start, pos + dir * distance + OrnVector3(0.0f, 60.000004f, 0.0f));
    // Cleared whatever the second probe found, so the next obstacle starts with the low probe
    // again.
    pathBlocked = 0;
    return hit ? kRuskoFlying : kRuskoJumping;
}

// Returns the ground point below, or the zero vector for none. The ray begins 10 above the
// position so that a floor level with it is not missed, and ends 10 past the distance: 140 reaches
// 150 down. A surface whose flags are just kSurfacePassWater is treated as no ground.
OrnVector3 Rusko::TestForGroundCollision(float distance) {
    const OrnVector3 pos = movement.pos;
    const bool hit = RayCollide(pos + OrnVector3(0.0f, 10.0f, 0.0f),
                                pos - OrnVector3(0.0f, 10.0f + distance, 0.0f));
    // The flags are read first: a miss leaves an earlier ray's flags in the record.
    if (rayResult.flags == kSurfacePassWater || !hit) return OrnVector3(0.0f, 0.0f, 0.0f);
    OrnVector3 p = rayResult.point;
    return p;
}

// ---- events and footstep effects ----

void Rusko::ProcessEvents() {
    const float d = HeadingLength();
    OrnVector3 at = movement.pos;
    if (animScript.CheckEvent(kEventFootStep)) {
        // Steps raise more the further the target is: nothing at 160, 0.5 at 200, full strength
        // from 240. Dodging takes a fixed 0.6, since the target is near then and the formula would
        // give little or nothing.
        float strength = 2.0f * (d - 160.0f) / 160.0f;
        if (GetState() == kRuskoDodging) strength = 0.6f;
        EmitKickUp(2, Tools_Clamp(strength, 0.0f, 1.0f), at);
    }
    if (animScript.CheckEvent(kEventJumpLand)) {
        NyxSound_Play3d(28, &at, movement.groundResult.flags, -1, 0.0f, 0.0f);
        EmitKickUp(4, 1.0f, at);
    }
}

// Picks system and amount by the ground's surface flags, compared as a whole: flags with a further
// bit set match no case and raise nothing. Scaled counts are cut to whole numbers, so a footstep's
// 2 becomes 1 and a landing's 4 becomes 2.
void Rusko::EmitKickUp(int count, float strength, const OrnVector3& pos) {
    if (!movement.ground) return;
    switch (movement.groundResult.flags) {
    case 0x8:
        if (gb.footDustParticleSystem) gb.footDustParticleSystem->EmitStep(count, strength, pos);
        return;
    case 0x8000:
        if (gb.footGrassParticleSystem) gb.footGrassParticleSystem->EmitStep(count, strength, pos);
        return;
    case 0x4000:
        if (gb.footGrassParticleSystem)
            gb.footGrassParticleSystem->EmitStep(int(float(count) * 0.6f), strength * 0.6f, pos);
        return;
    case 0x400:
    case 0x10000:
    case 0x200000:
    case 0x400000:
    case 0x1000000:
    case 0x2000000:
    case 0x4000000:
        if (gb.footDustParticleSystem)
            gb.footDustParticleSystem->EmitStep(int(float(count) * 0.7f), strength * 0.7f, pos);
        return;
    case 0x800000:
        if (gb.footGravelParticleSystem)
            gb.footGravelParticleSystem->EmitStep(count, strength, pos);
        return;
    default:
        return;
    }
}

// Unlike EmitKickUp this asks for no ground contact and takes any point, which lets the hovering
// jets and the blast use it.
void Rusko::EmitDustKickUp(int count, float strength, const OrnVector3& pos) {
    if (gb.footDustParticleSystem) gb.footDustParticleSystem->EmitStep(count, strength, pos);
}
