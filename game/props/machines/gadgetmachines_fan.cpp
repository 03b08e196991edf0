// The marble fan.
#include <cmath>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/fx/particles.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"
#include "game/framework/character.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/gadgets/gustbuster.h"
#include "game/hero/herocontact.h"
#include "game/props/machines/gadgetmachines.h"

namespace {

// The fan's own blade rate (2.5 pi a second), not the gust-fan levers' shared one.
const float kMarbleFanTurnRate = 7.85398f;
const float kWakeDistanceSquared = 500.0f * 500.0f;
// blowTimer runs from 3 down to -2 and is then refilled, so the fan blows for 3 seconds and rests
// for 2.
const float kBlowTime = 3.0f;
const float kRestTime = 2.0f;
const float kFlashTime = 2.0f;
const float kDustInterval = 0.1f;
// Each update moves the dust clock on this many times by the whole frame time, so the 0.1 interval
// works out at 0.02 seconds, or about 50 puffs for each second of blowing.
const int kDustClockSteps = 5;
const float kNozzleLift = 55.0f;
const float kWindSpeed = 800.0f;
const float kDustRise = 20.0f;
const float kDustSpin = kPi / 5.0f;
const float kDustSize = 1.4f;
const float kDustAlpha = 0.1f;

const char* Name(const OrnProp* p) {
    return p->descriptor && p->descriptor->name ? p->descriptor->name : "?";
}

} // namespace

void MarbleFanDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    classMask = kPropClassEnemy;
}

// The state number picks the row, so the order has to agree with kMarbleFanIdle and
// kMarbleFanMoving. Only the third slot is filled, with the function that runs in each update of
// the state. Idle leads to moving, and neither function leads back.
const ImmediateFSM<MarbleFan>::State MarbleFan::kStates[3] = {
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, &MarbleFan::IdleUpdate, nullptr},
    {nullptr, nullptr, &MarbleFan::MovingUpdate, nullptr},
};

void MarbleFan::Init() {
    NyxProp::Init();
    fsm = ImmediateFSM<MarbleFan>();
    indicatorIndex = pivotNode = -1;
    flashTimer = kFlashTime;
    emitInterval = kDustInterval;
    nextEmitTime = emitClock = 0.0f;
    fanAngle = 0.0f;
    blowTimer = kBlowTime;
    gustManager = nullptr;
    downTime = upTime = 2.0f;
    trace.Reset(false);
}

bool MarbleFan::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    if (line->LoadFloat("downTime", &downTime)) return true;
    return line->LoadFloat("upTime", &upTime);
}

void MarbleFan::LoadDone() {
    OrnProp::LoadDone();
    fsm.Init(kStates, kMarbleFanIdle, this);
    if (animScript && model) animScript->Apply(model->animation, -1);
    if (model && model->animation) model->animation->EnableCustomMatrices(true);
    indicatorIndex = model ? model->GetSubObjectIndex("m_Marble_Fan_INDICATORS_RED") : -1;
    // The indicator starts hidden and Update flips it every 2 seconds, which makes a full blink 4
    // seconds long.
    if (indicatorIndex >= 0) model->EnableSubObject(indicatorIndex, false);
    pivotNode = model && model->animation ? model->animation->GetNodeIndex("z_fanpivot") : -1;
    if (model && pivotNode < 0)
        OSReport("Warning: MarbleFan %d: the model has no node \"z_fanpivot\"; its blade does "
                 "not turn\n",
                 id);
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
}

void MarbleFan::Resolve() {
    OrnProp::Resolve();
    OrnSceneManager* scene = gb.sceneManager;
    // Without the manager the fan sends out no gust projectiles, but SpawnGustParticles still
    // makes the dust.
    gustManager = scene ? OrnPropCreation_AsBuilt<GustBuster_ProjMgr_01>(
                              scene->FindProp("GustBuster_ProjMgr_01"))
                        : nullptr;
}

void MarbleFan::Deinit() {
    NyxProp::Deinit();
    fsm.Deinit(this);
}

void MarbleFan::Update() {
    NyxProp::Update();
    fsm.Update(this);
    flashTimer -= gUpdateTimeDelta;
    if (flashTimer <= 0.0f) {
        if (model && indicatorIndex >= 0)
            model->EnableSubObject(indicatorIndex, !model->IsSubObjectEnabled(indicatorIndex));
        flashTimer = kFlashTime;
    }
    if (trace.Due(gb.levelTime, fsm.GetState()))
        OSReport("fan: %s state %d\n", Name(this), fsm.GetState());
}

void MarbleFan::IdleUpdate() {
    Character* hero = gb.HeroCharacter();
    if (!hero || !hero->matrix || !matrix) return;
    const OrnVector3 d = hero->matrix->GetTranslation() - matrix->GetTranslation();
    // Compares squares, which spares a square root: the fan wakes when the hero is less than 500
    // units away, with height counted in.
    if (d.MagnitudeSquared() < kWakeDistanceSquared) fsm.SetState(this, kMarbleFanMoving);
}

// The blade angle is kept through the rest, so the blade starts again from where it stopped. In 3
// seconds of blowing it covers 7.5 * pi radians, or 3.75 turns.
void MarbleFan::MovingUpdate() {
    const float dt = gUpdateTimeDelta;
    if (blowTimer > 0.0f) {
        fanAngle += kMarbleFanTurnRate * dt;
        // One subtraction is enough as long as an update is shorter than a full turn, which takes
        // 0.8 seconds.
        if (fanAngle >= 2.0f * kPi) fanAngle -= 2.0f * kPi;
        Animation* a = model ? model->animation : nullptr;
        if (a && pivotNode >= 0) {
            Matrix r = Matrix::identity;
            r.SetRotationRoll(fanAngle);
            Matrix m = Spin_AboutOrigin(a->GetNodeOrigin(pivotNode), r);
            a->SetNodeMatrix(pivotNode, &m, true);
        }
        SpawnGustParticles();
    }
    blowTimer -= dt;
    if (blowTimer < -kRestTime) blowTimer = kBlowTime;
}

// Called in every update of the blowing phase, so each of those updates also asks for one gust
// projectile. Gust and dust both leave from a point 55 units above the fan's position and travel
// along its negated Z axis.
void MarbleFan::SpawnGustParticles() {
    if (!matrix) return;
    const OrnVector3 z = matrix->GetZAxis();
    const OrnVector3 p = matrix->GetTranslation() + OrnVector3(0.0f, kNozzleLift, 0.0f);
    if (gustManager)
        gustManager->CreateProjectile(p, OrnVector3(-kWindSpeed * z.x, -z.y, -kWindSpeed * z.z),
                                      nullptr, nullptr);
    FootDustParticleSystem* dust = gb.footDustParticleSystem;
    if (!dust) return;
    for (int step = 0; step < kDustClockSteps; step++) {
        emitClock += gUpdateTimeDelta;
        // Catches up on every interval the clock has passed, so a slow frame gives several puffs.
        // The loop ends only because nextEmitTime grows, so emitInterval has to stay above 0.
        while (emitClock >= nextEmitTime) {
            nextEmitTime += emitInterval;
            OrnParticle* q = dust->CreateParticle();
            // nextEmitTime has already moved on, so a failed creation costs one puff and cannot
            // hold up the loop.
            if (!q) continue;
            q->position = OrnVector4(p.x, p.y, p.z, 1.0f);
            q->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
            q->sinAngle = std::sin(q->angle);
            q->cosAngle = std::cos(q->angle);
            q->colour = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
            OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(q);
            d->velocity =
                OrnVector3(-kWindSpeed * z.x, OrnRand_Float(&viewSeed, -kDustRise, kDustRise),
                           -kWindSpeed * z.z);
            d->spin = OrnRand_Float(&viewSeed, -kDustSpin, kDustSpin);
            d->sizeScale = kDustSize;
            d->alphaScale = kDustAlpha;
        }
    }
}

void MarbleFan::Draw() {
    NyxProp::Draw();
}

void MarbleFan::Message(OrnMessage* msg) {
    // Character collisions stop here and do not reach NyxProp.
    if (msg->id == kMsgCharacterCollision) return;
    NyxProp::Message(msg);
}
