// The river crossing's controller: the three lanes built from the tables, switched on and off,
// and the gadget part kept riding its crocodile.
#include "game/minigames/rivercrossing.h"

#include <string>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gameglobals.h"
#include "game/hero/collectable.h"
#include "game/minigames/minigame.h"
#include "game/physics/gametools.h"
#include "game/triggers/eventmessage.h"

namespace {

// Lists are walked until kLaneEnd, so each needs that last entry; its fraction is not read. The
// three lists hold 8 + 8 + 6 = 22 props, which leaves three free slots in the ring of 25.
const CrossingLaneEntry kLane1[] = {{kLaneLog, 0.0f},  {kLaneCanoe, 0.1f}, {kLaneLog, 0.2f},
                                    {kLaneLog, 0.45f}, {kLaneLog, 0.6f},   {kLaneCanoe, 0.7f},
                                    {kLaneLog, 0.8f},  {kLaneLog, 0.9f},   {kLaneEnd, 0.0f}};
const CrossingLaneEntry kLane2[] = {{kLaneLog, 0.0f},   {kLaneCanoe, 0.1f}, {kLaneCroc, 0.2f},
                                    {kLaneLog, 0.45f},  {kLaneLog, 0.6f},   {kLaneLog, 0.7f},
                                    {kLaneCanoe, 0.8f}, {kLaneLog, 0.9f},   {kLaneEnd, 0.0f}};
const CrossingLaneEntry kLane3[] = {{kLaneCroc, 0.0f}, {kLaneCroc, 0.2f}, {kLaneCroc, 0.55f},
                                    {kLaneCroc, 0.7f}, {kLaneCroc, 0.8f}, {kLaneCroc, 0.9f},
                                    {kLaneEnd, 0.0f}};

// Indexed by CrossingLaneType, so the order must follow that enum.
const char* const kLaneTypeNames[] = {"Croc", "Log", "CannibalCanoe"};
const char* const kLaneKeys[kCrossingLanes] = {"waypoints01", "waypoints02", "waypoints03"};
// This pair picks the crocodile at 0.2 in kLane2. Inserting or moving entries ahead of it there
// hands the gadget part to another prop.
const int kCarrierLane = 1;  // lane 2, counted from 0
const int kCarrierEntry = 2; // its third entry
const float kFirstBiteDelay = 3.0f;
const float kBiteDelayStep = 0.5f;
const float kCanoeHeight = 20.0f;
const float kPartAbove = 70.0f;
const int kCrossingEnemyKind = 35;

// The lane prop of the entry's type as its own class made it; null when the type is missing
// or fell back to another class.
OrnProp* MadeAs(int type, OrnProp* p) {
    // LoadDone casts the result to Log or Croc by the entry type alone, so a prop of any other
    // class has to be turned into null here.
    switch (type) {
    case kLaneCroc:
        return OrnPropCreation_AsBuilt<Croc>(p);
    case kLaneLog:
        return OrnPropCreation_AsBuilt<Log>(p);
    case kLaneCanoe:
        return OrnPropCreation_AsBuilt<CanibalCanoe>(p);
    default:
        return nullptr;
    }
}

} // namespace

const CrossingLaneEntry* const kCrossingLaneTables[kCrossingLanes] = {kLane1, kLane2, kLane3};
const float kCrossingLaneSpeeds[kCrossingLanes] = {4000.0f, 5000.0f, 6000.0f};
const float kCrossingSinkWindows[kCrossingLanes][2] = {{0.2f, 0.3f}, {0.2f, 0.3f}, {0.5f, 0.8f}};

void MiniGame3AFrogger::Init() {
    OrnProp::Init();
    for (int k = 0; k < kCrossingLanes; k++) {
        // With pathsMade false, a Deinit that comes before LoadDone leaves the splines alone.
        waypoints[k].Init();
        paths[k] = NyxUniformSpline{};
        pathsMade[k] = false;
    }
    gustTube = nullptr;
    carrier = nullptr;
    for (OrnProp*& p : laneProps)
        p = nullptr;
    lanePropCount = 0;
    traceOn = System_GetCommandLineParameter("trace", false) != nullptr;
}

bool MiniGame3AFrogger::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    // The base class has first claim on a line. Each lane then tries its own key, with
    // loadInfo.pos as it stands at that moment.
    for (int k = 0; k < kCrossingLanes; k++)
        if (waypoints[k].LoadLine(line, OrnProp::loadInfo.pos, kLaneKeys[k])) return true;
    return false;
}

void MiniGame3AFrogger::LoadDone() {
    OrnProp::LoadDone();
    lanePropCount = 0;
    float biteDelay = kFirstBiteDelay;
    for (int k = 0; k < kCrossingLanes; k++) {
        // All the paths are built before any lane prop is made, because each prop is given a
        // pointer to its lane's path.
        Tools_CreateSplineFromWaypoints(&waypoints[k], &paths[k]);
        pathsMade[k] = true;
    }
    OrnSceneManager* scene = gb.sceneManager;
    // One flag per real entry type, shared by the three lanes, so a missing type is reported once
    // and not for each of its entries.
    bool warned[kLaneEnd] = {};
    for (int k = 0; k < kCrossingLanes; k++) {
        int n = 0;
        for (const CrossingLaneEntry* e = kCrossingLaneTables[k]; e->type != kLaneEnd; e++, n++) {
            OrnProp* made = scene ? scene->CreateProp(kLaneTypeNames[e->type]) : nullptr;
            OrnProp* p = MadeAs(e->type, made);
            if (!p) {
                // A prop of another class is left to the scene, idle.
                if (made) made->Disable();
                if (!warned[e->type])
                    OSReport("Warning: MiniGame3AFrogger %d: no %s type; its lane entries are "
                             "left out\n",
                             id, kLaneTypeNames[e->type]);
                warned[e->type] = true;
                continue;
            }
            // The count keeps growing while the slot wraps round, so a 26th prop would overwrite
            // slot 0. LaneProp works out the order from the same count.
            laneProps[lanePropCount % kCrossingRing] = p;
            lanePropCount++;
            auto* shared = static_cast<PlatformSharePath*>(p);
            // The prop gets the address of this object's spline, so paths must stay in place for
            // as long as the lane props use them.
            shared->SetSpline(&paths[k], kCrossingLaneSpeeds[k], e->start);
            // n also counts entries that were skipped, so a missing type earlier in the lane
            // doesn't shift the choice. If this entry itself can't be made, carrier stays null.
            if (k == kCarrierLane && n == kCarrierEntry) carrier = p;
            switch (e->type) {
            case kLaneLog:
                static_cast<Log*>(p)->SetSinkParams(kCrossingSinkWindows[k][0],
                                                    kCrossingSinkWindows[k][1]);
                break;
            case kLaneCanoe:
                // Both values are set, so the canoe starts out already at its target height.
                shared->heightOffset = shared->targetHeightOffset = kCanoeHeight;
                break;
            case kLaneCroc:
                // The delay runs on across lanes and grows only for crocodiles that were made.
                // With all seven present, lane 2's gets 3.0 s and lane 3's get 3.5 to 6.0 s, which
                // keeps their snaps half a second apart.
                static_cast<Croc*>(p)->SetBiteStartDelay(biteDelay);
                biteDelay += kBiteDelayStep;
                break;
            default:
                break;
            }
        }
    }
}

void MiniGame3AFrogger::Deinit() {
    // The lane props belong to the scene.
    for (int k = 0; k < kCrossingLanes; k++) {
        waypoints[k].Deinit();
        // Only paths that LoadDone built are released, and clearing the flag keeps a second Deinit
        // from releasing them again.
        if (pathsMade[k]) paths[k].Deinit();
        pathsMade[k] = false;
    }
    OrnProp::Deinit();
}

void MiniGame3AFrogger::Resolve() {
    OrnProp::Resolve();
    OrnSceneManager* scene = gb.sceneManager;
    // Stays null when there is no scene, no such prop, or one of another class; PlacePart and
    // Reset then leave the part out.
    gustTube = OrnPropCreation_AsBuilt<WeaponPart>(scene ? scene->FindProp("GUST_TUBE") : nullptr);
}

int MiniGame3AFrogger::LanePropCount() const {
    // Compared as unsigned, to match the running total: 22 made gives 22, 30 would give 25.
    return lanePropCount < unsigned(kCrossingRing) ? int(lanePropCount) : kCrossingRing;
}

OrnProp* MiniGame3AFrogger::LaneProp(int i) const {
    const int n = LanePropCount();
    if (i < 0 || i >= n) return nullptr;
    // With 30 made and 25 kept, oldest is 5: index 0 reads slot 5 and index 24 reads slot 29 % 25
    // = 4. Before the ring wraps, oldest is 0 and the index is the slot.
    const unsigned oldest = lanePropCount - unsigned(n);
    return laneProps[(oldest + unsigned(i)) % kCrossingRing];
}

void MiniGame3AFrogger::SwitchLanes(bool on) {
    const int n = LanePropCount();
    for (int i = 0; i < n; i++) {
        OrnProp* p = LaneProp(i);
        if (!p) continue;
        if (on)
            p->Enable();
        else
            p->Disable();
    }
    if (traceOn) OSReport("crossing: lane props %d %s\n", n, on ? "on" : "off");
}

void MiniGame3AFrogger::PlacePart(float above) {
    if (!gustTube || !carrier) return;
    gustTube->SetPos(MiniGame_PropPosition(carrier) + OrnVector3(0.0f, above, 0.0f));
}

void MiniGame3AFrogger::Reset() {
    OrnProp::Reset();
    if (gustTube && carrier) {
        // The part sits still on its crocodile.
        gustTube->bobbing = false;
        // Sets the part at the carrier's origin; the next Update lifts it to kPartAbove.
        PlacePart(0.0f);
    }
    // After a reset the lanes stay off until kMsgActivate arrives.
    SwitchLanes(false);
}

void MiniGame3AFrogger::Update() {
    OrnProp::Update();
    // Repeated on each update, because the carrier drifts along its lane and nothing else here
    // moves the part with it.
    PlacePart(kPartAbove);
}

void MiniGame3AFrogger::Message(OrnMessage* message) {
    // The base class sees every message first, including the two that switch the lanes.
    OrnProp::Message(message);
    switch (message->id) {
    case kMsgDeactivate:
        SwitchLanes(false);
        return;
    case kMsgActivate:
        SwitchLanes(true);
        gb.gameStateData.SetEnemyEncountered(kCrossingEnemyKind, true);
        return;
    default:
        return;
    }
}
