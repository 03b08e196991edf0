// Gates, water grates and the sky gate's controller.
#include "game/framework/character.h"
#include "game/props/switches/gate.h"

#include "console/os/os.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/scene/creationtable.h"
#include "engine/core/str.h"
#include "engine/fx/animscript.h"
#include "engine/render/boundingvolume.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/props/platforms/platform.h"

namespace {

// The clock door's push on the hero, per update, along the way out of the door.
const float kClockDoorPush = 320.0f;
// The culling box of a gate's model grows by this much on every side (the door swings out).
const float kBoundsGrow = 100.0f;
const float kWaterGrateCloseTime = 30.0f;

// The module holds a pointer to the manager's pointer, and either may be null; callers must test
// the result.
OrnCollisionManager* Collision() {
    OrnCollisionManager** c = NyxProp_Module().collisionManager;
    return c ? *c : nullptr;
}

bool IsClockDoorPart(const char* name) {
    return Str_CompareIgnoreCase(name, "c_door_clock") == 0 ||
           Str_CompareIgnoreCase(name, "c_door_clock01") == 0;
}

} // namespace

// The result says whether the line belonged to this key, not whether a sound was found. A missing
// value or an unknown event name still answers true, so the caller stops looking, and *sound keeps
// what it had: after "OpenSound" with an unknown name a gate type still has kSoundGateOpen from
// Init.
bool Gate_LoadSoundKey(OrnIniLine* line, const char* key, int* sound, const char* owner) {
    if (!line->IsField(key)) return false;
    const char* name = nullptr;
    if (!line->AsString(0, &name) || !name) {
        OSReport("Warning: %s: \"%s\" has no value; it stays %d\n", owner, key, *sound);
        return true;
    }
    const int event = NyxSound_ResolveSound(name);
    if (event > 0)
        *sound = event;
    else
        OSReport("Warning: %s: \"%s\" names no sound event \"%s\"; it stays %d\n", owner, key, name,
                 *sound);
    return true;
}

// ---- the descriptor ----

void GateDescriptor::Init() {
    NyxPropDescriptor::Init();
    openAnim = nullptr;
    openSound = kSoundGateOpen;
    closeSound = kSoundGateClose;
}

bool GateDescriptor::LoadLine(OrnIniLine* line) {
    const char* owner = name ? name : "gate";
    if (Gate_LoadSoundKey(line, "OpenSound", &openSound, owner)) return true;
    if (Gate_LoadSoundKey(line, "CloseSound", &closeSound, owner)) return true;
    return NyxPropDescriptor::LoadLine(line);
}

// A type without an "open" animation still works as a gate: OpenAnim_Ended then answers true, so
// opening and closing last only until the next update.
void GateDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    openAnim = animScript ? animScript->GetAnim("open") : nullptr;
    if (!openAnim)
        OSReport("Warning: gate %s: no \"open\" animation; the door does not move\n",
                 name ? name : "?");
}

// ---- the gate ----

const ImmediateFSM<Gate>::State Gate::kStates[4] = {
    {&Gate::OpenInit, nullptr, nullptr, nullptr},
    {&Gate::OpeningInit, nullptr, &Gate::OpeningUpdate, nullptr},
    {&Gate::ClosedInit, nullptr, nullptr, nullptr},
    {&Gate::ClosingInit, nullptr, &Gate::ClosingUpdate, nullptr},
};

void Gate::Init() {
    NyxProp::Init();
    playOnce.Init();
    sound = -1;
    isClockDoor = false;
    clockDoorCollisionInfo.word = 0;
    clockDoorCollisionInfo.enabled = false;
    clockDoorCollisionInfo.owner = this;
    clockDoorCollisionInfo.item = nullptr;
    stateMachine = ImmediateFSM<Gate>();
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
}

bool Gate::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return playOnce.LoadLine(*line);
}

void Gate::LoadDone() {
    OrnProp::LoadDone();
    // A gate whose play-once record is set starts open, since Message would ignore any later order
    // to open it.
    stateMachine.Init(kStates, playOnce.HasPlayed() ? kOpen : kClosed, this);
    if (animScript && model) animScript->Apply(model->animation, -1);
    if (descriptor && descriptor->name &&
        Str_CompareIgnoreCase(descriptor->name, "GATE_SOLAR") == 0)
        groupMask |= kGateSolarGroup;
    BoundingVolume* box = model ? model->GetBoundingVolume(-1) : nullptr;
    if (box) {
        for (int a = 0; a < 3; a++) {
            // Moving the corner by 100 needs 200 more size to grow both sides: a side from -50 to
            // 50 (min -50, size 100) becomes min -150, size 300, which ends at 150.
            box->min[a] -= kBoundsGrow;
            box->size[a] += 2.0f * kBoundsGrow;
        }
    }
}

// Answers true when the part is a clock door's and has been taken over here, false to leave it to
// the caller. The door gets a collision record of its own, apart from collisionInfo, so PushHero
// can switch it off without touching the rest of the gate. A call with `first` false reloads into
// clockDoorCollisionInfo.item, so a call with `first` true has to come before it.
bool Gate::TakeCollisionPart(int subObject, bool first) {
    if (!model || !IsClockDoorPart(model->GetSubObjectName(subObject))) return false;
    OrnCollisionManager* collision = Collision();
    NyxPropDescriptor* d = Descriptor();
    if (collision) {
        if (first)
            collision->AddModel(model, subObject, ORN_COLLISION_DYNAMIC, &clockDoorCollisionInfo,
                                d ? d->materialID : 0);
        else
            collision->ReLoadModel(clockDoorCollisionInfo.item, model, subObject);
    }
    clockDoorCollisionInfo.enabled = true;
    isClockDoor = true;
    return true;
}

void Gate::Deinit() {
    NyxProp::Deinit();
    stateMachine.Deinit(this);
    NyxSound_Stop(&sound);
}

void Gate::Update() {
    NyxProp::Update();
    // The state machine runs before PushHero and Trace, so both see the state this update has led
    // to.
    stateMachine.Update(this);
    OrnCollisionManager* collision = Collision();
    if (collision && collisionInfo.item) collision->ForceUpdate(collisionInfo.item);
    if (isClockDoor) PushHero();
    Trace();
}

// Acts only while the door is closing and the hero's wall contact is this gate. If he stands 30
// away in x and 40 in z at the same height, the length is 50, the direction (0.6, 0, 0.8), and his
// velocity grows by 192 in x and 256 in z. Height counts in the length but is not pushed, so a
// hero far above or below gets a weaker push.
void Gate::PushHero() {
    Character* hero = gb.HeroCharacter();
    bool pushing = false;
    if (hero && hero->movement.wallProp == this && State() == kClosing && matrix) {
        OrnVector3 away = hero->movement.pos - matrix->GetTranslation();
        const float length = away.Magnitude();
        if (length > 0.0f) {
            away = away * (1.0f / length);
            hero->movement.vel.x += kClockDoorPush * away.x;
            hero->movement.vel.z += kClockDoorPush * away.z;
        }
        pushing = true;
    }
    // The door's collision is off while it pushes the hero and comes back on the first update
    // without a push.
    clockDoorCollisionInfo.enabled = !pushing;
}

void Gate::Trace() {
    // At a change only: a level may hold many gates of one type standing still for minutes.
    if (trace.Changed(State()))
        OSReport("gate: %s state %d\n", descriptor && descriptor->name ? descriptor->name : "?",
                 State());
}

// Once playOnce has played, every message is dropped, those for NyxProp included. Open is taken
// only from closed or closing and close only from open or opening, so a repeated order does not
// restart the sound. kMsgGateOpened and kMsgGateClosed go straight to the end state with no swing
// or sound.
void Gate::Message(OrnMessage* msg) {
    if (playOnce.HasPlayed()) return;
    GateDescriptor* d = Type();
    switch (msg->id) {
    case kMsgGateOpen:
        if (stateMachine.IsState(kClosed, kClosing, -1)) {
            SetState(kOpening);
            StartSound(d ? d->openSound : kSoundGateOpen);
        }
        return;
    case kMsgGateClose:
        if (stateMachine.IsState(kOpen, kOpening, -1)) {
            SetState(kClosing);
            StartSound(d ? d->closeSound : kSoundGateClose);
        }
        return;
    case kMsgGateOpened:
        SetState(kOpen);
        return;
    case kMsgGateClosed:
        SetState(kClosed);
        return;
    default:
        NyxProp::Message(msg);
    }
}

void Gate::StartSound(int event) {
    // `sound` holds a single handle, so the old sound must stop before the new one overwrites it;
    // otherwise nothing could stop it later.
    NyxSound_Stop(&sound);
    OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    sound = NyxSound_Play3d(event, &at, 0, -1, 0.0f, 0.0f);
}

void OpenAnim_Play(OrnAnimScript* script, OrnAnim* open, float speed, int flags) {
    if (script && open) script->SetAnim(open, speed, 0.0f, flags);
}

// Shows the open pose without a swing: speed 0 keeps the animation still, and the jump comes after
// SetAnim because it acts on the animation just set.
void OpenAnim_ShowOpen(OrnAnimScript* script, OrnAnim* open) {
    if (!script || !open) return;
    script->SetAnim(open, 0.0f, 0.0f, 0);
    script->JumpToPos(1.0f);
}

// With nothing to play it answers true, so that a waiting state can move on instead of waiting
// forever.
bool OpenAnim_Ended(const OrnAnimScript* script, const OrnAnim* open) {
    if (!script || !open) return true;
    return (script->current.state & kAnimStateEnded) != 0;
}

void Gate::PlayOpen(float speed, int setFlags) {
    OpenAnim_Play(animScript, Type() ? Type()->openAnim : nullptr, speed, setFlags);
}

bool Gate::OpenEnded() const {
    return OpenAnim_Ended(animScript, Type() ? Type()->openAnim : nullptr);
}

void Gate::OpenInit() {
    OpenAnim_ShowOpen(animScript, Type() ? Type()->openAnim : nullptr);
    NyxSound_Stop(&sound);
}

void Gate::OpeningInit() {
    PlayOpen(1.0f, 0);
    // Recorded when the opening starts, not when it ends. For a play-once gate this shuts out all
    // further messages from here on, and OpeningUpdate alone brings it to open.
    playOnce.Play();
}

void Gate::OpeningUpdate() {
    if (OpenEnded()) SetState(kOpen);
}

// Speed 0 with the restart flag holds the "open" animation at its start, which is the closed pose.
void Gate::ClosedInit() {
    PlayOpen(0.0f, kSetAnimRestart);
    NyxSound_Stop(&sound);
}

void Gate::ClosingInit() {
    // Closing is the "open" animation run backwards. No restart flag is passed, as a close may
    // arrive while the door is only partly open.
    PlayOpen(-1.0f, 0);
}

void Gate::ClosingUpdate() {
    if (OpenEnded()) SetState(kClosed);
}

// ---- the water grate ----

void WaterGrate::Init() {
    Gate::Init();
    // A new grate stays open once opened; only kMsgSectionRestart turns the automatic closing on.
    closeTimer = 0.0f;
    autoClose = false;
}

bool WaterGrate::LoadLine(OrnIniLine* line) {
    return Gate::LoadLine(line);
}

void WaterGrate::Resolve() {
    OrnProp::Resolve();
}

// The timer is filled on each opening, even with autoClose off, but Update counts it down only
// while autoClose is on.
void WaterGrate::OpenInit() {
    Gate::OpenInit();
    closeTimer = kWaterGrateCloseTime;
}

void WaterGrate::Update() {
    Gate::Update();
    if (autoClose && closeTimer > 0.0f) {
        // With steps of 0.5 the 30 run out after 60 updates. The state is then set directly and
        // not through Message, so this closing plays no sound.
        closeTimer -= gUpdateTimeDelta;
        if (closeTimer <= 0.0f) {
            closeTimer = 0.0f;
            SetState(kClosing);
        }
    }
}

// Both orders are handled before Gate::Message, so they work even on a grate whose playOnce has
// played. A restart shuts the grate at once and leaves the timer at 0, so nothing counts down
// until it next opens. kMsgWaterGone ends the automatic closing and opens the grate for good
// unless a close is ordered.
void WaterGrate::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgSectionRestart:
        SetState(kClosed);
        autoClose = true;
        closeTimer = 0.0f;
        return;
    case kMsgWaterGone:
        autoClose = false;
        if (State() != kOpen) SetState(kOpening);
        return;
    default:
        Gate::Message(msg);
    }
}

// ---- the sky gate's controller ----

void SkyGateController::Init() {
    NyxProp::Init();
    onClose.Init();
    platform = nullptr;
    platformID = 0;
    areaOccupied = false;
    closePending = false;
}

bool SkyGateController::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    if (onClose.LoadLine(line, "OnClose")) return true;
    return line->LoadInt("platformID", &platformID);
}

void SkyGateController::LoadDone() {
    OrnProp::LoadDone();
}

void SkyGateController::Resolve() {
    OrnProp::Resolve();
    onClose.Resolve();
    // An ID of 0 or less means no platform and gives no warning. AsBuilt turns a prop of another
    // class into null, so a wrong ID is reported just like an unknown one.
    OrnProp* found = platformID > 0 ? OrnSceneManager::PropResolver_Resolve(platformID) : nullptr;
    platform = OrnPropCreation_AsBuilt<Platform>(found);
    if (platformID > 0 && !platform)
        OSReport("Warning: SkyGateController %d: \"platformID\" %d names no platform; the gate "
                 "closes without holding one\n",
                 id, platformID);
}

void SkyGateController::SendPlatform(int messageId) {
    if (!platform) return;
    OrnMessage m{messageId};
    platform->Message(&m);
}

// An empty area closes at once. An occupied one stops the platform and leaves the close to Update;
// asking again meanwhile sends another stop, but onClose still goes out once.
void SkyGateController::CloseCheck() {
    if (areaOccupied) {
        SendPlatform(kMsgPlatformStop);
        closePending = true;
    } else {
        onClose.Send();
    }
}

void SkyGateController::Update() {
    NyxProp::Update();
    if (closePending && !areaOccupied) {
        // The close events go out before the platform starts again. Without a platform the delayed
        // close works just the same.
        onClose.Send();
        SendPlatform(kMsgPlatformStart);
        closePending = false;
    }
}

// areaOccupied is a flag and not a count: two enters followed by one exit leave the area empty.
// The two shuttle-area messages are swallowed here and do not reach NyxProp.
void SkyGateController::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgSkyAreaEnter:
        areaOccupied = true;
        return;
    case kMsgSkyAreaExit:
        areaOccupied = false;
        return;
    case kMsgEnterShuttleArea01:
    case kMsgExitShuttleArea01:
        return;
    case kMsgGateClose:
        CloseCheck();
        return;
    default:
        NyxProp::Message(msg);
    }
}
