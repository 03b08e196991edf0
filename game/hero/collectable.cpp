// The pickups' base: load, the states, magnetism, platforms, the collect event and scenes, the
// radar blip and the particle bursts.
#include "engine/core/math/vector.h"
#include "game/hero/collectable.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/cutscene/cutscene.h"
#include "game/cutscene/voiceover.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/framework/heromessages.h"
#include "game/physics/gametools.h"

namespace {

const float kTilt = 0.19634955f;      // pi / 16
const float kIdleSpin = 0.049087387f; // pi / 64 per update
// pi / 8 per update, eight times the idle spin.
const float kCollectSpin = 0.39269909f;
const float kBobHeight = 6.0f;
const float kHeroPointHeight = 50.0f;
const float kMagnetRangeSquared = 14400.0f; // 120 units
// Growth of the pull fraction per unit of distance in each update: 100 units away, 0.00015 x 100
// adds 0.015.
const float kPullGrowth = 0.015f * 0.01f;
const float kEmitInterval = 0.05f;
// pi / 5, the limit of a burst particle's spin in either direction.
const float kBurstSpin = 0.62831855f;

// The first-collect scene of a kind: its play-once bit and its row of the global scene table
// (-1: none).
struct FirstCollect {
    int playOnce;
    int row;
};
// Both battery kinds share one bit, so whichever is taken first uses up the scene for both. Kinds
// without a scene get -1 twice, which PlayOnceScene ignores.
FirstCollect FirstCollectOf(int kind) {
    switch (kind) {
    case kKindBattery:
    case kKindBigBattery:
        return {8, 6};
    case kKindInventionPiece:
        return {16, 11};
    case kKindRuskoNavChip:
        return {10, 1};
    case kKindWhiteCandy:
        return {12, 3};
    case kKindHealthPickup:
        return {13, 7};
    case kKindExtraLifePickup:
        return {14, 9};
    case kKindMovieCamera:
        return {15, 13};
    default:
        return {-1, -1};
    }
}

void PlayOnceScene(int playOnce, int row) {
    if (playOnce < 0 || row < 0) return;
    GameStateData& g = gb.gameStateData;
    if (g.GetPlayOnce(playOnce)) return;
    // Marked before the scene starts, so a second pickup of the kind taken meanwhile does not
    // start it again.
    g.SetPlayOnce(playOnce, true);
    Cutscene::Play(gCutscenesGlobal[row].id, gCutscenesGlobal[row].flags, false);
}

float Rand(float lo, float hi) {
    return OrnRand_Float(lo, hi);
}

// A particle of the pickups' system at p with its colour, a random angle and spin and the
// velocity drawn from the three ranges.
OrnParticle* BurstParticle(OrnParticleSystem* system, const OrnVector3& p, const OrnVector3& colour,
                           const float (&v)[6]) {
    if (!system) return nullptr;
    OrnParticle* particle = system->CreateParticle();
    // Callers get null when the system is absent or has no particle to give, and must test for it
    // before setting size or alpha.
    if (!particle) return nullptr;
    particle->position = OrnVector4(p.x, p.y, p.z, 1.0f);
    particle->colour = OrnVector4(colour.x, colour.y, colour.z, 1.0f);
    particle->angle = Rand(-kPi, kPi);
    particle->sinAngle = std::sin(particle->angle);
    particle->cosAngle = std::cos(particle->angle);
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(particle);
    d->spin = Rand(-kBurstSpin, kBurstSpin);
    // One draw a statement (several in one call's arguments come in the compiler's order): the
    // last component first, as the stored runs were made.
    const float vz = Rand(v[4], v[5]);
    const float vy = Rand(v[2], v[3]);
    const float vx = Rand(v[0], v[1]);
    // The ranges are low and high pairs in the order x, y, z, so v[4] and v[5] bound z.
    d->velocity = OrnVector3(vx, vy, vz);
    return particle;
}

OrnParticleSystem* PickupSystem() {
    return gb.collectableParticleSystem;
}
OrnParticleSystem* PickupEffectSystem() {
    return gb.collectableEffectParticleSystem;
}

} // namespace

// Under the "trace" switch: the item's type, where it was taken and the hero's progress after it.
void Collectable_TraceCollect(const Collectable& item) {
    if (!System_GetCommandLineParameter("trace", false)) return;
    const OrnVector3 at = item.GetPos();
    const GameStateData& g = gb.gameStateData;
    const OrnPropDescriptor* type = item.descriptor;
    OSReport("pickup: t=%.2f %s collected at %.1f %.1f %.1f battery %d health %d lives %d\n",
             gb.levelTime, type && type->name ? type->name : "", at.x, at.y, at.z,
             g.GetBatteryPower(), g.GetDorvinCurrentHealth(), g.GetDorvinCurrentLives());
}

// Shared by all pickups and handed by address to the random voice-over choice in CollectMe.
int Collectable::lastPickupVO = -1;

// ---- the type ----

void CollectableDescriptor::Init() {
    NyxPropDescriptor::Init();
    subtype = 0;
    displayEffectsModel = false;
}

bool CollectableDescriptor::LoadLine(OrnIniLine* line) {
    // The base class gets each line first, so a key that it accepts never reaches the fields here.
    if (NyxPropDescriptor::LoadLine(line)) return true;
    if (line->LoadInt("subtype", &subtype)) return true;
    return line->LoadBool("displayEffectsModel", &displayEffectsModel);
}

void CollectableDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    // Set after the base's LoadDone, so that nothing done there can replace it.
    classMask = kPropClassPickup;
}

// ---- statics ----

float Collectable::GetCollectRadius() {
    // CheckCloseEnoughToCollect compares squares, so 80 becomes 6400. The 350 of level W5b is
    // wider than the 120-unit pull range, so a battery there is normally taken before it is
    // pulled.
    return gb.gameStateData.GetCurrentLevel() == kLevelW5b ? 350.0f : 80.0f;
}

void Collectable::RestartCollectables(const char* descriptorName) {
    if (!gb.sceneManager || !descriptorName) return;
    OrnPropDescriptor* type = gb.sceneManager->FindDescriptor(descriptorName);
    if (!type) return;
    // Walks every instance of the type, but restarts only those built as collectables and loaded
    // from level lines; items made during play are left alone.
    for (OrnProp* p = type->firstInstance; p; p = p->nextOfType) {
        Collectable* c = Collectable_AsBuilt(p);
        if (c && c->placedInLevel) c->Restart();
    }
}

// ---- life cycle ----

void Collectable::Init() {
    NyxProp::Init();
    onCollect.Init();
    // The random heading and bob phase keep neighbouring items from turning and bobbing in step.
    rotation = OrnVector3(0.0f, Rand(0.0f, kPi), 0.0f);
    baseScale = OrnVector3(1.0f, 1.0f, 1.0f);
    restartPos = OrnVector3(0.0f, 0.0f, 0.0f);
    bobbing = true;
    bobPhase = Rand(0.0f, 2.0f * kPi);
    active = startActive = true;
    placedInLevel = false;
    firstBurstDone = secondBurstDone = false;
    blipType = 0;
    blipId = -1;
    state = kCollectableNone;
    scale = 1.0f;
    // Counts down to 0 while the item is being collected; CollectingEffect takes 2 per second from
    // it, so the phase lasts half a second.
    collectTimer = 1.0f;
    pullSpeed = 0.0f;
    heroPos = nullptr;
    ridesPlatforms = false;
    platform = nullptr;
    emitInterval = kEmitInterval;
    emitNext = 0.0f;
    emitClock = 0.0f;
    collectable = true;
    kind = kKindPlain;
    ignored = false;
    ownMatrix.SetIdentity();
}

bool Collectable::LoadLine(OrnIniLine* line) {
    // The first line of any kind marks the item as placed in the level. One made in code reads no
    // lines and stays unmarked, which LoadDone and RestartCollectables rely on.
    placedInLevel = true;
    if (NyxProp::LoadLine(line)) return true;
    if (line->LoadBool("bActive", &startActive)) return true;
    if (line->LoadVector3("pos", &restartPos)) return true;
    if (line->LoadVector3("rot", &rotation)) return true;
    if (line->LoadVector3("scale", &baseScale)) return true;
    if (line->LoadBool("attach", &ridesPlatforms)) return true;
    if (onCollect.LoadLine(line, "OnCollect")) return true;
    return line->LoadBool("collectable", &collectable);
}

void Collectable::LoadDone() {
    NyxProp::LoadDone();
    if (!matrix) {
        // An item without a model keeps its placement in its own matrix.
        ownMatrix = OrnProp::loadInfo.matrix;
        // An item made in code has no placement from the level data, so it takes the position its
        // maker put in restartPos.
        if (!placedInLevel) ownMatrix.SetTranslation(restartPos);
        matrix = &ownMatrix;
    }
    active = startActive;
    SetState(kCollectableIdle);
    // The drawn size is uniform and follows x alone; the y and z of baseScale are not used for it.
    scale = baseScale.x;
    collectTimer = 1.0f;
    if (blipType != 0) {
        const CollectableDescriptor* type = static_cast<const CollectableDescriptor*>(descriptor);
        const bool tutorial = gb.gameStateData.GetCurrentLevel() == kLevelW1a &&
                              blipType == kBlipWeaponPart && type && type->subtype == 0;
        blipId = FrontEnd_Radar_AddBlip(BlipTypes(blipType), this, tutorial);
        // Invention pieces and weapon parts show on the radar before they are revealed.
        if (!startActive && blipType != kBlipInventionPiece && blipType != kBlipWeaponPart)
            ShowBlip(false);
    }
}

void Collectable::Deinit() {
    // ownMatrix is a member of this object, so the pointer is dropped before the base cleans up
    // and could take it for a matrix of its own.
    if (matrix == &ownMatrix) matrix = nullptr;
    NyxProp::Deinit();
}

void Collectable::Resolve() {
    NyxProp::Resolve();
    onCollect.Resolve();
    heroPos = gb.hero ? &gb.hero->movement.pos : nullptr;
}

// ---- position and placement ----

OrnVector3 Collectable::GetPos() const {
    // Before LoadDone has given the item a matrix, the start position stands in.
    return matrix ? matrix->GetTranslation() : restartPos;
}

OrnVector3 Collectable::HeroPoint() const {
    // Measured from 50 units above the hero's position. heroPos must not be null here; Idle tests
    // it before calling this or CheckMagnetism.
    return OrnVector3(heroPos->x, heroPos->y + kHeroPointHeight, heroPos->z);
}

void Collectable::PlaceModel(const OrnVector3& pos) {
    if (model) {
        Tools_ModelSetPosRotScale(model, pos, rotation, scale);
        return;
    }
    if (!matrix) return;
    Matrix& m = *matrix;
    m.SetRotationToScale(scale);
    // The old translation is cleared before the rotation, which would otherwise swing it round the
    // origin. The position goes in last, so it is neither scaled nor turned.
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 0.0f;
    m.m[3][3] = 1.0f;
    m.RotatePYR(&m, rotation);
    m.Translate(&m, pos);
}

void Collectable::ShowBlip(bool show) {
    if (blipId != -1) FrontEnd_Radar_ShowBlip(blipId, show);
}

// ---- the frame ----

void Collectable::SetState(int s) {
    state = s;
    // Each return to idle starts the pull afresh, so a battery does not keep the speed of an
    // earlier chase.
    if (s == kCollectableIdle) pullSpeed = 0.0f;
    if (s == kCollectableCollected) {
        // An inactive item is neither updated nor drawn, so a collected one rests until Restart or
        // an appear message brings it back.
        active = false;
        ShowBlip(false);
    }
}

void Collectable::Update() {
    if (!active || ignored) return;
    NyxProp::Update();
    // Done ahead of the detail test, so an item keeps its link to a platform even while its states
    // stand still.
    if (ridesPlatforms) UpdatePlatforms();
    if (lodLevel > 4) return;
    // Fetched again each frame, so a hero who has been replaced or removed leaves no stale pointer
    // behind.
    heroPos = gb.hero ? &gb.hero->movement.pos : nullptr;
    switch (state) {
    case kCollectableGrow:
        Grow();
        DoParticleEffects();
        break;
    case kCollectableIdle:
        DoParticleEffects();
        Idle();
        break;
    case kCollectableCollecting:
        // The bursts come first because both need the collecting state, which CollectingEffect may
        // end in this same frame.
        DoParticleEffects();
        CollectingEffect();
        break;
    default:
        break;
    }
    // One full bob per second, whatever the frame rate.
    bobPhase += 2.0f * kPi * gUpdateTimeDelta;
}

void Collectable::Grow() {
    // Grows by twice the full size per second, so an item that starts near 0 is full after about
    // half a second. It cannot be collected until then, as only Idle tests the distance.
    scale += 2.0f * baseScale.x * gUpdateTimeDelta;
    PlaceModel(GetPos());
    if (scale > baseScale.x) {
        scale = baseScale.x;
        SetState(kCollectableIdle);
    }
}

void Collectable::Idle() {
    // Without a hero nothing is collected or pulled.
    if (heroPos) {
        const float d2 = (HeroPoint() - GetPos()).MagnitudeSquared();
        // Collecting is tried first, and only if it fails is the item pulled. Plain batteries
        // alone are drawn to the hero; big ones are not.
        if (!CheckCloseEnoughToCollect(d2) && kind == kKindBattery) CheckMagnetism(d2);
    }
    if (lodLevel > 5) return;
    if (kind != kKindWeaponPart && kind != kKindInventionPiece) rotation.x = kTilt;
    // A fixed step per update: 128 updates make a full turn.
    if (bobbing) rotation.y += kIdleSpin;
    // At size 1 the rotation can be replaced by itself, with the position saved and put back
    // around it. Any other size needs the whole placement rebuilt, as the scale is part of the
    // same matrix.
    if (scale == 1.0f && model) {
        const OrnVector3 at = model->placement.GetTranslation();
        model->placement.SetRotationPYR(rotation);
        model->placement.SetTranslation(at);
        model->SetLocalToWorldDirty();
    } else {
        PlaceModel(GetPos());
    }
}

// Takes the item when the distance, given squared, is within the radius; a distance equal to it
// counts. Returns false and changes nothing when the item is locked by its collectable flag or the
// hero is missing or dead.
bool Collectable::CheckCloseEnoughToCollect(float d2) {
    const float r = GetCollectRadius();
    if (d2 > r * r || !collectable) return false;
    if (!gb.hero || gb.hero->IsDead()) return false;
    // The shrinking in CollectingEffect starts from full size.
    scale = baseScale.x;
    NyxSound_Play(kind == kKindBattery || kind == kKindBigBattery ? 100 : 3, 0, -1);
    CollectMe();
    SetState(kCollectableCollecting);
    // Traced last, so the printed battery, health and lives include what CollectMe changed.
    Collectable_TraceCollect(*this);
    return true;
}

void Collectable::CheckMagnetism(float d2) {
    if (d2 > kMagnetRangeSquared) return;
    const OrnVector3 at = GetPos();
    const OrnVector3 target = HeroPoint();
    OrnCollisionResult hit;
    hit.Init();
    // Anything in the way of the straight line to the hero stops the pull for this update; the
    // fraction built up so far is kept.
    if (OrnCollision_RayCollide(at, target, &hit, ORN_COLLISION_ALL, 0)) return;
    const OrnVector3 v = target - at;
    // The fraction grows with each update. From 100 units away the first adds 0.015 and moves the
    // item 1.5 units; the next, at 98.5 units, brings it to about 0.03 and moves it about 2.9, if
    // the hero stands still.
    pullSpeed += kPullGrowth * v.Magnitude();
    // The pull is a fraction of the way: past 1 it would overshoot and run away.
    if (pullSpeed > 1.0f) pullSpeed = 1.0f;
    const OrnVector3 to = at + v * pullSpeed;
    if (matrix) matrix->SetTranslation(to);
    if (model) model->SetLocalToWorldDirty();
}

void Collectable::CollectingEffect() {
    collectTimer -= 2.0f * gUpdateTimeDelta;
    // Size 1 is gone after a third of a second, while the timer runs for half a second, so the
    // item is already invisible when it becomes collected.
    if (scale > 0.0f) scale -= 3.0f * gUpdateTimeDelta;
    if (collectTimer <= 0.0f) SetState(kCollectableCollected);
    if (lodLevel > 5) return;
    if (kind != kKindWeaponPart && kind != kKindInventionPiece) rotation.x = kTilt;
    rotation.y += kCollectSpin;
    PlaceModel(GetPos());
}

void Collectable::CollectMe() {
    ShowBlip(false);
    // The level's event goes out before any voice or scene starts, and for every kind, weapon
    // parts included.
    onCollect.Send();
    switch (kind) {
    case kKindWeaponPart:
        VoiceOver::Play(44, nullptr);
        // Leaves at once, so a weapon part never reaches the first-collect scenes below.
        return;
    case kKindInventionPiece:
        VoiceOver::PlayRndRange(39, 46, nullptr, &lastPickupVO, nullptr);
        // The music is ducked while the piece's sound plays.
        NyxSound_DuckMusic(NyxSound_Play(4, 0, -1), 0.2f, 0.5f);
        break;
    default:
        break;
    }
    const FirstCollect f = FirstCollectOf(kind);
    PlayOnceScene(f.playOnce, f.row);
}

void Collectable::Restart() {
    // Goes back to the state the level gave the item: one that began inactive is inactive again
    // until a message activates it.
    active = startActive;
    firstBurstDone = secondBurstDone = false;
    collectTimer = 1.0f;
    scale = baseScale.x;
    pullSpeed = 0.0f;
    bobPhase = Rand(0.0f, 2.0f * kPi);
    // Undoes any pull or platform ride. The scale must be reset before this line, because
    // PlaceModel builds it into the placement.
    PlaceModel(restartPos);
    Enable();
    if (active) ShowBlip(true);
    SetState(kCollectableIdle);
}

void Collectable::Draw() {
    if (!active) return;
    if (!bobbing || !matrix) {
        NyxProp::Draw();
        return;
    }
    const float y = matrix->m[3][1];
    // The bob, up to 6 units either way, is in the matrix only during the draw and is taken out
    // again below. GetPos, the collect distance and the platform sweep therefore work with the
    // steady height.
    matrix->m[3][1] = y + kBobHeight * std::sin(bobPhase);
    NyxProp::Draw();
    matrix->m[3][1] = y;
}

void Collectable::Message(OrnMessage* message) {
    // An item outside the progress data is never revealed.
    if (ignored && (message->id == kMsgCollectableReset || message->id == kMsgCollectableActivate ||
                    message->id == kMsgCollectableAppear))
        return;
    switch (message->id) {
    case kMsgCollectableReset:
        Restart();
        return;
    case kMsgCollectableActivate: {
        // When another item stands in for this one, it gets the message and this one stays as it
        // is.
        if (Collectable* r = GetReplacement()) {
            r->Message(message);
            return;
        }
        // Activation does not bring back an item already taken; a reset or an appear message does.
        if (state == kCollectableCollected) return;
        active = collectable = true;
        ShowBlip(true);
        return;
    }
    case kMsgCollectableDeactivate:
        active = false;
        ShowBlip(false);
        return;
    case kMsgCollectableAppear:
        active = true;
        ShowBlip(true);
        // Nearly nothing, but not 0, so the matrix still holds a usable rotation while Grow brings
        // the item to full size.
        scale = 0.01f;
        PlaceModel(GetPos());
        SetState(kCollectableGrow);
        return;
    case kMsgPlatformMove: {
        Message_PlatformMove* m = static_cast<Message_PlatformMove*>(message);
        // A move without a new position leaves the item in place.
        if (m->newPosition && matrix)
            matrix->SetTranslation(
                OrnVector3(m->newPosition->x, m->newPosition->y, m->newPosition->z));
        if (model) model->SetLocalToWorldDirty();
        return;
    }
    case kMsgHeroRestarted:
        // The platform is forgotten without a detach message, so the next UpdatePlatforms attaches
        // to whatever it finds as if for the first time.
        if (gb.gameStateData.GetCurrentLevel() == kLevelW5c) platform = nullptr;
        return;
    default:
        NyxProp::Message(message);
    }
}

// Finds what the item rests on by sweeping a sphere of radius 50 from 10 units above it to 60
// below, then tells platforms only about changes: staying on the same one sends nothing.
void Collectable::UpdatePlatforms() {
    const OrnVector3 at = GetPos();
    OrnCollisionResult hit;
    hit.Init();
    OrnProp* found = nullptr;
    if (OrnCollision_SweepSphereCollide(at + OrnVector3(0.0f, 10.0f, 0.0f),
                                        at - OrnVector3(0.0f, 60.0f, 0.0f), 50.0f, &hit,
                                        ORN_COLLISION_ALL, 0) &&
        hit.info)
        found = hit.info->owner;
    // The sweep can meet the item's own collision, which must not make it its own platform.
    if (found == this) found = nullptr;
    Message_PlatformRider m;
    m.rider = this;
    // The old platform is told before the new one, so the item is never a rider of two at once.
    if (platform && platform != found) {
        m.id = kMsgPlatformDetach;
        platform->Message(&m);
        platform = nullptr;
    }
    if (found && found != platform) {
        platform = found;
        m.id = kMsgPlatformAttach;
        found->Message(&m);
    }
}

void Collectable::Ignore(const char* why) {
    OSReport("Warning: pickup \"%s\" at (%.0f, %.0f, %.0f): %s; it is ignored\n",
             descriptor && descriptor->name ? descriptor->name : "", restartPos.x, restartPos.y,
             restartPos.z, why);
    ignored = true;
    // The start value goes too, because RestartCollectables calls Restart without testing the
    // ignored flag, and Restart copies startActive into active.
    startActive = active = false;
    state = kCollectableCollected;
    ShowBlip(false);
}

// ---- bursts ----

int Collectable::EmitDue() {
    // Gives the number of emissions due in this call; a negative interval stops them. The clock
    // moves only when this is called. With the interval at 0.05, a first call after 0.12 s returns
    // 3, for the times 0, 0.05 and 0.10.
    if (emitInterval < 0.0f) return 0;
    emitClock += gUpdateTimeDelta;
    int n = 0;
    while (emitClock >= emitNext) {
        // An interval of 0 lets one burst out per call.
        if (emitInterval == 0.0f) return 1;
        emitNext += emitInterval;
        n++;
    }
    return n;
}

// True once per collection, on the first call made while collecting; Restart arms it again.
bool Collectable::FirstBurst() {
    if (state != kCollectableCollecting || firstBurstDone) return false;
    firstBurstDone = true;
    return true;
}

// True once, when the shrinking item is down to the threshold: from size 1 at 3 per second, 0.2 is
// reached after about 0.27 s.
bool Collectable::SecondBurst(float threshold) {
    if (state != kCollectableCollecting || secondBurstDone || scale > threshold) return false;
    secondBurstDone = true;
    return true;
}

void Collectable::DoParticleEffects() {
    const OrnVector3 white(1.0f, 1.0f, 1.0f);
    if (FirstBurst()) ParticleSimpleExplosion(0.85f, false, white);
    if (SecondBurst(0.2f)) ParticleSimpleExplosion(0.25f, true, white);
}

// The white flag changes more than the colour: it also picks a far slower velocity range and an
// alpha of 0.2. Each due emission makes 15 particles, so a call with none due makes nothing.
void Collectable::ParticleSimpleExplosion(float size, bool white, OrnVector3 colour) {
    static const float kColoured[6] = {-100.0f, 100.0f, -20.0f, 150.0f, -100.1f, 100.1f};
    static const float kWhite[6] = {-1.0f, 1.0f, -0.1f, 1.5f, -1.0f, 1.0f};
    const OrnVector3 c = white ? OrnVector3(1.0f, 1.0f, 1.0f) : colour;
    for (int n = EmitDue(); n > 0; n--)
        for (int i = 0; i < 15; i++) {
            OrnParticle* p = BurstParticle(PickupSystem(), GetPos(), c, white ? kWhite : kColoured);
            if (!p) continue;
            OrnParticleSystem::DataOf(p)->sizeScale = size;
            if (white) OrnParticleSystem::DataOf(p)->alphaScale = 0.2f;
        }
}

void Collectable::ParticleBigExplosion(OrnVector3 colour) {
    static const float kV[6] = {-210.0f, 210.0f, -100.0f, 250.0f, -210.0f, 210.0f};
    for (int n = EmitDue(); n > 0; n--)
        for (int i = 0; i < 15; i++) {
            OrnParticle* p =
                BurstParticle(PickupSystem(), GetPos() + OrnVector3(0.0f, 15.5f, 0.0f), colour, kV);
            if (p) OrnParticleSystem::DataOf(p)->sizeScale = 1.5f;
        }
}

void Collectable::ParticleCircleExplosion(OrnVector3 colour) {
    static const float kV[6] = {-50.0f, 50.0f, 50.0f, 155.0f, -50.0f, 50.0f};
    for (int n = EmitDue(); n > 0; n--)
        for (int i = 0; i < 10; i++) {
            const float a = Rand(0.0f, 2.0f * kPi);
            // The ring follows the item's present size, so it tightens as a collected item
            // shrinks.
            const float r = 60.0f * scale;
            const OrnVector3 at = GetPos();
            BurstParticle(PickupSystem(),
                          OrnVector3(at.x + r * std::sin(a), at.y + 10.0f, at.z + r * std::cos(a)),
                          colour, kV);
        }
}

void Collectable::ParticleCircle(OrnVector3 colour) {
    static const float kV[6] = {-20.0f, 20.0f, 100.0f, 255.0f, -20.0f, 20.0f};
    // Kept outside both loops so that the colours go on alternating from one emission to the next:
    // one emission gives 3 white and 2 coloured, two give 5 of each.
    int count = 0;
    for (int n = EmitDue(); n > 0; n--)
        for (int i = 0; i < 5; i++) {
            // Counting from 1 over the call: odd particles white, even ones the colour.
            count++;
            const float a = Rand(0.0f, 2.0f * kPi);
            const float r = 40.0f * scale;
            const OrnVector3 at = GetPos();
            BurstParticle(PickupEffectSystem(),
                          OrnVector3(at.x + r * std::sin(a), at.y + 10.0f, at.z + r * std::cos(a)),
                          count % 2 ? OrnVector3(1.0f, 1.0f, 1.0f) : colour, kV);
        }
}

void Collectable::ParticleLateralExplosion(OrnVector3 colour) {
    // Up to about 150 units per second sideways but at most 1 up or down, so the burst spreads as
    // a flat disc.
    static const float kV[6] = {-150.0f, 150.0f, -1.0f, 1.0f, -150.1f, 150.1f};
    for (int n = EmitDue(); n > 0; n--)
        for (int i = 0; i < 15; i++)
            BurstParticle(PickupSystem(), GetPos(), colour, kV);
}
