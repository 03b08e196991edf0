// Shared set-up of the companion's tests: the hero's world with the companion loaded beside
// him, its animations cleared, its sounds recorded and the progress data faked.
#pragma once
#include <cstring>
#include <vector>

#include "game/hero/rusko.h"
#include "tests/game/props/progressfakes.h"
#include "tests/game/hero/herofixture.h"
#include "tests/game/linkfakes.h"

namespace herotest {

// Takes down the test's collision world, if one is up, so that a case can build its own.
inline void DropWorld(HeroTest& t) {
    if (!t.live) return;
    t.mgr.Deinit();
    OrnCollision_Deinit();
    t.live = false;
}

struct RuskoTest : HeroTest {
    RuskoDescriptor ruskoType{};
    Rusko rusko{};
    OrnVector3 target;
    bool loaded = false;
    std::vector<int> sounds;

    void SetUp() override {
        HeroTest::SetUp();
        gb.startPos = OrnVector3(0.0f, 0.0f, 0.0f);
        gb.gameStateData.SetCurrentLevel(1);
        memset(ruskoAnm, 0, sizeof(ruskoAnm));
        LinkFakes::hooks.soundPlay = [this](int index, unsigned, int) {
            sounds.push_back(index);
            return -1;
        };
        ProgressFakes::Start();
    }
    void TearDown() override {
        ProgressFakes::Stop();
        LinkFakes::hooks.soundPlay = nullptr;
        gb.companion = nullptr;
        gb.hero = nullptr;
        gb.startPos = OrnVector3(0.0f, 0.0f, 0.0f);
        HeroTest::TearDown();
    }
    // The hero standing at his position, the companion loaded (again) at its own.
    void Load(const OrnVector3& heroAt, const OrnVector3& at) {
        if (loaded) rusko.Deinit();
        Start(heroAt);
        gb.hero = &hero;
        ruskoType.Init();
        rusko.descriptor = &ruskoType;
        rusko.Init();
        rusko.movement.startPos = at;
        rusko.LoadDone();
        loaded = true;
    }
    // The companion at p with its heading at the target already smoothed.
    void Place(const OrnVector3& p) {
        rusko.movement.pos = p;
        const OrnVector3 t = *rusko.followTarget;
        rusko.heading = OrnVector3(t.x - p.x, 0.0f, t.z - p.z);
    }
    void Follow(const OrnVector3& t) {
        target = t;
        rusko.followTarget = &target;
    }
};

} // namespace herotest
