// The mine-cart ride: the cart rolls by itself along the track, gravity along the slope
// speeding it up or slowing it between a floor and a ceiling speed; the stick leans it (it tips
// past 0.25) and picks the branch at a junction, A hops; jump segments throw it across a gap.
// When the hero's health runs out it brakes to a stop and starts again from segment 0; near the
// end of the last segment it brakes and the ride is won.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/collision/colmanager.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/fx/animscript.h"
#include "engine/input/nyxinput.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "engine/sound/sound.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/hero/dorvin.h"
#include "game/hero/hero.h"
#include "game/hero/rusko.h"
#include "game/minigames/minecart.h"
#include "game/physics/gametools.h"
#include "game/triggers/eventmessage.h"

// Moves the cart as a pair of values, the current segment and segmentT, the fraction of it
// covered. Each frame the state's update advances the pair, CalculateCartLTW turns it into
// cartPose, and the junction stick is read last, so a branch choice counts from the next frame.
// Messages take the state machine from idle to starting and riding and back to idle, while
// RidingUpdate itself enters jumping and completed. A restart after lost health is only flagged by
// its message; the update carries it out once the cart has stopped, or at once during a jump.
MiniGameHudData3BMineCartRide mineCartRideHudData;

namespace {

const char* const kTrackModel = "room_3b_minetrack";
const char* const kCartModel = "prop_minecart";
const char* const kCartCollision = "c_prop_minecart_coll";
const char* const kWheelNodes[kMineCartWheels] = {
    "z_prop_minecart_Wheel_FL", "z_prop_minecart_Wheel_FR", "z_prop_minecart_Wheel_BL",
    "z_prop_minecart_Wheel_BR"};

const float kStartT = 0.002f;
// The floor also sets a stopped cart going: ResetRide leaves speed at 0 and the clamp in
// RidingUpdate lifts it to 300 on the next riding frame. Braking has to bypass that clamp, or the
// cart could not come to rest.
const float kMinSpeed = 300.0f, kMaxSpeed = 1300.0f;
const float kSlopeFactor = 14000.0f;
const float kUphillShare = 0.7f;
const float kBrakeFrom = 300.0f;  // remaining distance on the end segment
const float kCompleteAt = 100.0f; // remaining distance on the end segment
const float kJunctionWindow = 3000.0f;
const float kStickCentre = 0.5f;
const float kLeanRate = 0.003f;
const float kHopSpeed = 700.0f, kHopGravity = 2080.0f;
const float kJumpArc = 200.0f;
const float kRiderBack = 40.0f;
// Radians per unit travelled, which matches rolling without slip for a wheel of radius 1 / 0.02 =
// 50.
const float kWheelSpin = 0.02f;
const float kTipHalfAngle = 0.698132f; // 40 degrees, applied to at most a half
const float kTipPivot = 40.0f;
const float kTipFrom = 0.25f;
const float kTangentLag = 0.003f;
const int kSoundRoll = 278;
const int kSoundLand = 281;
const int kButtonHop = 5;
const int kButtonHopBlock = 7;
const int kMsgRideReset = 42; // the named event "Reset"

// SetState picks a row by its kCart value, so the rows must stay in the order of those values. The
// starting row has no update: the cart waits there until kMsgMiniGamePlay moves it to riding.
const ImmediateFSM<MineCartRide>::State MineCartRideStates[] = {
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, &MineCartRide::StartingDeinit, nullptr, nullptr},
    {&MineCartRide::RidingInit, &MineCartRide::RidingDeinit, &MineCartRide::RidingUpdate, nullptr},
    {&MineCartRide::JumpingInit, &MineCartRide::JumpingDeinit, &MineCartRide::JumpingUpdate,
     nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {&MineCartRide::CompletedInit, nullptr, &MineCartRide::CompletedUpdate, nullptr},
};

// Drag in proportion to speed plus a constant 100, so the speed really reaches the clamp instead
// of creeping towards it. At 300 with dt 1/30 one step takes off 700 / 30, giving about 277.
// Callers compare the result with exactly 0.0f, which the max guarantees at rest.
float Braked(float speed, float dt) {
    return std::max(0.0f, speed - (2.0f * speed + 100.0f) * dt);
}

bool IsSwitch(int type) {
    return type == kSegSwitch || type == kSegJumpSwitch;
}

void SendTo(OrnProp* prop, int id) {
    if (prop) Tools_SendMessage(prop, id);
}

} // namespace

// Vectors of length 0.001 or less come back as zero, which avoids dividing by almost nothing; the
// caller then has no direction to work with.
OrnVector3 MineCart_Unit(const OrnVector3& v) {
    const float sq = v.MagnitudeSquared();
    if (sq <= 1e-6f) return OrnVector3(0.0f, 0.0f, 0.0f);
    return v * (1.0f / std::sqrt(sq));
}

OrnVector3 MineCart_At(const NyxSpline& spline, float t) {
    return const_cast<NyxSpline&>(spline).GetMeasure(t, &NyxSpline_PositionMixer);
}

void MineCartRideDescriptor::Init() {
    MiniGamePropDescriptor::Init();
    trackMaterial = nullptr;
    signMaterial = nullptr;
}

void MineCartRideDescriptor::LoadDone() {
    MiniGamePropDescriptor::LoadDone();
    trackMaterial = Material::Create("FX_MineCartTrack");
    signMaterial = Material::Create("FX_MineCart_SplitSign");
}

void MineCartRideDescriptor::Deinit() {
    if (trackMaterial) trackMaterial->Destroy();
    if (signMaterial) signMaterial->Destroy();
    trackMaterial = signMaterial = nullptr;
    MiniGamePropDescriptor::Deinit();
}

// ---- loading ----

void MineCartRide::Init() {
    mineCartRideHudData.MiniGameHudData::Init();
    MiniGameProp::Init();
    type = kMiniGameMineCart;
    exitPos = OrnVector3(0.0f, 0.0f, 0.0f);
    track.Clear();
    currentSegment = 0;
    speed = 0.0f;
    segmentT = kStartT;
    ride = ImmediateFSM<MineCartRide>();
    completionSent = false;
    previousSegment = 0;
    jumpSpeed = jumpHeight = 0.0f;
    stickCentred = false;
    junctionChoice = 0;
    resetRequested = false;
    cameraMatrix.SetIdentity();
    headLight = nullptr;
    firstFrame = true;
    lean = lateralPush = 0.0f;
    previousForward = OrnVector3(0.0f, 0.0f, 1.0f);
    hopVelocity = hopHeight = 0.0f;
    cartAnim = nullptr;
    cartPose.SetIdentity();
    collisionInfo = OrnCollisionInfo{};
    for (int& n : wheelNodes)
        n = -1;
    wheelAngle = 0.0f;
    rollSound = 0;
    teleTop = nullptr;
    tracedState = tracedSegment = -1;
    tracedAt = 0.0f;
}

bool MineCartRide::LoadLine(OrnIniLine* line) {
    if (MiniGameProp::LoadLine(line)) return true;
    if (!line->IsField("exitPos")) return false;
    exitPos = line->GetVector3(0);
    return true;
}

void MineCartRide::LoadDone() {
    MiniGameProp::LoadDone();
    track.Load(kTrackModel);
    // Without a first segment there is nowhere to start: the start zone stays off.
    if (!track.Segment(0)) trigger.flags &= ~u32(kTriggerActive | kTriggerLoadedActive);
    currentSegment = 0;
    speed = 0.0f;
    segmentT = kStartT;
    lean = hopHeight = 0.0f;
    SetUpCart();
}

// Needs the cart model, but goes on without it: CartModel then gives null and the pose and wheel
// code skip the model. Custom matrices are enabled here because TurnWheels writes one for each
// wheel node. StartRide clears collisionInfo.enabled for the ride, and StopRide and QuitRide set
// it again.
void MineCartRide::SetUpCart() {
    cartAnim = OrnAnimScript::Create(kCartModel);
    if (Model* cart = CartModel()) {
        const int coll = cart->GetSubObjectIndex(kCartCollision);
        collisionInfo.owner = this;
        collisionInfo.enabled = true;
        if (coll >= 0) {
            cart->EnableSubObject(coll, false);
            if (gb.collisionManager)
                gb.collisionManager->AddModel(cart, coll, ORN_COLLISION_DYNAMIC, &collisionInfo, 0);
        }
        if (Animation* anim = cart->animation) {
            for (int i = 0; i < kMineCartWheels; i++)
                wheelNodes[i] = anim->GetNodeIndex(kWheelNodes[i]);
            anim->EnableCustomMatrices(true);
        }
    }
    wheelAngle = 0.0f;
    ride.Init(MineCartRideStates, kCartIdle, this);
    resetRequested = false;
}

void MineCartRide::Resolve() {
    MiniGameProp::Resolve();
    teleTop = OrnSceneManager::PropResolver_Resolve("TeleTOP");
}

void MineCartRide::Deinit() {
    if (headLight) OmniLight_Destroy(headLight);
    headLight = nullptr;
    NyxSound_Stop(&rollSound);
    MiniGameProp::Deinit();
    track.Release();
    if (cartAnim) cartAnim->Destroy();
    cartAnim = nullptr;
}

MiniGameHudData* MineCartRide::GetData() {
    return &mineCartRideHudData;
}

Model* MineCartRide::CartModel() const {
    return cartAnim ? cartAnim->model : nullptr;
}

Matrix MineCartRide::CartMatrix() const {
    return cartPose;
}

// ---- the frame ----

void MineCartRide::Update() {
    MiniGameProp::Update();
    // The exact test for zero works because Braked and ResetRide both produce a true 0. While
    // riding, the request stays pending until the brakes have stopped the cart. ResetRide clears
    // the flag, so the restart happens once per request.
    if (resetRequested && speed == 0.0f) {
        SendTo(gb.hero, kMsgRestoreHealth);
        ResetRide();
    }
    ride.Update(this);
    CalculateCartLTW();
    JunctionInput();
    TraceCart();
}

// True only while riding the last 3000 units of a switch segment with no branch chosen yet. The
// first choice therefore stands until the segment is left.
bool MineCartRide::JunctionOpen() const {
    const TrackSegment* s = track.Segment(currentSegment);
    return State() == kCartRiding && s && IsSwitch(s->type) &&
           s->length * (1.0f - segmentT) < kJunctionWindow && junctionChoice == 0;
}

void MineCartRide::JunctionInput() {
    if (!JunctionOpen()) return;
    const float x = gb.input ? gb.input->stickX : 0.0f;
    // The stick also leans the cart, so one already held over when the window opens must not count
    // as a choice. It has to be seen inside the centre range once; a push past 0.5 on a later
    // frame then picks the branch.
    if (!stickCentred) {
        if (std::fabs(x) < kStickCentre) stickCentred = true;
    } else if (x < -kStickCentre) {
        junctionChoice = 1;
    } else if (x > kStickCentre) {
        junctionChoice = 2;
    }
}

void MineCartRide::RidingUpdate() {
    const TrackSegment* s = track.Segment(currentSegment);
    if (!s) return;
    const float dt = gUpdateTimeDelta;
    const NyxInput* in = gb.input;
    const bool grounded = hopHeight == 0.0f;
    const Matrix cart = CartMatrix();
    // A restart brakes the cart only on the ground. During a hop, steering, gravity and the speed
    // clamp carry on until touchdown; grounded holds the height from before this frame's step, so
    // braking begins on the frame after landing.
    if (!resetRequested || !grounded) {
        lean += dt * speed * kLeanRate * (in ? in->stickX : 0.0f);
        if (hopHeight == 0.0f && hopVelocity == 0.0f) {
            if (Dorvin_ButtonNewlyPressed(in, kButtonHop) && in->current[kButtonHopBlock] == 0.0f &&
                !resetRequested)
                hopVelocity = kHopSpeed;
        } else {
            // The press only sets hopVelocity, so the rise starts on the following frame.
            // Touchdown must zero the velocity too, because a new hop needs both values at 0.
            hopVelocity -= kHopGravity * dt;
            hopHeight = std::max(0.0f, hopHeight + hopVelocity * dt);
            if (hopHeight == 0.0f) {
                hopVelocity = 0.0f;
                OrnVector3 at = cart.GetTranslation();
                NyxSound_Play3d(kSoundLand, &at, 0, -1, 0.0f, 0.0f);
            }
        }
    } else {
        speed = Braked(speed, dt);
    }
    // A falling track has negative ty and gives a positive a. With dt 1/30, ty -0.5 gives about
    // 233, while ty 0.5 gives -233, which the uphill share cuts to about -163, so climbs cost less
    // than descents give.
    const float ty = MineCart_At(s->tangentSpline, segmentT).y;
    float a = kSlopeFactor * -ty * dt;
    if (a < 0.0f) a *= kUphillShare;
    if (!resetRequested || !grounded) {
        // Braking replaces the clamp here, since the floor would hold the cart at 300. From 300
        // the brakes need about 100 units, leaving the cart at rest with about 200 to go; from
        // 1300 they need over 500, so it is still rolling at the 100 mark. The completion test
        // below accepts both.
        if (s->type == kSegEnd && s->length * (1.0f - segmentT) < kBrakeFrom)
            speed = Braked(speed, dt);
        else
            speed = Tools_Clamp(speed + a * dt, kMinSpeed, kMaxSpeed);
    }
    // After a start or restart previousForward belongs to another place on the track, so the first
    // frame only records the heading and adds no sideways push.
    if (firstFrame) {
        firstFrame = false;
    } else {
        // The last heading dotted with the cart's present sideways axis is 0 on a straight and
        // grows with the turn; three quarters of the old push is kept to smooth it. The next line
        // reduces to lean += 0.5 * lateralPush - 2 * lean * dt, a push from the bend and a pull
        // back upright.
        lateralPush =
            0.75f * lateralPush + 0.25f * (dt * 80.0f * Dot(previousForward, cart.GetXAxis()));
        lean = 0.5f * lean + 0.5f * (lean + lateralPush - 4.0f * lean * dt);
    }
    previousForward = cart.GetZAxis();
    segmentT += speed * dt / s->length;
    // From the floor speed the braking stops the cart about 200 short of the 100 mark: a cart
    // braked to rest on the end has finished, unless it is braking for a restart.
    const float toGo = s->length * (1.0f - segmentT);
    const bool stoppedAtEnd = speed == 0.0f && !resetRequested && toGo < kBrakeFrom;
    if (s->type == kSegEnd && (toGo < kCompleteAt || stoppedAtEnd)) {
        ride.SetState(this, kCartCompleted);
    } else if (segmentT > 1.0f) {
        const int from = currentSegment;
        // Without a choice, or with the stick pushed left, the cart takes next; only choice 2
        // takes alternate.
        const int to = (IsSwitch(s->type) && junctionChoice == 2) ? s->alternate : s->next;
        const TrackSegment* n = track.Segment(to);
        if (s->type != kSegEnd && !n) {
            // The loader makes every used successor a built segment; a table built otherwise
            // ends the track here.
            segmentT = 1.0f;
        } else {
            switch (s->type) {
            case kSegJump:
            case kSegJumpSwitch:
                // Both segments and segmentT are set before the state changes, because JumpingInit
                // reads previousSegment and the arc runs from there to currentSegment.
                previousSegment = from;
                currentSegment = to;
                if (s->type == kSegJumpSwitch) {
                    junctionChoice = 0;
                    stickCentred = false;
                }
                segmentT = 0.0f;
                ride.SetState(this, kCartJumping);
                break;
            case kSegSwitch:
                junctionChoice = 0;
                stickCentred = false;
                [[fallthrough]];
            case kSegPlain:
            case kSegPlainR:
            case kSegPlainL:
                currentSegment = to;
                // The overshoot is carried over as distance, not as a fraction: 1.02 on a segment
                // 1000 long is 20 units, which is 0.04 on one 500 long. Both lengths are above
                // zero, since MineTrack::Build rejects others.
                segmentT = (segmentT - 1.0f) * s->length / n->length;
                break;
            default: // the end: the pose stays at its end
                break;
            }
        }
    }
    GenerateSparks();
    TurnWheels();
    if (rollSound) {
        const OrnVector3 at = cart.GetTranslation();
        const float loud = Tools_Clamp((speed - kMinSpeed) / 1000.0f, 0.0f, 1.0f);
        Sound_Update3d(rollSound, int(255.0f * loud), &at.x);
    }
}

void MineCartRide::TurnWheels() {
    wheelAngle += kWheelSpin * speed * gUpdateTimeDelta;
    Model* cart = CartModel();
    Animation* anim = cart ? cart->animation : nullptr;
    if (!anim) return;
    for (int node : wheelNodes) {
        if (node < 0) continue;
        const OrnVector4 o = anim->GetNodeOrigin(node);
        // Moves the wheel's origin to zero, pitches it and moves it back, so that it turns about
        // its own axle and not about the model's origin.
        Matrix id = Matrix::identity, m, pitched, back;
        id.Translate(&m, OrnVector3(-o.x, -o.y, -o.z));
        pitched.RotatePitch(&m, -wheelAngle);
        pitched.Translate(&back, OrnVector3(o.x, o.y, o.z));
        anim->SetNodeMatrix(node, &back, true);
    }
}

void MineCartRide::RidingInit() {
    junctionChoice = 0;
    stickCentred = false;
    if (!rollSound) {
        OrnVector3 at = CartMatrix().GetTranslation();
        rollSound = NyxSound_Play3d(kSoundRoll, &at, 0, -1, 0.0f, 0.0f);
    }
    SendTo(gb.camera, kMsgCameraPushLocked);
}

// Clearing lean and rebuilding the pose stands the cart upright before riding ends. The camera pop
// answers the push in RidingInit, so the two must stay paired.
void MineCartRide::RidingDeinit() {
    lean = 0.0f;
    CalculateCartLTW();
    NyxSound_Stop(&rollSound);
    SendTo(gb.camera, kMsgCameraDropCustomMatrix);
    SendTo(gb.camera, kMsgCameraPopLocked);
}

void MineCartRide::JumpingInit() {
    const TrackSegment* from = track.Segment(previousSegment);
    const OrnVector3 v =
        from ? MineCart_At(from->tangentSpline, 1.0f) * speed : OrnVector3(0, 0, 0);
    // Only the level part of the take-off velocity crosses the gap; the vertical part alters the
    // arc. At speed 1000 with tangent (0, 0.6, 0.8), jumpSpeed is 800 and jumpHeight 200 + 600 =
    // 800. A take-off falling faster than 200 makes the height negative and bends the arc below
    // the straight line.
    jumpSpeed = std::sqrt(v.x * v.x + v.z * v.z);
    jumpHeight = kJumpArc + v.y;
    segmentT = 0.0f;
}

// Nothing brakes in the air, so the zero-speed test in Update does not catch a restart here and
// the jump handles its own. segmentT now measures the gap: 400 units at jumpSpeed 800 take half a
// second.
void MineCartRide::JumpingUpdate() {
    if (resetRequested) {
        // The state stays Jumping: the cart arcs from the old take-off onto segment 0.
        SendTo(gb.hero, kMsgRestoreHealth);
        ResetRide();
        return;
    }
    const TrackSegment* from = track.Segment(previousSegment);
    const TrackSegment* to = track.Segment(currentSegment);
    const float gap =
        from && to
            ? (MineCart_At(to->positionSpline, 0.0f) - MineCart_At(from->positionSpline, 1.0f))
                  .Magnitude()
            : 0.0f;
    // Ends that coincide land at once.
    segmentT = gap > 0.0f ? segmentT + jumpSpeed * gUpdateTimeDelta / gap : 1.0f;
    if (segmentT >= 1.0f) {
        segmentT = 0.0f;
        ride.SetState(this, kCartRiding);
    }
}

void MineCartRide::JumpingDeinit() {
    OrnVector3 at = CartMatrix().GetTranslation();
    NyxSound_Play3d(kSoundLand, &at, 0, -1, 0.0f, 0.0f);
}

void MineCartRide::StartingDeinit() {
    SendTo(gb.camera, kMsgCameraDropCustomMatrix);
}

void MineCartRide::CompletedInit() {
    completionSent = false;
    hopHeight = 0.0f;
}

void MineCartRide::CompletedUpdate() {
    if (completionSent) return;
    completionSent = true;
    if (gb.miniGame && gb.miniGame->current) SendTo(gb.miniGame->current, kMsgMiniGameWin);
}

// ---- the cart's pose ----

void MineCartRide::CalculateCartLTW() {
    const TrackSegment* s = track.Segment(currentSegment);
    if (!s) return;
    // Lean between -0.25 and 0.25 gives no tip. Beyond that the tip grows twice as fast as the
    // lean and stops at a half: lean 0.4 gives 0.3, or 12 degrees, and 0.5 or more gives 20. At
    // most one of the two can be non-zero.
    const float tipL = Tools_Clamp(-2.0f * (lean + kTipFrom), 0.0f, 0.5f);
    const float tipR = Tools_Clamp(2.0f * (lean - kTipFrom), 0.0f, 0.5f);
    Matrix tip = Matrix::identity;
    if (tipL != 0.0f || tipR != 0.0f) {
        const float pivot = tipL != 0.0f ? kTipPivot : -kTipPivot;
        const float angle = tipL != 0.0f ? -kTipHalfAngle * tipL : kTipHalfAngle * tipR;
        Matrix id = Matrix::identity, out, rolled;
        id.Translate(&out, OrnVector3(pivot, 0.0f, 0.0f));
        rolled.RotateRoll(&out, angle);
        rolled.Translate(&tip, OrnVector3(-pivot, 0.0f, 0.0f));
    }
    OrnVector3 position, side, tangent;
    const TrackSegment* from = track.Segment(previousSegment);
    if (State() == kCartJumping && from) {
        const OrnVector3 a = MineCart_At(from->positionSpline, 1.0f);
        const OrnVector3 b = MineCart_At(s->positionSpline, 0.0f);
        position =
            a + (b - a) * segmentT + OrnVector3(0.0f, jumpHeight * std::sin(kPi * segmentT), 0.0f);
        side = MineCart_At(from->sideSpline, 1.0f) * (1.0f - segmentT) +
               MineCart_At(s->sideSpline, 0.0f) * segmentT;
        tangent = MineCart_Unit(MineCart_At(from->tangentSpline, 1.0f) * (1.0f - segmentT) +
                                MineCart_At(s->tangentSpline, 0.0f) * segmentT);
    } else {
        // The clamp writes back to segmentT, so whatever still lies past the end of a segment is
        // dropped here. The heading is sampled 0.003 behind the position, held at 0 near the
        // start.
        if (segmentT > 1.0f) segmentT = 1.0f;
        position = MineCart_At(s->positionSpline, std::max(segmentT, 0.0f));
        const float lag = std::max(segmentT - kTangentLag, 0.0f);
        side = MineCart_At(s->sideSpline, lag);
        tangent = MineCart_Unit(MineCart_At(s->tangentSpline, lag));
    }
    // Side and tangent are interpolated separately and need not be at right angles. Two cross
    // products rebuild an orthogonal frame that keeps the tangent exact and adjusts the side to
    // it.
    const OrnVector3 up = MineCart_Unit(Cross(tangent, side));
    const OrnVector3 across = Cross(up, tangent);
    Matrix frame = Matrix::identity;
    frame.SetXAxis(across);
    frame.SetYAxis(up);
    frame.SetZAxis(tangent);
    frame.SetTranslation(position + up * hopHeight);
    cartPose.Multiply(&tip, &frame);
    if (Model* cart = CartModel()) {
        cart->placement = cartPose;
        cart->SetLocalToWorldDirty();
    }
    if (State() != kCartIdle && State() != kCartCompleted) {
        SetRiderLocalToWorld();
        UpdateCamera();
        if (headLight) {
            const Matrix m = CartMatrix();
            headLight->position = m.GetTranslation() + m.GetZAxis() * 300.0f;
        }
    }
}

void MineCartRide::SetRiderLocalToWorld() {
    if (!gb.hero) return;
    Matrix m = CartMatrix();
    m.SetTranslation(m.GetTranslation() - m.GetZAxis() * kRiderBack);
    gb.hero->SetLocalToWorldMatrix(&m);
}

// ---- starting, stopping, restarting ----

void MineCartRide::StartRide() {
    if (gb.hero) gb.hero->GetInMineCart(this);
    ride.SetState(this, kCartStarting);
    if (!headLight) headLight = OmniLight_Create();
    if (headLight) {
        headLight->range = 500.0f;
        headLight->rangeSquared = 250000.0f;
        headLight->inverseRange = 0.002f;
        headLight->inverseRangeSquared = 1.0f / 250000.0f;
        headLight->colour = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
        headLight->enabled = true;
    }
    firstFrame = true;
    lean = lateralPush = hopHeight = 0.0f;
    resetRequested = false;
    collisionInfo.enabled = false;
}

void MineCartRide::StopRide() {
    ride.SetState(this, kCartIdle);
    if (gb.hero) gb.hero->SetPosition(exitPos, 0.0f, nullptr);
    if (gb.companion) gb.companion->Restart();
    if (headLight) OmniLight_Destroy(headLight);
    headLight = nullptr;
    resetRequested = false;
    collisionInfo.enabled = true;
}

void MineCartRide::QuitRide() {
    ride.SetState(this, kCartIdle);
    if (gb.hero) gb.hero->Restart();
    if (headLight) OmniLight_Destroy(headLight);
    headLight = nullptr;
    collisionInfo.enabled = true;
}

// Leaves the state alone: a riding cart rolls off again from segment 0, and a jumping one finishes
// its arc with the jumpSpeed it already had.
void MineCartRide::ResetRide() {
    currentSegment = 0;
    speed = 0.0f;
    segmentT = kStartT;
    lean = hopHeight = hopVelocity = 0.0f;
    resetRequested = false;
    lateralPush = 0.0f;
    wheelAngle = 0.0f;
    firstFrame = true;
}

void MineCartRide::Message(OrnMessage* message) {
    MiniGameProp::Message(message);
    const auto rearm = [this]() {
        trigger.flags |= kTriggerActive;
        trigger.flags &= ~u32(kTriggerInside | kTriggerLatched);
        status = kMiniGameIdle;
    };
    switch (message->id) {
    case kMsgRideReset:
    case kMsgHeroRestarted:
        ResetRide();
        break;
    case kMsgRestoreHealth:
        resetRequested = true;
        break;
    // StartRide does not touch the segment, segmentT or speed, so ResetRide must put them back for
    // a second ride.
    case kMsgMiniGameSetUp:
        SendTo(gb.companion, kMsgDeactivate);
        ResetRide();
        StartRide();
        break;
    case kMsgMiniGamePlay:
        ride.SetState(this, kCartRiding);
        break;
    case kMsgMiniGameQuitEnded:
        rearm();
        QuitRide();
        SendTo(gb.companion, kMsgActivate);
        ride.SetState(this, kCartIdle);
        break;
    case kMsgMiniGameWinEnded:
        SendTo(teleTop, kMsgActivate);
        rearm();
        StopRide();
        SendTo(gb.companion, kMsgActivate);
        ride.SetState(this, kCartIdle);
        break;
    case kMsgMiniGameLoseEnded:
        rearm();
        SendTo(gb.companion, kMsgActivate);
        ride.SetState(this, kCartIdle);
        break;
    default:
        break;
    }
}

// The trace line at each change of state or segment, and each second of a ride.
void MineCartRide::TraceCart() {
    if (!traceOn) return;
    const int state = State();
    const bool due = state != kCartIdle && gb.levelTime - tracedAt >= 1.0f;
    if (state == tracedState && currentSegment == tracedSegment && !due) return;
    tracedState = state;
    tracedSegment = currentSegment;
    tracedAt = gb.levelTime;
    OSReport("cart: t=%.2f state %d seg %d t %.3f speed %.1f lean %.2f\n", gb.levelTime, state,
             currentSegment, segmentT, speed, lean);
}
