#include "game/hud/hud.h"

#include "engine/render/model.h"

namespace {
const float kQuarter = 0.78539816f; // pi / 4
const float kThird = 1.04719755f;   // pi / 3
const float kHalf = 1.57079633f;    // pi / 2
const float kPi = 3.14159265f;

OrnVector3 V(float x, float y, float z) {
    return OrnVector3(x, y, z);
}
const OrnVector3 kNone(0.0f, 0.0f, 0.0f);
} // namespace

void FrontEnd_Hud_Init() {}
void FrontEnd_Hud_Update() {}
void FrontEnd_Hud_Draw() {}
void FrontEnd_Hud_Deinit() {}
void FrontEnd_Radar_Init() {}
HudCallLog gHudCallLog;

void HudCallLog::Add(bool slideOn, int id, bool switchValue) {
    if (count < kHudCallLogSize) calls[count++] = HudCall{slideOn, id, switchValue};
}

void FrontEnd_Hud_UpdateValue(HudSliders id) {
    gHudCallLog.Add(false, id, false);
}
void FrontEnd_Hud_SlideOn(HudSliders id, bool switchValue) {
    gHudCallLog.Add(true, id, switchValue);
}
void FrontEnd_Radar_Draw(RadarDrawModes, const OrnVector3&) {}

void Hud_HideCollision(Model* model) {
    if (!model || !model->modelTemplate || !model->Data()) return;
    for (int i = 0; i < model->GetNmbrOfSubObjects(); i++) {
        const char* name = model->GetSubObjectName(i);
        if (name && (name[0] == 'C' || name[0] == 'c') && name[1] == '_')
            model->EnableSubObject(i, false);
    }
}

WeaponModelInfo gWeaponModelInfo[kHudGadgets] = {
    {V(58.036f, -55.206f, 7.604f), nullptr, 1.0f, kNone, 2.0f, kNone, "prop_LightGun"},
    {V(37.699f, -76.948f, 7.059f), nullptr, 0.75f, kNone, 1.5f, kNone, "prop_MagneticTurner"},
    {V(45.023f, -54.852f, 6.931f), nullptr, 1.0f, kNone, 2.0f, kNone, "prop_GustBuster"},
    {V(56.107f, -52.705f, 7.643f), nullptr, 1.0f, kNone, 2.0f, kNone, "prop_BubbleGumGun"},
    {V(54.119f, -54.415f, 7.363f), nullptr, 1.0f, kNone, 2.0f, kNone, "prop_vantreldup"},
};

const ToolPartModelInfo gToolPartModelInfo[kHudGadgets] = {
    {{V(-0.173f, -16.889f, -0.104f), V(-8.758f, -27.627f, 0), V(0, -4.461f, 0)},
     {{1, kNone}, {0.75f, kNone}, {2, kNone}},
     {{1, kNone}, {0.75f, kNone}, {2, kNone}},
     {"prop_LightFitting", "prop_FoodMixer", "prop_LightBulb"}},
    {{V(3.028f, -32.495f, 7.387f), V(-0.148f, -50.47f, 17.584f), V(0.322f, -19.093f, 8.392f)},
     {{0.75f, kNone}, {0.4f, V(0, kQuarter, 0)}, {1, V(0, kHalf, 0)}},
     {{0.75f, kNone}, {0.4f, V(0, kQuarter, 0)}, {1, V(0, kHalf, 0)}},
     {"prop_MagTurner_Bamboo", "prop_MagTurner_Antenna", "prop_MagTurner_Magnet"}},
    {{V(0, -11.562f, 0), V(6.6f, -50.183f, 5.274f), V(-5.213f, -52.044f, -1.18f)},
     {{0.8f, kNone}, {0.4f, kNone}, {0.4f, kNone}},
     {{0.8f, V(kQuarter, 0, 0)}, {0.4f, kNone}, {0.4f, kNone}},
     {"prop_Gust_Engine", "prop_Gust_Tube", "prop_Gust_Leaves"}},
    {{V(0, -34.74f, 0), V(0.035f, -40.95f, 0.004f), V(-0.095f, -37.158f, 0.515f)},
     {{0.6f, kNone}, {0.5f, kNone}, {0.5f, kNone}},
     {{0.6f, kNone}, {0.5f, kNone}, {0.5f, kNone}},
     {"prop_Bgum_Vending", "prop_Bgum_Nozzle", "prop_Bgum_WaterLaser"}},
    {{V(0, -11.184f, -0.479f), V(0, -39.692f, 0), V(0.029f, -27.849f, -0.496f)},
     {{1, V(-kQuarter, kHalf, 0)}, {0.5f, V(kQuarter, 0, 0)}, {0.7f, kNone}},
     {{1, V(-kQuarter, kHalf, 0)}, {0.5f, V(kQuarter, 0, 0)}, {0.7f, kNone}},
     {"prop_VX_GlueApplicator", "prop_VX_FlashLight", "prop_VX_LCD"}},
};

const InvPieceModelInfo gInvPieceModelInfo[kHudInventions] = {
    {{V(1.128f, -7.989f, 0), V(0, -12.131f, 2.85f), V(0, -44.2f, -0.281f), V(4.298f, -46.016f, 0),
      V(0, -53.251f, 2.296f)},
     {{0.5f, kNone},
      {0.6f, V(0, kQuarter, 0)},
      {0.5f, kNone},
      {0.4f, V(0, kThird, 0)},
      {0.3f, V(0, kQuarter, 0)}},
     {{0.6f, V(kQuarter, 0, 0)},
      {0.7f, V(0, kQuarter, 0)},
      {0.5f, kNone},
      {0.4f, V(0, kThird, 0)},
      {0.4f, V(0, kQuarter, 0)}},
     {"prop_Book_Zarnix", "prop_VCR", "prop_Projector", "prop_Computer_Case", "prop_BoomBox"}},
    {{V(-0.152f, -11.633f, 3.169f), V(-2.922f, -35.238f, -1.124f), V(-0.703f, -33.699f, 0.265f),
      V(-0.204f, -17.178f, 2.02f), V(0.064f, -19.752f, 0.015f)},
     {{0.75f, kNone}, {0.5f, kNone}, {0.6f, kNone}, {0.7f, V(0, -kQuarter, 0)}, {0.7f, kNone}},
     {{0.75f, kNone}, {0.5f, kNone}, {0.6f, kNone}, {0.7f, V(0, -kQuarter, 0)}, {0.7f, kNone}},
     {"prop_ChopLauncher_Bamboo", "prop_ChopLauncher_Kimono", "prop_ChopLauncher_Chops",
      "prop_ChopLauncher_Cart", "prop_ChopLauncher_Wheel"}},
    {{V(2.598f, -20.66f, -1.476f), V(-2.278f, -5.324f, 6.018f), V(0.292f, -83.36f, -1.103f),
      V(0, -29.456f, 0), V(-8.459f, -3.339f, 0)},
     {{0.75f, kNone},
      {1, V(kQuarter, 0, 0)},
      {0.2f, V(0, kQuarter, 0)},
      {0.75f, kNone},
      {1, kNone}},
     {{0.75f, kNone},
      {1, V(kQuarter, 0, 0)},
      {0.2f, V(0, kQuarter, 0)},
      {0.75f, kNone},
      {1, V(kQuarter, 0, 0)}},
     {"prop_ZereRivev_Head", "prop_ZereRivev_Gloves", "prop_ZereRivev_Pipes", "prop_ZereRivev_cell",
      "prop_ZereRivev_Hubcap"}},
    {{V(0, -75.432f, 0), V(0, -31.413f, 0), V(3.79f, -24.21f, -3.978f), V(0.054f, -40.204f, 1.267f),
      V(0.038f, -10.378f, 4.959f)},
     {{0.25f, kNone}, {0.6f, kNone}, {0.8f, kNone}, {0.5f, kNone}, {0.6f, kNone}},
     {{0.25f, kNone}, {0.6f, kNone}, {0.8f, kNone}, {0.5f, kNone}, {0.6f, kNone}},
     {"prop_mag_orb", "prop_mag_sunlotion", "prop_mag_coconut", "prop_mag_stick",
      "prop_mag_doorkey"}},
    {{V(1.368f, -19.949f, -0.73f), V(0, -17.475f, 1.543f), V(-1.472f, -16.509f, 3.205f),
      V(2.893f, -21.785f, 0.148f), V(-0.823f, -34.87f, 0)},
     {{0.7f, kNone}, {0.7f, kNone}, {0.7f, kNone}, {0.7f, kNone}, {0.6f, kNone}},
     {{0.7f, kNone}, {0.7f, kNone}, {0.7f, kNone}, {0.7f, kNone}, {0.6f, kNone}},
     {"prop_Lava_lights", "prop_Lava_weldingmask", "prop_Lava_boots", "prop_Lava_engine",
      "prop_Lava_hose"}},
    {{V(-2.115f, -120.503f, -4.489f), V(-0.727f, -6.823f, -0.422f), V(-0.848f, -102.03f, -1.584f),
      V(0.035f, -8.858f, -0.032f), V(-0.902f, -44.601f, 1.356f)},
     {{0.2f, V(0, -kHalf, 0)},
      {0.7f, kNone},
      {0.2f, kNone},
      {0.5f, kNone},
      {0.3f, V(0, -kQuarter, 0)}},
     {{0.2f, V(0, -kHalf, 0)},
      {0.7f, V(-kQuarter, 0, 0)},
      {0.2f, kNone},
      {0.5f, V(kQuarter, 0, 0)},
      {0.3f, V(0, -kQuarter, 0)}},
     {"prop_Winch_Flag", "prop_Winch_Gloves", "prop_Winch_Mast", "prop_Winch_LifeSaver",
      "prop_Winch_Cannon"}},
    {{V(0, -39.652f, 1.239f), V(0, -37.316f, -0.169f), V(-0.096f, -39.717f, -0.652f),
      V(0, -40.041f, 0), V(4.114f, -40.371f, -1.74f)},
     {{0.5f, kNone}, {0.5f, kNone}, {0.5f, kNone}, {0.5f, kNone}, {0.5f, kNone}},
     {{0.5f, kNone}, {0.5f, kNone}, {0.5f, kNone}, {0.5f, kNone}, {0.5f, kNone}},
     {"prop_HLT_SpotLamp", "prop_HLT_IceCrystal", "prop_HLT_MetalTube", "prop_HLT_PowerPack",
      "prop_HLT_PlantLashings"}},
    {{V(0, -45.525f, 0), V(-5.054f, -47.363f, 0), V(0, -41.457f, 0), V(0, -41.314f, 0),
      V(9.471f, -37.007f, -0.832f)},
     {{0.4f, kNone}, {0.4f, kNone}, {0.4f, kNone}, {0.4f, kNone}, {0.4f, V(0, kQuarter, 0)}},
     {{0.4f, kNone}, {0.4f, kNone}, {0.4f, kNone}, {0.4f, kNone}, {0.4f, V(0, kQuarter, 0)}},
     {"prop_DorvBot_Tracks", "prop_DorvBot_Powercell", "prop_DorvBot_Trashcan", "prop_DorvBot_Cogs",
      "prop_DorvBot_Motherboard"}},
    {{V(0, -37.133f, 0), V(0.091f, -45.974f, 0), V(0, -40.128f, 1.229f), V(0, -41.251f, 1.82f),
      V(8.846f, -58.398f, 0)},
     {{0.4f, kNone}, {0.4f, V(0, kPi, 0)}, {0.4f, kNone}, {0.4f, V(0, kPi, 0)}, {0.4f, kNone}},
     {{0.4f, kNone}, {0.4f, V(0, kPi, 0)}, {0.4f, kNone}, {0.4f, V(0, kPi, 0)}, {0.4f, kNone}},
     {"prop_DorvBot_Lens", "prop_DorvBot_MetalBeam", "prop_DorvBot_Pipes", "prop_DorvBot_Spotlight",
      "prop_DorvBot_Spring"}},
};
