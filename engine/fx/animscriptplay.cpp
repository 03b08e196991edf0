// Animation scripts: playing an entry, blending, root motion and events.
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/fx/animscript.h"

namespace {

// Turns a frame span into position units per second at 30 frames a second: 10 to 40 gives 1.0 and
// 10 to 70 gives 0.5. An entry with start equal to end gets 0, which AnimInfo::Animate tests as
// its own case.
float RateOf(const OrnAnim* a) {
    int span = a->end - a->start;
    return span != 0 ? 30.0f / float(span) : 0.0f;
}

// The cast drops the fraction, so on a 10 to 40 entry position 0.5 is frame 25 and 0.99 is still
// 39. Frame 40 needs position 1.
int FrameAt(const OrnAnim* a, float pos) {
    return a->start + int(pos * float(a->end - a->start));
}

} // namespace

// Besides moving pos, a step records in calc the stretch it covered, so the caller can measure
// root motion. On a loop entry at 0.9 a step of 0.3 gives 0.9 to 1.0, then a wrapped stretch of
// 0.0 to 0.2.
bool OrnAnimScript_AnimInfo::Animate(float speed, OrnAnimScript_LVECalc* calc) {
    calc->fromPos = pos;
    calc->wrapped = false;
    pos += gUpdateTimeDelta * rate * speed;
    state &= ~kAnimStateWrapped;
    calc->toPos = pos;
    switch (anim->cycle) {
    case kAnimCycleLoop:
        // An entry with no span never passes an end, so each step counts as a wrap and the
        // caller's loopCount still grows.
        if (rate == 0.0f) state |= kAnimStateWrapped;
        while (pos > 1.0f) {
            state |= kAnimStateWrapped;
            pos -= 1.0f;
            calc->toPos = 1.0f;
            calc->wrapFrom = 0.0f;
            calc->wrapTo = pos;
            calc->wrapped = true;
        }
        while (pos < 0.0f) {
            state |= kAnimStateWrapped;
            pos += 1.0f;
            calc->toPos = 0.0f;
            calc->wrapFrom = 1.0f;
            calc->wrapTo = pos;
            calc->wrapped = true;
        }
        return false;
    // The sign of rate holds the direction and flips at either end, and the overshoot is dropped.
    // The wrapped bit is set at the lower end alone, so one loop is a trip there and back.
    case kAnimCycleRebound:
        if (rate == 0.0f) state |= kAnimStateWrapped;
        if (pos > 1.0f) {
            pos = 1.0f;
            rate = -rate;
            calc->toPos = 1.0f;
        }
        if (pos < 0.0f) {
            state |= kAnimStateWrapped;
            pos = 0.0f;
            rate = -rate;
            calc->toPos = 0.0f;
        }
        return false;
    default:
        // A stop entry without span ends on its first step. fromPos and toPos stay equal, so it
        // yields no root motion.
        if (rate == 0.0f) {
            state |= kAnimStateEnded;
            pos = 1.0f;
            return false;
        }
        if (pos >= 1.0f) {
            state |= kAnimStateEnded;
            pos = 1.0f;
            calc->toPos = 1.0f;
            return true;
        }
        if (pos < 0.0f) {
            state |= kAnimStateEnded;
            pos = 0.0f;
            calc->toPos = 0.0f;
            return true;
        }
        return false;
    }
}

// Choosing the entry that already runs changes its speed and nothing else, unless it has ended or
// kSetAnimRestart is given. Otherwise the blend is set up first, while current still describes the
// old entry, and then current is overwritten.
void OrnAnimScript::SetAnim(OrnAnim* anim, float newSpeed, float blendTime, int flags) {
    if (!anim) return;
    speed = newSpeed;
    // Ended is judged with the new speed: an entry resting at position 1 counts as running again
    // when the speed turns negative, and then plays back from there.
    bool ended = (current.pos == 1.0f && speed > 0.0f) || (current.pos == 0.0f && speed < 0.0f);
    if (ended)
        current.state |= kAnimStateEnded;
    else
        current.state &= ~kAnimStateEnded;
    if (anim == current.anim && !(current.state & kAnimStateEnded) && !(flags & kSetAnimRestart))
        return;
    eventMask = 0;
    if (current.anim && current.anim->lve && !anim->lve) blendTime = 0.0f;
    float pos = (flags & kSetAnimKeepPos) ? current.pos : 0.0f;
    // With a rate of 0 the tween amount stays where it was, so the mix of the two entries does not
    // progress with time.
    if (flags & kSetAnimKeepTween) {
        previous = current;
        previous.state = 0;
        current.state = kAnimStateBlending;
        tweenRate = 0.0f;
    } else if (blendTime == 0.0f) {
        previous = {};
        current.state = 0;
    } else if (!(flags & kSetAnimBlendRunning)) {
        // With no previous entry, Apply blends from the pose the animation already holds. A
        // blendTime of 0.5 gives a rate of 2, so tween reaches 1 after half a second.
        previous = {};
        current.state = kAnimStateBlending;
        tween = 0.0f;
        tweenRate = 1.0f / blendTime;
    } else {
        // The old entry is kept as a copy and goes on advancing in Animate during the blend.
        previous = current;
        previous.state = 0;
        current.state = kAnimStateBlending;
        tween = 0.0f;
        tweenRate = 1.0f / blendTime;
    }
    current.anim = anim;
    current.pos = pos;
    if (flags & kSetAnimEaseOut) current.state |= kAnimStateEaseOut;
    current.rate = RateOf(anim);
    frame = FrameAt(anim, current.pos);
    // One frame back, so at forward speed the stretch after lastFrame up to frame contains the
    // first frame and its events fire at once.
    lastFrame = frame - 1;
    loopCount = 0;
    CheckEvents();
    if (!animation) return;
    // The first root-motion entry is posed at full weight, without a blend.
    if (anim->lve && !lveActive) tween = tweenRate = 1.0f;
    Apply(animation, -1);
    if (!anim->lve) {
        lveActive = false;
    } else if (!lveActive) {
        lveActive = true;
        // The root position at the entry's start frame becomes the base that Animate passes to
        // velocity extraction. A change between two root-motion entries keeps the earlier base.
        animation->Tween(float(anim->start), 1.0f);
        lveRootPos = animation->GetLVERootPos();
    }
}

// Advances the blend, then the current and previous entries, poses the skeleton and collects
// events. The result is this step's root displacement, zero when the entry has no root motion or
// no animation is passed.
OrnVector4 OrnAnimScript::Animate(Animation* a, int node) {
    OrnVector4 delta(0, 0, 0, 0);
    if (!current.anim) return delta;
    if (current.state & kAnimStateEnded) {
        // Equal frames make GetSoundEvent return null, so a finished entry does not repeat its
        // last sounds.
        lastFrame = frame;
        return delta;
    }
    if (current.state & kAnimStateBlending) {
        tween += tweenRate * gUpdateTimeDelta;
        if (tween >= 1.0f) {
            current.state &= ~kAnimStateBlending;
            previous = {};
        }
    }
    OrnAnimScript_LVECalc calc = {};
    if (current.Animate(speed, &calc)) previous = {};
    if (current.state & kAnimStateWrapped) loopCount++;
    lastFrame = frame;
    frame = FrameAt(current.anim, current.pos);
    if (previous.anim) {
        OrnAnimScript_LVECalc ignored = {};
        previous.Animate(speed, &ignored);
    }
    if (a) {
        if (node == -1)
            a->EnableVelocityExtraction(current.anim->lve != 0,
                                        OrnVector3(lveRootPos.x, lveRootPos.y, lveRootPos.z));
        Apply(a, node);
        if (current.anim->lve) {
            float s = float(current.anim->start);
            float l = float(current.anim->end - current.anim->start);
            // Positions become frames before the offsets are read: on a 10 to 40 entry, 0.9 to 1.0
            // is frames 37 to 40, and a wrapped 0.0 to 0.2 adds frames 10 to 16.
            OrnVector4 to = a->GetPositionalOffset(s + calc.toPos * l);
            OrnVector4 from = a->GetPositionalOffset(s + calc.fromPos * l);
            delta = OrnVector4(to.x - from.x, to.y - from.y, to.z - from.z, 0.0f);
            if (calc.wrapped) {
                OrnVector4 wt = a->GetPositionalOffset(s + calc.wrapTo * l);
                OrnVector4 wf = a->GetPositionalOffset(s + calc.wrapFrom * l);
                delta.x += wt.x - wf.x;
                delta.y += wt.y - wf.y;
                delta.z += wt.z - wf.z;
            }
        }
    }
    eventMask = 0;
    CheckEvents();
    return delta;
}

void OrnAnimScript::Apply(Animation* a, int node) {
    if (!a) return;
    auto set = [&](float f, float t) {
        if (node == -1)
            a->Tween(f, t);
        else
            a->TweenNode(f, t, node);
    };
    if (!current.anim) {
        a->Tween(0.0f, 1.0f);
        return;
    }
    const OrnAnim* c = current.anim;
    float f = float(c->start) + current.pos * float(c->end - c->start);
    if (current.state & kAnimStateBlending) {
        // The previous entry is laid down at full weight and the current one is mixed over it by
        // tween.
        if (previous.anim) {
            const OrnAnim* p = previous.anim;
            set(float(p->start) + previous.pos * float(p->end - p->start), 1.0f);
            set(f, tween);
        } else {
            // The pose already holds the earlier steps of the blend, so the weight is this step's
            // share of what remains: a step of 0.1 gives 0.2 at tween 0.5 and 1 at tween 0.9. The
            // test for 1 avoids a division by zero.
            float t = tween == 1.0f ? 1.0f : tweenRate * gUpdateTimeDelta / (1.0f - tween);
            set(f, t < 1.0f ? t : 1.0f);
        }
        return;
    }
    float t = 1.0f;
    if (current.state & kAnimStateEaseOut) {
        // The weight follows the seconds left: 6 frames before the end at a tweenRate of 2 it is 6
        // / 30 * 2 = 0.4, and it falls to 0 at the end frame.
        t = (float(c->end) - f) / 30.0f * tweenRate;
        if (t > 1.0f) t = 1.0f;
    }
    set(f, t);
}

// Drops any blend and ease-out and poses at once. The position is not clamped, and eventMask is
// left alone.
void OrnAnimScript::JumpToPos(float p) {
    if (!current.anim) return;
    current.pos = p;
    bool ended = (p == 1.0f && speed > 0.0f) || (p == 0.0f && speed < 0.0f);
    current.state = ended ? u32(kAnimStateEnded) : 0u;
    previous = {};
    frame = FrameAt(current.anim, p);
    lastFrame = frame - 1;
    if (animation) Apply(animation, -1);
}

void OrnAnimScript::SetCurrentFrame(float f, bool keep) {
    if (!current.anim) return;
    int span = current.anim->end - current.anim->start;
    current.pos = span != 0 ? (f - float(current.anim->start)) / float(span) : 0.0f;
    // With keep set, frame stays as it was, so the stretch checked for events is empty and just
    // events spanning that frame fire.
    lastFrame = frame;
    if (!keep) frame = FrameAt(current.anim, current.pos);
    CheckEvents();
}

int OrnAnimScript::GetCurrentFrame() const {
    return current.anim ? FrameAt(current.anim, current.pos) : 0;
}

void OrnAnimScript::SetLVEAnim(OrnAnim* anim, OrnAnim* reference, float) {
    if (!anim) return;
    previous = {};
    current.anim = anim;
    current.state = 0;
    current.pos = 0.0f;
    tween = tweenRate = 1.0f;
    current.rate = RateOf(anim);
    frame = FrameAt(anim, 0.0f);
    lastFrame = frame - 1;
    loopCount = 0;
    eventMask = 0;
    CheckEvents();
    lveActive = true;
    // Without an animation there is nothing to pose: the state is set and the posing skipped.
    if (!animation) return;
    animation->Tween(float(reference ? reference->start : anim->start), 1.0f);
    lveRootPos = animation->GetLVERootPos();
}

// Adds to eventMask without clearing it, so a caller wanting one step's events clears it first.
// The stretch runs from after a up to b, and a negative speed swaps the two frames.
void OrnAnimScript::CheckEvents() {
    if (!current.anim) return;
    int a = speed >= 0.0f ? lastFrame : frame;
    int b = speed >= 0.0f ? frame : lastFrame;
    const OrnAnim* c = current.anim;
    for (int i = 0; i < c->eventCount; i++) {
        const OrnAnimEvent& e = c->events[i];
        if (e.id < 0 || e.id >= 32) continue;
        // When a is above b the entry wrapped, and either side may match: going from 38 to 12, an
        // event at 39 to 41 fires and one at 20 to 25 does not.
        bool fires = a <= b ? (e.end > a && e.start <= b) : (e.end > a || e.start <= b);
        if (fires) eventMask |= u64(1) << e.id;
    }
}

bool OrnAnimScript::CheckEvent(int id) const {
    return id >= 0 && id < 32 && (eventMask & (u64(1) << id)) != 0;
}

// n counts from 0 among the sound events crossed in the last step, so a caller can raise it until
// null comes back.
const char* OrnAnimScript::GetSoundEvent(int n) const {
    if (!current.anim || lastFrame == frame) return nullptr;
    int a = speed >= 0.0f ? lastFrame : frame;
    int b = speed >= 0.0f ? frame : lastFrame;
    const OrnAnim* c = current.anim;
    for (int i = 0; i < c->soundEventCount; i++) {
        int f = c->soundEvents[i].frame;
        bool counts = a < b ? (a < f && f <= b) : (f > a || f <= b);
        if (counts && n-- == 0) return c->soundEvents[i].name;
    }
    return nullptr;
}
