// The pickup kinds: what each does to the progress data when collected, its HUD panel and
// autosave, its bursts, and what it does at load when this save has already taken it.
#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatedata.h"
#include "game/hero/collectable.h"
#include "game/hero/herohudface.h"
#include "game/hero/herominigameface.h"
#include "game/physics/gametools.h"
#include "game/savegame/autosave.h"

const OrnVector3 COLOUR_BATTERY_01(0.4f, 0.2f, 1.0f);
const OrnVector3 COLOUR_BATTERY_02(0.2f, 0.0f, 0.8f);
const OrnVector3 COLOUR_BATTERY_03(0.2f, 1.0f, 0.8f);
const OrnVector3 COLOUR_HEALTH_01(1.0f, 0.4f, 0.4f);
const OrnVector3 COLOUR_HEALTH_02(1.0f, 0.6f, 0.2f);
const OrnVector3 COLOUR_PIECE_01(1.0f, 0.85f, 0.0f);
const OrnVector3 COLOUR_PIECE_02(0.6f, 0.4f, 0.3f);
const OrnVector3 COLOUR_NAVCHIP_01(0.4f, 1.0f, 0.4f);
const OrnVector3 COLOUR_NAVCHIP_02(1.0f, 1.0f, 0.4f);
const OrnVector3 COLOUR_UPGRADE_01(0.8f, 0.4f, 1.0f);
const OrnVector3 COLOUR_UPGRADE_02(0.6f, 0.2f, 0.8f);
const OrnVector3 COLOR_MOVIE(0.3f, 0.2f, 0.8f);

namespace {

// The caps the pickups check before they add a life or a point of health.
const int kLivesMax = 9;
const int kHealthMax = 3;
// At 400 units the battery pays for a life and is set to 300, not emptied, so the next life is 100
// units away.
const int kBatteryLifeLevel = 400;
const int kBatteryAfterLife = 300;
// The entry in gRuskoUpgradePerLevel that marks a level without an upgrade; it is not a valid
// upgrade number.
const int kNoUpgrade = 6;
// Level 4 opens at 10 nav chips and level 7 at 20, counted over all levels.
const int kUnlockFirst = 4, kUnlockSecond = 7;
const int kUnlockFirstChips = 10, kUnlockSecondChips = 20;

int CurrentLevel() {
    return gb.gameStateData.GetCurrentLevel();
}
bool LevelInRange(int level) {
    // Guards the per-level tables: kGameLevels itself is already out of range.
    return level >= 0 && level < kGameLevels;
}
void SlideOn(int element) {
    FrontEnd_Hud_SlideOn(HudSliders(element), true);
}
void PlayCatalogue(const CutsceneCatalogueEntry& e) {
    Cutscene::Play(e.id, e.flags, false);
}

// The makers of every pickup row: a prop counts as a pickup only when one of these made it.
OrnProp* (*const kPickupMakers[])() = {
    OrnPropCreation_NewProp<Collectable>,     OrnPropCreation_NewProp<Battery>,
    OrnPropCreation_NewProp<BigBattery>,      OrnPropCreation_NewProp<WeaponPart>,
    OrnPropCreation_NewProp<InventionPiece>,  OrnPropCreation_NewProp<RuskoUpgradeChip>,
    OrnPropCreation_NewProp<RuskoNavChip>,    OrnPropCreation_NewProp<BonusItem>,
    OrnPropCreation_NewProp<WhiteCandy>,      OrnPropCreation_NewProp<HealthPickup>,
    OrnPropCreation_NewProp<ExtraLifePickup>, OrnPropCreation_NewProp<MovieCamera>,
    OrnPropCreation_NewProp<IdolW6C>,
};

} // namespace

Collectable* Collectable_AsBuilt(OrnProp* prop) {
    // The creation row is the evidence of the prop's real class; a prop without a descriptor or
    // row cannot be identified and gives null.
    const OrnPropCreationTable* row =
        prop && prop->descriptor ? prop->descriptor->creationRow : nullptr;
    if (!row) return nullptr;
    // The maker's address is compared because the cast below is unchecked: it is valid just for
    // props built by one of these functions. A new pickup class has to be added to the list.
    for (auto maker : kPickupMakers)
        if (row->createProp == maker) return static_cast<Collectable*>(prop);
    return nullptr;
}

bool Collectable_IsPartCollected(const Collectable* part, bool weaponPart) {
    if (!part || !part->descriptor) return false;
    const int level = gb.gameStateData.GetCurrentLevel();
    if (level < 0 || level >= kGameLevels) return false;
    // Column 0 of the table holds the level's gadget, column 1 its invention; WeaponPart::Item and
    // InventionPiece::Item read the same columns.
    const int item = gLevelCollectables[level][weaponPart ? 0 : 1];
    if (item < 0) return false; // the level has no such gadget or invention
    const int number = static_cast<const CollectableDescriptor*>(part->descriptor)->subtype;
    return weaponPart ? gb.gameStateData.GetWeaponPartCollected(item, number) != 0
                      : gb.gameStateData.GetInventionPartCollected(item, number) != 0;
}

// Creates a pickup by type name to stand where an already collected one was. Returns null when
// there is no scene manager, the creation fails or the type is not a pickup, so callers may be
// left without a replacement. A scaleX of 0 keeps the new prop's own scale, and copyCollectable
// carries over this pickup's collectable value.
Collectable* Collectable::MakeReplacement(const char* type, const OrnVector3& at, float scaleX,
                                          bool copyCollectable) {
    OrnProp* made = gb.sceneManager ? gb.sceneManager->CreateProp(type) : nullptr;
    Collectable* r = Collectable_AsBuilt(made);
    if (!r) return nullptr;
    r->restartPos = at;
    if (scaleX > 0.0f) r->baseScale.x = scaleX;
    if (copyCollectable) r->collectable = collectable;
    // Comes last, so that the restart runs with the new position and scale already in place.
    r->Restart();
    return r;
}

// ---- batteries ----

void Battery::LoadDone() {
    kind = kKindBattery;
    blipType = 0;
    Collectable::LoadDone();
}

void Battery::CollectMe() {
    Collectable::CollectMe();
    GameStateData& g = gb.gameStateData;
    // Both battery kinds are told apart here by kind, which their LoadDone sets: 100 units for the
    // big one, 5 for the small one.
    g.ModBatteryPowerUnits(kind == kKindBigBattery ? 100 : 5);
    // Every full 400 becomes a life while lives are below 9; anything above 400 is lost.
    if (g.GetBatteryPower() >= kBatteryLifeLevel) {
        if (g.GetDorvinCurrentLives() < kLivesMax) {
            g.IncDorvinLife();
            SlideOn(HUD_LIVES);
            g.SetBatteryPower(kBatteryAfterLife);
        } else {
            g.SetBatteryPower(kBatteryLifeLevel);
        }
    }
    SlideOn(HUD_BATTERY);
}

void Battery::DoParticleEffects() {
    if (FirstBurst()) ParticleSimpleExplosion(0.85f, false, COLOUR_BATTERY_01);
    if (SecondBurst(0.2f)) ParticleSimpleExplosion(0.65f, true, COLOUR_BATTERY_02);
}

void BigBattery::LoadDone() {
    kind = kKindBigBattery;
    blipType = 0;
    // Calls the Collectable version directly, because Battery::LoadDone would set kind back to the
    // small battery.
    Collectable::LoadDone();
}

void BigBattery::DoParticleEffects() {
    if (FirstBurst()) {
        ParticleSimpleExplosion(0.85f, false, COLOUR_BATTERY_01);
        ParticleBigExplosion(COLOUR_BATTERY_03);
    }
    if (SecondBurst(0.2f)) ParticleSimpleExplosion(0.65f, true, COLOUR_BATTERY_02);
}

// ---- the glowing parts ----

void WeaponPartDescriptor::Init() {
    CollectableDescriptor::Init();
    glowModel = nullptr;
}
void WeaponPartDescriptor::LoadDone() {
    CollectableDescriptor::LoadDone();
    // The glow belongs to the descriptor, so the parts built from it share one model. It stays
    // null without displayEffectsModel, which is why users of GlowModel test for null.
    if (displayEffectsModel) glowModel = Model::Create("fx_toolpickup", nullptr);
}
void WeaponPartDescriptor::Deinit() {
    if (glowModel) glowModel->Destroy();
    // Cleared after Destroy so that a second Deinit does not destroy the model again.
    glowModel = nullptr;
    CollectableDescriptor::Deinit();
}
void InventionPieceDescriptor::Init() {
    CollectableDescriptor::Init();
    glowModel = nullptr;
}
void InventionPieceDescriptor::LoadDone() {
    CollectableDescriptor::LoadDone();
    glowModel = Model::Create("fx_toolpickup", nullptr);
}
void InventionPieceDescriptor::Deinit() {
    if (glowModel) glowModel->Destroy();
    glowModel = nullptr;
    CollectableDescriptor::Deinit();
}

void PartCollectable::Init() {
    Collectable::Init();
    replacement = nullptr;
}

// Shared load step of the weapon parts and invention pieces: it sets the kind, checks the part
// against the progress data and, if this save already has it, puts a substitute pickup in its
// place.
void PartCollectable::LoadPart(int k, int blip, const char* replacementType, float rise) {
    kind = k;
    blipType = blip;
    const int item = Item();
    const int part = static_cast<const CollectableDescriptor*>(descriptor)->subtype;
    // A part of no gadget (or invention), or beyond its count, has no place in the progress data.
    const bool outside = item < 0 || part < 0 || part >= PartCount();
    // Settled before the base load, so an ignored part goes through it without a blip type.
    if (outside) blipType = 0;
    Collectable::LoadDone();
    if (Model* glow = GlowModel()) Tools_ModelSetPosScale(glow, restartPos, scale);
    // With a PartCount of 4, for example, subtypes 0 to 3 are accepted and 4 is ignored. The
    // return also keeps the invalid numbers away from PartCollected below.
    if (outside) {
        Ignore(item < 0 ? "the level has no such item" : "its subtype is outside the parts");
        return;
    }
    if (!PartCollected(item, part)) return;
    SetState(kCollectableCollected);
    // A part that was not placed in the level is still marked collected, but gets no substitute.
    // The substitute sits `rise` above the part's position.
    if (placedInLevel)
        replacement =
            MakeReplacement(replacementType, GetPos() + OrnVector3(0.0f, rise, 0.0f), 0.0f, false);
}

bool PartCollectable::IsPartCollected() const {
    const int item = Item();
    const int part = static_cast<const CollectableDescriptor*>(descriptor)->subtype;
    // The range tests come first, so PartCollected is not asked about a part that LoadPart would
    // have rejected.
    return item >= 0 && part >= 0 && part < PartCount() && PartCollected(item, part);
}

void PartCollectable::CollectMe() {
    // An ignored part has no valid item or part number, so nothing may be recorded for it.
    if (ignored) return;
    const int item = Item();
    const int part = static_cast<const CollectableDescriptor*>(descriptor)->subtype;
    // A part that is already recorded stops here, before the base collection, the panel and the
    // autosave.
    if (PartCollected(item, part)) return;
    // Marked before the loop below, which can then count this part too. With parts 0 and 1 of 3
    // already taken, collecting part 2 makes `all` true.
    MarkPart(item, part);
    Collectable::CollectMe();
    bool all = true;
    for (int p = 0; p < PartCount(); p++)
        all = all && PartCollected(item, p);
    if (all && !Assembled(item)) {
        // Clears the action flag, without which a minigame cannot be started, before the item is
        // assembled. MiniGame_Face gives null without a manager.
        if (MiniGameFace* game = MiniGame_Face()) game->SetActionEnabled(false);
        Assemble(item);
    }
    SlideOn(HudElement());
    // Requested last, when the part and a finished item are already in the progress data.
    Autosave_Activate();
}

void PartCollectable::SetPos(const OrnVector3& pos) {
    // A model takes position and scale together; a prop with just a matrix has its translation
    // changed and keeps its scale. The glow is moved along in both cases.
    if (model)
        Tools_ModelSetPosScale(model, pos, scale);
    else if (matrix)
        matrix->SetTranslation(pos);
    if (Model* glow = GlowModel()) Tools_ModelSetPosScale(glow, pos, scale);
}

void PartCollectable::Grow() {
    Collectable::Grow();
    // The position does not change; going through SetPos applies the current scale to the model
    // and the glow.
    SetPos(GetPos());
}

void PartCollectable::Draw() {
    Collectable::Draw();
    Model* glow = GlowModel();
    // The glow is drawn while the part grows or waits, and is left out in the other states, such
    // as collecting.
    if (!active || !glow || (state != kCollectableGrow && state != kCollectableIdle)) return;
    // Set at each draw because the model is shared through the descriptor, while alpha belongs to
    // this part.
    glow->colour = OrnVector4(0.35f, 0.35f, 0.35f, alpha);
    glow->Draw(nullptr);
}

void PartCollectable::DoParticleEffects() {
    if (state == kCollectableGrow || state == kCollectableIdle) ParticleCircle(COLOUR_PIECE_01);
    if (FirstBurst()) ParticleSimpleExplosion(0.85f, false, COLOUR_PIECE_01);
    if (SecondBurst(0.2f)) ParticleSimpleExplosion(0.25f, true, COLOUR_PIECE_02);
}

void WeaponPart::LoadDone() {
    LoadPart(kKindWeaponPart, kBlipWeaponPart, "Battery_Big", 20.0f);
}
int WeaponPart::Item() const {
    // -1 for a level outside the table, which LoadPart treats like a level without a gadget.
    return LevelInRange(CurrentLevel()) ? gLevelCollectables[CurrentLevel()][0] : -1;
}
bool WeaponPart::PartCollected(int item, int part) const {
    return gb.gameStateData.GetWeaponPartCollected(item, part) != 0;
}
void WeaponPart::MarkPart(int item, int part) {
    gb.gameStateData.SetWeaponPartCollected(item, part, true);
}
bool WeaponPart::Assembled(int item) const {
    return gb.gameStateData.GetWeaponAssembled(item) != 0;
}
void WeaponPart::Assemble(int item) {
    gb.gameStateData.SetWeaponAssembled(item, true);
}
Model* WeaponPart::GlowModel() const {
    return descriptor ? static_cast<const WeaponPartDescriptor*>(descriptor)->glowModel : nullptr;
}

void InventionPiece::LoadDone() {
    LoadPart(kKindInventionPiece, kBlipInventionPiece, "HealthBonus", 10.0f);
}
void InventionPiece::Draw() {
    // The glow follows the piece wherever it is drawn.
    Model* glow = GlowModel();
    if (glow && model) {
        // The shared glow may still stand at another piece, so it is moved before
        // PartCollectable::Draw uses it. Its matrix must then be marked dirty for the new
        // translation to count.
        glow->placement.SetTranslation(model->placement.GetTranslation());
        glow->SetLocalToWorldDirty();
    }
    PartCollectable::Draw();
}
int InventionPiece::Item() const {
    return LevelInRange(CurrentLevel()) ? gLevelCollectables[CurrentLevel()][1] : -1;
}
bool InventionPiece::PartCollected(int item, int part) const {
    return gb.gameStateData.GetInventionPartCollected(item, part) != 0;
}
void InventionPiece::MarkPart(int item, int part) {
    gb.gameStateData.SetInventionPartCollected(item, part, true);
}
bool InventionPiece::Assembled(int item) const {
    return gb.gameStateData.GetInventionAssembled(item) != 0;
}
void InventionPiece::Assemble(int item) {
    gb.gameStateData.SetInventionAssembled(item, true);
}
Model* InventionPiece::GlowModel() const {
    return descriptor ? static_cast<const InventionPieceDescriptor*>(descriptor)->glowModel
                      : nullptr;
}

// ---- companion chips ----

void RuskoNavChipDescriptor::LoadDone() {
    RuskoChipDescriptor::LoadDone();
    // The counter restarts when the descriptor loads, and each chip then takes the next number in
    // load order. The save data is indexed by that number, so reordering the chips in a level
    // changes which ones count as collected.
    nextIndex = 0;
}
void WhiteCandyDescriptor::LoadDone() {
    CollectableDescriptor::LoadDone();
    nextIndex = 0;
}

void RuskoChip::LoadDone() {
    Collectable::LoadDone();
    // A random starting angle within half a turn, so chips side by side do not all face the same
    // way.
    rotation.y = OrnRand_Float(0.0f, 3.14159265f);
}

void RuskoUpgradeChip::LoadDone() {
    kind = kKindRuskoUpgradeChip;
    blipType = kBlipTutorial;
    RuskoChip::LoadDone();
}

void RuskoUpgradeChip::Resolve() {
    Collectable::Resolve();
    // Tests the range before reading the table; a level outside it counts as having no upgrade. A
    // chip that is already owned is marked collected here in Resolve, and no substitute is made.
    const int u = LevelInRange(CurrentLevel()) ? gRuskoUpgradePerLevel[CurrentLevel()] : kNoUpgrade;
    if (u != kNoUpgrade && gb.gameStateData.GetRuskoUpgradeCollected(u))
        SetState(kCollectableCollected);
}

void RuskoUpgradeChip::CollectMe() {
    Collectable::CollectMe();
    const int level = CurrentLevel();
    const int u = LevelInRange(level) ? gRuskoUpgradePerLevel[level] : kNoUpgrade;
    // Also protects the cutscene table below: an out-of-range level has given kNoUpgrade and
    // leaves here.
    if (u == kNoUpgrade) return;
    gb.gameStateData.SetRuskoUpgradeCollected(u, true);
    Autosave_Activate();
    PlayCatalogue(gCutscenesPerLevel[level][4]);
}

void RuskoUpgradeChip::DoParticleEffects() {
    if (FirstBurst()) ParticleLateralExplosion(COLOUR_UPGRADE_01);
    if (SecondBurst(0.2f)) ParticleLateralExplosion(COLOUR_UPGRADE_02);
}

void RuskoNavChip::Init() {
    RuskoChip::Init();
    index = 0;
    replacement = nullptr;
}

void RuskoNavChip::LoadDone() {
    kind = kKindRuskoNavChip;
    blipType = kBlipTutorial;
    RuskoNavChipDescriptor* type = static_cast<RuskoNavChipDescriptor*>(descriptor);
    // The number is taken even if the chip turns out to be surplus. With a count of 2, three chips
    // get 0, 1 and 2, and the third is ignored.
    const int n = type ? type->nextIndex++ : 0;
    const int level = CurrentLevel();
    const int count = LevelInRange(level) ? gNavChipsPerLevel[level] : 0;
    if (n >= count) blipType = 0;
    RuskoChip::LoadDone();
    // Repeats the test above because the base load has to run in between: the blip is decided
    // before it, the chip is ignored after it. A level out of range has count 0, so it ends here
    // too.
    if (n >= count) {
        Ignore("the level has no nav chip of that number");
        return;
    }
    index = u8(n);
    if (!gb.gameStateData.GetNavChipCollected(level, index)) return;
    SetState(kCollectableCollected);
    const bool big = level == kLevelW5b;
    // The substitute goes 40 below the chip, or 70 in level W5b, where it is also 2.5 wide in x.
    const OrnVector3 at = GetPos() - OrnVector3(0.0f, (big ? 30.0f : 0.0f) + 40.0f, 0.0f);
    replacement = MakeReplacement("HealthBonus", at, big ? 2.5f : 0.0f, true);
}

void RuskoNavChip::CollectMe() {
    Collectable::CollectMe();
    GameStateData& g = gb.gameStateData;
    g.SetNavChipCollected(CurrentLevel(), index, true);
    SlideOn(HUD_NAV_CHIPS);
    Autosave_Activate();
    // Counted afresh from the save data over all levels, with this chip already recorded.
    int total = 0;
    for (int l = 0; l < kGameLevels; l++)
        for (int i = 0; i < gNavChipsPerLevel[l]; i++)
            total += g.GetNavChipCollected(l, i) ? 1 : 0;
    bool unlocked = false;
    // The higher threshold is tested first, since 20 chips also satisfy the lower one. The tenth
    // chip opens level 4, chips 11 to 19 find it open and change nothing, and the twentieth opens
    // level 7.
    if (total >= kUnlockSecondChips) {
        if (!g.GetLevelUnlocked(kUnlockSecond)) {
            g.SetLevelUnlocked(kUnlockSecond, true);
            unlocked = true;
        }
    } else if (total >= kUnlockFirstChips) {
        if (!g.GetLevelUnlocked(kUnlockFirst)) {
            g.SetLevelUnlocked(kUnlockFirst, true);
            unlocked = true;
        }
    }
    // Plays when this chip opened a level, so later chips do not repeat the cutscene.
    if (unlocked) PlayCatalogue(gCutscenesGlobal[2]);
}

void RuskoNavChip::DoParticleEffects() {
    if (FirstBurst()) ParticleLateralExplosion(COLOUR_NAVCHIP_01);
    if (SecondBurst(0.2f)) ParticleLateralExplosion(COLOUR_NAVCHIP_02);
}

// ---- white candy ----

void WhiteCandy::Init() {
    Collectable::Init();
    index = 0;
    replacement = nullptr;
}

void WhiteCandy::LoadDone() {
    WhiteCandyDescriptor* type = static_cast<WhiteCandyDescriptor*>(descriptor);
    // Numbered in load order like the nav chips, and the number is the candy's place in the save
    // data.
    const int n = type ? type->nextIndex++ : 0;
    Collectable::LoadDone();
    // Set after the base: white candy never has a radar blip.
    kind = kKindWhiteCandy;
    blipType = 0;
    const int level = CurrentLevel();
    const int count = LevelInRange(level) ? gWhiteCandiesPerLevel[level] : 0;
    if (n >= count) {
        Ignore("the level has no white candy of that number");
        return;
    }
    index = u8(n);
    if (!gb.gameStateData.GetWhiteCandyCollected(level, index)) return;
    SetState(kCollectableCollected);
    // Candy that was not placed in the level is marked collected without leaving a health bonus.
    if (!placedInLevel) return;
    const bool big = level == kLevelW5b;
    replacement =
        MakeReplacement("HealthBonus", GetPos() - OrnVector3(0.0f, big ? 50.0f : 20.0f, 0.0f),
                        big ? 2.5f : 0.0f, true);
}

void WhiteCandy::CollectMe() {
    Collectable::CollectMe();
    gb.gameStateData.SetWhiteCandyCollected(CurrentLevel(), index, true);
    SlideOn(HUD_WHITE_CANDY);
    Autosave_Activate();
}

// ---- the small kinds ----

void BonusItem::LoadDone() {
    kind = kKindBonusItem;
    blipType = kBlipTutorial;
    Collectable::LoadDone();
}

void HealthPickup::LoadDone() {
    kind = kKindHealthPickup;
    blipType = kBlipTutorial;
    Collectable::LoadDone();
}
void HealthPickup::CollectMe() {
    Collectable::CollectMe();
    // At full health, 3, the pickup is still used up and the panel still slides on; just the
    // increase is skipped.
    if (gb.gameStateData.GetDorvinCurrentHealth() < kHealthMax) gb.gameStateData.IncDorvinHealth();
    SlideOn(HUD_HEALTH);
}
void HealthPickup::DoParticleEffects() {
    if (FirstBurst()) ParticleLateralExplosion(COLOUR_HEALTH_01);
    if (SecondBurst(0.2f)) ParticleLateralExplosion(COLOUR_HEALTH_02);
}

void ExtraLifePickup::LoadDone() {
    kind = kKindExtraLifePickup;
    blipType = kBlipTutorial;
    Collectable::LoadDone();
}
void ExtraLifePickup::CollectMe() {
    Collectable::CollectMe();
    // At 9 lives the pickup is collected without effect, and unlike the health pickup it does not
    // show its panel.
    if (gb.gameStateData.GetDorvinCurrentLives() >= kLivesMax) return;
    gb.gameStateData.IncDorvinLife();
    SlideOn(HUD_LIVES);
}
void ExtraLifePickup::DoParticleEffects() {
    if (state != kCollectableCollecting) return;
    ParticleCircle(COLOUR_HEALTH_02);
    if (SecondBurst(0.6f)) ParticleCircleExplosion(COLOUR_HEALTH_01);
}

void MovieCamera::LoadDone() {
    kind = kKindMovieCamera;
    blipType = kBlipTutorial;
    // Hidden until the level's smash-bonus controller reveals it.
    startActive = false;
    baseScale = OrnVector3(2.5f, 2.5f, 2.5f);
    Collectable::LoadDone();
}
void MovieCamera::CollectMe() {
    Collectable::CollectMe();
    // Recorded per level, with no item number: a level has one such pickup in the progress data.
    gb.gameStateData.SetSmashPickupCollected(CurrentLevel(), true);
    Autosave_Activate();
}
void MovieCamera::DoParticleEffects() {
    if (state == kCollectableCollecting) ParticleCircle(COLOR_MOVIE);
}

// ---- the idol ----

void IdolW6C::Init() {
    Collectable::Init();
    moving = 0;
    waypoints.Init();
    path = NyxUniformSpline{};
    pathProgress = pathRate = 0.0f;
}

void IdolW6C::Deinit() {
    // Releases its own path and waypoints before the base class, the reverse of the order in Init.
    path.Deinit();
    waypoints.Deinit();
    Collectable::Deinit();
}

bool IdolW6C::LoadLine(OrnIniLine* line) {
    // The base class sees the line first; the waypoints get it if the base did not take it.
    if (Collectable::LoadLine(line)) return true;
    return waypoints.LoadLine(line, OrnVector3(0.0f, 0.0f, 0.0f), "waypoints1");
}

void IdolW6C::LoadDone() {
    kind = kKindPlain;
    blipType = 0;
    Collectable::LoadDone();
    moving = 0;
    Tools_CreateSplineFromWaypoints(&waypoints, &path);
    // A path without length cannot be ridden: the ride then ends as soon as it starts.
    if (path.length > 0.0f) {
        // Turns a speed of 400 units into a fraction of the path, so long and short paths are
        // ridden equally fast. A length of 2000 gives 0.2, and the ride ends when the time steps
        // add up to 5.
        pathRate = 400.0f / path.length;
    } else {
        pathRate = 0.0f;
        OSReport("Warning: idol \"%s\": its \"waypoints1\" path has no length\n",
                 descriptor && descriptor->name ? descriptor->name : "");
    }
    pathProgress = 0.0f;
}

void IdolW6C::Message(OrnMessage* message) {
    if (message->id != kMsgIdolStart) {
        Collectable::Message(message);
        return;
    }
    // Without a usable path the start message is dropped: the idol stays where it is and goes on
    // bobbing.
    if (pathRate <= 0.0f) return;
    // Progress is not reset here. After a finished ride it still stands at 1, so another start
    // ends at the next update unless Restart has run in between.
    moving = 1;
    bobbing = false;
}

void IdolW6C::Update() {
    // The base update goes first, so during a ride the path has the last word on the position.
    Collectable::Update();
    if (!moving) return;
    pathProgress += pathRate * gUpdateTimeDelta;
    if (pathProgress >= 1.0f) {
        // Clamped so that the last step lands exactly on the path's end; SetPos below still runs
        // in this frame, with moving already cleared.
        pathProgress = 1.0f;
        moving = 0;
        bobbing = true;
    }
    float inverse = 0.0f;
    SetPos(path.GetMeasure(pathProgress, &NyxSpline_PositionMixer, &inverse));
}

void IdolW6C::Restart() {
    Collectable::Restart();
    pathProgress = 0.0f;
    moving = 0;
}

void IdolW6C::DoParticleEffects() {
    if (state == kCollectableCollecting) ParticleCircle(COLOR_MOVIE);
}
