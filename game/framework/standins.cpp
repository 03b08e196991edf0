#include "game/framework/standins.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/input/input.h"
#include "engine/input/nyxinput.h"
#include "engine/movie/video.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "engine/text/xfont.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatemachine.h"
#include "game/framework/ingame.h"
#include "game/hero/dorvin.h"
#include "ui/framework/uielements.h"
#include "ui/framework/uiobject.h"
#include "ui/framework/uiscreen.h"
#include "ui/framework/uisystem.h"
#include "ui/framework/uiwidgets.h"
#include "game/framework/shadownodes.h"
#include "game/cutscene/trelliplayer.h"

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

// ==== Levels: stand-ins of the level, loading and in-game issue ====

// ---- Hero's neighbours ----

const char* Weapon::GetName() const {
    static const char* const kNames[] = {"LightGun", "MagneticTurner", "GustBuster", "BubbleGumGun",
                                         "VantrelDuplicator"};
    return slot >= 0 && slot < 5 ? kNames[slot] : "Weapon";
}

void Weapon::SetLocalToWorldMatrixFromNode(Model* model, int node) {
    calls[kOpSetMatrix]++;
    handModel = model;
    handNode = node;
}

OrnVector3 Weapon::GetFirePos(int) const {
    if (!handModel || handNode < 0) return OrnVector3(0.0f, 0.0f, 0.0f);
    return handModel->GetNodeWorldPosition(handNode);
}

Weapon* LightGun::Create() {
    return ORN_NEW Weapon(0);
}
Weapon* MagneticTurner::Create() {
    return ORN_NEW Weapon(1);
}
Weapon* GustBuster::Create() {
    return ORN_NEW Weapon(2);
}
Weapon* BubbleGumGun::Create() {
    return ORN_NEW Weapon(3);
}
Weapon* VantrelDuplicator::Create() {
    return ORN_NEW Weapon(4);
}
void Weapon_Free(Weapon* weapon) {
    if (weapon) Orn_Delete(weapon);
}

// ---- Moveable props ----

void MoveablePropDescriptor::Init() {
    NyxPropDescriptor::Init();
    bounceSettings[0] = -50.0f;
    bounceSettings[1] = 300.0f;
    bounceSettings[2] = 400.0f;
    bounceSettings[3] = 1080.0f;
}

bool MoveablePropDescriptor::LoadLine(OrnIniLine* line) {
    if (NyxPropDescriptor::LoadLine(line)) return true;
    if (!line->IsField("bounceSettings")) return false;
    float v[4];
    bool whole = line->dataCount == 4;
    for (int i = 0; whole && i < 4; i++)
        whole = line->AsFloat(i, &v[i]);
    if (!whole) {
        OSReport("Warning: MoveableProp: \"bounceSettings\" takes four numbers; the line is "
                 "skipped\n");
        return true;
    }
    for (int i = 0; i < 4; i++)
        bounceSettings[i] = v[i];
    return true;
}

void MoveableProp::Message(OrnMessage* msg) {
    if (msg->id != kMsgBounce) {
        NyxProp::Message(msg);
        return;
    }
    Message_Bounce* bounce = static_cast<Message_Bounce*>(msg);
    const MoveablePropDescriptor* type = static_cast<const MoveablePropDescriptor*>(descriptor);
    if (!type) return;
    bounce->accepted = true;
    bounce->boost = type->bounceSettings[0];
    bounce->trickBoost = type->bounceSettings[1];
    bounce->minSpeed = type->bounceSettings[2];
    bounce->maxSpeed = type->bounceSettings[3];
}
// ---- the warp's stand-ins ----

void Hero_SetPosition(Dorvin* hero, const OrnVector3& position, float yaw) {
    OrnProp* prop = hero;
    if (!prop || !prop->matrix) return;
    prop->matrix->SetRotationYaw(yaw);
    prop->matrix->SetTranslation(position);
}
void Rusko_Restart(Rusko*) {}

// ---- Level progression's stand-ins ----

void Hero_SetLevelComplete(Dorvin* hero) {
    if (hero) hero->invulnerable = 1;
}
void Collectable_Respawn(OrnProp* pickup, const OrnVector3& position) {
    if (!pickup) return;
    if (pickup->matrix) pickup->matrix->SetTranslation(position);
    if (pickup->model) pickup->model->SetPosition(position);
    pickup->Enable();
}
// ---- end of level progression's stand-ins ----

// ---- Level module stand-ins ----

void Level_InitModuleStandIns() {}
void Level_DeinitModuleStandIns() {}
