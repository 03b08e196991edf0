/*
 * Props that wrap one embedded trigger: each lifecycle call runs the OrnProp step first, then the
 * trigger's. The zone variant swaps the event-sending update for one that switches scene groups,
 * and the fall-death variant reads the trigger's frame flags after the base update to message the
 * hero.
 */
#include "game/triggers/triggerprop.h"

#include "engine/core/ini.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"

// ---- TriggerProp ----

void TriggerProp::Init() {
    OrnProp::Init();
    trigger.Init(this);
    placed.SetIdentity();
}

bool TriggerProp::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    return trigger.LoadLineSection(line, nullptr);
}

void TriggerProp::LoadDone() {
    OrnProp::LoadDone();
    trigger.LoadDone();
    // The shape flag tells which type the cast may assume. A polygon, or no shape at all, falls
    // through to the prop's own placement, unless a matrix is already set.
    if (trigger.shape && (trigger.flags & kTriggerSphere))
        matrix = &static_cast<TriggerSphereData*>(trigger.shape)->matrix;
    else if (trigger.shape && (trigger.flags & kTriggerBox))
        matrix = &static_cast<TriggerBoxData*>(trigger.shape)->matrix;
    else if (!matrix) {
        placed = loadInfo.matrix;
        matrix = &placed;
    }
}

void TriggerProp::Deinit() {
    // The prop's matrix may point into the shape, which goes now.
    OrnProp::Deinit();
    trigger.Deinit();
    // A pointer to the member `placed` stays valid; one into the freed shape would dangle.
    if (matrix != &placed) matrix = nullptr;
}

void TriggerProp::Resolve() {
    OrnProp::Resolve();
    trigger.Resolve();
}

void TriggerProp::Reset() {
    OrnProp::Reset();
    trigger.Reset();
}

void TriggerProp::Update() {
    OrnProp::Update();
    trigger.Update();
}

void TriggerProp::Message(OrnMessage* message) {
    OrnProp::Message(message);
    trigger.Message(message);
}

// ---- TriggerZoneProp ----

bool TriggerZoneProp::LoadLine(OrnIniLine* line) {
    if (TriggerProp::LoadLine(line)) return true;
    int zones;
    if (line->LoadInt("enableZones", &zones)) {
        // The value is a bit mask: 5 names groups 0 and 2, so LoadDone turns active groups 7 into
        // 2.
        trigger.zoneMask = u32(zones);
        return true;
    }
    // The trigger stores this key but answers false, so the line still arrives here and is
    // consumed.
    bool active;
    if (line->LoadBool("bActive", &active)) {
        if (active)
            trigger.flags |= kTriggerLoadedActive;
        else
            trigger.flags &= ~u32(kTriggerLoadedActive);
        return true;
    }
    return false;
}

void TriggerZoneProp::LoadDone() {
    TriggerProp::LoadDone();
    // The zone's groups start switched off.
    if (gb.sceneManager) gb.sceneManager->activeGroups &= ~trigger.zoneMask;
}

void TriggerZoneProp::Update() {
    // The base update is not called: it would test the shape a second time and send events.
    trigger.UpdateZone();
}

// ---- FallDieTriggerProp ----

void FallDieTriggerProp::Update() {
    // Must come first: it sets this frame's entry and exit flags read below.
    TriggerProp::Update();
    // The trigger may watch another prop; the messages still go to the hero, and to no one
    // in a level without him.
    OrnProp* hero = gb.HeroCharacter();
    if (!hero) return;
    if (trigger.flags & kTriggerEntered) {
        OrnMessage message{kMsgFallDieEnter};
        hero->Message(&message);
    } else if (trigger.flags & kTriggerLeft) {
        OrnMessage message{kMsgFallDieExit};
        hero->Message(&message);
    }
}
