// The standing emitters: the burning basket and the particle spawn prop (fire, lantern glow,
// water spray, sparks), and the emission clock they share.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/gamecamera.h"
#include "game/effects/gameparticles.h"
#include "game/effects/sparkparticles.h"
#include "game/framework/gameglobals.h"
#include "game/props/placed/placedprops.h"

namespace {
// One particle per eighth of a second on the emitter's clock. SpawnFire can step that clock
// several times a frame, so the real rate may be higher.
const float kBasketInterval = 0.125f;
const float kBasketVolume = 0.5f;
const int kFirePasses = 5;
const float kFarSize = 1.4f;         // fire particles above detail 2
const float kSprayRange2 = 2.025e9f; // 45000 squared, as the single-precision constant
const float kSparkSpeed = 100.0f;

// A fire particle at a point: rotation, the far size, an upward drift and a slow spin from
// the game's random sequence. Null when the system gives none.
OrnParticle* Flame(OrnParticleSystem* system, const OrnVector3& at, int lod) {
    OrnParticle* p = system ? system->CreateParticle() : nullptr;
    if (!p) return nullptr;
    p->position = OrnVector4(at.x, at.y, at.z, p->position.w);
    p->angle = OrnRand_Float(-kPi, kPi);
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
    // Above detail 2 PlacedProps_FirePasses gives a single pass, so fewer particles are emitted
    // and each is drawn larger.
    if (lod > 2) d->sizeScale = kFarSize;
    // The draws are separate statements because C++ leaves the order of evaluating arguments open.
    // Inside the constructor call, the same random sequence could give different velocities.
    const float vx = OrnRand_Float(-20.0f, 20.0f);
    const float vy = OrnRand_Float(20.0f, 100.0f);
    const float vz = OrnRand_Float(-20.0f, 20.0f);
    d->velocity = OrnVector3(vx, vy, vz);
    d->spin = OrnRand_Float(-0.2f * kPi, 0.2f * kPi);
    return p;
}

OrnVector3 PropPosition(const OrnProp* prop) {
    return prop->matrix ? prop->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}
} // namespace

// Turns a rate into an interval: 30 a second becomes about 0.033. A rate of zero or less becomes
// -1, which Step takes as "never". As next starts at 0, the first Step of a running emitter emits
// at once.
void PlacedEmitter::Start(float perSecond) {
    interval = perSecond > 0.0f ? 1.0f / perSecond : -1.0f;
    next = 0.0f;
    clock = 0.0f;
}

int PlacedEmitter::Step(float dt) {
    // A negative interval never emits; without this test the catch-up below would never end.
    if (!(interval > 0.0f)) return 0;
    clock += dt;
    int n = 0;
    while (clock >= next) {
        next += interval;
        n++;
    }
    return n;
}

// Detail 0 is handled apart because it would divide by zero. Details 0 and 1 give 5 passes, 2
// gives 2, and 3 to 5 give 1. From 6 on the integer division gives 0, which is raised to 1, so a
// distant fire thins out but still burns.
int PlacedProps_FirePasses(int lod) {
    if (lod == 0) return kFirePasses;
    int k = kFirePasses / lod;
    if (k < 1) k = 1;
    if (k > kFirePasses) k = kFirePasses;
    return k;
}

int PlacedProps_SprayPasses(float distanceSquared) {
    // The cast cuts off the fraction. At the emitter itself this is 4; at 22500 the ratio is 0.25
    // and the result 3; beyond about 38970 it is already 0. Past 45000 the value turns negative
    // and is held at 0.
    int k = int(4.0f * (1.0f - distanceSquared / kSprayRange2));
    if (k < 0) k = 0;
    if (k > 4) k = 4;
    return k;
}

// ---- the burning basket ----

void BurningBasket::Init() {
    NyxProp::Init();
    flamePosition = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    // The same state as Start(8) would leave: a valid interval, and a first particle due on the
    // first step.
    emitter.interval = kBasketInterval;
    emitter.next = 0.0f;
    emitter.clock = 0.0f;
    sound.Init(kBasketVolume);
}

void BurningBasket::LoadDone() {
    NyxProp::LoadDone();
    // A model without "r_Flame" burns at the basket itself.
    const int ref = model ? model->GetRefPointIndex("r_Flame") : -1;
    // The point is found once, here, and stored. SpawnFire reads only the stored point and does
    // not ask the model again.
    OrnVector3 at = ref >= 0 ? model->GetRefPointWorldPosition(ref) : loadInfo.pos;
    // Without the reference point, the prop's matrix, when it has one, takes precedence over the
    // loaded position.
    if (ref < 0 && matrix) at = matrix->GetTranslation();
    flamePosition = OrnVector4(at.x, at.y, at.z, 1.0f);
}

void BurningBasket::Deinit() {
    NyxProp::Deinit();
    sound.StopVoice();
}

void BurningBasket::Update() {
    NyxProp::Update();
    DoParticleEffects();
    sound.Update(kBurningBasketSound, true, true, this, nullptr, 0, -1);
}

void BurningBasket::Message(OrnMessage* message) {
    // Both the base class and the sound get each message, so the sound can react to it as well.
    NyxProp::Message(message);
    sound.Message(message);
}

void BurningBasket::DoParticleEffects() {
    SpawnFire();
}

void BurningBasket::SpawnFire() {
    OrnParticleSystem* fire = gb.fireParticleSystem;
    if (!fire) return;
    const OrnVector3 at(flamePosition.x, flamePosition.y, flamePosition.z);
    const int passes = PlacedProps_FirePasses(lodLevel);
    // Each pass steps the same emitter by the whole frame time, so its clock runs as many times
    // faster as there are passes. The basket's 8 particles a second become 40 at detail 0, 16 at
    // detail 2 and 8 from detail 3 on. Moving Step out of this loop would remove the scaling by
    // detail.
    for (int pass = 0; pass < passes; pass++) {
        for (int n = emitter.Step(gUpdateTimeDelta); n > 0; n--) {
            OrnParticle* p = Flame(fire, at, lodLevel);
            // Step has already counted this particle, so one the system could not give is dropped
            // and not made up for later. The colour's fourth component stays as the system set it.
            if (p) p->colour = OrnVector4(0.3f, 0.3f, 0.3f, p->colour.w);
        }
    }
}

// ---- the particle spawn prop ----

void ParticleSpawnPropDescriptor::Init() {
    NyxPropDescriptor::Init();
    particleSystem = nullptr;
    particleSystemName[0] = 0;
    spawnsPerSecond = 30.0f;
    // -1 means no sound. 0 is a real event, so it cannot serve as the "none" value.
    sound = -1;
    spawnType = kSpawnGlow;
    refCount = 0;
    scale = 1.2f;
    drawProp = true;
    for (int i = 0; i < kSpawnRefs; i++) {
        // -1 makes GetRefPos fall back to the prop's position.
        refIndex[i] = -1;
        refName[i][0] = 0;
    }
    colour = OrnVector4(0.7f, 0.8f, 0.8f, 0.5f);
}

// Accepts "ref" in either case, followed by a number and nothing more. The %c catches a tail:
// "ref2" converts one item and passes, "ref2x" converts two and is refused. The letter tests stop
// at the first mismatch, so a shorter field name is not read past its end.
bool ParticleSpawnPropDescriptor::LoadRefLine(OrnIniLine* line) {
    const char* field = line->GetFieldName();
    int n = 0;
    char tail = 0;
    if (!field || std::tolower(u8(field[0])) != 'r' || std::tolower(u8(field[1])) != 'e' ||
        std::tolower(u8(field[2])) != 'f' || std::sscanf(field + 3, "%d%c", &n, &tail) != 1)
        return false;
    if (n < 0 || n >= kSpawnRefs) {
        OSReport("Warning: ParticleSpawnProp %s: \"%s\" is not read (ref0 to ref3)\n", name, field);
        // Returning true claims the line even though its value is dropped; the warning has already
        // reported it.
        return true;
    }
    const char* ref = nullptr;
    if (!line->AsString(0, &ref) || !ref) return true;
    std::snprintf(refName[n], sizeof refName[n], "%s", ref);
    if (refCount < kSpawnRefs) refCount++;
    return true;
}

bool ParticleSpawnPropDescriptor::LoadLine(OrnIniLine* line) {
    if (NyxPropDescriptor::LoadLine(line)) return true;
    const char* text = nullptr;
    if (line->LoadString("particlesystem", &text)) {
        std::snprintf(particleSystemName, sizeof particleSystemName, "%s", text ? text : "");
        return true;
    }
    if (line->LoadFloat("SpawnsPerSecond", &spawnsPerSecond)) {
        // Written as a negated test so that a NaN is caught too. The value is kept, and
        // PlacedEmitter::Start turns it into an interval that never emits.
        if (!(spawnsPerSecond > 0.0f))
            OSReport("Warning: ParticleSpawnProp %s: \"SpawnsPerSecond\" %g is not above 0; it "
                     "never emits\n",
                     name, double(spawnsPerSecond));
        return true;
    }
    if (line->LoadString("sound", &text)) {
        if (!text || Str_CompareIgnoreCase(text, "None") == 0) {
            sound = -1;
            return true;
        }
        sound = NyxSound_ResolveSound(text);
        const SoundEvent* first = gsData.index && gsData.indexCount > 0 ? gsData.index[0] : nullptr;
        // An index of 0 is ambiguous: it can be the first event or a name that was not found.
        // Comparing the text with the first event's name tells the two apart, so asking for that
        // event by name gives no warning.
        if (sound == 0 && !(first && first->name && Str_CompareIgnoreCase(first->name, text) == 0))
            OSReport("Warning: ParticleSpawnProp %s: \"sound\" %s names no event; event 0 "
                     "plays\n",
                     name, text);
        return true;
    }
    if (line->LoadInt("spawntype", &spawnType)) {
        // The number is kept as it is. Update's switch then falls to its default and spawns
        // nothing.
        if (spawnType < 0 || spawnType >= kSpawnTypes)
            OSReport("Warning: ParticleSpawnProp %s: \"spawntype\" %d is not 0 to 3; it spawns "
                     "nothing\n",
                     name, spawnType);
        return true;
    }
    if (line->LoadFloat("scale", &scale)) return true;
    if (line->LoadBool("bDrawProp", &drawProp)) return true;
    if (line->IsField("color")) {
        // Read into a temporary, so a malformed line leaves the earlier or default colour
        // untouched.
        OrnVector4 c;
        if (line->AsVector4(0, &c))
            colour = c;
        else
            OSReport("Warning: ParticleSpawnProp %s: \"color\" takes four values\n", name);
        return true;
    }
    // Tried last, when none of the named keys has matched; its false tells the caller that the
    // line is not known here.
    return LoadRefLine(line);
}

void ParticleSpawnPropDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    for (int i = 0; i < refCount; i++) {
        refIndex[i] = -1;
        if (!refName[i][0]) {
            OSReport("Warning: ParticleSpawnProp %s: reference %d has no name; the prop's "
                     "position is used\n",
                     name, i);
            continue;
        }
        refIndex[i] = model ? model->GetRefPointIndex(refName[i]) : -1;
        if (refIndex[i] < 0)
            OSReport("Warning: ParticleSpawnProp %s: the model has no \"%s\"; the prop's "
                     "position is used\n",
                     name, refName[i]);
    }
}

void ParticleSpawnProp::Init() {
    NyxProp::Init();
    // Nothing is emitted until LoadDone starts the clock with the type's rate.
    emitter.Start(-1.0f);
    voice = 0;
    // Set by the "pos" key and separate from the matrix. The spray, the sparks and the sound use
    // it directly; GetRefPos returns it only when there is neither a usable reference point nor a
    // matrix.
    position = OrnVector3(0.0f, 0.0f, 0.0f);
    axis = OrnVector4(1.0f, 0.0f, 0.0f, 0.0f);
}

bool ParticleSpawnProp::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return line->LoadVector3("pos", &position);
}

void ParticleSpawnProp::LoadDone() {
    NyxProp::LoadDone();
    // The placement's x axis is the direction SpawnSparks throws along.
    const OrnVector3 x = loadInfo.matrix.GetXAxis();
    axis = OrnVector4(x.x, x.y, x.z, 0.0f);
    emitter.Start(Descriptor() ? Descriptor()->spawnsPerSecond : 0.0f);
}

void ParticleSpawnProp::Resolve() {
    NyxProp::Resolve();
    ParticleSpawnPropDescriptor* d = Descriptor();
    if (!d) return;
    // The result is stored in the descriptor, so it serves each prop that shares the type.
    // Clearing it first means a failed lookup leaves null, which the fire, glow and spray spawners
    // test for.
    d->particleSystem = nullptr;
    // Sparks use the level's own spark system; a missing name means no system.
    if (!d->particleSystemName[0] ||
        Str_CompareIgnoreCase(d->particleSystemName, "SparkParticleSystem") == 0)
        return;
    OrnSceneManager* scene = gb.sceneManager;
    OrnProp* found = scene ? scene->FindProp(d->particleSystemName) : nullptr;
    // The cast gives null both for a name that was not found and for a prop of another class, so
    // one warning covers both.
    d->particleSystem = dynamic_cast<OrnParticleSystem*>(found);
    if (!d->particleSystem)
        OSReport("Warning: ParticleSpawnProp %s: \"particlesystem\" %s is no particle system "
                 "of the level; nothing is emitted\n",
                 d->name, d->particleSystemName);
}

void ParticleSpawnProp::Deinit() {
    NyxProp::Deinit();
    StopSound();
}

void ParticleSpawnProp::StopSound() {
    if (voice) NyxSound_Stop(&voice);
    voice = 0;
}

void ParticleSpawnProp::Update() {
    NyxProp::Update();
    // The spawn functions use Descriptor() without testing it and rely on this check.
    if (!Descriptor()) return;
    switch (Descriptor()->spawnType) {
    case kSpawnFire:
        SpawnFire();
        break;
    case kSpawnGlow:
        SpawnGlow();
        break;
    case kSpawnSpray:
        SpawnSpray();
        break;
    case kSpawnSparks:
        SpawnSparks();
        break;
    default:
        break;
    }
}

void ParticleSpawnProp::Draw() {
    if (Descriptor() && Descriptor()->drawProp) NyxProp::Draw();
}

void ParticleSpawnProp::Message(OrnMessage* message) {
    NyxProp::Message(message);
    if (!message) return;
    if (message->id == kMsgStartUpdate) {
        const int event = Descriptor() ? Descriptor()->sound : -1;
        // The test on voice keeps a repeated start message from playing a second copy over the
        // first. StopSound clears voice, so a later start message can play it again.
        if (event >= 0 && !voice) voice = NyxSound_Play3d(event, &position, 0, -1, 0.0f, 0.0f);
    } else if (message->id == kMsgStopUpdate) {
        StopSound();
    }
}

OrnVector3 ParticleSpawnProp::GetRefPos(int i) {
    const ParticleSpawnPropDescriptor* d = Descriptor();
    const int ref = d && i >= 0 && i < kSpawnRefs ? d->refIndex[i] : -1;
    // The index was looked up in the descriptor's model but is used on the prop's own, so it is
    // checked against that model's count first.
    if (model && ref >= 0 && ref < model->GetNmbrOfRefPoints())
        return model->GetRefPointWorldPosition(ref);
    return matrix ? PropPosition(this) : position;
}

void ParticleSpawnProp::SpawnFire() {
    OrnParticleSystem* system = Descriptor()->particleSystem;
    if (!system) return;
    const int passes = PlacedProps_FirePasses(lodLevel);
    for (int pass = 0; pass < passes; pass++) {
        // As with the basket, each pass steps the clock again, so "SpawnsPerSecond" is multiplied
        // by the passes: the default 30 gives 150 a second at detail 0 and 30 from detail 3 on.
        for (int n = emitter.Step(gUpdateTimeDelta); n > 0; n--) {
            // The position is asked for anew for each particle, so the fire follows reference
            // point 0 if the model moves.
            OrnParticle* p = Flame(system, GetRefPos(0), lodLevel);
            if (p) p->colour = Descriptor()->colour;
        }
    }
}

void ParticleSpawnProp::SpawnGlow() {
    OrnParticleSystem* system = Descriptor()->particleSystem;
    if (!system) return;
    // There is a single step a frame, so unlike the fire the glow keeps its rate at every level of
    // detail.
    for (int n = emitter.Step(gUpdateTimeDelta); n > 0; n--) {
        OrnParticle* p = system->CreateParticle();
        if (!p) continue;
        const OrnVector3 at = GetRefPos(0);
        p->position = OrnVector4(at.x, at.y, at.z, p->position.w);
        p->colour = Descriptor()->colour;
        // Drawn from viewSeed, so this angle does not advance the game's own random sequence. The
        // size below does.
        p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        d->alphaScale = 0.2f;
        // With the default scale of 1.2 the size falls between 4.8 and 7.2.
        d->sizeScale = OrnRand_Float(4.0f, 6.0f) * Descriptor()->scale;
        d->spin = 1.0f;
        d->velocity = OrnVector3(0.0f, 0.0f, 0.0f);
    }
}

void ParticleSpawnProp::SpawnSpray() {
    OrnParticleSystem* system = Descriptor()->particleSystem;
    // Without a camera there is no eye to measure from: no spray.
    if (!system || !gb.camera) return;
    const OrnVector3 eye = gb.camera->GetSourcePos();
    const OrnVector3 d = eye - position;
    // The distance is measured from the "pos" point, not from the matrix. With 0 passes the
    // emitter is not stepped at all, so its clock stands still and no burst of overdue particles
    // follows when the camera comes back.
    const int passes = PlacedProps_SprayPasses(d.x * d.x + d.y * d.y + d.z * d.z);
    for (int pass = 0; pass < passes; pass++) {
        for (int n = emitter.Step(gUpdateTimeDelta); n > 0; n--) {
            OrnParticle* p = system->CreateParticle();
            if (!p) continue;
            // Scatters the spray through a cube 2000 units wide centred on the position. Separate
            // statements keep the order of the random draws fixed.
            const float ox = OrnRand_Float(-1000.0f, 1000.0f);
            const float oy = OrnRand_Float(-1000.0f, 1000.0f);
            const float oz = OrnRand_Float(-1000.0f, 1000.0f);
            p->position =
                OrnVector4(position.x + ox, position.y + oy, position.z + oz, p->position.w);
            p->colour = Descriptor()->colour;
            p->angle = OrnRand_Float(-kPi, kPi);
            OrnParticleSystem::Data* data = OrnParticleSystem::DataOf(p);
            data->alphaScale = 0.08f;
            data->sizeScale = OrnRand_Float(20.0f, 40.0f);
            data->spin = 1.0f;
            const float vx = OrnRand_Float(-200.0f, 200.0f);
            // The range leans upward, with a mean of 200, so most of the spray rises while some of
            // it falls.
            const float vy = OrnRand_Float(-100.0f, 500.0f);
            const float vz = OrnRand_Float(-200.0f, 200.0f);
            data->velocity = OrnVector3(vx, vy, vz);
        }
    }
}

void ParticleSpawnProp::SpawnSparks() {
    SparkParticleSystem* sparks = gb.sparkParticleSystem;
    if (!sparks) return;
    OrnVector3 dir(axis.x, axis.y, axis.z);
    const float len2 = dir.x * dir.x + dir.y * dir.y + dir.z * dir.z;
    // Scaled to length 1 so that kSparkSpeed is the true speed along the axis. An axis of almost
    // no length is left as it is, which avoids dividing by zero.
    if (len2 > 0.000001f) dir = dir * (1.0f / std::sqrt(len2));
    for (int n = emitter.Step(gUpdateTimeDelta); n > 0; n--) {
        // About three in ten of the due emissions go on, and each of those gives two sparks. The
        // default 30 a second thus comes to roughly 18 sparks a second, in irregular pairs.
        if (OrnRand_Int(0, 100) >= 30) continue;
        for (int i = 0; i < 2; i++) {
            const float vx = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
            const float vy = OrnRand_Float(&viewSeed, 50.0f, 100.0f);
            const float vz = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
            // For an axis of (1, 0, 0) this gives x from 80 to 120, y from 50 to 100 and z from
            // -20 to 20: mostly along the axis, with some lift.
            const OrnVector3 vel = dir * kSparkSpeed + OrnVector3(vx, vy, vz);
            const bool splat = false;
            sparks->Emit(position, vel, Descriptor()->colour, 0.0f, splat);
        }
    }
}
