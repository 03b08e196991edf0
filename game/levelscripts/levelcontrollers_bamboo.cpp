// The bamboo centre: four lanterns, each breaking its fence as it goes, then the centre.
#include <cstdio>

#include "console/os/os.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/character.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/gameglobals.h"
#include "game/levelscripts/levelcontrollers.h"

// Counts lanterns as they break and shatters the centre once none is left. Resolve looks up pairs
// of lantern and fence that share an index; Message compares a reported prop with the lanterns,
// breaks the fence of the same index and lowers lanternsLeft. Update acts on that count: above
// zero the hero's approach can start the intro cutscene, below one the centre sends itself the
// shatter message. Init has to run first, because it sets the count.
void BambooCentre::Init() {
    Shatterable::Init();
    for (int i = 0; i < kLanterns; i++)
        lanterns[i] = fences[i] = nullptr;
    introPlayed = false;
    lanternsLeft = kLanterns;
    traceOn = false;
}

void BambooCentre::Resolve() {
    OrnProp::Resolve();
    traceOn = LevelControllers_TraceSwitch();
    for (int i = 0; i < kLanterns; i++) {
        char name[16];
        snprintf(name, sizeof name, "lantern_%02d", i + 1);
        lanterns[i] = OrnSceneManager::PropResolver_Resolve(name);
        if (!lanterns[i])
            OSReport("Warning: BambooCentre %d: no prop \"%s\"; it is never counted\n", id, name);
        snprintf(name, sizeof name, "fence_%02d", i + 1);
        fences[i] = OrnSceneManager::PropResolver_Resolve(name);
        if (!fences[i])
            OSReport("Warning: BambooCentre %d: no prop \"%s\"; nothing breaks for its lantern\n",
                     id, name);
    }
    introPlayed = false;
}

void BambooCentre::Update() {
    Shatterable::Update();
    if (!introPlayed && lanternsLeft > 0 && gb.hero && gb.HeroCharacter()->matrix && matrix) {
        const OrnVector3 d =
            gb.HeroCharacter()->matrix->GetTranslation() - matrix->GetTranslation();
        // Both sides are squared, which spares a square root.
        if (d.MagnitudeSquared() < kBambooIntroRangeSq) {
            introPlayed = true;
            Cutscene::Play(kBambooIntroCutscene, 0, false);
        }
    }
    if (lanternsLeft < 1) {
        OrnMessage smash{kMsgShatter};
        // Goes through the centre's own Message, which hands it to Shatterable and then returns,
        // as the id is not kMsgShatterProp.
        Message(&smash);
        if (!gb.gameStateData.GetPlayOnce(kBambooPlayOnceFlag))
            gb.gameStateData.SetPlayOnce(kBambooPlayOnceFlag, true);
    }
}

void BambooCentre::Message(OrnMessage* msg) {
    Shatterable::Message(msg);
    if (msg->id != kMsgShatterProp) return;
    const OrnProp* gone = checked_cast<Message_ShatterProp*>(msg)->prop;
    // A slot whose lantern was not found holds null, so a null prop would match it and lower the
    // count.
    if (!gone) return;
    for (int i = 0; i < kLanterns; i++) {
        if (lanterns[i] != gone) continue;
        if (fences[i]) {
            OrnMessage smash{kMsgShatter};
            fences[i]->Message(&smash);
        }
        lanternsLeft--;
        if (traceOn) OSReport("bamboo: left %d\n", lanternsLeft);
    }
}
