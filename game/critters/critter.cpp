/*
 * Sets up single critters and works out which animation frame each one shows. Step turns the time
 * since startTime into frames at 30 a second, then switches to the queued entry, wraps a loop or
 * holds the end; Apply hands the result to the model. Restarting and the finished mark both work
 * through startTime, so it has to stay on the clock of gb.levelTime. The hero checks read his
 * matrix afresh on each call.
 */
#include "game/critters/critter.h"

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "game/critters/critterfield.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"

void Critter::Init(CritterField* f) {
    field = f;
    localToWorld.SetIdentity();
    visible = true;
    const CritterFieldDescriptor* d = f->GetDescriptor();
    scale = OrnRand_Float(d->GetMinimumScale(), d->GetMaximumScale());
}

void CritterAnim::Init() {
    current = nullptr;
    queued = nullptr;
    startTime = gb.levelTime;
}

void CritterAnim::SetAnim(OrnAnim* a) {
    current = a;
    startTime = gb.levelTime;
    queued = nullptr;
}

void CritterAnim::Apply(OrnAnimScript*, Model* model) {
    float frame;
    if (Step(&frame) && model && model->animation) model->animation->Tween(frame, 1.0f);
}

bool CritterAnim::Step(float* frame) {
    if (!current) return false;
    const float clock = gb.levelTime;
    float elapsed = 30.0f * (clock - startTime);
    // An entry whose end lies before its start counts as zero-length: its first frame.
    float length = float(current->end) - float(current->start);
    if (length < 0.0f) length = 0.0f;
    if (elapsed > length && queued) {
        // SetAnim clears the queue and starts the entry at this same clock, so the second call
        // begins at elapsed 0 and goes no deeper.
        SetAnim(queued);
        return Step(frame);
    }
    if (elapsed > length) {
        if (length <= 0.0f) {
            elapsed = 0.0f;
        } else if (current->cycle == 1) {
            // As many whole cycles off as leave elapsed in (0, length], in one step; the start
            // is moved back by elapsed frames of this frame's time.
            const float cycles = std::ceil(elapsed / length) - 1.0f;
            // At length 10, an elapsed of 25 loses 2 cycles and becomes 5, while 20 loses 1 and
            // stays on 10, the last frame. The two checks below catch rounding.
            elapsed -= cycles * length;
            if (elapsed > length) elapsed -= length;
            if (elapsed <= 0.0f) elapsed += length;
            startTime = clock - elapsed * gUpdateTimeDelta;
        } else {
            // This start lies so far back that elapsed stays past the end: later steps hold the
            // last frame, or switch at once to an entry queued in the meantime.
            startTime = kCritterAnimFinished;
            elapsed = length;
        }
    }
    *frame = float(current->start) + elapsed;
    return true;
}

bool Critter_HeroPosition(OrnVector3* out) {
    if (!gb.hero || !gb.HeroCharacter()->matrix) return false;
    *out = gb.HeroCharacter()->matrix->GetTranslation();
    return true;
}

bool Critter_HeroWithin(const OrnVector3& p, float r2) {
    OrnVector3 hero;
    return Critter_HeroPosition(&hero) && (hero - p).MagnitudeSquared() < r2;
}

void CritterModel::Init(CritterField* f) {
    Critter::Init(f);
    anim.Init();
}

void CritterParticle::Init(CritterField* f) {
    Critter::Init(f);
    // The random part keeps the particles of a field from animating in step.
    animationStart = gb.levelTime + OrnRand_Float(0.0f, 1.0f);
    // Needs the scale and the identity matrix that Critter::Init has just set.
    localToWorld.Scale(&localToWorld, scale);
}
