// The spawner: its type's pool, its states, its releases while a character is near, its hits
// and its break.
#include "game/props/breakables/spawner.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"

// AnswerTest adds this to the shot's own radius, so the target point is hit as if it were a sphere
// of this radius.
const float kSpawnerExplosionReach = 25.0f;

static bool Listed(const SpawnList& list, const OrnProp* prop) {
    for (OrnProp** p = list.First(); *p; p++)
        if (*p == prop) return true;
    return false;
}

// The rows stand in the order of the state numbers: idle, spawn, explode. Trace keeps only two
// bits for that number in its key.
const ImmediateFSM<SpawnerProp>::State SpawnerPropStates[] = {
    {&SpawnerProp::State_IdleInit, nullptr, &SpawnerProp::State_IdleUpdate, nullptr},
    {&SpawnerProp::State_SpawnInit, &SpawnerProp::State_SpawnDeinit,
     &SpawnerProp::State_SpawnUpdate, nullptr},
    {&SpawnerProp::State_ExplodeInit, nullptr, &SpawnerProp::State_ExplodeUpdate, nullptr},
};

// ---- the type ----

void SpawnerPropDescriptor::Init() {
    ShatterableDescriptor::Init();
    targetHeight = 80.0f;
    spawnPoolCount = 1;
}

bool SpawnerPropDescriptor::LoadLine(OrnIniLine* line) {
    if (ShatterableDescriptor::LoadLine(line)) return true;
    if (line->LoadFloat("targetHeight", &targetHeight)) return true;
    return line->LoadInt("spawnPoolCount", &spawnPoolCount);
}

void SpawnerPropDescriptor::LoadDone() {
    ShatterableDescriptor::LoadDone();
    // Reached by the projectiles' tests and the aim query (targets) and by contact tests (enemies).
    classMask = kPropClassEnemyTarget;
    if (spawnPoolCount < 0) {
        OSReport("Warning: SpawnerProp %s: \"spawnPoolCount\" %d is below 0; it pools none\n",
                 name ? name : "?", spawnPoolCount);
        spawnPoolCount = 0;
    }
    spawnPool.Init(spawnPoolCount);
    OrnSceneManager* scene = gb.sceneManager;
    // Without a scene or a spawnTypeName the pool stays empty. A prop that could not be created is
    // skipped, so the pool may hold fewer than spawnPoolCount. The others wait disabled.
    for (int i = 0; i < spawnPoolCount && scene && spawnTypeName; i++) {
        OrnProp* p = scene->CreateProp(spawnTypeName);
        if (!p) continue;
        p->Disable();
        spawnPool.AddProp(p);
    }
}

void SpawnerPropDescriptor::Deinit() {
    ShatterableDescriptor::Deinit();
    // The pooled props belong to the scene.
    spawnPool.Deinit();
}

// ---- the prop ----

void SpawnerProp::Init() {
    Shatterable::Init();
    target = nullptr;
    targetID = -1;
    hitpoints = spawns = 0;
    spawnDelay = alertRange = 0.0f;
    hitpointsGiven = false;
    stateMachine = ImmediateFSM<SpawnerProp>();
    spawnTrace.Reset(false);
}

bool SpawnerProp::LoadLine(OrnIniLine* line) {
    if (Shatterable::LoadLine(line)) return true;
    // hitpointsGiven tells a missing key from an explicit 0: both break the spawner at once, but
    // only the missing one is warned about.
    if (line->LoadInt("hitpoints", &hitpoints)) {
        hitpointsGiven = true;
        return true;
    }
    if (line->LoadInt("spawns", &spawns)) return true;
    if (line->LoadFloat("spawnDelay", &spawnDelay)) return true;
    if (line->LoadFloat("alertRange", &alertRange)) return true;
    return line->LoadInt("targetID", &targetID);
}

void SpawnerProp::LoadDone() {
    Shatterable::LoadDone();
    WarnIfStatic();
    const char* type = TypeName();
    if (!hitpointsGiven)
        OSReport("Warning: SpawnerProp %s %d: no \"hitpoints\"; it breaks at once\n", type, id);
    if (hitpoints < 0) {
        OSReport("Warning: SpawnerProp %s %d: \"hitpoints\" %d is below 0; it breaks at once\n",
                 type, id, hitpoints);
        hitpoints = 0;
    }
    if (spawns < 0) {
        OSReport("Warning: SpawnerProp %s %d: \"spawns\" %d is below 0; it releases none\n", type,
                 id, spawns);
        spawns = 0;
    }
    PlaceShatterModel();
    spawnedProps.Init(spawns);
    // Those told to die stay in play a while beside new ones: room for the whole pool.
    const int pool = Descriptor()->spawnPoolCount;
    // With a pool of 6 and 2 spawns this makes room for 6, with a pool of 2 and 5 spawns for 5.
    inPlay.Init(pool > spawns ? pool : spawns);
}

void SpawnerProp::Deinit() {
    Shatterable::Deinit();
    spawnedProps.Deinit();
    inPlay.Deinit();
    target = nullptr;
}

void SpawnerProp::Resolve() {
    Shatterable::Resolve();
    target = targetID > -1 ? OrnSceneManager::PropResolver_Resolve(targetID) : nullptr;
}

void SpawnerProp::PlaceShatterModel() {
    if (!shatterModel || !matrix) return;
    shatterModel->placement = *matrix;
    shatterModel->SetLocalToWorldDirty();
}

// Brings a broken spawner back as well: the collision that State_ExplodeInit switches off returns
// here, and both lists are emptied so that nothing released earlier counts against spawns.
void SpawnerProp::Reset() {
    Shatterable::Reset();
    stateMachine.Init(SpawnerPropStates, kSpawnerIdle, this);
    currentHitpoints = hitpoints;
    spawnsLeft = spawns;
    spawnTimer = spawnDelay;
    PlaceShatterModel();
    collisionInfo.enabled = true;
    Enable();
    // The props are not told: the level's reset frees them itself.
    while (*spawnedProps.First())
        spawnedProps.RemoveProp(*spawnedProps.First());
    spawnedProps.Reset();
    while (*inPlay.First())
        inPlay.RemoveProp(*inPlay.First());
    spawnTrace.Reset(trace);
}

OrnVector3 SpawnerProp::TargetPoint() const {
    OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    at.y += Descriptor()->targetHeight;
    return at;
}

// Sends a question to the hero's class and reads the reply out of the same message. Without a
// scene or matrix the answer is no, which makes Update kill the released props.
bool SpawnerProp::CharacterInRange() {
    OrnSceneManager* scene = gb.sceneManager;
    if (!scene || !matrix) return false;
    Message_CharacterInRange ask;
    ask.id = kMsgCharacterInRange;
    OrnVector3 at = matrix->GetTranslation();
    // The hero's side wakes a spawner.
    scene->SendMessage(&ask, kPropClassHero, false, &at, alertRange);
    return ask.inRange;
}

void SpawnerProp::PlayAnim(OrnAnim* anim) {
    if (animScript && anim) animScript->SetAnim(anim, 1.0f, 0.0f, 0);
}

// With no script or no current animation there is nothing to wait for, so the spawner may change
// state at once. A looping animation counts when it wraps, so it can be left too.
bool SpawnerProp::AnimEndedOrWrapped() const {
    if (!animScript || !animScript->current.anim) return true;
    return (animScript->current.state & (kAnimStateEnded | kAnimStateWrapped)) != 0;
}

// The props are told to die and struck off spawnedProps at once, so their places can be filled
// again; they stay in inPlay until they answer that they are no longer alive. The messages have to
// go out before the list is emptied.
void SpawnerProp::KillReleased() {
    spawnedProps.MessageProps(kMsgKillSpawn);
    while (*spawnedProps.First())
        spawnedProps.RemoveProp(*spawnedProps.First());
}

void SpawnerProp::Update() {
    Shatterable::Update();
    if (stateMachine.GetState() == kSpawnerExplode) {
        Trace();
        return;
    }
    // spawns limits how many are out together, not how many are ever released: with spawns 3 and
    // two listed, one is left, and two are left once one of those dies.
    spawnsLeft = spawns - spawnedProps.Count();
    UpdateState();
    stateMachine.Update(this);
    // What it has just released (by any Spawn) is in play until the pool has it back.
    for (OrnProp** p = spawnedProps.First(); *p; p++)
        if (!Listed(inPlay, *p)) inPlay.AddProp(*p);
    // Has to come after the loop above: it empties spawnedProps, and a prop released in this same
    // update would otherwise never get into inPlay.
    if (!CharacterInRange()) KillReleased();
    // The props that died on their own are free again: they no longer count as its own.
    RemoveFree(&spawnedProps);
    RemoveFree(&inPlay);
    Trace();
}

// Walks the list while removing from it. With A, B, C in slots 0 to 2 and B free, A moves to slot
// 1 and the list then starts there; A was already asked, so the walk goes on to C. When A itself
// is free the list starts past p, and p moves up to the new first entry.
void SpawnerProp::RemoveFree(SpawnList* list) {
    for (OrnProp** p = list->First(); *p;) {
        Message_IsSpawnAlive ask;
        (*p)->Message(&ask);
        if (ask.alive) {
            p++;
            continue;
        }
        // The first entry moves into this one's place.
        list->RemoveProp(*p);
        if (p < list->First())
            p = list->First();
        else
            p++;
    }
}

void SpawnerProp::UpdateState() {
    // Breaking comes first and waits for no animation. The counter can drop below 0 when several
    // hits land between two updates.
    if (currentHitpoints <= 0) {
        stateMachine.SetState(this, kSpawnerExplode);
        return;
    }
    const int wanted = CharacterInRange() ? kSpawnerSpawn : kSpawnerIdle;
    // Idle and spawn swap only when an animation ends or wraps, so a character stepping in and out
    // of range does not cut one short.
    if (wanted != stateMachine.GetState() && AnimEndedOrWrapped())
        stateMachine.SetState(this, wanted);
}

void SpawnerProp::State_IdleInit() {
    PlayAnim(Descriptor()->idleAnim);
}

void SpawnerProp::State_IdleUpdate() {
    UpdateState();
}

void SpawnerProp::State_SpawnUpdate() {
    SpawnerPropDescriptor* d = Descriptor();
    // Two limits apply: this spawner's own spawns, and the pool that belongs to the type and not
    // to one spawner. The timer stands still while either is reached.
    if (spawnsLeft > 0 && d->spawnPool.GetSpawnedCount() < d->spawnPoolCount) {
        spawnTimer -= gUpdateTimeDelta;
        // With nothing of its own out it releases without waiting for the timer; spawnDelay spaces
        // the ones after that.
        if (spawnTimer <= 0.0f || !*spawnedProps.First()) {
            Spawn();
            spawnTimer = spawnDelay;
            PlayAnim(d->spawnAnim);
        }
    }
    if (!animScript || !animScript->current.anim || !(animScript->current.state & kAnimStateEnded))
        return;
    if (animScript->current.anim == d->spawnAnim)
        PlayAnim(d->spawnEndAnim);
    else if (animScript->current.anim == d->spawnEndAnim)
        UpdateState();
}

void SpawnerProp::Spawn() {
    // A pool without a free prop gives none; nothing is then listed.
    OrnProp* p = matrix ? Descriptor()->spawnPool.Spawn(*matrix, this) : nullptr;
    if (p) spawnedProps.AddProp(p);
}

void SpawnerProp::State_ExplodeInit() {
    // In this state every message is the shatterable's: this one breaks it.
    OrnMessage smash{kMsgShatter};
    Message(&smash);
    if (target) target->Message(&smash);
    spawnedProps.MessageProps(kMsgKillSpawn);
    collisionInfo.enabled = false;
}

void SpawnerProp::Draw() {
    Shatterable::Draw();
    if (stateMachine.GetState() != kSpawnerExplode && model) OrnScene_ModelDraw(model, nullptr);
}

// Hits only lower currentHitpoints; the break itself waits for the next UpdateState. The cases
// that return keep their message from the base class until the spawner has exploded.
void SpawnerProp::Message(OrnMessage* msg) {
    if (stateMachine.GetState() == kSpawnerExplode) {
        Shatterable::Message(msg);
        return;
    }
    switch (msg->id) {
    case kMsgProjectileCollision: {
        auto* hit = checked_cast<Message_ProjectileCollision*>(msg);
        if (hit->projectileKind != kProjectileLightBeam) return;
        currentHitpoints--;
        hit->handled = kProjectileAbsorbed;
        return;
    }
    case kMsgProjectileCollisionTest:
        AnswerTest(checked_cast<Message_ProjectileCollisionTest*>(msg));
        return;
    case kMsgPlayDeadAreaEffectDamage: {
        const auto* blast = checked_cast<Message_PlayDeadAreaEffectDamage*>(msg);
        if (!matrix) return;
        const OrnVector3 centre(blast->position.x, blast->position.y, blast->position.z);
        const OrnVector3 at = matrix->GetTranslation();
        // The blast is a sphere cut flat above and below. With rangeSquared 10000 and heightLimit
        // 50, a spawner 60 to the side and 60 up is near enough (7200) but too high, so it is
        // spared.
        if ((at - centre).MagnitudeSquared() < blast->rangeSquared &&
            std::fabs(at.y - centre.y) <= blast->heightLimit)
            currentHitpoints = 0;
        return;
    }
    case kMsgAquireWeaponTarget:
        if (currentHitpoints != 0 && matrix)
            checked_cast<Message_AquireWeaponTarget*>(msg)->Check(this, TargetPoint(), 0.0f);
        return;
    case kMsgHeroRestarted:
        // Unlike KillReleased this leaves them listed, so they go on counting against spawns until
        // they are taken off the list in Update.
        spawnedProps.MessageProps(kMsgKillSpawn);
        return;
    default:
        Shatterable::Message(msg);
    }
}

void SpawnerProp::AnswerTest(Message_ProjectileCollisionTest* msg) {
    // Only the exploding shot's sphere, and only while nothing else has claimed the test.
    if (msg->projectileKind != kProjectileLightShot || msg->end || !msg->start) return;
    // An owner means the test has already been answered. The negated comparison also turns away a
    // radius that is not a number.
    if (!msg->result || msg->result->owner || !(msg->radius >= 0.0f)) return;
    const OrnVector3 aim = TargetPoint();
    const OrnVector3 d = *msg->start - aim;
    // A shot radius of 10 gives a reach of 35: a shot 30 away hits (900 is below 1225), one
    // exactly 35 away does not.
    const float reach = kSpawnerExplosionReach + msg->radius;
    if (!(d.MagnitudeSquared() < reach * reach)) return;
    GameCollisionResult hit{};
    hit.normal = Tools_NormaliseOrZero(d);
    hit.point = aim;
    *msg->result = hit;
    // The owner marks the test as claimed, which is what the check above looks for. One such shot
    // uses up all the hitpoints, however many are left.
    msg->result->owner = this;
    currentHitpoints = 0;
    msg->handled = kProjectileAbsorbed;
}

void SpawnerProp::Trace() {
    if (!spawnTrace.on) return;
    // One line whenever the state, its released props in play or the pool's props in play
    // change.
    const int out = inPlay.Count();
    const int pool = Descriptor()->spawnPool.GetSpawnedCount();
    // Three values share one number: state 1 with 2 out and a pool count of 3 gives 1 + 4 * (2 +
    // 768) = 3081. Two situations cannot give the same key while the state is below 4 and out is
    // below 256.
    const int key = stateMachine.GetState() + 4 * (out + 256 * pool);
    if (!spawnTrace.Due(gb.levelTime, key)) return;
    spawnTrace.nextTime = 1e30f;
    OSReport("spawner: %s state %d out %d pool %d\n", TypeName(), stateMachine.GetState(), out,
             pool);
}
