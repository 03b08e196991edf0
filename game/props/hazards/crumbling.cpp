// The crumbling slab and the leaning pillar.
#include "game/props/hazards/crumbling.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/fx/particles.h"
#include "engine/fx/shatter.h"
#include "engine/input/rumble.h"
#include "engine/render/boundingvolume.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/cutscene/cutscene.h"
#include "game/effects/gameparticles.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"

namespace {

const float kRumbleSeconds = 0.5f;
const float kSlabShakeRate = 1000.0f;
const float kPillarShakeRate = 50.0f;
const float kDustInterval = 0.1f;
const float kDustBelowTop = 50.0f;
const float kFarBelow = 1000000.0f;
// Delays up to this release every piece once the countdown runs (the bound divides by
// the delay less it).
const float kReleaseSpan = 2.0f;
// Fragments below this sub-object index are never released early.
const int kReleaseFirst = 8;

// A cutscene shown in a window does not hold up the slab's countdown; only a full-screen one does.
bool FullScreenCutscene() {
    return Cutscene::IsActive(-1) && !Cutscene::bWindowed;
}

void Rumble() {
    OrnRumble_Play(0, 0.3f, 0.1f, 0.27f, 0, 4.0f);
}

// Whether a sub-object's name begins with the two characters, case ignored.
bool Prefixed(Model* m, int i, const char* prefix) {
    const char* name = m->GetSubObjectName(i);
    return name && strnicmp(name, prefix, 2) == 0;
}

// Shows the pieces model's sub-objects, the collision ones ("c_") hidden.
void ShowAllButCollision(Model* m) {
    if (!m) return;
    for (int i = 0; i < m->GetNmbrOfSubObjects(); i++)
        m->EnableSubObject(i, !Prefixed(m, i, "c_"));
}

void StopVoice(int* voice) {
    if (*voice) NyxSound_Stop(voice);
    *voice = 0;
}

bool Plays(int voice) {
    return voice != 0 && NyxSound_IsVoicePlaying(voice);
}

} // namespace

// ---- the shared tuning ----

void CrumbleTuning::Init(float defaultDelay) {
    platformDesc = PlatformObjectDesc{0.5f, 0.0f, 0.0f, 0.1f};
    crumbleDelay = defaultDelay;
}

bool CrumbleTuning::LoadLine(OrnIniLine* line) {
    if (line->LoadFloat("maxTilt", &platformDesc.maxTilt)) return true;
    if (line->LoadFloat("tiltSpeed", &platformDesc.tiltSpeed)) return true;
    return line->LoadFloat("CrumbleDelay", &crumbleDelay);
}

void CrumbleTuning::LoadDone(const char* typeName, Model* model) {
    const BoundingVolume* bv = model ? model->GetBoundingVolume(-1) : nullptr;
    // The tilt radius is how far the box's minimum corner lies from the model's origin: a corner
    // at (-30, -40, 0) gives 50, and with it a dead zone of 5.
    if (bv) platformDesc.tiltRadius = OrnVector3(bv->min[0], bv->min[1], bv->min[2]).Magnitude();
    platformDesc.deadZone = 0.1f * platformDesc.tiltRadius;
    // Shake divides by the delay, so a value of 0 or below may not get through.
    if (crumbleDelay > 0.0f) return;
    OrnIni::Warning(Str_Printf("%s: \"CrumbleDelay\" %g is not above 0; %g is used",
                               typeName ? typeName : "?", double(crumbleDelay),
                               double(kCrumbleDelayLeast)));
    crumbleDelay = kCrumbleDelayLeast;
}

// ---- the slab ----

void PlatformCrumblingDescriptor::Init() {
    ShatterableDescriptor::Init();
    tuning.Init(3.0f);
}

bool PlatformCrumblingDescriptor::LoadLine(OrnIniLine* line) {
    if (ShatterableDescriptor::LoadLine(line)) return true;
    return tuning.LoadLine(line);
}

void PlatformCrumblingDescriptor::LoadDone() {
    ShatterableDescriptor::LoadDone();
    tuning.LoadDone(name, model);
}

float PlatformCrumbling::Delay() const {
    return static_cast<PlatformCrumblingDescriptor*>(descriptor)->tuning.crumbleDelay;
}

void PlatformCrumbling::Note(const char* what) {
    if (trace) OSReport("slab: %s %s at %.2f\n", TypeName(), what, double(gb.levelTime));
}

// Leaves crumbleTimer and shakePhase alone; Reset gives them their values, so it has to run before
// the first Update.
void PlatformCrumbling::Init() {
    Shatterable::Init();
    platformObject = PlatformObject{};
    platformObject.Init(
        &static_cast<PlatformCrumblingDescriptor*>(descriptor)->tuning.platformDesc);
    rumbleTimer = 0.0f;
    crumbled = shaking = armed = false;
    crumbleVoice = 0;
}

void PlatformCrumbling::LoadDone() {
    Shatterable::LoadDone();
    platformObject.LoadDone(matrix, OrnProp::loadInfo.scale);
    if (matrix) {
        const OrnVector3 a = matrix->GetRotationPYR();
        platformObject.angles = OrnVector4(a.x, a.y, a.z, 0.0f);
        restMatrix = *matrix;
    }
    crumbleVoice = 0;
}

void PlatformCrumbling::Deinit() {
    Shatterable::Deinit();
    platformObject.Deinit();
}

void PlatformCrumbling::Reset() {
    // Read before the flags are cleared below, so the trace reports only a slab that had been
    // armed or had crumbled.
    const bool wasTouched = crumbled || armed;
    Shatterable::Reset();
    platformObject.Reset();
    if (matrix) {
        const OrnVector3 a = matrix->GetRotationPYR();
        platformObject.angles = OrnVector4(a.x, a.y, a.z, 0.0f);
    }
    crumbleTimer = Delay();
    shakePhase[0] = shakePhase[1] = shakePhase[2] = 0.0f;
    if (shatter) {
        shatter->Reset();
        ShowAllButCollision(shatter->model);
    }
    crumbled = shaking = armed = false;
    StopVoice(&crumbleVoice);
    rumbleTimer = 0.0f;
    // Taken after the base reset, as the pose that Crumble goes back to once Shake has moved the
    // matrix about.
    if (matrix) restMatrix = *matrix;
    if (wasTouched) Note("whole");
}

void PlatformCrumbling::Update() {
    Shatterable::Update();
    platformObject.BeginUpdate();
    platformObject.UpdateTilt();
    const bool ridden = platformObject.HasRiders();
    // A landing notice arms the slab and a rider then starts the shaking. From there shaking stays
    // set, so the slab runs on to its end even if the rider leaves.
    if ((ridden || shaking) && !crumbled && armed) {
        Shake();
        if (!shaking) Note("shaking");
        shaking = true;
    }
    const bool paused = FullScreenCutscene();
    // The timer runs down on each unpaused update, and only the refill further down holds it at
    // full, while nobody rides and nothing shakes. A slab left before it shakes therefore starts
    // again from the whole delay.
    if (!paused) crumbleTimer -= gUpdateTimeDelta;
    if (crumbleTimer <= 0.0f && !crumbled) {
        Crumble();
        crumbled = true;
        Note("crumbled");
        if (!Plays(crumbleVoice) && matrix) {
            OrnVector3 at = matrix->GetTranslation();
            crumbleVoice = NyxSound_Play3d(kSlabBreakSound, &at, 0, -1, 0.0f, 0.0f);
        }
    }
    // Riders are asked for again here and not taken from ridden, since Crumble may just have
    // detached the hero.
    if (!platformObject.HasRiders() && !shaking) crumbleTimer = Delay();
    if (platformObject.HasRiders() && !crumbled && shaking && !paused) {
        rumbleTimer += gUpdateTimeDelta;
        if (rumbleTimer >= kRumbleSeconds) {
            rumbleTimer = 0.0f;
            Rumble();
        }
    }
    platformObject.EndUpdate();
}

void PlatformCrumbling::Shake() {
    if (!matrix) return;
    // The strength is squared below: with a delay of 3 and 1.5 left it is 1, and near the end
    // almost 4. The offset is added to the current position and not to the rest pose, so the slab
    // can wander; Crumble puts it back with restMatrix.
    const float amplitude = 2.0f * (1.0f - crumbleTimer / Delay());
    for (float& p : shakePhase)
        p += kSlabShakeRate * gUpdateTimeDelta;
    const float a2 = amplitude * amplitude;
    const OrnVector3 offset(sinf(shakePhase[0]), sinf(shakePhase[1]), sinf(shakePhase[2]));
    matrix->SetTranslation(matrix->GetTranslation() + offset * a2);
    if (model) model->SetLocalToWorldDirty();
}

// The shatter message goes out while the matrix still holds the shaken pose, and only then is the
// rest pose restored. The hero is detached so that they do not stay a rider of a slab that has
// broken.
void PlatformCrumbling::Crumble() {
    if (!IsShattering()) {
        OrnMessage smash{kMsgShatter};
        Message(&smash);
    }
    if (matrix) {
        *matrix = restMatrix;
        if (model) model->SetLocalToWorldDirty();
    }
    if (Character* hero = gb.HeroCharacter()) platformObject.Detach(hero);
}

void PlatformCrumbling::Message(OrnMessage* msg) {
    switch (msg->id) {
    // This notice does not go to the base class, but it does reach platformObject, as each message
    // does at the end.
    case kMsgLandingNotice:
        if (!armed) Note("armed");
        armed = true;
        break;
    case kMsgHeroRestarted:
        // The link is cut on both sides, the platform's and the hero's, before Reset makes the
        // slab whole.
        if (Character* hero = gb.HeroCharacter()) {
            platformObject.Detach(hero);
            hero->platform = nullptr;
        }
        Reset();
        break;
    default:
        Shatterable::Message(msg);
        break;
    }
    platformObject.Message(msg);
}

// ---- the pillar ----

void PillarLeaningDescriptor::Init() {
    ShatterableDescriptor::Init();
    tuning.Init(5.0f);
}

bool PillarLeaningDescriptor::LoadLine(OrnIniLine* line) {
    if (ShatterableDescriptor::LoadLine(line)) return true;
    return tuning.LoadLine(line);
}

void PillarLeaningDescriptor::LoadDone() {
    ShatterableDescriptor::LoadDone();
    tuning.LoadDone(name, model);
}

float PillarLeaning::Delay() const {
    return static_cast<PillarLeaningDescriptor*>(descriptor)->tuning.crumbleDelay;
}

void PillarLeaning::Note(const char* what) {
    if (trace) OSReport("pillar: %s %s at %.2f\n", TypeName(), what, double(gb.levelTime));
}

void PillarLeaning::Init() {
    Shatterable::Init();
    platformObject = PlatformObject{};
    platformObject.Init(&static_cast<PillarLeaningDescriptor*>(descriptor)->tuning.platformDesc);
    growScale = 1.0f;
    rumbleTimer = 0.0f;
    leaning = armed = collapsed = false;
    crumbleVoice = 0;
}

void PillarLeaning::LoadDone() {
    Shatterable::LoadDone();
    platformObject.LoadDone(matrix, OrnProp::loadInfo.scale);
    const OrnVector3& r = OrnProp::loadInfo.rot;
    // Kept as a separate copy because the platform's angles are working values; Reset starts them
    // from here again.
    loadRotation = OrnVector4(r.x, r.y, r.z, 0.0f);
    platformObject.angles = loadRotation;
    crumbleVoice = 0;
}

void PillarLeaning::Deinit() {
    Shatterable::Deinit();
    platformObject.Deinit();
}

void PillarLeaning::StopSound() {
    StopVoice(&crumbleVoice);
}

void PillarLeaning::Reset() {
    const bool wasLeaning = leaning;
    Shatterable::Reset();
    platformObject.Reset();
    platformObject.angles = loadRotation;
    leaning = armed = collapsed = false;
    crumbleTimer = Delay();
    shakePhase[0] = shakePhase[1] = shakePhase[2] = 0.0f;
    dustInterval = kDustInterval;
    // With clock and next both at 0, the first puff comes on the first call of EmitDust.
    dustNext = dustClock = 0.0f;
    if (shatter) ShowAllButCollision(shatter->model);
    StopSound();
    rumbleTimer = 0.0f;
    if (shatter) shatter->Reset();
    if (wasLeaning && growScale >= 1.0f) Note("whole");
}

// Puts the plane of each piece a million units below the pillar, measured from the shatter's
// origin, so that falling pieces do not come to rest at floor height. Update calls it ahead of the
// base update, so the planes are in place before that runs.
void PillarLeaning::GroundFragments() {
    if (!shatter || !matrix) return;
    const float below = matrix->GetTranslation().y - kFarBelow - shatter->origin.y;
    for (PieceStruct* p = shatter->firstPiece; p < shatter->piecesEnd; p++) {
        p->planePoint = OrnVector3(0.0f, below, 0.0f);
        p->planeNormal = OrnVector3(0.0f, 1.0f, 0.0f);
    }
}

void PillarLeaning::Update() {
    GroundFragments();
    Shatterable::Update();
    platformObject.BeginUpdate();
    // A pillar that is growing back does not tilt until it has nine tenths of its size.
    if (armed && growScale >= 0.9f) platformObject.UpdateTilt();
    const bool ridden = platformObject.HasRiders();
    // A rider starts the lean. After that the timer is below the full delay, which keeps the
    // crumbling going with nobody on the pillar; shaking and dust still need a rider.
    if (armed && (ridden || crumbleTimer < Delay())) {
        if (!leaning) Note("leaning");
        leaning = true;
        if (crumbleTimer > 0.0f && ridden) {
            Shake();
            EmitDust();
        }
        // Sent at the start of the lean, not at its end: the pillar is in pieces from here on, and
        // Crumble lets them go bit by bit.
        if (!IsShattering() && crumbleTimer > 0.0f) {
            OrnMessage smash{kMsgShatter};
            Message(&smash);
            // It stays solid while it crumbles.
            collisionInfo.enabled = true;
            if (!Plays(crumbleVoice) && matrix) {
                OrnVector3 at = matrix->GetTranslation();
                crumbleVoice = NyxSound_Play3d(kPillarCrumbleSound, &at, 0, -1, 0.0f, 0.0f);
            }
        }
        Crumble();
    }
    platformObject.EndUpdate();
    if (leaning) crumbleTimer -= gUpdateTimeDelta;
    // The timer goes on below 0 after the collapse. A delay of 5 means 5 seconds of crumbling and
    // 10 more before the pillar comes back.
    if (crumbleTimer <= -2.0f * Delay()) Respawn();
    if (growScale < 1.0f) {
        // Two steps per update each close the fraction f of what is missing, which leaves about
        // 37% of the gap after each second. Full size would only be approached, so past 0.999,
        // after about seven seconds, the scale snaps to 1 and riders are carried again.
        const float f = fminf(0.5f * gUpdateTimeDelta, 1.0f);
        growScale += f * (1.0f - growScale);
        growScale += f * (1.0f - growScale);
        if (growScale > 0.999f) {
            growScale = 1.0f;
            platformObject.carriesRiders = true;
            Note("whole");
        }
        if (matrix) {
            for (int r = 0; r < 3; r++)
                for (int c = 0; c < 3; c++)
                    matrix->m[r][c] *= growScale;
            if (model) model->SetLocalToWorldDirty();
        }
    }
    if (platformObject.HasRiders()) {
        rumbleTimer += gUpdateTimeDelta;
        if (rumbleTimer >= kRumbleSeconds) {
            rumbleTimer = 0.0f;
            Rumble();
        }
    }
}

void PillarLeaning::Shake() {
    if (!matrix) return;
    for (float& p : shakePhase)
        p += kPillarShakeRate * gUpdateTimeDelta;
    // Grows evenly from 0 towards 1, without the slab's squaring: with a delay of 5 and 2 left it
    // is 0.6.
    const float amplitude = 1.0f - crumbleTimer / Delay();
    const OrnVector3 offset =
        OrnVector3(sinf(shakePhase[0]), sinf(shakePhase[1]), sinf(shakePhase[2])) * amplitude;
    matrix->SetTranslation(matrix->GetTranslation() + offset);
    if (model) model->SetLocalToWorldDirty();
    // The loose pieces do not shake with the pillar.
    if (!shatter) return;
    for (PieceStruct* p = shatter->firstPiece; p < shatter->piecesEnd; p++)
        if (p->state & kPieceFlying) p->matrix.SetTranslation(p->matrix.GetTranslation() - offset);
}

void PillarLeaning::EmitDust() {
    OrnParticleSystem* dust = gb.footDustParticleSystem;
    if (!dust || !matrix) return;
    if (dustInterval >= 0.0f) dustClock += gUpdateTimeDelta;
    const BoundingVolume* bv = model ? model->GetBoundingVolume(-1) : nullptr;
    // A height in the model's own space, 50 under the size of its box; TransformPoint turns it
    // into a world position.
    const float top = (bv ? bv->size[1] : 0.0f) - kDustBelowTop;
    // A zero interval would never catch up with the clock.
    while (dustClock >= dustNext && dustInterval > 0.0f) {
        // Stepped before the particle is asked for, so a failed request costs that puff and does
        // not hold up the schedule. A long update catches up: with the clock at 0.25 and next at 0
        // it emits three, for 0, 0.1 and 0.2.
        dustNext += dustInterval;
        OrnParticle* p = dust->CreateParticle();
        if (!p) return;
        const OrnVector3 at = matrix->TransformPoint(OrnVector3(0.0f, top, 0.0f));
        p->position = OrnVector4(at.x, at.y, at.z, p->position.w);
        p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
        p->sinAngle = sinf(p->angle);
        p->cosAngle = cosf(p->angle);
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        const float vx = OrnRand_Float(&viewSeed, -100.0f, 100.0f);
        const float vy = OrnRand_Float(&viewSeed, -120.0f, -80.0f);
        const float vz = OrnRand_Float(&viewSeed, -100.0f, 100.0f);
        d->velocity = OrnVector3(vx, vy, vz);
        d->spin = 1.0f;
        d->sizeScale = OrnRand_Float(&viewSeed, 1.0f, 2.0f);
        d->alphaScale = 0.3f;
    }
}

void PillarLeaning::Crumble() {
    if (!shatter) return;
    GroundFragments();
    const int n = shatter->PieceCount();
    const float span = Delay() - kReleaseSpan;
    PieceStruct* first = shatter->firstPiece;
    if (span > 0.0f) {
        // A delay of 5 gives a span of 3. With 38 pieces numbered 0 to 37 the bound is 30 * timer
        // / 3: at least 30 for the first two seconds, which frees none, and 10 with one second
        // left, which frees those from 18 up. Pieces 0 to 7 wait for the end.
        const int bound = int(float(n - kReleaseFirst) * crumbleTimer / span);
        for (PieceStruct* p = first; p < shatter->piecesEnd; p++)
            p->state = ~int(kPieceSinks | kPieceFlying);
        // The shatter lists its pieces from the highest sub-object down: the walk stops at the
        // first piece below the bound, so the pieces come loose from the top as it falls.
        for (PieceStruct* p = first; p < shatter->piecesEnd; p++) {
            if (p->subObject - kReleaseFirst < bound) break;
            p->state |= kPieceFlying;
        }
    }
    if (span > 0.0f && crumbleTimer > 0.0f) return;
    // Delays of kReleaseSpan or less release every piece at once.
    for (PieceStruct* p = first; p < shatter->piecesEnd; p++)
        p->state |= kPieceFlying;
    // A short delay gets here with time still on the timer: all its pieces are loose, but the hero
    // stays attached and the collision on until the countdown ends.
    if (crumbleTimer > 0.0f) return;
    if (Character* hero = gb.HeroCharacter()) platformObject.Detach(hero);
    collisionInfo.enabled = false;
    StopSound();
    // The steps from the detach on repeat on each update until the respawn; collapsed keeps the
    // trace to one line.
    if (!collapsed) Note("collapsed");
    collapsed = true;
}

void PillarLeaning::Respawn() {
    Note("respawn");
    // Set before the reset, which reports a pillar whole only at full size.
    growScale = 0.0f;
    Reset();
    // Comes after Reset, so that resetting platformObject cannot undo it. Update sets it again
    // when the pillar reaches full size.
    platformObject.carriesRiders = false;
    StopSound();
}

void PillarLeaning::Message(OrnMessage* msg) {
    Shatterable::Message(msg);
    platformObject.Message(msg);
    switch (msg->id) {
    case kMsgLandingNotice:
        armed = true;
        break;
    case kMsgHeroRestarted:
        // A restart skips the growing: the pillar is at full scale at once, even if it was only
        // halfway back.
        growScale = 1.0f;
        Reset();
        break;
    default:
        break;
    }
}
