// The standing figures: their capsule, their idle clip and the sound that answers a shot.
#include "game/enemies/staticfigures.h"

#include "console/os/os.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/ini.h"
#include "engine/fx/animscript.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/weapontarget.h"
#include "game/triggers/eventmessage.h"

namespace {

const float kCapsuleHeight = 200.0f;
const float kCapsuleRadius = 50.0f;
// Height of the aim point above the figure's base, well below the capsule's top at 200.
const float kAimRise = 70.0f;
// Left out of the active props while a cutscene plays.
const u32 kGroupCutsceneHidden = 0x800000u;

} // namespace

// The zeroed position matters: if no "pos" line reaches LoadLine's own check, the capsule is built
// at the origin.
void StaticFigure::Init() {
    NyxProp::Init();
    standPos = capsuleTop = standRot = OrnVector3(0.0f, 0.0f, 0.0f);
    standPosW = capsuleTopW = 0.0f;
    hitVoice = 0;
    trace = false;
    place.SetIdentity();
}

// The base class sees each line first, so a line it accepts never sets the fields here. False
// means nobody took the line.
bool StaticFigure::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    if (line->LoadVector3("pos", &standPos)) return true;
    return line->LoadVector3("rot", &standRot);
}

void StaticFigure::LoadDone() {
    OrnProp::LoadDone();
    // A figure without a matrix gets its own copy of the placement, held in a member so that the
    // pointer stays valid as long as the figure does. Message reads positions through it.
    if (!matrix) {
        place = OrnProp::loadInfo.matrix;
        matrix = &place;
    }
    // Upright whatever the placement's rotation: the rotation is only stored.
    capsuleTop = standPos + OrnVector3(0.0f, kCapsuleHeight, 0.0f);
    // The capsule's ends come from standPos, not from the matrix, so capsuleTop has to be worked
    // out before this call.
    if (gb.collisionManager)
        gb.collisionManager->AddCapsule(
            &standPos, &capsuleTop, kCapsuleRadius, OrnVector4(0.0f, 1.0f, 0.0f, 1.0f),
            OrnVector4(0.0f, 1.0f, 0.0f, 1.0f), ORN_COLLISION_STATIC, &collisionInfo, 0);
    groupMask |= kGroupCutsceneHidden;
    if (descriptor) descriptor->classMask = kPropClassTarget;
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
}

void StaticFigure::Deinit() {
    NyxProp::Deinit();
}

void StaticFigure::Resolve() {
    // The voice handle is only forgotten here, not stopped.
    OrnProp::Resolve();
    hitVoice = 0;
}

void StaticFigure::Reset() {
    OrnProp::Reset();
    // Dropping the handle lets the next shot start a sound at once, even if an earlier one is
    // still being heard.
    hitVoice = 0;
    if (animScript) {
        OrnAnim* idle = animScript->GetAnim("idle01");
        // A figure without a script or without this clip keeps whatever pose it has.
        if (idle) animScript->SetAnim(idle, 1.0f, 0.0f, 0);
    }
}

void StaticFigure::Update() {
    NyxProp::Update();
    // Frees the slot once the sound has ended. Without this the handle would stay non-zero after
    // the first hit and later shots would be silent.
    if (hitVoice != 0 && !NyxSound_IsVoicePlaying(hitVoice)) hitVoice = 0;
}

void StaticFigure::Draw() {
    NyxProp::Draw();
}

void StaticFigure::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgActivate:
        Enable();
        return;
    case kMsgDeactivate:
        Disable();
        return;
    case kMsgProjectileCollision: {
        // Every shot is answered as reflected, whether or not a sound starts.
        static_cast<Message_ProjectileCollision*>(message)->handled = kProjectileReflect;
        bool started = false;
        // One voice at a time: a second hit during the sound adds nothing. If the play call
        // returns 0, the slot stays free and the next hit tries again.
        if (hitVoice == 0) {
            OrnVector3 at = matrix ? matrix->GetTranslation() : standPos;
            hitVoice = NyxSound_Play3d(HitSound(), &at, 0, -1, 0.0f, 0.0f);
            started = hitVoice != 0;
        }
        // Whether the hit started the sound: one still playing answers it.
        if (trace)
            OSReport("figure: t=%.2f %s hit sound %d\n", double(gb.levelTime),
                     descriptor && descriptor->name ? descriptor->name : "?", started ? 1 : 0);
        return;
    }
    case kMsgAquireWeaponTarget: {
        const OrnVector3 at = matrix ? matrix->GetTranslation() : standPos;
        // The aim point follows the matrix when there is one; standPos is only the fallback.
        static_cast<Message_AquireWeaponTarget*>(message)->Check(
            this, at + OrnVector3(0.0f, kAimRise, 0.0f), 0.0f);
        return;
    }
    case kMsgFigureStopSound:
        // The voice may have ended by itself since the last Update, so it is checked before being
        // stopped.
        if (hitVoice != 0 && NyxSound_IsVoicePlaying(hitVoice)) NyxSound_Stop(&hitVoice);
        return;
    default:
        NyxProp::Message(message);
        return;
    }
}
