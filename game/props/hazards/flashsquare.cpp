// The flash-square floor: tiles and their controller.
#include <cstdio>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/character.h"
#include "game/effects/effectmaterial.h"
#include "game/framework/gameglobals.h"
#include "game/props/hazards/laserlight.h"
#include "game/props/hazards/laserturret.h"

namespace {

// Floor tiles fade between an idle and a lit colour, each on its own timer, while a controller
// raises the alarm when the hero stands on a dark one. In its update the controller asks the tiles
// in turn; the first yes makes it send itself the alarm, which goes on to the tiles, the laser
// barrier and the lasers. Colour and countdown belong to a tile, but the material and the alarm
// blink are kept once in the descriptor, so a tile lends the material its colour for its own draw
// and then puts white back.
const float kMinPeriod = 2.0f;
const float kMaxPeriod = 6.0f;
const float kEaseRate = 5.0f;
const float kFadeRate = 1.2f;
const float kAlarmRate = 3.0f;
const float kLitCloseSq = 0.04f;
const OrnVector4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const char* const kTileType = "FlashSquare";

// Two blends by the same factor, each limited to 1.
void Ease(OrnVector4* colour, const OrnVector4& target, float rate) {
    // Each pass leaves 1 - k of the gap. At rate 5 and a step of 0.02 s, k is 0.05 and the two
    // passes leave 0.9025 of it. Above 1 a pass would overshoot the target, hence the limit for a
    // long frame.
    float k = 0.5f * rate * gUpdateTimeDelta;
    if (k > 1.0f) k = 1.0f;
    for (int pass = 0; pass < 2; pass++) {
        colour->x += (target.x - colour->x) * k;
        colour->y += (target.y - colour->y) * k;
        colour->z += (target.z - colour->z) * k;
        colour->w += (target.w - colour->w) * k;
    }
}

float DistanceSquared(const OrnVector4& a, const OrnVector4& b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z, w = a.w - b.w;
    return x * x + y * y + z * z + w * w;
}

// Whether the hero stands on the prop: on the ground, and that ground belongs to it.
bool HeroStandsOn(const OrnProp* prop) {
    const Character* hero = gb.HeroCharacter();
    if (!hero || !(hero->movement.contactFlags & kContactGround)) return false;
    const OrnCollisionInfo* info = hero->movement.groundResult.info;
    return info && info->owner == prop;
}

// Goes by the creation function in the descriptor's row, not by the type's name; a null descriptor
// or one without a row is no tile.
bool IsTileType(const OrnPropDescriptor* d) {
    return d && d->creationRow &&
           d->creationRow->createProp == OrnPropCreation_NewProp<FlashSquare>;
}

} // namespace

void FlashSquareDescriptor::Init() {
    NyxPropDescriptor::Init();
    materialName = "prop_flashsquare";
    material = nullptr;
    blinkOn = 0;
    blinkPeriod = 1.0f;
    blinkTimer = 1.0f;
    idleColour = OrnVector4(0.4f, 0.0f, 1.0f, 1.0f);
    litColour = OrnVector4(0.9f, 0.8f, 1.0f, 1.0f);
    alarmColour = OrnVector4(1.0f, 0.0f, 0.1f, 1.0f);
}

void FlashSquareDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    static bool warned = false;
    material = Effects_CreateMaterial(materialName, "FlashSquare", &warned);
}

void FlashSquareDescriptor::Deinit() {
    if (material) material->Destroy();
    // Cleared after the destroy, so that Draw falls back to the plain prop draw instead of using a
    // dead material.
    material = nullptr;
    NyxPropDescriptor::Deinit();
}

void FlashSquareDescriptor::Update() {
    blinkTimer -= gUpdateTimeDelta;
    // With a period of 1 s the blink is on while the timer falls from 1 to 0.5 and off from there
    // to 0. In the first half neither test passes and the flag keeps its value.
    if (blinkTimer > 0.0f && blinkTimer <= blinkPeriod * 0.5f) blinkOn = 0;
    if (blinkTimer <= 0.0f) {
        blinkOn = 1;
        blinkTimer = blinkPeriod;
    }
}

void FlashSquare::Init() {
    NyxProp::Init();
    period = 3.0f;
    countdown = 0.0f;
    const FlashSquareDescriptor* d = Descriptor();
    colour = d ? d->idleColour : OrnVector4(0.4f, 0.0f, 1.0f, 1.0f);
    cycling = 1;
    reachedLit = 0;
    state = kFlashDark;
}

bool FlashSquare::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return line->LoadFloat("fTimer", &period);
}

void FlashSquare::LoadDone() {
    NyxProp::LoadDone();
    // Each tile draws its own period from a sequence seeded by where it stands, so that the
    // tiles drift apart and the game's shared sequence is left as it was.
    const OrnVector3 at = matrix ? matrix->GetTranslation() : loadInfo.pos;
    // The same place gives the same seed on every load. At the origin the products are 0 and the
    // constant alone is the seed.
    int seed = int(at.x * 7.0f) ^ int(at.y * 131.0f) ^ int(at.z * 1031.0f) ^ 0x5eed;
    period = OrnRand_Float(&seed, kMinPeriod, kMaxPeriod);
    // Keeps the period below 6 s even if the draw returns its upper end.
    if (period >= kMaxPeriod) period = kMinPeriod;
    countdown = period;
}

void FlashSquare::Update() {
    NyxProp::Update();
    FlashSquareDescriptor* d = Descriptor();
    // Holding the countdown at full keeps the cycle from running out during an alarm; a restart or
    // stop message is what ends that state.
    if (state == kFlashAlarm) countdown = period;
    if (cycling) {
        countdown -= gUpdateTimeDelta;
        if (countdown <= 0.0f) {
            reachedLit = 0;
            if (state == kFlashLit)
                state = kFlashDark;
            else if (state == kFlashDark)
                state = kFlashLit;
            countdown = period;
        }
    }
    switch (state) {
    case kFlashDark:
        Ease(&colour, d->idleColour, kEaseRate);
        break;
    case kFlashLit:
        // A lit tile first climbs fast, for about 0.3 s with the default colours, and snaps to the
        // lit colour once within 0.2 of it, since easing alone would just keep closing the gap.
        if (!reachedLit) {
            Ease(&colour, d->litColour, kEaseRate);
            if (DistanceSquared(colour, d->litColour) <= kLitCloseSq) {
                colour = d->litColour;
                reachedLit = 1;
            }
        } else {
            // Dividing by the period ties the fade to the tile's own pace: a full period of it
            // leaves about 30% of the gap to idle, whether the period is 2 s or 6 s.
            Ease(&colour, d->idleColour, kFadeRate / period);
        }
        break;
    default:
        Ease(&colour, d->blinkOn ? d->alarmColour : d->idleColour, kAlarmRate);
        break;
    }
}

void FlashSquare::Draw() {
    FlashSquareDescriptor* d = Descriptor();
    Material* m = d ? d->material : nullptr;
    if (!m) {
        NyxProp::Draw();
        return;
    }
    m->colour = colour;
    // Written both ways on every draw, because the overlay is shared too and still holds what the
    // last tile drawn has set.
    if (m->overlay) {
        if (state == kFlashLit || state == kFlashAlarm)
            m->overlay->flags |= kMaterialInvisible;
        else
            m->overlay->flags &= ~u32(kMaterialInvisible);
    }
    NyxProp::Draw();
    // The material is the whole type's.
    m->colour = kWhite;
}

void FlashSquare::Message(OrnMessage* message) {
    FlashSquareDescriptor* d = Descriptor();
    switch (message->id) {
    case kMsgFlashAlarm:
        state = kFlashAlarm;
        if (d && d->material) d->material->colour = kWhite;
        // Each tile told of the alarm rewinds the shared blink to the same start, so they flash in
        // step and the first flash begins at once.
        if (d) {
            d->blinkOn = 1;
            d->blinkTimer = d->blinkPeriod;
        }
        break;
    case kMsgFlashRestart:
        state = kFlashDark;
        if (d && d->material) d->material->colour = kWhite;
        countdown = period;
        cycling = 1;
        reachedLit = 0;
        break;
    case kMsgFlashStop:
        state = kFlashDark;
        if (d) {
            d->blinkOn = 0;
            d->blinkTimer = d->blinkPeriod;
        }
        countdown = period;
        cycling = 0;
        reachedLit = 0;
        break;
    // A lit or alarmed tile answers 0. This also keeps the controller from raising the alarm again
    // each frame while the hero stays on the tile.
    case kMsgDownTrodden:
        checked_cast<Message_DownTrodden*>(message)->answer =
            state == kFlashDark && HeroStandsOn(this) ? 1 : 0;
        break;
    default:
        NyxProp::Message(message);
        break;
    }
}

void FlashSquareController::Init() {
    OrnProp::Init();
    for (int i = 0; i < kFlashLasers; i++) {
        // An id of -1 marks a laser without a key; Resolve leaves its pointer null and
        // SendToLasers passes over it.
        laserId[i] = -1;
        laser[i] = nullptr;
    }
    activateLaserBarrier.Init();
    deactivateLaserBarrier.Init();
    trace = false;
}

bool FlashSquareController::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    for (int i = 0; i < kFlashLasers; i++) {
        char key[24];
        std::snprintf(key, sizeof key, "laser%d", i + 1);
        if (line->LoadInt(key, &laserId[i])) return true;
    }
    if (activateLaserBarrier.LoadLine(line, "ActivateLaserBarrier")) return true;
    return deactivateLaserBarrier.LoadLine(line, "DeactivateLaserBarrier");
}

void FlashSquareController::Resolve() {
    OrnProp::Resolve();
    for (int i = 0; i < kFlashLasers; i++) {
        if (laserId[i] <= -1) continue;
        laser[i] = OrnSceneManager::PropResolver_Resolve(laserId[i]);
        if (!laser[i]) {
            OSReport("Warning: FlashSquareController %d: \"laser%d\" %d names no prop; skipped\n",
                     id, i + 1, laserId[i]);
            continue;
        }
        OrnMessage off{kMsgLaserOff};
        laser[i]->Message(&off);
    }
    activateLaserBarrier.Resolve();
    deactivateLaserBarrier.Resolve();
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
}

int FlashSquareController::SendToTiles(int messageId) {
    OrnSceneManager* scene = gb.sceneManager;
    OrnPropDescriptor* type = scene ? scene->FindDescriptor(kTileType) : nullptr;
    // Only tiles speak the protocol; a type of that name of another class is left alone.
    if (!IsTileType(type)) return 0;
    for (OrnProp* p = type->firstInstance; p; p = p->nextOfType) {
        // The full trodden message is used for every id, since a tile casts to that type when it
        // is asked for an answer.
        Message_DownTrodden m;
        m.id = messageId;
        m.answer = 0;
        p->Message(&m);
        // The question ends at the first yes; other messages go to every tile and the result is 0.
        if (messageId == kMsgDownTrodden && m.answer) return m.answer;
    }
    return 0;
}

void FlashSquareController::SendToLasers(int messageId) {
    for (OrnProp* p : laser) {
        if (!p) continue;
        OrnMessage m{messageId};
        p->Message(&m);
    }
}

void FlashSquareController::Update() {
    OrnProp::Update();
    if (SendToTiles(kMsgDownTrodden)) {
        OrnMessage alarm{kMsgFlashAlarm};
        Message(&alarm);
    }
}

void FlashSquareController::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgFlashAlarm:
        if (trace) OSReport("flash: alarm\n");
        SendToTiles(kMsgFlashAlarm);
        activateLaserBarrier.Send();
        SendToLasers(kMsgLaserOn);
        break;
    case kMsgActivate:
        if (trace) OSReport("flash: reset\n");
        SendToTiles(kMsgFlashRestart);
        deactivateLaserBarrier.Send();
        SendToLasers(kMsgLaserOff);
        break;
    // Differs from the reset above in what the tiles do: here they go dark and stop cycling, there
    // they start afresh.
    case kMsgDeactivate:
        SendToTiles(kMsgFlashStop);
        deactivateLaserBarrier.Send();
        SendToLasers(kMsgLaserOff);
        break;
    default:
        OrnProp::Message(message);
        break;
    }
}
