// The ice crystal gallery's rules: the plane and its keys, the board, the reticle and the
// camera, the shots and their rings, the falling and splitting crystals, the plants, the waves
// and the ends.
#include "game/minigames/icecrystal.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/shatter.h"
#include "engine/input/nyxinput.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/cutscene.h"
#include "game/effects/bubbles.h"
#include "game/framework/gameglobals.h"
#include "game/hero/hero.h"
#include "game/physics/gametools.h"
#include "game/vehicles/submarine.h"

// Runs a shooting gallery on a flat plane: crystals fall in straight lines towards the flowers of
// plants below, and shots aimed in plane coordinates open into growing rings that shatter them.
// Messages take the state machine from idle through get-ready to play, whose update moves aim,
// shots, plants and crystals in that order, so hits are tested against the current rings.
// Crystals, plants and shots sit in fixed arrays made in LoadDone and reused by state; a wave ends
// when no drops are left and every crystal slot is free. LoadLine must run before LoadDone, which
// judges the plane's size.
MiniGame5BIceCrystalHudData MiniGame5BIceCrystalhudData;

namespace {

using Rule = void (MiniGameProp::*)();
// Casts a derived class's method pointer to the base type the table holds. Calling through it is
// defined only because the machine is handed a real MiniGame5BIceCrystal as its object.
template <typename F> Rule R(F f) {
    return static_cast<Rule>(f);
}

// The columns used are the entry, update and exit rules. The idle row is empty, so the board
// stands still whenever the machine is idle; only play has an exit rule.
const ImmediateFSM<MiniGameProp>::State MiniGame5BIceCrystalStateTable[] = {
    {nullptr, nullptr, nullptr, nullptr},
    {R(&MiniGame5BIceCrystal::StateGameReadyInit), nullptr,
     R(&MiniGame5BIceCrystal::StateGameReadyUpdate), nullptr},
    {R(&MiniGame5BIceCrystal::StatePlayGameInit), nullptr,
     R(&MiniGame5BIceCrystal::StatePlayGameUpdate), R(&MiniGame5BIceCrystal::StatePlayGameDeinit)},
};

const char* const kRewardPart = "Tube_Plant_Lashings";
const char* const kPlantModel = "prop_ice_plant";
const char* const kCrystalModel = "prop_ice_stalactite1";
const char* const kShotModel = "fx_shockwave";
const int kButtonFire = 6;
const float kPlaneMin = 10.0f, kPlaneMax = 100000.0f;
const float kShotBack = 500.0f;   // the shots start this far below the camera point
const float kShotSpeed = 4000.0f; // units per second
const float kReloadTime = 0.5f;
// A step per update, not per second: at full stick the aim crosses from -0.7 to 0.7 in 70 updates,
// whatever the time step.
const float kReticleStep = 0.02f; // plane units per update
// In ConvertUVToPos's fractions the plane's edges lie at -0.5 and 0.5, so the aim may go past the
// sides but stays well above the bottom edge.
const float kReticleU = 0.7f, kReticleTop = -0.5f, kReticleBottom = 0.2f;
const float kPlantV = 0.5f, kPlantScale = 6.0f;
// Crystals start at v -0.8, above the highest aim of -0.5, so they fall into the reticle's reach
// rather than begin in it.
const float kCrystalTopV = -0.8f, kCrystalSpread = 0.8f;
const float kCameraReach = 1000.0f, kFieldOfView = 1.4f;
const float kRingLife = 2.5f, kRingScale = 4.0f, kFlashLife = 0.2f, kFlashScale = 2.0f;
const float kBurstScatter = 100.0f;
const int kBurstBubbles = 100;
const float kPutBackYaw = 4.5f;
const float kTiny = 0.000001f;

OrnVector3 Xyz(const OrnVector4& v) {
    return OrnVector3(v.x, v.y, v.z);
}
OrnVector4 Xyzw(const OrnVector3& v) {
    return OrnVector4(v.x, v.y, v.z, 1.0f);
}

float Clamp(float x, float lo, float hi) {
    return x < lo ? lo : (x > hi ? hi : x);
}

// Progress per second over a distance at a speed; 0 for a length of (nearly) nothing, which
// the updates read as "already there".
float RateOver(float speed, const OrnVector3& d) {
    // The test is on the squared length, so the limit is a distance of about 0.001 units. As an
    // example, speed 300 over 1500 units gives 0.2 per second, a flight of five seconds.
    const float len2 = Dot(d, d);
    return len2 > kTiny ? speed / std::sqrt(len2) : 0.0f;
}
// The value for "there" has to lie above 1, not at it: a shot counts as travelling while t <= 1,
// so a result of exactly 1 would hold it in flight for good.
float Advance(float t, float rate, float dt) {
    return rate > 0.0f ? t + dt * rate : 2.0f;
}

// One bubble with the shots' scatter of velocity and wobble (from the looks' seed).
void ShotBubble(const OrnVector3& at) {
    BubbleParticleSystem* bubbles = gb.bubbleParticleSystem;
    if (!bubbles) return;
    OrnVector3 v;
    v.x = OrnRand_Float(&viewSeed, -60.0f, 60.0f);
    v.y = OrnRand_Float(&viewSeed, 0.0f, 40.0f);
    v.z = OrnRand_Float(&viewSeed, -60.0f, 60.0f);
    const float angle = OrnRand_Float(&viewSeed, -kPi, kPi);
    bubbles->Emit(at, v, nullptr, angle, 1.0f, 400.0f);
}

// The caller shares one flag between all the copies of a model, so a missing model is reported
// once and not once per slot. Null goes back to the caller, and each user of the result has to
// test it.
Model* MakeModel(const char* name, const char* owner, bool* warned) {
    Model* m = Model::Create(name, nullptr);
    if (!m && !*warned) {
        OSReport("%s: the model \"%s\" is missing; what it shows is left out\n", owner, name);
        *warned = true;
    }
    return m;
}

// Clears the caller's pointer as well, so a second call on the same slot does nothing.
void DestroyModel(Model** m) {
    if (*m) (*m)->Destroy();
    *m = nullptr;
}

} // namespace

void MiniGame5BIceCrystalHudData::Init() {
    MiniGameHudData::Init();
}

// ---- load ----

void MiniGame5BIceCrystal::Init() {
    MiniGameProp::Init();
    type = kMiniGameIceCrystals;
    rewards.isWeaponPart = false;
    rewards.partName = kRewardPart;
    MiniGame5BIceCrystalhudData.Init();
    gamePlane.SetIdentity();
    planeWidth = planeHeight = 0.0f;
    shotOrigin = cameraPoint = OrnVector3(0.0f, 0.0f, 0.0f);
    targetU = targetV = reload = 0.0f;
    spawnTimer = 0.0f;
    crystalsToSpawn = wave = 0;
    speedFactor = intervalFactor = 1.0f;
    sub = nullptr;
    targetMaterial = captureMaterial = nullptr;
    plants = nullptr;
    crystals = nullptr;
    shots = nullptr;
    plantBody = crystalTop = -1;
    // An index of -1 means absent throughout; the model code tests for >= 0 before it uses one.
    for (int k = 0; k < kIceCrystalFlowers; k++)
        flowerSubObjects[k] = flowerPoints[k] = -1;
    planeUnusable = cameraPointGiven = planktonHidden = false;
    tracedWave = tracedToDrop = -1;
    for (int& f : tracedFlowers)
        f = -1;
    // Messages may come before LoadDone: the machine is there from the start, idle.
    fsm.Init(MiniGame5BIceCrystalStateTable, kIceCrystalIdle, this);
}

// The base class gets the line first. True means the line was consumed, which holds for a block
// with no owner to read sub-lines from as well; its values then keep what Init gave them.
bool MiniGame5BIceCrystal::LoadLine(OrnIniLine* line) {
    if (MiniGameProp::LoadLine(line)) return true;
    const bool plane = line->IsField("GamePlane");
    if (!plane && !line->IsField("CameraPoint")) return false;
    OrnIni* ini = line->owner;
    if (!ini) return true;
    if (plane) {
        OrnVector3 at(0.0f, 0.0f, 0.0f);
        float yaw = 0.0f, pitch = 0.0f;
        for (OrnIniLine* l = ini->GetSubLine(line); l; l = ini->GetNextLine()) {
            if (l->LoadVector3("pos", &at) || l->LoadFloat("width", &planeWidth) ||
                l->LoadFloat("height", &planeHeight))
                continue;
            for (float* angle : {&yaw, &pitch}) {
                if (!l->LoadFloat(angle == &yaw ? "yaw" : "pitch", angle)) continue;
                // A NaN or infinite angle would spread through the rotation into every position
                // ConvertUVToPos makes, so it is replaced here. Width and height need no such
                // test, since the range check in LoadDone is false for NaN.
                if (!std::isfinite(*angle)) {
                    OSReport("Warning: MiniGame5BIceCrystal %d: \"GamePlane\"'s \"%s\" is not a "
                             "number; it counts as 0\n",
                             id, angle == &yaw ? "yaw" : "pitch");
                    *angle = 0.0f;
                }
            }
        }
        // The matrix is built after the whole block has been read, so the keys may come in any
        // order and a missing one leaves its default.
        gamePlane.SetIdentity();
        gamePlane.SetRotationPYR(OrnVector3(pitch, yaw, 0.0f));
        gamePlane.SetTranslation(at);
    } else {
        for (OrnIniLine* l = ini->GetSubLine(line); l; l = ini->GetNextLine())
            if (l->LoadVector3("pos", &cameraPoint)) cameraPointGiven = true;
    }
    ini->GetLine(line);
    return true;
}

// Builds the board once the keys are read. The plane has to be known first because the plants'
// places and the shots' origin are derived from it; the model indices have to be known before the
// plants' flowers can be switched, which is why that comes last.
void MiniGame5BIceCrystal::LoadDone() {
    MiniGameProp::LoadDone();
    fsm.Init(MiniGame5BIceCrystalStateTable, kIceCrystalIdle, this);
    MiniGame5BIceCrystalhudData.Init();

    // The plane's keys: a plane of no size, or no camera to look at it from, cannot be played.
    const bool sized = planeWidth >= kPlaneMin && planeWidth <= kPlaneMax &&
                       planeHeight >= kPlaneMin && planeHeight <= kPlaneMax;
    // An unusable plane does not stop the load: the models and arrays are still made, and Resolve
    // later switches the start zone off.
    planeUnusable = !sized || !cameraPointGiven;
    if (planeUnusable) {
        std::string why;
        if (!sized) why = "a \"GamePlane\" whose \"width\" and \"height\" lie outside 10 to 100000";
        if (!cameraPointGiven)
            why += std::string(why.empty() ? "" : " and ") + "no \"CameraPoint\"";
        OSReport("Warning: MiniGame5BIceCrystal %d has %s; its start zone stays off\n", id,
                 why.c_str());
    }

    targetMaterial = Material::Create("fx_target");
    captureMaterial = Material::Create("capture");
    plants = ORN_NEW Plant[kIceCrystalPlants]();
    crystals = ORN_NEW Crystal[kIceCrystalCount]();
    shots = ORN_NEW Shockwave[kIceCrystalShots]();
    if (!plants || !crystals || !shots) {
        OSReport("Warning: MiniGame5BIceCrystal %d: no room for its board; its start zone stays "
                 "off\n",
                 id);
        planeUnusable = true;
        // Any of the three arrays may be null from here on. The other methods test the ones they
        // use, and Deinit frees those that were made.
        return;
    }
    bool plantWarned = false, crystalWarned = false, shotWarned = false;
    for (int i = 0; i < kIceCrystalCount; i++) {
        Crystal& c = crystals[i];
        c.model = MakeModel(kCrystalModel, "MiniGame5BIceCrystal", &crystalWarned);
        // Without a model there is no shatter either, and Shatter then frees the crystal's slot at
        // once.
        c.shatter = c.model ? NyxShatter_Add(c.model, 0.0f, 0.25f, 3.0f, 0.5f) : nullptr;
    }
    for (int i = 0; i < kIceCrystalPlants; i++) {
        Plant& p = plants[i];
        // Plants 0, 1 and 2 stand at u -0.5, 0 and 0.5: the two sides and the middle of the plane.
        p.position = Xyzw(ConvertUVToPos(0.5f * float(i) - 0.5f, kPlantV, 0.0f));
        p.model = MakeModel(kPlantModel, "MiniGame5BIceCrystal", &plantWarned);
        p.flowers = kIceCrystalAllFlowers;
        p.state = kPlantAlive;
        if (!p.model) continue;
        p.model->placement.SetRotationToScale(kPlantScale);
        p.model->placement.SetTranslation(Xyz(p.position));
        // The inverse scale has to follow the placement's scale, here 6 and 1/6; the rings and
        // flashes keep the same pairing each time they grow.
        p.model->SetInverseScaleValue(0, 1.0f / kPlantScale);
        p.model->SetLocalToWorldDirty();
    }
    for (int i = 0; i < kIceCrystalShots; i++) {
        shots[i].ringModel = MakeModel(kShotModel, "MiniGame5BIceCrystal", &shotWarned);
        shots[i].flashModel = MakeModel(kShotModel, "MiniGame5BIceCrystal", &shotWarned);
    }
    shotOrigin = cameraPoint - gamePlane.GetYAxis() * kShotBack;

    // The names the rules rely on; each missing one is told once and its uses are skipped.
    auto has = [](const Model* m) { return m && m->modelTemplate && m->Data(); };
    // The indices are looked up on the first plant alone and used for all of them, which works
    // because all are created from the same model name.
    Model* plant = plants[0].model;
    if (has(plant)) {
        char name[16];
        plantBody = plant->GetSubObjectIndex("m_prop_ice_plant");
        if (plantBody < 0)
            OSReport("MiniGame5BIceCrystal: \"%s\" has no sub-object \"m_prop_ice_plant\"; its "
                     "flowers alone are switched\n",
                     kPlantModel);
        for (int k = 0; k < kIceCrystalFlowers; k++) {
            snprintf(name, sizeof name, "m_flower%02d", k);
            flowerSubObjects[k] = plant->GetSubObjectIndex(name);
            if (flowerSubObjects[k] < 0)
                OSReport("MiniGame5BIceCrystal: \"%s\" has no sub-object \"%s\"; that flower is "
                         "not hidden when lost\n",
                         kPlantModel, name);
            snprintf(name, sizeof name, "r_flower%02d", k);
            flowerPoints[k] = plant->GetRefPointIndex(name);
            if (flowerPoints[k] < 0)
                OSReport("MiniGame5BIceCrystal: \"%s\" has no reference point \"%s\"; crystals "
                         "aim at the plant's foot instead\n",
                         kPlantModel, name);
        }
    }
    if (has(crystals[0].model)) {
        crystalTop = crystals[0].model->GetRefPointIndex("r_top");
        if (crystalTop < 0)
            OSReport("MiniGame5BIceCrystal: \"%s\" has no reference point \"r_top\"; rings test "
                     "its base alone\n",
                     kCrystalModel);
    }
    // Only now are the sub-object indices known; an earlier call would have found them at -1 and
    // switched nothing.
    for (int i = 0; i < kIceCrystalPlants; i++)
        UpdatePlantModel(&plants[i]);
}

// The models have to go before the blocks, since the only pointers to them are in the records.
// Each array is tested on its own because LoadDone may have made just some of them.
void MiniGame5BIceCrystal::Deinit() {
    MiniGameProp::Deinit();
    if (targetMaterial) targetMaterial->Destroy();
    if (captureMaterial) captureMaterial->Destroy();
    targetMaterial = captureMaterial = nullptr;
    if (crystals)
        for (int i = 0; i < kIceCrystalCount; i++)
            DestroyModel(&crystals[i].model);
    if (plants)
        for (int i = 0; i < kIceCrystalPlants; i++)
            DestroyModel(&plants[i].model);
    if (shots)
        for (int i = 0; i < kIceCrystalShots; i++) {
            DestroyModel(&shots[i].ringModel);
            DestroyModel(&shots[i].flashModel);
        }
    // The records hold nothing that needs destroying.
    for (void* block :
         {static_cast<void*>(plants), static_cast<void*>(crystals), static_cast<void*>(shots)})
        if (block) OrnHeap::FreeFromAnyHeap(block, nullptr, 0);
    plants = nullptr;
    crystals = nullptr;
    shots = nullptr;
}

void MiniGame5BIceCrystal::Resolve() {
    MiniGameProp::Resolve();
    OrnSceneManager* scene = gb.sceneManager;
    // The submarine is looked up here and kept; the later users test it for null.
    sub = OrnPropCreation_AsBuilt<Submarine>(scene ? scene->FindProp("Sub") : nullptr);
    if (!sub)
        OSReport("MiniGame5BIceCrystal: the level has no \"Sub\"; the gallery's start zone stays "
                 "off\n");
    if (!sub || planeUnusable) trigger.flags &= ~u32(kTriggerActive | kTriggerLoadedActive);
}

void MiniGame5BIceCrystal::Update() {
    MiniGameProp::Update();
    TraceLine();
}

// Resets the board by calling the get-ready entry rule directly; the machine's state is not
// changed by this call.
void MiniGame5BIceCrystal::Restart() {
    MiniGameProp::Restart();
    StateGameReadyInit();
}

MiniGameHudData* MiniGame5BIceCrystal::GetData() {
    return &MiniGame5BIceCrystalhudData;
}

// Turns plane fractions into a world position. Both axes are subtracted, so u grows against the
// plane's X axis and v against its Y axis: a negative v is towards +Y. With a width of 2000, u =
// 0.5 lies 1000 units from the centre. Depth is in world units along the plane's Z axis.
OrnVector3 MiniGame5BIceCrystal::ConvertUVToPos(float u, float v, float depth) const {
    return gamePlane.GetTranslation() - gamePlane.GetXAxis() * (u * planeWidth) -
           gamePlane.GetYAxis() * (v * planeHeight) + gamePlane.GetZAxis() * depth;
}

// ---- messages ----

void MiniGame5BIceCrystal::ShowPlankton(bool show) {
    OrnSceneManager* scene = gb.sceneManager;
    OrnProp* plankton =
        OrnPropCreation_AsBuilt<Plankton>(scene ? scene->FindProp("PLANKTON") : nullptr);
    if (!plankton) return;
    if (!show) {
        // Hidden only when drawn: a plankton the level keeps hidden stays so afterwards.
        if (plankton->flags & kPropNotDrawn) return;
        plankton->flags |= kPropNotDrawn;
        planktonHidden = true;
    } else if (planktonHidden) {
        plankton->flags &= ~u32(kPropNotDrawn);
        planktonHidden = false;
    }
}

// The base class handles the message first. Set-up and the three "ended" messages form a pair for
// the submarine: kMsgSubMissileStart on the way in, kMsgSubMissileEnd through RestartSub on the
// way out. A win or loss has already put the machine in idle by the time its ended message
// arrives, while a quit can find it in another state.
void MiniGame5BIceCrystal::Message(OrnMessage* message) {
    MiniGameProp::Message(message);
    switch (message->id) {
    case kMsgMiniGameSetUp:
        Tools_SendMessage(sub, kMsgSubMissileStart);
        fsm.SetState(this, kIceCrystalGameReady);
        ShowPlankton(false);
        break;
    case kMsgMiniGamePlay:
        fsm.SetState(this, kIceCrystalPlayGame);
        NyxSound_PlayMusic(kNyxMusicMinigame, 0.0f, 0.0f, 2);
        break;
    case kMsgMiniGameQuitEnded:
    case kMsgMiniGameWinEnded:
    case kMsgMiniGameLoseEnded:
        RestartSub();
        fsm.SetState(this, kIceCrystalIdle);
        NyxSound_PlayMusic(kNyxMusicLevel, 0.0f, 0.0f, -1);
        break;
    default:
        break;
    }
    Trace();
}

void MiniGame5BIceCrystal::RestartSub() {
    if (!sub) return;
    sub->PutBack(pos, kPutBackYaw);
    Tools_SendMessage(sub, kMsgSubMissileEnd);
}

// ---- the states ----

void MiniGame5BIceCrystal::StateGameReadyInit() {
    targetU = targetV = 0.0f;
    if (crystals)
        for (int i = 0; i < kIceCrystalCount; i++) {
            Crystal& c = crystals[i];
            c.state = kCrystalFree;
            if (c.shatter && c.shatter->active) c.shatter->Reset();
        }
    if (plants)
        for (int i = 0; i < kIceCrystalPlants; i++) {
            Plant& p = plants[i];
            p.state = kPlantAlive;
            p.fade = 0.0f;
            p.flowers = kIceCrystalAllFlowers;
            UpdatePlantModel(&p);
        }
    if (shots)
        for (int i = 0; i < kIceCrystalShots; i++)
            shots[i].state = kShotFree;
    reload = 0.0f;
    // After an earlier win the game starts at wave 2, which makes it faster from the beginning;
    // the win test in StatePlayGameUpdate adds the same offset, so the number of waves to survive
    // is unchanged.
    wave = rewards.winCount != 0 ? 2 : 0;
    // Writes the colours back to full white, which the reset of fade alone would not do; all
    // plants are alive by now, so nothing fades in this call.
    UpdatePlants();
}

// The stick already steers the aim during get-ready. The reticle is not drawn yet, but the camera
// follows it.
void MiniGame5BIceCrystal::StateGameReadyUpdate() {
    UpdateTarget();
    UpdateCamera();
}

void MiniGame5BIceCrystal::StatePlayGameInit() {
    // The first crystal drops after about a second. Later waves do not set the timer again; they
    // go on from what was left of the last interval.
    spawnTimer = 1.0f;
    crystalsToSpawn = kIceCrystalFirstWaveDrops;
}

void MiniGame5BIceCrystal::StatePlayGameUpdate() {
    // Each wave adds 20% speed and takes 10% off the gap between drops: wave 0 has factors 1.0 and
    // 1.0, wave 2 has 1.4 and 0.8. They are set before UpdateCrystals because new crystals take
    // the speed at birth and keep it.
    speedFactor = 1.0f + 0.2f * float(wave);
    intervalFactor = 1.0f - 0.1f * float(wave);
    UpdateTarget();
    UpdateFiring();
    UpdatePlants();
    // False means that the board has run empty. Winning and losing are judged only then, so the
    // last plant's death does not end the game while crystals are still falling or shattering.
    if (!UpdateCrystals()) {
        bool alive = false;
        for (int i = 0; plants && i < kIceCrystalPlants; i++)
            alive = alive || plants[i].state == kPlantAlive;
        if (!alive) {
            MiniGame_SendCurrent(kMsgMiniGameLose);
            fsm.SetState(this, kIceCrystalIdle);
            return;
        }
        // Surviving with a single plant is enough to go on. The count goes up before the test:
        // from wave 0 the win comes when wave reaches kIceCrystalWaves, after a replay's start at
        // 2 when it reaches two more.
        wave++;
        if (wave == (rewards.winCount != 0 ? 2 : 0) + kIceCrystalWaves) {
            MiniGame_SendCurrent(kMsgMiniGameWin);
            fsm.SetState(this, kIceCrystalIdle);
            return;
        }
        crystalsToSpawn = kIceCrystalLaterWaveDrops;
    }
    UpdateCamera();
}

// Tied to leaving the play state, so a win, a loss and a quit during play all bring the plankton
// back without code of their own.
void MiniGame5BIceCrystal::StatePlayGameDeinit() {
    ShowPlankton(true);
}

// ---- the reticle and the camera ----

void MiniGame5BIceCrystal::UpdateTarget() {
    const NyxInput* in = gb.input;
    const float sx = in ? in->stickX : 0.0f;
    const float sy = in ? in->stickY : 0.0f;
    targetU = Clamp(targetU + kReticleStep * sx, -kReticleU, kReticleU);
    // The stick's Y is subtracted because v grows downwards: pushing up lowers v towards -0.5.
    // Without an input device both deflections are 0 and the aim stays put.
    targetV = Clamp(targetV - kReticleStep * sy, kReticleTop, kReticleBottom);
}

// The eye slides along the plane's axes while still looking at its centre. As ConvertUVToPos
// subtracts the axes and this adds them, the eye moves to the opposite side from the aim. With the
// aim at the centre it stands 1000 * 0.2 = 200 units up the Y axis from the camera point.
void MiniGame5BIceCrystal::UpdateCamera() {
    const OrnVector3 eye = cameraPoint + gamePlane.GetXAxis() * (kCameraReach * targetU) +
                           gamePlane.GetYAxis() * (kCameraReach * (targetV + 0.2f));
    Matrix look;
    look.SetIdentity();
    look.SetLookAt(eye, gamePlane.GetTranslation());
    SetCustomCameraMatrixMessage msg;
    msg.Init(&look);
    Tools_SendMessage(gb.camera, &msg);
    if (gb.camera)
        if (NyxCameraDescriptor* d = gb.camera->GetDesc()) d->fieldOfView = kFieldOfView;
}

// ---- the shots ----

void MiniGame5BIceCrystal::UpdateFiring() {
    const float dt = gUpdateTimeDelta;
    // Clamping with fmax makes the countdown end at exactly 0, which the equality test below
    // depends on.
    reload = std::fmax(reload - dt, 0.0f);
    if (!shots) return;
    if (reload == 0.0f && Dorvin_ButtonNewlyPressed(gb.input, kButtonFire)) {
        // The first free slot takes the shot. If all are busy the press is lost, but no reload
        // time is charged and no sound is played.
        for (int i = 0; i < kIceCrystalShots; i++) {
            Shockwave& s = shots[i];
            if (s.state != kShotFree) continue;
            s.state = kShotTravelling;
            s.origin = Xyzw(shotOrigin);
            const OrnVector3 at = ConvertUVToPos(targetU, targetV, 0.0f);
            s.position = Xyzw(at);
            s.t = 0.0f;
            s.rate = RateOver(kShotSpeed, at - shotOrigin);
            s.age = s.ringRadius = s.flashRadius = 0.0f;
            // The aim is copied so that the marker drawn during the flight stays where the shot
            // was fired while the reticle moves on.
            s.u = targetU;
            s.v = targetV;
            reload = kReloadTime;
            NyxSound_Play(kIceCrystalSoundShot, 0, -1);
            break;
        }
    }
    for (int i = 0; i < kIceCrystalShots; i++) {
        Shockwave& s = shots[i];
        if (s.state == kShotFree) continue;
        s.t = Advance(s.t, s.rate, dt);
        if (s.state == kShotTravelling) {
            if (s.t <= 1.0f) continue;
            s.state = kShotExpanding;
            s.age = 0.0f;
            for (int b = 0; b < kBurstBubbles; b++) {
                OrnVector3 n;
                n.x = OrnRand_Float(&viewSeed, -kBurstScatter, kBurstScatter);
                n.y = OrnRand_Float(&viewSeed, -kBurstScatter, kBurstScatter);
                n.z = OrnRand_Float(&viewSeed, -kBurstScatter, kBurstScatter);
                // Normalising the random vector puts each bubble on a sphere of radius 100 around
                // the burst, or at its centre if the vector came out as zero.
                ShotBubble(Xyz(s.position) + Tools_NormaliseOrZero(n) * kBurstScatter);
            }
            NyxSound_Play(kIceCrystalSoundBurst, 0, -1);
        } else {
            s.age += dt;
            if (s.age > kRingLife) {
                s.state = kShotFree;
                s.ringRadius = s.flashRadius = 0.0f;
                continue;
            }
        }
        // A shot that has just burst falls through to here with age 0, so its ring starts at scale
        // 0.
        const float a = s.age;
        Matrix look, scale;
        look.SetIdentity();
        look.SetLookAt(Xyz(s.position), cameraPoint);
        const float ring = kRingScale * a / kRingLife;
        // The ring stays at full brightness for the first half of its life and then fades: at age
        // 1.25 it is 1, at 1.875 it is 0.5, at 2.5 it is 0.
        const float f = Clamp(2.0f - 2.0f * a / kRingLife, 0.0f, 1.0f);
        if (Model* m = s.ringModel) {
            scale.SetIdentity();
            scale.SetRotationToScale(ring);
            m->placement.Multiply(&scale, &look);
            // The floor of 0.01 keeps the division finite at age 0, when the scale is 0.
            m->SetInverseScaleValue(0, 1.0f / std::fmax(ring, 0.01f));
            m->colour = OrnVector4(f, f, f, 1.0f);
            m->SetLocalToWorldDirty();
        }
        // Hit radii are 100 units per unit of scale, so a ring at age 1.25 has scale 2 and reaches
        // 200 units; at the end it reaches 400. They are set even when the model is missing, so
        // hits do not depend on the drawing.
        s.ringRadius = 100.0f * ring;
        // Cleared before the early exit, so the flash stops hitting as soon as its 0.2 seconds are
        // over.
        s.flashRadius = 0.0f;
        if (a >= kFlashLife) continue;
        const float flash = kFlashScale * a / kFlashLife;
        const float f2 = Clamp(2.0f - 2.0f * a / kFlashLife, 0.0f, 1.0f);
        if (Model* m = s.flashModel) {
            Matrix turn, turned;
            turn.SetIdentity();
            turn.SetRotationYaw(kPi * 0.5f);
            scale.SetIdentity();
            scale.SetRotationToScale(flash);
            turned.Multiply(&turn, &scale);
            m->placement.Multiply(&turned, &look);
            m->SetInverseScaleValue(0, 1.0f / std::fmax(flash, 0.01f));
            m->colour = OrnVector4(0.5f * f2, 0.5f * f2, f2, 1.0f);
            m->SetLocalToWorldDirty();
        }
        // The flash reaches further than the young ring: at age 0.1 its scale is 1 and its radius
        // 100, while the ring has only 16.
        s.flashRadius = 100.0f * flash;
    }
}

// ---- the plants ----

void MiniGame5BIceCrystal::UpdatePlants() {
    if (!plants) return;
    const float dt = gUpdateTimeDelta;
    for (int i = 0; i < kIceCrystalPlants; i++) {
        Plant& p = plants[i];
        if (p.state == kPlantDying) {
            p.fade = std::fmin(p.fade + 0.5f * dt, 1.0f);
            if (p.fade >= 1.0f) p.state = kPlantGone;
        }
        if (p.model) p.model->colour = OrnVector4(1.0f - p.fade, 1.0f - p.fade, 1.0f, 1.0f);
    }
}

void MiniGame5BIceCrystal::UpdatePlantModel(Plant* plant) {
    Model* m = plant->model;
    if (!m || !m->modelTemplate || !m->Data()) return;
    // The body is switched first because this call is meant to leave it as the only sub-object
    // shown; the remaining flowers are then added back one by one.
    if (plantBody >= 0) m->EnableOnlySubObject(plantBody, true);
    for (int k = 0; k < kIceCrystalFlowers; k++)
        if (flowerSubObjects[k] >= 0)
            m->EnableSubObject(flowerSubObjects[k], (plant->flowers & (1 << k)) != 0);
}

// Flowers are bits of a mask: with 5 (flowers 0 and 2), losing flower 2 leaves 1, and losing
// flower 0 then leaves 0 and starts the dying. Losing a flower that is already gone changes
// nothing, which happens when two crystals were aimed at the same one.
void MiniGame5BIceCrystal::DamagePlant(Plant* plant, int flower) {
    plant->flowers &= ~(1 << flower);
    if (plant->flowers == 0 && plant->state == kPlantAlive) plant->state = kPlantDying;
    UpdatePlantModel(plant);
}

// ---- the crystals ----

bool MiniGame5BIceCrystal::FindRandomPlantTarget(Plant** plant, int* flower) {
    const int first = OrnRand_Int(0, kIceCrystalPlants);
    for (int n = 0; n < kIceCrystalPlants; n++) {
        Plant& p = plants[(first + n) % kIceCrystalPlants];
        if (p.state != kPlantAlive) continue;
        const int from = OrnRand_Int(0, kIceCrystalFlowers);
        *flower = 0;
        for (int k = 0; k < kIceCrystalFlowers; k++) {
            const int f = (from + k) % kIceCrystalFlowers;
            if (p.flowers & (1 << f)) {
                *flower = f;
                break;
            }
        }
        *plant = &p;
        return true;
    }
    crystalsToSpawn = 0;
    return false;
}

// Starts a crystal from the top, or from the parent's place when one splits. It does nothing if no
// slot is free. The slot is marked as falling only after a target has been found, so a failed
// search leaves it free.
void MiniGame5BIceCrystal::SpawnCrystal(Crystal* parent) {
    if (!crystals || !plants) return;
    Crystal* c = nullptr;
    for (int i = 0; i < kIceCrystalCount && !c; i++)
        if (crystals[i].state == kCrystalFree) c = &crystals[i];
    if (!c) return;
    Plant* target = nullptr;
    int flower = 0;
    if (!FindRandomPlantTarget(&target, &flower)) return;
    c->state = kCrystalFalling;
    c->t = 0.0f;
    c->target = target;
    c->flower = flower;
    OrnVector3 end = Xyz(target->position);
    if (target->model && flowerPoints[flower] >= 0)
        end = target->model->GetRefPointWorldPosition(flowerPoints[flower]);
    // The end point is fixed at birth. The flower may be lost before the crystal arrives; it then
    // still falls to this place.
    c->end = Xyzw(end);
    OrnVector3 start;
    if (!parent) {
        const float r = OrnRand_Float(-kCrystalSpread, kCrystalSpread);
        start = ConvertUVToPos(r, kCrystalTopV, 0.0f);
        c->speed = speedFactor * OrnRand_Float(150.0f, 300.0f);
        const float p = OrnRand_Float(0.0f, 1.0f);
        // The chance to split grows with the wave: 20% in wave 0, 40% in wave 2.
        if (p < 0.2f + 0.1f * float(wave)) {
            c->splitPoint = OrnRand_Float(0.2f, 0.5f);
            c->splitCount = OrnRand_Int(2, 4);
        } else {
            // Zero means "does not split", so splitCount can keep an old value: it is read only
            // when splitPoint is not 0.
            c->splitPoint = 0.0f;
        }
    } else {
        start = parent->model
                    ? parent->model->placement.GetTranslation()
                    : Xyz(parent->start) + (Xyz(parent->end) - Xyz(parent->start)) * parent->t;
        // The parent's speed already contains the wave's factor, so it is not applied again.
        // Pieces have no split point and cannot split further.
        c->speed = parent->speed;
        c->splitPoint = 0.0f;
    }
    c->start = Xyzw(start);
    c->rate = RateOver(c->speed, end - start);
    if (Model* m = c->model) {
        // The crystal's up axis points back along its path, from the end to the start. The
        // position is set after the orientation has been built.
        NyxMath_BuildMatrixFromUp(&m->placement, Tools_NormaliseOrZero(start - end),
                                  OrnVector3(0.0f, 0.0f, 1.0f));
        m->SetPosition(start);
        m->SetLocalToWorldDirty();
    }
}

// Tests the base and, where known, the "r_top" point, and takes the nearer one. The whole inside
// of a ring counts, not just its rim, and the shot is not used up, so one ring can break many
// crystals. The comparison is strict, so a radius of 0 hits nothing.
bool MiniGame5BIceCrystal::CrystalHitShockwave(Crystal* crystal) {
    if (!shots) return false;
    const OrnVector3 c =
        crystal->model
            ? crystal->model->placement.GetTranslation()
            : Xyz(crystal->start) + (Xyz(crystal->end) - Xyz(crystal->start)) * crystal->t;
    const bool top = crystal->model && crystalTop >= 0;
    const OrnVector3 p = top ? crystal->model->GetRefPointWorldPosition(crystalTop) : c;
    for (int i = 0; i < kIceCrystalShots; i++) {
        const Shockwave& s = shots[i];
        if (s.state != kShotExpanding) continue;
        const OrnVector3 at = Xyz(s.position);
        const OrnVector3 dc = at - c, dp = at - p;
        const float d2 = std::fmin(Dot(dc, dc), Dot(dp, dp));
        if (d2 < s.ringRadius * s.ringRadius || d2 < s.flashRadius * s.flashRadius) return true;
    }
    return false;
}

// The slot stays taken while the pieces fly; UpdateCrystals frees it once the shatter is no longer
// active.
void MiniGame5BIceCrystal::Shatter(Crystal* crystal) {
    crystal->state = kCrystalShattering;
    // Without a shatter of its own the crystal goes at once: nothing would ever finish.
    if (!crystal->shatter) {
        crystal->state = kCrystalFree;
        return;
    }
    crystal->shatter->Explode(nullptr, 6.0f, 180.0f);
}

// Drops new crystals, moves the falling ones and frees the shattered ones. Returns whether the
// board was still busy before the moves, so the end of a wave shows one update after the last slot
// is freed.
bool MiniGame5BIceCrystal::UpdateCrystals() {
    if (!crystals || !plants) return false;
    const float dt = gUpdateTimeDelta;
    if (crystalsToSpawn != 0) {
        spawnTimer -= dt;
        if (spawnTimer < 0.0f) {
            SpawnCrystal(nullptr);
            // Adding to the timer rather than setting it keeps the small overshoot below zero in
            // the next interval.
            spawnTimer += intervalFactor * OrnRand_Float(0.1f, 2.0f);
            // SpawnCrystal may have set the count to 0 when no plant was left. Without this test
            // it would drop to -1, and the board would count as busy for ever. A drop that found
            // no free slot is still counted.
            if (crystalsToSpawn != 0) crystalsToSpawn--;
        }
    }
    bool running = crystalsToSpawn != 0;
    for (int i = 0; i < kIceCrystalCount; i++)
        running = running || crystals[i].state != kCrystalFree;
    for (int i = 0; i < kIceCrystalCount; i++) {
        Crystal& c = crystals[i];
        if (c.state == kCrystalShattering) {
            if (!c.shatter || !c.shatter->active) c.state = kCrystalFree;
            continue;
        }
        if (c.state != kCrystalFalling) continue;
        c.t = Advance(c.t, c.rate, dt);
        const OrnVector3 at = Xyz(c.start) + (Xyz(c.end) - Xyz(c.start)) * c.t;
        if (c.model) {
            c.model->SetPosition(at);
            c.model->SetLocalToWorldDirty();
        }
        if (OrnRand_Int(0, 5) == 0) ShotBubble(at);
        // The order of the cases decides ties: a split comes before a hit, and a hit before
        // arrival, so a crystal caught by a ring in the very update it lands does no damage.
        if (c.splitPoint != 0.0f && c.t > c.splitPoint) {
            for (int k = 0; k < c.splitCount; k++)
                SpawnCrystal(&c);
            c.splitPoint = 0.0f;
            // This has to follow the spawning. Shatter can free the slot at once, and a piece
            // would then be written over the parent it is still reading from.
            Shatter(&c);
        } else if (CrystalHitShockwave(&c)) {
            Shatter(&c);
            NyxSound_Play(kIceCrystalSoundShatter, 0, -1);
        } else if (c.t >= 1.0f) {
            Shatter(&c);
            // A crystal that lands on a plant already dying or gone still breaks, but without
            // damage or the flower sound.
            if (c.target && c.target->state == kPlantAlive) {
                DamagePlant(c.target, c.flower);
                NyxSound_Play(kIceCrystalSoundFlower, 0, -1);
            }
        }
    }
    return running;
}

// ---- drawing ----

void MiniGame5BIceCrystal::DrawTarget(float u, float v, const OrnVector4& colour, float size,
                                      float depth) {
    // Half the side in plane fractions: at size 1 and a plane width of 2000 that is 80 units.
    // Width and height scale separately, so the marker is square only on a square plane.
    const float h = 0.04f * size;
    const float corners[4][2] = {{u - h, v - h}, {u + h, v - h}, {u - h, v + h}, {u + h, v + h}};
    Blitter_TriStrip strip[4];
    for (int k = 0; k < 4; k++) {
        const OrnVector3 p = ConvertUVToPos(corners[k][0], corners[k][1], depth);
        strip[k].position[0] = p.x;
        strip[k].position[1] = p.y;
        strip[k].position[2] = p.z;
        strip[k].colour[0] = colour.x;
        strip[k].colour[1] = colour.y;
        strip[k].colour[2] = colour.z;
        strip[k].colour[3] = colour.w;
        // Bit 0 of k picks the right side and bit 1 the lower one, matching the order of the
        // corners above, so the texture lies the right way round on the strip.
        strip[k].u = (k & 1) ? 1.0f : 0.0f;
        strip[k].v = (k & 2) ? 1.0f : 0.0f;
    }
    if (targetMaterial)
        targetMaterial->Use();
    else
        Material::UseNone(-1);
    strip[0].Draw(4, 1.0f);
}

void MiniGame5BIceCrystal::Draw() {
    MiniGameProp::Draw();
    if (Cutscene::IsActive(-1) || !plants || !crystals || !shots) return;
    // Plants are drawn in every state, dying ones too, while crystals, shots and the reticle below
    // appear only during play.
    for (int i = 0; i < kIceCrystalPlants; i++)
        if (plants[i].model && plants[i].state != kPlantGone) plants[i].model->Draw(nullptr);
    if (fsm.GetState() != kIceCrystalPlayGame) return;
    for (int i = 0; i < kIceCrystalCount; i++)
        if (crystals[i].state == kCrystalFalling && crystals[i].model)
            crystals[i].model->Draw(nullptr);
    // The shots over the screen captured so far (what the level's capture step does).
    if (captureMaterial) captureMaterial->CaptureDrawBuffer(0.0f, 0.0f, 640.0f, 512.0f);
    // The marker's corners are already world positions, so no model's matrix may be left in the
    // view. It is cleared again after each ring for the same reason.
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    float depth = -0.5f;
    for (int i = 0; i < kIceCrystalShots; i++) {
        const Shockwave& s = shots[i];
        if (s.state == kShotTravelling) {
            // The red marker shrinks as the shot nears: full size at t = 0, half at 0.5, nothing
            // at 1, where the ring takes over.
            DrawTarget(s.u, s.v, OrnVector4(1.0f, 0.0f, 0.0f, 1.0f), 1.0f - s.t, depth);
            // Each marker gets its own depth, -0.5, -0.7 and so on, with the reticle at 0, so that
            // overlapping ones do not share a plane.
            depth -= 0.2f;
        } else if (s.state == kShotExpanding) {
            if (s.age < kFlashLife && s.flashModel) s.flashModel->Draw(nullptr);
            if (s.ringModel) s.ringModel->Draw(nullptr);
            if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
        }
    }
    // The reticle shows the reload: right after a shot (0.5) it is half red, half green and 1.5
    // times as large, then it shrinks to size 1 and turns green as the reload reaches 0.
    DrawTarget(targetU, targetV, OrnVector4(reload, 1.0f - reload, 0.3f, 1.0f), 1.0f + reload,
               0.0f);
}

// ---- trace ----

void MiniGame5BIceCrystal::TraceLine() {
    // Prints only when the wave, the drops left or a plant's flowers have changed. The remembered
    // values start at -1, which no flower mask here equals, so the first call with tracing on
    // prints.
    if (!traceOn || !plants) return;
    int flowers[kIceCrystalPlants];
    bool same = wave == tracedWave && crystalsToSpawn == tracedToDrop;
    for (int i = 0; i < kIceCrystalPlants; i++) {
        flowers[i] = plants[i].state == kPlantAlive ? plants[i].flowers : 0;
        same = same && flowers[i] == tracedFlowers[i];
    }
    if (same) return;
    tracedWave = wave;
    tracedToDrop = crystalsToSpawn;
    for (int i = 0; i < kIceCrystalPlants; i++)
        tracedFlowers[i] = flowers[i];
    // The plants' figures are flower masks, not counts: 5 means that flowers 0 and 2 are left.
    OSReport("crystals: t=%.2f wave %d toDrop %d plants %d %d %d\n", double(gb.levelTime), wave,
             crystalsToSpawn, flowers[0], flowers[1], flowers[2]);
}
