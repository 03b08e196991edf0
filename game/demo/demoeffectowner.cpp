/*
 * Runs one effect chosen by the "carry" line: sparks or goop thrown from a fixed place, trails
 * behind a mover on a circle, or a walking model gummed in cycles. LoadLine settles the kind,
 * LoadDone makes what that kind needs, and Update and Draw branch on it again, so a new kind has
 * to be fitted into each of them. The clock's meaning depends on the kind: for the fountain it is
 * the time not yet turned into sparks, for the ribbons and the gum a running total.
 */
#include "game/demo/demoeffectowner.h"

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "game/effects/effectmaterial.h"
#include "game/effects/sparkparticles.h"
#include "game/framework/gameglobals.h"

namespace {
const float kTwoPi = 6.2831853f;
// The walker's gum: a blob over the chest and arms, one on each leg. The names are the ends
// of the walker's node names.
GumEffectInit gWalkerGum[] = {
    {{"Hand_L", "Hand_R", "Root", "Root"},
     {OrnVector3(0, 5, -8), OrnVector3(0, 5, -8), OrnVector3(-15, 10, -10),
      OrnVector3(15, 10, -10)}},
    {{"Root", "Root", "Foot_L", "Foot_L"},
     {OrnVector3(-14, -5, -10), OrnVector3(-2, -5, -10), OrnVector3(-6, 0, -8),
      OrnVector3(6, 0, -8)}},
    {{"Root", "Root", "Foot_R", "Foot_R"},
     {OrnVector3(2, -5, -10), OrnVector3(14, -5, -10), OrnVector3(-6, 0, -8),
      OrnVector3(6, 0, -8)}},
    {{nullptr, nullptr, nullptr, nullptr}, {}},
};
// The gum cycle: gummed from 1 s into every 8 s for 3 s, then burst.
const float kGumPeriod = 8.0f;
const float kGumFrom = 1.0f;
const float kGumSeconds = 3.0f;
// The walk's frames, 30 a second.
const float kWalkFrames = 40.0f;

// Its own random sequence, so that the gallery's other emitters keep theirs.
float Between(int* seed, float lo, float hi) {
    // Equal bounds return at once and leave the seed alone, so fixing one axis of the velocity
    // also changes which random numbers the other axes get.
    return lo == hi ? lo : OrnRand_Float(seed, lo, hi);
}
} // namespace

void DemoEffectOwner::Init() {
    OrnProp::Init();
    kind = kNothing;
    rate = 0.0f;
    velocityMin = velocityMax = OrnVector3(0, 0, 0);
    colour = OrnVector4(1, 1, 1, 1);
    loopRadius = loopTurns = 0.0f;
    position = OrnVector3(0, 0, 0);
    own.SetIdentity();
    clock = angle = frame = 0.0f;
    ribbonMaterial = nullptr;
    model = nullptr;
    animation = nullptr;
    gum = GumEffect{};
    gummed = false;
    seed = 1;
    nextGum = kGumFrom;
    for (Trail& r : ribbons)
        r.Init(nullptr, 0.5f);
    smoke[0] = smoke[1] = SmokeTrail{};
    surface = SurfaceTrail{};
}

bool DemoEffectOwner::LoadLine(OrnIniLine* line) {
    if (line->IsField("carry")) {
        const char* what = line->GetString(0);
        static const struct {
            const char* name;
            Kind kind;
        } kKinds[] = {{"sparks", kSparks},
                      {"goop", kGoop},
                      {"ribbons", kRibbons},
                      {"surface", kSurface},
                      {"gum", kGum}};
        // Cleared first, so an unknown or absent name leaves the prop idle instead of keeping an
        // earlier choice.
        kind = kNothing;
        for (const auto& k : kKinds)
            if (what && Str_CompareIgnoreCase(what, k.name) == 0) kind = k.kind;
    } else if (line->IsField("rate")) {
        rate = line->GetFloat(0);
    } else if (line->IsField("velocity")) {
        // Six numbers on one line: the lowest x, y, z, then the highest.
        velocityMin = OrnVector3(line->GetFloat(0), line->GetFloat(1), line->GetFloat(2));
        velocityMax = OrnVector3(line->GetFloat(3), line->GetFloat(4), line->GetFloat(5));
    } else if (line->IsField("colour")) {
        colour =
            OrnVector4(line->GetFloat(0), line->GetFloat(1), line->GetFloat(2), line->GetFloat(3));
    } else if (line->IsField("loop")) {
        loopRadius = line->GetFloat(0);
        loopTurns = line->GetFloat(1);
    } else {
        return OrnProp::LoadLine(line);
    }
    return true;
}

void DemoEffectOwner::LoadDone() {
    OrnProp::LoadDone();
    // Stays fixed as the fountain's mouth or the loop's centre, while the matrix copied below is
    // what Move changes.
    position = loadInfo.pos;
    own = loadInfo.matrix;
    matrix = &own;
    if (kind == kRibbons) {
        // The magnetic gadget's ribbons and the board's smoke trails.
        ribbonMaterial = Material::Create("fx_SmokeTrail");
        ribbons[0].Init(nullptr, 0.5f);
        // Given the address of the mover's matrix, not a copy, because Move adds this ribbon's
        // points in the mover's own space.
        ribbons[1].Init(&own, 0.5f);
        for (SmokeTrail& s : smoke)
            s.InitLength("fx_SmokeTrail", 30.0f, 200.0f, 20.0f);
    } else if (kind == kSurface) {
        // The three-wheeler's track.
        surface.InitLength("fx_SurfaceTrail", 20.0f, 400.0f, 10.0f, SurfaceTrail::Sine, 0.0f);
    } else if (kind == kGum) {
        model = Model::Create("demo_walker", nullptr);
        // The animation is made only with a model, so a missing model leaves this kind with
        // nothing to update or draw.
        animation = model ? Animation::Create("demo_walk", nullptr) : nullptr;
        if (animation) model->SetAnimation(animation);
        if (model) {
            model->placement = own;
            gum.Init(gWalkerGum, model);
        }
    }
}

void DemoEffectOwner::Deinit() {
    // Taken down before the model it was set up on. The animation is likewise detached from the
    // model before either is destroyed.
    gum.Deinit();
    for (SmokeTrail& s : smoke)
        s.Deinit();
    surface.Deinit();
    if (ribbonMaterial) ribbonMaterial->Destroy();
    ribbonMaterial = nullptr;
    if (model) {
        model->SetAnimation(nullptr);
        model->Destroy();
    }
    if (animation) animation->Destroy();
    model = nullptr;
    animation = nullptr;
    OrnProp::Deinit();
}

// The fountain: rate sparks a second into the shared spark or goop system.
void DemoEffectOwner::Throw() {
    SparkParticleSystem* s = kind == kGoop ? gb.goopParticleSystem : gb.sparkParticleSystem;
    // The rate test also guards the division below.
    if (!s || rate <= 0.0f) return;
    const float interval = 1.0f / rate;
    // One pass for each spark due, with the rest carried over: at a rate of 20 the interval is
    // 0.05, so a clock of 0.12 throws two sparks and keeps 0.02.
    while (clock >= interval) {
        clock -= interval;
        OrnVector3 v(Between(&seed, velocityMin.x, velocityMax.x),
                     Between(&seed, velocityMin.y, velocityMax.y),
                     Between(&seed, velocityMin.z, velocityMax.z));
        s->Emit(position, v, colour, 0.0f, true);
    }
}

// The mover round its loop, facing along it; its trails follow.
void DemoEffectOwner::Move() {
    // The "loop" line's second number is turns a second: 0.25 takes four seconds to go round.
    angle += kTwoPi * loopTurns * gUpdateTimeDelta;
    if (angle > kTwoPi) angle -= kTwoPi;
    // The heading is a quarter turn ahead of the place on the circle: at angle 0 the mover stands
    // on the centre's +z side and, with positive turns, moves towards +x.
    own.SetRotationYaw(angle + 1.5707963f);
    OrnVector3 at = position + OrnVector3(loopRadius * sinf(angle), 0.0f, loopRadius * cosf(angle));
    own.SetTranslation(at);
    // The first row of the matrix is the mover's own x axis in world space, so the offsets below
    // turn with it.
    OrnVector3 side(own.m[0][0], own.m[0][1], own.m[0][2]);
    OrnVector3 up(0.0f, 1.0f, 0.0f);
    if (kind == kSurface) {
        OrnVector4 white(1, 1, 1, 1);
        // The height is held at 1 whatever the prop's own height; only x and z follow the mover.
        // The return below skips the ribbons and smoke, which LoadDone sets up for the other
        // moving kind.
        surface.Update(OrnVector3(at.x, 1.0f, at.z), up, white);
        return;
    }
    // A world-space ribbon off the mover's left, one in its own space off its right, and a
    // smoke trail from each of its two exhausts.
    OrnVector4 white(1, 1, 1, 1);
    ribbons[0].AddPoint(at - side * 40.0f, at - side * 40.0f + up * 12.0f, white, clock);
    // Constant numbers are enough here, since the matrix given at load carries them round the
    // loop.
    ribbons[1].AddPoint(OrnVector3(40, 0, 0), OrnVector3(40, 12, 0), white, clock);
    for (Trail& r : ribbons)
        r.Update();
    for (int i = 0; i < 2; i++)
        smoke[i].Update(at + side * (i ? 15.0f : -15.0f) + up * 30.0f, up,
                        OrnVector4(0.85f, 0.85f, 0.9f, 1.0f));
}

void DemoEffectOwner::Update() {
    OrnProp::Update();
    clock += gUpdateTimeDelta;
    switch (kind) {
    case kSparks:
    case kGoop:
        Throw();
        break;
    case kRibbons:
    case kSurface:
        Move();
        break;
    case kGum: {
        if (!model) return;
        frame += 30.0f * gUpdateTimeDelta;
        // Subtracting the length keeps the overshoot: frame 40.5 goes on from 0.5. At 30 frames a
        // second the 40-frame walk repeats about every 1.33 seconds.
        if (frame >= kWalkFrames) frame -= kWalkFrames;
        if (animation) animation->Tween(frame, 1.0f);
        model->placement = own;
        // Entered once for each gumming, on the first update that finds the gum no longer active;
        // the flag keeps it from running again until the next Activate.
        if (gummed && !gum.IsActive()) {
            gum.Deactivate(true);
            gummed = false;
        }
        if (clock >= nextGum) {
            gum.Activate(kGumSeconds);
            gummed = true;
            // Stepped from the planned time, not from the clock, so the starts stay at 1, 9, 17
            // seconds and so on without drifting.
            nextGum += kGumPeriod;
        }
        break;
    }
    case kNothing:
        break;
    }
}

void DemoEffectOwner::Draw() {
    if (kind == kRibbons) {
        for (Trail& r : ribbons) {
            Effects_UseMaterial(ribbonMaterial);
            r.Draw();
        }
        // The smoke's points were given in world space, so the local matrix is cleared before they
        // are drawn.
        if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
        for (SmokeTrail& s : smoke)
            s.Draw();
    } else if (kind == kSurface) {
        if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
        surface.Draw();
    } else if (kind == kGum && model) {
        model->Draw(nullptr);
        if (gum.IsActive()) gum.Draw();
    }
}
