/*
 * Flies a reusable water ball from launch to splash. Spawn arms a free ball, the next Update
 * launches it, and later updates apply gravity and test the level, the water and the hero in that
 * order. A hit goes through Die, which starts the burst, and the end of the burst frees the ball
 * for another Spawn. Update also finds the height of the drop shadow, which Draw lays under the
 * ball; the size grows and fades with the states and serves Draw as opacity.
 */
#include "game/vehicles/watercannonball.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/fx/water.h"
#include "engine/input/rumble.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/sceneservices.h"
#include "engine/sound/nyxsound.h"
#include "engine/core/cmdline.h"
#include "game/effects/gameparticles.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"
#include "game/hero/hero.h"
#include "game/hero/heroridefaces.h"
#include "game/physics/gametools.h"
#include "game/triggers/eventmessage.h"

namespace {

const float kGravity = 980.0f;
const float kGrowRate = 5.0f; // full size after 0.2 s, gone 0.2 s into a burst
// Far below any level, so that without water the first ground found lies above it.
const float kNoShadow = -100000000000.0f;
const float kWaterSearch = 1000.0f;
const float kShadowOverWater = 30.0f;
const float kShadowOverGround = 25.0f;
const float kGroundRay = 20000.0f;
// The hero test: a sphere 50 above his feet (or his mount's origin).
const float kHeroRise = 50.0f;
// Limits are kept squared to be compared with squared distances, which saves the root.
const float kHeroRadiusSq = 110.0f * 110.0f;
const float kMountRadiusSq = 100.0f * 100.0f;
const int kSplashParticles = 50;
const int kLaunchSound = 258;
const int kBurstSound = 264;
// The square of 3000, the distance at which the rumble has faded to nothing.
const float kRumbleRangeSq = 9000000.0f;
const float kShadowHalf = 100.0f;

} // namespace

void WaterCannonBall::Init() {
    NyxProp::Init();
    position = velocity = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    state = kBallFree;
    size = 0.0f;
    waterHeight = 0.0f;
    shadowMaterial = nullptr;
    splashModel = nullptr;
    splashAnim = nullptr;
    shadowHeight = 0.0f;
    overWater = burstInWater = false;
    ownerCollision = nullptr;
    hasSplashScript = false;
    warnedSplash = false;
    trace = false;
}

bool WaterCannonBall::LoadLine(OrnIniLine* line) {
    return NyxProp::LoadLine(line);
}

void WaterCannonBall::LoadDone() {
    OrnProp::LoadDone();
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
    shadowMaterial = Material::Create("FX_DropShadow");
    // Script and model may each be missing: without the script Reset finds no clip, and each use
    // of the model is tested.
    hasSplashScript = splashScript.Init("prop_water_splash");
    splashModel = Model::Create("prop_water_splash", "prop_water_splash");
    if (splashModel) splashScript.SetAnimation(splashModel->animation);
}

void WaterCannonBall::Deinit() {
    NyxProp::Deinit();
    splashScript.Deinit();
    if (shadowMaterial) shadowMaterial->Destroy();
    // Cleared after the destroy, so a second Deinit does not destroy it again.
    shadowMaterial = nullptr;
    if (splashModel) splashModel->Destroy();
    splashModel = nullptr;
}

void WaterCannonBall::Resolve() {
    OrnProp::Resolve();
}

// Position, velocity and size keep their old values: a free ball is not drawn, Spawn sets the
// first two and the launch sets the size.
void WaterCannonBall::Reset() {
    OrnProp::Reset();
    state = kBallFree;
    waterHeight = 0.0f;
    splashAnim = hasSplashScript ? splashScript.GetAnim("splash") : nullptr;
    if (!splashAnim && !warnedSplash)
        OSReport("Warning: WaterCannonBall: the splash \"prop_water_splash\" has no \"splash\" "
                 "clip; a burst ends as the ball fades\n");
    // Set after the test above, so a ball warns once however often it is reset.
    warnedSplash = warnedSplash || !splashAnim;
    shadowHeight = 0.0f;
    overWater = burstInWater = false;
    ownerCollision = nullptr;
}

void WaterCannonBall::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgDeactivate:
        Disable();
        break;
    case kMsgActivate:
        Enable();
        break;
    default:
        NyxProp::Message(msg);
        break;
    }
}

void WaterCannonBall::Spawn(const OrnVector3& from, const OrnVector3& speed,
                            OrnCollisionInfo* owner) {
    // A ball in flight or bursting ignores the call without telling the caller, so a launcher has
    // to pick a free one.
    if (state != kBallFree) return;
    state = kBallLaunched;
    position = OrnVector4(from.x, from.y, from.z, 0.0f);
    velocity = OrnVector4(speed.x, speed.y, speed.z, 0.0f);
    // Update goes on using this pointer after the burst, until the next Spawn or Reset, so the
    // owner's collision must outlive that.
    ownerCollision = owner;
}

void WaterCannonBall::Update() {
    const float dt = gUpdateTimeDelta;
    bool ownerEnabled = false;
    // The owner's collision is off for both rays below, or the ball would strike what fired it. It
    // is put back on the last line, so nothing in between may return early.
    if (ownerCollision) {
        ownerEnabled = ownerCollision->enabled;
        ownerCollision->enabled = false;
    }
    NyxProp::Update();
    OrnVector3 at = Tools_Xyz(position);
    shadowHeight = kNoShadow;
    const bool waterBelow =
        OrnWater_GetHeight(at, &waterHeight, kWaterSearch, kWaterSearch, nullptr);
    if (waterBelow) {
        shadowHeight = waterHeight + kShadowOverWater;
        overWater = true;
    }
    switch (state) {
    case kBallLaunched:
        // The launch update only starts the sound; the ball first moves in the next one.
        state = kBallFlying;
        size = 0.0f;
        NyxSound_Play3d(kLaunchSound, &at, 0, -1, 0.0f, 0.0f);
        if (trace) OSReport("ball: launch\n");
        break;
    case kBallFlying: {
        size = std::fmin(size + kGrowRate * dt, 1.0f);
        // Speed changes before the move: at dt 0.02 a level shot gains 19.6 of downward speed and
        // drops 0.39 in its first step.
        velocity.y -= kGravity * dt;
        const OrnVector3 move = Tools_Xyz(velocity) * dt;
        OrnCollisionResult hit;
        hit.Init();
        // The ray covers the whole step, so a fast ball cannot pass through a thin wall between
        // two updates.
        if (OrnCollision_RayCollide(at, at + move, &hit, ORN_COLLISION_ALL, 0)) {
            // The bottom of a shallow pool, reached within the step that crossed the surface: the
            // ball went into the water on its way there.
            if (waterBelow && hit.point.y <= waterHeight && move.y < 0.0f) {
                // The share of the step spent above the surface. From height 30 with water at 20
                // and a move of -40 it is 0.25, so the ball bursts a quarter of the way along, at
                // 20. A ball already under the surface bursts where it is. The test for a falling
                // move keeps the divisor above zero.
                const float s = at.y > waterHeight ? (at.y - waterHeight) / -move.y : 0.0f;
                const OrnVector3 in = at + move * s;
                position = OrnVector4(in.x, in.y, in.z, position.w);
                Die(true);
                break;
            }
            position = OrnVector4(hit.point.x, hit.point.y, hit.point.z, position.w);
            Die(false);
            break;
        }
        position = OrnVector4(at.x + move.x, at.y + move.y, at.z + move.z, position.w);
        if (position.y <= waterHeight) {
            Die(true);
            break;
        }
        // Reached only when the step met neither level nor water, so a ball stopped by a wall does
        // not hurt a hero behind it.
        if (Character* hero = gb.HeroCharacter()) {
            MountableFace* ride = Hero_Mount();
            const Matrix* mount = ride ? ride->GetMatrix() : nullptr;
            const OrnVector3 centre = (mount ? mount->GetTranslation() : hero->GetPosition()) +
                                      OrnVector3(0.0f, kHeroRise, 0.0f);
            // A mounted hero is a smaller target: at exactly 100 from the centre the ball hits him
            // on foot, 10000 against 12100, but misses him mounted, as 10000 is not below 10000.
            const float limit = ride ? kMountRadiusSq : kHeroRadiusSq;
            if ((Tools_Xyz(position) - centre).MagnitudeSquared() < limit) {
                Hero_Hurt(kHeroHurtImpact);
                if (trace) OSReport("ball: hero\n");
                Die(false);
            }
        }
        break;
    }
    case kBallBursting: {
        // Die has zeroed the velocity, so the burst stays where it began.
        position = OrnVector4(position.x + velocity.x * dt, position.y + velocity.y * dt,
                              position.z + velocity.z * dt, position.w);
        if (splashAnim) {
            splashScript.Animate(splashModel ? splashModel->animation : nullptr, -1);
            // With a clip it is the clip's end that frees the ball, even if the ball has long
            // faded.
            if (splashScript.current.state & kAnimStateEnded) state = kBallFree;
        }
        size = std::fmax(size - kGrowRate * dt, 0.0f);
        // Without its clip the splash ends when the ball has faded.
        if (!splashAnim && size <= 0.0f) state = kBallFree;
        break;
    }
    default:
        break;
    }
    // Taken again because the flight has moved the ball; the shadow and the matrix belong to the
    // new position.
    at = Tools_Xyz(position);
    OrnCollisionResult ground;
    ground.Init();
    // Ground counts only above the water's shadow height. With water at 100 that is 130: ground at
    // 120 leaves the shadow on the water, ground at 140 moves it to 165 and clears overWater.
    if (OrnCollision_RayCollide(at, at - OrnVector3(0.0f, kGroundRay, 0.0f), &ground,
                                ORN_COLLISION_ALL, 0) &&
        ground.point.y > shadowHeight) {
        shadowHeight = ground.point.y + kShadowOverGround;
        overWater = false;
    }
    if (matrix) {
        matrix->SetIdentity();
        matrix->SetTranslation(at);
    }
    // The saved value goes back, not true, so an owner that was already disabled stays so.
    if (ownerCollision) ownerCollision->enabled = ownerEnabled;
}

void WaterCannonBall::Die(bool inWater) {
    burstInWater = inWater;
    velocity = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    if (splashAnim) {
        splashScript.SetAnim(splashAnim, 1.0f, 0.0f, 0);
        // Poses the splash at once, since the clip is first advanced by the next Update and the
        // model may be drawn before that.
        if (splashModel) splashScript.Apply(splashModel->animation, -1);
    }
    // A ball that hits while still growing jumps to full size, so each burst fades over the same
    // 0.2 s.
    size = 1.0f;
    state = kBallBursting;
    OrnVector3 at = Tools_Xyz(position);
    if (trace)
        OSReport("ball: %s at %.1f %.1f %.1f\n", inWater ? "water" : "land", at.x, at.y, at.z);
    if (OrnParticleSystem* splash = gb.waterSplashParticleSystem) {
        for (int i = 0; i < kSplashParticles; i++) {
            OrnParticle* p = splash->CreateParticle();
            // A particle that could not be made is skipped with its draws, so the seed advances
            // only for those that were.
            if (!p) continue;
            // One draw a statement (several in one call's arguments come in the compiler's order):
            // the last component first, as the stored runs were made.
            const float dz = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
            const float dy = OrnRand_Float(&viewSeed, 0.0f, 20.0f);
            const float dx = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
            p->position = OrnVector4(at.x + dx, at.y + dy, at.z + dz, 1.0f);
            p->colour = OrnVector4(1.0f, 1.0f, 1.0f, p->colour.w);
            p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
            OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
            const float vz = OrnRand_Float(&viewSeed, -300.0f, 600.0f);
            const float vy = OrnRand_Float(&viewSeed, 200.0f, 600.0f);
            const float vx = OrnRand_Float(&viewSeed, -300.0f, 600.0f);
            d->velocity = OrnVector3(vx, vy, vz);
            d->spin = OrnRand_Float(&viewSeed, -kPi, kPi);
        }
    }
    NyxSound_Play3d(kBurstSound, &at, 0, -1, 0.0f, 0.0f);
    // Without a hero the strength stays 0. Otherwise it falls with the square of the distance: at
    // 1500 it is 1 - 0.25 = 0.75, and from 3000 on it is 0.
    float scale = 0.0f;
    if (gb.hero) {
        const float d2 = (at - gb.HeroCharacter()->GetPosition()).MagnitudeSquared();
        scale = std::fmin(std::fmax(1.0f - d2 / kRumbleRangeSq, 0.0f), 1.0f);
    }
    OrnRumble_Play(InputDevices(0), 0.0f, scale, 3.0f * gUpdateTimeDelta, 16, 4.0f);
}

void WaterCannonBall::Draw() {
    if (state == kBallFree) return;
    // The shadow's corners are given in world coordinates, so the matrix of whatever was drawn
    // before must not apply.
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    float half = kShadowHalf * size, alpha = 0.5f * size;
    // At full size the shadow reaches 100 either way at strength 0.5 over water, and 50 at 0.25
    // over ground.
    if (!overWater) {
        half *= 0.5f;
        alpha *= 0.5f;
    }
    Blitter_TriStrip strip[4];
    // Each row holds x, z, u and v. The corners run in a zigzag, as a strip needs to make a square
    // of two triangles.
    const float corners[4][4] = {{-1.0f, -1.0f, 0.0f, 0.0f},
                                 {1.0f, -1.0f, 1.0f, 0.0f},
                                 {-1.0f, 1.0f, 0.0f, 1.0f},
                                 {1.0f, 1.0f, 1.0f, 1.0f}};
    for (int i = 0; i < 4; i++) {
        strip[i].position[0] = position.x + corners[i][0] * half;
        strip[i].position[1] = shadowHeight;
        strip[i].position[2] = position.z + corners[i][1] * half;
        // Colour and alpha take the same value, so the shadow fades as a whole with the ball.
        for (float& c : strip[i].colour)
            c = alpha;
        strip[i].u = corners[i][2];
        strip[i].v = corners[i][3];
    }
    if (shadowMaterial)
        shadowMaterial->Use();
    else
        Material::UseNone(-1);
    strip[0].Draw(4, 1.0f);
    // In water the splash replaces the ball, and without a splash model only the shadow remains.
    // On land the ball itself fades and the splash is not drawn, though its clip still times the
    // burst.
    if (burstInWater && state == kBallBursting) {
        if (splashModel) {
            splashModel->placement.SetIdentity();
            splashModel->placement.SetTranslation(Tools_Xyz(position));
            // The placement was written directly, so the model has to be told that its matrix is
            // out of date.
            splashModel->SetLocalToWorldDirty();
            OrnScene_ModelDraw(splashModel, nullptr);
        }
    } else if (model) {
        // Size goes into the alpha only; the model keeps its scale while it appears and fades.
        model->colour = OrnVector4(1.0f, 1.0f, 1.0f, size);
        OrnScene_ModelDraw(model, nullptr);
    }
}
