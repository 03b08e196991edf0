// The hero's cling spots and the summon fade of the action figures.
#include "engine/anim/animation.h"
#include "engine/core/math/random.h"
#include "engine/render/model.h"
#include "game/bosses/zorvan.h"
#include "game/bosses/zorvanmessages.h"
#include "game/framework/gameglobals.h"
#include "game/hero/hero.h"

namespace {

// The index is the spot number throughout: in the record's three arrays, in the clip arrays of
// ZorVanAnims and in the leap speeds of ZorVan::ClingInit, so a new order here has to be made in
// all of them.
const char* const kSpotNodes[kZorVanSpots] = {"Z_DX1_hair_base", "z_DX1_Chest", "z_DX1_Calf_L"};

// The record the level's figures share; the hero is handed it when they first need it.
ZorVanClingData gHeroCling;
// The one matrix GetNodeMatrix writes.
Matrix gNodeMatrix;

Model* HeroModel() {
    return gb.hero ? gb.HeroCharacter()->model : nullptr;
}

} // namespace

// He is handed the record only while he has none, and Init follows at once because it looks the
// nodes up; later calls return what he already holds without a new lookup. The cast relies on his
// record being a ZorVanClingData.
ZorVanClingData* ZorVan_HeroCling() {
    if (!gb.hero) return nullptr;
    if (!Hero_ZorVanCling()) {
        Hero_SetZorVanCling(&gHeroCling);
        gHeroCling.Init();
    }
    return static_cast<ZorVanClingData*>(Hero_ZorVanCling());
}

ZorVanClingData::ZorVanClingData() {
    for (int i = 0; i < kZorVanSpots; i++)
        nodes[i] = -1;
    Reset();
}

void ZorVanClingData::Init() {
    Model* model = HeroModel();
    Animation* skeleton = model ? model->animation : nullptr;
    // A node the hero's model lacks gives -1: that spot is never offered.
    for (int i = 0; i < kZorVanSpots; i++)
        nodes[i] = skeleton ? skeleton->GetNodeIndex(kSpotNodes[i]) : -1;
    Reset();
}

void ZorVanClingData::Reset() {
    for (int i = 0; i < kZorVanSpots; i++)
        clinging[i] = reserved[i] = nullptr;
}

bool ZorVanClingData::CanReserveSpot() {
    if (!gb.hero || !gb.HeroCharacter()->IsAttackable()) return false;
    // Only reservations are looked at, because a clinging figure keeps its own until RemoveZorVan
    // clears both entries.
    for (int i = 0; i < kZorVanSpots; i++)
        if (!reserved[i] && HasNode(i)) return true;
    return false;
}

bool ZorVanClingData::ReserveSpot(ZorVan* figure) {
    int spot = OrnRand_Int(0, kZorVanSpots);
    // Two steps at most, so with the first pick all three spots are seen once: from spot 2 it goes
    // to 0 and then 1. The loop can also end on a taken spot, hence the same test again below.
    for (int tries = 1; tries < kZorVanSpots && (reserved[spot] || !HasNode(spot)); tries++)
        spot = (spot + 1) % kZorVanSpots;
    if (reserved[spot] || !HasNode(spot)) return false;
    reserved[spot] = figure;
    return true;
}

void ZorVanClingData::UnreserveSpot(ZorVan* figure) {
    for (ZorVan*& r : reserved)
        if (r == figure) r = nullptr;
}

// Searches the reservations, so it finds the spot both during the leap and while clinging. A free
// spot holds null, so the figure must not be null.
int ZorVanClingData::GetClingSpot(ZorVan* figure) const {
    for (int i = 0; i < kZorVanSpots; i++)
        if (reserved[i] == figure) return i;
    return -1;
}

bool ZorVanClingData::AddZorVan(ZorVan* figure) {
    const int spot = GetClingSpot(figure);
    if (spot < 0) return false;
    clinging[spot] = figure;
    return true;
}

void ZorVanClingData::RemoveZorVan(ZorVan* figure) {
    for (int i = 0; i < kZorVanSpots; i++) {
        if (reserved[i] == figure || clinging[i] == figure) {
            reserved[i] = clinging[i] = nullptr;
            return;
        }
    }
}

bool ZorVanClingData::IsAttached(ZorVan* figure) const {
    for (ZorVan* c : clinging)
        if (c == figure) return true;
    return false;
}

int ZorVanClingData::GetZorVanCount() const {
    int n = 0;
    for (ZorVan* c : clinging)
        n += c ? 1 : 0;
    return n;
}

OrnVector3 ZorVanClingData::GetNodePos(ZorVan* figure) {
    return GetNodePos(GetClingSpot(figure));
}

OrnVector3 ZorVanClingData::GetNodePos(int spot) {
    Model* model = HeroModel();
    // An unusable spot falls back to the hero's own position, which still gives a leap somewhere
    // to aim; without a hero it is the world's origin.
    if (spot < 0 || spot >= kZorVanSpots || !HasNode(spot) || !model)
        return gb.hero ? gb.HeroCharacter()->GetPosition() : OrnVector3(0.0f, 0.0f, 0.0f);
    return model->GetNodeWorldPosition(nodes[spot]);
}

Matrix* ZorVanClingData::GetNodeMatrix(ZorVan* figure) {
    const int spot = GetClingSpot(figure);
    Model* model = HeroModel();
    if (spot < 0 || !HasNode(spot) || !model || !model->animation) return nullptr;
    const short node = short(nodes[spot]);
    model->animation->CalculateMatrices(&gNodeMatrix, 1, &node, &model->placement);
    // The engine's node matrices carry the node's turn from its rest pose; its place in the
    // world is its origin carried by that matrix, which the figure takes as the position row.
    gNodeMatrix.SetTranslation(model->GetNodeWorldPosition(nodes[spot]));
    return &gNodeMatrix;
}

void ZorVanClingData::UpdateZorVans() {
    for (ZorVan* c : clinging) {
        if (!c) continue;
        OrnMessage update{kMsgZorVanClingUpdate};
        c->Message(&update);
    }
}

void ZorVanClingData::FlingZorVans() {
    // A fling can end in RemoveZorVan, which empties the entry in place and shifts nothing, so the
    // loop goes on correctly. The state test skips a figure that has left Cling already.
    for (ZorVan* c : clinging)
        if (c && c->SubState() == kZorVanCling) c->Fling();
}

void ZorVanClingData::FlingSingleZorVan() {
    int spot = OrnRand_Int(0, kZorVanSpots);
    // Goes round from the random spot until one figure is flung: starting at 1 with only spot 0
    // taken, it looks at 1, 2 and 0.
    for (int i = 0; i < kZorVanSpots; i++, spot = (spot + 1) % kZorVanSpots) {
        ZorVan* c = clinging[spot];
        if (c && c->SubState() == kZorVanCling) {
            c->Fling();
            return;
        }
    }
}

// ---- the summon fade ----

void ZorVanSummonData::Reset() {
    fader.Reset();
}

void ZorVanSummonData::Summon() {
    fader.Fade(1, 1.0f, 0.0f, 0.0f, false);
}

void ZorVanSummonData::Update(float* fadeLevel) {
    fader.Update();
    *fadeLevel = fader.state == kFadeIn ? fader.GetFadePercentage() : 1.0f;
}
