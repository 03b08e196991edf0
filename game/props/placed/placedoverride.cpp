// The companion's route override: an invisible box that, while the hero is inside, sends the
// companion to whichever of its waypoints lies nearest to the hero, and hands him back to
// following the hero when the hero leaves.
#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/ini.h"
#include "game/framework/gameglobals.h"
#include "game/hero/rusko.h"
#include "game/props/placed/placedprops.h"
#include "game/triggers/eventmessage.h"

void RuskoOverride::Init() {
    OrnProp::Init();
    trigger.Init(this);
    waypoints.Init();
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
}

bool RuskoOverride::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    if (waypoints.LoadLine(line, loadInfo.pos)) return true;
    return trigger.LoadLineSection(line, "triggerbox");
}

void RuskoOverride::LoadDone() {
    OrnProp::LoadDone();
    trigger.LoadDone();
}

void RuskoOverride::Deinit() {
    waypoints.Deinit();
    trigger.Deinit();
    OrnProp::Deinit();
}

void RuskoOverride::Resolve() {
    OrnProp::Resolve();
    trigger.Resolve();
    trigger.Reset();
}

void RuskoOverride::Trace(const char* what) {
    if (!trace.on) return;
    OSReport("override: %s %s wp %d\n", descriptor && descriptor->name ? descriptor->name : "?",
             what, waypoints.current);
}

void RuskoOverride::Update() {
    OrnProp::Update();
    trigger.Update();
    Rusko* companion = gb.companion;
    Character* hero = gb.HeroCharacter();
    // Without a companion, or a hero to measure from, there is nobody to steer.
    if (!companion || !hero) return;
    if (trigger.IsActive() && (trigger.flags & kTriggerInside) && waypoints.count > 0) {
        int nearest = 0;
        waypoints.GetNearest(hero->movement.pos, &nearest, false);
        companion->followTarget = waypoints.SetCurr(nearest);
        companion->followVelocity = nullptr;
        companion->teleportDistance = kOverrideFollowDistance;
        companion->followOverride = 1;
    }
    if (trigger.Entered()) {
        companion->teleportDistance = kOverrideFollowDistance;
        companion->followOverride = 1;
        Trace("enter");
    }
    if (trigger.Left()) {
        companion->teleportDistance = kNormalFollowDistance;
        companion->followOverride = 0;
        companion->followTarget = &hero->movement.pos;
        companion->followVelocity = &hero->movement.vel;
        Trace("leave");
    }
}

void RuskoOverride::Message(OrnMessage* message) {
    const int msg = message ? message->id : 0;
    if (message && (msg == kMsgUpdateOn || msg == kMsgActivate)) {
        trigger.flags = (trigger.flags | kTriggerActive) & ~u32(kTriggerInside | kTriggerLatched);
    } else if (message && (msg == kMsgUpdateOff || msg == kMsgDeactivate)) {
        trigger.flags &= ~u32(kTriggerActive | kTriggerInside | kTriggerLatched);
    } else {
        OrnProp::Message(message);
    }
}
