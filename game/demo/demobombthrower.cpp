/*
 * Keeps one bomb at the hand until it is thrown, and throws it at the hero's position whenever a
 * countdown runs out. LoadDone makes the bomb; without it Update stops after the base step, though
 * the messages are still answered. The activate and restart messages end here and do not reach the
 * base class.
 */
#include "game/demo/demobombthrower.h"

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/bosses/waterarena.h"
#include "game/bosses/waterarenamessages.h"
#include "game/framework/character.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/triggers/eventmessage.h"

void DemoBombThrower::Init() {
    NyxProp::Init();
    bomb = nullptr;
    untilThrow = kDemoBombInterval;
}

void DemoBombThrower::LoadDone() {
    OrnProp::LoadDone();
    OrnProp* made = gb.sceneManager ? gb.sceneManager->CreateProp("WaterBomb") : nullptr;
    bomb = OrnPropCreation_AsBuilt<WaterBomb>(made);
    if (!bomb) {
        OSReport("Warning: DemoBombThrower: no \"WaterBomb\" type; nothing is thrown\n");
        return;
    }
    bomb->SetOwner(this, &collisionInfo);
    bomb->SetPos(Hand());
}

void DemoBombThrower::Deinit() {
    // The bomb is the scene's prop and goes with it.
    bomb = nullptr;
    NyxProp::Deinit();
}

OrnVector3 DemoBombThrower::Hand() const {
    const OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    return at + OrnVector3(0.0f, float(kDemoBombRaise), 0.0f);
}

void DemoBombThrower::Update() {
    NyxProp::Update();
    if (!bomb) return;
    if (!bomb->thrown) bomb->SetPos(Hand());
    // With no hero the countdown stands still, so the wait resumes where it stopped.
    if (!gb.hero) return;
    untilThrow -= gUpdateTimeDelta;
    if (untilThrow > 0.0f) return;
    // Added, not assigned, to keep the overshoot: a count of -0.01 becomes 3.99, so late frames
    // don't stretch the rhythm.
    untilThrow += kDemoBombInterval;
    bomb->Show();
    bomb->Throw(gb.HeroCharacter()->GetPosition());
}

void DemoBombThrower::Message(OrnMessage* message) {
    if (message->id == kMsgActivate) {
        // The level's trigger stands for the boss's call: the water is about to rise.
        OrnMessage warning{kMsgWaterRiseWarning};
        if (gb.sceneManager)
            gb.sceneManager->SendMessage(&warning, kPropClassAny, false, nullptr, 0.0f);
        return;
    }
    if (message->id == kMsgHeroRestarted) {
        untilThrow = kDemoBombInterval;
        if (bomb) {
            bomb->Reset();
            // Back to the hand at once, without waiting for the next update.
            bomb->SetPos(Hand());
        }
        return;
    }
    NyxProp::Message(message);
}
