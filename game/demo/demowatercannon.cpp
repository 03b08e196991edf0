/*
 * Drives the water ruv it owns through a cycle of start, run, stop and rest. Each update advances
 * clock, writes the ruv's points for that time, makes any start or stop that is due, and then
 * updates the ruv itself. nextStart and stopAt hold the cycle's place, and ruvLive, true from
 * LoadDone to Deinit, guards the use of the ruv.
 */
#include "game/demo/demowatercannon.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/cmdline.h"
#include "engine/scene/propdescriptor.h"

namespace {
const float kTwoPi = 6.2831853f;
const float kRuvSpeed = 4.0f;
} // namespace

void DemoWaterCannon::Init() {
    OrnProp::Init();
    position = targetCentre = OrnVector3(0.0f, 0.0f, 0.0f);
    swing = 0.0f;
    period = 8.0f;
    nozzleHeight = 150.0f;
    rise = 600.0f;
    startAt = 1.0f;
    runFor = 4.0f;
    restFor = 2.0f;
    own.SetIdentity();
    clock = 0.0f;
    nextStart = startAt;
    stopAt = 0.0f;
    ruv = CannonWaterRuv{};
    ruvLive = false;
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
}

bool DemoWaterCannon::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    return line->LoadVector3("target", &targetCentre) || line->LoadFloat("swing", &swing) ||
           line->LoadFloat("period", &period) || line->LoadFloat("nozzleHeight", &nozzleHeight) ||
           line->LoadFloat("rise", &rise) || line->LoadFloat("startAt", &startAt) ||
           line->LoadFloat("runFor", &runFor) || line->LoadFloat("restFor", &restFor);
}

void DemoWaterCannon::LoadDone() {
    OrnProp::LoadDone();
    position = loadInfo.pos;
    own = loadInfo.matrix;
    matrix = &own;
    // TargetAt divides by period; the negated test turns away a NaN as well as zero and negative
    // values.
    if (!(period > 0.0f)) period = 8.0f;
    // Taken again because LoadLine may have changed startAt since Init. A negative value reads as
    // running, so the start test in Update never passes.
    nextStart = startAt;
    ruv.Init();
    ruv.Reset();
    ruvLive = true;
    WritePoints();
}

void DemoWaterCannon::Deinit() {
    if (ruvLive) ruv.Deinit();
    ruvLive = false;
    OrnProp::Deinit();
}

void DemoWaterCannon::Message(OrnMessage* message) {
    // Out of the update range the stream's voice stops.
    if (message->id == kMsgStopUpdate && ruvLive) ruv.sound.StopVoice();
    OrnProp::Message(message);
}

OrnVector3 DemoWaterCannon::TargetAt(float t) const {
    // With swing 100 and period 8 the offset is 100 at 2 s, 0 at 4 s and -100 at 6 s.
    const float s = swing * sinf(kTwoPi * t / period);
    const OrnVector3 x(own.m[0][0], own.m[0][1], own.m[0][2]);
    return targetCentre + x * s;
}

void DemoWaterCannon::WritePoints() {
    ruv.nozzle = position + OrnVector3(0.0f, nozzleHeight, 0.0f);
    ruv.target = TargetAt(clock);
    ruv.aimPoint = ruv.target + OrnVector3(0.0f, rise, 0.0f);
}

void DemoWaterCannon::Update() {
    OrnProp::Update();
    if (!ruvLive) return;
    clock += gUpdateTimeDelta;
    WritePoints();
    // If the ruv is not yet off when the rest is over, the start waits until it is.
    if (nextStart >= 0.0f && clock >= nextStart && ruv.state == kRuvOff) {
        ruv.speed = kRuvSpeed;
        OrnVector3 hit(0.0f, 0.0f, 0.0f);
        const bool clear = ruv.CheckForClearPath(&hit);
        if (trace.on)
            OSReport(clear ? "ruv: %s path clear\n" : "ruv: %s path blocked at %.0f %.0f %.0f\n",
                     descriptor && descriptor->name ? descriptor->name : "?", double(hit.x),
                     double(hit.y), double(hit.z));
        if (clear) {
            ruv.Start();
            // With the default times a clear start at 1 s sets stopAt to 5, and the stop then sets
            // nextStart to 7.
            nextStart = -1.0f;
            stopAt = clock + runFor;
        } else {
            // A blocked path is not tested again every frame, but after a whole rest.
            nextStart = clock + restFor;
        }
    }
    if (nextStart < 0.0f && clock >= stopAt && ruv.state != kRuvStopping && ruv.state != kRuvOff) {
        ruv.Stop();
        nextStart = clock + restFor;
    }
    ruv.Update();
    Trace();
}

void DemoWaterCannon::Trace() {
    // trace.state holds the state last printed, so a state that lasts prints one line.
    if (!trace.on || trace.state == ruv.state) return;
    trace.state = ruv.state;
    OSReport("ruv: %s state %d head %.2f tail %.2f\n",
             descriptor && descriptor->name ? descriptor->name : "?", ruv.state, double(ruv.head),
             double(ruv.tail));
}

void DemoWaterCannon::Draw() {
    if (ruvLive) ruv.Draw();
}
