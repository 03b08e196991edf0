/*
 * Drives a checkpoint through hidden, appearing, inactive, activating and active states. Messages
 * show, hide or activate it, and Update moves it on with time and emits the effects of its state.
 * One static pointer, shared by all checkpoints, names the active one, so activating another
 * returns the previous one to inactive. Activation sends the hero his restart point at once, but
 * the autosave is armed only when the activating animation has finished. The clocked effects of a
 * checkpoint draw on a single emission clock, so each extra request in a frame raises the particle
 * rate.
 */
#include "game/props/progress/restartprop.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/bubbles.h"
#include "game/effects/gameparticles.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"
#include "game/physics/gametools.h"
#include "game/savegame/autosave.h"
#include "game/triggers/eventmessage.h"

namespace {
const float kInactiveBrightness = 0.5f;
const float kMaxBrightness = 1.2f;
// Seconds between emissions, which gives ten a second for each call of ParticlesDue per frame.
const float kParticleInterval = 0.1f;
const float kGrowRate = 0.5f; // scale per second while appearing
const float kStartScale = 0.1f;
const float kRestartDistance = 200.0f;
const float kTipLength = 70.0f;
// Distance the tip has to move before another trail light is emitted.
const float kTrailStep = 5.0f;
const int kSmokeRedirectFrames = 60;
const int kSmallSmokeFrames = 50;
const int kActivationRounds = 3;
const int kSoundActivate = 101;
const u16 kNoNode = 0xFFFF;
// Added on each update, not scaled by elapsed time; the three axes turn at different rates.
const float kSpinStep[3] = {0.03f, 0.06f, 0.09f};
const float kSpinWrap = 360.0f;
const OrnVector4 kPurple(0.6f, 0.2f, 0.6f, 1.0f);
const OrnVector4 kAmber(0.7f, 0.4f, 0.0f, 1.0f);
const char* const kMarkerNames[RestartProp::kMarkerPoints] = {"r_Point00", "r_Point01", "r_Point02",
                                                              "r_Point03"};

float Rand(float lo, float hi) {
    return OrnRand_Float(&viewSeed, lo, hi);
}

// One particle of the level's shared system, or null when the system is missing or full.
OrnParticle* NewParticle(OrnParticleSystem* system, const OrnVector3& position,
                         const OrnVector4& colour) {
    // A missing system and a full one look the same to the callers, which simply skip the
    // particle.
    OrnParticle* p = system ? system->CreateParticle() : nullptr;
    if (!p) return nullptr;
    // The w component set by the particle system is kept; only x, y and z are replaced.
    p->position = OrnVector4(position.x, position.y, position.z, p->position.w);
    p->colour = colour;
    return p;
}

void Smoke(const OrnVector3& position, const OrnVector4& colour, const OrnVector3& velocity,
           float size, float angle, float spin) {
    OrnParticle* p = NewParticle(gb.rocketSmokeParticleSystem, position, colour);
    if (!p) return;
    p->angle = angle;
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
    d->velocity = velocity;
    d->sizeScale = size;
    d->spin = spin;
}

void Light(const OrnVector3& position, const OrnVector3& velocity, float size, float angle,
           float spin) {
    OrnParticle* p = NewParticle(gb.lightParticleSystem, position, kAmber);
    if (!p) return;
    p->angle = angle;
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
    d->velocity = velocity;
    d->sizeScale = size;
    d->spin = spin;
}
} // namespace

// Not an owning pointer. Init of any checkpoint clears it, so all of them have to be initialised
// before the first activation.
RestartProp* RestartProp::pActiveProp = nullptr;

// ---- the descriptor ----

void RestartPropDescriptor::Init() {
    NyxPropDescriptor::Init();
    // These stay null for a type without an animation script, and PlayAnim ignores a null
    // animation.
    inactiveAnim = activatingAnim = activeAnim = nullptr;
}

void RestartPropDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    if (!animScript) {
        OSReport("Warning: checkpoint type \"%s\" has no animation script; it never finishes "
                 "activating\n",
                 name ? name : "");
        return;
    }
    inactiveAnim = animScript->GetAnim("inactive");
    activatingAnim = animScript->GetAnim("activating");
    activeAnim = animScript->GetAnim("active");
}

// ---- the prop ----

void RestartProp::Init() {
    NyxProp::Init();
    pActiveProp = nullptr;
    state = kInactive;
    brightness = kInactiveBrightness;
    bActive = true;
    scale = 1.0f;
    placedPosition = placedRotation = cameraPosition = OrnVector3(0.0f, 0.0f, 0.0f);
    smokeDirection = OrnVector3(100.0f, 0.0f, 0.0f);
    smokeOffset = OrnVector3(0.0f, 50.0f, 0.0f);
    // Starts at the limit, so the first inactive update passes it and picks a smoke direction
    // straight away.
    frameCounter = kSmokeRedirectFrames;
    nodeIndex = kNoNode;
    trailPosition = OrnVector3(0.0f, 0.0f, 0.0f);
    variant = kStandard;
    spin[0] = spin[1] = spin[2] = 0.0f;
    for (int& m : markerPoints)
        m = -1;
    glow = true;
    particleInterval = kParticleInterval;
    nextParticleTime = 0.0f;
    particleClock = 0.0f;
}

bool RestartProp::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    if (Tools_LoadCameraPos(line, &cameraPosition)) return true;
    // When false, LoadDone starts the checkpoint hidden, and it stays so until a show or appear
    // message.
    return line->LoadBool("bActive", &bActive);
}

void RestartProp::LoadDone() {
    OrnProp::LoadDone();
    const char* typeName = descriptor && descriptor->name ? descriptor->name : "";
    variant = Str_CompareIgnoreCase(typeName, "GLORB_SUB") == 0 ? kGlorbSub : kStandard;
    if (matrix) {
        // The spin starts from the placed rotation, so the first step of EmitBubble does not make
        // the model jump.
        OrnVector3 pyr = matrix->GetRotationPYR();
        spin[0] = pyr.x;
        spin[1] = pyr.y;
        spin[2] = pyr.z;
    }
    state = bActive ? kInactive : kHidden;
    brightness = kInactiveBrightness;
    PlayAnim(Descriptor()->inactiveAnim);
    placedPosition = loadInfo.pos;
    placedRotation = loadInfo.rot;
    smokeDirection = OrnVector3(100.0f, 0.0f, 0.0f);
    smokeOffset = OrnVector3(0.0f, 50.0f, 0.0f);
    frameCounter = kSmokeRedirectFrames;
    if (!model) return;
    if (variant == kStandard) {
        nodeIndex = Tools_GetMatchingNodeIndex(model, "Point");
        // The first trail step is measured from the node itself. The tip lies 70 units from it,
        // well over the 5-unit threshold, so a node that has not moved emits on its first active
        // update.
        trailPosition = model->GetNodeWorldPosition(nodeIndex == kNoNode ? -1 : nodeIndex);
    } else {
        for (int i = 0; i < kMarkerPoints; i++)
            markerPoints[i] = model->GetRefPointIndex(kMarkerNames[i]);
    }
}

void RestartProp::PlayAnim(OrnAnim* anim) {
    if (animScript && anim) animScript->SetAnim(anim, 1.0f, 0.0f, 0);
}

// A wrapped animation counts as finished too, so a looping one also completes the activation.
// Without a script or a current animation the answer is false and the checkpoint stays activating.
bool RestartProp::AnimFinished() const {
    return animScript && animScript->current.anim &&
           (animScript->current.state & (kAnimStateEnded | kAnimStateWrapped)) != 0;
}

// Lies 200 units along the negative Z axis: a checkpoint at the origin whose Z axis is (0, 0, 1)
// gives (0, 0, -200).
OrnVector3 RestartProp::RestartPosition() const {
    if (!matrix) return OrnVector3(0.0f, 0.0f, 0.0f);
    return matrix->GetTranslation() - matrix->GetZAxis() * kRestartDistance;
}

void RestartProp::Message(OrnMessage* message) {
    if (!message) return;
    switch (message->id) {
    case kMsgActivate:
        // A checkpoint already active or activating ignores the message, so the sound, the hero's
        // message and the autosave are not repeated. A hidden or still growing one cannot be
        // activated.
        if (pActiveProp == this || state == kHidden || state == kAppearing) return;
        Activate();
        return;
    case kMsgCheckpointShow:
        if (state == kHidden) state = kInactive;
        return;
    case kMsgDeactivate:
        Disable();
        state = kHidden;
        return;
    case kMsgCheckpointAppear:
        // Stops ApplyGlow from writing the colour until Activate turns it on again; the colour is
        // set once on the next line instead.
        glow = false;
        if (model) model->colour = OrnVector4(brightness, brightness, brightness, 1.0f);
        Enable();
        scale = kStartScale;
        state = kAppearing;
        // Applied here as well, so the model is not drawn at full size before the next update.
        ScaleMe();
        return;
    case kMsgProjectileCollision:
        // The answer is written into the message itself, for the sender to read.
        static_cast<Message_ProjectileCollision*>(message)->handled = kProjectileReflect;
        return;
    default:
        NyxProp::Message(message);
    }
}

void RestartProp::Activate() {
    glow = true;
    // The previous checkpoint drops back even in the middle of activating, and then never reaches
    // its own autosave. Its dimmed brightness shows after its next update.
    if (RestartProp* previous = pActiveProp) {
        previous->state = kInactive;
        previous->brightness = kInactiveBrightness;
        if (previous->animScript) previous->PlayAnim(previous->Descriptor()->inactiveAnim);
    }
    pActiveProp = this;
    PlayAnim(Descriptor()->activatingAnim);
    // A level without a hero has nobody to give the restart point to.
    if (gb.hero) {
        Message_RestartPointActivated restart;
        restart.id = kMsgRestartPointActivated;
        restart.checkpoint = this;
        restart.restartPosition = RestartPosition();
        restart.cameraPosition = cameraPosition;
        // Without a scene manager the message goes straight to the hero.
        if (gb.sceneManager)
            gb.sceneManager->SendMessageToProp(gb.HeroCharacter(), &restart, 0, nullptr, 0.0f,
                                               nullptr);
        else
            gb.HeroCharacter()->Message(&restart);
    }
    state = kActivating;
    OSReport("checkpoint %d activated\n", id);
    OrnVector3 at = matrix ? matrix->GetTranslation() : placedPosition;
    NyxSound_Play3d(kSoundActivate, &at, 0, -1, 0.0f, 0.0f);
}

// Rebuilds the placement from the placed rotation and position each time, so successive scales do
// not multiply together.
void RestartProp::ScaleMe() {
    if (!model) return;
    Matrix m;
    m.SetRotationToScale(scale);
    Matrix rotation;
    rotation.SetIdentity();
    rotation.SetRotationPYR(placedRotation);
    model->placement.Multiply3x3(&m, &rotation);
    model->placement.SetTranslation(placedPosition);
    model->SetLocalToWorldDirty();
    // The inverse at the starting scale of 0.1 is 10; the lower bound of 0.01 limits it to 100 and
    // rules out a division by zero.
    model->SetInverseScaleValue(-1, 1.0f / std::fmax(scale, 0.01f));
}

// Every call advances the clock by dt, so a frame that calls it several times gets several times
// the particles. With an interval of 0.1, a fresh clock and dt of 0.25, the threshold moves from 0
// to 0.3 and three are due.
int RestartProp::ParticlesDue(float dt) {
    // A zero or negative interval would keep the loop below from ending.
    if (particleInterval <= 0.0f) return 0;
    particleClock += dt;
    int due = 0;
    while (particleClock >= nextParticleTime) {
        nextParticleTime += particleInterval;
        due++;
    }
    return due;
}

void RestartProp::Update() {
    NyxProp::Update();
    const float dt = gUpdateTimeDelta;
    switch (state) {
    case kHidden:
        return;
    case kAppearing:
        // Growing from 0.1 to 1 at 0.5 a second takes 1.8 seconds; the overshoot is clamped before
        // the model is scaled.
        scale += kGrowRate * dt;
        if (scale > 1.0f) {
            scale = 1.0f;
            state = kInactive;
        }
        ScaleMe();
        break;
    case kInactive:
        if (variant == kStandard) UpdateInactiveSmoke();
        break;
    case kActive:
    case kActivating:
        UpdateActiveEffects();
        break;
    default:
        break;
    }
    ApplyGlow();
}

void RestartProp::ApplyGlow() {
    if (glow && model) model->colour = OrnVector4(brightness, brightness, brightness, 1.0f);
}

// The idle smoke: every 60 frames a large puff drifting in a new direction from a new
// height, and small puffs for the first 50 frames of each period.
void RestartProp::UpdateInactiveSmoke() {
    const float dt = gUpdateTimeDelta;
    const OrnVector3 position = matrix ? matrix->GetTranslation() : placedPosition;
    auto puffs = [&](const OrnVector3& at, float size) {
        for (int n = ParticlesDue(dt); n > 0; n--) {
            // Angle and spin are drawn in separate statements, which fixes their order; C++ leaves
            // the order of function arguments open, and both come from one seed.
            float angle = Rand(-ORN_PI, ORN_PI);
            float spinRate = Rand(-ORN_PI, ORN_PI);
            Smoke(at, OrnVector4(1.0f, 1.0f, 1.0f, 1.0f),
                  smokeDirection + OrnVector3(0.0f, 10.0f, 0.0f), size, angle, spinRate);
        }
    };
    if (++frameCounter > kSmokeRedirectFrames) {
        OrnVector3 dir(Rand(-1.0f, 1.0f), 0.0f, 0.0f);
        dir.z = Rand(-1.0f, 1.0f);
        float lengthSquared = dir.x * dir.x + dir.z * dir.z;
        // Normalised so that the smoke speed is the same in each direction; a vector close to zero
        // is left as it is to avoid dividing by almost nothing.
        if (lengthSquared > 0.000001f) dir = dir * (1.0f / std::sqrt(lengthSquared));
        smokeDirection = dir * 100.0f;
        smokeOffset = OrnVector3(0.0f, Rand(50.0f, 200.0f), 0.0f);
        frameCounter = 0;
        // The large puffs take what the clock has due first, and the small puffs below ask again
        // in the same update. The large ones rise from the placed position, the small ones from
        // the current one.
        puffs(placedPosition + smokeOffset, 0.4f);
    }
    if (frameCounter < kSmallSmokeFrames) puffs(position + smokeOffset, 0.1f);
}

void RestartProp::UpdateActiveEffects() {
    const float dt = gUpdateTimeDelta;
    const OrnVector3 position = matrix ? matrix->GetTranslation() : placedPosition;
    if (variant == kStandard) {
        for (int n = ParticlesDue(dt); n > 0; n--) {
            OrnVector3 at = position;
            at.x += Rand(-25.0f, 25.0f);
            at.y += Rand(10.0f, 20.0f);
            at.z += Rand(-25.0f, 25.0f);
            float angle = Rand(-ORN_PI, ORN_PI);
            OrnVector3 velocity;
            velocity.x = Rand(-60.0f, 60.0f);
            velocity.y = Rand(0.0f, 40.0f);
            velocity.z = Rand(-60.0f, 60.0f);
            float spinRate = Rand(-ORN_PI, ORN_PI);
            Smoke(at, kPurple, velocity, 1.0f, angle, spinRate);
        }
    } else {
        EmitBubble();
    }
    // The trail waits for the active state; while activating, the burst below takes its place.
    if (state == kActive && variant == kStandard) EmitTrail();
    // Rises by 1 a second, so going from 0.5 to the limit of 1.2 takes 0.7 seconds.
    brightness = std::fmin(brightness + dt, kMaxBrightness);
    if (state != kActivating) return;
    EmitActivationBurst();
    // The state changes here, so the autosave is armed once for each activation.
    if (AnimFinished()) {
        PlayAnim(Descriptor()->activeAnim);
        state = kActive;
        Autosave_Activate();
    }
}

// The "GLORB_SUB" variant: one bubble a frame from a random marker point, and the spin.
void RestartProp::EmitBubble() {
    const int marker = markerPoints[OrnRand_Int(&viewSeed, 0, kMarkerPoints)];
    OrnVector3 velocity;
    velocity.x = Rand(-60.0f, 60.0f);
    velocity.y = Rand(0.0f, 40.0f);
    velocity.z = Rand(-60.0f, 60.0f);
    const float phaseSpeed = Rand(-ORN_PI, ORN_PI);
    // A model without this marker point emits no bubble, but the spin below still advances.
    if (gb.bubbleParticleSystem && model && marker >= 0)
        gb.bubbleParticleSystem->Emit(model->GetRefPointWorldPosition(marker), velocity, matrix,
                                      phaseSpeed, 1.0f, 400.0f);
    for (int i = 0; i < 3; i++) {
        spin[i] += kSpinStep[i];
        if (spin[i] >= kSpinWrap) spin[i] = 0.0f;
    }
    if (matrix) {
        // The translation is saved and written back, so only the rotation changes.
        OrnVector3 keep = matrix->GetTranslation();
        matrix->SetRotationPYR(OrnVector3(spin[0], spin[1], spin[2]));
        matrix->SetTranslation(keep);
        if (model) model->SetLocalToWorldDirty();
    }
}

// The active standard checkpoint's light trail from the tip above its "Point" node.
void RestartProp::EmitTrail() {
    if (!model || !model->animation || nodeIndex == kNoNode) return;
    Matrix node;
    short n = short(nodeIndex);
    // Only this one node's matrix is calculated; its Y axis gives the direction of the tip.
    model->animation->CalculateMatrices(&node, 1, &n, &model->placement);
    const OrnVector3 tip = model->GetNodeWorldPosition(nodeIndex) + node.GetYAxis() * kTipLength;
    const OrnVector3 step = tip - trailPosition;
    // Compares squares, 25 for the 5-unit step, to avoid a square root. The old position is kept
    // on return, so slow movement adds up until it passes the threshold.
    if (step.x * step.x + step.y * step.y + step.z * step.z <= kTrailStep * kTrailStep) return;
    float angle = Rand(-ORN_PI, ORN_PI);
    float size = Rand(1.0f, 2.0f);
    OrnVector3 velocity = step * 10.0f;
    // Sideways the light may fly either way, but the vertical part keeps its sign. A step of (6,
    // 2, 0) gives x between -60 and 60 and y between 0 and 20.
    velocity.x *= Rand(-1.0f, 1.0f);
    velocity.y *= Rand(0.0f, 1.0f);
    velocity.z *= Rand(-1.0f, 1.0f);
    float spinRate = Rand(-ORN_TWO_PI, ORN_TWO_PI);
    Light(tip, velocity, size, angle, spinRate);
    trailPosition = tip;
}

// The activation burst: three rounds of the emission clock a frame, each tick a purple puff
// and an amber light.
void RestartProp::EmitActivationBurst() {
    const OrnVector3 position = matrix ? matrix->GetTranslation() : placedPosition;
    for (int round = 0; round < kActivationRounds; round++) {
        // Three calls a frame at ten a second make about thirty ticks a second, on top of the
        // standard variant's own smoke from the same clock.
        for (int n = ParticlesDue(gUpdateTimeDelta); n > 0; n--) {
            OrnVector3 at = position;
            at.x += Rand(-50.0f, 50.0f);
            at.y += Rand(0.0f, 20.0f);
            at.z += Rand(-50.0f, 50.0f);
            OrnVector3 velocity;
            velocity.x = Rand(-160.0f, 160.0f);
            velocity.y = Rand(0.0f, 40.0f);
            velocity.z = Rand(-160.0f, 160.0f);
            Smoke(at, kPurple, velocity, 1.0f, 0.0f, Rand(-ORN_PI, ORN_PI));
            float size = Rand(1.0f, 2.0f);
            // The light shares the puff's sideways velocity but may rise up to nine times as fast,
            // and it starts at the checkpoint's centre, not at the puff's scattered position.
            OrnVector3 lightVelocity(velocity.x, Rand(0.0f, 360.0f), velocity.z);
            Light(position, lightVelocity, size, 0.0f, Rand(-ORN_TWO_PI, ORN_TWO_PI));
        }
    }
}

void RestartProp::Draw() {
    if (state == kHidden) return;
    NyxProp::Draw();
}
