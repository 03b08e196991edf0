/*
 * Fires one water cannon ball again and again from the prop's position. The script lines set
 * velocity and interval, LoadDone creates the single ball that is reused for each launch, and
 * Update counts down and spawns it.
 */
#include "game/demo/demoballlauncher.h"

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gameglobals.h"
#include "game/vehicles/watercannonball.h"

namespace {
const float kDefaultInterval = 2.0f;
} // namespace

void DemoBallLauncher::Init() {
    OrnProp::Init();
    ball = nullptr;
    velocity = OrnVector3(0.0f, 0.0f, 0.0f);
    interval = kDefaultInterval;
    wait = 0.0f;
    placed.SetIdentity();
}

bool DemoBallLauncher::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    if (line->IsField("Velocity")) {
        if (line->dataCount >= 3)
            velocity = OrnVector3(line->GetFloat(0), line->GetFloat(1), line->GetFloat(2));
        else
            OSReport("Warning: DemoBallLauncher %d: \"Velocity\" takes three numbers; skipped\n",
                     id);
        // A malformed line still counts as handled; the earlier value stays.
        return true;
    }
    float f;
    if (line->LoadFloat("Interval", &f)) {
        if (f < 0.0f)
            OSReport("Warning: DemoBallLauncher %d: \"Interval\" %g is negative; skipped\n", id, f);
        else
            interval = f;
        return true;
    }
    return false;
}

void DemoBallLauncher::LoadDone() {
    OrnProp::LoadDone();
    // Without a matrix of its own the prop uses its load position, so Update can read matrix
    // unchecked.
    if (!matrix) {
        placed = loadInfo.matrix;
        matrix = &placed;
    }
    OrnProp* made = gb.sceneManager ? gb.sceneManager->CreateProp("WaterCannonBall") : nullptr;
    ball = dynamic_cast<WaterCannonBall*>(made);
    if (!ball)
        OSReport("Warning: DemoBallLauncher %d: no \"WaterCannonBall\"; nothing flies\n", id);
}

void DemoBallLauncher::Reset() {
    OrnProp::Reset();
    // The first launch after a reset waits a full interval.
    wait = interval;
}

void DemoBallLauncher::Update() {
    OrnProp::Update();
    // The countdown stands still while the ball is in use, so the interval runs from the moment it
    // is free again, not from launch to launch.
    if (!ball || ball->state != kBallFree) return;
    wait -= gUpdateTimeDelta;
    if (wait > 0.0f) return;
    wait = interval;
    ball->Spawn(matrix->GetTranslation(), velocity, nullptr);
}
