/*
 * Watches a trigger and, on entry, sends the hero and the mount the messages that begin a ride,
 * then times it. LoadLine keeps only the mount's name, and Resolve turns it into the pointer that
 * Update needs. The field riding is both state and clock: -1 means idle, and 0 or more is the time
 * since entry.
 */
#include "game/demo/demorideseat.h"

#include <cstring>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/hero/hero.h"
#include "game/vehicles/mountable.h"

namespace {
const int kDefaultStartMessage = kMsgMountStart;
} // namespace

void DemoRideSeat::Init() {
    OrnProp::Init();
    trigger.Init(this);
    memset(mountName, 0, sizeof(mountName));
    mount = nullptr;
    startMessages[0] = kDefaultStartMessage;
    startMessageCount = 1;
    rideTime = 0.0f;
    riding = -1.0f;
    placed.SetIdentity();
}

bool DemoRideSeat::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    const char* name = nullptr;
    if (line->LoadString("Mount", &name)) {
        // The name must be shorter than the buffer to leave room for its terminator; otherwise the
        // earlier name stays.
        if (name && strlen(name) < sizeof(mountName))
            strcpy(mountName, name);
        else
            OSReport("Warning: DemoRideSeat %d: \"Mount\" names no instance; no mount\n", id);
        return true;
    }
    if (line->IsField("StartMessages")) {
        // The line replaces the list, the default included, so a line without values leaves no
        // start messages. Values 49, 300, 12 give 49 and 12.
        startMessageCount = 0;
        for (int i = 0; i < line->dataCount; i++) {
            const int m = line->GetInt(i);
            if (m < 0 || m > 255 || startMessageCount >= kRideSeatStartMessagesMax) {
                OSReport("Warning: DemoRideSeat %d: start message %d skipped (ids 0 to 255, at "
                         "most %d)\n",
                         id, m, int(kRideSeatStartMessagesMax));
                continue;
            }
            startMessages[startMessageCount++] = m;
        }
        return true;
    }
    float f;
    if (line->LoadFloat("RideTime", &f)) {
        if (f < 0.0f)
            OSReport("Warning: DemoRideSeat %d: \"RideTime\" %g is negative; skipped\n", id, f);
        else
            rideTime = f;
        return true;
    }
    return trigger.LoadLineSection(line, nullptr);
}

void DemoRideSeat::LoadDone() {
    OrnProp::LoadDone();
    trigger.LoadDone();
    // The seat shares the matrix of its trigger's box or sphere. Failing both it keeps a matrix it
    // already has, and only then takes the load record's placement, copied into placed.
    if (trigger.shape && (trigger.flags & kTriggerBox))
        matrix = &static_cast<TriggerBoxData*>(trigger.shape)->matrix;
    else if (trigger.shape && (trigger.flags & kTriggerSphere))
        matrix = &static_cast<TriggerSphereData*>(trigger.shape)->matrix;
    else if (!matrix) {
        placed = loadInfo.matrix;
        matrix = &placed;
    }
}

void DemoRideSeat::Deinit() {
    OrnProp::Deinit();
    trigger.Deinit();
    // The matrix may lie inside the trigger's shape, so it is let go with the trigger; placed
    // belongs to this object and may stay.
    if (matrix != &placed) matrix = nullptr;
}

void DemoRideSeat::Resolve() {
    OrnProp::Resolve();
    trigger.Resolve();
    OrnProp* found = mountName[0] ? OrnSceneManager::PropResolver_Resolve(mountName) : nullptr;
    // The cast gives null both for a name that was not found and for a prop of another class.
    mount = dynamic_cast<Mountable*>(found);
    if (mountName[0] && !mount)
        OSReport("Warning: DemoRideSeat %d: %s is not a mount; refused\n", id, mountName);
}

void DemoRideSeat::Reset() {
    OrnProp::Reset();
    trigger.Reset();
    riding = -1.0f;
}

void DemoRideSeat::Update() {
    OrnProp::Update();
    trigger.Update();
    Character* hero = gb.HeroCharacter();
    if (!hero || !mount) return;
    // Entry counts only while this seat's ride is idle and the hero has no mount, so walking in
    // again cannot restart a ride.
    if (trigger.Entered() && riding < 0.0f && !Hero_Mount()) {
        Message_EnterMountable enter;
        enter.id = kMsgEnterMountable;
        enter.mount = mount;
        hero->Message(&enter);
        for (int i = 0; i < startMessageCount; i++) {
            OrnMessage start{startMessages[i]};
            mount->Message(&start);
        }
        riding = 0.0f;
        // Timing starts with the next update: with a ride time of 2 and frames of 0.5 s, the
        // fourth update after this one ends the ride. With 0 the clock runs on and riding stays at
        // 0 or more until Reset.
        return;
    }
    if (riding < 0.0f) return;
    riding += gUpdateTimeDelta;
    if (rideTime > 0.0f && riding >= rideTime) {
        OrnMessage leave{kMsgLeaveMountable};
        hero->Message(&leave);
        mount->Message(&leave);
        riding = -1.0f;
    }
}

void DemoRideSeat::Message(OrnMessage* message) {
    OrnProp::Message(message);
    trigger.Message(message);
}
