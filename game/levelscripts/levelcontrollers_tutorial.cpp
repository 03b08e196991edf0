// The gym tutorial of the first level: its lessons, their tests, the glow and the hand-over.
#include <cstdio>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/character.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/gameglobals.h"
#include "game/hero/collectable.h"
#include "game/hero/hero.h"
#include "game/hero/herohudface.h"
#include "game/levelscripts/levelcontrollers.h"

namespace {
// Cutscenes of the lessons, in the order the states play them.
enum {
    kCutsceneLevelIntro = 1,
    kCutsceneIntro = 81,
    kCutsceneCamera = 84,
    kCutsceneJumpCrate = 85,
    kCutsceneJumpCrateComplete = 91,
    kCutsceneClimbTop = 92,
    kCutsceneShimmy = 95,
    kCutsceneShimmyPullUp = 96,
    kCutsceneToolPickup = 97,
    kCutsceneGlorb = 98,
    kCutsceneEnd = 99,
};
// The level intro's flags and queue flag.
const int kLevelIntroFlags = 4;
// Seconds of activity the camera and shimmy tests want.
const float kActivityTime = 1.0f;
// Bare messages: activate and deactivate a trigger or pickup, open the door, make a pickup
// appear, hand the drink can over.
const int kMsgOpen = 53;
const int kMsgAppear = 64;
const int kMsgHandOver = 49;
const int kStateShimmy = 13;
const int kStateShimmyPullUp = 14;

// A blip of -1 (none, or the radar was full) is left alone.
void ShowBlip(int blip, bool show) {
    if (blip != -1) FrontEnd_Radar_ShowBlip(blip, show);
}

void Send(OrnProp* p, int id) {
    if (!p) return;
    OrnMessage m{id};
    p->Message(&m);
}

const char* const kStateNames[kTutorialStates] = {
    "IntroWait", "LevelIntro", "Intro",        "Camera",     "JumpCrate", "JumpCrateComplete",
    "ClimbTop",  "Shimmy",     "ShimmyPullUp", "ToolPickup", "Glorb",     "End",
    "Finished",  "Idle"};

// The named prop, or none (reported).
OrnProp* Named(const char* name) {
    OrnProp* p = OrnSceneManager::PropResolver_Resolve(name);
    if (!p) OSReport("Warning: Tutorial1AProp: no prop \"%s\"; its steps are skipped\n", name);
    return p;
}

// The first prop of a type, or none (reported).
OrnProp* OfType(const char* type) {
    OrnProp* p = gb.sceneManager ? gb.sceneManager->FindProp(type) : nullptr;
    if (!p)
        OSReport("Warning: Tutorial1AProp: no prop of type \"%s\"; its steps are skipped\n", type);
    return p;
}
} // namespace

// Asks whether "trace" is on the command line, whatever its value. The controllers keep the answer
// in traceOn instead of asking at each update.
bool LevelControllers_TraceSwitch() {
    return System_GetCommandLineParameter("trace", false) != nullptr;
}

// While player control is off the lesson tests read gb.nullInput, so movement on the real sticks
// does not count towards a lesson.
NyxInput* Tutorial_HeroInput() {
    return gb.playerControlEnabled ? gb.input : gb.nullInput;
}

// Indexed by state number, so the rows must keep the order of the states and of kStateNames. The
// first slot runs on entry, the third at each update. NextState adds one to the state, which makes
// the row order the order of the lessons too. Idle has no functions, so nothing here leads out of
// it.
const ImmediateFSM<Tutorial1AProp>::State Tutorial1AProp::actionStates[kTutorialStates] = {
    {nullptr, nullptr, &Tutorial1AProp::IntroWaitUpdate, nullptr},
    {&Tutorial1AProp::LevelIntroInit, nullptr, &Tutorial1AProp::LevelIntroUpdate, nullptr},
    {&Tutorial1AProp::IntroInit, nullptr, &Tutorial1AProp::IntroUpdate, nullptr},
    {&Tutorial1AProp::CameraInit, nullptr, &Tutorial1AProp::CameraUpdate, nullptr},
    {&Tutorial1AProp::JumpCrateInit, nullptr, &Tutorial1AProp::JumpCrateUpdate, nullptr},
    {&Tutorial1AProp::JumpCrateCompleteInit, nullptr, &Tutorial1AProp::JumpCrateCompleteUpdate,
     nullptr},
    {&Tutorial1AProp::ClimbTopInit, nullptr, &Tutorial1AProp::ClimbTopUpdate, nullptr},
    {&Tutorial1AProp::ShimmyInit, nullptr, &Tutorial1AProp::ShimmyUpdate, nullptr},
    {&Tutorial1AProp::ShimmyPullUpInit, nullptr, &Tutorial1AProp::ShimmyPullUpUpdate, nullptr},
    {&Tutorial1AProp::ToolPickupInit, nullptr, &Tutorial1AProp::ToolPickupUpdate, nullptr},
    {&Tutorial1AProp::GlorbInit, nullptr, &Tutorial1AProp::GlorbUpdate, nullptr},
    {&Tutorial1AProp::EndInit, nullptr, &Tutorial1AProp::EndUpdate, nullptr},
    {nullptr, nullptr, &Tutorial1AProp::FinishedUpdate, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

void Tutorial1AProp::LoadDone() {
    OrnProp::LoadDone();
    glorbLessonDone = false;
    enabled = true;
    traceOn = LevelControllers_TraceSwitch();
    glowProp = nullptr;
    glowBlip = -1;
    for (int& b : blips)
        b = -1;
    // Skipping starts at End, which plays no cutscene while tutorialActive is false and goes on to
    // the hand-over. Otherwise the level intro comes first.
    if (gb.skipTutorials) {
        gb.tutorialActive = false;
        fsm.Init(actionStates, kTutorialEnd, this);
    } else {
        gb.tutorialActive = true;
        fsm.Init(actionStates, kTutorialLevelIntro, this);
    }
}

void Tutorial1AProp::Deinit() {
    NyxProp::Deinit();
    gb.tutorialActive = false;
    // Clears the hero's target if it is still the prop set here, and leaves a target set elsewhere
    // alone. The comparison needs glowProp, so it comes before the pointers are cleared.
    if (hero && gb.HeroCharacter() == hero && Hero_TutorialTarget() == glowProp)
        Hero_SetTutorialTarget(nullptr);
    hero = nullptr;
    glowProp = nullptr;
}

bool Tutorial1AProp::ToolCollected() const {
    return weaponPart && weaponPart->IsPartCollected();
}

void Tutorial1AProp::Resolve() {
    OrnProp::Resolve();
    hero = gb.HeroCharacter();
    for (int i = 0; i < kTriggers; i++) {
        char name[16];
        snprintf(name, sizeof name, "TUT_%d", i + 1);
        triggers[i] = Named(name);
        // A trigger stays off until the Init of its lesson activates it.
        Send(triggers[i], kMsgDeactivate);
    }
    gymDoor = Named("GymDoor1");
    OrnProp* tool = OfType("LIGHTGUN_LIGHTFITTING");
    weaponPart = OrnPropCreation_AsBuilt<WeaponPart>(tool);
    if (tool && !weaponPart)
        OSReport("Warning: Tutorial1AProp: \"LIGHTGUN_LIGHTFITTING\" is no weapon part; its steps "
                 "are skipped\n");
    // Held back until ShimmyInit or End enables it.
    if (weaponPart) weaponPart->Disable();
    for (int i = 0; i < kBatteries; i++) {
        char name[16];
        snprintf(name, sizeof name, "TutBatt_%02d", i + 1);
        batteries[i] = OrnSceneManager::PropResolver_Resolve(name);
    }
    if (hero && Hero_TutorialTarget() == glowProp) Hero_SetTutorialTarget(nullptr);
    glowProp = nullptr;
    glowValue = 1.0f;
    glowRising = true;
    glowBlip = -1;
    ladder = OfType("LADDER");
    crate = Named("Tut_Crate");
    shimmyBar = OfType("GYMSHIMMY");
    glorb = Named("Glorb1");
    // The order has to match kBlipLadder, kBlipCrate, kBlipShimmy and kBlipGlorb, which the
    // lessons use as indices into blips.
    OrnProp* marked[kBlips] = {ladder, crate, shimmyBar, glorb};
    for (int i = 0; i < kBlips; i++) {
        blips[i] = marked[i] ? FrontEnd_Radar_AddBlip(kBlipTutorial, marked[i], true) : -1;
        ShowBlip(blips[i], false);
    }
    glorbTrigger = Named("Glorb1Trigger");
    cutsceneTrigger = Named("CS1A_05Trigger");
    // With the tool already collected there is nothing to teach: the glorb is not deactivated, and
    // LevelIntroUpdate calls End once the intro is over.
    if (ToolCollected()) gb.tutorialActive = false;
    if (gb.tutorialActive) Send(glorb, kMsgDeactivate);
}

void Tutorial1AProp::Reset() {
    OrnProp::Reset();
    // Leaves one update's worth of time, which the next Update takes off before the state runs.
    SetTimer(gUpdateTimeDelta);
}

void Tutorial1AProp::SetTimer(float t) {
    timer = t;
    timerRunning = true;
}

// The timer is lowered before the state runs, so a lesson acts in the very update in which its
// time runs out. The glow comes after the state and so already works on a prop the lesson has just
// chosen.
void Tutorial1AProp::Update() {
    if (!enabled) return;
    NyxProp::Update();
    if (timerRunning && timer > 0.0f) timer -= gUpdateTimeDelta;
    const int before = State();
    fsm.Update(this);
    UpdateGlow();
    const int now = State();
    // A lesson forced again after timing out shows as its state once more.
    if (traceOn && (now != before || stateForced) && now >= 0 && now < kTutorialStates)
        OSReport("tutorial: state %s\n", kStateNames[now]);
    stateForced = false;
}

void Tutorial1AProp::UpdateGlow() {
    if (!glowProp || !glowProp->model) return;
    Model* m = glowProp->model;
    // The model's colour is the running value: it climbs to 1, turns, falls to kTutorialGlowLow
    // and turns again. Clamping at both ends keeps a long time step from overshooting.
    glowValue = m->colour.x;
    const float step = kTutorialGlowRate * gUpdateTimeDelta;
    if (glowRising) {
        glowValue += step;
        if (glowValue >= 1.0f) {
            glowValue = 1.0f;
            glowRising = false;
        }
    } else {
        glowValue -= step;
        if (glowValue <= kTutorialGlowLow) {
            glowValue = kTutorialGlowLow;
            glowRising = true;
        }
    }
    m->colour.x = m->colour.y = m->colour.z = glowValue;
}

// Moves the highlight, which is the glow, the radar blip and the hero's target, to another prop;
// null with a blip of -1 ends it. The old prop gets its full colour back, as it may have been
// caught in mid-pulse. Passing the same prop again changes nothing, so a repeated lesson keeps its
// glow.
void Tutorial1AProp::SetGlowProp(OrnProp* prop, int blip) {
    if (prop == glowProp) return;
    if (glowProp && glowProp->model)
        glowProp->model->colour.x = glowProp->model->colour.y = glowProp->model->colour.z = 1.0f;
    ShowBlip(glowBlip, false);
    glowProp = prop;
    glowValue = 1.0f;
    glowRising = true;
    glowBlip = blip;
    ShowBlip(blip, true);
    if (hero) Hero_SetTutorialTarget(prop);
}

// Only notes what has been reported; the lesson tests read the flags in their next update. A flag
// stays set until the Init of its lesson clears it.
void Tutorial1AProp::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgTutorialOnCrate:
        onCrate = true;
        break;
    case kMsgTutorialOnLadder:
        atTop = true;
        break;
    case kMsgTutorialNearGlorb:
        nearGlorb = true;
        break;
    default:
        break;
    }
}

// ---- the tests ----

bool Tutorial1AProp::StickOffCentre(bool cameraStick) const {
    const NyxInput* in = Tutorial_HeroInput();
    if (!in) return false;
    const float x = cameraStick ? in->subStickX : in->stickX;
    const float y = cameraStick ? in->subStickY : in->stickY;
    // stickMask rules out the x axis alone; y counts either way. There is no dead zone here, so a
    // value other than 0 is enough.
    return (!gb.stickMask && x != 0.0f) || y != 0.0f;
}

// Adds up active time and does not start over after a pause: 0.7 s, a rest and another 0.4 s pass
// the one-second test. The tests share moveTime, so the Init of a lesson has to zero it.
bool Tutorial1AProp::AccumulateWhile(bool active) {
    if (active) moveTime += gUpdateTimeDelta;
    return moveTime >= kActivityTime;
}

bool Tutorial1AProp::IsCameraMoving() {
    return AccumulateWhile(StickOffCentre(true));
}

bool Tutorial1AProp::IsMoving() {
    return AccumulateWhile(StickOffCentre(false));
}

bool Tutorial1AProp::IsShimmyActive() {
    // Without a hero nobody shimmies.
    if (!hero) return false;
    if (hero->fsm.GetState() == kStateShimmy) moveTime += gUpdateTimeDelta;
    return moveTime > kActivityTime;
}

bool Tutorial1AProp::IsShimmyPullUpActive() {
    // Remembered, so a pull-up seen in a single update is enough.
    if (hero && hero->fsm.GetState() == kStateShimmyPullUp) pullUpSeen = true;
    return pullUpSeen;
}

// ---- lessons ----

void Tutorial1AProp::NextState() {
    fsm.SetState(this, State() + 1);
}

void Tutorial1AProp::ForceState(int state) {
    fsm.SetState(this, state, true);
    stateForced = true;
}

// Loads the timer without starting it. DefaultUpdate starts it when the cutscene is over, so the
// player has the full lesson time after the explanation.
void Tutorial1AProp::DefaultInit(int cutscene) {
    Cutscene::Play(cutscene, 1, false);
    lessonDone = false;
    timerRunning = false;
    moveTime = 0.0f;
    timer = kTutorialLessonTime;
}

// Runs one lesson. The test is tried at each update until it passes, even during the cutscene;
// passing plays the chime, ends the highlight and sets the timer to completionTime. With 0 the
// timer is spent at once, so the same update stops the cutscene and moves on. If the lesson time
// runs out first, the state is forced again, and its Init replays the cutscene.
void Tutorial1AProp::DefaultUpdate(Test test, float completionTime) {
    if (!timerRunning && !Cutscene::IsActive(-1)) SetTimer(kTutorialLessonTime);
    if (!lessonDone) {
        lessonDone = (this->*test)();
        if (lessonDone) {
            NyxSound_Play(kSoundTutorialChime, 0, -1);
            SetGlowProp(nullptr, -1);
            // SetTimer also marks the timer as running, so the check at the top does not load the
            // lesson time again.
            SetTimer(completionTime);
        }
    }
    if (timer > 0.0f) return;
    if (lessonDone) {
        if (Cutscene::IsActive(-1)) Cutscene::Stop();
        NextState();
    } else if (!Cutscene::IsActive(-1)) {
        ForceState(State());
    }
}

void Tutorial1AProp::IntroWaitUpdate() {
    NextState();
}

void Tutorial1AProp::LevelIntroInit() {
    Cutscene::Play(kCutsceneLevelIntro, kLevelIntroFlags, true);
}

void Tutorial1AProp::LevelIntroUpdate() {
    if (Cutscene::IsActive(-1)) return;
    if (ToolCollected()) {
        End();
        ForceState(kTutorialIdle);
    } else {
        NextState();
    }
}

void Tutorial1AProp::IntroInit() {
    Cutscene::Play(kCutsceneIntro, 1, false);
}

void Tutorial1AProp::IntroUpdate() {
    if (!Cutscene::IsActive(-1)) NextState();
}

void Tutorial1AProp::CameraInit() {
    DefaultInit(kCutsceneCamera);
}

void Tutorial1AProp::CameraUpdate() {
    DefaultUpdate(&Tutorial1AProp::IsCameraMoving, 0.0f);
}

void Tutorial1AProp::JumpCrateInit() {
    DefaultInit(kCutsceneJumpCrate);
    // Cleared before the trigger is activated, so a message sent during the activation is not
    // lost.
    onCrate = false;
    Send(triggers[0], kMsgActivate);
    SetGlowProp(crate, blips[kBlipCrate]);
}

void Tutorial1AProp::JumpCrateUpdate() {
    DefaultUpdate(&Tutorial1AProp::IsOnCrate, 0.0f);
}

void Tutorial1AProp::JumpCrateCompleteInit() {
    DefaultInit(kCutsceneJumpCrateComplete);
}

void Tutorial1AProp::JumpCrateCompleteUpdate() {
    // No test and no time limit here: the state lasts as long as its cutscene.
    if (!Cutscene::IsActive(-1)) NextState();
}

void Tutorial1AProp::ClimbTopInit() {
    DefaultInit(kCutsceneClimbTop);
    atTop = false;
    SetGlowProp(ladder, blips[kBlipLadder]);
    Send(triggers[1], kMsgActivate);
}

void Tutorial1AProp::ClimbTopUpdate() {
    DefaultUpdate(&Tutorial1AProp::IsAtTop, 0.0f);
}

void Tutorial1AProp::ShimmyInit() {
    if (weaponPart) {
        weaponPart->Enable();
        Send(weaponPart, kMsgAppear);
    }
    DefaultInit(kCutsceneShimmy);
    SetGlowProp(shimmyBar, blips[kBlipShimmy]);
}

void Tutorial1AProp::ShimmyUpdate() {
    DefaultUpdate(&Tutorial1AProp::IsShimmyActive, 0.0f);
}

void Tutorial1AProp::ShimmyPullUpInit() {
    DefaultInit(kCutsceneShimmyPullUp);
    SetGlowProp(nullptr, -1);
    pullUpSeen = false;
}

void Tutorial1AProp::ShimmyPullUpUpdate() {
    DefaultUpdate(&Tutorial1AProp::IsShimmyPullUpActive, 0.0f);
}

void Tutorial1AProp::ToolPickupInit() {
    DefaultInit(kCutsceneToolPickup);
    Send(glorb, kMsgAppear);
}

void Tutorial1AProp::ToolPickupUpdate() {
    if (!Cutscene::IsActive(-1)) NextState();
}

void Tutorial1AProp::GlorbInit() {
    Cutscene::Play(kCutsceneGlorb, 1, false);
    SetTimer(kTutorialLessonTime);
    nearGlorb = false;
    lessonDone = false;
    moveTime = 0.0f;
    Send(triggers[2], kMsgActivate);
    SetGlowProp(glorb, blips[kBlipGlorb]);
}

void Tutorial1AProp::GlorbUpdate() {
    if (Cutscene::IsActive(-1)) return;
    // Once the stick has been used for one second in total, IsMoving stays true and refills the
    // timer at each update, so the lesson then waits without limit. It is forced again only for a
    // player who has hardly moved.
    if (IsMoving()) SetTimer(kTutorialLessonTime);
    if (!lessonDone) {
        lessonDone = nearGlorb;
        if (lessonDone) {
            NyxSound_Play(kSoundTutorialChime, 0, -1);
            // Undoes the refill above, so the lesson ends in this same update.
            timer = 0.0f;
            SetGlowProp(nullptr, -1);
            Send(glorbTrigger, kMsgActivate);
            Send(glorb, kMsgActivate);
        }
    }
    if (timer > 0.0f) return;
    if (lessonDone) {
        glorbLessonDone = true;
        NextState();
    } else {
        ForceState(kTutorialGlorb);
    }
}

void Tutorial1AProp::EndInit() {
    if (gb.tutorialActive) Cutscene::Play(kCutsceneEnd, 1, false);
}

void Tutorial1AProp::EndUpdate() {
    if (Cutscene::IsActive(-1)) return;
    // The next state is chosen before End runs, because End clears tutorialActive.
    ForceState(gb.tutorialActive ? kTutorialFinished : kTutorialIdle);
    End();
}

void Tutorial1AProp::FinishedUpdate() {
    enabled = false;
    fsm.SetState(this, kTutorialIdle);
}

// Hands the level over to normal play. If the tutorial was skipped or the tool is already
// collected, the glorb is handed over here and the controller switches itself off. The door, the
// triggers and the batteries are dealt with in either case. Send passes over props that were not
// found.
void Tutorial1AProp::End() {
    const bool collected = ToolCollected();
    if (gb.skipTutorials || collected) {
        Send(glorb, kMsgHandOver);
        Send(glorbTrigger, kMsgActivate);
        // The counterpart of Disable in Resolve: a skipped tutorial does not go through
        // ShimmyInit, so the part would otherwise stay disabled.
        if (weaponPart && !collected) weaponPart->Enable();
        enabled = false;
    }
    // Set when the glorb lesson is completed, so a skipped tutorial leaves this trigger alone.
    if (glorbLessonDone) Send(cutsceneTrigger, kMsgActivate);
    gb.tutorialActive = false;
    Send(gymDoor, kMsgOpen);
    for (OrnProp* t : triggers)
        Send(t, kMsgDeactivate);
    for (OrnProp* b : batteries)
        Send(b, kMsgAppear);
}
