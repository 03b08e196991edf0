/*
 * Aims a laser at the hero and fires it in timed pulses. Each update refreshes the aim point, then
 * picks idle or mounted from distance, arc and the on switch, unless a pulse is running. Mounted
 * tracks the target until the pause runs out, firing traces the beam every frame until the pulse
 * time runs out, and leaving it reloads both timers. All turning goes through one pointer, which
 * the idle state borrows for a rest point straight ahead and the update sets back to the hero.
 */
#include <cmath>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/fx/particles.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/core/cmdline.h"
#include "game/framework/character.h"
#include "game/effects/gameparticles.h"
#include "game/effects/sparkclock.h"
#include "game/framework/gameglobals.h"
#include "game/hero/hero.h"
#include "game/physics/gametools.h"
#include "game/props/hazards/laserlight.h"
#include "game/props/breakables/shatterable.h"
#include "game/vehicles/turret.h"

namespace {

const float kDefaultRange = 1000.0f;
const float kMaxRange = 100000.0f;
// Awake up to this far beyond the range.
const float kWakeMargin = 200.0f;
const float kFirePause = 1.0f;
const float kPulseTime = 0.4f;
const float kRestartPulseTime = 0.2f;
const float kAimRise = 60.0f;
const float kRestDistance = 500.0f;
// Behind the turret below this cosine it sleeps.
const float kArcCos = -0.6f;
const float kTrackRate = 10.0f;
// The beam: steps of 200, the hero a sphere of 45.
const float kBeamStep = 200.0f;
// Tracing goes on while P is at most 4000 from the muzzle: 21 segments, counted so that the
// sum of the steps cannot round past the last one.
const int kBeamSegments = 21;
const float kHeroRadius = 45.0f;
const OrnVector4 kBeamColour(0.1f, 1.0f, 0.0f, 1.0f);
const int kPulseSound = 506;

const char* const kPivotNode = "z_pivot";
const char* const kFocusNode = "z_focuspoint";

} // namespace

void PulseLaserTurretDescriptor::LoadDone() {
    MountableDescriptor::LoadDone();
    // A missing node is kept as -1, which TrackTarget tests before it turns anything.
    turretNode = animation ? animation->GetNodeIndex(kPivotNode) : -1;
    targetNode = animation ? animation->GetNodeIndex(kFocusNode) : -1;
    // The limits are 120 degrees either way, in radians.
    minPitch = -2.0943952f;
    maxPitch = 2.0943952f;
    minYaw = -2.0943952f;
    maxYaw = 2.0943952f;
    if (turretNode < 0 || targetNode < 0)
        OSReport("Warning: PulseLaserTurret %s: the model's skeleton has no \"%s\" or \"%s\"; "
                 "the turret does not turn or fire\n",
                 name ? name : "?", kPivotNode, kFocusNode);
}

void PulseLaserTurret::Init() {
    Turret::Init();
    range = kDefaultRange;
    sparkInterval = 0.2f;
    sparkMark = 0.0f;
    sparkClock = 0.0f;
    soundPlayer.Init(0.5f);
    laserOn = true;
    fireTimer = kFirePause;
    pulseTimer = kPulseTime;
    restPoint = OrnVector3(0.0f, 0.0f, 0.0f);
    aimPoint = OrnVector3(0.0f, 0.0f, 0.0f);
}

bool PulseLaserTurret::LoadLine(OrnIniLine* line) {
    if (Mountable::LoadLine(line)) return true;
    float f;
    if (line->LoadFloat("range", &f)) {
        // A value out of bounds still counts as taken: "range" 0 gives 1000 and a warning, and the
        // line goes to no other reader.
        if (f > 0.0f && f <= kMaxRange) {
            range = f;
        } else {
            range = kDefaultRange;
            OSReport("Warning: PulseLaserTurret: \"range\" %g is not above 0 and at most %g; "
                     "%g kept\n",
                     f, kMaxRange, kDefaultRange);
        }
        return true;
    }
    // The key sets the laser switch, not the mount's own active flag.
    return line->LoadBool("bActive", &laserOn);
}

void PulseLaserTurret::LoadDone() {
    // Mountable::LoadDone sets the cutscene-rest bit, so clearing it below has to come after this
    // call.
    Turret::LoadDone();
    fireTimer = kFirePause;
    pulseTimer = kPulseTime;
    AimAtHero();
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
    // Keeps running while a cutscene plays.
    groupMask &= ~u32(kMountCutsceneRestGroup);
}

void PulseLaserTurret::Restart() {
    fireTimer = kFirePause;
    // Only the first pulse after a restart is this short; Deinit_Firing loads the full 0.4 again.
    pulseTimer = kRestartPulseTime;
    AimAtHero();
}

void PulseLaserTurret::Deinit() {
    Mountable::Deinit();
    soundPlayer.StopVoice();
}

void PulseLaserTurret::Draw() {
    Mountable::Draw();
}

void PulseLaserTurret::AimAtHero() {
    // The position is copied into a member and targetPos points at that copy, so the pointer never
    // refers into the character. Without a hero it is null, and the range and arc tests then fail.
    if (gb.hero) aimPoint = gb.HeroCharacter()->GetPosition();
    targetPos = gb.hero ? &aimPoint : nullptr;
}

void PulseLaserTurret::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgLaserOn:
        laserOn = true;
        break;
    case kMsgLaserOff:
        // Leaves a running pulse at once. Update would not do so, since it does not choose a state
        // during firing; afterwards the cleared switch keeps it choosing idle.
        fsm.SetState(this, kTurretIdle, true);
        laserOn = false;
        break;
    default:
        soundPlayer.Message(msg);
        Turret::Message(msg);
        break;
    }
}

// Takes the range already squared, to spare a root: 1000 is passed as 1000000. A caller that
// forgets to square it gets a far too short range.
bool PulseLaserTurret::IsHeroInRange(float squaredRange) const {
    if (!targetPos || !matrix) return false;
    return (*targetPos - matrix->GetTranslation()).MagnitudeSquared() <= squaredRange;
}

bool PulseLaserTurret::IsHeroInFiringArc() {
    if (!targetPos || !matrix) return false;
    const OrnVector3 aim = *targetPos + OrnVector3(0.0f, kAimRise, 0.0f);
    const OrnVector3 pivot =
        model ? model->GetNodeWorldPosition(TurretNode()) : matrix->GetTranslation();
    const OrnVector3 d = Tools_NormaliseOrSame(aim - pivot);
    const OrnVector3 facing = matrix->GetZAxis() * -1.0f;
    // The model faces along its negative Z axis. A cosine above -0.6 admits directions up to about
    // 127 degrees from it, so only a cone behind the turret is blind.
    return Dot(d, facing) > kArcCos;
}

void PulseLaserTurret::Update() {
    Turret::Update();
    fireTimer -= gUpdateTimeDelta;
    if (gb.hero) {
        Character* target =
            Hero_ClosestTarget(matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f));
        // The nearest target comes first and the hero's character is the fallback; an active
        // duplicate then overrides both.
        aimPoint = target ? target->GetPosition() : gb.HeroCharacter()->GetPosition();
        Character* copy = Hero_Duplicate();
        if (copy && gb.sceneManager && gb.sceneManager->IsActive(copy->groupMask))
            aimPoint = copy->GetPosition();
        // Must precede the range test below: Update_Idle leaves the pointer on the rest point, and
        // the turret would otherwise measure the distance to that and not to the hero.
        targetPos = &aimPoint;
    }
    // A pulse that has begun runs its full time, even if the hero leaves the range or the arc
    // meanwhile.
    if (fsm.GetState() != kTurretFiring) {
        const float wake = range + kWakeMargin;
        const int wanted = gb.hero && IsHeroInRange(wake * wake) && IsHeroInFiringArc() && laserOn
                               ? kTurretMounted
                               : kTurretIdle;
        if (wanted != fsm.GetState()) fsm.SetState(this, wanted, true);
    }
    soundPlayer.Update(kPulseSound, true, fsm.GetState() == kTurretFiring, this, nullptr, 0, -1);
    if (trace) Turret_TraceState(this, fsm.GetState(), &tracedState);
}

void PulseLaserTurret::Update_Idle() {
    if (!matrix) return;
    // A point 500 in front of the turret, so tracking it swings the barrel back to straight ahead.
    restPoint = matrix->GetTranslation() - matrix->GetZAxis() * kRestDistance;
    targetPos = &restPoint;
    TrackTarget();
}

void PulseLaserTurret::Init_Mounted() {
    AimAtHero();
}

void PulseLaserTurret::Update_Mounted() {
    // The plain range, without the wake margin. With a range of 1000 and the hero at 1100, the
    // turret is mounted but neither turns nor fires. The pause still runs down in Update, so it
    // may fire as soon as he steps inside.
    if (!IsHeroInRange(range * range) || !IsHeroInFiringArc()) return;
    TrackTarget();
    if (fireTimer <= 0.0f) fsm.SetState(this, kTurretFiring, true);
}

void PulseLaserTurret::Update_Firing() {
    // The beam is traced before the timer is tested, so each firing state that updates gives at
    // least one frame of beam.
    Pulse();
    pulseTimer -= gUpdateTimeDelta;
    if (pulseTimer <= 0.0f) fsm.SetState(this, kTurretMounted, true);
}

void PulseLaserTurret::Deinit_Firing() {
    fireTimer = kFirePause;
    pulseTimer = kPulseTime;
}

void PulseLaserTurret::TrackTarget() {
    const int n = TurretNode();
    if (n < 0 || !targetPos) return;
    const OrnVector3 aim = *targetPos + OrnVector3(0.0f, kAimRise, 0.0f);
    const OrnVector3 d = Tools_NormaliseOrSame(aim - model->GetNodeWorldPosition(n));
    pitch = NyxMath_GetPitch(d);
    yaw = NyxMath_GetYaw(d);
    // The wanted orientation in the model's frame.
    Matrix wanted = Matrix::identity;
    wanted.SetRotationPitch(pitch);
    wanted.RotateYaw(&wanted, yaw);
    Matrix inverse;
    inverse.InverseSimple(&model->placement);
    // Only the rotation matters here, as the axes are directions; the placement's translation is
    // left out.
    wanted.Multiply3x3(&wanted, &inverse);
    Matrix now;
    NodeMatrix(n, false, &now);
    OrnVector3 z = NyxMath_Smooth(now.GetZAxis(), wanted.GetZAxis(), kTrackRate, gUpdateTimeDelta);
    // A blend of two unit vectors is shorter than one, so it is scaled back before it serves as an
    // axis.
    z = Tools_NormaliseOrSame(z);
    // Crossing with the fixed Z axis keeps x square to that axis, so the barrel turns without
    // rolling about its own length. The second cross product completes the right-angled frame.
    const OrnVector3 x = Tools_NormaliseOrSame(Cross(OrnVector3(0.0f, 0.0f, -1.0f), z));
    const OrnVector3 y = Tools_NormaliseOrSame(Cross(z, x));
    Matrix r = Matrix::identity;
    r.SetXAxis(x);
    r.SetYAxis(y);
    r.SetZAxis(z);
    TurnNode(n, r);
}

void PulseLaserTurret::Pulse() {
    TrackTarget();
    Matrix node;
    if (!gb.hero || !NodeMatrix(TargetNode(), true, &node)) return;
    const OrnVector3 muzzle = GetTargetNodePos();
    const OrnVector3 dir = node.GetZAxis() * -1.0f;
    const OrnVector3 step = dir * kBeamStep;
    const bool collision = collisionInfo.enabled;
    // The ray starts at the turret's own muzzle and would otherwise be able to strike the turret
    // itself. The old setting is put back after the loop, so the loop must be left by break and
    // not by return.
    collisionInfo.enabled = false;
    OrnVector3 p = muzzle;
    for (int segment = 0; segment < kBeamSegments; segment++) {
        const OrnVector3 q = p + step;
        const OrnVector3 heroAt =
            gb.HeroCharacter()->GetPosition() + OrnVector3(0.0f, kAimRise, 0.0f);
        float length = 0.0f;
        Message_ShatterObstacle shatter;
        shatter.id = kMsgShatterObstacle;
        bool stop = false;
        OrnCollisionResult hit;
        hit.Init();
        const bool struck = OrnCollision_RayCollide(p, q, &hit, ORN_COLLISION_ALL, 0);
        if (struck) {
            if (hit.info && hit.info->owner) hit.info->owner->Message(&shatter);
            // Measured from the muzzle, not from the segment's start. With a wall 500 ahead, the
            // first two segments meet nothing and the third gives 500, not 100.
            length = std::sqrt((hit.point - muzzle).MagnitudeSquared());
            Sparks(hit.point);
            // A struck owner that sets the reply lets the beam pass on; without a reply the beam
            // ends at this point.
            stop = !shatter.reply;
        }
        // An obstacle that gave no reply skips the hero test, so it shields a hero standing behind
        // it.
        if (!struck || shatter.reply) {
            GameCollisionResult onHero;
            if (Tools_RayToSphere(p, q, heroAt, kHeroRadius, &onHero)) {
                length = std::sqrt((onHero.point - muzzle).MagnitudeSquared());
                Sparks(onHero.point);
                Hero_Hurt(0);
                stop = true;
            }
        }
        // Called for every segment traced, with the length still 0 for one that met nothing.
        if (gb.laserLight) gb.laserLight->Add(muzzle, dir, length, kBeamColour);
        if (stop) break;
        p = q;
    }
    collisionInfo.enabled = collision;
}

void PulseLaserTurret::Sparks(const OrnVector3& at) {
    // The mark and the clock are members, so the spark timing carries over from one frame and hit
    // point to the next.
    SparkClock_Throw(gb.fireParticleSystem, at, sparkInterval, &sparkMark, &sparkClock, nullptr);
}
