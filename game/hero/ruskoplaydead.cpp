// The companion's play dead and shatter: for up to three seconds the player steers it while a
// spark burns down its tail, then it blows up into the fragments of its shatter model, damages
// what stands near, sends out a growing shock wave, pulls its fragments home and follows the
// hero again. Also the fuse spark, blast, shock-wave and glow emitters.
#include <algorithm>
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/random.h"
#include "engine/core/math/vector.h"
#include "engine/fx/animscript.h"
#include "engine/fx/shatter.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/cutscene.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/hero/herohudface.h"
#include "game/hero/rusko.h"
#include "game/physics/watervolume.h"

namespace {

const float kFuseTime = 3.0f;
const int kPlayDeadCost = 100;
const int kSoundFuse = 5;
const int kSoundBlast = 46;
const int kSoundReassemble = 50;
// Logical buttons while playing dead.
const int kButtonUp = 0;
const int kButtonDown = 1;
const int kButtonLeft = 2;
const int kButtonRight = 3;
const int kButtonJump = 5;
const int kButtonFlyUp = 9;
const int kButtonHold = 10;
const int kButtonFlyDown = 11;
const int kStickConfig = 2;
// Steering, jumping and hovering.
const float kPush = 500.0f;
const float kPushAccel = 12.0f;
const float kJumpSpeed = 300.0f;
const float kHoverAbove = 140.0f;
const float kHoverStep = 10.0f;
const float kWaterHover = 50.0f;
const float kGroundProbe = 280.0f;
// Phase steps per frame, not per second, so the wobble's pace follows the frame rate.
const OrnVector3 kWobbleStep(0.15f, 0.4f, 0.15f);
const float kWobbleSide = 1.05f;
const float kLandHeight = 15.000001f;
// The blast and the shock wave.
const float kBlastRange = 220.0f;
const float kBlastHeight = 220.0f;
const float kBlastRaise = 20.0f;
const float kShockStart = 0.2f;
const float kShockTime = 1.8f;
const float kShockRadius = 500.0f;
const float kShockStep = 0.02f;
const float kShockMinHeight = 100.0f;
const float kPullTarget = 2000.0f;
const float kPullRate = 0.1f;
const float kHomeRate = 1.5f;
const float kDustAbove = 200.0f;
const u32 kMoveTurnToMotion = 0x1;

bool Down(const NyxInput* in, int b) {
    return in && in->current[b] != 0.0f;
}
// True for the one frame in which the button goes down; a held button gives no second press. Null
// input counts as not pressed.
bool Pressed(const NyxInput* in, int b) {
    return in && in->current[b] != 0.0f && in->previous[b] == 0.0f;
}
bool Released(const NyxInput* in, int b) {
    return in && in->current[b] == 0.0f && in->previous[b] != 0.0f;
}

// A full-screen cutscene: one that plays and is not in a window.
bool FullScreenCutscene() {
    // Play dead and shatter both break off for such a cutscene, while a windowed one lets them run
    // on.
    return Cutscene::IsActive(-1) && !Cutscene::bWindowed;
}

// A vector with each component random in [-r, r), drawn x, y, z.
OrnVector3 Jitter(float r) {
    // Three statements instead of one argument list, because the language does not fix the order
    // in which arguments are evaluated.
    const float x = OrnRand_Float(-r, r);
    const float y = OrnRand_Float(-r, r);
    const float z = OrnRand_Float(-r, r);
    return OrnVector3(x, y, z);
}

// One particle of a system at the rotation, size, opacity and velocity given; null when the
// system is missing or full.
OrnParticle* Particle(OrnParticleSystem* system, const OrnVector3& at, float angle, float size,
                      float opacity, const OrnVector3& velocity) {
    // Spin and colour are not set here; callers that need them do so on the returned particle. The
    // random values are drawn by the callers beforehand, so a full system does not change how many
    // are used.
    if (!system) return nullptr;
    OrnParticle* p = system->CreateParticle();
    if (!p) return nullptr;
    p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
    p->angle = angle;
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
    d->sizeScale = size;
    d->alphaScale = opacity;
    d->velocity = velocity;
    return p;
}

} // namespace

const NyxInput* Rusko::ActiveInput() const {
    return gb.playerControlEnabled ? gb.input : gb.nullInput;
}

// Gives the direction on the ground that counts as forward for steering. Without a camera it is
// zero, and pushing then has no effect.
OrnVector3 Rusko::SteerForward() const {
    OrnVector3 f(0.0f, 0.0f, 0.0f);
    if (gb.camera && gb.camera->bUseCustomMatrix) {
        f = gb.camera->customMatrix.GetZAxis();
        // A view tilted by 30 degrees or more, where the z axis has a height of at least 0.5, uses
        // the up axis instead. Looking steeply down, the flattened z axis would be short or
        // vanish, while the up axis still points along the ground.
        if (f.y >= 0.5f || f.y <= -0.5f) f = gb.camera->customMatrix.GetYAxis();
        f.y = 0.0f;
        const float sq = f.MagnitudeSquared();
        if (sq > 0.000001f) f = f * (1.0f / std::sqrt(sq));
    } else if (gb.camera) {
        f = gb.camera->GetXZDir();
    }
    return f;
}

// ---- play dead ----

void Rusko::State_PlayDeadInit() {
    // The charge is taken on entry without asking whether there is enough.
    gb.gameStateData.ModBatteryPowerUnits(-kPlayDeadCost);
    FrontEnd_Hud_SlideOn(HUD_BATTERY, true);
    fuseTime = kFuseTime;
    airborne = 0;
    movement.motionFlags |= kMoveTurnToMotion;
    // Hovering starts from the present height, so the first use of the fly buttons does not jerk
    // the companion up or down.
    hoverHeight = movement.pos.y;
    fadeTarget = 1.0f;
    NyxSound_Play(kSoundFuse, 0, -1);
}

// Turns buttons into jump and hover requests, which State_PlayDeadUpdate then carries out through
// vel.y, jumping, airborne and hoverHeight. In other states it does nothing.
void Rusko::ProcessInput() {
    if (GetState() != kRuskoPlayDead) return;
    const NyxInput* in = ActiveInput();
    // A jump needs a fresh press and both feet down, so holding the button neither repeats it nor
    // interrupts a hover.
    if (Pressed(in, kButtonJump) && !jumping && !airborne) {
        jumping = 1;
        movement.vel.y = kJumpSpeed;
        PlayAnim(kRuskoAnimJumpEntry, 2.0f, 0.25f);
    }
    if (Down(in, kButtonFlyUp)) {
        if (!airborne) {
            airborne = 1;
            wobble[0] = wobble[1] = wobble[2] = 0.0f;
            hoverHeight = movement.pos.y;
            PlayAnim(kRuskoAnimFlyEntry, 0.5f, 0.25f);
        }
        // Climbs 10 a frame up to 140 above the target: with the target at 200, a hover height of
        // 300 reaches the top of 340 in four frames. From above the top it is set straight to it.
        const float top = followTarget->y + kHoverAbove;
        hoverHeight = hoverHeight < top ? hoverHeight + kHoverStep : top;
    }
    if (Down(in, kButtonFlyDown)) {
        // Touching the ground while descending ends the hover; in the air the button just lowers
        // the wanted height.
        if (movement.ground) airborne = 0;
        hoverHeight -= kHoverStep;
    }
}

void Rusko::EmitFuseSpark() {
    // The path needs its four nodes complete; with one missing there is no spark, though the fuse
    // burns on.
    for (int i = 0; i < 4; i++)
        if (!model || tailNodes[i] < 0) return;
    // The path is rebuilt each frame because the tail moves, and it has to be emptied first or the
    // new points would join the old ones.
    tailSpline.numNodes = 0;
    tailSpline.length = 0.0f;
    for (int i = 0; i < 4; i++)
        tailSpline.AddNode(model->GetNodeWorldPosition(tailNodes[i]));
    float inverse;
    // The remaining share of the fuse is the place along the path: 1 at the start, 0.5 with 1.5
    // seconds left, 0 at the end. The spark thus runs backwards through the nodes as added.
    EmitSparkParticles(
        tailSpline.GetMeasure(fuseTime / kFuseTime, &NyxSpline_PositionMixer, &inverse));
}

// One frame of the fuse: spark, steering, movement, then the choice between hover, jump and ground
// clips, and last the test for the blast. The clips depend on the speed after the movement step,
// so that order matters.
void Rusko::State_PlayDeadUpdate() {
    const float dt = gUpdateTimeDelta;
    if (FullScreenCutscene()) {
        SetState(kRuskoIdle, true);
        return;
    }
    // Refilled every frame, so the lost-sight countdown cannot run out and fade the model during
    // the act.
    lostSightTime = 1.0f;
    EmitFuseSpark();
    // Steering relative to the camera.
    const OrnVector3 f = SteerForward();
    // Forward turned a quarter on the ground plane: forward (0, 0, 1) gives (1, 0, 0).
    const OrnVector3 r(f.z, 0.0f, -f.x);
    const NyxInput* in = ActiveInput();
    const bool stick = gb.gameStateData.GetControlConfig() == kStickConfig;
    OrnVector3 push(0.0f, 0.0f, 0.0f);
    // The stick pushes in proportion to its tilt. The buttons push with full strength, up winning
    // over down and left over right; two at right angles add up to about 707 instead of 500.
    if (stick) {
        const float x = in ? in->stickX : 0.0f;
        const float y = in ? in->stickY : 0.0f;
        push = f * (kPush * y) + r * (kPush * x);
    } else {
        if (Down(in, kButtonUp))
            push = f * kPush;
        else if (Down(in, kButtonDown))
            push = f * -kPush;
        if (Down(in, kButtonLeft))
            push = push + r * -kPush;
        else if (Down(in, kButtonRight))
            push = push + r * kPush;
    }
    // Height is left out, as jumps and hovering set it by other means. A full push gives 12 * 500
    // = 6000.
    movement.accel.x = kPushAccel * push.x;
    movement.accel.z = kPushAccel * push.z;
    movement.Update();
    // The fragment model shadows the companion all along, so at the blast the pieces start where
    // the body stands.
    if (shatterModel && matrix) {
        shatterModel->placement = *matrix;
        shatterModel->SetLocalToWorldDirty();
    }
    // Speed as a share of 500, climbing and falling included; it selects the clips below.
    const float v = movement.vel.Magnitude() / kPush;
    float surface = 0.0f;
    // Over water the companion is made to hover 50 above the surface, whatever the buttons ask
    // for.
    if (WaterVolume::IsWithin(movement.pos, &surface, nullptr)) {
        airborne = 1;
        hoverHeight = surface + kWaterHover;
        PlayAnim(kRuskoAnimFlyLoop02, 1.0f, 0.25f);
    }
    // Stepping over a drop deeper than 280 turns into a hover instead of a fall. At a height of
    // exactly zero the probe is skipped and the companion counts as standing.
    if (!airborne && movement.pos.y != 0.0f) {
        const OrnVector3 g = TestForGroundCollision(kGroundProbe);
        if (g.x == 0.0f && g.y == 0.0f && g.z == 0.0f) {
            airborne = 1;
            hoverHeight = movement.pos.y + kWaterHover;
            PlayAnim(kRuskoAnimFlyLoop02, 1.0f, 0.25f);
        }
    }
    if (airborne) {
        wobble[0] += kWobbleStep.x;
        wobble[1] += kWobbleStep.y;
        wobble[2] += kWobbleStep.z;
        movement.pos =
            movement.pos + OrnVector3(kWobbleSide * std::sin(wobble[0]), std::sin(wobble[1]),
                                      kWobbleSide * std::sin(wobble[2]));
        // The missing height becomes the climb speed, so it closes in ever more slowly: 30 below
        // rises at 30 a second, 3 below at 3. Any speed left from a jump is overwritten.
        movement.vel.y = hoverHeight - movement.pos.y;
        if (AnimEndedOrLooped()) {
            if (IsAnim(kRuskoAnimFlyEntry))
                PlayAnim(kRuskoAnimFlyLoop01, 1.0f, 0.25f);
            else if (v >= 0.2f && IsAnim(kRuskoAnimFlyLoop01))
                PlayAnim(kRuskoAnimFlyLoop02, 1.0f, 0.25f);
            else if (v < 0.2f && IsAnim(kRuskoAnimFlyLoop02))
                PlayAnim(kRuskoAnimFlyLoop01, 1.0f, 0.25f);
        }
        State_FlyingParticlesUpdate();
    } else if (jumping) {
        // Skips the ground test on frames that change or end a clip. Without this the exit clip
        // could start in the very frame the loop begins, or be started again in the frame it
        // finished.
        bool landingTest = true;
        if (AnimEndedOrLooped()) {
            if (IsAnim(kRuskoAnimJumpEntry)) {
                PlayAnim(kRuskoAnimJumpLoop, 1.0f, 0.25f);
                landingTest = false;
            } else if (IsAnim(kRuskoAnimJumpExit)) {
                jumping = 0;
                landingTest = false;
            }
        }
        float height = 0.0f;
        // Touchdown is taken from 15 above the ground, with the speeds cut so that the companion
        // settles instead of sliding.
        if (landingTest && movement.GetHeightAboveGround(&height) && height <= kLandHeight) {
            PlayAnim(kRuskoAnimJumpExit, 1.0f, 0.25f);
            movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
            movement.vel.x *= 0.3f;
            movement.vel.z *= 0.3f;
            movement.vel.y *= 0.8f;
        }
    } else if (v <= 0.1f) {
        PlayAnim(kRuskoAnimIdle01, 1.0f, 0.25f);
    } else if (v < 0.45f) {
        // The playback rate follows the speed to match the feet to the ground: v = 0.3 is 150 a
        // second at rate 0.6.
        PlayAnim(kRuskoAnimWalk, 2.0f * v, 0.1f, kSetAnimKeepPos);
    } else if (v < 0.8f) {
        PlayAnim(kRuskoAnimRun01, 2.0f * v, 0.25f, kSetAnimKeepPos);
    } else {
        PlayAnim(kRuskoAnimRun02, v, 0.25f, kSetAnimKeepPos);
    }
    // The fuse, or the player's letting go, sets it off within this update.
    fuseTime -= dt;
    // Besides the empty fuse, the stick setup asks for the hold button to be let go in this frame,
    // and the other setup for no direction to be held. In that one a direction must therefore
    // already be down on the first update, or the blast comes at once.
    bool blow;
    if (fuseTime <= 0.0f)
        blow = true;
    else if (stick)
        blow = Released(in, kButtonHold);
    else
        blow = !Down(in, kButtonUp) && !Down(in, kButtonDown) && !Down(in, kButtonLeft) &&
               !Down(in, kButtonRight);
    // Stands last because the message is meant to start the shatter, and the steps above still
    // work on the play dead state.
    if (blow) {
        OrnMessage m{kMsgRuskoShatter};
        Message(&m);
    }
}

// Undoes what the state and ProcessInput set, so no jump, hover or push reaches the state that
// follows.
void Rusko::State_PlayDeadDeinit() {
    jumping = 0;
    airborne = 0;
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.motionFlags &= ~kMoveTurnToMotion;
}

void Rusko::EmitSparkParticles(const OrnVector3& p) {
    LightParticleSystem* glow = gb.lightParticleSystem;
    if (!glow) return;
    const OrnVector3 at = p + Jitter(2.0f);
    const float angle = OrnRand_Float(-kPi, kPi);
    const float size = OrnRand_Float(0.2f, 0.5f);
    // The spark inherits a little under a third of the companion's speed, which makes it trail
    // behind a running one.
    const OrnVector3 v = Jitter(20.0f) + movement.vel * 0.3f;
    if (OrnParticle* q = Particle(glow, at, angle, size, 1.0f, v))
        q->colour = OrnVector4(0.8f, 0.6f, 0.4f, 0.0f);
}

// ---- shatter ----

void Rusko::SendBlast(float rangeSquared, float heightLimit, u32 mask, float radius) {
    // The message carries the range squared while the scene manager gets it plain; the two must
    // describe the same distance, and both callers pass a radius along with its square.
    if (!gb.sceneManager) return;
    Message_PlayDeadAreaEffectDamage m;
    m.id = kMsgPlayDeadAreaEffectDamage;
    m.position = OrnVector4(movement.pos.x, movement.pos.y, movement.pos.z, 1.0f);
    m.rangeSquared = rangeSquared;
    m.heightLimit = heightLimit;
    OrnVector3 at = movement.pos;
    gb.sceneManager->SendMessage(&m, mask, false, &at, radius);
}

void Rusko::State_ShatterInit() {
    const RuskoDescriptor* type = static_cast<const RuskoDescriptor*>(descriptor);
    // The body can explode just while it is still drawn whole, which stops a second blast before
    // State_ShatterDeinit has put it together. Without a shatter the flag stays set and the
    // companion remains visible.
    if (drawWhole && shatter && type) {
        // The companion steps and draws its fragments itself: kept off the level's list of
        // running shatters, they are not stepped, reset or drawn a second time there.
        shatter->useLiveList = 0;
        OrnVector3 up(0.0f, type->upVel, 0.0f);
        shatter->Explode(&up, type->spinRate, type->power);
    }
    if (drawWhole && shatter) drawWhole = 0;
    // The first blow goes to the enemy class within 220; the shock wave later addresses the enemy
    // target class with a growing radius.
    SendBlast(kBlastRange * kBlastRange, kBlastHeight, kPropClassEnemy, kBlastRange);
    // A pull range of zero also marks that reassembly has not begun, which State_ShatterUpdate
    // uses to play its sound.
    shatterTime = shockTime = pullRange = nextShockTime = 0.0f;
    EmitExplosionParticles(movement.pos + OrnVector3(0.0f, kBlastRaise, 0.0f));
    EmitDustKickUp(4, 1.8f, movement.pos);
    shockRadius = 10.0f;
    PlayAnim(kRuskoAnimBindPose, 1.0f, 0.0f);
    OrnVector3 at = movement.pos;
    NyxSound_Play3d(kSoundBlast, &at, 0, -1, 0.0f, 0.0f);
    NyxSound_Play3d(kSoundReassemble, &at, 0, -1, 0.0f, 0.0f);
}

// Height limit of the wave, falling by one for each unit of radius until it stays at 100: radius 0
// gives 220, 50 gives 170, and from 120 on it is 100.
float Rusko_ShockHeightLimit(float radius) {
    return std::clamp(kBlastHeight * (1.0f - radius / kBlastRange), kShockMinHeight, kBlastHeight);
}

// Runs on the descriptor's life: the shatter steps its own timer until a second before life, this
// clock then goes on alone, reassembly starts after life, and after twice life UpdateState picks
// the next state. With a life of 3 that means 2, 3 and 6 seconds.
void Rusko::State_ShatterUpdate() {
    const float dt = gUpdateTimeDelta;
    if (FullScreenCutscene()) {
        SetState(kRuskoIdle, true);
        return;
    }
    lostSightTime = 1.0f;
    const RuskoDescriptor* type = static_cast<const RuskoDescriptor*>(descriptor);
    const float life = type ? type->life : 0.0f;
    // The glow covers the last part of the reassembly, from 3.9 seconds on for a life of 3.
    if (shatterTime > 1.3f * life) EmitLightParticles(movement.pos);
    // The wave starts 0.2 seconds after the blast and lasts 1.8 by its own clock. Standing before
    // the early return below, it spreads while the fragments still fly.
    if (shatterTime > kShockStart && shockTime <= kShockTime) {
        shockTime += dt;
        // At most one batch an update, so frames longer than 0.02 seconds emit once each and do
        // not catch up.
        if (shockTime >= nextShockTime) {
            EmitShockWaveParticles(kShockRadius, kShockTime);
            nextShockTime += kShockStep;
        }
        // Sent every update of the wave, with the radius EmitShockWaveParticles last stored.
        SendBlast(shockRadius * shockRadius, Rusko_ShockHeightLimit(shockRadius),
                  kPropClassEnemyTarget, shockRadius);
    }
    // The shatter's timer is the master here and is copied into shatterTime, so the count below
    // continues from it without a jump. Returning keeps the pull from acting on fragments still in
    // flight.
    if (shatter && shatter->timer <= life - 1.0f) {
        shatter->Update();
        shatterTime = shatter->timer;
        return;
    }
    shatterTime += dt;
    if (shatterTime > 2.0f * life) {
        UpdateState();
        return;
    }
    if (shatterTime <= life) return;
    // Reassembly: the pull's range grows towards 2000 and the fragments inside it go home.
    if (pullRange == 0.0f) {
        OrnVector3 at = movement.pos;
        NyxSound_Play3d(kSoundReassemble, &at, 0, -1, 0.0f, 0.0f);
    }
    // The pull grows in two small steps: at 60 frames a second k is about 0.0017, which brings the
    // range from 0 to about 6.7 in the first update and to some 360 after a second. The cap stops
    // an overshoot on a long frame.
    const float k = std::min(1.0f, kPullRate * dt);
    pullRange += (kPullTarget - pullRange) * k;
    pullRange += (kPullTarget - pullRange) * k;
    if (!shatter || !shatterModel) return;
    const float k2 = std::min(1.0f, kHomeRate * dt);
    // The pieces lie in one block from firstPiece up to piecesEnd, which is not included. A null
    // start ends the loop at once.
    for (PieceStruct* piece = shatter->firstPiece; piece && piece < shatter->piecesEnd; piece++) {
        Matrix* m = shatterModel->GetSubObjectLocalMatrix(piece->subObject);
        if (!m) continue;
        const OrnVector3 t = m->GetTranslation();
        const float d2 = t.MagnitudeSquared();
        // Fragments beyond the range wait, so the near ones come home first and the far ones
        // follow as it widens.
        if (d2 > pullRange * pullRange) continue;
        OrnVector3 pyr = m->GetRotationPYR();
        OrnVector3 home = t;
        // Home is zero rotation and zero offset in the piece's local matrix. At 60 frames a second
        // k2 is 0.025, and the two steps leave about 95 percent of the way, so pieces slow down as
        // they arrive.
        for (int i = 0; i < 2; i++) {
            pyr = pyr + (OrnVector3(0.0f, 0.0f, 0.0f) - pyr) * k2;
            home = home + (OrnVector3(0.0f, 0.0f, 0.0f) - home) * k2;
        }
        m->SetRotationPYR(pyr);
        m->SetTranslation(home);
        // The distance compared is squared, so dust rises under pieces more than about 14 from
        // home and stops as they close in.
        if (d2 > kDustAbove) EmitDustKickUp(1, 0.4f, movement.pos + home);
    }
}

// Puts every fragment exactly home, since the pull above just comes near and a cutscene can end
// the state early. The whole body is drawn again and may explode anew.
void Rusko::State_ShatterDeinit() {
    shatterTime = 0.0f;
    if (shatter && shatterModel) {
        for (PieceStruct* piece = shatter->firstPiece; piece && piece < shatter->piecesEnd;
             piece++) {
            Matrix* m = shatterModel->GetSubObjectLocalMatrix(piece->subObject);
            if (!m) continue;
            m->SetRotationPYR(OrnVector3(0.0f, 0.0f, 0.0f));
            m->SetTranslation(OrnVector3(0.0f, 0.0f, 0.0f));
        }
    }
    drawWhole = 1;
}

void Rusko::EmitExplosionParticles(OrnVector3 p) {
    OrnParticleSystem* fire = gb.fireParticleSystem;
    if (!fire) return;
    const float alpha = ModelAlpha();
    // Each round gives one large still core and four pieces of debris thrown outwards, mostly
    // upwards, so ten particles in all if the system has room.
    for (int round = 0; round < 2; round++) {
        {
            const float angle = OrnRand_Float(-kPi, kPi);
            const float size = OrnRand_Float(10.0f, 10.0f);
            const float spin = OrnRand_Float(-4.0f * kPi, 4.0f * kPi);
            if (OrnParticle* core =
                    Particle(fire, p, angle, size, 0.5f * alpha, OrnVector3(0.0f, 0.0f, 0.0f)))
                OrnParticleSystem::DataOf(core)->spin = spin;
        }
        for (int i = 0; i < 4; i++) {
            const float angle = OrnRand_Float(-kPi, kPi);
            const float size = OrnRand_Float(8.0f, 16.0f);
            const float vx = OrnRand_Float(-200.0f, 200.0f);
            const float vy = OrnRand_Float(-100.0f, 200.0f);
            const float vz = OrnRand_Float(-200.0f, 200.0f);
            const float spin = OrnRand_Float(-4.0f * kPi, 4.0f * kPi);
            if (OrnParticle* debris =
                    Particle(fire, p, angle, size, 0.4f * alpha, OrnVector3(vx, vy, vz)))
                OrnParticleSystem::DataOf(debris)->spin = spin;
        }
    }
}

// Also advances shockRadius, which the damage in State_ShatterUpdate relies on; that happens
// before the systems are checked, so the wave hurts even where it cannot be drawn. Growth slows
// towards the end: halfway through the time the radius is 500 * (1 - 0.25) = 375.
void Rusko::EmitShockWaveParticles(float maxRadius, float duration) {
    const float left = 1.0f - shockTime / duration;
    shockRadius = maxRadius * (1.0f - left * left);
    OrnParticleSystem* fire = gb.fireParticleSystem;
    OrnParticleSystem* dust = gb.footDustParticleSystem;
    if (!fire || !dust) return;
    const float alpha = ModelAlpha();
    const OrnVector3 c = movement.pos;
    // Places one particle at a random bearing on the present circle, 10 above the ground point.
    // Its rise grows with the radius, so at half of maxRadius it climbs at 10 to 40 a second
    // instead of 20 to 80.
    auto ring = [&](OrnParticleSystem* system, float sizeLo, float sizeHi, float opacity) {
        const float a = OrnRand_Float(-kPi, kPi);
        const OrnVector3 at(c.x + shockRadius * std::sin(a), c.y + 10.0f,
                            c.z + shockRadius * std::cos(a));
        const float angle = OrnRand_Float(-kPi, kPi);
        const float size = OrnRand_Float(sizeLo, sizeHi);
        const float vx = OrnRand_Float(-2.0f, 2.0f);
        const float vy = shockRadius * OrnRand_Float(20.0f, 80.0f) / maxRadius;
        const float vz = OrnRand_Float(-2.0f, 2.0f);
        const float spin = OrnRand_Float(-4.0f * kPi, 4.0f * kPi);
        if (OrnParticle* p =
                Particle(system, at, angle, size, opacity * alpha, OrnVector3(vx, vy, vz)))
            OrnParticleSystem::DataOf(p)->spin = spin;
    };
    for (int i = 0; i < 18; i++)
        ring(fire, 2.0f, 2.4f, 0.2f);
    for (int i = 0; i < 2; i++)
        ring(dust, 0.4f, 0.8f, 0.1f);
}

// Adds one light a call, so the strength of the glow comes from being called every frame. Its
// opacity follows the model's own fade.
void Rusko::EmitLightParticles(const OrnVector3& p) {
    LightParticleSystem* glow = gb.lightParticleSystem;
    if (!glow) return;
    const OrnVector3 at = p + Jitter(20.0f) + OrnVector3(0.0f, 25.0f, 0.0f);
    const float angle = OrnRand_Float(-kPi, kPi);
    const float size = OrnRand_Float(1.8f, 4.2f);
    const OrnVector3 v = Jitter(80.0f);
    Particle(glow, at, angle, size, 0.6f * ModelAlpha(), v);
}
