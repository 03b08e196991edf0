/*
 * Rolls a spawned mine through the level, draws it toward the ride late in its life and blows it
 * up on contact or when its time runs out. A spawn message places, launches and wakes it; the idle
 * and warning states then move it and count down one shared timer. Update runs the state first and
 * afterwards works on the moved position and its contacts: pull, ride contact, rolling sound.
 * Explode only makes the effects and the damage, so each call is followed by Sleep, which leaves
 * the mine dormant until the next spawn.
 */
#include "game/bosses/vexobotmine.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/input/rumble.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/bosses/dorvinbot.h"
#include "game/bosses/vexobot.h"
#include "game/bosses/vexobotmessages.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/hero.h"
#include "game/physics/gametools.h"
#include "game/props/breakables/spawner.h"

namespace {

typedef void (VexobotMine::*MineFn)();

const float kLaunchSpeed = 1000.0f;
const float kLifeLow = 6.0f, kLifeHigh = 8.0f;
const float kWarnSeconds = 1.0f;
// Compared with the timer in both states, so the pull covers the last 4 seconds of idling and the
// 1 second of warning. A mine given 7 seconds rolls free for the first 3.
const float kPullFrom = 4.0f;         // seconds left
const float kPullRangeSq = 640000.0f; // 800
const float kPullReach = 500.0f;
const float kRollSoundSpeedSq = 625.0f; // 25
const float kRollSoundGap = 0.25f;
const float kRumbleRange = 2000.0f;
const int kFlames = 10;
const int kRollSound = 398;
const int kBlastSound = 397;

OrnVector3 Horizontal(const OrnVector3& v) {
    return OrnVector3(v.x, 0.0f, v.z);
}

} // namespace

bool VexobotMine::bLeftRight = true;

// The row without functions is the dormant state: a sleeping mine neither moves nor counts down.
const ImmediateFSM<VexobotMine>::State vexobotMineStates[kMineStates] = {
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, &VexobotMine::IdleUpdate, nullptr},
    {&VexobotMine::WarnInit, nullptr, &VexobotMine::WarnUpdate, nullptr},
};

// ---- the type ----

void VexobotMineDescriptor::Init() {
    NyxPropDescriptor::Init();
    movement = MovementObjectDescriptor{25.0f, 2000.0f, 0.0f, 28.0f, -980.0f,  0.0f, 0.0f, 9u,
                                        0u,    4u,      0,    0.0f,  3.14159f, 3,    0};
}

void VexobotMineDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    classMask = kVexobotMineGroup;
}

// ---- life ----

void VexobotMine::Init() {
    NyxProp::Init();
    fsm.Init(vexobotMineStates, kMineDormant, this);
    movement.Reset();
    timer = soundCooldown = 0.0f;
    dorvinBot = nullptr;
    traceOn = false;
    bLeftRight = true;
}

void VexobotMine::LoadDone() {
    OrnProp::LoadDone();
    movement.Init(&Type()->movement, model, matrix);
    const OrnVector3 at = model    ? model->placement.GetTranslation()
                          : matrix ? matrix->GetTranslation()
                                   : OrnVector3(0.0f, 0.0f, 0.0f);
    movement.pos = at + OrnVector3(0.0f, 10.0f, 0.0f);
    movement.bounce = 0.8f;
    movement.drag = 0.05f;
    movement.SetRolling(OrnVector3(0.0f, 25.0f, 0.0f), OrnVector3(0.0f, 0.0f, 0.0f));
    movement.EnableRolling(true);
    traceOn = System_GetCommandLineParameter("trace", false) != nullptr;
}

void VexobotMine::Resolve() {
    NyxProp::Resolve();
    // Stays null in a scene without this prop; the pull and the contact test are then skipped and
    // the mine can only run out its time.
    dorvinBot = gb.sceneManager ? gb.sceneManager->FindProp("DorvinBot") : nullptr;
}

void VexobotMine::Deinit() {
    NyxProp::Deinit();
    fsm.Deinit(this);
    movement.Deinit();
}

void VexobotMine::Draw() {
    if (State() != kMineDormant) NyxProp::Draw();
}

void VexobotMine::Sleep() {
    fsm.SetState(this, kMineDormant, true);
    Disable();
}

// ---- messages ----

void VexobotMine::Message(OrnMessage* msg) {
    // Cases that break go on to NyxProp::Message at the end; the projectile cases return, so the
    // base class does not see them.
    switch (msg->id) {
    case kMsgProjectileCollision:
    case kMsgProjectileCollisionTest:
        // Gadget shots pass through mines.
        return;
    case kMsgSpawnProp: {
        const Message_SpawnProp* spawn = static_cast<Message_SpawnProp*>(msg);
        const OrnVector3 at = spawn->matrix.GetTranslation();
        movement.pos = at;
        if (matrix) matrix->SetTranslation(at);
        if (model) model->SetLocalToWorldDirty();
        // The flag is static, so successive spawns go to opposite sides along the spawner's X
        // axis, whichever mine is used.
        movement.vel = spawn->matrix.GetXAxis() * (bLeftRight ? kLaunchSpeed : -kLaunchSpeed);
        movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
        bLeftRight = !bLeftRight;
        Enable();
        timer = OrnRand_Float(kLifeLow, kLifeHigh);
        fsm.SetState(this, kMineIdle, true);
        break;
    }
    case kMsgIsSpawnAlive:
        static_cast<Message_IsSpawnAlive*>(msg)->alive = State() != kMineDormant;
        break;
    case kMsgHeroRestarted:
        Sleep();
        break;
    default:
        break;
    }
    NyxProp::Message(msg);
}

// ---- the frame ----

void VexobotMine::Roll() {
    // The mine's own collision is off during the move so that it does not collide with itself. The
    // saved value is put back, not plain true, so a mine that had it off keeps it off.
    const bool saved = collisionInfo.enabled;
    collisionInfo.enabled = false;
    movement.Update();
    collisionInfo.enabled = saved;
}

void VexobotMine::IdleUpdate() {
    Roll();
    timer -= gUpdateTimeDelta;
    if (timer < 0.0f) fsm.SetState(this, kMineWarn, true);
}

void VexobotMine::WarnInit() {
    timer = kWarnSeconds;
}

void VexobotMine::WarnUpdate() {
    Roll();
    // Red stays at 1 while green and blue swing between 1.5 and 0.5, so the mine pulses red. At
    // timer = 1 the cosine is 1 and c is 1.5; about 0.31 seconds later it is -1 and c is 0.5.
    const float c = 1.0f + 0.5f * std::cos(10.0f * (1.0f - timer));
    if (model) model->colour = OrnVector4(1.0f, c, c, 1.0f);
    timer -= gUpdateTimeDelta;
    if (timer >= 0.0f) return;
    Explode(false);
    Sleep();
}

// The pull on one axis grows as the gap shrinks and keeps the gap's sign: 100 gives 400, -100
// gives -400, and 500 or more gives 0.
float VexobotMine::Pull(float d) {
    const float p = kPullReach - std::fabs(d);
    const float clamped = p < 0.0f ? 0.0f : p > kPullReach ? kPullReach : p;
    return d < 0.0f ? -clamped : clamped;
}

bool VexobotMine::TouchesRide() const {
    // Without this check a missing ride would equal the null of an absent contact and count as
    // touched.
    if (!dorvinBot) return false;
    const OrnProp* under =
        (movement.contactFlags & kContactGround) && movement.ground && movement.ground->info
            ? movement.ground->info->owner
            : nullptr;
    return under == dorvinBot || movement.wallProp == dorvinBot ||
           movement.ceilingProp == dorvinBot;
}

void VexobotMine::Update() {
    NyxProp::Update();
    fsm.Update(this);
    // The warning state may have exploded and put the mine to sleep within the call above; nothing
    // more may run for it in this frame.
    if (State() == kMineDormant) return;
    const float dt = gUpdateTimeDelta;
    // 1.
    if (dorvinBot && timer < kPullFrom) {
        const OrnVector3 d = Horizontal(DorvinBot_PropPos(dorvinBot) - movement.pos);
        if (d.MagnitudeSquared() < kPullRangeSq) {
            movement.vel.x += 2.0f * Pull(d.x) * dt;
            movement.vel.z += 2.0f * Pull(d.z) * dt;
        }
    }
    // 2. Once: the timer at 0 holds off a second blast until the next spawn.
    if (TouchesRide() && timer != 0.0f) {
        timer = 0.0f;
        Explode(true);
        Sleep();
        return;
    }
    // 3.
    if (soundCooldown == 0.0f) {
        if ((movement.contactFlags & (kContactGround | kContactWall | kContactCeiling)) &&
            movement.vel.MagnitudeSquared() > kRollSoundSpeedSq) {
            OrnVector3 at = movement.pos;
            NyxSound_Play3d(kRollSound, &at, 0, -1, 0.0f, 0.0f);
            soundCooldown = kRollSoundGap;
        }
    } else {
        soundCooldown = std::fmax(0.0f, soundCooldown - dt);
    }
}

void VexobotMine::Explode(bool hitRide) {
    OrnVector3 at = movement.pos;
    if (!hitRide) {
        if (gb.camera) {
            ShakeCameraMessage shake;
            shake.Init(OrnVector3(10.0f, 10.0f, 10.0f), false);
            gb.camera->Message(&shake);
        }
        const float d = dorvinBot
                            ? std::sqrt((DorvinBot_PropPos(dorvinBot) - at).MagnitudeSquared())
                            : kRumbleRange;
        // Rumble falls off in a straight line from 0.4 at the ride to 0 at 2000: a blast 500 away
        // gives 0.3. Without a ride the distance is taken as 2000, so the strength is 0.
        const float s = 0.4f * (1.0f - std::fmin(1.0f, d / kRumbleRange));
        OrnRumble_Play(InputDevices(0), s, s, 3.0f * gUpdateTimeDelta, 16, 4.0f);
    } else {
        Hero_Hurt(kHeroHurtImpact);
        Tools_SendMessage(dorvinBot, kMsgVexobotRobotHit);
    }
    for (int i = 0; i < kFlames; i++) {
        OrnParticle* p = Vexobot_EmitParticle(gb.fireParticleSystem, at);
        if (!p) break;
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        d->sizeScale = OrnRand_Float(&viewSeed, 7.0f, 15.0f);
        // Drawn into locals one by one because C++ does not fix the order in which constructor
        // arguments are evaluated, and the order of draws from viewSeed would then vary.
        const float vx = OrnRand_Float(&viewSeed, -100.0f, 100.0f);
        const float vy = OrnRand_Float(&viewSeed, 100.0f, 1000.0f);
        const float vz = OrnRand_Float(&viewSeed, -100.0f, 100.0f);
        d->velocity = OrnVector3(vx, vy, vz);
        d->spin = OrnRand_Float(&viewSeed, -4.0f * kPi, 4.0f * kPi);
        d->alphaScale = 0.5f;
    }
    NyxSound_Play3d(kBlastSound, &at, 0, -1, 0.0f, 0.0f);
    if (traceOn) OSReport("mine: explode %s\n", hitRide ? "ride" : "timer");
}
