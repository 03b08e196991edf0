// Animation scripts: parsing ".bad" text, sharing templates, and playing entries (stepping,
// blending flags, cycles, events, sound events and root motion).
#include <cstring>

#include "engine/core/globals.h"
#include "engine/fx/animscript.h"
#include "engine/fx/fxmem.h"
#include "tests/engine/render/modelfixture.h"

namespace {

// Owns one parsed script and frees it on leaving scope, so entries and names taken from it must
// not be used after that. It must not be copied, because both copies would free the same data.
struct Parsed {
    OrnAnimScriptData* data = nullptr;
    explicit Parsed(const char* text) {
        data = OrnAnimScript_Parse(text, int(strlen(text)), "test.bad", nullptr);
    }
    ~Parsed() { Fx_Free(data); }
    // Compares names with exact case and returns the first match, or null. It reads data
    // unchecked, so the parse must have succeeded.
    OrnAnim* Entry(const char* name) const {
        for (int i = 0; i < data->entryCount; i++)
            if (strcmp(data->entries[i].name, name) == 0) return &data->entries[i];
        return nullptr;
    }
};

// Parsing needs the system allocator's arena, which the disc fixture sets up.
using AnimScriptParse = ModelTest;

// Both the parse test and the file-sharing test use this script and rely on its order: Walk is
// entry 0, idle 1, talk 2 and hop 3.
const char kScript[] = "mesh hero.ase\n"
                       "skeleton hero_skel.anm\n"
                       "anim Walk\n"
                       "0-10\n"
                       "10-40,lve\n"
                       "cycle loop\n"
                       "event step 12-14\n"
                       "event WALK 20\n"
                       "event silent\n"
                       "soundevent footstep 15\n"
                       "soundevent footstep 35\n"
                       "anim idle\n"
                       "5\n"
                       "cycle rebound\n"
                       "[talk]\n"
                       "anim hop\n"
                       "3-9,LVEX\n"
                       "cycle whatever\n";

TEST_F(AnimScriptParse, EntriesRangesEventsAndNames) {
    Parsed p(kScript);
    ASSERT_NE(p.data, nullptr);
    EXPECT_STREQ(p.data->meshName, "hero");
    EXPECT_STREQ(p.data->skeletonName, "hero_skel.anm");
    ASSERT_EQ(p.data->entryCount, 4);
    // Walk has two range lines, 0-10 and 10-40, so its length is 10 + 30 = 40 while start and end
    // come from the second. Three event lines follow, but "silent" names no frame and is dropped,
    // which leaves two events.
    struct Row {
        const char* name;
        int start, end, length, cycle, lve, events, sounds;
    } rows[] = {
        {"Walk", 10, 40, 40, kAnimCycleLoop, 1, 2, 2}, // lengths summed, the last gives the range
        {"idle", 5, 5, 0, kAnimCycleRebound, 0, 0, 0}, // one number: end = start
        {"talk", -1, -1, 0, kAnimCycleStop, 0, 0, 0},  // a section line starts an entry
        {"hop", 3, 9, 6, kAnimCycleStop, 0, 0, 0}, // "LVEX" is not the word; unknown cycle: stop
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        OrnAnim* a = p.Entry(r.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->start, r.start);
        EXPECT_EQ(a->end, r.end);
        EXPECT_EQ(a->length, r.length);
        EXPECT_EQ(a->cycle, r.cycle);
        EXPECT_EQ(a->lve, r.lve);
        EXPECT_EQ(a->eventCount, r.events);
        EXPECT_EQ(a->soundEventCount, r.sounds);
    }
    OrnAnim* walk = p.Entry("Walk");
    EXPECT_STREQ(walk->events[0].name, "step");
    EXPECT_EQ(walk->events[0].start, 12);
    EXPECT_EQ(walk->events[0].end, 14);
    EXPECT_EQ(walk->events[1].start, 20);
    EXPECT_EQ(walk->events[1].end, 20);
    // An event has no number after parsing; -1 stands until InitEvents looks its name up in a
    // list.
    EXPECT_EQ(walk->events[1].id, -1);
    // One pool: "WALK" is the entry's "Walk", stored once with the first spelling.
    EXPECT_EQ(walk->events[1].name, walk->name);
    EXPECT_STREQ(walk->events[1].name, "Walk");
    // Comparing the pointers, not the text, shows that both "footstep" lines share one stored
    // string.
    EXPECT_EQ(walk->soundEvents[0].name, walk->soundEvents[1].name);
    EXPECT_EQ(walk->soundEvents[1].frame, 35);
}

// A mesh name keeps ".mdl" and a skeleton name keeps ".anm", in any case. Any other last extension
// is cut off, and just that one: "b.x.y" becomes "b.x".
TEST_F(AnimScriptParse, MeshAndSkeletonExtensions) {
    struct Case {
        const char* line;
        const char* mesh;
        const char* skeleton;
    } cases[] = {
        {"mesh a.mdl\nskeleton b.anm\n", "a.mdl", "b.anm"},
        {"mesh a.MDL\nskeleton b.ANM\n", "a.MDL", "b.ANM"},
        {"mesh a.ase\nskeleton b.ase\n", "a", "b"},
        {"mesh a\nskeleton b.x.y\n", "a", "b.x"},
    };
    for (const Case& c : cases) {
        Parsed p(c.line);
        ASSERT_NE(p.data, nullptr);
        EXPECT_STREQ(p.data->meshName, c.mesh) << c.line;
        EXPECT_STREQ(p.data->skeletonName, c.skeleton) << c.line;
    }
}

TEST_F(AnimScriptParse, BadLinesAreSkipped) {
    // Lines before the first entry, events under a section entry, frames beyond 16 bits and
    // unknown words are skipped; nothing is written outside the block (the sanitizer checks).
    Parsed p("10-20\nevent early 3\nsoundevent early 4\ncycle loop\nbogus 1\n"
             "[sect]\nevent late 5\nsoundevent late 6\n"
             "anim a\n70000-70010\n1-2\nevent big 40000\nsoundevent big 99999\nevent ok 1\n");
    ASSERT_NE(p.data, nullptr);
    ASSERT_EQ(p.data->entryCount, 2);
    EXPECT_EQ(p.data->entries[0].eventCount, 0);
    // The range and the cycle line above "[sect]" belong to no entry and are not saved up for the
    // next one, so the section keeps start -1 and the stop cycle.
    EXPECT_EQ(p.data->entries[0].start, -1);
    EXPECT_EQ(p.data->entries[0].cycle, kAnimCycleStop);
    OrnAnim* a = p.Entry("a");
    EXPECT_EQ(a->start, 1);
    EXPECT_EQ(a->end, 2);
    // The skipped range 70000-70010 adds nothing to the sum, so the length is just 2 - 1 = 1.
    EXPECT_EQ(a->length, 1);
    ASSERT_EQ(a->eventCount, 1);
    EXPECT_STREQ(a->events[0].name, "ok");
    EXPECT_EQ(a->soundEventCount, 0);
    // Without a mesh line the name is an empty string, not null.
    EXPECT_STREQ(p.data->meshName, "");
}

// A hand-built entry for the playing tests.
OrnAnim MakeEntry(int start, int end, u8 cycle, u8 lve = 0) {
    // Fields not set below stay zero, so the entry has no events and a length of 0. The name
    // points at a literal and must not be written to, and start and end must fit in 16 bits.
    OrnAnim a = {};
    a.name = const_cast<char*>("e");
    a.start = s16(start);
    a.end = s16(end);
    a.cycle = cycle;
    a.lve = lve;
    return a;
}

class AnimScriptPlay : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        // This time step is a global that several tests overwrite, so it is set again before each
        // test. At 1/60 second, an entry of 30 frames at speed 1 takes 60 steps.
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    void Step(int n) {
        // Without an animation there are no keys to read, so a step moves just the position, the
        // frames, the blend weight and the events.
        for (int i = 0; i < n; i++)
            player.Animate(nullptr, -1);
    }
    OrnAnimScript player;
};

TEST_F(AnimScriptPlay, StopEntryEndsAfterOneSecondAndStandsStill) {
    OrnAnim a = MakeEntry(10, 40, kAnimCycleStop);
    player.SetAnim(&a, 1.0f, 0.0f, 0);
    // Positions run from 0 to 1 and frames play at 30 per second, so the 30 frames from 10 to 40
    // give a rate of 30 / 30 = 1 per second.
    EXPECT_FLOAT_EQ(player.current.rate, 1.0f);
    EXPECT_EQ(player.frame, 10);
    // Starting one frame early makes frame 10 itself part of the span covered by the first step.
    EXPECT_EQ(player.lastFrame, 9);
    Step(1);
    EXPECT_FLOAT_EQ(player.current.pos, 1.0f / 60.0f);
    // This makes 59 steps, just short of the end. The next two make 61, one more than needed, so
    // rounding in the summed position cannot decide the result.
    Step(58);
    EXPECT_FALSE(player.current.state & kAnimStateEnded);
    Step(2);
    EXPECT_TRUE(player.current.state & kAnimStateEnded);
    EXPECT_EQ(player.frame, 40);
    // One more step after the end returns no motion and brings lastFrame up to frame, while the
    // position stays at 1.
    OrnVector4 d = player.Animate(nullptr, -1);
    EXPECT_EQ(d.x + d.y + d.z, 0.0f);
    EXPECT_EQ(player.lastFrame, 40);
    EXPECT_FLOAT_EQ(player.current.pos, 1.0f);
    // Ended: the same entry restarts without flag 4.
    player.SetAnim(&a, 1.0f, 0.0f, 0);
    EXPECT_FLOAT_EQ(player.current.pos, 0.0f);
    EXPECT_FALSE(player.current.state & kAnimStateEnded);
}

TEST_F(AnimScriptPlay, SetAnimFlagsAndBlendTimes) {
    OrnAnim a = MakeEntry(0, 30, kAnimCycleLoop), b = MakeEntry(0, 60, kAnimCycleLoop);
    player.SetAnim(&a, 1.0f, 0.0f, 0);
    Step(15); // pos 0.5
    // Flag 1 carries the old position over, 2 keeps the old entry as previous, 8 sets the ease-out
    // state, and 16 keeps the old entry but leaves weight and rate alone. In the other rows a
    // blend time restarts the weight at 0 with a rate of 1 / blend, so 0.25 seconds gives 4. A
    // blend time of 0 leaves the weight untouched.
    struct Case {
        int flags;
        float blend;
        bool previous; // blends from the running entry
        u32 state;
        float pos, tween, tweenRate;
    } cases[] = {
        {0, 0.0f, false, 0, 0.0f, 0.25f, 0.0f},
        {0, 0.5f, false, kAnimStateBlending, 0.0f, 0.0f, 2.0f},
        {1, 0.5f, false, kAnimStateBlending, 0.5f, 0.0f, 2.0f},
        {2, 0.25f, true, kAnimStateBlending, 0.0f, 0.0f, 4.0f},
        {8, 0.0f, false, kAnimStateEaseOut, 0.0f, 0.25f, 0.0f},
        {16, 0.5f, true, kAnimStateBlending, 0.0f, 0.25f, 0.0f}, // the weight stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Flag 4 forces a restart, so no row depends on the one before. Position 0.5, weight 0.25
        // and rate 0 are then set by hand, so that a kept value can be told from a reset one in
        // the checks below.
        player.SetAnim(&a, 1.0f, 0.0f, 4);
        player.JumpToPos(0.5f);
        player.tween = 0.25f;
        player.tweenRate = 0.0f;
        player.SetAnim(&b, 1.0f, c.blend, c.flags);
        EXPECT_EQ(player.current.anim, &b);
        EXPECT_EQ(player.previous.anim != nullptr, c.previous);
        if (c.previous) {
            EXPECT_EQ(player.previous.state, 0u);
        }
        EXPECT_EQ(player.current.state, c.state);
        EXPECT_FLOAT_EQ(player.current.pos, c.pos);
        EXPECT_FLOAT_EQ(player.tween, c.tween);
        EXPECT_FLOAT_EQ(player.tweenRate, c.tweenRate);
        // b spans 60 frames, so its rate is 30 / 60 = 0.5.
        EXPECT_FLOAT_EQ(player.current.rate, 0.5f);
        EXPECT_EQ(player.loopCount, 0);
    }
    // The playing entry with flags 0 changes only the speed; flag 4 restarts it.
    player.SetAnim(&b, 1.0f, 0.0f, 0);
    // The last row left b at position 0, so six steps bring it to 6 / 60 * 0.5 = 0.05. The change
    // of speed that follows must not move it.
    Step(6);
    player.SetAnim(&b, 2.0f, 0.0f, 0);
    EXPECT_FLOAT_EQ(player.speed, 2.0f);
    EXPECT_NEAR(player.current.pos, 0.05f, 1e-6);
    player.SetAnim(&b, 2.0f, 0.0f, 4);
    EXPECT_FLOAT_EQ(player.current.pos, 0.0f);
}

TEST_F(AnimScriptPlay, LeavingRootMotionNeverBlends) {
    OrnAnim lve = MakeEntry(0, 30, kAnimCycleLoop, 1), plain = MakeEntry(0, 30, kAnimCycleLoop);
    player.SetAnim(&lve, 1.0f, 0.0f, 0);
    // Flag 2 and the half-second blend would normally keep the old entry as previous. Because that
    // entry has lve set, both are ignored and the new one starts at once.
    player.SetAnim(&plain, 1.0f, 0.5f, 2);
    EXPECT_EQ(player.current.state, 0u);
    EXPECT_EQ(player.previous.anim, nullptr);
}

TEST_F(AnimScriptPlay, BlendEndsWhenTheWeightReachesOne) {
    OrnAnim a = MakeEntry(0, 30, kAnimCycleLoop), b = MakeEntry(0, 30, kAnimCycleLoop);
    player.SetAnim(&a, 1.0f, 0.0f, 0);
    player.SetAnim(&b, 1.0f, 0.1f, 2); // tween rate 10: six frames at 1/60
    // After five steps the weight is about 5/6, so both entries are still in play.
    Step(5);
    EXPECT_TRUE(player.current.state & kAnimStateBlending);
    EXPECT_NE(player.previous.anim, nullptr);
    // Six steps would bring the weight to about 1, where rounding could go either way; the seventh
    // puts it clearly past. Reaching 1 also drops the previous entry.
    Step(2);
    EXPECT_FALSE(player.current.state & kAnimStateBlending);
    EXPECT_EQ(player.previous.anim, nullptr);
}

TEST_F(AnimScriptPlay, LoopAndReboundCountWraps) {
    gUpdateTimeDelta = 0.25f;
    OrnAnim loop = MakeEntry(0, 30, kAnimCycleLoop), rebound = MakeEntry(0, 30, kAnimCycleRebound);
    player.SetAnim(&loop, 1.0f, 0.0f, 0);
    player.JumpToPos(0.5f);
    Step(3); // 0.75, 1.0 (not past the end), 1.25 -> 0.25 wraps once
    EXPECT_FLOAT_EQ(player.current.pos, 0.25f);
    EXPECT_EQ(player.loopCount, 1);

    // Starting another entry sets loopCount back to 0, so the rows below count from there.
    player.SetAnim(&rebound, 1.0f, 0.0f, 0);
    gUpdateTimeDelta = 0.3f;
    // The position is clamped at each end rather than reflected: 0.9 + 0.3 stops at 1.0, not 0.8,
    // and 0.1 - 0.3 stops at 0.0. Only the return to the start counts as a loop, so one loop is a
    // full trip there and back.
    struct Row {
        float pos;
        int loops;
    } rows[] = {{0.3f, 0}, {0.6f, 0}, {0.9f, 0}, {1.0f, 0}, {0.7f, 0},
                {0.4f, 0}, {0.1f, 0}, {0.0f, 1}, {0.3f, 1}};
    for (const Row& r : rows) {
        Step(1);
        EXPECT_NEAR(player.current.pos, r.pos, 1e-5);
        EXPECT_EQ(player.loopCount, r.loops);
    }
}

TEST_F(AnimScriptPlay, EventsAcrossAWrapAndHighIds) {
    Parsed p("anim run\n0-30\ncycle loop\nevent early 1-3\nevent late 27-29\nevent mid 14\n"
             "event high 10-20\nsoundevent tap 2\nsoundevent tip 28\n");
    OrnAnim* run = p.Entry("run");
    // InitEvents numbers by place in the list; "high" gets 40 and never fires.
    const char* names[41] = {};
    for (int i = 0; i < 40; i++)
        names[i] = "unused";
    names[0] = "early";
    names[1] = "late";
    names[2] = "mid";
    const char* list[42];
    for (int i = 0; i < 40; i++)
        list[i] = names[i];
    list[40] = "high";
    list[41] = nullptr;
    // The template is a local of this test, while the player belongs to the fixture and outlives
    // it. That is why the pointer is cleared at the end.
    OrnAnimScriptTemplate t = {};
    t.data = p.data;
    player.scriptTemplate = &t;
    player.InitEvents(list);
    EXPECT_EQ(run->events[3].id, 40);
    player.SetAnim(run, 1.0f, 0.0f, 0);
    // 30 frames take one second, so this step lands on frame 26.5. It passes "mid" at 14 and "tap"
    // at 2 but does not reach "tip" at 28.
    gUpdateTimeDelta = 26.5f / 30.0f;
    player.Animate(nullptr, -1); // 0 -> 26.5
    EXPECT_TRUE(player.CheckEvent(2));
    EXPECT_FALSE(player.CheckEvent(40));
    EXPECT_STREQ(player.GetSoundEvent(0), "tap");
    EXPECT_EQ(player.GetSoundEvent(1), nullptr);
    // The step covers two stretches, from 26.5 to the end and from the start to 2.5, so "late"
    // (27-29) and "early" (1-3) both fire. "mid" lies in neither, and its result from the step
    // before must be gone.
    gUpdateTimeDelta = 6.0f / 30.0f;
    player.Animate(nullptr, -1); // 26.5 -> 32.5 wraps to 2.5
    EXPECT_EQ(player.lastFrame, 26);
    EXPECT_EQ(player.frame, 2);
    EXPECT_TRUE(player.CheckEvent(0));
    EXPECT_TRUE(player.CheckEvent(1));
    EXPECT_FALSE(player.CheckEvent(2));
    EXPECT_FALSE(player.CheckEvent(40));
    // Sound events are listed in script order, not in the order they were passed: "tip" at 28 came
    // before the wrap, yet "tap" is still first.
    EXPECT_STREQ(player.GetSoundEvent(0), "tap");
    EXPECT_STREQ(player.GetSoundEvent(1), "tip");
    EXPECT_EQ(player.GetSoundEvent(2), nullptr);
    player.scriptTemplate = nullptr;
}

TEST_F(AnimScriptPlay, JumpAndSetFrame) {
    Parsed p("anim a\n10-40\nevent e 20-25\n");
    OrnAnim* a = p.Entry("a");
    // InitEvents is not called here, so the id is set by hand; CheckEvent is asked for this number
    // below.
    a->events[0].id = 3;
    player.SetAnim(a, 1.0f, 0.0f, 0);
    // Half of 10-40 is 10 + 0.5 * 30 = frame 25, and lastFrame is put one behind it, so a jump
    // does not count as passing the frames in between.
    player.JumpToPos(0.5f);
    EXPECT_EQ(player.frame, 25);
    EXPECT_EQ(player.lastFrame, 24);
    EXPECT_EQ(player.current.state, 0u);
    player.JumpToPos(1.0f);
    EXPECT_EQ(player.current.state, kAnimStateEnded);
    EXPECT_EQ(player.eventMask, 0u); // no events checked

    player.JumpToPos(0.0f);
    // Frame 19 is position (19 - 10) / 30 = 0.3. Unlike a jump, this moves lastFrame to the old
    // frame, so events between the two can fire.
    player.SetCurrentFrame(19.0f, false);
    EXPECT_NEAR(player.current.pos, 0.3f, 1e-6);
    EXPECT_EQ(player.lastFrame, 10);
    EXPECT_EQ(player.frame, 19);
    EXPECT_FALSE(player.CheckEvent(3));
    player.SetCurrentFrame(30.0f, false); // 19 -> 30 crosses 20-25
    EXPECT_TRUE(player.CheckEvent(3));
    // Cleared by hand, so that a bit seen afterwards could come only from the next call.
    player.eventMask = 0;
    player.SetCurrentFrame(35.0f, true); // keep: only events spanning frame 30
    EXPECT_EQ(player.frame, 30);
    EXPECT_FALSE(player.CheckEvent(3));
    // GetCurrentFrame follows the position, which did move to 35, while the frame field was kept
    // at 30.
    EXPECT_EQ(player.GetCurrentFrame(), 35);
}

TEST_F(AnimScriptPlay, SetLVEAnimWithoutAnimationSetsTheStateOnly) {
    OrnAnim a = MakeEntry(4, 34, kAnimCycleLoop, 1);
    // With a null animation there is no root position to read, but the entry still becomes current
    // at full weight, and its frames begin at 4 and 3 just as after SetAnim.
    player.SetLVEAnim(&a, nullptr, 0.0f);
    EXPECT_EQ(player.current.anim, &a);
    EXPECT_TRUE(player.lveActive);
    EXPECT_FLOAT_EQ(player.tween, 1.0f);
    EXPECT_EQ(player.frame, 4);
    EXPECT_EQ(player.lastFrame, 3);
}

using AnimScriptFiles = ModelTest;

TEST_F(AnimScriptFiles, SharesByNameAndCountsReferences) {
    Add("hero.bad", kScript);
    Start();
    OrnAnimScript_InitModule();
    OrnAnimScript a, b, c;
    // A failed Init leaves the player without a template, and Create returns null for the same
    // name.
    EXPECT_FALSE(a.Init("missing"));
    EXPECT_EQ(a.scriptTemplate, nullptr);
    EXPECT_EQ(OrnAnimScript::Create("missing"), nullptr);
    ASSERT_TRUE(a.Init("hero"));
    // Case and the ".bad" ending do not matter, so "HERO.bad" finds the template that "hero"
    // loaded. Init from another player shares that template too, which makes three references to
    // one template.
    ASSERT_TRUE(b.Init("HERO.bad"));
    ASSERT_TRUE(c.Init(&a));
    EXPECT_EQ(a.scriptTemplate, b.scriptTemplate);
    EXPECT_EQ(a.scriptTemplate->refCount, 3);
    EXPECT_EQ(OrnAnimScript_TemplateCount(), 1);
    EXPECT_STREQ(a.GetName(), "hero");
    EXPECT_STREQ(a.GetMeshName(), "hero");
    EXPECT_NE(a.GetAnim("walk"), nullptr);
    EXPECT_EQ(a.GetAnim(""), nullptr);
    // The script has four entries, numbered 0 to 3, so index 4 is the first one out of range and
    // gives null.
    EXPECT_EQ(a.GetAnim(4), nullptr);
    EXPECT_EQ(a.GetAnim(1), a.GetAnim("IDLE"));
    EXPECT_TRUE(a.Exists("hop"));
    // Before the first SetAnim a player counts as ended.
    EXPECT_EQ(a.current.state, kAnimStateEnded);
    EXPECT_GT(a.scriptTemplate->dataSize, 0);
    a.Deinit();
    b.Deinit();
    // Two of the three users are gone, but the template stays until the last one lets go.
    EXPECT_EQ(OrnAnimScript_TemplateCount(), 1);
    c.Deinit();
    EXPECT_EQ(OrnAnimScript_TemplateCount(), 0);
}

TEST_F(AnimScriptFiles, MoreThan256ScriptsInUseFail) {
    // The loop includes its upper bound, so there is one file more than there are template slots:
    // s0 to s256.
    for (int i = 0; i <= kAnimScriptTemplates; i++)
        Add(std::string("s").append(std::to_string(i)).append(".bad"), "anim a\n0-1\n");
    Start();
    OrnAnimScript_InitModule();
    static OrnAnimScript players[kAnimScriptTemplates + 1];
    for (int i = 0; i < kAnimScriptTemplates; i++)
        ASSERT_TRUE(players[i].Init(std::string("s").append(std::to_string(i)).c_str()));
    // This file exists, so only the full table can make Init fail. The name assumes
    // kAnimScriptTemplates is 256 and must change along with it.
    EXPECT_FALSE(players[kAnimScriptTemplates].Init("s256"));
    // Templates are counted for the whole module, not per test, so each player has to give its
    // reference back.
    for (int i = 0; i < kAnimScriptTemplates; i++)
        players[i].Deinit();
    EXPECT_EQ(OrnAnimScript_TemplateCount(), 0);
}

TEST_F(AnimScriptFiles, RootMotionAcrossAWrap) {
    // Two nodes: the root moves from (0, 0, 0) at frame 0 to (6, 0, 3) at frame 30.
    AddAnim("mover", "node Z_ROOT - 0 0 0\nnode Z_WORLD - 0 0 0\n"
                     "key Z_ROOT 0 0 0 0 0 0 0 1\nkey Z_ROOT 30 6 0 3 0 0 0 1\n");
    Start();
    Animation* anim = Animation::Create("mover", nullptr);
    ASSERT_NE(anim, nullptr);
    OrnAnim a = MakeEntry(0, 30, kAnimCycleLoop, 1);
    OrnAnimScript player;
    player.SetAnimation(anim);
    player.SetAnim(&a, 1.0f, 0.0f, 0);
    EXPECT_TRUE(player.lveActive);
    player.JumpToPos(0.9f);
    gUpdateTimeDelta = 0.2f;
    // The motion is the sum of two pieces. 0.9 to 1.0 is a tenth of (6, 0, 3), which is (0.6, 0,
    // 0.3), and 0.0 to 0.1 is the same again, so the total is (1.2, 0, 0.6). Subtracting the old
    // root position from the new one across the wrap would give x = 0.6 - 5.4 = -4.8, a jump
    // backwards.
    OrnVector4 d = player.Animate(anim, -1); // 0.9 -> 1.0, then 0.0 -> 0.1
    EXPECT_NEAR(d.x, 1.2f, 1e-4);
    EXPECT_NEAR(d.y, 0.0f, 1e-4);
    EXPECT_NEAR(d.z, 0.6f, 1e-4);
    EXPECT_NEAR(player.current.pos, 0.1f, 1e-5);
    EXPECT_EQ(player.loopCount, 1);
    anim->Destroy();
}

} // namespace
