#include "game/framework/standins.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/card/memorycard.h"
#include "engine/card/nyxmemorycard.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/str.h"
#include "engine/fx/water.h"
#include "engine/input/input.h"
#include "engine/input/nyxinput.h"
#include "engine/movie/video.h"
#include "engine/render/model.h"
#include "engine/render/blitter.h"
#include "engine/render/view.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "engine/text/xfont.h"
#include "game/cutscene/cutscene.h"
#include "game/cutscene/voiceover.h"
#include "game/framework/democharacter.h"
#include "game/framework/demoeffects.h"
#include "game/framework/demograss.h"
#include "game/framework/demomodels.h"
#include "game/framework/demonyx.h"
#include "game/framework/demoscreen.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatemachine.h"
#include "game/framework/ingame.h"
#include "ui/framework/uielements.h"
#include "ui/framework/uiobject.h"
#include "ui/framework/uiscreen.h"
#include "ui/framework/uisystem.h"
#include "game/framework/shadownodes.h"
#include "game/framework/trelliplayer.h"
#include "game/physics/watervolume.h"

// ---- Game shell ----

// Start or A pressed on the player's pad in this frame.
static bool ConfirmPressed() {
    InputDevices device = gb.input ? gb.input->device : 0;
    return Input_WasButtonPressed(device, kInputButtonStart, nullptr) ||
           Input_WasButtonPressed(device, kInputButtonA, nullptr);
}

// One line of text, centred near the top of the screen, in the front end's font.
static void DrawCaption(const char* text) {
    Font* font = gb.frontEndFont ? gb.frontEndFont : gpDebugFont;
    if (font) font->DrawString2dWrapped(text, 320.0f, 24.0f, 600.0f, 40.0f, 1.0f, 0, 0xFFFFFFFFu);
}

// The front end's logo movie (the demo's intro), shown full screen before the demo screen;
// null once it has ended or could not play.
static Video* sIntro = nullptr;

void FrontEnd_ChooseLanguage() {
    // The default language falls back to English when the console's is not on the disc.
    TranslationLanguage language = Translation_GetDefaultLanguage();
    if (language != Translation_GetLanguage()) Translation_SetLanguage(language);
}

void FrontEnd_Init() {
    FrontEnd_ChooseLanguage();
    if (!NyxSound_IsMusicPlaying()) NyxSound_PlayMusic(kNyxMusicMainMenu, 0.0f, 0.0f, -1);
    DemoScreen_Update();
    sIntro = Video_CreateStreaming("demo_intro", nullptr, true, 0);
}

void FrontEnd_Update() {
    if (sIntro && !Video_Update(sIntro)) {
        Video_Destroy(sIntro);
        sIntro = nullptr;
    }
    DemoScreen_Update();
    if (!ConfirmPressed()) return;
    // The main menu's new game: a fresh progress block that keeps the player's settings.
    u8 settings[16] = {};
    if (u8* s = gb.gameStateData.GetGameSettingsData()) {
        for (int i = 0; i < 16; i++)
            settings[i] = s[i];
        gb.gameStateData.ReleaseGameSettingsData();
    }
    gb.gameStateData.Reset();
    if (u8* s = gb.gameStateData.GetGameSettingsData()) {
        for (int i = 0; i < 16; i++)
            s[i] = settings[i];
        gb.gameStateData.ReleaseGameSettingsData();
    }
    Cheat_EnableWeapons();
    gb.continuesLeft = 5;
    gGMState.SwitchState(gb.allLevels ? kGameStateLevelSelect : kGameStateLoading, kGameSwitchNow,
                         0);
}

void FrontEnd_Draw() {
    if (sIntro) {
        Video_Draw(sIntro, 0.5f, 0.0f);
        return;
    }
    DemoScreen_Draw();
    DrawCaption("Front end (stand-in): press Start");
}

void FrontEnd_Deinit() {
    Video_Destroy(sIntro);
    sIntro = nullptr;
    DemoScreen_Destroy();
}

void LevelSelect_Init() {}

void LevelSelect_Update() {
    InputDevices device = gb.input ? gb.input->device : 0;
    if (Input_WasButtonPressed(device, kInputButtonA, nullptr))
        gGMState.SwitchState(kGameStateLoading, kGameSwitchNow, 0);
    else if (Input_WasButtonPressed(device, kInputButtonB, nullptr))
        gGMState.SwitchState(kGameStateFrontEnd, kGameSwitchNow, 0);
}

void LevelSelect_Draw() {
    if (View::pCurrentView) View::pCurrentView->ClearBuffer(24, 32, 64, 255);
    DrawCaption("Level select (stand-in): A loads the level, B returns");
}

void LevelSelect_Deinit() {}

void Autosave_Update() {}

void MemoryCard_InitModule() {
    const char* title = gNmbrOfStrings > 45 ? gpTranslation_StringArray[45] : nullptr;
    OrnMemoryCard_SetAppInfo(nullptr, title, nullptr);
    NyxMemoryCard::InitModule();
}

namespace {
template <typename Base> UIObjectDescriptor StandInType(const char* name) {
    return UIObjectDescriptor{name, &Base::descriptor, int(sizeof(Base)),
                              &Constructor<Base>::Construct, nullptr};
}
UIObjectDescriptor sNoisySystem = StandInType<UISystem>("NoisySystem");
UIObjectDescriptor sPromptText = StandInType<UIText>("PromptText");
UIObjectDescriptor sPromptGroup = StandInType<UIContainer>("PromptGroup");
UIObjectDescriptor sDorvinButton = StandInType<UIButton>("DorvinButton");
UIObjectDescriptor sCreditsScreen = StandInType<UIScreen>("CreditsScreen");
} // namespace

void EndOfGame_RegisterUITypes() {
    UIObjectDescriptor* types[] = {&sNoisySystem, &sPromptText, &sPromptGroup, &sDorvinButton,
                                   &sCreditsScreen};
    for (UIObjectDescriptor* t : types)
        if (!UIObjectDescriptor::Find(t->name)) UIObjectDescriptor::Register(t);
}
// ---- characters and drop shadows ----

void Enemy::RegisterEnemyShadows() {
    static const char* const kNames[] = {
        "BULLY",       "NINJA",  "TAVIK", "CANNIBAL", "CANNIBAL1", "CANNIBAL2", "DRAGON",
        "WitchDoctor", "PIRATE", "LEVI",  "MIREL",    "Vexotous",  "Zarn",      "NIN1",
        "NIN2",        "PIR1",   "PIR2",  "BUL",      "MRL",       "YQ",        "WQ"};
    for (const char* name : kNames)
        NyxTrelliPlayer::RegisterDropShadow(name, gEnemyStaticShadowNodes);
}
// ---- end of characters and drop shadows ----

// ---- Stand-ins for the event messages and triggers ----

void LightParticleSystem::Init() {
    OrnParticleSystem::Init();
    halfWidth = halfHeight = 5.0f;
    gravity = OrnVector3(0.0f, 0.0f, 0.0f);
    SetMaxParticleAge(1.0f);
}

// ==== Levels: stand-ins of the level, loading and in-game issue ====

// ---- Camera ----

void NyxCamera::Use() {
    View* view = View::pCurrentView ? View::pCurrentView : gb.view;
    if (!view) return;
    view->SetCameraLookAt(position, target);
}

void GameCamera::Init() {
    NyxCamera::Init();
    fieldOfView = kGameCameraFov;
}

void GameCamera::LoadDone() {
    NyxCamera::LoadDone();
    // The instance's "pos" and "rot": the camera looks along the rotated z axis.
    const OrnPropLoadInfo& info = OrnProp::loadInfo;
    Matrix m;
    m.SetIdentity();
    m.SetRotationPYR(info.rot);
    position = info.pos;
    target = info.pos + m.GetZAxis() * float(kGameCameraTargetDistance);
}

void GameCamera::Restart(OrnVector3 at) {
    OrnVector3 look = target - position;
    position = at;
    target = at + look;
}

void GameCamera::UpdateCamera() {
    // The props between the camera and whom it watches fade (message 215): the demo's walking
    // character stands for the hero; without it, the point the camera looks at.
    DemoCharacter* character = DemoCharacter_Find(gb.sceneManager);
    Model* model = character ? character->model : nullptr;
    DemoNyx_CameraInTheWay(position, model ? model->GetCentre() : target);
}

GameCamera* GameCamera_FromProp(OrnProp* prop) {
    if (!prop || !prop->descriptor || !prop->descriptor->creationRow) return nullptr;
    if (prop->descriptor->creationRow->createProp != OrnPropCreation_NewProp<GameCamera>) {
        OSReport("Level: CLS_GameCamera is not a camera; the level has none\n");
        return nullptr;
    }
    return static_cast<GameCamera*>(prop);
}

// ---- Hero ----

OrnProp* Hero_AsProp(Dorvin* hero) {
    return reinterpret_cast<OrnProp*>(hero);
}
bool Hero_IsGameOver(Dorvin*) {
    return false;
}
OrnVector3 Hero_GetPos(Dorvin* hero) {
    OrnProp* p = Hero_AsProp(hero);
    return p && p->matrix ? p->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

// ---- Pause menu ----

static const char* sPauseScreen = nullptr;
static const int kPauseButton = 12;

void PauseMenu_Init() {
    sPauseScreen = nullptr;
}
void PauseMenu_Reset(const char* screen) {
    sPauseScreen = screen ? screen : "Scr_Pause";
    OSReport("pause: %s\n", sPauseScreen);
}
void PauseMenu_Update() {
    if (!sPauseScreen) return;
    // The pad: its absence is remembered, its return noted.
    int status = gInGameCalls.deviceStatus();
    if (status == 2 || status == 3)
        gb.padConnected = false;
    else if (status == 0)
        gb.padConnected = true;
    // The pause button closes the menu.
    if (gb.input && gb.input->current[kPauseButton] != 0.0f &&
        gb.input->previous[kPauseButton] == 0.0f) {
        OSReport("pause: closed\n");
        sPauseScreen = nullptr;
        gb.paused = false;
    }
}
void PauseMenu_Draw() {
    if (sPauseScreen) XFONTPrintf(40, 40, "PAUSE %s", sPauseScreen);
}
void PauseMenu_Deinit() {
    sPauseScreen = nullptr;
}
const char* PauseMenu_Screen() {
    return sPauseScreen;
}

// ---- Screen effects ----

int ScreenEffect_MaskState() {
    return ScreenMask::GetState();
}

// ---- Autosave ----

static int sAutosaveRequests = 0;

void Autosave_LoadResources() {}
void Autosave_FreeResources() {}
void Autosave_Activate() {
    sAutosaveRequests++;
    OSReport("autosave: request %d\n", sAutosaveRequests);
}
bool Autosave_IsActive() {
    return false;
}
void Autosave_Draw() {}
int Autosave_Requests() {
    return sAutosaveRequests;
}

// ---- The demo's extras ----

namespace {
// A point inside the pool's small piece (see the level's water) and how far it rises and
// falls, as a boss moves its water.
const OrnVector3 kPoolPiece(-387.5f, 5.0f, 250.0f);
const float kPoolSwell = 4.0f;
u64 sPoolHandle = 0;
// The water volume over the small piece: its top follows the swell, so that what stands in
// the water (and the blobs on it) meets the surface that is drawn.
WaterVolume* sPoolVolume = nullptr;
float sPoolBase = 0.0f;
int sPoolFrame = 0;
bool sExtras = false;
} // namespace

void Level_InitModuleStandIns() {}
void Level_DeinitModuleStandIns() {}

void DemoExtras_Create() {
    DemoExtras_Destroy();
    // The extras belong to the demo level "w2a" only.
    if (gb.level.levelNumber != 1) return;
    BoundingVolume box;
    sPoolHandle = OrnWater_GetHandle(kPoolPiece, 0.0f, 0.0f);
    sPoolBase = 0.0f;
    sPoolFrame = 0;
    if (sPoolHandle && !OrnWater_GetHeight(sPoolHandle, kPoolPiece, &sPoolBase, &box))
        sPoolHandle = 0;
    sPoolVolume = nullptr;
    if (sPoolHandle) {
        WaterVolume::IsWithin(kPoolPiece - OrnVector3(0.0f, 1.0f, 0.0f), nullptr, &sPoolVolume);
        float h = 0.0f;
        OrnWater_GetHeight(kPoolPiece, &h, 0.0f, 0.0f, nullptr);
        OSReport("demo level: water at %.2f\n", double(h));
    }
    if (gb.lineManager && gb.lineManager->setHead.next) {
        int sets = 0, lines = 0;
        for (NyxLineSet* s = gb.lineManager->setHead.next; s != &gb.lineManager->setHead;
             s = s->next) {
            sets++;
            lines += s->lineCount;
        }
        OSReport("demo lines: %d sets, %d lines\n", sets, lines);
    }
    DemoModels_Create();
    DemoEffects_Load();
    DemoNyx_Create(gb.sceneManager);
    DemoGrass_Create();
    sExtras = true;
}

// The final level's controller (the level objective replaces it): with the switch
// "endofgame" it asks for "EndOfGame" two seconds into the level.
static const float kEndOfGameDelay = 2.0f;

static void FinalLevelController_Update() {
    if (gGMState.currentState != kGameStateInGame || gGMState.timeInState < kEndOfGameDelay) return;
    if (gGMState.nextState != -1 || !System_GetCommandLineParameter("endofgame", false)) return;
    gGMState.SwitchState(kGameStateEndOfGame, kGameSwitchNow, 0);
}

void DemoExtras_Update() {
    FinalLevelController_Update();
    if (!sExtras) return;
    if (sPoolHandle) {
        sPoolFrame++;
        float h = sPoolBase + kPoolSwell * std::sin(float(sPoolFrame) * 0.05f);
        OrnWater_SetHeight(sPoolHandle, h);
        if (sPoolVolume) sPoolVolume->SetWaterHeight(h);
    }
    DemoEffects_Update();
    DemoNyx_Update();
    DemoGrass_Update();
}

void DemoExtras_Draw(int step) {
    if (!sExtras) return;
    if (step == 5) {
        DemoEffects_Draw();
        DemoGrass_Draw();
    } else {
        DemoNyx_Draw();
    }
}

void DemoExtras_Destroy() {
    if (!sExtras) return;
    sPoolHandle = 0;
    sPoolVolume = nullptr;
    DemoNyx_Destroy();
    DemoGrass_Destroy();
    DemoModels_Destroy();
    DemoEffects_Unload();
    sExtras = false;
}
// ---- cutscene playback: screen effects and cutscene events ----

void ControlFloat::SetTarget(float newTarget, float seconds) {
    if (newTarget == target) return;
    target = newTarget;
    // No time: the whole distance in one step.
    step = seconds > 0.0f ? (target - value) / (30.0f * seconds) : target - value;
}

void ControlFloat::Update() {
    if (value == target) return;
    // A step that does not lead to the target (value or target written directly since the
    // step was sized) would never arrive: the value arrives at once instead.
    if ((value < target && step <= 0.0f) || (value > target && step >= 0.0f)) {
        value = target;
        return;
    }
    value += step;
    if ((step > 0.0f && value > target) || (step < 0.0f && value < target)) value = target;
}

int ScreenMask::state = 0;
int ScreenMask::material = 1;

void ScreenMask::SetState(int newState, int withMaterial) {
    state = newState;
    material = withMaterial;
}

ControlFloat ScreenEffect::screenAlpha;
ControlFloat ScreenEffect::borderAlpha;

void ScreenEffect::Reset() {
    screenAlpha = ControlFloat();
    borderAlpha = ControlFloat();
    ScreenMask::state = 0;
}

void ScreenEffect::Update() {
    screenAlpha.Update();
    borderAlpha.Update();
    if (ScreenMask::state == 1)
        ScreenMask::state = 2;
    else if (ScreenMask::state == 3)
        ScreenMask::state = 0;
}

// Black with an opacity of 0..1 (the blitter's alpha runs to 128).
static unsigned BlackWithAlpha(float alpha) {
    if (alpha < 0.0f) alpha = 0.0f;
    if (alpha > 1.0f) alpha = 1.0f;
    return unsigned(alpha * 128.0f + 0.5f) << 24;
}

void ScreenEffect::Draw() {
    const float kBorderHeight = 64.0f;
    float b = borderAlpha.value;
    if (b > 0.0f) {
        Blitter_UntexturedImage bars[2] = {
            {0, 0, 640, kBorderHeight * b, 0.0f, BlackWithAlpha(b)},
            {0, 512 - kBorderHeight * b, 640, 512, 0.0f, BlackWithAlpha(b)}};
        bars[0].Draw(2);
    }
    float a = ScreenMask::state == 1 || ScreenMask::state == 2 ? 1.0f : screenAlpha.value;
    if (a > 0.0f) {
        Blitter_UntexturedImage quad = {0, 0, 640, 512, 0.0f, BlackWithAlpha(a)};
        quad.Draw(1);
    }
}

void CutsceneEvents::Init() {
    *this = CutsceneEvents();
}

void CutsceneEvents::HandleEvent(const char* text, bool paused) {
    handled++;
    OSReport("CutsceneEvent: %s%s\n", text ? text : "", paused ? " (paused)" : "");
}

// ---- the cutscene prop ----

void CutsceneProp::Init() {
    NyxProp::Init();
    countdown = 0.0f;
    delay = 0.0f;
    armed = false;
    voiceOver = false;
    handle = -1;
    firstNumber = -1;
    onCompletion.Init();
}

bool CutsceneProp::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    if (line->LoadBool("bVoiceOver", &voiceOver)) return true;
    if (line->LoadFloat("delay", &delay)) return true;
    if (line->LoadInt("CutNr", &firstNumber)) return true;
    return onCompletion.LoadLine(line, "OnCompletion");
}

void CutsceneProp::Reset() {
    OrnProp::Reset();
    countdown = delay;
    handle = -1;
}

void CutsceneProp::Resolve() {
    OrnProp::Resolve();
    onCompletion.Resolve();
}

void CutsceneProp::Message(OrnMessage* message) {
    if (message && message->id == kMsgActivate)
        armed = true;
    else
        NyxProp::Message(message);
}

void CutsceneProp::Update() {
    if (!armed) return;
    NyxProp::Update();
    if (handle == -1) {
        countdown -= gUpdateTimeDelta;
        if (countdown >= 0.0f || firstNumber == -1) return;
        // Nothing to play keeps the prop armed; a refused cutscene (cutscenes off) leaves the
        // handle at -1, and the next frame asks again.
        if (voiceOver) {
            VoiceOver::Play(firstNumber, nullptr);
            handle = 1;
        } else {
            handle = Cutscene::Play(firstNumber, 0, false);
        }
        return;
    }
    bool ended = voiceOver ? !VoiceOver::IsActive() : Cutscene::IsPlayEnding(handle);
    if (!ended) return;
    handle = -1;
    armed = false;
    countdown = delay;
    onCompletion.Send();
}

// ---- end of cutscene playback ----
