#include "game/demo/demolantern.h"

#include "console/os/os.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gamecodes.h"
#include "game/framework/projectilemessages.h"

namespace {
// The demo box stands 60 high and 60 wide: a sphere of 40 round its middle covers its faces.
const float kHitHeight = 30.0f;
const float kHitRadius = 40.0f;
bool LightGunKind(int kind) {
    return kind == kProjectileLightBeam || kind == kProjectileLightShot;
}

// The squared distance from p to the segment a..b.
float DistanceSqToSegment(const OrnVector3& p, const OrnVector3& a, const OrnVector3& b) {
    const OrnVector3 ab = b - a;
    const float lengthSq = ab.MagnitudeSquared();
    float t = lengthSq > 0.0f ? Dot(p - a, ab) / lengthSq : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return (a + ab * t - p).MagnitudeSquared();
}
} // namespace

void DemoLantern::Init() {
    Shatterable::Init();
    centre = nullptr;
}

void DemoLantern::LoadDone() {
    Shatterable::LoadDone();
    // A target, for the projectiles' tests. The lantern offers no aim point: aimed at, it would
    // draw the magnetic ray's spiral, which homes on the hero's target, away from the mirrors
    // nearby.
    if (descriptor) descriptor->classMask |= kPropClassTarget;
}

void DemoLantern::Resolve() {
    Shatterable::Resolve();
    centre = OrnSceneManager::PropResolver_Resolve("fencecenter");
    if (!centre)
        OSReport("Warning: DemoLantern %d: no \"fencecenter\"; its break is told nobody\n", id);
}

OrnVector3 DemoLantern::HitCentre() const {
    OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    at.y += kHitHeight;
    return at;
}

void DemoLantern::AnswerTest(Message_ProjectileCollisionTest* test) {
    if (!test->result || test->result->owner || !test->start) return;
    if (shatterState != kShatterWhole || !LightGunKind(test->projectileKind)) return;
    const OrnVector3 at = HitCentre();
    const float reach = test->radius + kHitRadius;
    const float distSq = test->end ? DistanceSqToSegment(at, *test->start, *test->end)
                                   : (*test->start - at).MagnitudeSquared();
    if (!(distSq < reach * reach)) return;
    Message_ProjectileCollision hit = ProjectileHitFromTest(*test);
    Message(&hit);
    test->handled = hit.handled;
    test->result->owner = this;
    test->result->point = at;
}

void DemoLantern::Message(OrnMessage* msg) {
    if (msg->id == kMsgProjectileCollisionTest) {
        AnswerTest(checked_cast<Message_ProjectileCollisionTest*>(msg));
        return;
    }
    if (msg->id != kMsgProjectileCollision) {
        Shatterable::Message(msg);
        return;
    }
    auto* hit = checked_cast<Message_ProjectileCollision*>(msg);
    if (shatterState != kShatterWhole || !LightGunKind(hit->projectileKind)) return;
    hit->handled = kProjectileAbsorbed;
    OrnMessage smash{kMsgShatter};
    Message(&smash);
    // A lantern that could not break has nothing to tell.
    if (shatterState == kShatterWhole || !centre) return;
    Message_ShatterProp told;
    told.prop = this;
    centre->Message(&told);
}
