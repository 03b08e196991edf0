// The companion's ruv ski of the ski run.
#include "game/vehicles/ruskoruvski.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/fx/particles.h"
#include "engine/input/nyxinput.h"
#include "engine/input/rumble.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/primitive.h"
#include "engine/render/renderstate.h"
#include "engine/render/view.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/effectmaterial.h"
#include "game/effects/gameparticles.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/hero/hero.h"
#include "game/hero/herominigameface.h"
#include "game/physics/gametools.h"

namespace {

// Runs a craft the hero rides on water: mount messages switch it between idle and driving, buttons
// and stick become acceleration and yaw rate, and zero health starts a timed sinking that ends in
// a full reset. Update lets the boat base go first, then passes the resulting position and speed
// to the wake, spray, lean, engine sound, contact messages and smoke. thrust and revRate carry the
// input on to the flames, spray and engine volume. sinkDepth lowers the drawn model and its jets
// without moving the craft itself. Flames and smoke need the jet indices that Resolve looks up.
const char* const kWakeMaterial = "fx_waterwake_04";
const char* const kFlameMaterial = "fx_FireParticle";
const char* const kSmokeMaterial = "fx_SmokeTrail";
const char* const kJetPoints[kSkiJets] = {"r_Ruv01", "r_Ruv02"};
const int kButtonThrust = 5;
const int kButtonReverse = 7;
const float kThrust = 1200.0f;
const float kRevKick = 314.159271f; // 100 pi a second while a throttle is held
// The clamp really is reached: the kick of 100 pi a second against the damping of pi a second in
// Update would settle at 100, so a held throttle gets to 80 from rest in about half a second.
const float kRevMax = 80.0f;
const float kSteer = 12.566371f; // 4 pi at full stick
const float kTurnAnimRate = 0.1f;
const float kStateBlend = 1.0f / 12.0f;
const float kRumbleSpeed = 450.0f;
const float kWakeBehind = 50.0f;
const float kSprayBehind = 100.0f;
const float kLeanPerYawRate = 0.03f;
const float kLeanMax = 0.09f;
const float kSinkRate = 100.0f;
const float kSinkDepth = 200.0f;
const float kSinkingGravity = -1225.0f;
const float kContactRadius = 50.0f;
const float kContactBehind = 100.0f;
const float kContactAhead = 30.0f;
const float kContactAbove = 50.0f;
const int kSoundEngine = 300;
const int kSoundSink = 301;
const int kMsgTouched = 8;
const int kMsgLost = 87; // to the current minigame: the ride was lost

typedef void (Mountable::*MountFn)();
// The state table stores pointers to members of Mountable, so a pointer to a member of a derived
// class has to be cast down to that type. Calling it is valid because the table is used with a
// RuskoRuvSki object.
template <typename T> MountFn Slot(void (T::*fn)()) {
    return static_cast<MountFn>(fn);
}

// A top of zero gives 0 instead of a division by zero. The result has no upper limit, so a speed
// above the top gives more than 1.
float Share(float v, float top) {
    return top > 0.0f ? v / top : 0.0f;
}

} // namespace

// The rows are picked by the RuskoRuvSkiState values, so their order must match that enum. Within
// a row the entry function comes first, then the exit function, then the update.
const ImmediateFSM<Mountable>::State RuskoRuvSki::ruskoRuvSkiStates[3] = {
    {Slot(&RuskoRuvSki::Init_Idle), nullptr, nullptr, nullptr},
    {Slot(&RuskoRuvSki::Init_Driving), nullptr, Slot(&RuskoRuvSki::Update_Driving), nullptr},
    {Slot(&RuskoRuvSki::Init_Sinking), Slot(&RuskoRuvSki::Deinit_Sinking),
     Slot(&RuskoRuvSki::Update_Sinking), nullptr},
};

// The base fills in its defaults first; the values below then replace some of them, so the call
// has to stay on top.
void RuskoRuvSkiDescriptor::Init() {
    Vehicle_BoatDescriptor::Init();
    movement.radius = 85.0f;
    movement.centreHeight = 100.0f;
    movement.steerRate = 0.0f;
    movement.collisionFlags =
        kMoveCollide | kMoveWallOverlap | kMoveLimitSlideRise | kMoveVelFromDisplacement;
    movement.drag = 0.6f;
    movement.angularDrag = kPi;
    movement.slideIterations = 4;
    movement.unstickIterations = 4;
    clips.Clear();
}

void RuskoRuvSkiDescriptor::LoadDone() {
    Vehicle_BoatDescriptor::LoadDone();
    clips.Load(animScript);
}

// ---- life cycle ----

void RuskoRuvSki::Init() {
    Vehicle_Boat::Init();
    wake.Init(&kRuvSkiWake);
    flameMaterial = Effects_CreateMaterial(kFlameMaterial, "RuskoRuvSki", &warnedFlame);
    for (SmokeTrail& s : smokeTrails)
        s.InitLength(kSmokeMaterial, 30.0f, 200.0f, 20.0f);
    engineSound.Init(1.0f, 1.0f);
    wakeMaterial = nullptr;
    // With -1 JetPoint reports no jet, so smoke and flames stay off until Resolve has looked the
    // points up.
    ruvRefPoint[0] = ruvRefPoint[1] = -1;
}

bool RuskoRuvSki::LoadLine(OrnIniLine* line) {
    return Vehicle_Boat::LoadLine(line);
}

void RuskoRuvSki::LoadDone() {
    Vehicle_Boat::LoadDone();
    // A blend time of 0 puts the model straight into the idle clip, while the later state changes
    // blend over a twelfth of a second.
    BoatTurnClips::Play(animScript, Type()->clips.idle, 0.0f);
    wakeMaterial = Effects_CreateMaterial(kWakeMaterial, "RuskoRuvSki", &warnedWake);
    fsm.Init(ruskoRuvSkiStates, kSkiIdle, this);
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
}

// The materials are set to null once destroyed, so a second call does not destroy them again.
void RuskoRuvSki::Deinit() {
    Vehicle_Boat::Deinit();
    wake.Deinit();
    if (flameMaterial) flameMaterial->Destroy();
    flameMaterial = nullptr;
    for (SmokeTrail& s : smokeTrails)
        s.Deinit();
    if (wakeMaterial) wakeMaterial->Destroy();
    wakeMaterial = nullptr;
    engineSound.StopVoice();
}

void RuskoRuvSki::Resolve() {
    Vehicle_Boat::Resolve();
    for (int k = 0; k < kSkiJets; k++)
        ruvRefPoint[k] = model ? model->GetRefPointIndex(kJetPoints[k]) : -1;
}

void RuskoRuvSki::Reset() {
    Vehicle_Boat::Reset();
    // The base reset comes first, so the wake restarts from the position and yaw the craft has
    // after it.
    wake.Reset(movement.pos, movement.rot.y);
    revRate = thrust = sinkDepth = 0.0f;
    for (SmokeTrail& s : smokeTrails)
        s.Reset();
    engineSound.Reset();
    fsm.SetState(this, kSkiIdle);
    ResetOrientation();
}

// Yaw is the one angle used: pitch, roll and any lean left in the model matrix are dropped. The
// boat's frame and the model matrix are written separately, because thrust and flames read the
// frame while the model is drawn with the matrix.
void RuskoRuvSki::ResetOrientation() {
    Matrix placed = Matrix::identity;
    placed.SetTranslation(movement.pos);
    frame.RotateYaw(&placed, movement.rot.y);
    frame.SetTranslation(movement.pos);
    if (Matrix* m = ModelMatrix()) {
        m->SetIdentity();
        m->SetRotationYaw(movement.rot.y);
        m->SetTranslation(movement.pos);
        MarkModelDirty();
    }
}

void RuskoRuvSki::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgMountStart:
        // The active flag makes a repeated start harmless: a second one neither activates again
        // nor re-enters the driving state. The stop below is guarded the same way.
        if (!active) {
            Activate();
            fsm.SetState(this, kSkiDriving);
        }
        return;
    case kMsgMountStop:
        if (active) {
            Deactivate();
            fsm.SetState(this, kSkiIdle);
        }
        return;
    default:
        break;
    }
    engineSound.Message(msg);
    Vehicle_Boat::Message(msg);
}

// ---- the states ----

void RuskoRuvSki::Init_Idle() {
    BoatTurnClips::Play(animScript, Type()->clips.idle, kStateBlend);
}

void RuskoRuvSki::Init_Driving() {
    BoatTurnClips::Play(animScript, Type()->clips.idle, kStateBlend);
}

void RuskoRuvSki::TurnAnimations() {
    const float yawRate = movement.angVel.y;
    // Yaw rates between -0.1 and 0.1 count as straight ahead, which keeps small wobbles from
    // starting a turn clip.
    Type()->clips.Turn(animScript, yawRate > kTurnAnimRate, yawRate < -kTurnAnimRate);
}

void RuskoRuvSki::Update_Driving() {
    const float dt = gUpdateTimeDelta;
    // With player control off the null input is read instead, so a held button or stick no longer
    // has an effect.
    const NyxInput* in = gb.playerControlEnabled ? gb.input : gb.nullInput;
    // Thrust wins when both buttons are held, since reverse is tested only in the else branch.
    if (in && in->current[kButtonThrust] != 0.0f) {
        thrust = kThrust;
        revRate -= kRevKick * dt;
    } else if (in && in->current[kButtonReverse] != 0.0f) {
        thrust = -kThrust;
        revRate += kRevKick * dt;
    } else {
        thrust = 0.0f;
    }
    // The frame's z axis points to the stern, so forward thrust needs the minus sign. A thrust of
    // -1200 then pushes towards the stern.
    movement.accel = frame.GetZAxis() * -thrust;
    // The stick adds to the yaw rate instead of setting it. Half stick for a sixtieth of a second
    // adds 12.566 * 0.5 / 60, about 0.105 radians a second.
    if (in) movement.angVel.y += dt * kSteer * in->stickX;
    TurnAnimations();
    if (gb.gameStateData.GetDorvinCurrentHealth() < 1) fsm.SetState(this, kSkiSinking);
}

void RuskoRuvSki::Init_Sinking() {
    BoatTurnClips::Play(animScript, Type()->clips.idle, kStateBlend);
    // With collision, gravity and motion all cleared the craft stays where it went down, and the
    // sinking is shown through sinkDepth alone.
    movement.collisionFlags = 0;
    movement.gravity = 0.0f;
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    thrust = 0.0f;
    sinkDepth = 0.0f;
    const OrnVector3 at = movement.pos;
    NyxSound_Play3d(kSoundSink, &at, 0, -1, 0.0f, 0.0f);
}

void RuskoRuvSki::Deinit_Sinking() {
    movement.gravity = kSinkingGravity;
}

void RuskoRuvSki::Update_Sinking() {
    const float dt = gUpdateTimeDelta;
    sinkDepth += kSinkRate * dt;
    // At 100 units a second the depth passes 200 after about two seconds. Until then the smoke
    // fades and the function ends here.
    if (sinkDepth <= kSinkDepth) {
        for (SmokeTrail& s : smokeTrails)
            s.Fade(dt);
        return;
    }
    // Back at the start before anyone hears of the loss.
    Reset();
    Deactivate();
    fsm.SetState(this, kSkiIdle);
    if (MiniGameFace* games = MiniGame_Face()) {
        if (OrnProp* current = games->CurrentProp()) {
            OrnMessage lost{kMsgLost};
            current->Message(&lost);
        }
    }
    // The health is asked for after the craft has left the sinking state, since Update_Driving
    // would start another sinking for a health below 1.
    Tools_SendMessage(gb.HeroCharacter(), int(kMsgRestoreHealth));
}

// ---- the update ----

bool RuskoRuvSki::JetPoint(int jet, OrnVector3* at) {
    const int node = ruvRefPoint[jet];
    if (!model || node < 0 || node >= model->GetNmbrOfRefPoints()) return false;
    *at = model->GetRefPointWorldPosition(node);
    at->y -= sinkDepth;
    return true;
}

void RuskoRuvSki::Spray() {
    OrnParticleSystem* system = gb.waterSplashParticleSystem;
    // Spray needs forward thrust: coasting and reversing make none, even at speed.
    if (!system || !matrix || !IsInWater() || !(thrust > 0.0f)) return;
    const float share = Share(movement.horizontalSpeed, movement.maxSpeed);
    // Two particles at rest, four at half speed and six at full speed, for each update.
    const int n = int(4.0f * share) + 2;
    const OrnVector3 z = matrix->GetZAxis();
    const OrnVector3 from = movement.pos + z * kSprayBehind;
    for (int i = 0; i < n; i++) {
        OrnParticle* p = system->CreateParticle();
        // A particle that cannot be created is skipped, and the loop still tries the rest.
        if (!p) continue;
        const float ox = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
        const float oz = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
        p->position = OrnVector4(from.x + ox, from.y, from.z + oz, 1.0f);
        p->colour.x = OrnRand_Float(&viewSeed, 0.5f, 1.0f);
        p->colour.y = OrnRand_Float(&viewSeed, 0.75f, 1.0f);
        p->colour.z = 1.0f;
        p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
        const float vx = OrnRand_Float(&viewSeed, -100.0f, 100.0f);
        const float vy = OrnRand_Float(&viewSeed, 200.0f, 300.0f);
        const float vz = OrnRand_Float(&viewSeed, -100.0f, 100.0f);
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        // The spray inherits the craft's velocity and is thrown sternwards on top of it, by 1000
        // at half speed, plus some scatter and an upward 200 to 300.
        d->velocity = movement.vel + z * (share * 2000.0f) + OrnVector3(vx, vy, vz);
        d->spin = OrnRand_Float(&viewSeed, -4.0f * kPi, 4.0f * kPi);
    }
}

void RuskoRuvSki::Lean() {
    Matrix* m = ModelMatrix();
    if (!m) return;
    // The limit of 0.09 radians is reached at a yaw rate of 3 radians a second.
    const float lean = Tools_Clamp(kLeanPerYawRate * movement.angVel.y, -kLeanMax, kLeanMax);
    Matrix r = Matrix::identity;
    r.SetRotateAroundAxis(m->GetZAxis(), lean);
    // The position is saved and written back, so the product changes just the rotation and the
    // model leans on the spot.
    const OrnVector3 at = m->GetTranslation();
    m->Multiply3x3(m, &r);
    m->SetTranslation(at);
    MarkModelDirty();
}

void RuskoRuvSki::EngineSound() {
    // The absolute value is needed because revRate is negative under forward thrust. Volume starts
    // at 0.2 (51 of 255) at rest and is full from a rate of 64, as 64 / 80 + 0.2 is 1.
    const float v = Tools_Clamp(0.2f + std::fabs(revRate / kRevMax), 0.0f, 1.0f);
    engineSound.Update(kSoundEngine, true, fsm.GetState() == kSkiDriving, this, nullptr, 0,
                       int(255.0f * v));
    if (engineSound.voice)
        NyxSound_SetPitch(engineSound.voice,
                          1.0f + 0.5f * Share(movement.speed, movement.maxSpeed));
}

void RuskoRuvSki::Contacts() {
    Tools_SendMessage(movement.wallProp, kMsgTouched);
    Tools_SendMessage(movement.ceilingProp, kMsgTouched);
    if (!matrix) return;
    const OrnVector3 z = matrix->GetZAxis(), y = matrix->GetYAxis();
    // Two spheres of radius 50, one 100 towards the stern and one 30 towards the bow, both raised
    // by 50, find props that the movement did not report as a wall or ceiling.
    const OrnVector3 at[2] = {movement.pos + z * kContactBehind + y * kContactAbove,
                              movement.pos - z * kContactAhead + y * kContactAbove};
    for (const OrnVector3& c : at) {
        OrnCollisionResult hit;
        if (OrnCollision_SphereCollide(c, kContactRadius, &hit, 1, ORN_COLLISION_ALL, 0) > 0 &&
            hit.info && hit.info->owner)
            Tools_SendMessage(hit.info->owner, kMsgTouched);
    }
}

void RuskoRuvSki::Smoke() {
    const OrnVector3 y = matrix ? matrix->GetYAxis() : OrnVector3(0.0f, 1.0f, 0.0f);
    // The alpha is the share of top speed, so the trails are invisible at rest and grow denser as
    // the craft speeds up.
    const OrnVector4 colour(1.0f, 1.0f, 1.0f, Share(movement.speed, movement.maxSpeed));
    for (int k = 0; k < kSkiJets; k++) {
        OrnVector3 at;
        if (JetPoint(k, &at)) smokeTrails[k].Update(at, y, colour);
    }
}

void RuskoRuvSki::Trace() {
    if (!trace.Due(gb.levelTime, fsm.GetState())) return;
    OSReport("ski: state %d speed %.0f wake %d\n", fsm.GetState(), movement.speed, wake.count);
}

void RuskoRuvSki::Update() {
    const float dt = gUpdateTimeDelta;
    // The base update has to come first: the wake, spray and contacts below use the position and
    // speed it leaves behind.
    Vehicle_Boat::Update();
    if (movement.speed > kRumbleSpeed && movement.ground)
        OrnRumble_Play(0, 1.0f, 1.0f, 0.5f * dt, 16, 4.0f);
    const OrnVector3 stern = matrix ? matrix->GetZAxis() * kWakeBehind : OrnVector3(0, 0, 0);
    wake.Lay(movement.pos + stern, movement.speed, IsInWater());
    wake.Age(dt);
    Spray();
    // Damping takes about 5 percent of the rate in a sixtieth of a second, so the engine calms
    // down once the throttle is released. The clamp follows, before EngineSound reads the value.
    revRate -= revRate * kPi * dt;
    revRate = Tools_Clamp(revRate, -kRevMax, kRevMax);
    Lean();
    EngineSound();
    Contacts();
    Smoke();
    Trace();
}

// ---- drawing ----

void RuskoRuvSki::Draw() {
    if (!Hero_IsShownByBlink() || !model) return;
    Matrix* m = ModelMatrix();
    const s32 alphaTest = gRenderState.alphaTestOff;
    gRenderState.alphaTestOff = 1;
    // The matrix is lowered just for the draw call and raised again afterwards, so code that reads
    // it later does not see the sink depth.
    if (m) m->m[3][1] -= sinkDepth;
    model->colour.w = alpha * cameraAlpha;
    OrnScene_ModelDraw(model, nullptr);
    if (m) m->m[3][1] += sinkDepth;
    gRenderState.alphaTestOff = alphaTest;
}

void RuskoRuvSki::DrawEffects() {
    if (!gb.sceneManager || !gb.sceneManager->IsActive(groupMask)) return;
    View* view = View::pCurrentView;
    // The wake is drawn with a near plane of 0. The old value is put back before the flames, which
    // are drawn with the view as it was.
    const float nearPlane = view ? view->nearPlane : 0.0f;
    if (view) view->nearPlane = 0.0f;
    wake.Draw(wakeMaterial);
    if (view) view->nearPlane = nearPlane;
    DrawFlames(model, frame);
    smokeTrails[0].Draw();
    smokeTrails[1].Draw();
}

void RuskoRuvSki::DrawFlames(Model* m, const Matrix& at) {
    if (!m) return;
    const OrnVector3 x = at.GetXAxis(), y = at.GetYAxis(), z = at.GetZAxis();
    OrnVector3 jets[kSkiJets];
    bool has[kSkiJets];
    for (int k = 0; k < kSkiJets; k++)
        has[k] = JetPoint(k, &jets[k]);
    if (!has[0] && !has[1]) return;
    Effects_UseMaterial(flameMaterial);
    // The quad corners are already world positions, so the model transform has to be the identity.
    OrnSetMatrix(Matrix::identity);
    const float wide = 0.002f * thrust;
    // Forward thrust adds 24 to the length, giving 35 to 45. In reverse it takes 24 off, giving
    // -13 to -3, so the flame points to the bow. The widths stay positive, because wide is at most
    // 2.4 either way.
    const float longer = 0.02f * thrust;
    for (int k = 0; k < kSkiJets; k++) {
        if (!has[k]) continue;
        // A quad across the jet, 2.5 behind it, gives the flame a visible end when seen from
        // straight behind.
        const OrnVector3 q = jets[k] + z * 2.5f;
        const OrnVector3 a = x * (0.5f + OrnRand_Float(&viewSeed, 2.5f, 7.5f) + wide);
        const OrnVector3 b = y * (0.5f + OrnRand_Float(&viewSeed, 2.5f, 7.5f) + wide);
        Mount_DrawFlameQuad(q - a + b, q + a + b, q - a - b, q + a - b);
    }
    // Two quads along the z axis, one spread along x and one along y, form a cross, so the flame
    // has some width from the side as well as from above.
    for (int pass = 0; pass < 2; pass++) {
        const OrnVector3 side = pass == 0 ? x : y;
        for (int k = 0; k < kSkiJets; k++) {
            if (!has[k]) continue;
            const OrnVector3& p = jets[k];
            const OrnVector3 a = side * (1.0f + OrnRand_Float(&viewSeed, 5.0f, 10.0f) + wide);
            const OrnVector3 b = z * (1.0f + OrnRand_Float(&viewSeed, 10.0f, 20.0f) + longer);
            Mount_DrawFlameQuad(p - a, p + a, p - a + b, p + a + b);
        }
    }
}
