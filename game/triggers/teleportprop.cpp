/*
 * Moves a prop to a fixed destination when the trigger volume is entered, and draws a particle
 * spiral while the trigger is active. Update runs the trigger first, then reads its entered and
 * left marks to send the teleport message and to silence the partner. The trigger's silent flag
 * carries the pairing: a message from the partner sets it, and walking out of the volume clears
 * it. A separate play-once flag records activation so that Reset can repeat it.
 */
#include "game/triggers/teleportprop.h"

#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gameglobals.h"
#include "game/effects/gameparticles.h"
#include "game/physics/gametools.h"

namespace {
const float kParticleInterval = 1.0f / 30.0f;
const float kSpiralRadius = 75.0f;
// An eighth of pi is 22.5 degrees, so 16 particles make one turn.
const float kSpiralStep = ORN_PI / 8.0f;
const float kSpiralRise = 10.0f;
// The height is compared after each step of 10, so the climb ends on the 18th particle at 180, and
// 18 more bring it back to 0.
const float kSpiralTop = 175.0f;
const OrnVector4 kRisingColour(0.1f, 0.6f, 1.0f, 1.0f);
const OrnVector4 kFallingColour(0.4f, 0.5f, 0.8f, 1.0f);
} // namespace

void TeleportProp::Init() {
    TriggerProp::Init();
    partnerId = 0;
    partner = nullptr;
    destination = OrnVector3(0.0f, 0.0f, 0.0f);
    teleportedId = 0;
    teleported = nullptr;
    type = 0;
    yaw = 0.0f;
    particleInterval = kParticleInterval;
    nextParticleTime = 0.0f;
    particleClock = 0.0f;
    spiralAngle = 0.0f;
    spiralHeight = 0.0f;
    particleColour = kRisingColour;
    rising = true;
    cameraPosition = OrnVector3(0.0f, 0.0f, 0.0f);
    particleCentre = OrnVector3(0.0f, 0.0f, 0.0f);
    ownPlayOnce.Init();
}

bool TeleportProp::LoadLine(OrnIniLine* line) {
    // "PlayOnceID" sets the trigger's controller there and, below, this one's as well.
    if (TriggerProp::LoadLine(line)) return true;
    if (Tools_LoadCameraPos(line, &cameraPosition)) return true;
    if (line->LoadInt("OtherTeleporter", &partnerId)) return true;
    if (line->LoadInt("TeleportProp", &teleportedId)) return true;
    if (line->LoadVector3("TeleportPos", &destination)) return true;
    if (line->LoadVector3("ParticlePos", &particleCentre)) return true;
    if (line->LoadInt("TeleportType", &type)) return true;
    if (line->LoadFloat("TeleportYaw", &yaw)) return true;
    return ownPlayOnce.LoadLine2(*line);
}

void TeleportProp::Resolve() {
    TriggerProp::Resolve();
    teleported = OrnSceneManager::PropResolver_Resolve(teleportedId);
    // Zero means no partner, so the resolver is not asked for it; teleportedId is looked up
    // whatever its value.
    partner = partnerId != 0 ? OrnSceneManager::PropResolver_Resolve(partnerId) : nullptr;
}

void TeleportProp::Reset() {
    TriggerProp::Reset();
    // The activation is replayed after the base reset, so that the reset cannot undo it. Without a
    // play-once id HasPlayed is false and the teleporter keeps its loaded state.
    if (ownPlayOnce.HasPlayed()) {
        OrnMessage activate{kMsgActivate};
        Message(&activate);
    }
}

void TeleportProp::Message(OrnMessage* message) {
    // The block message stops here and does not reach the base class.
    if (message && message->id == kMsgTeleportBlock) {
        trigger.flags |= kTriggerSilent;
        return;
    }
    if (message && message->id == kMsgActivate) ownPlayOnce.Play();
    TriggerProp::Message(message);
}

void TeleportProp::Update() {
    trigger.Update();
    if (trigger.IsActive()) EmitParticles();
    if (trigger.Entered()) {
        // When A sends the hero into B, B is already silent, so his arrival ends here. Leaving B
        // clears the flag below, and his next entry into B teleports him again.
        if (trigger.flags & kTriggerSilent) return;
        Message_Teleport message;
        message.id = kMsgTeleport;
        message.sender = this;
        message.position = destination;
        message.cameraPosition = cameraPosition;
        message.yaw = yaw;
        message.type = type;
        if (teleported) teleported->Message(&message);
        if (partner) {
            Message_Teleport block;
            block.id = kMsgTeleportBlock;
            block.sender = this;
            block.position = destination;
            block.cameraPosition = OrnVector3(0.0f, 0.0f, 0.0f);
            block.yaw = yaw;
            block.type = type;
            // The block is sent in the same update as the teleport, before the partner can test
            // its volume against the new position. It goes out even if no prop to move was found.
            partner->Message(&block);
        }
    } else if (trigger.Left()) {
        trigger.flags &= ~u32(kTriggerSilent);
    }
}

// The light spiral: one particle per interval, each a sixteenth of a turn further round and
// 10 higher (or lower), turning down at 175 and up again at 0 with a colour change.
void TeleportProp::EmitParticles() {
    LightParticleSystem* system = gb.lightParticleSystem;
    // A zero interval would never let the emission clock run ahead of the particle clock.
    if (!system || particleInterval <= 0.0f) return;
    // The clock runs only while the trigger is active, so switching back on causes no burst of
    // overdue particles. A long frame is caught up in the loop: 0.1 s at 30 per second gives about
    // three particles.
    particleClock += gUpdateTimeDelta;
    while (particleClock >= nextParticleTime) {
        nextParticleTime += particleInterval;
        OrnParticle* p = system->CreateParticle();
        // If no particle is available its time slot is still used up, which lets the loop end, but
        // the spiral does not advance and so shows no gap.
        if (p) {
            spiralAngle += kSpiralStep;
            if (spiralAngle > ORN_TWO_PI) spiralAngle -= ORN_TWO_PI;
            if (rising) {
                spiralHeight += kSpiralRise;
                if (spiralHeight >= kSpiralTop) {
                    rising = false;
                    particleColour = kFallingColour;
                }
            } else {
                spiralHeight -= kSpiralRise;
                if (spiralHeight <= 0.0f) {
                    rising = true;
                    particleColour = kRisingColour;
                }
            }
            p->position =
                OrnVector4(particleCentre.x + kSpiralRadius * std::sin(spiralAngle),
                           particleCentre.y + spiralHeight,
                           particleCentre.z + kSpiralRadius * std::cos(spiralAngle), p->position.w);
            p->colour = particleColour;
            p->angle = OrnRand_Float(&viewSeed, -ORN_PI, ORN_PI);
            OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
            d->sizeScale = OrnRand_Float(&viewSeed, 1.2f, 4.2f);
            d->velocity.z = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
            d->velocity.y = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
            d->velocity.x = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
            d->spin = OrnRand_Float(&viewSeed, -4.0f * ORN_PI, 4.0f * ORN_PI);
        }
    }
}
