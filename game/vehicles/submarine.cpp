// The underwater vehicle base, and the hero's submarine: its set-up, states, messages, death,
// explosion and restart.
#include "game/vehicles/submarine.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/fx/animscript.h"
#include "engine/fx/particles.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/cutscene.h"
#include "game/effects/bubbles.h"
#include "game/effects/effectmaterial.h"
#include "game/effects/gameparticles.h"
#include "game/effects/screeneffect.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/gadgets/projectile.h"
#include "game/hero/collectable.h"
#include "game/hero/hero.h"
#include "game/hero/herohudface.h"
#include "game/hero/restartmessage.h"
#include "game/hero/rusko.h"
#include "game/physics/gametools.h"
#include "game/triggers/teleportprop.h"
#include "game/triggers/eventmessage.h"
#include "game/vehicles/subpulsegun.h"

// Holds the movement base for underwater vehicles and the hero's submarine built on it, from
// loading through play to death and restart. Messages and the idle state steer a four-state
// machine, while Update moves the craft and then runs either the death countdown or the living
// update. Explode starts that countdown, the explosion effects run off its timer, and Restart ends
// it by placing submarine, hero and camera at the stored restart point. dead, exploding and
// deathTimer are the shared state: they block a second explosion and decide which branch Update
// takes. The restart point begins as the placed position and is replaced by checkpoint messages.
const float kSubmarinePitchUp = 1.30899692f;
// Pitch is kept as an angle from 0 to 2 pi, so this limit of 285 degrees means 75 degrees the
// other way, matching the 75 degrees of kSubmarinePitchUp.
const float kSubmarinePitchDown = 4.97418833f;
const char* const kSubmarineIcebergType = "ROCK_ICEBERG_MOVING";

namespace {

const float kWaterResistance = 0.5f;
const float kCameraBehindRestart = 800.0f;
const float kPopCameraBehind = 900.0f;
const float kPopCameraAbove = 200.0f;
const float kPopCameraTime = 1.0f;
const float kCameraField = 1.4f;
const float kRestartAbove = 300.0f;
const float kRestartAhead = 300.0f;
const float kHeroTargetAbove = 40.0f;
const float kDeathSeconds = 3.0f;
const float kSquidDeathSeconds = 1.0f;
const float kMaskSeconds = 2.0f;
const float kStateBlend = 1.0f / 12.0f;
const float kHitSphereMargin = 20.0f;
const int kFreshHealth = 3;
const int kSoundExplode = 293;
const char* const kPulseGunType = "SubmarinePulseGun_ProjMgr_01";
const char* const kHealthBonusType = "HealthBonus";
const char* const kTargetMaterial = "fx_target";
const char* const kShieldModel = "prop_sub_shield";
const char* const kFanNodeNames[2] = {"z_Fan_L", "z_Fan_R"};

// The explosion.
const float kDebrisInterval = 1.0f / 15.0f;
const float kShockInterval = 1.0f / 30.0f;
const float kRingSeconds = 1.2f;
const float kRingRadius = 1200.0f;
const float kRingEmitStep = 0.02f;
const int kRingSteps = 18;

typedef void (Mountable::*MountFn)();
// Casts a member pointer of a derived class to the Mountable form that the state table holds. The
// object it is called on must really be of that derived class.
template <typename T> MountFn Slot(void (T::*fn)()) {
    return static_cast<MountFn>(fn);
}

// Advances an emission clock by dt; the number of emissions now due.
int ClockDue(float interval, float* next, float* clock, float dt) {
    // A negative interval switches the emission off.
    if (interval < 0.0f) return 0;
    *clock += dt;
    int due = 0;
    // The loop catches up after a long frame: with an interval of 1/15 and both values at 0, a dt
    // of 0.1 gives two emissions. As next starts at 0, the first call already emits.
    while (*clock >= *next) {
        *next += interval;
        due++;
        // An interval of 0 would never move next past the clock, so the loop is left after one
        // emission.
        if (interval <= 0.0f) break;
    }
    return due;
}

void FillRingParticle(OrnParticle* p, const OrnVector3& at, const OrnVector4& colour,
                      bool setColour, float rotation) {
    p->position.x = at.x;
    p->position.y = at.y;
    p->position.z = at.z;
    // Callers that pass false keep the colour the particle was created with.
    if (setColour) p->colour = colour;
    p->angle = rotation;
    // The sine and cosine are stored next to the angle and must be updated together with it.
    p->sinAngle = std::sin(rotation);
    p->cosAngle = std::cos(rotation);
}

} // namespace

// ---- the base ----

void Vehicle_SubmarineDescriptor::Init() {
    MountableDescriptor::Init();
    // The movement block is set back to its defaults first, so fields not named below do not keep
    // what the base put there.
    movement = MovementObjectDescriptor{};
    movement.radius = 80.0f;
    movement.maxSpeed = 2000.0f;
    movement.turnRate = 0.0f;
    movement.centreHeight = 150.0f;
    // Without gravity the craft hangs in the water and does not sink when left alone.
    movement.gravity = 0.0f;
    movement.steerRate = 0.0f;
    movement.collisionFlags = kMoveCollide | kMoveWallSweep | kMoveVelFromDisplacement; // 0x89
    movement.skipMask = 0;
    movement.motionFlags = kMotionSmoothToMotion;
    movement.mode = 1;
    movement.drag = 0.0f;
    movement.angularDrag = kPi;
    movement.slideIterations = 5;
    movement.unstickIterations = 4;
}

void Vehicle_SubmarineDescriptor::LoadDone() {
    MountableDescriptor::LoadDone();
    flags |= kPropSortableGlobal;
}

void Vehicle_Submarine::Init() {
    Vehicle::Init();
    movement = MovementObject();
    movement.Init(MovementType(), nullptr, nullptr);
    cameraSnap = true;
}

void Vehicle_Submarine::Reset() {
    Vehicle::Reset();
    if (Matrix* m = ModelMatrix()) {
        m->SetTranslation(movement.pos);
        MarkModelDirty();
    }
    cameraFrame.SetIdentity();
    // The camera frame has just lost its place, so the flag asks for a jump to the new one instead
    // of a glide.
    cameraSnap = true;
}

void Vehicle_Submarine::WaterAndPitch(float dt) {
    // Velocity falls in proportion to itself by half its value a second, which at a sixtieth of a
    // second is about 0.8 percent for a frame.
    movement.vel -= movement.vel * (kWaterResistance * dt);
    float& pitch = movement.rot.x;
    // The half turn at pi separates the two limits: a pitch of 80 degrees goes back to 75, while
    // one of 280 degrees goes forward to 285. Clearing the pitch rate stops it from pressing
    // against the limit.
    if (pitch > kSubmarinePitchUp && pitch < kPi) {
        pitch = kSubmarinePitchUp;
        movement.angVel.x = 0.0f;
    }
    if (pitch > kPi && pitch < kSubmarinePitchDown) {
        pitch = kSubmarinePitchDown;
        movement.angVel.x = 0.0f;
    }
}

void Vehicle_Submarine::Update() {
    Mountable::Update();
    movement.Update();
    // Runs after the movement, so the pitch limit applies to the rotation the movement has just
    // produced.
    WaterAndPitch(gUpdateTimeDelta);
}

void Vehicle_Submarine::Draw() {
    Mountable::Draw();
}

void Vehicle_Submarine::Push(OrnVector3& force) {
    // The force is added straight to the velocity without a time step, so a caller that pushes
    // over several frames has to scale it by dt itself.
    movement.vel += force;
}

// ---- the submarine: set-up ----

const ImmediateFSM<Mountable>::State Submarine::submarineStates[4] = {
    {Slot(&Submarine::Init_Idle), nullptr, Slot(&Submarine::Update_Idle), nullptr},
    {Slot(&Submarine::Init_Driving), Slot(&Submarine::Deinit_Driving),
     Slot(&Submarine::Update_Driving), nullptr},
    {Slot(&Submarine::Init_GiantSquidMiniGame), Slot(&Submarine::Deinit_GiantSquidMiniGame),
     Slot(&Submarine::Update_GiantSquidMiniGame), nullptr},
    {Slot(&Submarine::Init_MissileCommandMiniGame), Slot(&Submarine::Deinit_MissileCommandMiniGame),
     Slot(&Submarine::Update_MissileCommandMiniGame), nullptr},
};

void SubmarineDescriptor::Init() {
    // The base values come first and are then partly replaced: a larger sphere, no centre height,
    // and drag in place of none.
    Vehicle_SubmarineDescriptor::Init();
    classMask = kPropClassHero;
    movement.radius = 150.0f;
    movement.centreHeight = 0.0f;
    movement.drag = 2.0f;
    movement.angularDrag = 0.5f * kPi;
    idleAnim = drivingAnim = nullptr;
    pulseGun = nullptr;
    hitSpheres = RefSphereManager{};
    spheresLive = false;
}

void SubmarineDescriptor::LoadDone() {
    Vehicle_SubmarineDescriptor::LoadDone();
    if (animScript) idleAnim = drivingAnim = animScript->GetAnim("idle01");
    // spheresLive keeps a second load from initialising the spheres again and tells Deinit whether
    // there is something to release.
    if (model && !spheresLive) {
        // The body sphere gets the movement radius plus a margin of 20, so 170 with the values
        // from Init.
        hitSpheres.Init(model, movement.radius + kHitSphereMargin, movement.centreHeight);
        spheresLive = true;
        if (hitSpheres.count == 0)
            OSReport("Warning: %s: the model has no reference spheres; only its body sphere is "
                     "hit\n",
                     name ? name : "Submarine");
    }
}

void SubmarineDescriptor::Deinit() {
    Vehicle_SubmarineDescriptor::Deinit();
    if (spheresLive) hitSpheres.Deinit();
    spheresLive = false;
}

void Submarine::Init() {
    Vehicle_Submarine::Init();
    targetMaterial = nullptr;
    targetPoint = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    cameraPos = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    targetProp = nullptr;
    dead = false;
    for (NyxSoundFader& f : scrapeSounds)
        f.Init(0.5f, 0.5f);
    shieldHum.Init(0.5f);
    engineSound.Init(0.5f);
    inkFlash = false;
    hitVoice = 0;
    exploding = false;
    debrisInterval = kDebrisInterval;
    debrisNext = debrisClock = 0.0f;
    shockInterval = kShockInterval;
    shockNext = shockClock = 0.0f;
    shockTime = shockNextEmit = shockRadius = 0.0f;
    takesLife = true;
    maskStarted = false;
    fireCooldown = 0.0f;
    // A health of 0 brought in from before is raised to 3, so the submarine does not begin with
    // none. Other values are kept.
    if (gb.gameStateData.GetDorvinCurrentHealth() == 0)
        gb.gameStateData.SetDorvinCurrentHealth(kFreshHealth);
    fadeAlpha = 1.0f;
    headLight = nullptr;
    shieldModel = nullptr;
    // -1 marks a node as not found, here and for the fins.
    fanNodes[0] = fanNodes[1] = -1;
    finLeftNode = finRightNode = finBackNode = -1;
    deathTimer = 0.0f;
    shieldTimer = 0.0f;
    lightDistance = 0.0f;
    enginePitch = 1.0f;
    markerGrow = true;
    markerSize = 100.0f;
    restartPos = restartDir = aimDir = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    for (OrnProp*& p : pinched)
        p = nullptr;
    pinchCount = 0;
    trace.Reset(false);
}

bool Submarine::LoadLine(OrnIniLine* line) {
    // The base class is offered the line first; what it does not take is tried as the camera
    // position.
    if (Vehicle_Submarine::LoadLine(line)) return true;
    return Tools_LoadCameraPosStrict(line, "Submarine", &cameraPos);
}

void Submarine::LoadDone() {
    Vehicle_Submarine::LoadDone();
    SubmarineDescriptor* type = Type();
    if (animScript && type->idleAnim) animScript->SetAnim(type->idleAnim, 1.0f, 0.0f, 0);
    Animation* anim = model ? model->animation : nullptr;
    // Custom matrices are switched on for the animation, whose fan and fin nodes are looked up
    // just below.
    if (anim) anim->EnableCustomMatrices(true);
    const char* finNames[3] = {"z_Fin_L", "z_Fin_R", "z_Fin_Back"};
    int* finSlots[3] = {&finLeftNode, &finRightNode, &finBackNode};
    bool missing = false;
    for (int i = 0; i < 2; i++) {
        fanNodes[i] = anim ? anim->GetNodeIndex(kFanNodeNames[i]) : -1;
        missing |= fanNodes[i] < 0;
    }
    for (int i = 0; i < 3; i++) {
        *finSlots[i] = anim ? anim->GetNodeIndex(finNames[i]) : -1;
        missing |= *finSlots[i] < 0;
    }
    if (missing && model)
        OSReport("Warning: Submarine: the model lacks fan or fin nodes; those parts stay still\n");
    fsm.Init(submarineStates, kSubIdle, this);
    headLight = OmniLight_Create();
    if (headLight) {
        headLight->colour = OrnVector4(2.0f, 2.0f, 2.0f, 2.0f);
        headLight->range = 2000.0f;
        // The squared and inverse values have to agree with the range of 2000: 2000 squared is
        // 4000000 and 1 / 2000 is 0.0005. Change them together.
        headLight->rangeSquared = 4000000.0f;
        headLight->inverseRange = 0.0005f;
        headLight->inverseRangeSquared = 1.0f / 4000000.0f;
        headLight->enabled = true;
        headLight->position = HullPosition();
    } else {
        OSReport("Warning: Submarine: no free point light; the submarine has no head light\n");
    }
    lightDistance = 0.0f;
    bool warned = false;
    targetMaterial = Effects_CreateMaterial(kTargetMaterial, "Submarine", &warned);
    if (targetMaterial) targetMaterial->flags |= kMaterialNoZTest; // seen through walls
    // Until a checkpoint sends its own, the restart point is the place and direction the submarine
    // was loaded with.
    restartPos = Tools_Xyzw(HullPosition(), 1.0f);
    restartDir = Tools_Xyzw(Forward(), 0.0f);
    aimDir = restartDir;
    shieldModel = Model::Create(kShieldModel, nullptr);
    if (!shieldModel)
        OSReport("Warning: Submarine: no model \"%s\"; the shield is not shown\n", kShieldModel);
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
}

void Submarine::Resolve() {
    Vehicle_Submarine::Resolve();
    // The gun is looked up among the scene's props and stored in the type. Without a scene manager
    // the pointer is null.
    Type()->pulseGun = gb.sceneManager ? GameParticles_AsBuilt<SubmarinePulseGun_ProjMgr_01>(
                                             gb.sceneManager->FindProp(kPulseGunType))
                                       : nullptr;
}

void Submarine::Reset() {
    Vehicle_Submarine::Reset();
    fanAngle = fanSpeed = 0.0f;
    if (gb.companion) gb.companion->Disable();
    finLeftTarget = finLeft = finRightTarget = finRight = finBackTarget = finBack = 0.0f;
    deathTimer = 0.0f;
    enginePitch = 1.0f;
    exploding = false;
    // A kill may have cleared this flag, and the next death should cost a life again.
    takesLife = true;
    maskStarted = false;
    shieldTimer = 0.0f;
    markerGrow = true;
    markerSize = 100.0f;
    cameraSnap = true;
}

void Submarine::Deinit() {
    Vehicle_Submarine::Deinit();
    // Light, material and shield model are released here and set to null, so a repeated call does
    // not release them twice.
    if (headLight) OmniLight_Destroy(headLight);
    headLight = nullptr;
    if (targetMaterial) targetMaterial->Destroy();
    targetMaterial = nullptr;
    for (NyxSoundFader& f : scrapeSounds)
        f.StopVoice();
    engineSound.StopVoice();
    shieldHum.StopVoice();
    if (shieldModel) shieldModel->Destroy();
    shieldModel = nullptr;
}

// The matrix's z axis points to the stern, so forward is its opposite. Without a matrix the craft
// counts as facing down negative z.
OrnVector3 Submarine::Forward() const {
    return matrix ? matrix->GetZAxis() * -1.0f : OrnVector3(0.0f, 0.0f, -1.0f);
}

OrnVector3 Submarine::HullPosition() const {
    // The drawn matrix is preferred, and the movement position stands in when there is none.
    return matrix ? matrix->GetTranslation() : movement.pos;
}

void Submarine::TraceState(const char* why) const {
    OSReport("sub: t=%.2f state %d dead %d timer %.2f health %d%s%s\n", gb.levelTime,
             fsm.GetState(), dead ? 1 : 0, deathTimer, gb.gameStateData.GetDorvinCurrentHealth(),
             why ? " " : "", why ? why : "");
}

// ---- messages ----

void Submarine::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgProjectileCollisionTest:
        HandleProjectileCollisionMessage(static_cast<Message_ProjectileCollisionTest*>(msg));
        return;
    case kMsgSubKill:
        if (gb.invincible) return;
        // Clearing the flag before the call makes Explode leave the life count and the two HUD
        // values alone.
        takesLife = false;
        Explode();
        return;
    case kMsgMountStart: {
        const int s = fsm.GetState();
        // During the squid and missile games a mount start is ignored, so it cannot pull the
        // submarine out of them into plain driving.
        if (!active && s != kSubGiantSquid && s != kSubMissileCommand) {
            Activate();
            fsm.SetState(this, kSubDriving);
        }
        return;
    }
    case kMsgMountStop:
        if (active) {
            Deactivate();
            fsm.SetState(this, kSubIdle);
        }
        return;
    case kMsgSubSquidStart:
        fsm.SetState(this, kSubGiantSquid);
        return;
    case kMsgSubMissileStart:
        fsm.SetState(this, kSubMissileCommand);
        return;
    case kMsgSubSquidEnd:
    case kMsgSubMissileEnd:
        // The camera has to jump here, as the end of either game hands the view back to normal
        // driving.
        cameraSnap = true;
        fsm.SetState(this, kSubDriving);
        return;
    case kMsgRestartPointActivated: {
        const Message_RestartPointActivated* m =
            static_cast<const Message_RestartPointActivated*>(msg);
        const Matrix* at = m->checkpoint ? m->checkpoint->matrix : nullptr;
        // A checkpoint without a matrix counts as facing down negative z.
        const OrnVector3 dir = at ? at->GetZAxis() * -1.0f : OrnVector3(0.0f, 0.0f, -1.0f);
        restartDir = Tools_Xyzw(dir, 0.0f);
        // The restart point lies 300 above the checkpoint and 300 ahead of it. With a position of
        // (0, 0, 0) and the default direction that is (0, 300, -300).
        restartPos = Tools_Xyzw(
            m->restartPosition + OrnVector3(0.0f, kRestartAbove, 0.0f) + dir * kRestartAhead, 1.0f);
        cameraPos = Tools_Xyzw(m->cameraPosition, 0.0f);
        return;
    }
    case kMsgTeleport: {
        const Message_Teleport* m = static_cast<const Message_Teleport*>(msg);
        movement.pos = m->position;
        // The yaw is replaced, while pitch, roll and velocity stay as they were.
        movement.rot.y = m->yaw;
        cameraSnap = true;
        cameraFrame.SetTranslation(m->cameraPosition);
        if (Matrix* mm = ModelMatrix()) {
            mm->SetTranslation(m->cameraPosition);
            MarkModelDirty();
        }
        return;
    }
    default:
        break;
    }
    // Messages not handled above go to the sound faders and then to the base class. The cases that
    // return early never get there.
    for (NyxSoundFader& f : scrapeSounds)
        f.Message(msg);
    shieldHum.Message(msg);
    engineSound.Message(msg);
    Vehicle_Submarine::Message(msg);
}

// ---- states ----

void Submarine::Init_Idle() {
    if (animScript && Type()->idleAnim) animScript->SetAnim(Type()->idleAnim, 1.0f, kStateBlend, 0);
}

// Idle lasts for a single update: the hero is told to board, the camera is given a place 900
// behind and 200 above the hull, and the state moves on to driving.
void Submarine::Update_Idle() {
    if (gb.hero) {
        Message_EnterMountable enter;
        enter.id = kMsgEnterMountable;
        enter.mount = this;
        gb.HeroCharacter()->Message(&enter);
    }
    if (gb.camera && matrix) {
        const OrnVector3 at = HullPosition();
        const OrnVector3 from =
            at + matrix->GetZAxis() * kPopCameraBehind + OrnVector3(0.0f, kPopCameraAbove, 0.0f);
        gb.camera->PopGameCamera(kPopCameraTime, kCameraField, from, at);
    }
    fsm.SetState(this, kSubDriving);
}

// ---- the update ----

void Submarine::Update() {
    const float dt = gUpdateTimeDelta;
    fireCooldown -= dt;
    if (fireCooldown < 0.0f) fireCooldown = 0.0f;
    if (exploding) ExplosionEffects(dt);
    const bool ownCollision = collisionInfo.enabled;
    // The submarine's own collision is off while it moves, so its queries do not meet its own
    // shape. The earlier setting is put back near the end of the update, after the living or dying
    // branch.
    collisionInfo.enabled = false;
    Vehicle_Submarine::Update();
    OrnProp* touched = nullptr;
    // The name is compared without regard to case. Touching an iceberg sets the health to 0 at
    // once, whatever it was.
    if (movement.IsInCollision(&touched) && touched && touched->descriptor &&
        touched->descriptor->name &&
        Str_CompareIgnoreCase(touched->descriptor->name, kSubmarineIcebergType) == 0)
        gb.gameStateData.SetDorvinCurrentHealth(0);
    bool counting = false;
    if (deathTimer > 0.0f) {
        counting = true;
        deathTimer -= dt;
        // After an explosion the timer starts at 3, so the mask begins to close one second in. In
        // the squid game it starts at 1, already below the limit of 2, and the mask closes on the
        // first count.
        if (deathTimer <= kMaskSeconds && !maskStarted) {
            ScreenEffect::screenMask.SetState(ScreenMask::kClosing);
            maskStarted = true;
        } else if (deathTimer <= 0.0f) {
            deathTimer = 0.0f;
            maskStarted = false;
            Restart();
        }
    }
    // counting stays true on the update that calls Restart, so LivingUpdate first runs again one
    // update later.
    if (!counting) LivingUpdate(dt);
    collisionInfo.enabled = ownCollision;
    // Packs state, dead flag and health into one number, so a change in any of them shows as a new
    // code. State 1, dead, with health 2 gives 1 + 4 + 16 = 21.
    const int code =
        fsm.GetState() + 4 * (dead ? 1 : 0) + 8 * gb.gameStateData.GetDorvinCurrentHealth();
    if (trace.Due(gb.levelTime, code)) TraceState(nullptr);
}

// ---- death and restart ----

void Submarine::Explode() {
    // A submarine that is already dying takes no second death, so one crash cannot cost two lives
    // or restart the timer.
    if (exploding || dead) return;
    shockTime = shockNextEmit = 0.0f;
    movement.vel = movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    dead = true;
    engineSound.StopVoice();
    Cutscene::StopAll();
    // In the squid game the death is a short one: no explosion, no sound and no life lost, just
    // the one-second countdown to the restart.
    if (fsm.GetState() == kSubGiantSquid) {
        deathTimer = kSquidDeathSeconds;
        return;
    }
    exploding = true;
    const OrnVector3 at = HullPosition();
    NyxSound_Play3d(kSoundExplode, &at, 0, -1, 0.0f, 0.0f);
    if (takesLife) {
        // Invincibility saves the life, but the HUD values are refreshed either way.
        if (!gb.invincible) gb.gameStateData.DecDorvinLife();
        FrontEnd_Hud_UpdateValue(HUD_LIVES);
        FrontEnd_Hud_UpdateValue(HUD_HEALTH);
    }
    // The flag holds for one explosion and is set again here for the next.
    takesLife = true;
    deathTimer = kDeathSeconds;
}

void Submarine::ExplosionEffects(float dt) {
    const OrnVector3 at = HullPosition();
    // Fifteen lights a second, however long the frames are. The clock is zeroed in Init and runs
    // on from one explosion to the next.
    const int debris = ClockDue(debrisInterval, &debrisNext, &debrisClock, dt);
    for (int i = 0; i < debris; i++) {
        LightParticleSystem* lights = gb.lightParticleSystem;
        OrnParticle* p = lights ? lights->CreateParticle() : nullptr;
        if (!p) continue;
        OrnVector4 c;
        c.x = OrnRand_Float(&viewSeed, 0.5f, 0.9f);
        c.y = OrnRand_Float(&viewSeed, 0.4f, 0.7f);
        c.z = 0.0f;
        c.w = 0.2f;
        FillRingParticle(p, at, c, true, OrnRand_Float(&viewSeed, -kPi, kPi));
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        d->velocity = OrnVector3(0.0f, 0.0f, 0.0f);
        d->spin = 0.0f;
        // The size shrinks with the countdown: 15 when three seconds are left, 5 when one is left.
        d->sizeScale = 5.0f * deathTimer;
    }
    if (shockTime <= kRingSeconds) {
        shockTime += dt;
        // At most one ring step is made in an update. With frames longer than 0.02 seconds the
        // steps fall behind and are not made up, so a slow frame rate gives fewer of them.
        if (shockTime >= shockNextEmit) {
            RingStep(dt);
            shockNextEmit += kRingEmitStep;
        }
    }
}

void Submarine::RingStep(float dt) {
    // The ring spreads fast and slows towards its edge. At 0.6 seconds f is 0.5 and the radius is
    // 1200 * 0.75 = 900. The last step may come slightly after 1.2 seconds, where squaring f keeps
    // the radius just under 1200.
    const float f = 1.0f - shockTime / kRingSeconds;
    shockRadius = kRingRadius * (1.0f - f * f);
    if (!gb.fireParticleSystem || !gb.footDustParticleSystem) return;
    const OrnVector3 centre = movement.pos;
    const float r = shockRadius;
    // Turns an angle into a point on the ring, which lies flat at 10 above the movement position.
    auto onRing = [&](float a) {
        return OrnVector3(centre.x + r * std::sin(a), centre.y + 10.0f, centre.z + r * std::cos(a));
    };
    auto ringVelocity = [&] {
        OrnVector3 v;
        v.x = OrnRand_Float(&viewSeed, -2.0f, 2.0f);
        // The upward speed grows with the radius: at 900 it is between 15 and 60, at the full 1200
        // between 20 and 80.
        v.y = r * OrnRand_Float(&viewSeed, 20.0f, 80.0f) / kRingRadius;
        v.z = OrnRand_Float(&viewSeed, -2.0f, 2.0f);
        return v;
    };
    for (int step = 0; step < kRingSteps; step++) {
        // The clock is advanced by the whole dt in each of the 18 passes, so a ring step emits
        // about 18 times the plain rate: some 9 particles at a dt of 1/60.
        const int due = ClockDue(shockInterval, &shockNext, &shockClock, dt);
        for (int i = 0; i < due; i++) {
            CollectableParticleSystem* pool = gb.collectableParticleSystem;
            OrnParticle* p = pool ? pool->CreateParticle() : nullptr;
            if (!p) continue;
            const float a = OrnRand_Float(&viewSeed, -kPi, kPi);
            OrnVector4 c(0.0f, 0.0f, 1.0f, p->colour.w);
            // Even passes use a random warm colour with low alpha, odd passes stay pure blue with
            // the particle's own alpha, so the ring mixes the two.
            if (step % 2 == 0) {
                c.x = OrnRand_Float(&viewSeed, 0.5f, 0.9f);
                c.y = OrnRand_Float(&viewSeed, 0.4f, 0.7f);
                c.z = 0.0f;
                c.w = 0.2f;
            }
            FillRingParticle(p, onRing(a), c, true, OrnRand_Float(&viewSeed, -kPi, kPi));
            OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
            d->sizeScale = OrnRand_Float(&viewSeed, 2.0f, 4.4f);
            d->velocity = ringVelocity();
            d->spin = OrnRand_Float(&viewSeed, -4.0f * kPi, 4.0f * kPi);
            d->alphaScale = 1.0f;
        }
    }
    BubbleParticleSystem* bubbles = gb.bubbleParticleSystem;
    const float alpha = model ? model->colour.w : 1.0f;
    for (int i = 0; bubbles && i < 2; i++) {
        OrnParticle* p = bubbles->CreateParticle();
        if (!p) continue;
        const OrnVector3 at = onRing(OrnRand_Float(&viewSeed, -kPi, kPi));
        // Bubbles keep their own colour, which is why its alpha is scaled below instead of
        // replaced. A faded model gives fainter bubbles.
        FillRingParticle(p, at, OrnVector4(), false, 0.0f);
        p->size *= OrnRand_Float(&viewSeed, 2.4f, 2.8f);
        p->colour.w *= 0.1f * alpha;
        // The bubble's motion data holds a position of its own, which has to start at the same
        // point as the particle's.
        if (BubbleParticleSystem::Motion* m = BubbleParticleSystem::MotionOf(p)) {
            m->position = at;
            m->velocity = ringVelocity();
        }
    }
}

// Puts everything back to the last restart point. The movement is set first, then the matrix and
// the hero follow from it, and the camera gets the new hero data before it is restarted.
void Submarine::Restart() {
    movement.Reset();
    movement.vel = movement.accel = movement.angVel = OrnVector3(0.0f, 0.0f, 0.0f);
    const OrnVector3 dir = Tools_Xyz(restartDir);
    movement.pos = Tools_Xyz(restartPos);
    const float yaw = NyxMath_GetYaw(dir);
    movement.rot = OrnVector3(0.0f, yaw, 0.0f);
    // The target yaw is set to the same angle, so the craft does not begin to turn back to its old
    // heading.
    movement.targetYaw = yaw;
    movement.Update();
    if (Matrix* m = ModelMatrix()) {
        // The matrix is built afresh from roll, then pitch, then yaw. The order matters, since
        // turns about different axes do not commute.
        m->SetIdentity();
        m->SetRotationRoll(movement.rot.z);
        m->RotatePitch(m, movement.rot.x);
        m->RotateYaw(m, movement.rot.y);
        // The stored point is written rather than movement.pos, which the movement update above
        // may have shifted.
        m->SetTranslation(Tools_Xyz(restartPos));
        MarkModelDirty();
    }
    if (Character* hero = gb.HeroCharacter()) {
        hero->movement.Reset();
        hero->movement.vel = hero->movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
        // The hero rides along, so his movement gets the same place and rotation. Otherwise he
        // would be left where the submarine died.
        hero->movement.pos = movement.pos;
        hero->movement.rot = movement.rot;
        if (hero->matrix) {
            hero->matrix->SetZAxis(dir);
            hero->matrix->SetTranslation(movement.pos);
        }
    }
    aimDir = restartDir;
    HeroDataMessage data;
    data.id = kMsgCameraHeroData;
    if (matrix) data.heroMatrix = *matrix;
    data.targetPos = HullPosition() + OrnVector3(0.0f, kHeroTargetAbove, 0.0f);
    data.unusedScale = kHeroTargetAbove;
    Tools_SendMessage(gb.camera, &data);
    OrnVector3 cameraAt = Tools_Xyz(cameraPos);
    // A camera position of exactly zero counts as not set. The camera then goes 800 behind the
    // restart point, along the stern axis of the new matrix.
    if (cameraAt.MagnitudeSquared() == 0.0f)
        cameraAt = Tools_Xyz(restartPos) +
                   (matrix ? matrix->GetZAxis() : OrnVector3(0, 0, 1)) * kCameraBehindRestart;
    gb.gameStateData.SetDorvinCurrentHealth(kFreshHealth);
    ScreenEffect::screenMask.SetState(ScreenMask::kOpening);
    if (gb.camera) gb.camera->Restart(cameraAt);
    if (gb.sceneManager) {
        // The message goes out to props of any class, so enemies can start over together with the
        // submarine.
        OrnMessage again{kMsgSubRestartEnemies};
        gb.sceneManager->SendMessage(&again, kPropClassAny, false, nullptr, 0.0f);
    }
    Collectable::RestartCollectables(kHealthBonusType);
    // Cleared last, so a kill that arrives while the messages above are handled is turned away by
    // the check at the top of Explode.
    dead = false;
    cameraSnap = true;
    exploding = false;
}
