// The onibi: its pooled start, the state decision, swelling and charges, the fall back from a
// close Attack, its messages, the swoop and its pitch, the bob, the emergence, its light and
// its explosion. A recording scene hands the area messages to the hero and the onibi made.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/fx/fxmem.h"
#include "game/enemies/onibi.h"
#include "game/framework/gamecodes.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "game/props/breakables/spawner.h"
#include "tests/game/effects/particlerecorder.h"
#include "tests/game/enemies/enemyfixture.h"

namespace {

// Puts single onibi through their decisions, messages, movement and light by calling one step at a
// time and reading the fields it leaves. The fixture parses the small script below into one onibi
// type, and each test takes onibi of that type, sets a state and a target by hand, and then calls
// the step under test. Area messages go to a hook that logs them and hands them to the hero and to
// the onibi listed in `inScene`, so one onibi's send can change another within the same call.
// Tests share the globals `gb` and `gUpdateTimeDelta`, so a step that depends on time needs the
// frame time set before it.
const char* OnibiScript() {
    return "mesh onibi\nskeleton onibi\n"
           "anim Idle01\n0-10\ncycle loop\nanim Idle02\n0-10\n"
           "anim AttackIdle01\n0-10\ncycle loop\nanim Walk01\n0-10\ncycle loop\n"
           "anim Run01\n0-10\ncycle loop\nanim ChargeLoop01\n0-10\ncycle loop\n"
           "anim Emerge01\n0-10\nanim Alert01\n0-10\n";
}

// One area message as the hook saw it. Without a point the centre is logged as (0, 0, 0), so a
// zero centre alone does not show that a point was given.
struct OnibiSend {
    int id;
    unsigned mask;
    OrnVector3 centre;
    float radius;
};

class OnibiTest : public enemytest::EnemyTest {
  public:
    OnibiDescriptor onibiType{};
    OrnAnimScriptTemplate onibiTpl{};
    OrnAnimScript onibiScript;
    std::vector<std::unique_ptr<Onibi>> made;
    std::vector<Character*> inScene; // what the recording scene reaches
    std::vector<OnibiSend> sends;
    ParticleRecorder<LightParticleSystem> lights;
    // Only the address is used, as a scene manager pointer that is not null. Nothing here may read
    // through it: it is an int, and the hook ignores the pointer it is given.
    int sceneStandIn = 0;
    OrnSceneManager* savedScene = nullptr;

    void SetUp() override {
        EnemyTest::SetUp();
        // Read after the base SetUp, so TearDown gives the base class back the manager it had in
        // place before its own TearDown runs.
        savedScene = gb.sceneManager;
        gb.sceneManager = reinterpret_cast<OrnSceneManager*>(&sceneStandIn);
        gb.lightParticleSystem = &lights;
        gb.gameStateData.Init();
        // Filters as it delivers: disabled characters are skipped, a mask of 0 reaches every
        // class, and no point means no distance limit. The sender is not left out, so an onibi can
        // get its own message back. A handler may send again from inside the loop, but it must not
        // add to `inScene`, as growing the vector would invalidate the iteration.
        LinkFakes::hooks.sendMessage = [this](OrnSceneManager*, OrnMessage* m, unsigned mask, bool,
                                              OrnVector3* point, float radius) {
            // Logged before delivery, so a message nobody receives still counts, and sends made by
            // a handler come after the one that caused them.
            sends.push_back({m->id, mask, point ? *point : OrnVector3(0, 0, 0), radius});
            for (Character* c : inScene) {
                if (c->groupMask & kGroupDisabled) continue;
                if (mask && !(c->descriptor->classMask & mask)) continue;
                // The limit itself is outside: with a radius of 100, a character 40 away passes
                // (1600 < 10000) and one exactly 100 away does not.
                if (point && (c->GetPosition() - *point).MagnitudeSquared() >= radius * radius)
                    continue;
                c->Message(m);
            }
        };
        onibiType.Init();
        onibiType.name = const_cast<char*>("Onibi");
        const char* text = OnibiScript();
        int size = 0;
        onibiTpl.data = OrnAnimScript_Parse(text, int(strlen(text)), "onibi.bad", &size);
        // The template is a member and its data is freed by hand in TearDown, so the count starts
        // far above what its few users could release.
        onibiTpl.refCount = 1 << 20;
        onibiScript.scriptTemplate = &onibiTpl;
        onibiType.animScript = &onibiScript;
        // Comes after the script is attached, because the type's clips have to be found in it;
        // TypeAndPooledStart expects every slot filled.
        onibiType.LoadDone();
        // The hero answers what is sent to the hero's class.
        hero.descriptor->classMask |= kPropClassHero;
        inScene.push_back(&hero);
    }
    void TearDown() override {
        // The hook captures this fixture, so it has to go before the fixture does; a later send
        // would otherwise call into a dead object.
        LinkFakes::hooks.sendMessage = nullptr;
        for (auto& o : made)
            o->Deinit();
        // The onibi point at `onibiType`, so they are deinitialised and destroyed while the type
        // is still whole.
        made.clear();
        // The script belongs to the fixture, so the type is parted from it before its own Deinit.
        onibiType.animScript = nullptr;
        onibiType.Deinit();
        Fx_Free(onibiTpl.data);
        gb.sceneManager = savedScene;
        gb.gameStateData.Deinit();
        EnemyTest::TearDown();
    }
    // A pooled onibi, loaded (free and disabled), at a point; `scene` lets the recording scene
    // reach it.
    Onibi* NewOnibi(const OrnVector3& at, bool scene = true) {
        // `made` owns the onibi until TearDown. Each is allocated separately, so the returned
        // pointer stays good when the vector grows.
        made.push_back(std::make_unique<Onibi>());
        Onibi* o = made.back().get();
        o->descriptor = &onibiType;
        o->Init();
        o->animScript.scriptTemplate = &onibiTpl;
        o->movement.startPos = at;
        o->LoadDone();
        // Set again after LoadDone, so the onibi stands at `at` whatever loading did with the
        // start position.
        o->movement.pos = at;
        if (scene) inScene.push_back(o);
        return o;
    }
    // An onibi in play in a state, its target (valid) at a distance.
    Onibi* InState(int state, float distance = 1000.0f, const OrnVector3& at = {0, 0, 0}) {
        Onibi* o = NewOnibi(at);
        o->Enable();
        // The target has to be in place before the state is set: entering Attack checks the
        // distance at once, and at 215 the onibi would land in AttackIdle instead.
        Aim(o, distance);
        o->fsm.SetState(o, state, true);
        return o;
    }
    // Writes the target fields directly, straight ahead along -z and level with the onibi. The
    // fields are not tied together: a test that later changes `targetPos` keeps the old distances
    // unless it sets those too.
    static void Aim(Onibi* o, float distance) {
        o->targetValid = true;
        o->targetDistSq = distance * distance;
        o->targetHorizDistSq = distance * distance;
        o->targetPos = o->GetPosition() + OrnVector3(0.0f, 0.0f, -distance);
    }
    // Goes straight to one onibi and past the recording scene, so it is not logged in `sends`.
    // `range` is compared with a squared distance.
    static void Blast(Onibi* o, const OrnVector3& centre, float range) {
        Message_AreaEffectDamage m;
        m.id = kMsgAreaEffectDamage;
        m.centre = OrnVector4(centre.x, centre.y, centre.z, 1.0f);
        m.range = range;
        o->Message(&m);
    }
    bool Playing(Onibi* o, const char* name) {
        // Clips are compared by pointer; the null check keeps an onibi that plays nothing from
        // matching a lookup that found nothing.
        return o->animScript.current.anim &&
               o->animScript.current.anim == onibiScript.GetAnim(name);
    }
    int SendsOf(int id) const {
        int n = 0;
        for (const OnibiSend& s : sends)
            n += s.id == id;
        return n;
    }
};

bool Off(const OrnProp* p) {
    return (p->groupMask & kGroupDisabled) != 0;
}

// An angle the movement keeps in one turn, as a signed angle.
float Signed(float a) {
    const float turn = 6.2831853f;
    // Only takes turns off, so it suits angles kept from 0 up: 6.0 becomes about -0.283, while an
    // angle already below minus half a turn comes back unchanged.
    while (a > 0.5f * turn)
        a -= turn;
    return a;
}

TEST_F(OnibiTest, TypeAndPooledStart) {
    EXPECT_EQ(onibiType.classMask, unsigned(kPropClassEnemy));
    EXPECT_EQ(onibiType.charges, 3);
    EXPECT_EQ(onibiType.movement.gravity, 0.0f);
    EXPECT_EQ(onibiType.movement.mode, 1);
    EXPECT_EQ(onibiType.movement.collisionFlags, 0x21u);
    EXPECT_EQ(onibiType.movement.motionFlags, 5u);
    EXPECT_EQ(onibiType.movement.drag, 2.0f);
    for (OrnAnim* a : onibiType.anims)
        EXPECT_NE(a, nullptr);
    // Loading alone leaves an onibi free: it has no state and stays disabled until it is enabled
    // or a spawn message releases it.
    Onibi* o = NewOnibi(OrnVector3(0, 0, 0));
    EXPECT_EQ(o->GetState(), kOnibiNone);
    EXPECT_TRUE(Off(o));
    EXPECT_EQ(o->charges, 3);
    EXPECT_EQ(o->speedFactor, 1.0f);
    EXPECT_EQ(o->modelScale, 1.0f);
    EXPECT_EQ(o->colour.x, 0.6f);
    EXPECT_EQ(o->colour.y, 0.7f);
    EXPECT_EQ(o->colour.z, 1.0f);
    // A locked-controls minigame rests it; a cutscene does not.
    const herotest::PhasePlay play = herotest::InPlayByPhase(o->groupMask & ~kGroupDisabled);
    EXPECT_FALSE(play.duringBout);
    EXPECT_TRUE(play.duringCutscene);
}

// The decision by target, distance, charges, wall contact and the current state.
TEST_F(OnibiTest, StateDecisionTable) {
    // The rows sit on both sides of each limit. A lost target wins even at 100, where a valid one
    // would mean an explosion. With 3 charges the onibi attacks from 217 to 1400, but after losing
    // one it also attacks at 1450. AttackIdle holds up to 1500, and an attack under way continues
    // at 1501. A wall contact or a wall prop explodes it; ground contact alone does not.
    struct Case {
        bool valid;
        float distance;
        int charges;
        u32 contact;
        bool wallProp;
        int from;
        int to;
    } cases[] = {
        {false, 100.0f, 3, 0, false, kOnibiAttack, kOnibiIdle},
        {true, 120.0f, 3, 0, false, kOnibiIdle, kOnibiExplode},
        {true, 121.0f, 3, 0, false, kOnibiIdle, kOnibiAttackIdle}, // too close to swoop
        {true, 217.0f, 3, 0, false, kOnibiIdle, kOnibiAttack},
        {true, 1400.0f, 3, 0, false, kOnibiIdle, kOnibiAttack},
        {true, 1401.0f, 3, 0, false, kOnibiIdle, kOnibiAttackIdle},
        {true, 1500.0f, 3, 0, false, kOnibiAttackIdle, kOnibiAttackIdle},
        {true, 1501.0f, 3, 0, false, kOnibiAttackIdle, kOnibiIdle},
        {true, 1501.0f, 3, 0, false, kOnibiAttack, kOnibiAttack},
        {true, 1450.0f, 2, 0, false, kOnibiIdle, kOnibiAttack},
        {true, 1450.0f, 0, 0, false, kOnibiIdle, kOnibiExplode},
        {true, 1450.0f, 3, kContactWall, false, kOnibiAttack, kOnibiExplode},
        {true, 1450.0f, 3, kContactGround, true, kOnibiIdle, kOnibiExplode},
        {true, 1450.0f, 3, kContactGround, false, kOnibiIdle, kOnibiAttackIdle},
    };
    for (const Case& c : cases) {
        // The starting state is entered at the default distance of 1000, where Attack holds; the
        // row's own distance is set afterwards and so only affects Decide.
        Onibi* o = InState(c.from);
        Aim(o, c.distance);
        // Has to follow Aim, which marks the target valid.
        o->targetValid = c.valid;
        o->charges = c.charges;
        o->movement.contactFlags = c.contact;
        o->movement.wallProp = c.wallProp ? &hero : nullptr;
        o->Decide();
        EXPECT_EQ(o->GetState(), c.to) << c.distance << " from " << c.from << " charges "
                                       << c.charges << " contact " << c.contact;
        o->movement.wallProp = nullptr;
        // The onibi of all rows stand at the origin. Left enabled, this one would be touched by
        // the next one's contact test and both would explode, whatever the row expects.
        o->Disable();
    }
    // Two that touch explode together: the one deciding asks the onibi within 100 with its
    // own test, which it does not take itself.
    Onibi* a = InState(kOnibiAttackIdle, 1450.0f, OrnVector3(500, 0, 0));
    Onibi* b = InState(kOnibiAttackIdle, 1450.0f, OrnVector3(540, 0, 0));
    sends.clear();
    a->Decide();
    EXPECT_EQ(a->GetState(), kOnibiExplode);
    EXPECT_EQ(b->GetState(), kOnibiExplode);
    ASSERT_FALSE(sends.empty());
    // The first send after the clear is the contact test; anything the explosions send is logged
    // behind it.
    EXPECT_EQ(sends[0].id, kMsgCharacterCollision);
    EXPECT_EQ(sends[0].mask, unsigned(kPropClassEnemy));
    EXPECT_EQ(sends[0].radius, 100.0f);
    // Alone, its own test touches nothing.
    Onibi* alone = InState(kOnibiAttackIdle, 1450.0f, OrnVector3(-500, 0, 0));
    // It stands 1000 from the nearer of the two above. The hook still hands it its own test, so
    // staying in AttackIdle shows that it does not count itself.
    alone->Decide();
    EXPECT_EQ(alone->GetState(), kOnibiAttackIdle);
}

// Each area hit within its radius swells it and uses a charge (none while it is already
// swelling); the spent onibi explodes at the next decision.
TEST_F(OnibiTest, SwellingUsesTheChargesThenExplodes) {
    // What is left after each hit. The last charge changes only the count: speed, colour and scale
    // stay as the second hit set them.
    const struct {
        int left;
        float speed;
        OrnVector4 colour;
        float scale;
    } steps[] = {
        {2, 1.5f, OrnVector4(0.6f, 1.0f, 0.7f, 1.0f), 1.2f},
        {1, 3.0f, OrnVector4(1.0f, 0.6f, 1.0f, 1.0f), 1.4f},
        {0, 3.0f, OrnVector4(1.0f, 0.6f, 1.0f, 1.0f), 1.4f},
    };
    Onibi* o = InState(kOnibiIdle, 1450.0f);
    // The blast is 300 away, so the squared distance is 90000: a range of 89999 falls just short,
    // and 90000 in the loop below is enough.
    Blast(o, OrnVector3(0, 0, 300), 89999.0f);
    EXPECT_EQ(o->GetState(), kOnibiIdle) << "outside the blast";
    for (const auto& s : steps) {
        Blast(o, OrnVector3(0, 0, 300), 90000.0f);
        EXPECT_EQ(o->GetState(), kOnibiExpand);
        Blast(o, OrnVector3(0, 0, 300), 90000.0f);
        EXPECT_EQ(o->charges, s.left) << "a second hit while swelling uses nothing";
        EXPECT_EQ(o->speedFactor, s.speed);
        EXPECT_EQ(o->colour.x, s.colour.x);
        EXPECT_EQ(o->colour.y, s.colour.y);
        EXPECT_EQ(o->colour.z, s.colour.z);
        EXPECT_EQ(o->modelScale, s.scale);
        // Takes it out of Expand, without which the next round's hit would use no charge.
        o->Decide();
        // Swollen once, it attacks at 1450; spent, it explodes.
        EXPECT_EQ(o->GetState(), s.left > 0 ? kOnibiAttack : kOnibiExplode);
    }
    EXPECT_TRUE(Playing(o, "Idle02"));
}

// Entering Attack closer than 216 falls back to AttackIdle at once; the encounter is recorded
// in "w2a" (9) and "w2b" (17) only.
TEST_F(OnibiTest, AttackFallsBackWhenTooCloseAndRecordsItsEncounter) {
    // The 215 row shows that the encounter is recorded even when the attack falls back at once. An
    // encounter of -1 equals neither id, so both must stay unset.
    const struct {
        int level;
        float distance;
        int state;
        int encounter;
    } cases[] = {
        {kLevelW2a, 215.0f, kOnibiAttackIdle, kOnibiEncounterW2a},
        {kLevelW2a, 217.0f, kOnibiAttack, kOnibiEncounterW2a},
        {kLevelW2b, 300.0f, kOnibiAttack, kOnibiEncounterW2b},
        {kLevelW3a, 300.0f, kOnibiAttack, -1},
    };
    for (const auto& c : cases) {
        // Starts each row with no encounters; otherwise those recorded by earlier rows would still
        // be set.
        gb.gameStateData.Init();
        gb.gameStateData.SetCurrentLevel(c.level);
        // Begins in AttackIdle, which holds at these distances, so the next line is a true entry
        // into Attack from another state.
        Onibi* o = InState(kOnibiAttackIdle, c.distance);
        o->fsm.SetState(o, kOnibiAttack);
        EXPECT_EQ(o->GetState(), c.state) << c.distance;
        EXPECT_EQ(o->soundOn, c.state == kOnibiAttack) << "its loop only while it attacks";
        for (int id : {kOnibiEncounterW2a, kOnibiEncounterW2b})
            EXPECT_EQ(gb.gameStateData.GetEnemyEncountered(id), id == c.encounter)
                << "level " << c.level << " id " << id;
        gb.gameStateData.Deinit();
    }
}

// The messages by id and state.
TEST_F(OnibiTest, MessagesTable) {
    // `send` builds and delivers the row's message and checks what the message itself brings back;
    // the loop then checks the state and whether the onibi is enabled. The number that opens
    // `what` is the message's id.
    struct Case {
        const char* what;
        int from;
        std::function<void(Onibi*, OnibiTest*)> send;
        int to;
        bool enabled;
    };
    // Returns the result word after delivery. Presetting it to 7 tells an untouched word from a
    // written one: the onibi's own message leaves 7, while another onibi's turns it into 1. The
    // point and the word are locals, so the message is good only for this call.
    auto contact = [](Onibi* o, OrnProp* sender, const OrnVector3& at, u32 preset) {
        OrnVector3 point = at;
        u32 word = preset;
        Message_CharacterCollision m;
        m.id = kMsgCharacterCollision;
        m.point = &point;
        m.radius = 40.0f;
        m.sender = static_cast<Character*>(sender);
        m.result = &word;
        o->Message(&m);
        return word;
    };
    const Case cases[] = {
        {"1 is ignored", kOnibiAttack,
         [](Onibi* o, OnibiTest*) {
             OrnVector3 at = o->GetPosition();
             GameCollisionResult r{};
             Message_ProjectileCollisionTest t;
             t.id = kMsgProjectileCollisionTest;
             t.start = &at;
             t.radius = 50.0f;
             t.result = &r;
             o->Message(&t);
             // Both outputs still hold their starting values, so the projectile passes as if the
             // onibi were not there.
             EXPECT_EQ(r.owner, nullptr);
             EXPECT_EQ(t.handled, kProjectileNotHandled);
         },
         kOnibiAttack, true},
        {"41 is ignored", kOnibiAttack,
         [](Onibi* o, OnibiTest*) {
             OrnVector3 from(0, 0, 300);
             Message_AquireWeaponTarget m;
             m.id = kMsgAquireWeaponTarget;
             m.InitHero(&from, OrnVector3(0, 0, -1));
             o->Message(&m);
             EXPECT_EQ(m.bestProp, nullptr);
         },
         kOnibiAttack, true},
        {"2 from the hero hits", kOnibiAttack,
         [&](Onibi* o, OnibiTest* t) {
             // The sender's radius of 40 does not cover the 50 between them, so the onibi's own
             // size must count as well; the 200 of the next row is beyond both.
             EXPECT_EQ(contact(o, &t->hero, o->GetPosition() + OrnVector3(50, 0, 0), 0), 1u);
         },
         kOnibiExplode, true},
        {"2 from the hero misses", kOnibiAttack,
         [&](Onibi* o, OnibiTest* t) {
             EXPECT_EQ(contact(o, &t->hero, o->GetPosition() + OrnVector3(200, 0, 0), 0), 0u);
         },
         kOnibiAttack, true},
        {"2 of its own is not its to take", kOnibiAttack,
         [&](Onibi* o, OnibiTest*) { EXPECT_EQ(contact(o, o, o->GetPosition(), 7u), 7u); },
         kOnibiAttack, true},
        {"2 of another onibi overwrites its word", kOnibiAttackIdle,
         [&](Onibi* o, OnibiTest* t) {
             // Needed only as the sender, so it is kept out of the recording scene and stays
             // disabled.
             Onibi* other = t->NewOnibi(OrnVector3(0, 0, 0), false);
             EXPECT_EQ(contact(o, other, o->GetPosition(), 7u), 1u);
         },
         kOnibiExplode, true},
        {"2 while emerging claims but does not explode", kOnibiEmerge,
         [&](Onibi* o, OnibiTest* t) { EXPECT_EQ(contact(o, &t->hero, o->GetPosition(), 0), 1u); },
         kOnibiEmerge, true},
        {"4 while emerging is ignored", kOnibiEmerge,
         [](Onibi* o, OnibiTest*) {
             Message_SpawnProp m;
             m.matrix.SetTranslation(OrnVector3(900, 0, 0));
             o->Message(&m);
             EXPECT_NE(o->movement.pos.x, 900.0f);
         },
         kOnibiEmerge, true},
        {"4 releases it at the matrix", kOnibiNone,
         [](Onibi* o, OnibiTest*) {
             Message_SpawnProp m;
             m.matrix.SetRotationYaw(0.5f);
             m.matrix.SetTranslation(OrnVector3(900, 30, 0));
             o->Message(&m);
             EXPECT_EQ(o->movement.pos.x, 900.0f);
             EXPECT_NEAR(o->movement.rot.y, 0.5f, 1e-5f);
             // The hover height is set from the release point: 30 plus 240.00002, about 270, which
             // leaves it that far to rise.
             EXPECT_EQ(o->hoverHeight, 30.0f + 240.00002f);
             EXPECT_FALSE(o->movement.collisionFlags & kMoveCollide) << "it rises through";
         },
         kOnibiEmerge, true},
        {"9 frees an inactive onibi", kOnibiNone,
         [](Onibi* o, OnibiTest*) {
             // Lowered so that a restart can be seen. Asking a free onibi whether it is alive does
             // more than answer: it also puts the charges back to 3.
             o->charges = 1;
             Message_IsSpawnAlive m;
             o->Message(&m);
             EXPECT_FALSE(m.alive);
             EXPECT_EQ(o->charges, 3) << "restarted";
         },
         kOnibiNone, false},
        {"9 leaves one in play alive", kOnibiIdle,
         [](Onibi* o, OnibiTest*) {
             Message_IsSpawnAlive m;
             o->Message(&m);
             EXPECT_TRUE(m.alive);
         },
         kOnibiIdle, true},
        {"16 within the radius swells it", kOnibiAttack,
         [](Onibi* o, OnibiTest*) { Blast(o, o->GetPosition(), 1.0f); }, kOnibiExpand, true},
        {"16 does not wake a free onibi", kOnibiNone,
         [](Onibi* o, OnibiTest*) { Blast(o, o->GetPosition(), 1.0f); }, kOnibiNone, false},
        {"21 within reach explodes it", kOnibiIdle,
         [](Onibi* o, OnibiTest*) {
             Message_PlayDeadAreaEffectDamage m;
             m.id = kMsgPlayDeadAreaEffectDamage;
             m.position = OrnVector4(o->GetPosition().x + 100, o->GetPosition().y, 0, 1);
             // The source is 100 to the side at the same height, so the squared distance is 10000,
             // just inside.
             m.rangeSquared = 10001.0f;
             m.heightLimit = 100.0f;
             o->Message(&m);
         },
         kOnibiExplode, true},
        {"21 above the height limit misses", kOnibiIdle,
         [](Onibi* o, OnibiTest*) {
             Message_PlayDeadAreaEffectDamage m;
             m.id = kMsgPlayDeadAreaEffectDamage;
             // 150 below gives a squared distance of 22500, well inside 90000, so only the height
             // limit of 100 can turn this one down.
             m.position = OrnVector4(o->GetPosition().x, o->GetPosition().y - 150, 0, 1);
             m.rangeSquared = 90000.0f;
             m.heightLimit = 100.0f;
             o->Message(&m);
         },
         kOnibiIdle, true},
    };
    for (const Case& c : cases) {
        Onibi* o = NewOnibi(OrnVector3(0, 200, 0));
        // Rows that start from no state leave the onibi as loaded, disabled; Enable here would
        // spoil what they check.
        if (c.from != kOnibiNone) {
            o->Enable();
            Aim(o, 1000.0f);
            o->fsm.SetState(o, c.from, true);
        }
        c.send(o, this);
        EXPECT_EQ(o->GetState(), c.to) << c.what;
        EXPECT_EQ(!Off(o), c.enabled) << c.what;
    }
}

// 8 explodes an onibi in play at once: one flash, 25 sparks, the area message (squared radius
// 40000 to the hero's class within 200); it is then free and off. A free onibi, whose last
// explosion is over, is not exploded again where it last was.
TEST_F(OnibiTest, ExplosionAndRestart) {
    Onibi* o = InState(kOnibiAttack, 1000.0f, OrnVector3(0, 100, 0));
    // The second hit's colour, whose green of 0.6 differs from the 0.7 an onibi starts with, so
    // sparks in the starting colour would fail below.
    o->colour = OrnVector4(1.0f, 0.6f, 1.0f, 1.0f);
    sends.clear();
    OrnMessage kill{kMsgKillSpawn};
    // Unlike Decide, which leaves the onibi in Explode, this message carries the explosion through
    // to the end in one call, so the state read next is already none.
    o->Message(&kill);
    EXPECT_EQ(o->GetState(), kOnibiNone);
    EXPECT_TRUE(Off(o));
    // One flash and 25 sparks, in that order: the checks take the flash from index 0 and the
    // sparks from 1 on.
    ASSERT_EQ(lights.made.size(), 26u);
    EXPECT_GE(lights.Data(0).sizeScale, 20.0f);
    EXPECT_LE(lights.Data(0).sizeScale, 25.0f);
    EXPECT_EQ(lights.Data(0).velocity.MagnitudeSquared(), 0.0f);
    for (size_t i = 1; i < lights.made.size(); i++) {
        EXPECT_GE(lights.Data(i).sizeScale, 4.0f);
        EXPECT_LE(lights.Data(i).sizeScale, 8.0f);
        EXPECT_LE(std::fabs(lights.Data(i).velocity.y), 100.0f);
        EXPECT_EQ(lights.made[i]->p.colour.y, 0.6f) << "its own colour";
    }
    ASSERT_EQ(SendsOf(kMsgAreaEffectDamage), 1);
    // Relies on the blast being the last message sent. It refers into `sends`, so it must not be
    // used once the log is cleared below.
    const OnibiSend& blast = sends.back();
    EXPECT_EQ(blast.mask, unsigned(kPropClassHero));
    EXPECT_EQ(blast.radius, 200.0f);
    EXPECT_EQ(blast.centre.y, 100.0f);

    lights.made.clear();
    sends.clear();
    o->Message(&kill);
    EXPECT_TRUE(lights.made.empty()) << "no second explosion of a free onibi";
    EXPECT_TRUE(sends.empty());
    EXPECT_EQ(o->GetState(), kOnibiNone);
}

// The swoop: the turn toward the target, the bank (clamped to 30 degrees), the forward speed
// by how well it faces him, the hover height falling toward his as it closes, and the
// animation by speed.
TEST_F(OnibiTest, SwoopTurnsBanksAndDives) {
    const float dt = 1.0f / 60.0f;
    gUpdateTimeDelta = dt;
    // The turn rate grows with the speed factor and takes its sign from the side the target is on.
    // The desired speed is 1200 times the factor when the target is dead ahead and 0 when it is at
    // a right angle, so the onibi turns before it rushes.
    struct Case {
        OrnVector3 target; // from the onibi at (0, 300, 0), facing -z
        float speedFactor;
        float turn;
        OrnVector3 desired;
    } cases[] = {
        {OrnVector3(1000, 0, 0), 1.0f, 4.3982296f, OrnVector3(0, 0, 0)},
        {OrnVector3(-1000, 0, 0), 3.0f, -3.0f * 4.3982296f, OrnVector3(0, 0, 0)},
        {OrnVector3(0, 0, -1000), 1.0f, 0.0f, OrnVector3(0, 0, -1200)},
        {OrnVector3(0, 0, -1000), 3.0f, 0.0f, OrnVector3(0, 0, -3600)},
    };
    for (const Case& c : cases) {
        Onibi* o = InState(kOnibiAttack, 1000.0f, OrnVector3(0, 300, 0));
        o->speedFactor = c.speedFactor;
        o->targetPos = c.target;
        o->targetHorizDistSq = 1000000.0f;
        o->Swoop();
        EXPECT_NEAR(o->movement.angVel.y, c.turn, 1e-4f);
        EXPECT_NEAR(o->desiredVel.x, c.desired.x, 1e-3f);
        EXPECT_NEAR(o->desiredVel.z, c.desired.z, 1e-3f);
        // A bank to the negative side is stored as an angle just under a full turn, so it has to
        // be made signed before it is compared.
        const float roll = Signed(o->movement.rot.z);
        EXPECT_LE(std::fabs(roll), 0.5235988f);
        if (c.turn != 0.0f) {
            // A positive product means roll and turn have the same sign, which covers both sides
            // in one check. Flying straight has no side to test.
            EXPECT_GT(roll * c.turn, 0.0f) << "it banks into it";
        }
        // About 455.55 for a target at height 0 and 1000 away. The step then closes 11% of the
        // gap: from 300 that is 0.11 * 155.55, about 17.11, so it ends near 317.11.
        const float hover = 501.0f - 500.0f / 11.0f;
        EXPECT_NEAR(o->hoverHeight, hover, 1e-3f);
        EXPECT_NEAR(o->movement.pos.y, hover - 0.89f * (hover - 300.0f), 1e-3f);
    }
    // At a roll already past the clamp, the bank eases back to it.
    Onibi* o = InState(kOnibiAttack, 1000.0f, OrnVector3(0, 300, 0));
    // Starts right at the limit while the target to the side keeps asking for more bank; the small
    // margin in the check allows for rounding.
    o->movement.rot.z = 0.5235988f;
    o->targetPos = OrnVector3(1000, 0, 0);
    o->Swoop();
    EXPECT_LE(Signed(o->movement.rot.z), 0.5235988f + 1e-6f);

    // The first three rows lie one above a round squared speed, so the rounding in the square root
    // and its square cannot drop them into the slower clip. At walking speed the onibi turns four
    // times as fast as in the other rows.
    const struct {
        float speedSq;
        const char* clip;
        float yawRateFactor;
    } speeds[] = {
        {300001.0f, "ChargeLoop01", 1.0f},
        {200001.0f, "Run01", 1.0f},
        {10001.0f, "Walk01", 4.0f},
        {100.0f, "Idle01", 1.0f},
    };
    for (const auto& s : speeds) {
        Onibi* w = InState(kOnibiAttack, 1000.0f, OrnVector3(0, 300, 0));
        w->targetPos = OrnVector3(1000, 0, 0);
        w->movement.vel = OrnVector3(std::sqrt(s.speedSq), 0, 0);
        w->Swoop();
        EXPECT_TRUE(Playing(w, s.clip)) << s.clip;
        EXPECT_NEAR(w->movement.angVel.y, 4.3982296f * s.yawRateFactor, 1e-4f) << s.clip;
    }
}

// The pitch above and below the hover height, and 0 where either height is 0 (no NaN reaches
// the model's matrix).
TEST_F(OnibiTest, SwoopPitchTable) {
    const float pi = 3.14159265f;
    // Above the hover height the gap is divided by `y` and scaled to 60 degrees: (600 - 300) / 600
    // gives 30. Below, it is divided by `h` and scaled to 90: (300 - 150) / 300 gives -45. The
    // rows that expect 0 with unequal heights are those where the divisor is 0.
    const struct {
        float y, h, pitch;
    } cases[] = {
        {600.0f, 300.0f, pi * 0.5f / 3.0f},
        {150.0f, 300.0f, -pi * 0.5f * 0.5f},
        {300.0f, 300.0f, 0.0f},
        {0.0f, 0.0f, 0.0f},
        {0.0f, 100.0f, -pi * 0.5f},
        {100.0f, 0.0f, pi / 3.0f},
        {-100.0f, 0.0f, 0.0f},
        {0.0f, -100.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Onibi_SwoopPitch(c.y, c.h), c.pitch, 1e-5f) << c.y << " " << c.h;
    // A swoop at height 0 toward a hover height of 0.
    Onibi* o = InState(kOnibiAttack, 1000.0f, OrnVector3(0, 0, 0));
    // With no horizontal distance left, a target at -1 gives a hover height of exactly 0. The
    // onibi is at 0 too, so the pitch would be 0 divided by 0.
    o->targetHorizDistSq = 0.0f;
    o->targetPos = OrnVector3(0.0f, -1.0f, -1000.0f);
    o->Swoop();
    EXPECT_EQ(o->hoverHeight, 0.0f);
    // An exact comparison also catches NaN, which equals nothing.
    EXPECT_EQ(o->movement.rot.x, 0.0f);
}

// The bob: each phase grows by 1 to 4 times the frame time, the height eases 10% toward the
// hover height, and the sines of the phases wobble it.
TEST_F(OnibiTest, Bob) {
    const float dt = 1.0f / 60.0f;
    gUpdateTimeDelta = dt;
    Onibi* o = InState(kOnibiIdle, 1000.0f, OrnVector3(10, 100, 20));
    o->hoverHeight = 200.0f;
    o->Bob();
    // The growth differs per phase, so it is checked as a range and the phases are then read back
    // to work out the expected position.
    for (float phase : o->bob) {
        EXPECT_GE(phase, dt);
        EXPECT_LE(phase, 4.0f * dt);
    }
    EXPECT_NEAR(o->movement.pos.x, 10.0f + std::sin(o->bob[0]), 1e-4f);
    // The gap from 100 to 200 is eased by a tenth, giving 110. The wobble on top is at most
    // sin(4/60), about 0.067.
    EXPECT_NEAR(o->movement.pos.y, 110.0f + std::sin(o->bob[1]), 1e-4f);
    EXPECT_NEAR(o->movement.pos.z, 20.0f + std::sin(o->bob[2]), 1e-4f);
}

// Released, it rises out of the lantern without colliding and, its animation ended, decides:
// the hero at 1450 makes it watch him.
TEST_F(OnibiTest, EmergesThenDecides) {
    // The hero is placed for real because Update finds the target itself. At 1450 a full onibi is
    // too far away to attack but still near enough to watch.
    HeroAt(OrnVector3(0, 0, 1450));
    Onibi* o = NewOnibi(OrnVector3(0, 0, 0));
    Message_SpawnProp m;
    o->Message(&m);
    ASSERT_EQ(o->GetState(), kOnibiEmerge);
    EXPECT_TRUE(Playing(o, "Emerge01"));
    gUpdateTimeDelta = 1.0f / 60.0f;
    o->Update();
    EXPECT_GT(o->movement.pos.y, 0.0f) << "it rises";
    // Marks the clip as ended by hand rather than running its frames; the next Update sees the
    // flag and decides.
    o->animScript.current.state |= kAnimStateEnded;
    o->Update();
    EXPECT_EQ(o->GetState(), kOnibiAttackIdle);
    // Collision was off from its release, so the end of the emergence has to turn it on again.
    EXPECT_TRUE(o->movement.collisionFlags & kMoveCollide) << "solid again";
    EXPECT_TRUE(o->targetValid);
}

// The light: one particle per 1/30 s of frame time (several in a long frame), round its
// position, in its colour, sized and moving by state.
TEST_F(OnibiTest, LightParticlesByState) {
    // An onibi that swells emits as an idle one does; from Idle through AttackIdle to Attack the
    // particles get larger and may move faster.
    const struct {
        int state;
        float lo, hi, speed;
    } cases[] = {
        {kOnibiIdle, 0.5f, 2.0f, 60.0f},
        {kOnibiAttackIdle, 1.0f, 2.5f, 80.0f},
        {kOnibiAttack, 1.5f, 3.0f, 100.0f},
        {kOnibiExpand, 0.5f, 2.0f, 60.0f},
    };
    for (const auto& c : cases) {
        Onibi* o = InState(c.state, 1000.0f, OrnVector3(0, 100, 0));
        lights.made.clear();
        // Emissions fall due at 0, 0.033 and 0.067 s, so 0.09 s makes three. The time carries
        // over: 0.02 more reaches 0.11 and passes the one due at 0.1. A timer restarted on each
        // call would still make one there, but the size of the first batch shows that a long frame
        // catches up.
        gUpdateTimeDelta = 0.09f;
        o->EmitLight();
        ASSERT_EQ(lights.made.size(), 3u) << "at 0, 1/30 and 2/30";
        gUpdateTimeDelta = 0.02f;
        o->EmitLight();
        EXPECT_EQ(lights.made.size(), 4u) << "the fourth at 3/30";
        for (size_t i = 0; i < lights.made.size(); i++) {
            const OrnParticleSystem::Data& d = lights.Data(i);
            EXPECT_GE(d.sizeScale, c.lo);
            EXPECT_LE(d.sizeScale, c.hi);
            EXPECT_LE(std::fabs(d.velocity.x), c.speed);
            EXPECT_LE(std::fabs(lights.made[i]->p.position.y - 100.0f), 20.0f);
            EXPECT_EQ(lights.made[i]->p.colour.x, 0.6f);
        }
    }
    // No light system: nothing, and no fault.
    gb.lightParticleSystem = nullptr;
    Onibi* o = InState(kOnibiIdle);
    // Nothing is compared after these calls; returning from both without a light system is the
    // check.
    o->EmitLight();
    o->EmitExplosion();
}

} // namespace
