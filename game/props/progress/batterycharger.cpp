/*
 * Charges the hero's battery while he stands within 50 units of the prop. Update does the work: it
 * measures the distance, shows the flash, plays a cutscene on the first visit and then adds power
 * in ticks until the battery is full. The charging flag and the message timer carry over between
 * updates and keep the full chime from repeating. The descriptor looks up the flash's index once,
 * for its chargers to use.
 */
#include "game/props/progress/batterycharger.h"

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/render/model.h"
#include "engine/scene/sceneservices.h"
#include "engine/sound/nyxsound.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"
#include "game/hud/hud.h"

namespace {
const float kRangeSquared = 2500.0f; // 50 units
const float kTickSeconds = 0.1f;
const int kTickUnits = 10;
const int kFull = 100;
const float kFullMessageSeconds = 3.0f;
const int kChargerCutsceneFlag = 17;
const int kChargerCutsceneRow = 12;
const HudSliders kHudBatterySlider = HUD_BATTERY;
const int kSoundTick = 3;
const int kSoundFull = 102;
} // namespace

void BatteryChargerDescriptor::Init() {
    NyxPropDescriptor::Init();
    // -1 stands for no flash, and ShowFlash then does nothing.
    flashIndex = -1;
}

void BatteryChargerDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    flashIndex = model ? model->GetSubObjectIndex("m_flash") : -1;
}

void BatteryCharger::Init() {
    NyxProp::Init();
    chargeTimer = 0.0f;
    fullMessageTimer = 0.0f;
    charging = false;
}

void BatteryCharger::LoadDone() {
    NyxProp::LoadDone();
    ShowFlash(false);
}

void BatteryCharger::ShowFlash(bool on) {
    const int flash = Descriptor() ? Descriptor()->flashIndex : -1;
    if (model && flash >= 0) model->EnableSubObject(flash, on);
}

// The timer is started even when a cutscene keeps the chime silent, so it does not sound late as
// the cutscene ends.
void BatteryCharger::PlayFullChime() {
    if (fullMessageTimer > 0.0f) return;
    if (!Cutscene::IsActive(-1)) {
        OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
        NyxSound_Play3d(kSoundFull, &at, 0, -1, 0.0f, 0.0f);
    }
    fullMessageTimer = kFullMessageSeconds;
}

void BatteryCharger::Update() {
    NyxProp::Update();
    // Without a hero there is nobody to charge.
    if (!gb.hero || !gb.HeroCharacter()->matrix || !matrix) return;
    const OrnVector3 d = gb.HeroCharacter()->matrix->GetTranslation() - matrix->GetTranslation();
    const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    // Counted before the range test, so the gap between chimes also runs down while the hero is
    // away.
    if (fullMessageTimer > 0.0f) fullMessageTimer -= gUpdateTimeDelta;
    if (d2 > kRangeSquared) {
        charging = false;
        ShowFlash(false);
        return;
    }
    GameStateData& data = gb.gameStateData;
    if (!data.GetPlayOnce(kChargerCutsceneFlag)) {
        // The flag is set before the cutscene plays, so later updates skip it; charging goes on in
        // this same update.
        data.SetPlayOnce(kChargerCutsceneFlag, true);
        const CutsceneCatalogueEntry& entry = gCutscenesGlobal[kChargerCutsceneRow];
        Cutscene::Play(entry.id, entry.flags, false);
        OSReport("charger %d: cutscene %d\n", id, kChargerCutsceneFlag);
    }
    ShowFlash(true);
    if (data.GetBatteryPower() >= kFull) {
        // Arriving with a full battery chimes once, because charging is true from then until the
        // hero leaves.
        if (!charging) PlayFullChime();
        charging = true;
        return;
    }
    charging = true;
    FrontEnd_Hud_SlideOn(kHudBatterySlider, true);
    chargeTimer += gUpdateTimeDelta;
    if (chargeTimer < kTickSeconds) return;
    // Starts from 0 again, dropping any excess, so a long frame gives one tick. Leaving the range
    // does not clear it.
    chargeTimer = 0.0f;
    data.ModBatteryPowerUnits(kTickUnits);
    OrnVector3 at = matrix->GetTranslation();
    if (data.GetBatteryPower() < kFull) {
        NyxSound_Play3d(kSoundTick, &at, 0, -1, 0.0f, 0.0f);
    } else {
        // A tick can overshoot, so a reading of 105 is brought back to 100.
        data.SetBatteryPower(kFull);
        PlayFullChime();
    }
}

void BatteryCharger::Draw() {
    if (model) OrnScene_ModelDraw(model, nullptr);
}

void BatteryCharger::Message(OrnMessage* message) {
    NyxProp::Message(message);
}
