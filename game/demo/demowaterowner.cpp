/*
 * One prop type with several roles, chosen by the "show" line: a water stream, an electric fence,
 * an aim target, or a timetable that sets off ripples, warps, shockwaves and aim queries. LoadDone
 * prepares what the role needs, and Update and Message branch on kind, so a prop without a role
 * only counts its clock. The timetable compares that clock with one due time per event. Effects
 * that could not be had stay null, and each is tested before use.
 */
#include "game/demo/demowaterowner.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "game/effects/electricfence.h"
#include "game/effects/gameparticles.h"
#include "game/effects/ripple.h"
#include "game/effects/shockwave.h"
#include "game/effects/spacewarp.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/hero/weapontarget.h"

namespace {
// The timetable, in seconds of the level: first time and period of each event.
const float kRingFirst = 0.1f, kRingPeriod = 0.4f;
const float kSparkFirst = 0.5f, kSparkPeriod = 4.0f;
const float kJitterFirst = 1.5f, kJitterPeriod = 12.0f;
const float kShockFirst = 1.9f, kShockPeriod = 3.0f;
const float kAimFirst = 0.0f, kAimPeriod = 1.0f;
// The held warp in front of the pool, as the gum gate's: 2.5 s written back every frame.
const float kHeldSeconds = 2.5f;
const float kAimRadius = 1300.0f;
// One swing takes about 2.9 s (1 / 0.35).
const float kSwingTurns = 0.35f; // a second
const float kTwoPi = 6.2831853f;
} // namespace

void DemoWaterOwner::Init() {
    OrnProp::Init();
    kind = kNothing;
    velocity = OrnVector3(0, 0, 0);
    swing = 0.0f;
    spacing = 100.0f;
    colour = OrnVector4(1, 1, 1, 1);
    mask = 0;
    pool = aimFrom = OrnVector3(0, 0, 0);
    aimDirection = OrnVector3(0, 0, 1);
    position = OrnVector3(0, 0, 0);
    own.SetIdentity();
    clock = 0.0f;
    stream = WaterStream{};
    streamLive = false;
    ripple = nullptr;
    heldWarp = sparkWarp = jitterWarp = nullptr;
    shockwave = nullptr;
    nextRing = kRingFirst;
    nextSpark = kSparkFirst;
    nextJitter = kJitterFirst;
    nextShock = kShockFirst;
    nextAim = kAimFirst;
    // The fixed start value lets the random ring places and sizes repeat from run to run.
    seed = 7;
}

bool DemoWaterOwner::LoadLine(OrnIniLine* line) {
    if (line->IsField("show")) {
        const char* what = line->GetString(0);
        static const struct {
            const char* name;
            Kind kind;
        } kKinds[] = {
            {"stream", kStream}, {"fence", kFence}, {"target", kTarget}, {"timetable", kTimetable}};
        // A missing or unknown word leaves the prop without a role, even after an earlier valid
        // line.
        kind = kNothing;
        for (const auto& k : kKinds)
            if (what && Str_CompareIgnoreCase(what, k.name) == 0) kind = k.kind;
    } else if (line->IsField("velocity")) {
        velocity = OrnVector3(line->GetFloat(0), line->GetFloat(1), line->GetFloat(2));
    } else if (line->IsField("swing")) {
        swing = line->GetFloat(0);
    } else if (line->IsField("spacing")) {
        spacing = line->GetFloat(0);
    } else if (line->IsField("colour")) {
        colour =
            OrnVector4(line->GetFloat(0), line->GetFloat(1), line->GetFloat(2), line->GetFloat(3));
    } else if (line->IsField("mask")) {
        mask = u32(line->GetInt(0));
    } else if (line->IsField("pool")) {
        pool = OrnVector3(line->GetFloat(0), line->GetFloat(1), line->GetFloat(2));
    } else if (line->IsField("aim")) {
        aimFrom = OrnVector3(line->GetFloat(0), line->GetFloat(1), line->GetFloat(2));
        aimDirection = OrnVector3(line->GetFloat(3), line->GetFloat(4), line->GetFloat(5));
    } else {
        // The base sees only the fields not matched above, so a name used here hides the same name
        // there.
        return OrnProp::LoadLine(line);
    }
    return true;
}

void DemoWaterOwner::LoadDone() {
    OrnProp::LoadDone();
    position = loadInfo.pos;
    own = loadInfo.matrix;
    matrix = &own;
    // The mask replaces the descriptor's whole class mask; without a "mask" line that is 0.
    if (kind == kTarget && descriptor) descriptor->classMask = mask;
    if (kind == kStream) {
        stream.Init();
        stream.Reset();
        streamLive = true;
    }
    // The ripple and the warps are made for the timetable only; for the other roles their pointers
    // stay null.
    if (kind != kTimetable) return;
    OrnSceneManager* scene = gb.sceneManager;
    ripple = GameParticles_CreateOwned<Ripple>(scene, "Ripple");
    heldWarp = GameParticles_CreateOwned<SpaceWarp>(scene, "SpaceWarp");
    sparkWarp = GameParticles_CreateOwned<SpaceWarp>(scene, "SpaceWarp");
    jitterWarp = GameParticles_CreateOwned<SpaceWarp>(scene, "SpaceWarp");
    if (heldWarp) {
        heldWarp->Activate(1, position, OrnVector3(5.5f, 2.5f, 2.5f), kHeldSeconds, 5, false);
        // Written after Activate, so that the prop's own place and turn stand whatever Activate
        // set.
        heldWarp->placement = own;
    }
}

void DemoWaterOwner::Resolve() {
    OrnProp::Resolve();
    // The shockwave is not made here, as the ripple and the warps are, but looked up in the scene.
    if (kind == kTimetable && gb.sceneManager)
        shockwave =
            GameParticles_AsBuilt<ShockwaveProp>(gb.sceneManager->FindProp("ShockwaveProp"));
}

void DemoWaterOwner::Deinit() {
    if (streamLive) stream.Deinit();
    // Cleared so that a later Update, Draw or second Deinit leaves the stream alone.
    streamLive = false;
    OrnProp::Deinit();
}

void DemoWaterOwner::Message(OrnMessage* message) {
    if (kind == kTarget && message->id == kMsgAquireWeaponTarget) {
        // Offers the prop's position as the point to aim at; the base does not see this message.
        checked_cast<Message_AquireWeaponTarget*>(message)->Check(this, position, 0.0f);
        return;
    }
    // No updates follow this message, so the stream is reset rather than left in mid-flow. The
    // base still gets the message.
    if (kind == kStream && message->id == kMsgStopUpdate && streamLive) stream.Reset();
    OrnProp::Message(message);
}

void DemoWaterOwner::Update() {
    OrnProp::Update();
    // Counts only the time in which this prop is updated, so the timetable stands still while it
    // is not.
    clock += gUpdateTimeDelta;
    switch (kind) {
    case kStream: {
        if (!streamLive) return;
        // The speed swings so that the drops land by turns on the floor and in the pool.
        const float k = 1.0f - swing * 0.5f * (1.0f + sinf(kTwoPi * kSwingTurns * clock));
        OrnVector3 nozzle = position;
        // k runs between 1 and 1 - swing: with swing 0.4 the speed varies from 60% to 100% of
        // velocity.
        OrnVector3 v = velocity * k;
        OrnVector4 c(1, 1, 1, 1);
        stream.Update(nozzle, v, c);
        return;
    }
    case kFence: {
        ElectricFenceEffect* fence = gb.electricFenceEffect;
        if (!fence) return;
        const OrnVector3 step = own.GetXAxis() * spacing;
        // Two spans end to end along the X axis, handed over again in every update: with spacing
        // 100 they join the points at 0, 100 and 200.
        fence->Add(position, position + step, colour);
        fence->Add(position + step, position + step * 2.0f, colour);
        return;
    }
    case kTimetable:
        RunTimetable();
        return;
    default:
        return;
    }
}

void DemoWaterOwner::RunTimetable() {
    // The gate's way of holding a warp: its time left written back every frame.
    if (heldWarp) heldWarp->timeLeft = heldWarp->duration;
    const float t = clock;
    // A loop, so that a long frame loses no ring: if the first update comes at 1.0 s, the rings
    // due at 0.1, 0.5 and 0.9 are all sent. The events below run at most once an update.
    while (ripple && t >= nextRing) {
        nextRing += kRingPeriod;
        // One draw a statement (several in one call's arguments come in the compiler's order): the
        // last component first, as the stored runs were made.
        const float dz = OrnRand_Float(&seed, -60.0f, 60.0f);
        const float dx = OrnRand_Float(&seed, -80.0f, 80.0f);
        const OrnVector3 at = pool + OrnVector3(dx, 0.0f, dz);
        // The size is the third draw from the seed for each ring; adding or moving a draw changes
        // all the rings after it.
        ripple->EmitRipple(at, OrnRand_Float(&seed, 10.0f, 30.0f), 2.0f);
    }
    if (t >= nextSpark) {
        // The period is added to the due time, not to t, so a late frame does not shift the later
        // events: they stay due at 0.5, 4.5, 8.5 and so on.
        nextSpark += kSparkPeriod;
        if (sparkWarp)
            sparkWarp->Activate(5, position + OrnVector3(250, 60, -100),
                                OrnVector3(1.5f, 1.5f, 1.5f), 2.5f, 5, true);
    }
    if (t >= nextJitter) {
        // The warp set off at 1.5 s is given 10.5 s and so is over at 12, before the next one at
        // 13.5.
        nextJitter += kJitterPeriod;
        if (jitterWarp)
            jitterWarp->Activate(8, position + OrnVector3(450, 120, -100),
                                 OrnVector3(2.5f, 4.5f, 2.5f), 10.5f, 10, true);
    }
    if (t >= nextShock) {
        nextShock += kShockPeriod;
        if (shockwave) {
            OrnMessage m{kMsgShockwaveActivate};
            shockwave->Message(&m);
        }
    }
    if (t >= nextAim) {
        nextAim += kAimPeriod;
        // This return skips nothing else only because the aim is the last event; one added below
        // would be missed.
        if (!gb.sceneManager) return;
        Message_AquireWeaponTarget m;
        m.InitHero(&aimFrom, aimDirection);
        // The props reached within the radius of aimFrom answer into m, as a target does in
        // Message above, and the best one is read from it afterwards.
        gb.sceneManager->SendMessage(&m, kPropClassTarget, false, &aimFrom, kAimRadius);
        const char* name = m.bestProp && m.bestProp->descriptor && m.bestProp->descriptor->name
                               ? m.bestProp->descriptor->name
                               : "nothing";
        OSReport("DemoWaterOwner: aim at %s (%.0f, %.0f, %.0f)\n", name, m.bestPosition.x,
                 m.bestPosition.y, m.bestPosition.z);
    }
}

void DemoWaterOwner::Draw() {
    // Only the stream is drawn from here; the fence goes through the shared fence effect.
    if (kind == kStream && streamLive) stream.Draw();
}
