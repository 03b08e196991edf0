// The cutscene script reader: sections into tables, names resolved once, defaults for what
// is missing, and data outside the script model cut or skipped without reading or writing
// outside the tables.
#include <cmath>
#include <string>

#include "tests/engine/sound/soundfixture.h"
#include "tests/game/cutscene/trellifixture.h"

namespace {

// Fixture for reading script text. SetUp puts the "puppet" actor files on the disc and starts it
// once; a test then passes whole scripts to Load and checks the player's tables. No test calls
// Play, so the values are those the reader leaves behind.
class TrelliScript : public TrelliTest {
  protected:
    void SetUp() override {
        TrelliTest::SetUp();
        AddActorFiles("puppet");
        StartDisc();
    }
};

// The first line under the section header is not an actor entry, so the table gets two actors, not
// three. Tests append further sections to this text. The model name is accepted with an extension,
// as in "puppet.bad".
const char kTwoActors[] = "[ACTOR_DATA]\n"
                          "heading\n"
                          "a = Pilot, puppet.bad\n"
                          "b = Mech, PUPPET\n";

TEST_F(TrelliScript, TotalLengthCountsActorAndCameraBarsOnly) {
    // The sound bar would end at 900 and the event at 500, yet neither lengthens the cutscene.
    Load("[MEM_SFX]\nlong = 0, 900\n[EVENTS]\ne\n{\nstart = 0\nlength = 500\n}\n");
    EXPECT_EQ(player.totalLength, 0);
    Load(std::string(kTwoActors) +
         "[ACTORS]\nPilot\n{\nPilot_Body\n{\nBars\n{\nwalk = x\n{\nstart = 30\nlength = "
         "100\n}\n}\n}\n}\n"
         "[CAMERA]\nc\n{\nstart = 0\nlength = 90\n}\n");
    // The total is the latest end of a bar, not a sum over bars: the body bar ends at 30 + 100 =
    // 130, the camera bar at 0 + 90 = 90.
    EXPECT_EQ(player.totalLength, 130);
    // A sum beyond the int range stops at its largest value.
    Load("[CAMERA]\nc\n{\nstart = 2147483000\nlength = 2147483000\n}\n");
    // Start plus length is 4294966000 here. Wrapped to 32 bits it would be -1296, a negative
    // length, which is why the sum has to saturate.
    EXPECT_EQ(player.totalLength, 2147483647);
}

TEST_F(TrelliScript, CameraNodesAndEnvelopes) {
    // In "env" the first number is the count of keys and the rest are time and value pairs. A
    // "node" line holds six numbers, shared between the eye spline and the target spline.
    Load(
        "[CAMERA_NODES]\n"
        "Wide\n{\nFromFOV = 90\nToFOV = 30\nNearPlane = 2\nFarPlane = 99\nenv = 2, 0, 0, 1, 1\n"
        "node = 1, 2, 3, 4, 5, 6\nnode = 7, 8, 9, 10, 11, 12\n}\n"
        "Bare\n{\n}\n"
        "Many\n{\nenv = 12, 0,0, .1,1, .2,2, .3,3, .4,4, .5,5, .6,6, .7,7, .8,8, .9,9, 1,10, 1,11\n"
        "}\n"
        "Short\n{\nenv = 5, 0, 0, 1, 1\n}\n"
        "[CAMERA]\nx\n{\nBarName = wide\n}\ny\n{\nBarName = nothing\n}\n");
    ASSERT_EQ(player.cameraNodeCount, 4);
    const NyxTP_CameraNode& wide = player.cameraNodes[0];
    EXPECT_STREQ(wide.name, "Wide");
    // Scripts give angles in degrees and the table holds radians: 90 becomes pi / 2, and 30
    // becomes pi / 6.
    EXPECT_FLOAT_EQ(wide.fromFOV, 1.5707963f);
    EXPECT_NEAR(wide.toFOV, 0.5235988f, 1e-6);
    EXPECT_FLOAT_EQ(wide.nearPlane, 2.0f);
    EXPECT_FLOAT_EQ(wide.farPlane, 99.0f);
    ASSERT_EQ(wide.envelope.keyCount, 2);
    EXPECT_FLOAT_EQ(wide.envelope.GetValue(0.3f), 0.3f); // the identity curve
    EXPECT_EQ(wide.eyeSpline.numNodes, 2);
    // The sixth number of the second "node" line is the z of the second target point.
    EXPECT_FLOAT_EQ(wide.targetSpline.nodes[1].pos.z, 12.0f);
    const NyxTP_CameraNode& bare = player.cameraNodes[1];
    // Defaults for an empty block: both fields of view 45 degrees (0.7853982 radians), planes at
    // 30 and 30000, and no envelope keys or spline nodes.
    EXPECT_FLOAT_EQ(bare.fromFOV, 0.7853982f);
    EXPECT_FLOAT_EQ(bare.toFOV, 0.7853982f);
    EXPECT_FLOAT_EQ(bare.nearPlane, 30.0f);
    EXPECT_FLOAT_EQ(bare.farPlane, 30000.0f);
    EXPECT_EQ(bare.envelope.keyCount, 0);
    EXPECT_EQ(bare.eyeSpline.numNodes, 0);
    // Twelve pairs: the first ten; a count above the pairs present: the pairs present.
    EXPECT_EQ(player.cameraNodes[2].envelope.keyCount, 10);
    // Index 9 holds the pair ".9,9"; the pairs with values 10 and 11 are dropped.
    EXPECT_FLOAT_EQ(player.cameraNodes[2].envelope.keys[9].value, 9.0f);
    EXPECT_EQ(player.cameraNodes[3].envelope.keyCount, 2);
    // A bar whose node name is unknown still takes its place in the table, with a null node, so
    // code that reads the bars must expect null.
    ASSERT_EQ(player.cameraBarCount, 2);
    EXPECT_EQ(player.cameraBars[0].node, &player.cameraNodes[0]); // names without case
    EXPECT_EQ(player.cameraBars[1].node, nullptr);
}

TEST_F(TrelliScript, EventsTextsAndSections) {
    const std::string data = "[EVENT_DATA]\n"
                             "Hello = \"Play <b>Actor_Pilot</b>  Node_Z_Head now\"\n"
                             "Bye = plain\n";
    Load(data + "[EVENT_3]\nb\n{\nBarName = bye\nstart = 7\n}\n"
                "[EVENT_0]\na\n{\nBarName = HELLO\nstart = 1\nlength = 2\nbreaker = 1\n}\n"
                "c\n{\nBarName = missing\n}\n");
    ASSERT_EQ(player.eventDataCount, 2);
    // The text is cleaned as it is read: the quotes and tags go, "Actor_" and "Node_" are cut from
    // their words, and the double space becomes one.
    EXPECT_STREQ(player.eventData[0].text, "Play Pilot Z_Head now");
    ASSERT_EQ(player.eventCount, 3); // gathered in section number order
    EXPECT_EQ(player.events[0].data, &player.eventData[0]);
    EXPECT_EQ(player.events[0].start, 1);
    EXPECT_EQ(player.events[0].length, 2);
    EXPECT_TRUE(player.events[0].breaker);
    EXPECT_FALSE(player.events[0].fired);
    // An event naming no known text is kept with null data instead of being dropped.
    EXPECT_EQ(player.events[1].data, nullptr);
    EXPECT_EQ(player.events[2].data, &player.eventData[1]);
    EXPECT_EQ(player.events[2].start, 7);
    // "EVENTS" is preferred over the numbered sections.
    Load(data + "[EVENT_0]\na\n{\nBarName = Hello\n}\n[EVENTS]\nz\n{\nBarName = Bye\n}\n");
    // The second Load replaces the tables of the first, and the event in "EVENT_0" is ignored, so
    // only the one from "EVENTS" is left.
    ASSERT_EQ(player.eventCount, 1);
    EXPECT_EQ(player.events[0].data, &player.eventData[1]);
}

// The cleaning is done in place and returns its argument, so each case is copied to a writable
// buffer. In "MyActor_Z Node_" the first word loses "MyActo" and leaves "r_Z"; the second loses
// all of "Node_", but the space before it stays.
TEST_F(TrelliScript, RemoveHTMLTags) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Play <b>Actor_Pilot</b>  Node_Z_Head now", "Play Pilot Z_Head now"},
        {"  lead and trail  ", "lead and trail"},
        {"<i>x</i><u>y</u>", "xy"},
        {"MyActor_Z Node_", "r_Z "}, // the first six characters go, wherever "Actor_" is
        {"open <tag never closed", "open"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string buffer = c.in;
        EXPECT_EQ(NyxTrelliPlayer::RemoveHTMLTags(buffer.data()), buffer.data());
        EXPECT_STREQ(buffer.c_str(), c.out.c_str()) << c.in;
    }
    EXPECT_EQ(NyxTrelliPlayer::RemoveHTMLTags(nullptr), nullptr);
    // A cleaned text longer than 127 characters keeps its first 127.
    std::string longText(300, 'a');
    // The space makes words of 200 and 99 characters, so the cut at 127 falls inside the first
    // word.
    longText[200] = ' ';
    NyxTrelliPlayer::RemoveHTMLTags(longText.data());
    EXPECT_EQ(strlen(longText.c_str()), 127u);
}

TEST_F(TrelliScript, ActorsBarsAndLookTargets) {
    // The part of a block's name after the underscore selects the kind of bar, and the part before
    // it is free. Actor names match without case: "pilot" finds "Pilot".
    Load(std::string(kTwoActors) +
         "[ACTORS]\n"
         "pilot\n{\n"
         "X_Look\n{\nBars\n{\nMECH_left = s\n{\nstart = 1\nlength = 5\n}\n"
         "Nobody_x = s\n{\n}\nmech = s\n{\n}\n}\n}\n"
         "Y_body\n{\nBars\n{\nwalk = s\n{\n}\n}\n}\n" // suffixes are case-sensitive
         "Z_Body\n{\nBars\n{\nWALK = s\n{\nbreaker = on\n}\nfly = s\n{\n}\n}\n}\n"
         "P_Pos\n{\nBars\n{\nnowhere = s\n{\n}\n}\n}\n"
         "Q_Lips\n{\n}\n" // no "Bars": skipped
         "}\n"
         "Ghost\n{\nG_Body\n{\nBars\n{\nwalk = s\n{\nstart = 5000\n}\n}\n}\n}\n"); // no such actor
    ASSERT_EQ(player.actorCount, 2);
    NyxTP_Actor& pilot = player.actors[0];
    EXPECT_STREQ(pilot.name, "Pilot");
    ASSERT_NE(pilot.animScript, nullptr);
    ASSERT_EQ(pilot.lookBarCount, 3);
    EXPECT_EQ(pilot.lookBars[0].target, &player.actors[1]); // "MECH" cut at the first "_"
    EXPECT_EQ(pilot.lookBars[0].start, 1);
    EXPECT_EQ(pilot.lookBars[1].target, nullptr);
    EXPECT_EQ(pilot.lookBars[2].target, &player.actors[1]);
    // Both bars come from "Z_Body"; the one under "Y_body" is not read.
    ASSERT_EQ(pilot.bodyBarCount, 2);
    // Animation names also match without case: "WALK" finds "walk".
    EXPECT_EQ(pilot.bodyBars[0].anim, pilot.animScript->GetAnim("walk"));
    // The word "on" counts as true for a flag, as 1 does elsewhere.
    EXPECT_TRUE(pilot.bodyBars[0].breaker);
    EXPECT_FLOAT_EQ(pilot.bodyBars[0].weight, 1.0f);
    EXPECT_EQ(pilot.bodyBars[1].anim, nullptr);
    ASSERT_EQ(pilot.posBarCount, 1);
    EXPECT_EQ(pilot.posBars[0].path, nullptr);
    EXPECT_EQ(pilot.lipsBarCount, 0);
    // The look bar that starts at 1 and lasts 5 ends last, at 6. Had Ghost's bar been read, its
    // start of 5000 would have raised the total.
    EXPECT_EQ(player.totalLength, 6); // the unknown actor's bar is not read
    // While a bar runs, this holds its index within its kind; -1 means that none is running.
    for (int k = 0; k < kTPBarKinds; k++)
        EXPECT_EQ(pilot.running[k], -1);
    EXPECT_FLOAT_EQ(pilot.lookDirection.z, 1.0f);
    EXPECT_FLOAT_EQ(pilot.bodyBlend, 1.0f);
}

TEST_F(TrelliScript, PathsFlagsAndMissingScripts) {
    Load("[ACTOR_DATA]\nh\n"
         "a = Pilot, puppet.bad\n{\ndropshadow = 1\nLitFromGround = 2\nLitFromGround = 0\n"
         "Paths\n{\nRun\n{\nstride = 2\nAimAtPath = true\nenv = 2, 0, 0, 1, 1\n"
         "pos = 0, 0, 0\npos = 10, 0, 0\nrot = 0, 1, 0\nrot = 0, 2, 0\nrot = 0, 3, 0\n}\n"
         "Idle\n{\n}\n}\n}\n"
         "b = Lost, nosuch.bad\n"
         "[ACTORS]\nPILOT\n{\nP_Pos\n{\nBars\n{\nrun = s\n{\nlength = 3\n}\n}\n}\n}\n"
         "lost\n{\nL_Body\n{\nBars\n{\nwalk = s\n{\nlength = 4\n}\n}\n}\n}\n");
    ASSERT_EQ(player.actorCount, 2);
    NyxTP_Actor& pilot = player.actors[0];
    // The comparison covers the whole flag word: after "LitFromGround" is given as 2 and then 0,
    // its bit is clear and only the shadow bit remains.
    EXPECT_EQ(pilot.flags, u32(kTPActorDropShadow));
    EXPECT_EQ(pilot.headNode, 1);
    EXPECT_EQ(pilot.lipNode, 2);
    EXPECT_EQ(pilot.headAnimNode, 3);
    ASSERT_EQ(pilot.pathCount, 2);
    const NyxTP_Path& run = pilot.paths[0];
    EXPECT_FLOAT_EQ(run.stride, 2.0f);
    EXPECT_TRUE(run.aimAtPath);
    EXPECT_EQ(run.posSpline.numNodes, 2);
    EXPECT_EQ(run.rotSpline.numNodes, 2); // the third "rot" finds no room
    EXPECT_EQ(pilot.posBars[0].path, &pilot.paths[0]);
    // "Idle" is empty and shows the defaults: stride 1 and no aiming along the path.
    EXPECT_FLOAT_EQ(pilot.paths[1].stride, 1.0f);
    EXPECT_FALSE(pilot.paths[1].aimAtPath);
    // The actor whose script is missing stays, with its bars but no model.
    NyxTP_Actor& lost = player.actors[1];
    EXPECT_EQ(lost.animScript, nullptr);
    EXPECT_EQ(lost.headNode, -1);
    ASSERT_EQ(lost.bodyBarCount, 1);
    EXPECT_EQ(lost.bodyBars[0].anim, nullptr);
    // Lost's bar of length 4 counts although it has no animation, and outlasts Pilot's path bar of
    // length 3.
    EXPECT_EQ(player.totalLength, 4);
}

TEST_F(TrelliScript, LoudnessTracksAndSubObjects) {
    // Tracks are matched to voice bars by order, not by name: "t0" goes to the first bar, "t1" to
    // the second, and "t2" has no bar left.
    Load(std::string(kTwoActors) +
         "[ACTORS]\nPilot\n{\n"
         "AWFS\n{\nearly\n{\nd = 1, 2,\n}\n}\n" // before the voice bars: no track
         "P_Voice\n{\nBars\n{\n\"Hi there\" = s\n{\nlength = 4\n}\nsecond = s\n{\n}\n}\n}\n"
         "AWFS\n{\nt0\n{\nd = 10, 20, 30,\nd = 40, 50\nd = 300, -5, 0,\n}\n"
         "t1\n{\nd = 7, 8\n}\nt2\n{\nd = 9, 9,\n}\n}\n"
         "SubObjs\n{\nflags = 0, 1, 1, 1, 1\n}\n"
         "}\n");
    NyxTP_Actor& pilot = player.actors[0];
    ASSERT_EQ(pilot.voiceBarCount, 2);
    // The key of a voice bar is the spoken line itself; quotes let it contain spaces.
    EXPECT_STREQ(pilot.voiceBars[0].line, "Hi there");
    EXPECT_EQ(pilot.voiceBars[0].subtitleSlot, -1);
    const NyxTP_VoiceBar& v = pilot.voiceBars[0];
    // A trailing comma keeps every item; without it the last one is lost; out of range clamps.
    ASSERT_EQ(v.amplitudeCount, 7);
    const int expected[] = {10, 20, 30, 40, 255, 0, 0};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(v.amplitudes[i], expected[i]) << i;
    // "7, 8" has no trailing comma, so only 7 is kept.
    ASSERT_EQ(pilot.voiceBars[1].amplitudeCount, 1); // only as many tracks as voice bars
    EXPECT_EQ(pilot.voiceBars[1].amplitudes[0], 7);
    Model* model = pilot.animScript->model;
    ASSERT_NE(model, nullptr);
    // The script lists five flags for a model with two sub-objects. The first two apply in order,
    // 0 disabling and 1 enabling, and the rest have no effect.
    ASSERT_EQ(model->GetNmbrOfSubObjects(), 2);
    EXPECT_FALSE(model->IsSubObjectEnabled(0));
    EXPECT_TRUE(model->IsSubObjectEnabled(1));
}

TEST_F(TrelliScript, SoundBarsLookTheirSoundsUpInTheLoadedBanks) {
    Host_Settings().headless = true;
    Host_Settings().audioOut.clear();
    AI_SetManualPacing(TRUE);
    Sound_InitModule();
    std::vector<u8> bank = MakeBank({Pcm16("step", 64, 100), Pcm16("Door", 64, 200)});
    // Sound ids are resolved while the script is read, so the bank must be loaded before Load. The
    // value returned is the id of the bank's first sound, and the next sound has the id after it.
    int first = Sound_LoadBankFromMemory(bank.data(), 0, u32(bank.size()));
    ASSERT_GT(first, 0);
    Load("[MEM_SFX]\ndoor.wav = 5, 10\nSTEP = 1, 2\nmissing.wav = 3, 4\n"
         "[DYNAMIC_SFX]\nstep.gsb = 0, 300\n");
    ASSERT_EQ(player.memSoundBarCount, 3);
    EXPECT_STREQ(player.memSoundBars[0].name, "door.wav"); // as written
    // "door.wav" finds "Door", the second sound in the bank: the lookup ignores case and the
    // extension, though the bar keeps its name unchanged.
    EXPECT_EQ(player.memSoundBars[0].soundId, first + 1);
    EXPECT_EQ(player.memSoundBars[0].start, 5);
    EXPECT_EQ(player.memSoundBars[0].length, 10);
    EXPECT_EQ(player.memSoundBars[0].voice, -1);
    EXPECT_EQ(player.memSoundBars[1].soundId, first);
    // A sound that no bank holds gives -1, and the bar stays in the table.
    EXPECT_EQ(player.memSoundBars[2].soundId, -1);
    ASSERT_EQ(player.dynamicSoundBarCount, 1);
    EXPECT_EQ(player.dynamicSoundBars[0].soundId, -1); // streamed: not looked up
    EXPECT_EQ(player.dynamicSoundBars[0].length, 300);
    Sound_DeinitModule();
}

} // namespace
