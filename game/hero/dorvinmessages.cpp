// The hero's message handling: hit tests of enemies and projectiles, mounts handing him over,
// minigames and cutscenes moving him between states, restart points and teleporters placing
// him, and platforms carrying him; and his trace lines.
#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/fx/particles.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/effects/gameparticles.h"
#include "game/effects/squidink.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/hero/herominigameface.h"
#include "game/hero/heroridefaces.h"
#include "game/hero/restartmessage.h"
#include "game/hero/rusko.h"
#include "game/physics/gametools.h"
#include "game/triggers/eventmessage.h"
#include "game/triggers/teleportprop.h"

namespace {

// Minigame types the messages look at.
const int kMiniGameTypeBoulder = 3;
// MiniGame_Face may give no minigame; its type is then taken as -1, which matches none of these.
const int kMiniGameTypeWrestle = 0;
const int kMiniGameTypePlaced = 14;
const int kMiniGameTypeRide = 1;
// Types 10 and 11 leave the hero's state and animation alone when they end, are won or are lost.
const int kMiniGameTypeQuiet10 = 10;
const int kMiniGameTypeQuiet11 = 11;
// Where the minigame of type 14 puts the hero.
const OrnVector3 kMiniGamePlace(-40149.0f, 1065.0f, -49838.0f);
// A cutscene event of this type shows the action icon.
const int kCutsceneEventActionIcon = 2;
// A bubble hit by message 11 ends at its pop.
const float kBubblePopTime = 4.0f;
// Projectile kinds.
const float kBubbleShove = 20.0f;

// The animation entries message 71 plays by code, with speed and blend.
struct SetAnimRow {
    // The code is the number in the message, the entry an index into the animation table.
    int code, entry;
    float blend;
};
// Code 5, for example, plays entry 50 without a blend. A code that is not listed leaves the
// current animation running.
const SetAnimRow kSetAnimRows[] = {
    {0, 23, 0.5f}, {1, 24, 0.5f}, {2, 25, 0.0f},  {3, 26, 0.0f},
    {4, 0, 1.0f},  {5, 50, 0.0f}, {-1, 22, 0.5f},
};

} // namespace

// Many messages are questions whose answer is written back into the message itself, so the sender
// reads it after the call. Cases handled here do not reach the base class; only the default passes
// a message on.
void Dorvin::Message(OrnMessage* msg) {
    MiniGameFace* game = MiniGame_Face();
    switch (msg->id) {
    case kMsgProjectileCollisionTest:
        HandleProjectileCollisionMessage(checked_cast<Message_ProjectileCollisionTest*>(msg));
        return;
    case kMsgCharacterInRange:
        // The answer is yes without a distance test of its own.
        checked_cast<Message_CharacterInRange*>(msg)->inRange = true;
        return;
    case kMsgDuplicateDied:
        DuplicateEnable(false);
        return;
    case kMsgCutsceneEvent:
        if (checked_cast<Message_CutsceneEvent*>(msg)->kind == kCutsceneEventActionIcon)
            actionIconTrigger = 1;
        return;
    case kMsgAquireTarget: {
        Message_AquireTarget* m = checked_cast<Message_AquireTarget*>(msg);
        // The sender may leave out either pointer; the target counts as found all the same.
        if (m->position) *m->position = GetPosition();
        if (m->velocity) *m->velocity = movement.vel;
        m->found = true;
        return;
    }
    case kMsgEnterMountable: {
        Message_EnterMountable* m = checked_cast<Message_EnterMountable*>(msg);
        // A mount that names no mount has nothing to hand over.
        if (ride.mount || !m->mount) return;
        // A bubble is ended before the mount takes over: he leaves its state, its time is set to
        // the pop's time, and the pop's update is run once by hand.
        if (bubble.time != 0.0f) {
            SetState(kDorvinIdle);
            bubble.time = kBubblePopTime;
            BubblePopUpdate();
        }
        // Set before the state change, because DrivingUpdate does nothing without a mount.
        ride.mount = Mountable_Face(m->mount);
        SetAnim(&anm[0], 1.0f, 0.25f, 0);
        SetState(kDorvinDriving);
        return;
    }
    case kMsgAreaEffectDamage: {
        Message_AreaEffectDamage* m = checked_cast<Message_AreaEffectDamage*>(msg);
        if (invulnerableTime != 0.0f) return;
        const OrnVector3 d = GetPosition() - OrnVector3(m->centre.x, m->centre.y, m->centre.z);
        if (d.MagnitudeSquared() > m->range) return;
        // The shield is looked at before invincibility, so it flashes for the hit even when he
        // could not be hurt.
        if (!shield.active) {
            if (!gb.invincible) DamageDorvin(false, false);
        } else {
            shield.flashTime = Shield::kFlashTime;
        }
        return;
    }
    case kMsgZorVanCollision:
        checked_cast<Message_ZorVanCollision*>(msg)->hit = true;
        return;
    case kMsgFallDieEnter:
        // In "w6b" fall deaths are the mount's business.
        if (gb.gameStateData.GetCurrentLevel() == kLevelW6b && ride.mount) {
            ride.mount->Message(msg);
            return;
        }
        // A hero already dying is not killed twice, and the minigame idle and the trap's grab also
        // keep him from a fall death.
        if (IsInDieState() || GetState() == kDorvinMiniGameIdle ||
            GetState() == kDorvinVenusTrapGrab)
            return;
        // The drop is counted from here again, so HandleLanding does not add fall damage for the
        // height already fallen.
        jump.jumpStartY = GetPosition().y;
        Tools_SendMessage(gb.camera, kMsgCameraPushLocked);
        // Both flags are settled before the state change, so the death state starts with the cause
        // already known.
        fallDeath = 1;
        hazardDeath = 0;
        gb.gameStateData.SetDorvinCurrentHealth(0);
        SetState(kDorvinDie);
        return;
    case kMsgFallDieExit:
        return;
    case kMsgLeaveMountable:
        LeaveMountable();
        return;
    case kMsgRestoreHealth:
        gb.gameStateData.SetDorvinCurrentHealth(3);
        // Healing also ends the invulnerable time, so area damage can hurt him again at once.
        invulnerableTime = 0.0f;
        return;
    case kMsgIsParalyzed:
        checked_cast<Message_IsParalyzed*>(msg)->paralysed = GetState() == kDorvinParalyzed;
        return;
    case kMsgSetAnim: {
        const int code = checked_cast<Message_SetAnim*>(msg)->code;
        for (const SetAnimRow& r : kSetAnimRows)
            if (r.code == code) SetAnim(&anm[r.entry], 1.0f, r.blend, 0);
        return;
    }
    case kMsgTailGrab:
        // Unlike the trap's own grab message, this one asks nothing about shield, death or
        // paralysis.
        SetState(kDorvinVenusTrapGrab);
        return;
    case kMsgTailRelease:
        SetState(kDorvinIdle);
        // Takes back the fixed camera that VenusTrapGrabInit pushed.
        Tools_SendMessage(gb.camera, kMsgCameraPopFixed);
        return;
    case kMsgVenusTrapGrab: {
        Message_VenusTrapGrab* m = checked_cast<Message_VenusTrapGrab*>(msg);
        if (m->hurts && !shield.active) DamageDorvin(false, false);
        // Read after the damage, which may have changed his state or killed him; a dead hero is
        // not grabbed.
        const int s = GetState();
        if (!IsDead() && s != kDorvinVenusTrapThrow && s != kDorvinVenusTrapGrab &&
            s != kDorvinParalyzed && !controllingRusko && !shield.active) {
            // In the bubble the grab only marks it to pop, yet the trap is still told that it
            // grabbed him.
            if (s == kDorvinBubbleRoll)
                bubble.pop = 1;
            else
                SetState(kDorvinVenusTrapGrab);
            m->grabbed = true;
        } else {
            m->grabbed = false;
        }
        return;
    }
    case kMsgVenusTrapThrow:
        SetState(kDorvinVenusTrapThrow);
        return;
    case kMsgBoulder:
        // Only event 0 does anything, playing its animation at five times the normal speed.
        if (checked_cast<Message_Boulder*>(msg)->event == 0) SetAnim(&anm[15], 5.0f, 0.1f, 0);
        return;
    case kMsgDorvinCutsceneTransition: {
        const bool starting = checked_cast<Message_CutsceneTransition*>(msg)->starting;
        gb.playerControlEnabled = !starting;
        // When the cutscene ends and a minigame is waiting for it, the minigame's current prop is
        // told to start.
        if (!starting && game && game->GetStatus() == kMiniGameStatusWaiting &&
            game->CurrentProp()) {
            OrnMessage ended{int(kMsgMiniGameStarted)};
            game->CurrentProp()->Message(&ended);
        }
        return;
    }
    case kMsgDorvinCutsceneStart: {
        Disable();
        // Without this the icon would still have time left to show, as DrawActionIcon draws it
        // while this is above zero.
        actionIconTime = 0.0f;
        if (gadget.currentWeapon >= 0 && gadget.currentWeapon < 5 &&
            gadget.weapons[gadget.currentWeapon])
            gadget.weapons[gadget.currentWeapon]->ResetWeaponAfterDeath();
        OrnBaseParticleSystem* systems[] = {
            gb.lightParticleSystem,       gb.footDustParticleSystem,  gb.footGrassParticleSystem,
            gb.footGravelParticleSystem,  gb.footWaterParticleSystem, gb.footRippleParticleSystem,
            gb.ruskoShieldParticleSystem, gb.squidInkParticleSystem,
        };
        // A system that was not created is skipped.
        for (OrnBaseParticleSystem* p : systems)
            if (p) p->DestroyAllParticles();
        return;
    }
    case kMsgMiniGameStarted: {
        // Types not named below leave his state unchanged.
        const int type = game ? game->GetType() : -1;
        if (type == kMiniGameTypeBoulder) {
            SetState(kDorvinMiniGame3BBoulder);
        } else if (type == kMiniGameTypeWrestle) {
            SetState(kDorvinWrestle);
        } else if (type == kMiniGameTypePlaced) {
            // He is moved before the state starts, so the idle begins at the minigame's place. No
            // camera position is given.
            SetPosition(kMiniGamePlace, 0.0f, nullptr);
            SetState(kDorvinMiniGameIdle);
        }
        return;
    }
    case kMsgMiniGameQuiet:
        return;
    case kMsgMiniGameEnd: {
        WeaponEnable(true);
        const int type = game ? game->GetType() : -1;
        // With no minigame the type is -1, so he goes to idle here as well.
        if (type != kMiniGameTypeQuiet10 && type != kMiniGameTypeQuiet11) SetState(kDorvinIdle);
        return;
    }
    case kMsgMiniGameWon:
    case kMsgMiniGameLost: {
        WeaponEnable(true);
        const int type = game ? game->GetType() : -1;
        // The ride ends by leaving the mount, which puts him into walking. If he has no mount, his
        // state stays as it is.
        if (type == kMiniGameTypeRide) {
            LeaveMountable();
        } else if (type != kMiniGameTypeQuiet10 && type != kMiniGameTypeQuiet11) {
            SetAnim(&anm[msg->id == kMsgMiniGameWon ? 27 : 28], 1.0f, 0.25f, 0);
            SetState(kDorvinIdle);
        }
        return;
    }
    case kMsgPlatformMove: {
        Message_PlatformMove* m = checked_cast<Message_PlatformMove*>(msg);
        // A platform that gives no position has nowhere to put its rider.
        if (!m->newPosition) return;
        // While he hangs, climbs or dies, the platform does not move him.
        const int s = GetState();
        if (IsInDieState() || s == kDorvinShimmy || s == kDorvinClimbing ||
            s == kDorvinShimmyPullUp || s == kDorvinClimbingPullUp)
            return;
        // The position is taken over outright while the platform's movement is added to his
        // velocity. Only the target yaw is changed, so the turn is left to the movement component.
        movement.pos = OrnVector3(m->newPosition->x, m->newPosition->y, m->newPosition->z);
        movement.vel += m->movement;
        if (m->rotationChange) movement.targetYaw += m->rotationChange->y;
        return;
    }
    case kMsgGetPos: {
        Message_GetPos* m = checked_cast<Message_GetPos*>(msg);
        const OrnVector3 p = GetPosition();
        m->position = OrnVector4(p.x, p.y, p.z, 0.0f);
        m->answered = true;
        return;
    }
    case kMsgRestartPointActivated: {
        Message_RestartPointActivated* m = checked_cast<Message_RestartPointActivated*>(msg);
        const OrnVector3& p = m->restartPosition;
        const OrnVector3& c = m->cameraPosition;
        restartPos = OrnVector4(p.x, p.y, p.z, 0.0f);
        restartCameraPos = OrnVector4(c.x, c.y, c.z, 0.0f);
        // Without the restart point's prop the facing stays as it was.
        if (m->checkpoint && m->checkpoint->matrix) {
            const OrnVector3 z = m->checkpoint->matrix->GetZAxis();
            // He faces against the prop's Z axis: a Z of (0, 0, 1) gives the direction (0, 0, -1).
            restartDir = OrnVector4(-z.x, -z.y, -z.z, 0.0f);
        }
        // The mount hears of it too, so it can keep a restart place of its own.
        if (ride.mount) ride.mount->Message(msg);
        return;
    }
    case kMsgSetRestartPoint: {
        Message_SetRestartPoint* m = checked_cast<Message_SetRestartPoint*>(msg);
        // Taken as given, without the reversal used for a restart point's prop.
        restartPos = m->position;
        restartCameraPos = m->cameraPosition;
        restartDir = m->direction;
        if (ride.mount) ride.mount->Message(msg);
        return;
    }
    case kMsgTeleport: {
        Message_Teleport* m = checked_cast<Message_Teleport*>(msg);
        // A local copy, because SetPosition takes the camera's place by pointer.
        OrnVector3 camera = m->cameraPosition;
        SetPosition(m->position, m->yaw, &camera);
        // After the hero has been placed, so the companion restarts with him already at the new
        // position.
        if (gb.companion) gb.companion->Restart();
        return;
    }
    case kMsgCableCartTeleport: {
        Message_CableCartTeleport* m = checked_cast<Message_CableCartTeleport*>(msg);
        OrnVector3 camera(m->cameraPosition.x, m->cameraPosition.y, m->cameraPosition.z);
        SetPosition(OrnVector3(m->position.x, m->position.y, m->position.z), m->yaw, &camera);
        if (ride.mount) {
            // He is placed and set to driving before the mount gets the message.
            SetState(kDorvinDriving);
            ride.mount->Message(msg);
        }
        return;
    }
    default:
        // The bubble's sound sees the message first, and the base class gets it either way.
        if (GetState() == kDorvinBubbleRoll) bubbleRollSound.Message(msg);
        OrnProp::Message(msg);
    }
}

// One trace line: the hero's state, place, health and lives, and what ends the line (a
// projectile that hit him, or nothing).
static void TraceLine(const Dorvin* hero, float levelTime, int state, const char* tail) {
    const OrnVector3 at = hero->GetPosition();
    // A state outside the name table is printed as "none" instead of reading past its end.
    const char* name = state >= 0 && state < kDorvinStateCount ? kDorvinStateNames[state] : "none";
    OSReport("hero: t=%.2f state %d %s at %.1f %.1f %.1f health %d lives %d%s\n", levelTime, state,
             name, at.x, at.y, at.z, gb.gameStateData.GetDorvinCurrentHealth(),
             gb.gameStateData.GetDorvinCurrentLives(), tail);
}

// Writes a line when a second has passed or the state has changed, so a short-lived state still
// shows if it is current at a call.
void Dorvin::Trace(float levelTime) {
    const int state = GetState();
    if (levelTime < nextTraceTime && state == tracedState) return;
    // Skips the seconds that were missed: with the next line due at 3 and the time at 5.4 it moves
    // on to 6, and one line is written, not three. A line for a state change within the second
    // leaves the due time alone.
    while (nextTraceTime <= levelTime)
        nextTraceTime += 1.0f;
    tracedState = state;
    TraceLine(this, levelTime, state, "");
}

// Finds out whether the projectile touches his spheres, then lets its kind decide what it does.
// The message is marked as handled only when he takes the projectile; otherwise it is left
// unchanged for the next target.
void Dorvin::HandleProjectileCollisionMessage(Message_ProjectileCollisionTest* msg) {
    // A test without a result record, or one another target has already taken, is not ours.
    if (!msg->result || msg->result->owner || !msg->start) return;
    // Kept apart from the message's record, so a hit that he does not take leaves no trace there.
    GameCollisionResult result{};
    bool hit = false;
    // An end point makes it a ray test from start to end. Without one a positive radius makes it a
    // sphere at the start, and with neither there is no hit.
    if (msg->end)
        hit = refSpheres.RayTest(model, *msg->start, *msg->end, &result, 0);
    else if (msg->radius > 0.0f)
        hit = refSpheres.SphereTest(model, *msg->start, msg->radius, &result, 0);
    // With the shield up or while invincible he does not take the projectile, and its sender sees
    // no hit.
    if (!hit || shield.active || IsInvincible()) return;
    // A projectile he takes is traced with its kind, after its damage.
    auto take = [&] {
        msg->handled = kProjectileAbsorbed;
        *msg->result = result;
        // Set after the copy, which would overwrite it. The owner is what makes the test at the
        // top turn away the next target.
        msg->result->owner = this;
        if (!trace) return;
        char tail[32];
        std::snprintf(tail, sizeof tail, " hit kind %d", msg->projectileKind);
        TraceLine(this, gb.levelTime, GetState(), tail);
    };
    switch (msg->projectileKind) {
    case 4:
    case 5:
        // These kinds touch him only in the bubble; they shove it and do no damage.
        if (GetState() != kDorvinBubbleRoll) return;
        {
            OrnVector3 d = msg->velocity;
            const float len2 = d.MagnitudeSquared();
            // The shove has the same strength at any projectile speed: a velocity of (0, 0, 300)
            // adds (0, 0, 20). One that is almost still has no direction to divide out, so it adds
            // nothing but is still taken.
            if (len2 > 0.000001f) movement.vel += d * (kBubbleShove / std::sqrt(len2));
        }
        take();
        return;
    case 7:
    case 9:
    case 12:
    case 13:
    case 19:
        // Damage comes before the take, so the trace line shows the health that is left.
        DamageDorvin(false, false);
        take();
        return;
    case 8:
        // A second hit does not start the paralysis again, but the projectile is still used up.
        if (GetState() != kDorvinParalyzed) SetState(kDorvinParalyzed);
        take();
        return;
    case 10: {
        const MiniGameFace* game = MiniGame_Face();
        // During a running minigame the hit costs no health, though the push below still happens.
        if (!(game && game->IsPlaying())) DamageDorvin(false, false);
        take();
        // The full velocity is added here, not a fixed shove, so a faster projectile pushes him
        // harder. A mount gets the same push.
        movement.vel += msg->velocity;
        OrnVector3 push = msg->velocity;
        if (ride.mount) ride.mount->Push(push);
        return;
    }
    default:
        // Other kinds pass him by: the message stays unhandled and without an owner.
        return;
    }
}

// The mount is told while he still holds it, and it is cleared before walking starts, so the new
// state does not find it. Without a mount his state is not touched.
void Dorvin::LeaveMountable() {
    if (!ride.mount) return;
    OrnMessage leave{kMsgMountLeave};
    ride.mount->Message(&leave);
    ride.mount = nullptr;
    SetState(kDorvinWalking);
}
