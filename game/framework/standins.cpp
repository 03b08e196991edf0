/*
 * Supplies small working props and hooks that the hero's code talks to: a block he can push or
 * bounce on, a rope that swings as a damped pendulum, and a zip line that carries a rider along a
 * straight cable. The hero reaches the props through Message, where each handles its own ids and
 * passes the rest to NyxProp. For the rope, a message only changes the swing rate, and Update
 * later turns that into a matrix. The zip line gathers its data in steps: LoadLine stores the end
 * props' names, Resolve looks them up, and the cable functions then read the props' current
 * positions. The remaining functions register enemy shadows, name gadgets and serve level
 * progression.
 */
#include "game/framework/standins.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/input/input.h"
#include "engine/input/nyxinput.h"
#include "engine/movie/video.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "engine/text/xfont.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatemachine.h"
#include "game/framework/ingame.h"
#include "game/hero/dorvin.h"
#include "game/physics/movementobject.h"
#include "engine/collision/collision.h"
#include "engine/scene/linemanager.h"
#include "ui/framework/uielements.h"
#include "ui/framework/uiobject.h"
#include "ui/framework/uiscreen.h"
#include "ui/framework/uisystem.h"
#include "ui/framework/uiwidgets.h"
#include "game/framework/shadownodes.h"
#include "game/cutscene/trelliplayer.h"

// ---- characters and drop shadows ----

void Enemy::RegisterEnemyShadows() {
    // All these names share one table, so a change to gEnemyStaticShadowNodes reaches each of
    // them.
    static const char* const kNames[] = {
        "BULLY",       "NINJA",  "TAVIK", "CANNIBAL", "CANNIBAL1", "CANNIBAL2", "DRAGON",
        "WitchDoctor", "PIRATE", "LEVI",  "MIREL",    "Vexotous",  "Zarn",      "NIN1",
        "NIN2",        "PIR1",   "PIR2",  "BUL",      "MRL",       "YQ",        "WQ"};
    for (const char* name : kNames)
        NyxTrelliPlayer::RegisterDropShadow(name, gEnemyStaticShadowNodes);
}
// ---- end of characters and drop shadows ----

// ---- Stand-ins for the event messages and triggers ----

// ==== Levels: stand-ins of the level, loading and in-game issue ====

// ---- Hero's neighbours ----

GadgetStub::GadgetStub(int s) : slot(s), calls{} {
    model = nullptr;
    animScript = nullptr;
    loopingSound[0] = loopingSound[1] = -1;
    for (WeaponFireMode& m : fireModes)
        m = WeaponFireMode{0.0f, 1000.0f, nullptr, 0, -1, 0.0f};
    takeOutAnim = putAwayAnim = idleAnim = fireAnims[0] = fireAnims[1] = nullptr;
    state = kIdle;
    rearmTimer[0] = rearmTimer[1] = 0.0f;
    loopingRequest[0] = loopingRequest[1] = false;
    soundPosition = OrnVector3(0.0f, 0.0f, 0.0f);
    for (NyxSoundFader& f : loopingFader)
        f.Init(1.0f, 1.0f);
}

const char* GadgetStub::GetName() const {
    static const char* const kNames[] = {"LightGun", "MagneticTurner", "GustBuster", "BubbleGumGun",
                                         "VantrelDuplicator"};
    // Slot 1 gives "MagneticTurner"; a slot outside 0 to 4, such as -1 or 7, gives "Weapon" and
    // never indexes the table.
    return slot >= 0 && slot < 5 ? kNames[slot] : "Weapon";
}

// ---- Moveable props ----

void MoveablePropDescriptor::Init() {
    NyxPropDescriptor::Init();
    // The slots are, in order, boost, trick boost, minimum speed and maximum speed, as the bounce
    // answer in Message reads them.
    bounceSettings[0] = -50.0f;
    bounceSettings[1] = 300.0f;
    bounceSettings[2] = 400.0f;
    bounceSettings[3] = 1080.0f;
}

bool MoveablePropDescriptor::LoadLine(OrnIniLine* line) {
    if (NyxPropDescriptor::LoadLine(line)) return true;
    if (!line->IsField("bounceSettings")) return false;
    // The values are parsed into a local array first, so a line with three numbers, or with a word
    // among four, leaves the earlier settings whole.
    float v[4];
    bool whole = line->dataCount == 4;
    for (int i = 0; whole && i < 4; i++)
        whole = line->AsFloat(i, &v[i]);
    if (!whole) {
        OSReport("Warning: MoveableProp: \"bounceSettings\" takes four numbers; the line is "
                 "skipped\n");
        // The field was recognised, so the line counts as handled although its values are dropped.
        return true;
    }
    for (int i = 0; i < 4; i++)
        bounceSettings[i] = v[i];
    return true;
}

void MoveableProp::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgBounce: {
        Message_Bounce* bounce = static_cast<Message_Bounce*>(msg);
        const MoveablePropDescriptor* type = static_cast<const MoveablePropDescriptor*>(descriptor);
        // Without a type there are no speeds to give; the question keeps accepted at false, as its
        // constructor set it.
        if (!type) return;
        bounce->accepted = true;
        bounce->boost = type->bounceSettings[0];
        bounce->trickBoost = type->bounceSettings[1];
        bounce->minSpeed = type->bounceSettings[2];
        bounce->maxSpeed = type->bounceSettings[3];
        return;
    }
    case kMsgMove: {
        Message_Move* m = static_cast<Message_Move*>(msg);
        m->done = TryMove(m->move);
        return;
    }
    case kMsgAttached:
        attached = static_cast<Message_Attached*>(msg)->attached;
        return;
    case kMsgIsDangerous:
        static_cast<Message_IsDangerous*>(msg)->answer = false;
        return;
    default:
        NyxProp::Message(msg);
    }
}

// Moves the block by the whole of v or not at all, and returns whether it moved. A zero v is
// turned away first because the direction below divides by its length.
bool MoveableProp::TryMove(const OrnVector3& v) {
    if (!matrix || v.MagnitudeSquared() == 0.0f) return false;
    // The box's horizontal half size from the model's bounds; without a model, a point.
    float half = 0.0f, high = 0.0f;
    if (model && model->Data()) {
        const BoundingVolume& bv = model->Data()->bv;
        half = 0.5f * std::min(bv.size[0], bv.size[2]);
        high = 0.5f * bv.size[1];
    }
    // A sphere as wide as the box, swept from its middle by v plus the half size ahead, with
    // the block's own collision off and lifted clear of the floor it stands on.
    const OrnVector3 at = matrix->GetTranslation();
    const float len = v.Magnitude();
    const OrnVector3 dir = v * (1.0f / len);
    // For a box 100 wide, half is 50 and the radius 45. The sweep goes on for half - radius = 5
    // beyond v, so the sphere's front ends 50 ahead of the new centre, where the box's face will
    // be. With no model half is 0 and the radius 1, the extra is -1, and the front ends exactly at
    // v.
    const float radius = std::max(1.0f, half * 0.9f);
    const OrnVector3 centre = at + OrnVector3(0.0f, std::max(high, radius + 2.0f), 0.0f);
    const bool was = collisionInfo.enabled;
    // The sweep starts inside the block's own shape, which would otherwise count as an obstacle.
    // The old setting is put back before either return, so a blocked move leaves the block as
    // solid as it was.
    collisionInfo.enabled = false;
    OrnCollisionResult hit;
    hit.Init();
    const bool blocked = OrnCollision_SweepSphereCollide(centre, centre + v + dir * (half - radius),
                                                         radius, &hit, ORN_COLLISION_ALL, 0);
    collisionInfo.enabled = was;
    if (blocked) return false;
    SetPos(at + v);
    return true;
}

// ---- the rope ----

namespace {
// The rope's pendulum: its stiffness (g / length for a rope of about 300) and damping, per
// second, and the share of a hero's push that turns into swing rate.
const float kRopeStiffness = 7.0f;
// Damping is well below critical for this stiffness (about 5.3), so the rope swings through its
// rest position several times before it settles.
const float kRopeDamping = 0.4f;
const float kRopePushShare = 0.04f;
} // namespace

void RopeProp::LoadDone() {
    NyxProp::LoadDone();
    // The rest matrix is the base for each later frame: Update rebuilds from it, Reset returns to
    // it, and Message measures pushes in its axes.
    restMatrix = matrix ? *matrix : Matrix::identity;
    MeasureLines();
}

void RopeProp::OnPropSwapIn() {
    NyxProp::OnPropSwapIn();
    // Measures again after the base class's swap-in, against the line records that name this prop
    // by then.
    MeasureLines();
}

void RopeProp::MeasureLines() {
    // A model line has no stored length; the rope's own is the sum of its segments, so the
    // lengths above and below a grip can be told.
    NyxLineManager* lines = gb.lineManager;
    // The records form a ring that ends back at propHead; a null next means that the ring is not
    // set up yet.
    if (!lines || !lines->propHead.next) return;
    for (NyxLineProp* r = lines->propHead.next; r != &lines->propHead; r = r->next) {
        if (r->prop != this || !r->set) continue;
        for (int l = 0; l < r->set->lineCount; l++) {
            NyxLine& line = r->set->lines[l];
            float total = 0.0f;
            // Three points with gaps of 100 and 50 give 150; a line with fewer than two points
            // gets length 0.
            for (int i = 0; i + 1 < line.pointCount; i++)
                total += (line.points[i + 1].position - line.points[i].position).Magnitude();
            line.length = total;
        }
    }
}

void RopeProp::Reset() {
    NyxProp::Reset();
    swing = swingRate = OrnVector3(0.0f, 0.0f, 0.0f);
    if (matrix) *matrix = restMatrix;
}

void RopeProp::Update() {
    const float dt = gUpdateTimeDelta;
    if (dt > 0.0f) {
        // The rate is updated before the angle, which keeps the swing from gaining energy at
        // ordinary frame times. With swing.x 0.1, no rate and dt 0.02, the rate becomes -0.014 and
        // the angle 0.09972.
        swingRate.x += (-kRopeStiffness * swing.x - kRopeDamping * swingRate.x) * dt;
        swingRate.z += (-kRopeStiffness * swing.z - kRopeDamping * swingRate.z) * dt;
        swing.x += swingRate.x * dt;
        swing.z += swingRate.z * dt;
    }
    if (matrix) {
        Matrix turn;
        turn.SetIdentity();
        turn.SetRotationPYR(OrnVector3(swing.x, 0.0f, swing.z));
        Matrix m;
        m.Multiply(&turn, &restMatrix);
        // The product may have moved the origin, so the rest position is set again and the rope
        // turns about its fixed origin.
        m.SetTranslation(restMatrix.GetTranslation());
        *matrix = m;
    }
    // The matrix was written directly, so the model has to be told that its transform changed.
    if (model) model->SetLocalToWorldDirty();
    NyxProp::Update();
}

void RopeProp::Message(OrnMessage* msg) {
    if (msg->id != kMsgApplySwingForce) {
        NyxProp::Message(msg);
        return;
    }
    // The force in the rope's rest axes: a push along +z swings it about +x, along +x about -z.
    const OrnVector3 f = static_cast<Message_ApplySwingForce*>(msg)->force;
    const OrnVector3 local(Dot(f, restMatrix.GetXAxis()), 0.0f, Dot(f, restMatrix.GetZAxis()));
    // Only the rate changes here; the next Update turns it into an angle. A push of 100 along the
    // rest z axis adds 4 to swingRate.x. The vertical part of the force is dropped.
    swingRate.x += kRopePushShare * local.z;
    swingRate.z -= kRopePushShare * local.x;
}
// ---- Rides: the zip line ----

namespace {
const float kFoxDefaultSpeed = 600.0f;
const float kFoxDefaultDrop = 0.9f;
const float kFoxGripDrop = 50.0f;
const u32 kZipLineClassMask = 0x20;
// The cable: a straight tube of six sides and this radius (the trolley runs along the chord).
const int kCableSides = 6;
const float kCableRadius = 2.5f;
const float kCableDetail = 5.0f;
// Must stay equal to kMsgFindFlyingFox in heromessages.h, since Message casts on this id to
// Message_FindFlyingFox.
enum { kMsgFindZipLine = 140 };
} // namespace

void FlyingFoxDescriptor::Init() {
    NyxPropDescriptor::Init();
    speed = kFoxDefaultSpeed;
    // The bit is added after the base Init, so the bits set there are kept.
    classMask |= kZipLineClassMask;
}

bool FlyingFoxDescriptor::LoadLine(OrnIniLine* line) {
    if (NyxPropDescriptor::LoadLine(line)) return true;
    return line->LoadFloat("speed", &speed);
}

void FlyingFox::Init() {
    NyxProp::Init();
    startName[0] = endName[0] = 0;
    startProp = endProp = nullptr;
    dropPoint = kFoxDefaultDrop;
    travelled = 0.0f;
    attached = false;
    ownMatrix.SetIdentity();
    cable = OrnSplineTube{};
}

bool FlyingFox::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    const char* name = nullptr;
    if (line->LoadString("startProp", &name)) {
        // The name is copied because it is needed again in Resolve, after this line has been read;
        // a name too long for the buffer is cut short.
        snprintf(startName, sizeof(startName), "%s", name ? name : "");
        return true;
    }
    if (line->LoadString("endProp", &name)) {
        snprintf(endName, sizeof(endName), "%s", name ? name : "");
        return true;
    }
    if (line->LoadFloat("dropPoint", &dropPoint)) {
        // The drop point is a fraction of the cable's length. Travel stops at the full length, so
        // a value above 1 could never be reached; 1.5 becomes 1.
        dropPoint = std::clamp(dropPoint, 0.0f, 1.0f);
        return true;
    }
    return false;
}

void FlyingFox::LoadDone() {
    NyxProp::LoadDone();
    if (!matrix) {
        // A prop that got no matrix from its geometry takes its placement from the load data, so
        // that the cable has a position to fall back on.
        ownMatrix = loadInfo.matrix;
        matrix = &ownMatrix;
    }
    Material* material = descriptor ? descriptor->material : nullptr;
    if (material) cable.Init(material, 1, kCableSides, kCableRadius, 1.0f);
}

void FlyingFox::Deinit() {
    // The matrix may point at this object's own member, so the pointer is dropped before the base
    // class tidies up.
    if (matrix == &ownMatrix) matrix = nullptr;
    cable.Deinit();
    NyxProp::Deinit();
}

void FlyingFox::Draw() {
    NyxProp::Draw();
    if (!cable.material || !cable.nodes) return;
    OrnSplineTube::Node a, b;
    a.pos = CableStart();
    b.pos = CableEnd();
    a.up = b.up = OrnVector3(1.0f, 1.0f, 1.0f);
    a.colour = b.colour = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
    const OrnVector3 chord = b.pos - a.pos;
    // The tube is rebuilt on each draw, so it follows end props that move. Clearing the count
    // reuses the single segment reserved in LoadDone, and passing the chord as both tangents keeps
    // the cable straight.
    cable.numSegments = 0;
    cable.AddStartNode(a);
    cable.AddSegment(b, chord, chord, kCableDetail);
    cable.Draw();
}

void FlyingFox::Resolve() {
    NyxProp::Resolve();
    startProp = startName[0] ? OrnSceneManager::PropResolver_Resolve(startName) : nullptr;
    endProp = endName[0] ? OrnSceneManager::PropResolver_Resolve(endName) : nullptr;
    if (!startProp || !endProp)
        OSReport("Warning: FlyingFox: \"startProp\" or \"endProp\" names no prop; the cable "
                 "ends at the zip line itself\n");
}

void FlyingFox::Reset() {
    NyxProp::Reset();
    travelled = 0.0f;
    attached = false;
}

void FlyingFox::Update() {
    NyxProp::Update();
    if (!attached) return;
    const FlyingFoxDescriptor* type = static_cast<const FlyingFoxDescriptor*>(descriptor);
    const float speed = type ? type->speed : kFoxDefaultSpeed;
    // Travel is measured in distance, not as a fraction: at speed 600 and a step of 0.02 it grows
    // by 12, and it stops at the cable's end.
    travelled = std::min(travelled + speed * gUpdateTimeDelta, CableLength());
}

void FlyingFox::Message(OrnMessage* msg) {
    if (msg->id != kMsgFindZipLine) {
        NyxProp::Message(msg);
        return;
    }
    Message_FindFlyingFox* m = static_cast<Message_FindFlyingFox*>(msg);
    const OrnVector3 at(m->position.x, m->position.y, m->position.z);
    // The distance is taken to the grip point, not to the nearest part of the cable. Answering
    // does not attach the rider, and a later zip line within reach overwrites an earlier answer.
    if ((GetGrabPos() - at).MagnitudeSquared() < m->radiusSquared) m->found = this;
}

void FlyingFox::Detach() {
    attached = false;
    // Sends the grip back to the start of the cable, where the next search will find it.
    travelled = 0.0f;
}

OrnVector3 FlyingFox::CableStart() const {
    // An end prop that is missing or has no matrix is replaced by the zip line itself; if both
    // are, the cable has no length.
    const OrnProp* p = startProp && startProp->matrix ? startProp : this;
    return p->matrix ? p->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

OrnVector3 FlyingFox::CableEnd() const {
    const OrnProp* p = endProp && endProp->matrix ? endProp : this;
    return p->matrix ? p->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

OrnVector3 FlyingFox::GetGrabPos() const {
    const OrnVector3 a = CableStart(), b = CableEnd();
    const float length = (b - a).Magnitude();
    // With 250 travelled on a cable of 1000, t is 0.25, so the grip hangs a quarter of the way
    // along and 50 below the cable. A cable without length keeps t at 0 instead of dividing by
    // zero.
    const float t = length > 0.0f ? travelled / length : 0.0f;
    return a + (b - a) * t - OrnVector3(0.0f, kFoxGripDrop, 0.0f);
}

OrnVector3 FlyingFox::GetFoxDir() const {
    // The direction points from the cable's end back to its start, opposite to the travel, with
    // length 1, or zero when the ends coincide.
    OrnVector3 d = CableStart() - CableEnd();
    const float len = d.Magnitude();
    return len > 0.0f ? d * (1.0f / len) : OrnVector3(0.0f, 0.0f, 0.0f);
}

bool FlyingFox::IsPassedDropPoint() const {
    // With the default 0.9 and a cable of 1000 this turns true at 900 travelled.
    return travelled >= dropPoint * CableLength();
}
// ---- end of the zip line ----

// ---- Level progression's stand-ins ----

void Hero_SetLevelComplete(Dorvin* hero) {
    if (hero) hero->invulnerable = 1;
}
void Collectable_Respawn(OrnProp* pickup, const OrnVector3& position) {
    if (!pickup) return;
    // Matrix and model are both moved before Enable, so the pickup comes back already at its new
    // place.
    if (pickup->matrix) pickup->matrix->SetTranslation(position);
    if (pickup->model) pickup->model->SetPosition(position);
    pickup->Enable();
}
// ---- end of level progression's stand-ins ----

// ---- Level module stand-ins ----

void Level_InitModuleStandIns() {}
void Level_DeinitModuleStandIns() {}
