/*
 * Drives the opponent in the sumo minigame through a state machine that pushes him and the hero
 * along the z axis until one of them is thrown or falls. State inits start a clip through SetAnim,
 * which also tells the hero which clip goes with it; the updates then wait on AnimEnded, a timer
 * or ground contact to choose the next state. A push moves both characters by the same step, so
 * their spacing is kept. Ordinary pushes return to play, while the last pushes lead to a win or
 * loss, reported to the minigame from the player's side.
 */
#include "engine/collision/colmanager.h"
#include "engine/core/globals.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/cutscene/trelliplayer.h"
#include "game/cutscene/voiceover.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/framework/shadownodes.h"
#include "game/minigames/sumo.h"

// Units per second, because MoveBoth scales it by the update time: the one-second last push
// carries both characters about 90 units along z.
const OrnVector3 Sumo::forwardPushVel(0.0f, 0.0f, 90.0f);
const OrnVector3 Sumo::fallVelocity(0.0f, 200.0f, -200.0f);
const OrnVector3 Sumo::fallVelocityDorvin(0.0f, 500.0f, 200.0f);
const OrnVector3 Sumo::dorvinStartOffset(0.0f, 0.0f, 60.0f);

namespace {

// The clips, how they play, and the wrestling clip the hero plays with each (message 71);
// kNoHeroClip: none.
enum { kNoHeroClip = -2, kHeroIdleClip = 4 };
struct SumoClip {
    const char* name;
    float speed, blend;
    // Sent to the hero as the message code. Only -2 means no message; the -1 of Grapple01 is a
    // real code and does reach him.
    int heroClip;
};
// Indexed by the kSumoAnim ids, so a row's place must match its id; a row inserted in the middle
// shifts every later clip.
const SumoClip kSumoClips[kSumoAnims] = {
    {"Idle01", 1.0f, 1.0f, kNoHeroClip},
    {"Idle02", 1.0f, 1.0f, kNoHeroClip},
    {"Grapple01", 1.0f, 0.5f, -1},
    {"PushForward01", 1.0f, 0.5f, 1},
    {"PushBackward01", 1.0f, 0.5f, 0},
    {"FallEntry01", 1.0f, 1.0f, kNoHeroClip},
    {"FallExit01", 1.0f, 1.0f, kNoHeroClip},
    {"WinningPush01", 1.0f, 1.0f, 2},
    {"Winner01", 1.0f, 1.0f, 3},
    {"Loser01", 1.0f, 1.0f, kNoHeroClip},
};

using StateFn = void (Character::*)();
// Casts a Sumo member function to the Character type that the state machine holds. Calling through
// it is valid only on a real Sumo, which Reset ensures by passing this.
template <typename F> StateFn S(F f) {
    return static_cast<StateFn>(f);
}

// Rows must follow the order of the state ids given to SetState. The functions stand as init,
// deinit and update; the row of nulls is a state in which nothing runs.
const ImmediateFSM<Character>::State SumoStatesTable[] = {
    {S(&Sumo::StateIdleInit), nullptr, nullptr, nullptr},
    {S(&Sumo::StatePlayInit), nullptr, nullptr, nullptr},
    {S(&Sumo::StateWinInit), nullptr, S(&Sumo::StateWinUpdate), nullptr},
    {S(&Sumo::StateLoseInit), nullptr, S(&Sumo::StateLoseUpdate), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {S(&Sumo::StatePushForwardInit), nullptr, S(&Sumo::StatePushForwardUpdate), nullptr},
    {S(&Sumo::StatePushForwardLastInit), nullptr, S(&Sumo::StatePushForwardLastUpdate), nullptr},
    {S(&Sumo::StatePushBackwardInit), nullptr, S(&Sumo::StatePushBackwardUpdate), nullptr},
    {S(&Sumo::StatePushBackwardLastInit), nullptr, S(&Sumo::StatePushBackwardLastUpdate), nullptr},
    {S(&Sumo::StateFallInit), nullptr, S(&Sumo::StateFallUpdate), nullptr},
    {S(&Sumo::StateWinPushInit), S(&Sumo::StateWinPushDeinit), S(&Sumo::StateWinPushUpdate),
     nullptr},
};

const int kHitSound = 409;
const float kLastPushSeconds = 1.0f;
const int kPushLoops = 2;
const int kCelebrations = 2; // the result after the third
const float kSphereRadius = 40.0f;
const float kSphereHeight = 80.0f;

void SendHeroClip(int clip) {
    if (!gb.hero) return;
    Message_SetAnim m;
    m.id = kMsgSetAnim;
    m.code = clip;
    gb.HeroCharacter()->Message(&m);
}

} // namespace

// ---- the type ----

void SumoDescriptor::Init() {
    CharacterDescriptor::Init();
    for (OrnAnim*& a : anims)
        a = nullptr;
    shadowNodeList = DropShadowNodeList{};
}

void SumoDescriptor::LoadDone() {
    CharacterDescriptor::LoadDone();
    // Without a script the entries are null. The states cope with that because AnimEnded treats a
    // missing clip as finished, so they move on instead of waiting forever.
    for (int i = 0; i < kSumoAnims; i++)
        anims[i] = animScript ? animScript->GetAnim(kSumoClips[i].name) : nullptr;
    if (model) shadowNodeList.Init(model, gSumoShadowNodes);
    NyxTrelliPlayer::RegisterDropShadow("Sumo", gSumoShadowNodes);
}

void SumoDescriptor::Deinit() {
    shadowNodeList.Deinit();
    CharacterDescriptor::Deinit();
}

// ---- the wrestler ----

void Sumo::Init() {
    Character::Init();
    collisionInfo = OrnCollisionInfo{};
    collisionInfo.owner = this;
    collisionInfo.enabled = true;
    requested = nullptr;
    stateTimer = 0.0f;
    loopCount = 0;
    savedDorvinDrag = 0.0f;
}

void Sumo::LoadDone() {
    Character::LoadDone();
    // Runs while its minigame runs; rests only during cutscenes.
    groupMask &= ~kMiniGameRestBit;
    lastForwardLine = lastBackwardLine = -1;
    hitSound = 0;
    if (gb.collisionManager)
        gb.collisionManager->AddSphere(&movement.pos, kSphereRadius, kSphereHeight,
                                       OrnVector4(0.0f, 1.0f, 0.0f, 1.0f), ORN_COLLISION_DYNAMIC,
                                       &collisionInfo, 0);
}

void Sumo::Reset() {
    Character::Reset();
    movement.Reset();
    movement.motionFlags = kMotionSmoothYaw | kMotionSmoothToMotion;
    movement.angularDrag = kPi;
    // A zero step moves nothing but rebuilds the matrix from the position and yaw as they stand
    // after movement.Reset, so the model does not keep its old place.
    DoMove(OrnVector3(0.0f, 0.0f, 0.0f), this);
    stateTimer = 0.0f;
    loopCount = 0;
    fsm.Init(SumoStatesTable, kSumoIdle, this);
    collisionInfo.enabled = true;
}

void Sumo::Update() {
    // His own sphere is off during his update, so he does not collide with himself. The value held
    // on entry is put back afterwards, so a change to the flag inside Character::Update does not
    // last.
    const bool saved = collisionInfo.enabled;
    collisionInfo.enabled = false;
    Character::Update();
    collisionInfo.enabled = saved;
    // Zero means no hit sound is active; clearing a finished voice here lets the next projectile
    // start a new one.
    if (hitSound != 0 && !NyxSound_IsVoicePlaying(hitSound)) hitSound = 0;
}

void Sumo::Draw() {
    const bool saved = collisionInfo.enabled;
    collisionInfo.enabled = false;
    Character::Draw();
    if (gb.dropShadow && model)
        gb.dropShadow->AddList(model, &SumoType()->shadowNodeList, 1.0f, 1.0f, 0.0f, nullptr,
                               ORN_COLLISION_ALL);
    collisionInfo.enabled = saved;
}

void Sumo::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgProjectileCollision: {
        // Shots bounce off; the hit sound does not start again while it plays.
        static_cast<Message_ProjectileCollision*>(message)->handled = kProjectileReflect;
        if (hitSound == 0) {
            const OrnVector3 at = GetPosition();
            hitSound = NyxSound_Play3d(kHitSound, &at, 0, -1, 0.0f, 0.0f);
        }
        return;
    }
    case kMsgMiniGameSetUp:
        SetInitPos();
        SetAnim(kSumoAnimGrapple);
        return;
    default:
        Character::Message(message);
        return;
    }
}

void Sumo::SetAnim(int id) {
    const SumoClip& clip = kSumoClips[id];
    // The winning push is not sent to the hero again while it is already the current clip. Other
    // clips are sent on every call, so each repeat of a push asks for the hero's clip too.
    if (clip.heroClip != kNoHeroClip && !(id == kSumoAnimWinningPush && IsAnim(id)))
        SendHeroClip(clip.heroClip);
    OrnAnim* anim = descriptor ? SumoType()->anims[id] : nullptr;
    requested = anim;
    if (anim) animScript.SetAnim(anim, clip.speed, clip.blend, 0);
}

bool Sumo::IsAnim(int id) const {
    const OrnAnim* anim = descriptor ? SumoType()->anims[id] : nullptr;
    return anim && animScript.current.anim == anim;
}

// True once the requested clip has stopped or wrapped. While a different clip is still current the
// answer is false, so an end flag left by the previous clip is not taken for this one's.
bool Sumo::AnimEnded() const {
    if (!requested) return true;
    return animScript.current.anim == requested &&
           (animScript.current.state & (kAnimStateEnded | kAnimStateWrapped)) != 0;
}

void Sumo::SetInitPos() {
    Character* hero = gb.HeroCharacter();
    if (!hero) return;
    hero->movement.pos = GetPosition();
    // Half a turn from the wrestler's yaw makes the two face each other. It must be set before
    // DoMove, which builds the hero's matrix from it.
    hero->movement.rot.y = hero->movement.targetYaw = movement.rot.y + kPi;
    // The offset follows world z, whatever the wrestler's yaw: with him at z 100, the hero stands
    // at z 160.
    DoMove(dorvinStartOffset, hero);
}

void Sumo::DoMove(const OrnVector3& step, Character* who) {
    if (!who) return;
    who->movement.pos += step;
    if (who->matrix) {
        who->matrix->SetRotationPYR(OrnVector3(0.0f, who->movement.rot.y, 0.0f));
        who->matrix->SetTranslation(who->movement.pos);
    }
    if (who->model) who->model->SetLocalToWorldDirty();
}

// ---- states ----

void Sumo::StateIdleInit() {
    SetAnim(kSumoAnimIdle01);
}

void Sumo::StatePlayInit() {
    collisionInfo.enabled = false;
    SetAnim(kSumoAnimGrapple);
    if (Character* hero = gb.HeroCharacter())
        hero->movement.vel = hero->movement.accel = OrnVector3(0, 0, 0);
}

void Sumo::MoveBoth(float direction) {
    const OrnVector3 step = forwardPushVel * (direction * gUpdateTimeDelta);
    DoMove(step, this);
    DoMove(step, gb.HeroCharacter());
}

// Repeats the clip as often as needed, since the last pushes end by timer and not by a loop count.
void Sumo::PushStep(int anim, float direction) {
    if (AnimEnded()) SetAnim(anim);
    MoveBoth(direction);
}

void Sumo::StartPush(int anim, int firstLine, int lastLine, int* lastLineUsed) {
    stateTimer = 0.0f;
    SetAnim(anim);
    loopCount = 0;
    OrnVector3 at = GetPosition();
    VoiceOver::PlayRndRange(firstLine, lastLine, &at, lastLineUsed, nullptr);
}

void Sumo::StatePushForwardInit() {
    StartPush(kSumoAnimPushForward, 1, 6, &lastForwardLine);
}

void Sumo::StatePushForwardUpdate() {
    PushLoop(kSumoAnimPushForward, 1.0f);
}

void Sumo::StatePushBackwardInit() {
    StartPush(kSumoAnimPushBackward, 7, 12, &lastBackwardLine);
}

void Sumo::StatePushBackwardUpdate() {
    PushLoop(kSumoAnimPushBackward, -1.0f);
}

void Sumo::PushLoop(int anim, float direction) {
    stateTimer += gUpdateTimeDelta;
    // Tested before the clip's end. The first end makes the count 1 and the second makes it 2,
    // each restarting the clip; the next update sees 2 and returns to play without moving anyone.
    if (loopCount >= kPushLoops) {
        SetState(kSumoPlay);
        return;
    }
    if (AnimEnded()) {
        loopCount++;
        SetAnim(anim);
    }
    MoveBoth(direction);
}

void Sumo::StatePushForwardLastInit() {
    stateTimer = 0.0f;
    SetAnim(kSumoAnimPushForward);
}

void Sumo::StatePushForwardLastUpdate() {
    stateTimer += gUpdateTimeDelta;
    if (stateTimer > kLastPushSeconds) {
        SetState(kSumoWinPush);
        return;
    }
    PushStep(kSumoAnimPushForward, 1.0f);
}

void Sumo::StatePushBackwardLastInit() {
    stateTimer = 0.0f;
    SetAnim(kSumoAnimPushBackward);
}

void Sumo::StatePushBackwardLastUpdate() {
    stateTimer += gUpdateTimeDelta;
    if (stateTimer > kLastPushSeconds) {
        // The fall clips carry no hero clip, so this message is what takes him out of his pushing
        // clip.
        SendHeroClip(kHeroIdleClip);
        SetState(kSumoFall);
        return;
    }
    PushStep(kSumoAnimPushBackward, -1.0f);
}

void Sumo::StateWinPushInit() {
    Character* hero = gb.HeroCharacter();
    if (hero) {
        // Kept for StateWinPushDeinit to restore; with zero drag the throw is not slowed in
        // flight.
        savedDorvinDrag = hero->movement.drag;
        hero->movement.drag = 0.0f;
        hero->movement.motionFlags &= ~u32(kMotionSmoothYaw);
    }
    stateTimer = 0.0f;
    SetAnim(kSumoAnimWinningPush);
    if (hero) {
        hero->movement.vel = fallVelocityDorvin;
        hero->movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    }
}

void Sumo::StateWinPushUpdate() {
    Character* hero = gb.HeroCharacter();
    if (hero) hero->movement.Update();
    stateTimer += gUpdateTimeDelta;
    if (!hero || (hero->movement.contactFlags & kContactGround)) SetState(kSumoWin);
}

void Sumo::StateWinPushDeinit() {
    Character* hero = gb.HeroCharacter();
    if (!hero) return;
    hero->movement.drag = savedDorvinDrag;
    hero->movement.motionFlags |= kMotionSmoothYaw;
    hero->movement.vel = hero->movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void Sumo::StateFallInit() {
    movement.vel = fallVelocity;
    SetAnim(kSumoAnimFallEntry);
}

void Sumo::StateFallUpdate() {
    movement.Update();
    if (!AnimEnded()) return;
    // Both tests matter. If the entry and exit clips are both missing, the two pointers are null
    // and equal, and only IsAnim keeps the fall from ending before he lands.
    if (requested == (descriptor ? SumoType()->anims[kSumoAnimFallExit] : nullptr) &&
        IsAnim(kSumoAnimFallExit)) {
        SetState(kSumoLose);
    } else if (movement.contactFlags & kContactGround) {
        SetAnim(kSumoAnimFallExit);
        movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
        // Without the exit clip the fall is over at once.
        if (!requested) SetState(kSumoLose);
    }
}

void Sumo::StateWinInit() {
    loopCount = 0;
    SetAnim(kSumoAnimWinner);
}

void Sumo::StateWinUpdate() {
    if (AnimEnded()) {
        loopCount++;
        // A clip that stops at its end plays again; the hero's clip is not asked for again.
        if (requested) animScript.SetAnim(const_cast<OrnAnim*>(requested), 1.0f, 1.0f, 0);
    }
    // Counts 1 and 2 go on celebrating, and 3 passes the test. The wrestler's win is the player's
    // loss, and leaving the state at once keeps the result from being sent twice.
    if (loopCount > kCelebrations) {
        MiniGame_SendCurrent(kMsgMiniGameLose);
        SetState(kSumoLoseIdle);
    }
}

void Sumo::StateLoseInit() {
    SetAnim(kSumoAnimLoser);
}

void Sumo::StateLoseUpdate() {
    if (!AnimEnded()) return;
    MiniGame_SendCurrent(kMsgMiniGameWin);
    SetState(kSumoLoseIdle);
}
