// The battery charger: while the hero stands within 50 units it refills the battery (the
// companion's power in the progress data) at 100 units a second, lights its "m_flash"
// sub-object, ticks, slides the HUD's battery slider on and chimes once the battery is full.
// The first charger a saved game meets plays the charger cutscene.
#pragma once
#include "engine/scene/nyxprop.h"

class BatteryChargerDescriptor : public NyxPropDescriptor {
  public:
    int flashIndex; // "m_flash" in the type's model (case ignored); -1 none

    void Init() override;
    void LoadDone() override;
};

class BatteryCharger : public NyxProp {
  public:
    float chargeTimer;
    float fullMessageTimer;
    bool charging;

    void Init() override;
    // Hides the flash on the charger's own model, so that chargers light only themselves.
    void LoadDone() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    BatteryChargerDescriptor* Descriptor() const {
        return static_cast<BatteryChargerDescriptor*>(descriptor);
    }

  private:
    void ShowFlash(bool on);
    void PlayFullChime();
};
