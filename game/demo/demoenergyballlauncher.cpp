/*
 * Fires a ball at the hero at a steady interval through a projectile manager found by name. The
 * lines set the timing, speed, height and reach, Resolve finds the manager, and Update counts the
 * wait down and fires from Muzzle. Without a manager or a hero the count stands still.
 */
#include "game/demo/demoenergyballlauncher.h"

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/bosses/vexobotshots.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"
#include "game/physics/gametools.h"

namespace {
const float kDefaultInterval = 3.0f;
const float kDefaultSpeed = 800.0f;
const float kDefaultRaise = 150.0f;
const float kHeroMiddle = 70.0f; // the aim's height above the hero's feet
const char* const kManagerName = "Vexobot_ProjMgr_01";
} // namespace

void DemoEnergyBallLauncher::Init() {
    OrnProp::Init();
    manager = nullptr;
    interval = wait = kDefaultInterval;
    speed = kDefaultSpeed;
    raise = kDefaultRaise;
    range = 0.0f;
    placed.SetIdentity();
}

bool DemoEnergyBallLauncher::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    const struct {
        const char* field;
        float* value;
    } fields[] = {{"Interval", &interval}, {"Speed", &speed}, {"Raise", &raise}, {"Range", &range}};
    for (const auto& f : fields) {
        float v;
        if (!line->LoadFloat(f.field, &v)) continue;
        // A negative value still counts as handled, but the field keeps what it had.
        if (v < 0.0f)
            OSReport("Warning: DemoEnergyBallLauncher %d: \"%s\" %g is negative; skipped\n", id,
                     f.field, double(v));
        else
            *f.value = v;
        return true;
    }
    return false;
}

void DemoEnergyBallLauncher::LoadDone() {
    OrnProp::LoadDone();
    // A matrix already set by the base class is kept; otherwise the prop gets one at its loaded
    // place, which Muzzle reads.
    if (!matrix) {
        placed = loadInfo.matrix;
        matrix = &placed;
    }
}

void DemoEnergyBallLauncher::Resolve() {
    OrnProp::Resolve();
    manager = OrnPropCreation_AsBuilt<Vexobot_ProjMgr_01>(
        OrnSceneManager::PropResolver_Resolve(kManagerName));
    if (!manager)
        OSReport("Warning: DemoEnergyBallLauncher %d: no \"%s\"; nothing is fired\n", id,
                 kManagerName);
}

void DemoEnergyBallLauncher::Reset() {
    OrnProp::Reset();
    // Init could use just the default interval; here the wait takes the loaded one.
    wait = interval;
}

OrnVector3 DemoEnergyBallLauncher::Muzzle() const {
    const OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    return at + OrnVector3(0.0f, raise, 0.0f);
}

void DemoEnergyBallLauncher::Update() {
    OrnProp::Update();
    Character* hero = gb.HeroCharacter();
    if (!manager || !hero) return;
    const OrnVector3 from = Muzzle();
    const OrnVector3 to = hero->GetPosition() + OrnVector3(0.0f, kHeroMiddle, 0.0f);
    // The distance runs from the raised muzzle to the hero's middle. With the default raise of
    // 150, a hero right beside the launcher on level ground is still 80 units away, so a smaller
    // range would not reach him there.
    if (range > 0.0f && (to - from).MagnitudeSquared() > range * range) {
        // Out of range the count waits, so the first ball flies a full interval after he comes
        // near.
        wait = interval;
        return;
    }
    wait -= gUpdateTimeDelta;
    if (wait > 0.0f) return;
    // Adding keeps the overshoot: a wait of -0.02 becomes 2.98 with an interval of 3. At most one
    // ball leaves per update, and an interval of 0 fires on each one.
    wait += interval;
    // The aim is where he stands at this moment; his movement is not led.
    manager->CreateProjectile(from, Tools_NormaliseOrZero(to - from) * speed, this, nullptr);
}
