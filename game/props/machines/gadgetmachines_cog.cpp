// The cog and the gate that gum shots jam.
#include <algorithm>
#include <cmath>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/fx/particles.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/gameparticles.h"
#include "game/effects/spacewarp.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/weapontarget.h"
#include "game/physics/gametools.h"
#include "game/props/machines/gadgetmachines.h"
#include "game/props/switches/lever.h"

namespace {

const int kDefaultShieldOffTime = 150;
const int kDefaultShieldInterval = 20;
// The slow-down takes sin(0.5 * pi * timer) straight from the timer, so it opens at full speed
// only because this is 1. A longer time would start past the crest of the sine, a shorter one
// below it.
const float kStartStopTime = 1.0f;
const float kSnapToStartTime = 0.5f;
const float kSettleStart = 0.1f;
const float kRockAmplitude = 0.5f;
// Each full settling swing leaves 0.3 of the amplitude: 0.5, then 0.15, then 0.045, which is under
// kRockLeast and ends the settling after two swings. Starting up divides by the same number:
// 0.125, 0.417, 1.39, and the last is over kRockMost.
const float kRockDecay = 0.3f;
const float kRockLeast = 0.125f;
const float kRockMost = 0.95f;
const float kForGood = 1e22f;
const float kGateGumTime = 1.0f;
const float kSoundVolume = 0.5f;
const float kWarpDuration = 2.5f;
const int kWarpPoints = 5;
const float kWarpShift = 50.0f;
const float kParticleLift = 50.0f;
const float kParticleAcross = 200.0f;
const float kParticleUp = 75.0f;

// SetupGum passes no count along with the table, so the row of null pointers has to stay last to
// mark its end.
GumEffectInit gCogGum[] = {
    {{"gum_01", "gum_02", "gum_03", "gum_04"}, {}}, {{"gum_02", "gum_03", "gum_04", "gum_05"}, {}},
    {{"gum_03", "gum_04", "gum_05", "gum_06"}, {}}, {{"gum_04", "gum_05", "gum_06", "gum_07"}, {}},
    {{"gum_05", "gum_06", "gum_07", "gum_08"}, {}}, {{"gum_08", "gum_01", "gum_02", "gum_03"}, {}},
    {{"gum_01", "gum_05", "gum_06", "gum_07"}, {}}, {{"gum_03", "gum_06", "gum_08", "gum_01"}, {}},
    {{nullptr, nullptr, nullptr, nullptr}, {}},
};

#define GATE_OFFSETS(a, b)                                                                         \
    {                                                                                              \
        OrnVector3(a, b, 0.0f), OrnVector3(a, b, 0.0f), OrnVector3(a, b, 0.0f),                    \
            OrnVector3(a, b, 0.0f)                                                                 \
    }
GumEffectInit gGateGum[] = {
    {{"gum01", "gum02", "gum04", "gum05"}, GATE_OFFSETS(15.0f, -15.0f)},
    {{"gum03", "gum04", "gum06", "gum02"}, GATE_OFFSETS(15.0f, 15.0f)},
    {{nullptr, nullptr, nullptr, nullptr}, {}},
};
#undef GATE_OFFSETS

OrnCollisionManager* Collision() {
    return gb.collisionManager;
}

void SetAnimSpeed(OrnAnimScript* script, float speed) {
    if (script) script->speed = speed;
}

} // namespace

// ---- shared ----

void GumMachine::Init() {
    NyxProp::Init();
    onGum.Init();
    gum = GumEffect{};
    timer = amplitude = phase = 0.0f;
    state = kGumRunning;
    shieldOffTime = kDefaultShieldOffTime;
    shield = kShieldOn;
    shieldOffTimer = returnTime = 0.0f;
    fade = 1.0f;
    haltOnGum = released = false;
    sound.Init(kSoundVolume);
    speed = 0.0f;
    trace.Reset(false);
}

bool GumMachine::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    if (line->LoadInt("shieldOffTime", &shieldOffTime)) {
        if (shieldOffTime < 0) {
            OSReport("Warning: %s %d: \"shieldOffTime\" %d is below 0; 0 is used\n", TraceName(),
                     id, shieldOffTime);
            // With 0 the field comes back in the very step in which gum takes it down, because
            // StepState tests shieldOffTimer after the switch has set it.
            shieldOffTime = 0;
        }
        return true;
    }
    if (line->LoadBool("haltongum", &haltOnGum)) return true;
    return onGum.LoadLine(line, "OnGum");
}

void GumMachine::Resolve() {
    NyxProp::Resolve();
    onGum.Resolve();
}

void GumMachine::Deinit() {
    NyxProp::Deinit();
    sound.StopVoice();
    gum.Deinit();
    gum = GumEffect{};
}

const char* GumMachine::TraceName() const {
    return descriptor && descriptor->name ? descriptor->name
                                          : (IsGate() ? "GumGate" : "ShieldedCog");
}

void GumMachine::SetupGum(GumEffectInit* rows) {
    if (!model) return;
    if (!model->animation) {
        OSReport("Warning: %s %d: the model has no nodes; no gum is shown on it\n", TraceName(),
                 id);
        return;
    }
    gum.Init(rows, model);
}

void GumMachine::GumOff() {
    if (gum.IsActive()) gum.Deactivate(false);
}

// Moves the machine on by one step. Gum takes it out of kGumRunning and through slowing, settling,
// halted, rocking back and spinning up to running again, while shieldOffTimer counts down beside
// the states and decides when the field returns. After the switch come that shared timer, then
// FieldReturns and AfterStep, which the cog and the gate fill in differently, and last the
// animation and the sound, which both follow the speed the switch chose.
void GumMachine::StepState(float dt) {
    speed = 0.0f;
    switch (state) {
    case kGumRunning:
        speed = 1.0f;
        // The hit handlers leave the jam itself to this test: they activate the gum and set timer,
        // and the next step sends onGum, drops the field and starts the slow-down. A hit while
        // slowing, settling or halted does not pass here, so it neither sends onGum again nor
        // refills shieldOffTimer.
        if (gum.IsActive()) {
            onGum.Send();
            state = kGumSlowing;
            shield = kShieldOff;
            shieldOffTimer = float(shieldOffTime);
        }
        break;
    case kGumSlowing:
        timer = Tools_Clamp(timer - dt, 0.0f, kStartStopTime);
        // Falls from pi/2 to 0 with the timer, so speed eases from 1 to 0; at timer 0.5 it is
        // sin(pi/4), about 0.71.
        phase = 0.5f * kPi * timer;
        speed = std::sin(phase);
        if (timer <= 0.0f) {
            timer = kSettleStart;
            phase = 0.0f;
            amplitude = kRockAmplitude;
            state = kGumSettling;
        }
        break;
    case kGumSettling:
        phase = Tools_Clamp(phase + 2.0f * kPi * dt, 0.0f, 2.0f * kPi);
        speed = amplitude * std::sin(-phase);
        if (phase >= 2.0f * kPi) {
            amplitude *= kRockDecay;
            phase -= 2.0f * kPi;
        }
        if (amplitude < kRockLeast) {
            // The halt takes a quarter of the field's remaining time. On a machine that does not
            // wait for a release, the default 150 seconds have lost about 3 to slowing and
            // settling, so it stands for some 147 / 4, or 37 seconds.
            timer = shieldOffTimer * 0.25f;
            if (!haltOnGum || released) {
                state = kGumHalted;
            } else {
                // With haltOnGum set the machine rocks again from full amplitude, over and over,
                // and can reach kGumHalted only after kMsgActivate has set released.
                phase = 0.0f;
                amplitude = kRockAmplitude;
            }
        }
        break;
    case kGumHalted:
        timer -= dt;
        if (timer <= 0.0f) {
            timer = kSnapToStartTime;
            phase = 0.0f;
            state = kGumRockingBack;
        }
        break;
    case kGumRockingBack:
        timer = Tools_Clamp(timer - dt, 0.0f, kSnapToStartTime);
        // For the first half second it only creeps forward, from about 0.09 down to 0. Leaving
        // phase at pi makes the rocking open with half a swing backwards at 0.125, followed by a
        // whole one at 0.417 before amplitude passes kRockMost.
        if (timer > 0.0f) {
            speed = kRockLeast * std::sin(0.5f * kPi * timer);
            amplitude = kRockLeast;
            phase = kPi;
            break;
        }
        phase = Tools_Clamp(phase + 2.0f * kPi * dt, 0.0f, 2.0f * kPi);
        speed = amplitude * std::sin(phase);
        if (phase >= 2.0f * kPi) {
            amplitude /= kRockDecay;
            phase -= 2.0f * kPi;
        }
        if (amplitude > kRockMost) {
            state = kGumSpinningUp;
            // returnTime keeps the span that is left, so that fade can be measured against it as
            // shieldOffTimer runs out. With 100 seconds left here, fade and speed are 0.25 once
            // the timer is down to 75.
            timer = returnTime = shieldOffTimer;
            shield = ReturningShield();
            fade = 0.0f;
        }
        break;
    case kGumSpinningUp:
        GumOff();
        // A field that comes back at once (no time left) skips the division.
        if (returnTime > 0.0f) {
            timer = std::max(timer - dt, 0.0f);
            fade = speed = 1.0f - shieldOffTimer / returnTime;
        }
        // fade has to be exactly 1 before this step reaches FieldReturns further down, which waits
        // for that value before it turns the returning field into a full one.
        if (shieldOffTimer <= 0.0f) {
            timer = kStartStopTime;
            state = kGumRunning;
            fade = speed = 1.0f;
        }
        break;
    case kGumStuck:
        gum.Activate(kGateGumTime);
        shield = kShieldOff;
        break;
    default:
        break;
    }
    // One activation of the gate's gum lasts a second, so it is renewed each step while the gate
    // is jammed. Renewing it in kGumRunning would look like a new hit and jam the gate again;
    // kGumSpinningUp has just cleared it.
    if (IsGate() && state != kGumRunning && state != kGumSpinningUp) gum.Activate(kGateGumTime);

    // Stands after the switch so that a hit found there has already refilled the timer. Tested
    // earlier, a timer still at 0 from the last round would clear the new gum before the hit was
    // seen.
    if (shieldOffTimer <= 0.0f) {
        if (state != kGumStuck) GumOff();
        FieldReturns();
    } else if (!haltOnGum || released) {
        shieldOffTimer = std::max(shieldOffTimer - dt, 0.0f);
    }
    AfterStep(dt);
    SetAnimSpeed(animScript, speed);
    // Rocking makes speed negative. The animation takes it as it is and runs backwards, while
    // volume and pitch are held at 0 for that half of the swing.
    const float s = Tools_Clamp(speed, 0.0f, 1.0f);
    sound.Update(kSoundMachineRunning, true, true, this, nullptr, 0, int(255.0f * s));
    if (sound.voice) NyxSound_SetPitch(sound.voice, s);
}

void GumMachine::Update() {
    NyxProp::Update();
    StepState(gUpdateTimeDelta);
    // State and shield share one number, so a change in either shows: state 2 with shield 1 makes
    // 33. The pairs stay distinct as long as shield is below 16.
    if (trace.Due(gb.levelTime, state * 16 + shield))
        OSReport("cog: %s state %d shield %d\n", TraceName(), state, shield);
}

void GumMachine::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgActivate:
        // Takes effect in the next StepState, which finds the timer at 0, clears the gum unless
        // the machine is stuck, and calls FieldReturns. released lets a settling haltOnGum machine
        // go on to halt and start up again.
        shieldOffTimer = 0.0f;
        released = true;
        return;
    case kMsgIsDangerous:
        static_cast<Message_IsDangerous*>(msg)->answer = Dangerous();
        return;
    case kMsgSetShield:
        shield = kShieldOff;
        shieldOffTimer = float(shieldOffTime);
        return;
    case kMsgGetLeverState:
        static_cast<Message_GetLeverState*>(msg)->on = gum.IsActive();
        return;
    default:
        sound.Message(msg);
        NyxProp::Message(msg);
    }
}

// ---- the cog ----

void ShieldedCogDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    classMask = kPropClassTarget;
    nyxFlags &= ~kNyxUseGroundColour;
    idleAnim = animScript ? animScript->GetAnim("idle01") : nullptr;
}

void ShieldedCog::Init() {
    GumMachine::Init();
    flashingShield = false;
    shieldInterval = kDefaultShieldInterval;
    intervalTimer = 0.0f;
    forcefieldIndex = -1;
    haltOnGum = false;
}

bool ShieldedCog::LoadLine(OrnIniLine* line) {
    if (line->LoadBool("flashingShield", &flashingShield)) return true;
    if (line->LoadInt("shieldInterval", &shieldInterval)) return true;
    return GumMachine::LoadLine(line);
}

void ShieldedCog::LoadDone() {
    OrnProp::LoadDone();
    SetupGum(gCogGum);
    forcefieldIndex = model ? model->GetSubObjectIndex("m_forcefield") : -1;
    if (model && forcefieldIndex < 0)
        OSReport("Warning: ShieldedCog %d: the model has no \"m_forcefield\"; no field is "
                 "shown\n",
                 id);
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
    Restart();
}

void ShieldedCog::Restart() {
    GumOff();
    auto* type = static_cast<ShieldedCogDescriptor*>(descriptor);
    if (animScript && type && type->idleAnim) animScript->SetAnim(type->idleAnim, 1.0f, 0.0f, 0);
    timer = kStartStopTime;
    state = kGumRunning;
    shield = kShieldOn;
    if (flashingShield) {
        shield = kCogShieldFlashOn;
        intervalTimer = float(shieldInterval);
    }
    shieldOffTimer = float(shieldOffTime);
}

// StepState calls this in every step while shieldOffTimer is at 0, so it must do nothing once the
// field is up. A field that is simply off returns at once; one that is fading in waits for fade to
// reach 1. Either way a flashing shield begins again with a whole interval.
void ShieldedCog::FieldReturns() {
    if (shield == kShieldOff) {
        shield = flashingShield ? int(kCogShieldFlashOn) : int(kShieldOn);
        if (flashingShield) intervalTimer = float(shieldInterval);
    } else if (shield == kCogShieldReturn && fade >= 1.0f) {
        shield = flashingShield ? int(kCogShieldFlashOn) : int(kShieldOn);
        if (flashingShield) intervalTimer = float(shieldInterval);
    }
}

void ShieldedCog::AfterStep(float dt) {
    // The flash clock stands still while gum has the field off or fading in, as shield then holds
    // another value. With the default interval the field is on for 20 seconds, then off for 20.
    if (!flashingShield || (shield != kCogShieldFlashOn && shield != kCogShieldFlashOff)) return;
    intervalTimer -= dt;
    if (intervalTimer <= 0.0f) {
        intervalTimer = float(shieldInterval);
        shield = shield == kCogShieldFlashOn ? kCogShieldFlashOff : kCogShieldFlashOn;
    }
}

void ShieldedCog::HandleProjectileCollision(Message_ProjectileCollision* msg) {
    // Tests the bit and not the whole value, so any shield value that includes kShieldOff lets gum
    // stick. Otherwise the message goes back without being marked as handled.
    if (msg->projectileKind != kProjectileGum || !(shield & kShieldOff)) return;
    if (state == kGumRunning) {
        timer = kStartStopTime;
    } else if (state == kGumRockingBack) {
        state = kGumRunning;
    } else if (state == kGumSpinningUp) {
        // The timer held what was left of spinning up. Turned round, 0.25 becomes 0.75 and the
        // slow-down starts at sin(0.375 * pi), about 0.92. With more than a second left the result
        // is negative; the clamp in kGumSlowing makes it 0, and the cog goes straight on to
        // settling.
        timer = kStartStopTime - timer;
        state = kGumRunning;
    }
    OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    NyxSound_Play3d(kSoundGumStuck, &at, 0, -1, 0.0f, 0.0f);
    released = false;
    gum.Activate(kForGood);
    msg->handled = kProjectileAbsorbed;
}

void ShieldedCog::Draw() {
    if (!model) return;
    if (gum.IsActive()) gum.Draw();
    Material* field = nullptr;
    if (forcefieldIndex >= 0) {
        model->EnableSubObject(forcefieldIndex, FieldOn());
        if (model->GetNmbrOfSubObjectMaterials(forcefieldIndex) > 0)
            field = model->GetSubObjectMaterial(forcefieldIndex, 0);
        if (field && Returning()) field->colour = OrnVector4(1.0f, 1.0f, 1.0f, fade);
    }
    model->colour.w = alpha * cameraAlpha;
    OrnScene_ModelDraw(model, nullptr);
    // The colour stays on the material after the draw, and the code above sets it only while the
    // field is returning. Without this reset a full field could still be drawn with the last faded
    // alpha.
    if (field) field->colour = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
}

void ShieldedCog::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgProjectileCollision:
        HandleProjectileCollision(static_cast<Message_ProjectileCollision*>(msg));
        return;
    case kMsgAquireWeaponTarget:
        if (matrix)
            static_cast<Message_AquireWeaponTarget*>(msg)->Check(this, matrix->GetTranslation(),
                                                                 0.0f);
        return;
    case kMsgHeroRestarted:
        Restart();
        return;
    case kMsgStopForGood:
        state = kGumStuck;
        shieldOffTimer = 1.0f;
        GumOff();
        return;
    default:
        GumMachine::Message(msg);
    }
}

// ---- the gate ----

void GumGateDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    classMask = kPropClassTarget;
    nyxFlags &= ~kNyxUseGroundColour;
    cycleAnim = animScript ? animScript->GetAnim("cycle") : nullptr;
}

void GumGate::Init() {
    GumMachine::Init();
    barNode = -1;
    pulseCollision = OrnCollisionInfo{};
    pulseCollision.owner = this;
    pulseCollision.enabled = true;
    warp = nullptr;
    haltOnGum = true;
}

void GumGate::LoadDone() {
    OrnProp::LoadDone();
    SetupGum(gGateGum);
    shield = kShieldOn;
    barNode = model && model->animation ? model->animation->GetNodeIndex("bar01") : -1;
    if (model && barNode < 0)
        OSReport("Warning: GumGate %d: the model has no node \"bar01\"; it offers its own "
                 "position as the aim point\n",
                 id);
    OrnSceneManager* scene = gb.sceneManager;
    warp = scene ? OrnPropCreation_AsBuilt<SpaceWarp>(scene->CreateProp("SpaceWarp")) : nullptr;
    if (!warp) {
        OSReport("Warning: GumGate %d: no \"SpaceWarp\" prop could be made; it glows without a "
                 "warp\n",
                 id);
    } else if (matrix) {
        const OrnVector3 at = matrix->GetTranslation();
        warp->Activate(1, at, OrnVector3(5.5f, 2.5f, 2.5f), kWarpDuration, kWarpPoints, false);
        warp->placement = *matrix;
        warp->placement.SetTranslation(at + Normalise(matrix->GetXAxis()) * kWarpShift +
                                       OrnVector3(0.0f, kWarpShift, 0.0f));
    }
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
    Restart();
}

void GumGate::Deinit() {
    GumMachine::Deinit();
    OrnCollisionManager* collision = Collision();
    if (collision && pulseCollision.item && model)
        collision->UnLoadModel(pulseCollision.item, model, model->GetSubObjectIndex("c_pulse"));
    pulseCollision.item = nullptr;
    warp = nullptr;
}

// Returns true for c_pulse even with no collision manager, which tells the caller that the part is
// claimed; other parts get false. The first call adds the part with pulseCollision attached, and
// later ones reload it under the item kept there.
bool GumGate::TakeCollisionPart(int subObject, bool first) {
    if (!model || Str_CompareIgnoreCase(model->GetSubObjectName(subObject), "c_pulse") != 0)
        return false;
    OrnCollisionManager* collision = Collision();
    if (collision) {
        if (first)
            collision->AddModel(model, subObject, ORN_COLLISION_STATIC, &pulseCollision,
                                Descriptor() ? Descriptor()->materialID : 0);
        else
            collision->ReLoadModel(pulseCollision.item, model, subObject);
    }
    return true;
}

void GumGate::Restart() {
    GumOff();
    auto* type = static_cast<GumGateDescriptor*>(descriptor);
    if (animScript && type && type->cycleAnim) animScript->SetAnim(type->cycleAnim, 1.0f, 0.0f, 0);
    timer = kStartStopTime;
    state = kGumRunning;
    shield = kShieldOn;
    shieldOffTimer = float(shieldOffTime);
}

void GumGate::FieldReturns() {
    if (shield == kShieldOff || (shield == kGateShieldReturn && fade >= 1.0f)) shield = kShieldOn;
}

void GumGate::AfterStep(float) {
    // Keeps the collision of c_pulse in step with the field. It has to come before the return
    // below, or it would never be switched off.
    pulseCollision.enabled = FieldOn();
    if (!FieldOn()) return;
    // Refills the warp's time in every step with the field on, so when the field goes off the warp
    // is left with one last duration.
    if (warp) warp->timeLeft = warp->duration;
    LightParticleSystem* lights = gb.lightParticleSystem;
    OrnParticle* p = lights && matrix ? lights->CreateParticle() : nullptr;
    if (!p) return;
    const OrnVector3 at =
        matrix->GetTranslation() + OrnVector3(0.0f, kParticleLift, 0.0f) +
        matrix->GetXAxis() * OrnRand_Float(&viewSeed, -kParticleAcross, kParticleAcross) +
        matrix->GetYAxis() * OrnRand_Float(&viewSeed, -kParticleUp, kParticleUp);
    p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
    p->colour.x = OrnRand_Float(&viewSeed, 0.0f, 1.0f);
    p->colour.y = OrnRand_Float(&viewSeed, 0.0f, 1.0f);
    p->colour.z = OrnRand_Float(&viewSeed, 0.0f, 1.0f);
    p->colour.w = 1.0f;
    p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
    p->sinAngle = std::sin(p->angle);
    p->cosAngle = std::cos(p->angle);
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
    d->velocity = OrnVector3(0.0f, 0.0f, 0.0f);
    d->sizeScale = OrnRand_Float(&viewSeed, 0.5f, 1.0f);
    d->spin = OrnRand_Float(&viewSeed, -2.0f * kPi, 2.0f * kPi);
}

// Any gum shot is absorbed, but it changes the gate only when that is running or spinning up; in
// the other states the jam goes on as it was. Unlike the cog, the gate does not ask whether its
// field is down. Clearing released makes it wait for a new kMsgActivate.
void GumGate::HandleProjectileCollision(Message_ProjectileCollision* msg) {
    if (msg->projectileKind != kProjectileGum) return;
    if (state == kGumRunning) {
        timer = kStartStopTime;
        gum.Activate(kGateGumTime);
        OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
        NyxSound_Play3d(kSoundGumStuck, &at, 0, -1, 0.0f, 0.0f);
        released = false;
    } else if (state == kGumSpinningUp) {
        timer = kStartStopTime - timer;
        gum.Activate(kGateGumTime);
        state = kGumRunning;
        released = false;
    }
    msg->handled = kProjectileAbsorbed;
}

void GumGate::Draw() {
    if (!model) return;
    if (gum.IsActive()) gum.Draw();
    model->colour.w = alpha * cameraAlpha;
    OrnScene_ModelDraw(model, nullptr);
}

void GumGate::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgProjectileCollision:
        HandleProjectileCollision(static_cast<Message_ProjectileCollision*>(msg));
        return;
    case kMsgAquireWeaponTarget: {
        if (!matrix) return;
        const OrnVector3 at =
            model && barNode >= 0 ? model->GetNodeWorldPosition(barNode) : matrix->GetTranslation();
        static_cast<Message_AquireWeaponTarget*>(msg)->Check(this, at, 0.0f);
        return;
    }
    // Returns without a reset and without passing the message on, so a jammed gate stays jammed
    // when the hero restarts, whereas the cog starts afresh.
    case kMsgHeroRestarted:
        return;
    default:
        GumMachine::Message(msg);
    }
}
