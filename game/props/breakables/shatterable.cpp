// The breakable prop base: its type's keys, the shatter made at load, the break, the flight
// of the pieces, the remaining piece and the remains' collision, and the resets.
#include "game/props/breakables/shatterable.h"

#include <cstdio>

#include "console/os/os.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/fx/shatter.h"
#include "engine/render/model.h"
#include "engine/scene/sceneservices.h"
#include "game/framework/gameglobals.h"

namespace {

// Copies a name line into `out`; a name too long for it is reported and left out.
bool LoadName(OrnIniLine* line, const char* key, const char* type, char (&out)[kShatterNameMax]) {
    const char* name = nullptr;
    // False means the line holds some other key, so LoadLine goes on trying; past this point the
    // key counts as handled, even when the name is left out.
    if (!line->LoadString(key, &name)) return false;
    out[0] = '\0';
    if (!name) return true;
    // snprintf returns the full length without the terminator, so 63 characters fit and 64 do not.
    // A cut name could match the wrong piece, so it is emptied instead, which SubObject turns into
    // -1.
    if (snprintf(out, sizeof(out), "%s", name) >= int(sizeof(out))) {
        OSReport("Warning: Shatterable %s: \"%s\" is longer than %d characters; left out\n",
                 type ? type : "?", key, kShatterNameMax - 1);
        out[0] = '\0';
    }
    return true;
}

// The sub-object of `m` with the name, or -1 (also for no name or no model).
int SubObject(Model* m, const char* name) {
    return m && name[0] ? m->GetSubObjectIndex(name) : -1;
}

} // namespace

// ---- the type ----

void ShatterableDescriptor::Init() {
    NyxPropDescriptor::Init();
    remainingSubObject[0] = '\0';
    remainingCollision[0] = '\0';
}

bool ShatterableDescriptor::LoadLine(OrnIniLine* line) {
    if (NyxPropDescriptor::LoadLine(line)) return true;
    if (line->LoadFloat("upVel", &upVel)) return true;
    if (line->LoadFloat("power", &power)) return true;
    if (line->LoadFloat("spinRate", &spinRate)) return true;
    if (line->LoadFloat("bounce", &bounce)) return true;
    if (line->LoadFloat("gravity", &gravity)) return true;
    if (line->LoadFloat("life", &life)) return true;
    if (line->LoadFloat("airResistance", &airResistance)) return true;
    if (LoadName(line, "remainingSubObject", name, remainingSubObject)) return true;
    return LoadName(line, "remainingCollision", name, remainingCollision);
}

// ---- the prop ----

void Shatterable::Init() {
    NyxProp::Init();
    shatterModel = nullptr;
    shatter = nullptr;
    // Whole from the start, so that the first reset is no change of state.
    shatterState = kShatterWhole;
    remainsCollisionInfo = OrnCollisionInfo{};
    hasRemainsCollision = false;
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
}

const char* Shatterable::TypeName() const {
    return descriptor && descriptor->name ? descriptor->name : "?";
}

void Shatterable::SetShatterState(int state) {
    if (state == shatterState) return;
    shatterState = state;
    if (trace) OSReport("shatter: t=%.2f %s state %d\n", double(gb.levelTime), TypeName(), state);
}

void Shatterable::WarnIfStatic() {
    ShatterableDescriptor* d = ShatterDescriptor();
    if (!d || d->ListKind() != kListStatic || d->warnedStatic) return;
    d->warnedStatic = true;
    OSReport("Warning: %s: a static type is reached by no area message (1, 2, 41); its props "
             "take no hits\n",
             TypeName());
}

void Shatterable::AddShatter(Model* m) {
    ShatterableDescriptor* d = ShatterDescriptor();
    AddShatter(m, d->gravity, d->bounce, d->life, d->airResistance);
}

void Shatterable::AddShatter(Model* m, float gravity, float bounce, float life,
                             float airResistance) {
    ShatterableDescriptor* d = ShatterDescriptor();
    // With a null model the pool is not asked at all, so a pieces model that could not be made
    // ends in the same warning as a missing fragment.
    shatter = m ? NyxShatter_Add(m, gravity, bounce, life, airResistance) : nullptr;
    if (shatter) {
        shatter->useLiveList = 0;
        return;
    }
    if (d->warnedNoShatter) return;
    d->warnedNoShatter = true;
    OSReport("Warning: Shatterable %s: no shatter object (no \"f_\" piece in its model, no "
             "pieces model, or the shatter pool is spent); its props cannot break\n",
             TypeName());
}

void Shatterable::LoadDone() {
    OrnProp::LoadDone();
    ShatterableDescriptor* d = ShatterDescriptor();
    if (animScript && model) {
        // The animated model is not broken: a pieces model standing where the prop stands now.
        shatterModel = Model::Create(Str_Printf("%sShatter", model->GetName()), nullptr);
        if (shatterModel && matrix) {
            shatterModel->placement = *matrix;
            shatterModel->SetLocalToWorldDirty();
        }
        AddShatter(shatterModel);
    } else {
        AddShatter(model);
    }
    // Sub-object indices belong to one model, so both names below are looked up in the model the
    // shatter was made over, if there is one.
    Model* pieces = shatterModel ? shatterModel : model;
    const int keep = SubObject(pieces, d->remainingSubObject);
    if (shatter && keep >= 0) shatter->keepSubObject = keep;
    remainsCollisionInfo = OrnCollisionInfo{};
    remainsCollisionInfo.enabled = true;
    remainsCollisionInfo.owner = this;
    const int remains = SubObject(pieces, d->remainingCollision);
    if (remains < 0) return;
    // The collision piece is hidden from load on; ShowWhole restores the bits as they were when
    // the prop broke, so it stays hidden after a reset too.
    pieces->EnableSubObject(remains, false);
    const NyxPropModuleInfo& module = NyxProp_Module();
    OrnCollisionManager* collision = module.collisionManager ? *module.collisionManager : nullptr;
    if (collision) {
        // The item is handed the address of the member because Break and Reset later switch the
        // remains' collision through its enabled flag.
        collision->AddModel(pieces, remains, ORN_COLLISION_STATIC, &remainsCollisionInfo,
                            d->materialID);
        hasRemainsCollision = true;
    }
    remainsCollisionInfo.enabled = true;
}

void Shatterable::Deinit() {
    NyxProp::Deinit();
    if (shatterModel) shatterModel->Destroy();
    shatterModel = nullptr;
}

void Shatterable::Reset() {
    OrnProp::Reset();
    // Read before the state is overwritten below: only after a break are there saved sub-object
    // bits for ShowWhole to put back.
    const bool broken = shatterState != kShatterWhole;
    SetShatterState(kShatterWhole);
    if (shatter) {
        shatter->Reset();
        if (broken) ShowWhole();
    }
    collisionInfo.enabled = true;
    // LoadDone leaves this flag on, so it takes a reset to turn the remains' collision off while
    // the prop stands whole.
    remainsCollisionInfo.enabled = false;
}

void Shatterable::ShowWhole() {
    if (shatter->keepSubObject < 0) return; // the shatter restored the whole model itself
    Model* m = shatter->model;
    const int n = m->GetNmbrOfSubObjects();
    // Sub-object 37 is bit 5 of word 1 (37 / 32 = 1, 37 % 32 = 5). With enableWords at 1 the loop
    // ends before sub-object 32, and the later ones keep their setting.
    for (int i = 0; i < n && i / 32 < shatter->enableWords; i++)
        m->EnableSubObject(i, (shatter->enableBits[i / 32] >> (i % 32)) & 1);
}

void Shatterable::Break() {
    if (shatterState != kShatterWhole || !shatter) return;
    ShatterableDescriptor* d = ShatterDescriptor();
    OrnVector3 velocity(0.0f, d->upVel, 0.0f);
    // Collision changes hands as the pieces start to fly, not when they are gone; Reset swaps it
    // back.
    collisionInfo.enabled = false;
    remainsCollisionInfo.enabled = true;
    shatter->Explode(&velocity, d->spinRate, d->power);
    SetShatterState(kShatterShattering);
}

void Shatterable::Update() {
    NyxProp::Update();
    if (shatterState != kShatterShattering || !shatter) return;
    shatter->Update();
    // The end of the flight is read from the shatter, so the state turns to gone in the same
    // update in which `active` drops.
    if (!shatter->active) SetShatterState(kShatterGone);
}

void Shatterable::Draw() {
    if (shatterState == kShatterWhole || !shatter) {
        NyxProp::Draw();
        return;
    }
    // Gone with nothing kept draws nothing; with a kept piece the draw below goes on for as long
    // as the prop stays broken.
    if (shatterState == kShatterGone && shatter->keepSubObject < 0) return;
    // The shatter has hidden what is not to be seen and set the model's fade.
    OrnScene_ModelDraw(shatterModel ? shatterModel : model, nullptr);
}

void Shatterable::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgShatter:
        Break();
        return;
    case kMsgShatterObstacle: {
        // The answer is set before the break and does not depend on it: a prop that is already
        // broken or cannot break also answers true.
        static_cast<Message_ShatterObstacle*>(msg)->reply = true;
        OrnMessage shatterMsg{kMsgShatter};
        // Sent through the virtual Message instead of calling Break, so that a derived class's own
        // handling of 13 runs too, such as the pylon's sound and its `intact` flag.
        Message(&shatterMsg);
        return;
    }
    case kMsgPropReset:
    case kMsgRideRestart:
        Reset();
        return;
    case kMsgRideTeleport:
        // Compares five characters without regard to case, so "Grind_Rail" matches; for other
        // types the message ends here and NyxProp does not see it.
        if (descriptor && descriptor->name && strnicmp(descriptor->name, "GRIND", 5) == 0) Reset();
        return;
    default:
        NyxProp::Message(msg);
    }
}
