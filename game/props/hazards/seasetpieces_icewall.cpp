// The ice walls: each pulse of the submarine's gun cracks one a little more (up to ten hits),
// and it heals a hit every 5 s when left alone; their controller shatters all four at once when
// they are cracked to the limit together.
#include <cstdio>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/fx/shatter.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/projectilemessages.h"
#include "game/props/hazards/seasetpieces.h"

namespace {

// Keeps a damage count on each ice wall and breaks a set of four once all of them are at the
// limit. A pulse raises hits and crackScale, healing lowers both, and ScaleModel turns the scale
// into the matrix the model uses for its crack. IceWallController watches the hits of its walls
// and calls DoShatter on them. whole is the main switch: once it is false, drawing, hits and
// healing stop until Restart sets it again.
const float kHealSeconds = 5.0f;
const float kCrackGrowth = 0.5f;
const float kGravity = 2600.0f;
const float kBounce = 0.25f;
const float kLife = 3.0f;
const float kSpin = 6.0f;
const float kPower = 180.0f;
const int kSoundShatter = 457;
const char* const kWallKeys[kIceWallsPerController] = {"IceWall1ID", "IceWall2ID", "IceWall3ID",
                                                       "IceWall4ID"};

} // namespace

void IceWall::Init() {
    NyxProp::Init();
    healTimer = 0.0f;
    onShatter.Init();
    shatter = nullptr;
    crackIndex = -1;
    crackMatrix.SetIdentity();
    hits = 0;
    crackScale = 1.0f;
    whole = true;
    trace = false;
    instanceName[0] = 0;
}

bool IceWall::LoadLine(OrnIniLine* line) {
    // Does not return: the name is only copied for the trace lines, and the base still gets to
    // read the line. snprintf cuts a long name to fit.
    if (line->IsField("ID")) {
        const char* n = line->GetString(1);
        std::snprintf(instanceName, sizeof instanceName, "%s", n ? n : "");
    }
    if (NyxProp::LoadLine(line)) return true;
    return onShatter.LoadLine(line, "OnShatter");
}

void IceWall::LoadDone() {
    OrnProp::LoadDone();
    shatter = model ? NyxShatter_Add(model, kGravity, kBounce, kLife, 0.0f) : nullptr;
    crackIndex = model && model->Data() ? model->GetSubObjectIndex("m_zCrack") : -1;
    if (model && crackIndex < 0)
        OrnIni::Warning(Str_Printf("%s %d: its model has no \"m_zCrack\"; it shows no crack",
                                   SeaSetPieces_TypeName(this), id));
    // The crack shows from the first hit on.
    if (crackIndex >= 0) model->EnableSubObject(crackIndex, false);
    // Has to follow NyxShatter_Add above, since Restart also resets the shatter object.
    Restart();
    crackMatrix.SetIdentity();
    // The model gets the address of crackMatrix, and ScaleModel later edits that member in place
    // without handing it over again.
    if (crackIndex >= 0) model->SetSubObjectLocalMatrix(crackIndex, &crackMatrix);
    crackScale = 1.0f;
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
}

void IceWall::Restart() {
    healTimer = 0.0f;
    whole = true;
    alpha = 1.0f;
    if (model) model->colour.w = 1.0f;
    if (shatter) shatter->Reset();
    hits = 0;
}

void IceWall::Deinit() {
    // Takes back the pointer to crackMatrix before the base is torn down, so the model is not left
    // pointing into this wall.
    if (model && crackIndex >= 0) model->SetSubObjectLocalMatrix(crackIndex, nullptr);
    NyxProp::Deinit();
}

void IceWall::Resolve() {
    OrnProp::Resolve();
    onShatter.Resolve();
}

void IceWall::ScaleModel() {
    if (crackIndex < 0 || !model) return;
    const OrnVector4 o = model->GetSubObjectOrigin(crackIndex);
    crackMatrix.SetIdentity();
    crackMatrix.SetRotationToScale(crackScale);
    // Keeps the crack's origin in place while it grows. With the origin at x = 100 and a scale of
    // 1.5 the shift is -50, and 100 * 1.5 - 50 is 100 again.
    crackMatrix.SetTranslation(OrnVector3(o.x, o.y, o.z) * (1.0f - crackScale));
    model->SetLocalToWorldDirty();
}

void IceWall::HandleProjectileCollision(Message_ProjectileCollision* m) {
    if (m->projectileKind != kProjectileSubmarinePulse || !whole) return;
    // A wall at the limit ignores further pulses before the timer is touched, so firing on does
    // not put off its next healing.
    if (hits >= kIceWallHits) return;
    healTimer = kHealSeconds;
    hits++;
    if (crackIndex >= 0 && model) model->EnableSubObject(crackIndex, true);
    // Grows in step with hits: from 1.0, two hits give 2.0 and ten give 6.0.
    crackScale += kCrackGrowth;
    ScaleModel();
    if (trace)
        OSReport("icewall: %s hits %d\n",
                 instanceName[0] ? instanceName : SeaSetPieces_TypeName(this), hits);
}

void IceWall::Update() {
    NyxProp::Update();
    if (!whole || healTimer <= 0.0f) return;
    healTimer -= gUpdateTimeDelta;
    if (healTimer > 0.0f || hits < 1) return;
    hits--;
    crackScale -= kCrackGrowth;
    ScaleModel();
    if (hits > 1) healTimer = kHealSeconds;
    if (trace)
        OSReport("icewall: %s hits %d\n",
                 instanceName[0] ? instanceName : SeaSetPieces_TypeName(this), hits);
}

void IceWall::DoShatter() {
    // Makes a second call harmless: neither the message nor the explosion is repeated.
    if (!whole) return;
    onShatter.Send();
    OrnVector3 still(0.0f, 0.0f, 0.0f);
    if (shatter) shatter->Explode(&still, kSpin, kPower);
    whole = false;
    collisionInfo.enabled = false;
}

void IceWall::Draw() {
    if (whole) NyxProp::Draw();
}

void IceWall::Message(OrnMessage* message) {
    if (message->id == kMsgProjectileCollision) {
        HandleProjectileCollision(static_cast<Message_ProjectileCollision*>(message));
        return;
    }
    NyxProp::Message(message);
}

// ---- the controller ----

void IceWallController::Init() {
    NyxProp::Init();
    for (int i = 0; i < kIceWallsPerController; i++) {
        wallId[i] = -1;
        wall[i] = nullptr;
    }
    done = 0;
    onShatter.Init();
}

bool IceWallController::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    for (int i = 0; i < kIceWallsPerController; i++)
        if (line->LoadInt(kWallKeys[i], &wallId[i])) return true;
    return onShatter.LoadLine(line, "OnShatter");
}

void IceWallController::LoadDone() {
    OrnProp::LoadDone();
}

void IceWallController::Resolve() {
    OrnProp::Resolve();
    for (int i = 0; i < kIceWallsPerController; i++) {
        // Only ids above zero are looked up, so a key left at -1 gives an empty slot, which Update
        // treats as never ready.
        OrnProp* p = wallId[i] > 0 ? OrnSceneManager::PropResolver_Resolve(wallId[i]) : nullptr;
        wall[i] = OrnPropCreation_AsBuilt<IceWall>(p);
        if (!wall[i])
            OrnIni::Warning(Str_Printf("%s %d: \"%s\" %d is not an ice wall; the walls never "
                                       "shatter",
                                       SeaSetPieces_TypeName(this), id, kWallKeys[i], wallId[i]));
    }
    onShatter.Resolve();
}

void IceWallController::Update() {
    // done also stops the base update once the walls are broken. Until then all walls must be at
    // the limit in the same update; one that gets there loses a hit after 5 s, so the others must
    // follow within that time or it must be hit again.
    if (done) return;
    NyxProp::Update();
    // A missing wall is never ready.
    for (IceWall* w : wall)
        if (!w || w->hits < kIceWallHits) return;
    for (IceWall* w : wall)
        w->DoShatter();
    // Sent after the loop, so it follows the OnShatter that each wall still whole sent from
    // DoShatter.
    onShatter.Send();
    done = 1;
    NyxSound_Play(kSoundShatter, 0, -1);
}
