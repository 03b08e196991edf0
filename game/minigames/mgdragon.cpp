// The boulder game's dragon: it fades in at a spawn point, walks the companion's path end to
// end until the game knocks it out, then plays its death, fades out and waits for a spawn.
#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/boulder.h"
#include "game/physics/gametools.h"
#include "game/triggers/eventmessage.h"

namespace {
const float kSpawnYaw = -0.7853982f;
// The rate is in path fractions, not units: 0.025 a second takes the dragon from end to end in 40
// seconds whatever the path's length.
const float kWalkRate = 0.025f;
const float kLookAhead = 0.01f;
const float kTurnRate = 2.0f;
const float kBlend = 0.25f;
const float kSoundRange = 10000.0f;
} // namespace

void MGDragon::Init() {
    NyxProp::Init();
    targetPos = shownPos = OrnVector3(0.0f, 0.0f, 0.0f);
    targetYaw = shownYaw = 0.0f;
    waypoints.Init();
    animIdle = animWalk = animDeath = nullptr;
    minigame = nullptr;
    state = kDragonInactive;
    walkForward = false;
    pathFraction = 0.0f;
    spawnPoint = -1;
    alpha = 0.0f;
}

// The base class sees each line first. The y and z of "pos" are read only once x has parsed. Reset
// replaces the position read here with waypoint 0.
bool MGDragon::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    if (line->LoadFloat("pos", &targetPos.x, 0)) {
        line->LoadFloat("pos", &targetPos.y, 1);
        line->LoadFloat("pos", &targetPos.z, 2);
        return true;
    }
    return waypoints.LoadLine(line, OrnProp::loadInfo.pos, "Waypoints");
}

void MGDragon::LoadDone() {
    OrnProp::LoadDone();
    OrnAnimScript* s = descriptor ? descriptor->animScript : nullptr;
    animIdle = s ? s->GetAnim("Idle01") : nullptr;
    animWalk = s ? s->GetAnim("Walk01") : nullptr;
    animDeath = s ? s->GetAnim("DeathEntry01") : nullptr;
}

void MGDragon::Resolve() {
    NyxProp::Resolve();
    OrnSceneManager* scene = gb.sceneManager;
    minigame = OrnPropCreation_AsBuilt<MiniGame3BBoulder>(
        scene ? scene->FindProp("MiniGame3BBoulder") : nullptr);
}

void MGDragon::Deinit() {
    NyxProp::Deinit();
    waypoints.Deinit();
}

// A missing script or clip makes this a no-op, so callers pass clips that LoadDone left null
// without checking them.
void MGDragon::Play(OrnAnim* anim, float blend) {
    if (animScript && anim) animScript->SetAnim(anim, 1.0f, blend, 0);
}

// Null until the game has made its paths, and also for a path too short to measure. The walking
// states then leave targetPos and targetYaw as they are.
NyxUniformSpline* MGDragon::Path() const {
    if (!minigame || !minigame->pathsMade) return nullptr;
    NyxUniformSpline* p = &minigame->ruskoPath;
    return p->numNodes >= 2 && p->length > 0.0f ? p : nullptr;
}

void MGDragon::Reset() {
    NyxProp::Reset();
    targetPos = shownPos = *waypoints.Get(0);
    targetYaw = kSpawnYaw;
    state = kDragonInactive;
    pathFraction = 0.0f;
    spawnPoint = -1;
    alpha = 0.0f;
    Play(animIdle, kBlend);
}

// Refused unless the dragon is inactive, so one that is walking, dying or frozen is never pulled
// to another point. The move to the spawn point itself happens in the next Update.
bool MGDragon::Spawn(int point, bool forward) {
    if (state != kDragonInactive) return false;
    state = kDragonAppearing;
    spawnPoint = point;
    walkForward = forward;
    alpha = 0.0f;
    Play(animIdle, 0.0f);
    return true;
}

// Update has no case for the frozen state, so the dragon keeps its place, heading and alpha, even
// when it was caught half faded in.
void MGDragon::Freeze() {
    state = kDragonFrozen;
    Play(animIdle, 0.0f);
}

void MGDragon::Message(OrnMessage* message) {
    if (!Boulder_SwitchedByMessage(this, message)) NyxProp::Message(message);
}

void MGDragon::Update() {
    NyxProp::Update();
    const float dt = gUpdateTimeDelta;
    if (animScript) NyxSound_Play3d(animScript, &shownPos, 0, 0.0f, kSoundRange);
    NyxUniformSpline* path = Path();
    float inverse;
    // Dereferences path without a check, so each case that uses it must leave first when path is
    // null.
    auto at = [&](float t) { return path->GetMeasure(t, &NyxSpline_PositionMixer, &inverse); };
    switch (state) {
    case kDragonAppearing:
        // Shown and target values are set together on every frame of the fade, otherwise the
        // dragon would glide in from where it was last drawn.
        targetPos = shownPos = *waypoints.Get(spawnPoint);
        targetYaw = shownYaw = kSpawnYaw;
        alpha += dt;
        if (alpha >= 1.0f) {
            alpha = 1.0f;
            pathFraction = 0.0f;
            // The walk starts at the path point nearest the spawn point, so the dragon doesn't
            // head for the path's start first. Without a path the fraction stays 0.
            if (path) Tools_GetClosestPointOnSpline(path, targetPos, &pathFraction);
            state = walkForward ? kDragonWalkForward : kDragonWalkBack;
            Play(animWalk, kBlend);
        }
        break;
    case kDragonWalkForward:
        if (!path) break;
        targetPos = at(pathFraction);
        // The heading is taken towards a point 0.01 further on, held at the path's end. Turning
        // round at 1 makes the next frame look back from 1 to 0.99, which still gives a direction.
        targetYaw = NyxMath_GetYaw(
            at(pathFraction + kLookAhead < 1.0f ? pathFraction + kLookAhead : 1.0f) - targetPos);
        pathFraction += kWalkRate * dt;
        if (pathFraction > 1.0f) {
            pathFraction = 1.0f;
            state = kDragonWalkBack;
        }
        break;
    case kDragonWalkBack:
        if (!path) break;
        targetPos = at(pathFraction);
        targetYaw = NyxMath_GetYaw(
            at(pathFraction - kLookAhead > 0.0f ? pathFraction - kLookAhead : 0.0f) - targetPos);
        pathFraction -= kWalkRate * dt;
        if (pathFraction < 0.0f) {
            pathFraction = 0.0f;
            state = kDragonWalkForward;
        }
        break;
    // Death runs over many frames: the first starts the clip, later ones wait for it to end, and
    // only then does alpha fall, taking one second from full.
    case kDragonDying: {
        if (!animScript || !animDeath) {
            // Without its death clip it fades at once.
        } else if (animScript->current.anim != animDeath) {
            Play(animDeath, kBlend);
            break;
        } else if (!(animScript->current.state & kAnimStateEnded)) {
            break;
        }
        alpha -= dt;
        if (alpha <= 0.0f) {
            alpha = 0.0f;
            // Back to inactive, the one state from which Spawn accepts the dragon again.
            state = kDragonInactive;
        }
        break;
    }
    default:
        break;
    }
    // Each frame closes the fraction dt of the gap: with dt 0.02 and a gap of 100 the dragon moves
    // 2 units. It therefore trails its path point smoothly, and a dying or frozen one stays where
    // it was shown.
    if (state != kDragonDying && state != kDragonFrozen) shownPos += (targetPos - shownPos) * dt;
    if (Walking()) shownYaw = NyxMath_TurnToAngle(shownYaw, targetYaw, kTurnRate, dt);
    if (!matrix) return;
    matrix->SetIdentity();
    matrix->SetRotationYaw(shownYaw);
    matrix->SetTranslation(shownPos);
    if (model) model->SetLocalToWorldDirty();
}

void MGDragon::Draw() {
    if (!model) return;
    // Red, green and blue are scaled along with alpha, so the colour fades together with the
    // opacity.
    model->colour = OrnVector4(alpha, alpha, alpha, alpha);
    model->Draw(nullptr);
}
