// The giant octopus of the squid fight: its clips, collision slots, states, hits, head turn,
// arm colours and ink.
#include <cctype>
#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/squidink.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/minigames/giantsquid.h"
#include "game/physics/gametools.h"

namespace {

// SetState and Init pick a row by its state number, so the rows have to stay in the order of the
// kOctopus state constants. Each state fills two slots: the first starts its clip or sound on
// entry, the other decides on every update whether to leave.
const ImmediateFSM<MGOctopus>::State octopusStates[] = {
    {&MGOctopus::StateIdleInit, nullptr, &MGOctopus::StateIdleUpdate, nullptr},
    {&MGOctopus::StateAttackInit, nullptr, &MGOctopus::StateAttackUpdate, nullptr},
    {&MGOctopus::StateFlinchInit, nullptr, &MGOctopus::StateFlinchUpdate, nullptr},
    {&MGOctopus::StateSquirtInit, nullptr, &MGOctopus::StateSquirtUpdate, nullptr},
    {&MGOctopus::StateDeathInit, nullptr, &MGOctopus::StateDeathUpdate, nullptr},
};

// The attack numbers (1 to 24) per zone: three for the pair's first arm, three for its second.
const int kAttackNumbers[kOctopusZones][kOctopusAttackChoices] = {
    {3, 5, 5, 15, 17, 17},   {6, 6, 6, 18, 16, 16},    {4, 6, 12, 14, 18, 24},
    {6, 10, 12, 18, 20, 24}, {12, 12, 12, 22, 24, 24}, {9, 11, 11, 21, 23, 23},
    {3, 5, 3, 15, 17, 15},   {1, 1, 1, 13, 16, 13},    {2, 4, 2, 14, 16, 20},
    {8, 10, 8, 14, 20, 22},  {7, 7, 7, 19, 22, 19},    {9, 11, 9, 21, 23, 21},
};

const char* const kArmNodeFormat = "Z_OCT_Arm%02d_Base";
const char* const kArmSlotPrefix = "c_OCT_Arm0";
const char* const kHeadNode = "z_OCT_Head";
const char* const kSquirtPoint = "r_squirt";
const float kHeadLimit = kPi / 15.0f; // 12 degrees either way
// Share of the remaining angle closed per second; TurnHead applies it twice a frame.
const float kHeadRate = 0.25f;
const float kInkSpeed = 3000.0f;
const float kInkScatter = 200.0f;
const float kInkSizeScale = 20.0f;
const float kInkSpin = 0.4f;

// Whether the name starts with the prefix, ignoring case.
bool HasPrefix(const char* name, const char* prefix) {
    // A name shorter than the prefix fails at its terminator, so nothing past its end is read, and
    // an empty prefix matches every name. The casts keep characters above 127 from reaching
    // tolower as negative values, which it does not accept.
    for (; *prefix; name++, prefix++)
        if (!*name || tolower(static_cast<unsigned char>(*name)) !=
                          tolower(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

// A clip that stops reports ended and one that loops reports wrapped. Either counts as played
// through once, so the states need not know which kind a clip is.
bool EndedOrWrapped(const OrnAnimScript& s) {
    return (s.current.state & (kAnimStateEnded | kAnimStateWrapped)) != 0;
}

// With no clip the script is left as it was, so a state that waits for the end of its clip then
// waits on whatever was playing before.
void Play(OrnAnimScript* s, OrnAnim* anim, float speed, float blend) {
    if (anim) s->SetAnim(anim, speed, blend, 0);
}

// Without a hero this is the world origin, and the head and the ink aim there.
OrnVector3 HeroPosition() {
    Character* hero = gb.HeroCharacter();
    return hero ? hero->GetPosition() : OrnVector3(0.0f, 0.0f, 0.0f);
}

const char* TypeName(const OrnPropDescriptor* d) {
    return d && d->name ? d->name : "MGOctopus";
}

} // namespace

void MGOctopusDescriptor::LoadDone() {
    OrnPropDescriptor::LoadDone();
    // A missing clip stays null, and the code that would play it has to check for that. The report
    // is held back when there is no script at all, because the single message below already covers
    // every clip.
    auto take = [&](const char* clip) -> OrnAnim* {
        OrnAnim* a = animScript ? animScript->GetAnim(clip) : nullptr;
        if (!a && animScript)
            OSReport("%s: its script has no clip \"%s\"; what plays it is skipped\n",
                     name ? name : "MGOctopus", clip);
        return a;
    };
    if (!animScript)
        OSReport("%s: it has no animation script; the octopus stays still\n",
                 name ? name : "MGOctopus");
    idle = take("idle01");
    char clip[16];
    // Clip numbers start at 1 and the array at 0: "attack01" lands in attacks[0] and "attack15" in
    // attacks[14].
    for (int i = 0; i < kOctopusAttacks; i++) {
        snprintf(clip, sizeof clip, "attack%02d", i + 1);
        attacks[i] = take(clip);
    }
    squirt = take("squirt");
    for (int k = 0; k < kOctopusArms; k++) {
        snprintf(clip, sizeof clip, "Leg%dDeath", k + 1);
        armDeaths[k] = take(clip);
    }
    death = take("death");
}

// Puts every member in a state that is harmless before LoadDone has run: null materials, and -1
// for nodes, points, arm and zone that are not known yet.
void MGOctopus::Init() {
    OrnProp::Init();
    active = dead = attackStarted = false;
    bodyMaterial = shineMaterial = nullptr;
    for (int k = 0; k < kOctopusArms; k++) {
        tentacleMaterials[k] = nullptr;
        armBaseNodes[k] = -1;
        armColours[k] = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
        armHit[k] = false;
        armHealth[k] = kOctopusArmHealth;
        tracedHealth[k] = -1;
    }
    for (OrnCollisionInfo& c : armCollision)
        c = OrnCollisionInfo{};
    bodyCollision = OrnCollisionInfo{};
    fsm = ImmediateFSM<MGOctopus>();
    headNode = squirtPoint = -1;
    inkInterval = 0.5f;
    inkNextTime = inkTime = 0.0f;
    headYaw = 0.0f;
    hitArm = zone = -1;
    for (auto& row : attackTable)
        for (OrnAnim*& a : row)
            a = nullptr;
    soundPlayer = NyxSoundPlayer{};
    traceOn = System_GetCommandLineParameter("trace", false) != nullptr;
    // The starting zone is -1, so -2 cannot match it and the first traced frame prints a line.
    tracedState = tracedZone = -2;
}

void MGOctopus::LoadDone() {
    MGOctopusDescriptor* d = Type();
    OrnAnimScript* source = d ? d->animScript : nullptr;
    model = source ? source->model : nullptr;
    OrnProp::LoadDone();
    // From here on the prop's matrix is the model's own placement, which TurnHead and EmitInk read
    // as the octopus's position. Deinit has to clear both pointers together.
    if (model) matrix = &model->placement;
    // A copy sharing the type's template through the pool; without one the octopus stays still.
    if (source && !animScript.Init(source))
        OSReport("%s: its animation script could not be shared; the octopus stays still\n",
                 TypeName(descriptor));
    Animation* animation = model ? model->animation : nullptr;
    animScript.SetAnimation(animation);
    // TurnHead gives the head node a matrix of its own, which relies on this being switched on.
    if (animation) animation->EnableCustomMatrices(true);
    const char* type = TypeName(descriptor);
    if (!model) OSReport("%s: it has no model; it is neither drawn nor hit\n", type);

    bool slotFound[kOctopusArmSlots] = {};
    // A model without its template or data counts as having no sub-objects, so the loop below is
    // skipped instead of asking it for names.
    const int subs =
        model && model->modelTemplate && model->Data() ? model->GetNmbrOfSubObjects() : 0;
    OrnCollisionManager* collision = gb.collisionManager;
    for (int i = 0; i < subs; i++) {
        const char* name = model->GetSubObjectName(i);
        if (!name || !HasPrefix(name, "c_")) continue;
        // Every "c_" sub-object that is not an arm shares the body's info. A hit on it matches no
        // arm slot in Message and so costs no health.
        OrnCollisionInfo* info = &bodyCollision;
        if (HasPrefix(name, kArmSlotPrefix)) {
            // The prefix is ten characters long, so index 10 is the digit after it: "c_OCT_Arm03"
            // gives '3' and slot 2. A name that ends at the prefix yields its terminator here and
            // is skipped by the range check.
            const char digit = name[10];
            if (digit < '1' || digit > '8') continue;
            const int slot = digit - '1';
            info = &armCollision[slot];
            *info = OrnCollisionInfo{};
            slotFound[slot] = true;
        }
        info->owner = this;
        // Nothing can be hit until Restart enables the slots.
        info->enabled = false;
        if (collision) collision->AddModel(model, i, ORN_COLLISION_DYNAMIC, info, 0);
        // Collision shapes are not meant to be seen; Restart leaves them hidden when it shows the
        // other parts.
        model->EnableSubObject(i, false);
    }
    if (model)
        for (int slot = 0; slot < kOctopusArmSlots; slot++)
            if (!slotFound[slot])
                OSReport("%s: its model has no sub-object \"%s%d\"; that arm stops no shot\n", type,
                         kArmSlotPrefix, slot + 1);

    inkInterval = 0.5f;
    inkNextTime = inkTime = 0.0f;
    char name[32];
    for (int k = 0; k < kOctopusArms; k++) {
        snprintf(name, sizeof name, "tenticle0%d", k + 1);
        tentacleMaterials[k] = Material::Create(name);
        // Each arm gets a script of its own, built from the octopus's, so one arm can play its
        // death clip while the body goes on with another. This needs animScript to have been set
        // up first.
        if (animScript.scriptTemplate) armAnimScripts[k].Init(&animScript);
        armAnimScripts[k].SetAnimation(animation);
        snprintf(name, sizeof name, kArmNodeFormat, k + 1);
        armBaseNodes[k] = animation ? animation->GetNodeIndex(name) : -1;
        if (model && armBaseNodes[k] < 0)
            OSReport("%s: its animation has no node \"%s\"; that arm's death pose is skipped\n",
                     type, name);
    }
    headNode = animation ? animation->GetNodeIndex(kHeadNode) : -1;
    if (model && headNode < 0)
        OSReport("%s: its animation has no node \"%s\"; the head does not turn\n", type, kHeadNode);
    squirtPoint =
        model && model->modelTemplate && model->Data() ? model->GetRefPointIndex(kSquirtPoint) : -1;
    if (model && squirtPoint < 0)
        OSReport("%s: its model has no reference point \"%s\"; it squirts no ink\n", type,
                 kSquirtPoint);
    bodyMaterial = Material::Create("prop_OctopusBody");
    shineMaterial = Material::Create("prop_OctopusShine");
    // The table holds clip numbers from 1, hence the minus one: zone 0, choice 3 is number 15,
    // which is attacks[14]. Clips that were not found stay null here, and StateAttackInit falls
    // back to idle for them.
    for (int z = 0; z < kOctopusZones; z++)
        for (int c = 0; c < kOctopusAttackChoices; c++)
            attackTable[z][c] = d ? d->attacks[kAttackNumbers[z][c] - 1] : nullptr;
    fsm.Init(octopusStates, kOctopusIdle, this);
}

void MGOctopus::Deinit() {
    // The model is the type's script's: it is not this prop's to destroy.
    model = nullptr;
    // It pointed into the model's placement, so it goes with the model.
    matrix = nullptr;
    OrnProp::Deinit();
    // The arm scripts were initialised from animScript, so they are released before it.
    for (int k = 0; k < kOctopusArms; k++) {
        if (tentacleMaterials[k]) tentacleMaterials[k]->Destroy();
        tentacleMaterials[k] = nullptr;
        armAnimScripts[k].Deinit();
    }
    if (bodyMaterial) bodyMaterial->Destroy();
    if (shineMaterial) shineMaterial->Destroy();
    bodyMaterial = shineMaterial = nullptr;
    animScript.Deinit();
}

// Makes the octopus ready for a new fight. Slots switched off by dead arms take shots again and
// health is full, but active is left false, so the octopus stays in idle until it is set.
void MGOctopus::Restart() {
    for (OrnCollisionInfo& c : armCollision)
        c.enabled = true;
    bodyCollision.enabled = true;
    const int subs =
        model && model->modelTemplate && model->Data() ? model->GetNmbrOfSubObjects() : 0;
    for (int i = 0; i < subs; i++) {
        const char* name = model->GetSubObjectName(i);
        // Shows everything except the collision shapes; a sub-object without a name counts as
        // visible.
        model->EnableSubObject(i, !(name && HasPrefix(name, "c_")));
    }
    const OrnVector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    if (model) model->colour = white;
    if (bodyMaterial) bodyMaterial->colour = white;
    if (shineMaterial) shineMaterial->colour = white;
    for (int k = 0; k < kOctopusArms; k++) {
        if (tentacleMaterials[k]) tentacleMaterials[k]->colour = white;
        armHealth[k] = kOctopusArmHealth;
        armHit[k] = false;
    }
    active = dead = attackStarted = false;
    headYaw = 0.0f;
    fsm.SetState(this, kOctopusIdle, true);
}

// ---- states ----

void MGOctopus::NextState() {
    // While inactive the octopus stays in the state it is in. Otherwise the next state is an
    // attack, also after an attack, and each entry may choose another clip.
    if (!active) return;
    fsm.SetState(this, kOctopusAttack, true);
}

// Picks a clip that suits the zone and uses an arm that is still alive. The first arm of the pair
// is preferred, the second is used once the first is dead, and null means both are dead. Without a
// valid zone any of the attacks may come, whatever the arms' health.
OrnAnim* MGOctopus::ChooseAttack() const {
    if (zone < 0 || zone >= kOctopusZones) {
        const MGOctopusDescriptor* d = Type();
        return d ? d->attacks[OrnRand_Int(0, kOctopusAttacks)] : nullptr;
    }
    // The zones form rows of six: columns 0 to 2 belong to arms 0 and 1, columns 3 to 5 to arms 2
    // and 3. Zone 8 is column 2, so arm 0 alive gives attack 2 or 4; with arm 0 dead and arm 1
    // alive it is 14, 16 or 20.
    const int column = zone % 6;
    const int first = column < 3 ? 0 : 2;
    if (armHealth[first] > 0) return attackTable[zone][OrnRand_Int(0, 3)];
    if (armHealth[first + 1] > 0) return attackTable[zone][3 + OrnRand_Int(0, 3)];
    return nullptr;
}

void MGOctopus::StateIdleInit() {
    Play(&animScript, Type() ? Type()->idle : nullptr, 0.5f, 0.1f);
}

void MGOctopus::StateIdleUpdate() {
    if (EndedOrWrapped(animScript)) NextState();
}

void MGOctopus::StateAttackInit() {
    OrnAnim* attack = ChooseAttack();
    // The flag is still set when a flinch cut into an attack. A flinch leaves the body's script
    // alone, so the interrupted clip carries on instead of starting again. With no attack to
    // choose, the idle clip stands in; the sound plays on every entry either way.
    if (!attackStarted)
        Play(&animScript, attack ? attack : (Type() ? Type()->idle : nullptr), 0.4f, 0.1f);
    NyxSound_Play(kOctopusSoundAttack, 0, -1);
    attackStarted = true;
}

void MGOctopus::StateAttackUpdate() {
    if (!EndedOrWrapped(animScript)) return;
    // Cleared before NextState, because the entry that follows starts a new clip only when the
    // flag is down.
    attackStarted = false;
    NextState();
}

void MGOctopus::StateFlinchInit() {
    // Only the hit that took the last health starts a clip, and it plays on that arm's own script.
    // A hit on an arm that survives shows as sound and colour while the body's clip continues.
    if (hitArm >= 0 && hitArm < kOctopusArms && armHealth[hitArm] <= 0)
        Play(&armAnimScripts[hitArm], Type() ? Type()->armDeaths[hitArm] : nullptr, 0.5f, 0.1f);
    soundPlayer.Init(0.5f);
}

void MGOctopus::StateFlinchUpdate() {
    soundPlayer.Update(kOctopusSoundFlinch, true, true, this, nullptr, 0, -1);
    if (hitArm < 0 || hitArm >= kOctopusArms) {
        NextState();
        return;
    }
    // An arm that survived holds the flinch for one update only, then the octopus is back to
    // attacking.
    if (armHealth[hitArm] > 0) {
        NextState();
        hitArm = -1;
        return;
    }
    // A dead arm waits for its death clip (none: at once), then stops taking shots.
    const OrnAnimScript& arm = armAnimScripts[hitArm];
    if (arm.current.anim && !EndedOrWrapped(arm)) return;
    armCollision[hitArm].enabled = false;
    hitArm = -1;
    // Losing an arm is answered with ink, unless it was the last one, which leads to the death
    // state.
    bool alive = false;
    for (int h : armHealth)
        alive = alive || h > 0;
    fsm.SetState(this, alive ? kOctopusSquirt : kOctopusDeath, true);
}

void MGOctopus::StateSquirtInit() {
    Play(&animScript, Type() ? Type()->squirt : nullptr, 0.5f, 0.1f);
    NyxSound_Play(kOctopusSoundSquirt, 0, -1);
}

void MGOctopus::StateSquirtUpdate() {
    EmitInk();
    if (EndedOrWrapped(animScript)) NextState();
}

void MGOctopus::StateDeathInit() {
    Play(&animScript, Type() ? Type()->death : nullptr, 0.5f, 0.1f);
}

// The fight counts as over only when the clip has played through: dead is set then, not when the
// last arm falls. Clearing active keeps NextState from starting another attack.
void MGOctopus::StateDeathUpdate() {
    if (!EndedOrWrapped(animScript)) return;
    dead = true;
    active = false;
}

// ---- hits ----

void MGOctopus::Message(OrnMessage* message) {
    // Projectile hits are dealt with entirely here and do not reach the base class; every other
    // message does.
    if (message->id != kMsgProjectileCollision) {
        OrnProp::Message(message);
        return;
    }
    const Message_ProjectileCollision* hit = static_cast<Message_ProjectileCollision*>(message);
    const OrnCollisionInfo* struck = hit->result ? hit->result->info : nullptr;
    if (!struck) return;
    // LoadDone registered the address of each slot's info with the collision manager, so comparing
    // addresses tells which arm was struck. The body's info matches none, and the shot then has no
    // effect on health.
    for (int slot = 0; slot < kOctopusArmSlots; slot++) {
        if (struck != &armCollision[slot]) continue;
        if (slot >= kOctopusArms) return; // stops the shot, takes no damage
        const int state = fsm.GetState();
        // Ignored completely, without loss of health: StateFlinchUpdate is still working with
        // hitArm, and a second hit would swap the arm under it.
        if (state == kOctopusFlinch) return;
        hitArm = slot;
        armHealth[slot]--;
        armHit[slot] = true;
        // Ink is not broken off by a hit that leaves the arm alive. The health is still lost and
        // the arm still flashes, but only a killing hit forces the flinch.
        if (state != kOctopusSquirt || armHealth[slot] <= 0)
            fsm.SetState(this, kOctopusFlinch, true);
        return;
    }
}

// ---- every frame ----

void MGOctopus::TurnHead(float dt) {
    if (!matrix) return;
    const OrnVector3 to = HeroPosition() - matrix->GetTranslation();
    // A hero at yaw 3.0 seen from an octopus at yaw -3.0 gives 6.0, which wraps to about -0.28 and
    // is then held to the limit of about -0.21.
    float a = NyxMath_GetYaw(to) - NyxMath_GetYaw(matrix);
    // Both yaws lie in (-pi, pi]: their difference is brought into [-pi, pi) from either side,
    // so an octopus facing along the seam (yaw near pi) turns towards the hero, not away.
    if (a >= kPi) a -= 2.0f * kPi;
    if (a < -kPi) a += 2.0f * kPi;
    a = a < -kHeadLimit ? -kHeadLimit : (a > kHeadLimit ? kHeadLimit : a);
    // Capped at 1 so that a very long frame lands on the target instead of swinging past it. With
    // dt 0.04 it is 0.01, and the two steps together close about 2% of the remaining angle.
    const float k = std::fmin(kHeadRate * dt, 1.0f);
    headYaw += k * (a - headYaw);
    headYaw += k * (a - headYaw);
    Animation* animation = model ? model->animation : nullptr;
    if (!animation || headNode < 0) return;
    Matrix turn;
    turn.SetIdentity();
    turn.SetRotationYaw(headYaw);
    animation->SetNodeMatrix(headNode, &turn, true);
}

void MGOctopus::HoldDeadArms() {
    Animation* animation = model ? model->animation : nullptr;
    const MGOctopusDescriptor* d = Type();
    for (int k = 0; k < kOctopusArms; k++) {
        if (armHealth[k] > 0) continue;
        OrnAnimScript& arm = armAnimScripts[k];
        // Once the death clip has run, it is set again at speed zero and moved to its end, which
        // keeps the arm in its final pose.
        if (EndedOrWrapped(arm) && d && d->armDeaths[k]) {
            arm.SetAnim(d->armDeaths[k], 0.0f, 0.0f, 0);
            arm.JumpToPos(1.0f);
        }
        // Without its base node the clip still runs (the flinch waits for its end); only the
        // pose is skipped.
        arm.Animate(armBaseNodes[k] >= 0 ? animation : nullptr, armBaseNodes[k]);
    }
}

// The order matters. The state machine runs before HoldDeadArms, so a flinch sees the end of the
// death clip before the arm is switched to its held pose. The body is animated before the head and
// the dead arms, which are laid over its pose.
void MGOctopus::Update() {
    OrnProp::Update();
    fsm.Update(this);
    animScript.Animate(model ? model->animation : nullptr, -1);
    if (fsm.GetState() != kOctopusDeath) TurnHead(gUpdateTimeDelta);
    HoldDeadArms();
    TraceLine();
}

void MGOctopus::EmitInk() {
    OrnVector3 s = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    if (model && squirtPoint >= 0) s = model->GetRefPointWorldPosition(squirtPoint);
    // Zero when the hero stands exactly at the source; the ink then moves by its scatter alone.
    const OrnVector3 n = Tools_NormaliseOrZero(HeroPosition() - s);
    // Both ink clocks advance only while squirting and are not reset between squirts, so a later
    // squirt carries on the rhythm.
    inkTime += gUpdateTimeDelta;
    while (inkTime >= inkNextTime) {
        // Moved on before either continue, or a skipped particle would keep the loop running
        // forever; inkInterval has to be above zero for the same reason. From fresh clocks, one
        // frame of 1.2 seconds passes 0, 0.5 and 1.0 and throws three.
        inkNextTime += inkInterval;
        // Without a squirt point or an ink system the rhythm runs on and nothing is thrown.
        if (squirtPoint < 0 || !gb.squidInkParticleSystem) continue;
        OrnParticle* p = gb.squidInkParticleSystem->CreateParticle();
        if (!p) continue;
        p->position = OrnVector4(s.x, s.y, s.z, 1.0f);
        p->colour = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
        p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
        OrnParticleSystem::Data* data = OrnParticleSystem::DataOf(p);
        data->sizeScale = kInkSizeScale;
        data->spin = OrnRand_Float(-kInkSpin, kInkSpin);
        // For a hero straight along z the speed is 2800 to 3200 in z and up to 200 either way in x
        // and y, so the ink spreads a little around the line to him.
        OrnVector3 v = n * kInkSpeed;
        v.z += OrnRand_Float(-kInkScatter, kInkScatter);
        v.y += OrnRand_Float(-kInkScatter, kInkScatter);
        v.x += OrnRand_Float(-kInkScatter, kInkScatter);
        data->velocity = v;
    }
}

void MGOctopus::Draw() {
    const float dt = gUpdateTimeDelta;
    if (bodyMaterial) bodyMaterial->colour = OrnVector4(0.3f, 0.3f, 0.3f, 1.0f);
    if (shineMaterial) shineMaterial->colour = OrnVector4(0.2f, 0.2f, 0.2f, 1.0f);
    for (int k = 0; k < kOctopusArms; k++) {
        if (!tentacleMaterials[k]) continue;
        OrnVector4& c = armColours[k];
        // A hit shows as pure green for one draw, and clearing the flag lets the colour ease back
        // from there.
        if (armHit[k]) {
            c = OrnVector4(0.0f, 1.0f, 0.0f, 1.0f);
            armHit[k] = false;
        } else {
            float g = 0.2f;
            if (armHealth[k] > 0) {
                // Green grows with damage: full health gives 0, raised to 0.2, which is plain grey
                // like the other channels, and half health gives 0.5. A dead arm keeps the 0.2 set
                // above.
                g = 1.0f - float(armHealth[k]) / float(kOctopusArmHealth);
                g = g < 0.2f ? 0.2f : (g > 1.0f ? 1.0f : g);
            }
            const OrnVector4 target(0.2f, g, 0.2f, 1.0f);
            // Two steps with dt 0.1 leave 81% of the difference: after a flash, green 1.0 with a
            // target of 0.5 becomes about 0.905. The cap keeps a long frame from overshooting.
            const float kk = std::fmin(dt, 1.0f);
            for (int step = 0; step < 2; step++)
                c = OrnVector4(c.x + kk * (target.x - c.x), c.y + kk * (target.y - c.y),
                               c.z + kk * (target.z - c.z), c.w + kk * (target.w - c.w));
        }
        tentacleMaterials[k]->colour = c;
    }
    OrnProp::Draw();
    if (model) model->Draw(nullptr);
    // The materials are shared by name: the rest of the level draws them plain.
    const OrnVector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    if (bodyMaterial) bodyMaterial->colour = white;
    if (shineMaterial) shineMaterial->colour = white;
    for (Material* m : tentacleMaterials)
        if (m) m->colour = white;
}

void MGOctopus::TraceLine() {
    if (!traceOn) return;
    const int state = fsm.GetState();
    // A line is printed only when the state, the zone or an arm's health differs from the last one
    // printed, so the log shows changes rather than frames.
    bool same = state == tracedState && zone == tracedZone;
    for (int k = 0; k < kOctopusArms; k++)
        same = same && armHealth[k] == tracedHealth[k];
    if (same) return;
    tracedState = state;
    tracedZone = zone;
    for (int k = 0; k < kOctopusArms; k++)
        tracedHealth[k] = armHealth[k];
    OSReport("octopus: t=%.2f state %d zone %d arms %d %d %d %d\n", double(gb.levelTime), state,
             zone, armHealth[0], armHealth[1], armHealth[2], armHealth[3]);
}
