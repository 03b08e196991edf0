#include "game/demo/demothrower.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"
#include "game/props/movers/throwableprop.h"

namespace {
const float kDefaultInterval = 3.0f;
const float kDefaultSpeed = 1250.0f;
const float kHandHeight = 100.0f;
const float kAimHeight = 75.0f;
const float kLeadRange = 1000.0f;
const float kLowest = -1.1f;        // the lowest launch angle tried (radians)
const float kHighest = 0.25f * kPi; // the highest: the longest throw

// The aim from the hand over `d` to the target for a throw of the speed, to which the throw
// adds `lift` upward and which falls by `gravity`: within kLeadRange the launch angle is found
// (by halving) at which the arc comes down on the target, or the longest throw when it is out
// of reach; beyond kLeadRange, or without a speed, straight at the target.
OrnVector3 LeadAim(const OrnVector3& d, float speed, float lift, float gravity) {
    const float h = std::sqrt(d.x * d.x + d.z * d.z);
    if (h < 1.0f || h > kLeadRange || speed <= 0.0f) return d;
    // How far above the target the arc passes at the target's distance.
    auto above = [&](float angle) {
        const float time = h / (speed * std::cos(angle));
        return (speed * std::sin(angle) + lift) * time + 0.5f * gravity * time * time - d.y;
    };
    float low = kLowest, high = kHighest;
    if (above(high) > 0.0f) {
        for (int i = 0; i < 24; i++) {
            const float mid = 0.5f * (low + high);
            (above(mid) < 0.0f ? low : high) = mid;
        }
    }
    return OrnVector3(d.x, h * std::tan(high), d.z);
}
} // namespace

void DemoThrower::Init() {
    NyxProp::Init();
    for (ThrowableProp*& t : throwables)
        t = nullptr;
    count = 0;
    nameCount = 0;
    current = 0;
    handNode = -1;
    interval = kDefaultInterval;
    wait = 0.0f;
    speed = kDefaultSpeed;
    placed.SetIdentity();
}

bool DemoThrower::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    if (line->IsField("Throwables")) {
        for (int i = 0; i < line->dataCount && nameCount < kDemoThrowables; i++) {
            const char* name = line->GetString(i);
            if (name) snprintf(names[nameCount++], sizeof(names[0]), "%s", name);
        }
        return true;
    }
    float f;
    if (line->LoadFloat("Interval", &f) || line->LoadFloat("Speed", &f)) {
        const bool isInterval = line->IsField("Interval");
        if (f < 0.0f)
            OSReport("Warning: DemoThrower %d: \"%s\" %g is negative; skipped\n", id,
                     isInterval ? "Interval" : "Speed", f);
        else
            (isInterval ? interval : speed) = f;
        return true;
    }
    return false;
}

void DemoThrower::LoadDone() {
    NyxProp::LoadDone();
    if (!matrix) {
        placed = loadInfo.matrix;
        matrix = &placed;
    }
    // Made in the order given; a type the level lacks is skipped.
    for (int i = 0; i < nameCount; i++) {
        OrnProp* made = gb.sceneManager ? gb.sceneManager->CreateProp(names[i]) : nullptr;
        ThrowableProp* t = dynamic_cast<ThrowableProp*>(made);
        if (!t) {
            OSReport("Warning: DemoThrower %d: \"%s\" is no throwable; skipped\n", id, names[i]);
            continue;
        }
        throwables[count++] = t;
    }
    handNode = -1;
    if (model) {
        for (int i = 0; i < model->GetNmbrOfSubObjects(); i++)
            if (model->GetSubObjectName(i) && strcmp(model->GetSubObjectName(i), "z_hand") == 0)
                handNode = i;
    }
}

void DemoThrower::Reset() {
    NyxProp::Reset();
    wait = interval;
    current = 0;
}

void DemoThrower::Hold(ThrowableProp* t) {
    const OrnVector3 hand = matrix->GetTranslation() + OrnVector3(0.0f, kHandHeight, 0.0f);
    if (handNode >= 0) {
        t->SetLocalToWorldMatrixFromNode(model, handNode);
    } else if (t->model) {
        t->model->placement = *matrix;
        t->model->placement.SetTranslation(hand);
        t->model->SetLocalToWorldDirty();
    }
    t->movement.pos = t->model ? t->model->placement.GetTranslation() : hand;
}

void DemoThrower::Update() {
    NyxProp::Update();
    if (count == 0) return;
    ThrowableProp* t = throwables[current];
    switch (t->GetState()) {
    case kThrowableIdle: {
        t->Enable();
        t->throwerCollisionInfo = &collisionInfo;
        Hold(t);
        wait -= gUpdateTimeDelta;
        Character* hero = gb.HeroCharacter();
        if (wait > 0.0f || !hero) break;
        wait = interval;
        const OrnVector3 from = t->movement.pos;
        const OrnVector3 to = hero->GetPosition() + OrnVector3(0.0f, kAimHeight, 0.0f);
        const OrnVector3 lead = LeadAim(to - from, speed, t->Lift(), t->movement.gravity);
        OrnVector4 aim(lead.x, lead.y, lead.z, 0.0f);
        OrnVector4 second = aim;
        Message_ThrowableProp m;
        m.aim = &aim;
        m.second = &second;
        m.speed = speed;
        t->Message(&m);
        break;
    }
    case kThrowableDeath:
        // Back to the hand, then the next one.
        t->SetRespawn(true);
        current = (current + 1) % count;
        break;
    case kThrowableDieAndDisable:
        if ((t->groupMask & kGroupDisabled) != 0) {
            t->stateMachine.SetState(t, kThrowableIdle);
            current = (current + 1) % count;
        }
        break;
    default:
        break;
    }
}

void DemoThrower::Message(OrnMessage* msg) {
    if (msg->id == kMsgThrowableStrike) {
        const ThrowableProp* t = count ? throwables[current] : nullptr;
        const bool back = t && (t->flags & kThrowableReflected);
        OSReport("thrower: %s struck%s\n", descriptor && descriptor->name ? descriptor->name : "",
                 back ? " by its own throw" : "");
        return;
    }
    NyxProp::Message(msg);
}
