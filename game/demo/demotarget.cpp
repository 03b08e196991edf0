#include "game/demo/demotarget.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/ini.h"
#include "engine/scene/propdescriptor.h"
#include "game/hero/weapontarget.h"
#include "game/demo/demophysics.h"
#include "game/framework/gamecodes.h"
#include "game/framework/projectilemessages.h"
#include "game/physics/gametools.h"

const float kDemoTargetRadius = 40.0f;

namespace {

// The pushes of a wind and a blast shot, as fractions of the shot's horizontal velocity.
const float kWindPush = 0.025f;
const float kBlastPush = 0.6f;

// The box's tuning, shared by every blowable target: it slides to rest as the demo box does.
MovementObjectDescriptor sSlideTuning;

// A whole number and nothing else (leading and trailing blanks allowed), within int's range.
bool ParseWholeNumber(const char* s, int* out) {
    if (!s) return false;
    errno = 0;
    char* end = nullptr;
    const long n = strtol(s, &end, 10);
    if (end == s || errno == ERANGE || n < INT_MIN || n > INT_MAX) return false;
    while (*end == ' ' || *end == '\t')
        end++;
    if (*end != '\0') return false;
    *out = int(n);
    return true;
}

} // namespace

void DemoTarget::Init() {
    NyxProp::Init();
    reply = kProjectileAbsorbed;
    blowable = false;
    moverLive = false;
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
    mover = MovementObject();
}

bool DemoTarget::LoadLine(OrnIniLine* line) {
    if (line->IsField("reply")) {
        int n = 0;
        if (ParseWholeNumber(line->GetString(0), &n)) {
            reply = n;
        } else {
            OSReport("Warning: DemoTarget %d: \"reply\" is not a whole number; it stays %d\n", id,
                     reply);
        }
        return true;
    }
    if (line->IsField("blowable")) {
        if (!line->AsBool(0, &blowable))
            OSReport("Warning: DemoTarget %d: \"blowable\" has no value; the line is skipped\n",
                     id);
        return true;
    }
    bool taken = NyxProp::LoadLine(line);
    // "pos" and "rot" also give the mover its start.
    return mover.LoadLine(line) || taken;
}

void DemoTarget::LoadDone() {
    NyxProp::LoadDone();
    // Reached by the aim query (targets) and the projectiles' collision tests (both).
    if (descriptor) descriptor->classMask |= kPropClassEnemyTarget;
    if (blowable) {
        DemoBox_FillDescriptor(&sSlideTuning);
        mover.Init(&sSlideTuning, model, model ? nullptr : matrix);
        moverLive = true;
    }
}

void DemoTarget::Reset() {
    NyxProp::Reset();
    if (moverLive) mover.Reset();
}

void DemoTarget::Update() {
    NyxProp::Update();
    if (moverLive) mover.Update();
}

void DemoTarget::Deinit() {
    if (moverLive) mover.Deinit();
    moverLive = false;
    NyxProp::Deinit();
}

OrnVector3 DemoTarget::SphereCentre() const {
    OrnVector3 base = moverLive ? mover.pos
                      : matrix  ? matrix->GetTranslation()
                                : OrnVector3(0.0f, 0.0f, 0.0f);
    base.y += kDemoTargetRadius;
    return base;
}

int DemoTarget::ReplyFor(int kind) const {
    if (blowable && (kind == kProjectileWind || kind == kProjectileBlast))
        return kProjectileAbsorbed;
    return reply;
}

void DemoTarget::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgAquireWeaponTarget:
        // Aimed at, it offers its sphere's centre, so that shots fly at its middle.
        if (matrix)
            static_cast<Message_AquireWeaponTarget*>(msg)->Check(this, SphereCentre(), 0.0f);
        return;
    case kMsgProjectileCollisionTest:
        AnswerTest(static_cast<Message_ProjectileCollisionTest*>(msg));
        return;
    case kMsgProjectileCollision:
        AnswerHit(static_cast<Message_ProjectileCollision*>(msg));
        return;
    default:
        NyxProp::Message(msg);
    }
}

void DemoTarget::AnswerTest(Message_ProjectileCollisionTest* msg) {
    // A test without a result record, or one another target has already taken, is not ours.
    if (!msg->result || msg->result->owner || !msg->start) return;
    const OrnVector3 centre = SphereCentre();
    GameCollisionResult hit{};
    if (msg->end) {
        if (!Tools_RayToSphere(*msg->start, *msg->end, centre, kDemoTargetRadius, &hit)) return;
        // The segment test leaves the normal as long as the radius; both forms give a unit one.
        hit.normal = Tools_NormaliseOrZero(hit.normal);
    } else {
        // The sphere form: the spheres overlap (touching is not enough); the contact lies on
        // the target's surface, towards the shot.
        if (!(msg->radius >= 0.0f)) return;
        const OrnVector3 d = *msg->start - centre;
        const float reach = msg->radius + kDemoTargetRadius;
        if (!(d.MagnitudeSquared() < reach * reach)) return;
        hit.normal = Tools_NormaliseOrZero(d);
        hit.point = centre + hit.normal * kDemoTargetRadius;
    }
    *msg->result = hit;
    msg->result->owner = this;
    msg->handled = ReplyFor(msg->projectileKind);
    Report(msg->projectileKind, msg->handled);
}

void DemoTarget::Report(int kind, int reply) const {
    if (!trace) return;
    OSReport("target: kind %d reply %d\n", kind, reply);
    // The warp ball spins what it meets; it meets characters through the collision test.
    if (kind == kProjectileWarpBall) OSReport("target: spin\n");
}

void DemoTarget::AnswerHit(Message_ProjectileCollision* msg) {
    const int kind = msg->projectileKind;
    msg->handled = ReplyFor(kind);
    Report(kind, msg->handled);
    if (!blowable || !moverLive) return;
    float push = 0.0f;
    if (kind == kProjectileWind) push = kWindPush;
    if (kind == kProjectileBlast) push = kBlastPush;
    if (push == 0.0f) return;
    mover.vel.x += push * msg->velocity.x;
    mover.vel.z += push * msg->velocity.z;
    if (trace)
        OSReport("target: pushed by (%.1f, %.1f), velocity (%.1f, %.1f)\n", push * msg->velocity.x,
                 push * msg->velocity.z, mover.vel.x, mover.vel.z);
}
