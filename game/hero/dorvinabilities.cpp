// The companion's two abilities as the player uses them from the hero: the shield the
// companion raises round him (paid for with battery power) and the take-over, in which the
// player steers the companion for a few seconds. Also the hero's duplicate body, started and
// ended with the camera handed over, and the figures that cling to him until he shakes them
// off by turning quickly.
#include <cmath>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/core/math/vector.h"
#include "engine/fx/particles.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "game/camera/cameraoverride.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/cutscene.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/shieldmessage.h"
#include "game/hero/dorvin.h"
#include "game/hero/herohudface.h"
#include "game/hero/herominigameface.h"
#include "game/hero/rusko.h"
#include "game/physics/gametools.h"

namespace {

// The shield: its model above the feet along his up axis, its spin per update, the centre and
// reach of its message to the props it shields against (mask bits 2 and 16).
const float kShieldModelHeight = 70.0f;
const float kShieldSpinStep = 0.001f;
const float kShieldCentreHeight = 65.0f;
const float kShieldReach = 190.0f;
// The button, the battery it takes and the fade of its model.
const int kShieldButton = 11;
const int kShieldUpgrade = 0;
const int kShieldSwitchOnCost = 5;
const float kShieldDrainRate = 0.2f; // of the float battery form, times seconds up
const float kShieldAlpha = 0.4f;
const float kShieldFadeSpeed = 0.5f * 6.0f;
const float kShieldAlphaFloor = 0.001f;
// The sparkle: four particles on a sphere round him, stepping round each emission.
const float kSparkleRadius = 95.0f;
const float kSparkleHeight = 70.0f;
const float kSparklePhaseStep = 0.065449847f;
const OrnVector4 kSparkleColour(0.2f, 0.4f, 1.0f, 1.0f);
const float kSparkleAlpha = 0.6f;
// The take-over: how long the player steers the companion, and the buttons that ask for it.
const float kTakeOverTime = 8.0f;
const int kTakeOverButton = 10;      // control scheme 2
const int kDirectionButtonCount = 4; // the directional pad, the other schemes
const int kSchemeButton = 2;
// The override volumes that follow the steered body.
const float kLinkReach = 5000.0f;
// The duplicate: where it appears ahead of the gadget and the room it needs.
const float kDuplicateAhead = 50.0f;
const float kDuplicateProbeBeyond = 10.0f;
const float kDuplicateRadius = 30.000002f;
const int kDuplicateBurst = 5;
const OrnVector4 kDuplicateBurstColour(0.5f, 1.0f, 0.5f, 1.0f);
// Clinging figures: the meter fills with turning and drains with time.
const float kShakePerRadian = 0.15f;

// The minigame's status is neither none nor ready: it runs or reports.
bool MiniGameBusy() {
    const MiniGameFace* game = MiniGame_Face();
    const int status = game ? game->GetStatus() : kMiniGameStatusNone;
    return status != kMiniGameStatusNone && status != kMiniGameStatusReady;
}

bool FullScreenCutscene() {
    return Cutscene::IsActive(-1) && !Cutscene::bWindowed;
}

bool Held(const NyxInput* in, int button) {
    return in && in->current[button] != 0.0f;
}

// Tells the camera override volumes near the hero which prop they follow.
void LinkOverrides(OrnProp* prop, const OrnVector3& near) {
    if (!gb.sceneManager) return;
    Message_LinkToProp link;
    link.id = kMsgLinkToProp;
    link.pProp = prop;
    OrnVector3 at = near;
    gb.sceneManager->SendMessage(&link, kPropClassCameraOverride, false, &at, kLinkReach);
}

// The camera's source and target relative to the hero, to return to after a hand-over.
void StoreCameraOffsets(Dorvin& hero) {
    GameCamera* camera = gb.camera;
    if (!camera) return;
    const OrnVector3 pos = hero.GetPosition();
    const OrnVector3 a = camera->GetSourcePos() - pos;
    const OrnVector3 b = camera->GetTargetPos() - pos;
    hero.ruskoCameraOffsetA = OrnVector4(a.x, a.y, a.z, 0.0f);
    hero.ruskoCameraOffsetB = OrnVector4(b.x, b.y, b.z, 0.0f);
}

} // namespace

void Dorvin::DoRuskoAbilities() {
    if (ride.mount) return;
    const float dt = gUpdateTimeDelta;
    const int state = GetState();
    const OrnVector3 pos = GetPosition();
    // 2. The shield model spins round him.
    if (state != kDorvinBubbleRoll && shield.model) {
        Matrix m;
        m.SetIdentity();
        m.SetRotationPYR(OrnVector3(shield.spin, shield.spin, shield.spin));
        const OrnVector3 up = matrix ? matrix->GetYAxis() : OrnVector3(0.0f, 1.0f, 0.0f);
        m.SetTranslation(pos + up * kShieldModelHeight);
        shield.model->placement = m;
        shield.model->SetLocalToWorldDirty();
    }
    shield.spin += kShieldSpinStep;
    // 3.
    shield.flashTime -= dt;
    if (shield.flashTime > 0.0f)
        EmitRuskoShieldParicles();
    else
        shield.flashTime = 0.0f;
    // 4. The sparkle travels with him.
    if (RuskoShieldParticleSystem* sparkle = gb.ruskoShieldParticleSystem) {
        const OrnVector3 moved = pos - Tools_Xyz(previousPos);
        OrnBaseParticleSystem::ParticleRec it;
        for (OrnParticle* p = sparkle->GetFirstParticle(&it); p;
             p = sparkle->GetNextParticle(&it)) {
            p->position.x += moved.x;
            p->position.y += moved.y;
            p->position.z += moved.z;
        }
    }
    // 5 to 9. The shield.
    const bool busy = MiniGameBusy();
    NyxInput* in = GetInput();
    const bool shieldHeld = Held(in, kShieldButton);
    const bool shieldReleased =
        in && in->current[kShieldButton] == 0.0f && in->previous[kShieldButton] != 0.0f;
    const bool outOfPlay = IsInDieState() || state == kDorvinBubbleRoll || state == kDorvinDie ||
                           state == kDorvinDieWait;
    GameStateData& data = gb.gameStateData;
    const int battery = data.GetBatteryPower();
    const bool shieldUp = shieldHeld && data.GetRuskoUpgradeCollected(kShieldUpgrade) &&
                          battery >= 1 && !busy && !controllingRusko && !duplicateActive &&
                          !outOfPlay && state != kDorvinParalyzed && !FullScreenCutscene();
    if (shieldUp) {
        shield.alphaTarget = kShieldAlpha;
        OrnVector3 centre = pos + OrnVector3(0.0f, kShieldCentreHeight, 0.0f);
        if (gb.sceneManager) {
            Message_RuskoShield m;
            m.id = kMsgRuskoShield;
            m.centre = &centre;
            m.radius = shield.radius;
            OrnVector3 at = centre;
            gb.sceneManager->SendMessage(&m, kPropClassEnemy | kPropClassProjectile, false, &at,
                                         kShieldReach);
        }
        if (!shield.active) {
            data.ModBatteryPowerUnits(-kShieldSwitchOnCost);
            shield.time = 0.0f;
        } else {
            shield.time += dt;
            data.ModBatteryPower(-kShieldDrainRate * shield.time * dt);
        }
        FrontEnd_Hud_SlideOn(HUD_BATTERY, true);
        shield.active = 1;
    } else if (shieldReleased || !shieldHeld || (shield.active && busy) ||
               battery < kShieldSwitchOnCost || outOfPlay) {
        shield.active = 0;
        shield.alphaTarget = 0.0f;
        shield.flashTime = 0.0f;
        shield.phase = 0.0f;
    }
    if (shield.model) {
        float& alpha = shield.model->colour.w;
        alpha = GameCamera_DoubleEase(alpha, shield.alphaTarget, kShieldFadeSpeed * dt);
        if (alpha < kShieldAlphaFloor) alpha = 0.0f;
    }
    // 10 to 14. The take-over.
    if (controllingRusko) ruskoControlTime -= dt;
    NyxInput* pad = gb.playerControlEnabled ? gb.input : gb.nullInput;
    bool held = false, released = false;
    if (data.GetControlConfig() == kSchemeButton) {
        held = Held(pad, kTakeOverButton);
        released =
            pad && pad->current[kTakeOverButton] == 0.0f && pad->previous[kTakeOverButton] != 0.0f;
    } else {
        for (int b = 0; b < kDirectionButtonCount; b++)
            held = held || Held(pad, b);
        released = !held;
    }
    const bool cutscene = FullScreenCutscene();
    if (held && !ruskoButtonHeld && !busy && !IsInDieState() && state != kDorvinParalyzed &&
        state != kDorvinBubbleRoll && !duplicateActive && !controllingRusko && !cutscene) {
        // Without a companion the request is refused.
        Message_PlayDead ask;
        ask.id = kMsgPlayDead;
        if (gb.companion) gb.companion->Message(&ask);
        controllingRusko = ask.reply;
        StoreCameraOffsets(*this);
        if (GameCamera* camera = gb.camera) {
            savedCameraA = camera->pBossHero;
            savedCameraB = camera->pBoss;
            if (controllingRusko) camera->pBossHero = gb.companion;
        }
        if (controllingRusko) LinkOverrides(gb.companion, pos);
        ruskoControlTime = kTakeOverTime;
        ruskoControlStarted = 1;
    } else if (((released && ruskoControlStarted) || (controllingRusko && busy) ||
                (controllingRusko && ruskoControlTime <= 0.0f) || (controllingRusko && cutscene)) &&
               !duplicateActive) {
        ruskoControlStarted = 0;
        if (controllingRusko) {
            fade = fadeTarget = 1.0f;
            controllingRusko = 0;
            ReturnCameraToHero();
            LinkOverrides(this, pos);
        }
    }
    ruskoButtonHeld = held;
}

void Dorvin::ReturnCameraToHero() {
    if (GameCamera* camera = gb.camera) {
        camera->pBossHero = savedCameraA;
        camera->pBoss = savedCameraB;
        const OrnVector3 at = GetPosition();
        camera->PopGameCamera(camera->GetDeltaTime(), camera->GetFieldOfView(),
                              at + Tools_Xyz(ruskoCameraOffsetA),
                              at + Tools_Xyz(ruskoCameraOffsetB));
    }
    UpdateGameCamera();
}

void Dorvin::EmitRuskoShieldParicles() {
    RuskoShieldParticleSystem* sparkle = gb.ruskoShieldParticleSystem;
    if (!sparkle) return;
    const OrnVector3 pos = GetPosition();
    const float angles[2] = {0.0f, kPi / 2.0f};
    for (float a : angles) {
        for (float b : angles) {
            OrnParticle* p = sparkle->CreateParticle();
            if (!p) continue;
            const float theta = a + shield.phase;
            const float phi = b + shield.phase;
            const OrnVector3 at =
                pos + OrnVector3(kSparkleRadius * std::sin(theta) * std::cos(phi),
                                 kSparkleHeight + kSparkleRadius * std::sin(theta) * std::sin(phi),
                                 kSparkleRadius * std::cos(theta));
            const float rotation = OrnRand_Float(&viewSeed, -kPi, kPi);
            const float size = OrnRand_Float(&viewSeed, 1.0f, 2.5f);
            const float spin = OrnRand_Float(&viewSeed, -4.0f * kPi, 4.0f * kPi);
            Weapon_FillLightParticle(p, at, kSparkleColour, rotation, size,
                                     OrnVector3(0.0f, 0.0f, 0.0f), spin);
            OrnParticleSystem::DataOf(p)->alphaScale = kSparkleAlpha;
        }
    }
    shield.phase += kSparklePhaseStep;
}

void Dorvin::DuplicateEnable(bool on) {
    if (gadget.noGadgets) return;
    if (!on) {
        if (duplicateActive) {
            fade = fadeTarget = 1.0f;
            // Cleared first: the dying duplicate's message 6 comes back here and must only
            // disable it, so the camera is handed back once.
            duplicateActive = 0;
            if (duplicate) duplicate->SetState(kDuplicateDie, false);
            ReturnCameraToHero();
            LinkOverrides(this, GetPosition());
        }
        if (duplicate) duplicate->Disable();
        return;
    }
    // Nothing to place without a gadget whose model gives the place, or without a duplicate:
    // there is then nothing to steer either.
    Weapon* w = WeaponInHand();
    if (!w || !w->model || !duplicate) {
        duplicateActive = 0;
        return;
    }
    const OrnVector3 p = w->GetFirePos(0);
    const OrnVector3 d = -w->model->placement.GetXAxis();
    const OrnVector3 spawn = p + d * kDuplicateAhead;
    OrnCollisionResult hit;
    hit.Init();
    if (OrnCollision_SweepSphereCollide(p, spawn + d * kDuplicateProbeBeyond, kDuplicateRadius,
                                        &hit, ORN_COLLISION_ALL, 0)) {
        duplicateActive = 0;
    } else {
        PlaceDuplicate(spawn, d);
    }
    // The green burst, also where there is no room for the duplicate.
    Weapon_LightBurst(spawn, kDuplicateBurstColour, kDuplicateBurst, d * 10.0f);
}

void Dorvin::PlaceDuplicate(const OrnVector3& spawn, const OrnVector3& d) {
    StoreCameraOffsets(*this);
    duplicate->Enable();
    if (duplicateActive) {
        if (GameCamera* camera = gb.camera) {
            savedCameraA = camera->pBossHero;
            savedCameraB = camera->pBoss;
            camera->pBossHero = duplicate;
        }
        LinkOverrides(duplicate, GetPosition());
    }
    Message_Duplicate place;
    place.id = kMsgDuplicate;
    place.position = spawn;
    place.yaw = NyxMath_GetYaw(d);
    place.walkOff = duplicateActive ? 0 : 1;
    duplicate->Message(&place);
}

void Dorvin::UpdateZorvans() {
    if (!zorVanCling) return;
    ZorVanClingFace& cling = *zorVanCling;
    cling.UpdateZorVans();
    if (cling.GetZorVanCount() == 0) return;
    const float yaw = movement.rot.y;
    const float turn = std::fabs(NyxMath_GetSmallestAngle(cling.previousYaw, yaw));
    float shake = cling.shakeMeter + kShakePerRadian * turn - gUpdateTimeDelta;
    shake = shake < 0.0f ? 0.0f : shake > 1.0f ? 1.0f : shake;
    if (shake == 1.0f) {
        shake = 0.0f;
        cling.FlingSingleZorVan();
    }
    cling.shakeMeter = shake;
    cling.previousYaw = yaw;
}
