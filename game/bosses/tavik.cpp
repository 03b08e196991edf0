// Tavik's type, life cycle, frame, drawing, messages, gadget hits and defeat. The stage machine
// is in tavikstages.cpp, the sub-states in tavikmoves.cpp.
#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/bosses/tavik.h"
#include "game/bosses/zorvan.h"
#include "game/bosses/zorvanmessages.h"
#include "game/cutscene/voiceover.h"
#include "game/effects/gameparticles.h"
#include "game/effects/relativeparticles.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/herocontact.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "game/physics/movementobject.h"

namespace {

const u32 kTavikDeadFlag = 0x80u;
const u32 kTavikSkipBit = 0x1000u;
const float kAimRaise = 100.0f;
const float kAimLead = 15.0f;
const float kAimCone = 0.6f;
const float kExhaustPush = -15.0f;
const float kExhaustLast = 0.5f;
const float kLaterTaunt = 120.0f;
const float kFirstTaunt = 60.0f;

// InitEvents gets no count, so the nullptr has to stay last.
const char* const pTavikAnimEvents[] = {"summon", "shove", "spawn", "drop", nullptr};

// The lists that need more than two points: stage1 two (the jump), the lists current when the
// level sends "ZorVanSpawn" (stages 1 to 3) five.
const int kListMinimum[kTavikLists] = {2, 5, 5, 5, 2, 2, 2};

} // namespace

// ---- the type ----

void TavikDescriptor::Init() {
    EnemyDescriptor::Init();
    tavAnims = TavikAnims{};
    neckNode = spineNode = toeNodes[0] = toeNodes[1] = -1;
}

void TavikDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    // Set after EnemyDescriptor::LoadDone, so these values replace whatever it left in the same
    // fields; skipMask keeps its bits and gains one.
    hitPoints = 6;
    collisionShape = kEnemyShapeCapsule;
    collisionRadius = 10.0f;
    collisionHeight = 120.0f;
    movement.radius = 50.0f;
    movement.centreHeight = 55.0f;
    movement.collisionFlags = 19;
    movement.skipMask |= kTavikSkipBit;
    fallDeath = false;
    heroSolid = false;
    if (animScript) animScript->InitEvents(pTavikAnimEvents);
    TavikAnims& a = tavAnims;
    char name[32];
    const EnemyAnimEntry fixed[] = {
        {&a.jumpEntry, "JumpEntry01"},   {&a.jumpLoop, "JumpLoop01"},
        {&a.jumpExit, "JumpExit01"},     {&a.summon, "Summon01"},
        {&a.run, "normalrun01"},         {&a.flyFlinch01, "flyFlinch01"},
        {&a.flyFlinch02, "flyFlinch02"}, {&a.flyDeathEntry, "flyDeathEntry01"},
        {&a.closeAttack, "CloseAttack"},
    };
    Enemy_LoadAnims(animScript, fixed);
    for (int k = 0; k < 3; k++) {
        const struct {
            OrnAnim** anim;
            const char* format;
        } numbered[] = {{&a.shove[k], "Shove%.2d"},
                        {&a.flyEntry[k], "flyEntry%.2d"},
                        {&a.flyLoop[k], "flyLoop%.2d"},
                        {&a.flyExit[k], "flyExit%.2d"},
                        {&a.zorSpawn[k], "Zorspawn%.2d"}};
        for (const auto& n : numbered) {
            // k + 1 with two digits gives "Shove01" to "Shove03", and likewise for the other four
            // formats. Without an anim script the slot is set to null.
            snprintf(name, sizeof(name), n.format, k + 1);
            *n.anim = animScript ? animScript->GetAnim(name) : nullptr;
        }
    }
    Animation* skeleton = model ? model->animation : nullptr;
    // -1 stands for a missing skeleton, the same value Init gives the indices, so users of an
    // index must allow for it.
    auto node = [skeleton](const char* n) {
        return s16(skeleton ? skeleton->GetNodeIndex(n) : -1);
    };
    neckNode = node("neck");
    spineNode = node("spine");
    toeNodes[0] = node("toe_L");
    toeNodes[1] = node("toe_R");
}

// ---- life ----

void Tavik::Init() {
    Enemy::Init();
    for (WaypointInfo& w : stageLists)
        w.Init();
    currentList = nullptr;
    listIndex = hitsThisStage = figuresKilled = figuresDropped = summonLimit = 0;
    flightPattern = 0;
    lastVoice = -1;
    usedVoiceMask = 0;
    waitTimer = storedFacing = 0.0f;
    tauntTimer = kFirstTaunt;
    tauntPlayed = hitPending = droppedFromAir = 0;
    spineMatrix.SetIdentity();
    for (EventMessage& e : levers)
        e.Init();
    for (EventMessage& e : elevators)
        e.Init();
    trapdoor.Init();
    onBegin.Init();
    onDefeat.Init();
    heldFigure = nullptr;
    pool = SpawnList{};
    blocker = TavikBlocker{};
    magnetic = nullptr;
    attackEffect = nullptr;
    exhaust = nullptr;
    flight = NyxUniformSpline{};
    flight.Init(kTavikSplineNodes, false);
    flightParam = 0.0f;
    closeAttackArmed = 1;
    facedThisFrame = 0;
    tracedCharge = 0.0f;
    warnedLists = false;
    // Read once here, before this fight can set the flag, so DeathUpdate's own SetIdolCollected
    // does not change which outro plays.
    const bool again = gb.gameStateData.GetIdolCollected(kTavikIdol);
    cutscene.Init(kTavikIntro, again ? kTavikOutroAgain : kTavikOutro);
    gb.gameStateData.SetEnemyEncountered(kTavikEnemyKind, true);
}

bool Tavik::LoadLine(OrnIniLine* line) {
    // A line goes to the base class first; true means the line was taken. The numbers in the keys
    // start at 1, so stageLists[0] reads "stage1" and levers[0] reads "Lever01".
    if (Enemy::LoadLine(line)) return true;
    char key[16];
    for (int k = 0; k < kTavikLists; k++) {
        snprintf(key, sizeof(key), "stage%d", k + 1);
        if (stageLists[k].LoadLine(line, movement.startPos, key)) return true;
    }
    for (int k = 0; k < 3; k++) {
        snprintf(key, sizeof(key), "Lever%.2d", k + 1);
        if (levers[k].LoadLine(line, key)) return true;
    }
    for (int k = 0; k < 2; k++) {
        snprintf(key, sizeof(key), "Elevator%.2d", k + 1);
        if (elevators[k].LoadLine(line, key)) return true;
    }
    return trapdoor.LoadLine(line, "Trapdoor") || onBegin.LoadLine(line, "OnBegin") ||
           onDefeat.LoadLine(line, "OnDefeat");
}

void Tavik::LoadDone() {
    // His set-up (his own idle and his pooled figures') draws nothing from the game-play and
    // visual streams, so that the level's other props play and look as they would without him.
    const u32 seed = nRndSeed;
    const int view = viewSeed;
    Enemy::LoadDone();
    OrnSceneManager* scene = gb.sceneManager;
    if (scene) {
        magnetic =
            OrnPropCreation_AsBuilt<TavikMagneticEffect>(scene->CreateProp("TavikMagneticEffect"));
        attackEffect =
            OrnPropCreation_AsBuilt<TavikAttackEffect>(scene->CreateProp("TavikAttackEffect"));
        exhaust = GameParticles_CreateOwned<RocketParticleSystemRelative>(
            scene, "RocketParticleSystemRelative");
        if (exhaust) exhaust->Init(matrix);
    }
    pool.Init(kTavikPool);
    for (int i = 0; scene && i < kTavikPool; i++) {
        ZorVan* f = OrnPropCreation_AsBuilt<ZorVan>(scene->CreateProp("ZorVan"));
        if (!f) continue;
        // Pooled figures start inactive and disabled, and RestartPlacedFigures skips a figure
        // while this flag is false.
        f->active = false;
        f->Disable();
        pool.AddProp(f);
    }
    // The kMsgHeroRestarted case in Message takes a filled attackFsm.stateTable as the sign that
    // this set-up has run.
    attackFsm.Init(tavikSubStates, kTavNone, this);
    fsm.Init(tavikStates, 0, this);
    ResetData();
    blocker.Init(this);
    // Put back last, after ResetData and blocker.Init, so that draws made in those are undone too.
    nRndSeed = seed;
    viewSeed = view;
}

void Tavik::Resolve() {
    Enemy::Resolve();
    for (EventMessage& e : levers)
        e.Resolve();
    for (EventMessage& e : elevators)
        e.Resolve();
    trapdoor.Resolve();
    onBegin.Resolve();
    onDefeat.Resolve();
    WarnShortLists();
    const u32 seed = nRndSeed;
    const int view = viewSeed;
    Restart();
    // Comes after Restart, which would otherwise wipe the progress that StartAfterHits puts in. A
    // negative bossHits leaves the normal start from stage 0.
    if (gb.bossHits >= 0) StartAfterHits(gb.bossHits);
    nRndSeed = seed;
    viewSeed = view;
}

// The level's reset (after Resolve) starts the test aid's fight again; a restart of the hero's
// (147) does not.
void Tavik::Reset() {
    Character::Reset();
    Restart();
    if (gb.bossHits >= 0) StartAfterHits(gb.bossHits);
}

void Tavik::Deinit() {
    Enemy::Deinit();
    flight.Deinit();
    pool.Deinit();
    for (WaypointInfo& w : stageLists)
        w.Deinit();
    currentList = nullptr;
    heldFigure = nullptr;
    magnetic = nullptr;
    attackEffect = nullptr;
    exhaust = nullptr;
}

// Rewinds the fight and keeps what LoadLine read: the lists go back to their first point and are
// not initialised again as in Init.
void Tavik::ResetData() {
    for (WaypointInfo& w : stageLists)
        w.SetFirst();
    heldFigure = nullptr;
    hitsThisStage = figuresKilled = 0;
    summonLimit = 0;
    flightPattern = 0;
    waitTimer = 0.0f;
    tauntTimer = kFirstTaunt;
    tauntPlayed = hitPending = droppedFromAir = 0;
    closeAttackArmed = 1;
    pool.Reset();
}

void Tavik::Restart() {
    Enemy::Restart();
    ResetData();
    // Goes out on each restart, not just on the first start, so the receivers must be able to take
    // it more than once.
    onBegin.Send();
    if (magnetic) magnetic->Reset();
    if (attackEffect) attackEffect->Reset();
    // Stage 0 is entered after ResetData, so it starts with cleared counters and rewound lists.
    SetState(0, true);
    // Read before Disable, so that TraceBlocker reports a change and not a blocker that was off
    // already.
    const bool wasOn = blocker.IsEnabled();
    blocker.Disable();
    TraceBlocker(wasOn);
    RestartPlacedFigures();
}

void Tavik::TraceBlocker(bool wasOn) {
    if (!trace.on) return;
    if (!blocker.IsEnabled()) {
        if (wasOn) OSReport("tavik: blocker off\n");
        return;
    }
    const OrnVector3& f = blocker.frontPos;
    const OrnVector3& s = blocker.sidePos;
    OSReport("tavik: blocker front %.0f %.0f %.0f side %.0f %.0f %.0f yaw %.2f\n", double(f.x),
             double(f.y), double(f.z), double(s.x), double(s.y), double(s.z),
             double(blocker.frontRot.y));
}

void Tavik::RestartPlacedFigures() {
    OrnSceneManager* scene = gb.sceneManager;
    if (!scene) return;
    // The figures are found by searching the scene's descriptors. The test on the creation
    // function is what makes the static_cast below valid: a type with another creator, or with no
    // creation row, is passed over.
    for (OrnPropDescriptor* d = scene->descriptorList; d; d = d->nextDescriptor) {
        if (!d->creationRow || d->creationRow->createProp != OrnPropCreation_NewProp<ZorVan>)
            continue;
        for (OrnProp* p = d->firstInstance; p; p = p->nextOfType) {
            ZorVan* f = static_cast<ZorVan*>(p);
            if (f->active) f->Restart();
        }
    }
}

void Tavik::WarnShortLists() {
    if (warnedLists) return;
    for (int k = 0; k < kTavikLists; k++) {
        // "stage2" with 3 points is short of its 5 and is reported; the list itself is left as it
        // is. warnedLists then keeps the warnings from being printed again until Init clears it.
        if (stageLists[k].count >= kListMinimum[k]) continue;
        OSReport("Warning: Tavik: \"stage%d\" has %d points, fewer than %d; the missing ones "
                 "are his own position\n",
                 k + 1, stageLists[k].count, kListMinimum[k]);
        warnedLists = true;
    }
}

// ---- the frame ----

void Tavik::Update() {
    // Runs before the early return, so a cutscene goes on while his own frame stands still. Once
    // the outro has played the rest stays skipped.
    cutscene.Update();
    if (cutscene.IsPlaying() || cutscene.HasOutroPlayed()) return;
    facedThisFrame = 0;
    Enemy::Update();
    // The steering turns him to his path unless a sub-state held a facing this frame.
    if (facedThisFrame) movement.targetYaw = storedFacing;
    TauntUpdate();
    Matrix spine;
    // Falls back from the spine node to his own matrix; with neither, spineMatrix keeps its last
    // value, at first the identity from Init.
    if (NodeMatrix(Type()->spineNode, &spine))
        spineMatrix = spine;
    else if (matrix)
        spineMatrix = *matrix;
    if (magnetic) magnetic->SetTavikLocalToWorld(spineMatrix);
    EmitExhaust();
    if (trace.on && magnetic && magnetic->GetChargeAmount() != tracedCharge) {
        tracedCharge = magnetic->GetChargeAmount();
        OSReport("tavik: charge %d\n", int(tracedCharge));
    }
}

void Tavik::TauntUpdate() {
    // Counts down in stages without a taunt too. If it runs out in stage 4, nothing plays until
    // stage 6, where the taunt comes at once. After a taunt the wait is 120 instead of the first
    // 60.
    tauntTimer -= gUpdateTimeDelta;
    const int stage = Stage();
    int first = -1;
    if (stage >= 1 && stage <= 3) first = kTavikGroundTauntFirst;
    if (stage >= 6 && stage <= 8) first = kTavikAirTauntFirst;
    if (first < 0 || tauntTimer > 0.0f) return;
    tauntPlayed = 1;
    tauntTimer = kLaterTaunt;
    OrnVector3 at = GetPosition();
    VoiceOver::PlayQueue(first, &at);
    VoiceOver::PlayQueue(first + 1, &at);
}

void Tavik::EmitExhaust() {
    const TavikDescriptor* d = Type();
    if (!exhaust || !Flying() || SubState() == kTavFlyFlinch || !matrix) return;
    // Clamped to 0..2 because three flyExit clips are loaded; a pattern of 5 would use clip 2.
    const int p = flightPattern < 0 ? 0 : flightPattern > 2 ? 2 : flightPattern;
    if (Plays(d->tavAnims.flyExit[p])) return;
    Matrix inverse;
    // The exhaust system was tied to his matrix in LoadDone, so what it emits is given in his
    // local space. The toe's position needs the translation and goes through TransformPoint; the
    // push is a direction and must not get it.
    inverse.Inverse(matrix);
    for (int k = 0; k < 2; k++) {
        Matrix toe;
        if (!NodeMatrix(d->toeNodes[k], &toe)) continue;
        const OrnVector3 at = inverse.TransformPoint(toe.GetTranslation());
        const OrnVector3 vel = inverse.TransformDirection(toe.GetYAxis()) * kExhaustPush;
        exhaust->Emit(at, vel, OrnVector4(1.0f, 1.0f, 1.0f, 1.0f), kExhaustLast);
    }
}

void Tavik::Draw() {
    if (cutscene.IsPlaying() || cutscene.HasOutroPlayed()) return;
    Enemy::Draw();
}

// ---- messages ----

void Tavik::Message(OrnMessage* message) {
    switch (message->id) {
    // Returning here keeps these messages from Enemy::Message; a case that breaks passes its
    // message on to it.
    case kMsgProjectileCollisionTest:
    case kMsgPlayDeadAreaEffectDamage:
    case 162:
        return;
    case kMsgCharacterCollision:
        if (IsDead()) return;
        break;
    case kMsgZorvanSpawn:
        MsgZorVanSpawn();
        return;
    case kMsgZorVanCollision:
        MsgZorVanCollision(static_cast<Message_ZorVanCollision*>(message));
        return;
    case kMsgZorVanHitOwner:
        return;
    case kMsgZorVanKilled: {
        figuresKilled++;
        Message_ZorVanKilled* m = static_cast<Message_ZorVanKilled*>(message);
        // Forgets the held figure once it is killed, so that heldFigure does not go on pointing at
        // it.
        if (m->figure && m->figure == heldFigure) heldFigure = nullptr;
        return;
    }
    case kMsgTavikMagnetised:
        MsgTavikMagnetised(static_cast<Message_TavikMagnetised*>(message));
        return;
    case kMsgAquireWeaponTarget:
        if (!IsDead()) {
            // The aim point lies 100 above him and leads his motion: at a time delta of 0.02 the
            // factor is 0.3, so a velocity of 100 moves the point 30 units ahead.
            const OrnVector3 aim = GetPosition() + OrnVector3(0.0f, kAimRaise, 0.0f) +
                                   movement.vel * (gUpdateTimeDelta * kAimLead);
            static_cast<Message_AquireWeaponTarget*>(message)->Check(this, aim, kAimCone);
        }
        return;
    case kMsgHeroRestarted:
        // A message can come before Resolve: nothing to restart yet.
        if (attackFsm.stateTable) Restart();
        return;
    default:
        break;
    }
    Enemy::Message(message);
}

void Tavik::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    const int sub = SubState();
    if (hit->projectileKind != kProjectileSpiral && hit->projectileKind != kProjectileWarpBall) {
        hit->handled = kProjectileReflect;
        return;
    }
    // During a flinch the hit adds no charge, and handled keeps the value it came with.
    if (sub == kTavFlinch || sub == kTavFlyFlinch) return;
    if (magnetic) magnetic->Charge();
    hit->handled = kProjectileAbsorbed;
}

bool Tavik::IsDead() {
    // He also counts as dead while updating is false, and then takes no character collision or
    // weapon target messages.
    return hitPoints < 1 || !updating || Stage() == kTavikDeathStage;
}

// ---- the defeat ----

void Tavik::DeathInit() {
    const TavikDescriptor* d = Type();
    speed = 0.0f;
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    GravityBack();
    // With droppedFromAir set he plays the death entry of the base set, otherwise the flying one.
    Play(droppedFromAir ? d->anims.deathEntry : d->tavAnims.flyDeathEntry);
    // Sent here and once more in DeathUpdate when the clip is over, so receivers must be able to
    // take it twice.
    onDefeat.Send();
    flags |= kTavikDeadFlag;
    if (magnetic) magnetic->Stop();
    pool.MessageProps(kMsgZorVanDie);
}

void Tavik::DeathUpdate() {
    FaceStaticTarget();
    // No clip counts as a finished one, so a missing death clip cannot hold up the outro.
    if (!IsAnimDone() && animScript.current.anim) return;
    // Once the outro is the last cutscene played, this return keeps the message, the idol and the
    // outro from being repeated in later frames.
    if (cutscene.lastPlayed == cutscene.outroId) return;
    onDefeat.Send();
    gb.gameStateData.SetIdolCollected(kTavikIdol, true);
    cutscene.PlayOutro();
}
