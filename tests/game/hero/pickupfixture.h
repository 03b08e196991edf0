// A level of pickups parsed from text with the game's rows (no models), the real progress
// block, a hero stand-in standing where the test puts him, the pickups' particle system, and
// the recording fakes: scenes, voice lines, sounds (2D ones as "sound2d N"), HUD slides,
// blips and autosaves.
#pragma once
#include <string>

#include "game/effects/gameparticles.h"
#include "game/hero/collectable.h"
#include "tests/game/props/progressfixture.h"
#include "tests/game/linkfakes.h"

namespace pickuptest {

inline const char* kPickupTypes =
    "[Plain]\nalias = CLS_Collectable\nType = global\n"
    "[Battery]\nalias = CLS_Battery\nType = global\n"
    "[Battery_Big]\nalias = CLS_BigBattery\nType = global\n"
    "[HealthBonus]\nalias = CLS_HealthPickup\nType = global\n"
    "[ExtraLife]\nalias = CLS_ExtraLifePickup\nType = global\n"
    "[Candy]\nalias = CLS_WhiteCandy\nType = global\n"
    "[NavChip]\nalias = CLS_RuskoNavChip\nType = global\n"
    "[Upgrade]\nalias = CLS_RuskoUpgradeChip\nType = global\n"
    "[Part0]\nalias = CLS_WeaponPart\nType = global\nsubtype = 0\n"
    "[Part1]\nalias = CLS_WeaponPart\nType = global\nsubtype = 1\n"
    "[Part2]\nalias = CLS_WeaponPart\nType = global\nsubtype = 2\n"
    "[Part5]\nalias = CLS_WeaponPart\nType = global\nsubtype = 5\n"
    "[Piece0]\nalias = CLS_InventionPiece\nType = global\nsubtype = 0\n"
    "[Movie]\nalias = CLS_MovieCamera\nType = global\n"
    "[Idol]\nalias = CLS_IdolW6C\nType = global\n"
    "[Bonus]\nalias = CLS_BonusItem\nType = global\n"
    "[CollectableParticleSystem]\nalias = CLS_CollectableParticleSystem\nType = global\n";

class PickupTest : public ProgressTest {
  protected:
    void SetUp() override {
        ProgressTest::SetUp();
        gb.gameStateData.SetDorvinCurrentHealth(3);
        gb.gameStateData.SetDorvinCurrentLives(3);
        gb.collectableParticleSystem = nullptr;
        gb.collectableEffectParticleSystem = nullptr;
        HeroAt(OrnVector3(5000.0f, 0.0f, 5000.0f));
        LinkFakes::hooks.soundPlay = [](int index, unsigned, int) {
            ProgressFakes::log().push_back("sound2d " + std::to_string(index));
            return -1;
        };
        numRadarBlips = 0;
    }
    void TearDown() override {
        LinkFakes::hooks.soundPlay = nullptr;
        gb.collectableParticleSystem = nullptr;
        gb.collectableEffectParticleSystem = nullptr;
        numRadarBlips = 0;
        ProgressTest::TearDown();
    }
    // Loads the level text with the pickup types, in the given level number.
    void Load(int level, const std::string& text) {
        gb.gameStateData.SetCurrentLevel(level);
        CreateLevelProps(text, kPickupTypes);
        gb.collectableParticleSystem = GameParticles_AsBuilt<CollectableParticleSystem>(
            scene->FindProp("CollectableParticleSystem"));
        scene->ResetAll();
    }
    // The hero's position (his reference point is 50 above).
    void HeroAt(const OrnVector3& p) {
        hero.movement.pos = p;
        hero.SetPos(p.x, p.y, p.z);
    }
    // The n-th pickup (from 0) of a type, in level-file order.
    Collectable* Item(const char* type, int n = 0) {
        OrnPropDescriptor* d = scene->FindDescriptor(type);
        OrnProp* p = d ? d->firstInstance : nullptr;
        // The type's chain runs newest first.
        std::vector<OrnProp*> all;
        for (; p; p = p->nextOfType)
            all.push_back(p);
        if (n >= int(all.size())) return nullptr;
        return Collectable_AsBuilt(all[all.size() - 1 - size_t(n)]);
    }
    // Frames of the item's update.
    void Run(Collectable* c, int frames) {
        for (int i = 0; i < frames; i++)
            c->Update();
    }
    // Puts the hero on the item and updates it until it is collected.
    void Take(Collectable* c) {
        const OrnVector3 at = c->GetPos();
        HeroAt(at - OrnVector3(0.0f, 50.0f, 0.0f));
        for (int i = 0; i < 60 && c->state != kCollectableCollected; i++)
            c->Update();
        HeroAt(OrnVector3(5000.0f, 0.0f, 5000.0f));
    }
    static std::string One(const char* type, const char* at, const char* extra = "") {
        return std::string("[") + type + "]\n{\npos = " + at + "\n" + extra + "}\n";
    }
};

} // namespace pickuptest
