// Cutscene events: finding the kind by name, reading the arguments, the actors an event may
// name, the one-frame requests, the set-up per level, and the end of a cutscene.
#include <cctype>
#include <cstring>
#include <string>

#include "engine/scene/scenemanager.h"
#include "game/effects/screeneffect.h"
#include "tests/game/gadgets/gadgetstub.h"
#include "tests/game/cutscene/eventsfixture.h"

namespace {

// The name with its letters' case flipped every other letter.
std::string MixedCase(const char* name) {
    // Odd positions go to upper case and even ones to lower, so "Particle" becomes "pArTiClE";
    // digits and underscores stay as they are.
    std::string s(name);
    for (size_t i = 0; i < s.size(); i++)
        s[i] = char(i % 2 ? toupper(s[i]) : tolower(s[i]));
    return s;
}

TEST(CutsceneEventTable, EveryNameFindsItsKindWithoutRegardToCase) {
    // There are as many kinds as rows. With each kind in range and none seen twice, the table must
    // cover every kind exactly once, so a new kind needs its own row.
    bool seen[kCEStrRows] = {};
    for (int r = 0; r < kCEStrRows; r++) {
        const CEStrRow& row = CEStrTable[r];
        ASSERT_GE(row.kind, 0);
        ASSERT_LT(row.kind, kCEStrRows);
        EXPECT_FALSE(seen[row.kind]) << row.name;
        seen[row.kind] = true;
        // The tail stands for an event's arguments: FindRow has to match the name at the front of
        // the text and ignore what follows it.
        std::string text = MixedCase(row.name) + " 0 x";
        int found = CutsceneEvents::FindRow(text.c_str());
        ASSERT_GE(found, 0) << text;
        // The comparison is by kind, because FindRow returns a row index and the order of the rows
        // need not follow the kinds.
        EXPECT_EQ(CEStrTable[found].kind, row.kind) << text;
    }
    const struct {
        const char* text;
        int kind; // -1: no match
    } cases[] = {
        {"particlestop 0", kCEParticleStop}, // the longest matching name wins over "Particle"
        {"Particle 3", kCEParticle},
        {"PARTICLE", kCEParticle},
        {"ShowToolbox", kCEShowTool},
        {"Rusko wags at Z_Tail", -1},
        {"Spark 0", -1},
        {"", -1},
        {" Flames 0", -1},
    };
    for (const auto& c : cases) {
        int row = CutsceneEvents::FindRow(c.text);
        // A negative row must be mapped to -1 before the table is read, or a text without a match
        // would index in front of CEStrTable.
        EXPECT_EQ(row < 0 ? -1 : CEStrTable[row].kind, c.kind) << c.text;
    }
    EXPECT_EQ(CutsceneEvents::FindRow(nullptr), -1);
    // The count is of conversions in a format string, so "%d %s" gives 2 and an empty format gives
    // 0.
    EXPECT_EQ(CutsceneEvents::CountFields("%d %s"), 2);
    EXPECT_EQ(CutsceneEvents::CountFields(""), 0);
}

// Sub-objects switched by name on the first actor; every bad form does nothing.
TEST_F(EventsTest, SubObjectsFollowTheirArgumentsAndActors) {
    Model* m = RigModel();
    const int visor = m->GetSubObjectIndex("B_visor");
    ASSERT_GE(visor, 0);
    // At 100 characters this name is meant to outgrow the event's name buffer; the strlen check in
    // the loop shows that the stored text still ends inside it.
    const std::string longName(100, 'B');
    const struct {
        std::string text;
        bool disables;
    } cases[] = {
        {"DisableSubObject 0 B_visor", true},
        {"disablesubobject 0 b_VISOR", true},
        {"DisableSubObject 0 B_visor extra words", true}, // fields past the format are not read
        {"DisableSubObject 0", false},                    // the name is missing
        {"DisableSubObject", false},
        {"DisableSubObject B_visor", false},
        {"DisableSubObject 0 Nope", false},
        {"DisableSubObject 3 B_visor", false},  // past the actor list
        {"DisableSubObject -1 B_visor", false}, // before it
        {"DisableSubObject 1 B_visor", false},  // an actor without an animation script
        {"DisableSubObject 0 " + longName, false},
    };
    for (const auto& c : cases) {
        // Each case starts with the visor on. Otherwise the state left by an earlier case that
        // disables it would pass for the result of this one.
        m->EnableSubObject(visor, true);
        Send(c.text.c_str());
        EXPECT_EQ(!m->IsSubObjectEnabled(visor), c.disables) << c.text;
        EXPECT_LT(strlen(ev.nameArg), size_t(CutsceneEvents::kNameArgMax)) << c.text;
    }
    Send("EnableSubObject 0 B_visor");
    EXPECT_TRUE(m->IsSubObjectEnabled(visor));
    // No event here names A_body, so it has to be on still: switching one sub-object leaves its
    // neighbour alone.
    EXPECT_TRUE(m->IsSubObjectEnabled(m->GetSubObjectIndex("A_body")));
}

// Kind 5 reads the whole string: exactly the kind's name and a sound's name (at most 20
// characters), which is resolved to a sound event.
TEST_F(EventsTest, PlaySoundReadsExactlyTwoFields) {
    // Static, so that the lambda below can write to it without a capture.
    static std::string asked;
    CutsceneEvents::pResolveSound = [](const char* name) {
        asked = name;
        // Two different answers tell a properly read "hum" (42) from any other name that reaches
        // the resolver (7).
        return asked == "hum" ? 42 : 7;
    };
    // The kind is matched by its prefix, but the first field is read as a whole word. That is why
    // "PlaySoundhum hum" still resolves "hum", while a third word makes the event do nothing. A
    // name of 40 characters reaches the resolver cut to 20.
    const struct {
        std::string text;
        int requested; // -1: nothing
        const char* name;
    } cases[] = {
        {"PlaySound hum", 42, "hum"},
        {"playsound   hum  ", 42, "hum"},
        {"PlaySound", -1, ""},
        {"PlaySound hum 3", -1, ""},
        {"PlaySound hum 3 4", -1, ""},
        {"PlaySound " + std::string(40, 'x'), 7, "xxxxxxxxxxxxxxxxxxxx"},
        {"PlaySoundhum hum", 42, "hum"},
    };
    for (const auto& c : cases) {
        // Both results are cleared for each case, so an event that does nothing shows as an empty
        // name and -1, not as the previous case's values.
        asked.clear();
        ev.requestedSound = -1;
        Send(c.text.c_str());
        EXPECT_EQ(ev.requestedSound, c.requested) << c.text;
        EXPECT_EQ(asked, c.name) << c.text;
    }
}

TEST_F(EventsTest, ParticlesRiseAtTheNumberedPointsOfTheActor) {
    Send("Particle 0");
    ASSERT_EQ(light.made.size(), 10u) << "five at each of r_01_glow and r_02_glow";
    Model* m = RigModel();
    OrnVector3 a = m->GetRefPointWorldPosition(m->GetRefPointIndex("r_01_glow"));
    OrnVector3 b = m->GetRefPointWorldPosition(m->GetRefPointIndex("r_02_glow"));
    for (int i = 0; i < 10; i++) {
        // The particles come grouped by point: indices 0 to 4 at r_01_glow, then 5 to 9 at
        // r_02_glow.
        const OrnVector3& at = i < 5 ? a : b;
        EXPECT_FLOAT_EQ(light.made[i]->p.position.x, at.x) << i;
        EXPECT_FLOAT_EQ(light.made[i]->p.position.y, at.y) << i;
    }
    // Actors without the points, a missing actor and a missing system give nothing.
    for (const char* text : {"Particle 2", "Particle 1", "Particle 9", "Particle"})
        Send(text);
    EXPECT_EQ(light.made.size(), 10u);
    // With the system gone the event must return without using the pointer, and the total stays at
    // the ten made before.
    gb.lightParticleSystem = nullptr;
    Send("Particle 0");
    EXPECT_EQ(AllMade(), 10u);
}

// A gadget that records its calls, fire included.
class FakeGadget : public GadgetStub {
  public:
    // A model of its own, for the placement on the hand.
    FakeGadget() : GadgetStub(1) { model = Model::Create("puppet", "puppet"); }
    // The constructor made this model for the fake alone, so it is destroyed here when the gadget
    // goes.
    ~FakeGadget() override {
        if (model) model->Destroy();
    }
    int fired = 0;
    OrnVector3 direction;
    // Stores the last direction and counts the shots, and checks on each call that the event fires
    // in mode 0.
    bool Fire(int mode, const OrnVector3& d) override {
        EXPECT_EQ(mode, 0);
        fired++;
        direction = d;
        return true;
    }
};

TEST_F(EventsTest, ShowToolTakesTheGadgetOutOnceWhileShownEveryFrame) {
    // The gadget already held is freed first, as the next lines overwrite its pointer. From then
    // on the fake is released through ev.gadget as well.
    Weapon_Free(ev.gadget);
    FakeGadget* gadget = ORN_NEW FakeGadget();
    ev.gadget = gadget;
    // Frames: 1 shown, 2 shown, 3 not, 4 shown.
    const bool shown[] = {true, true, false, true};
    // Running totals after each frame. Take-out happens when the gadget is shown after a frame
    // without it, so frame 2 adds nothing and frame 4 counts again after the gap in frame 3.
    // Drawing adds one for each shown frame.
    const int takenOut[] = {1, 1, 1, 2};
    const int drawn[] = {1, 2, 2, 3};
    for (int f = 0; f < 4; f++) {
        // The request holds for one Draw, so a script has to send it again each frame to keep the
        // gadget in view.
        if (shown[f]) Send("ShowTool");
        ev.Draw();
        EXPECT_EQ(gadget->calls[GadgetStub::kOpTakeOut], takenOut[f]) << f;
        EXPECT_EQ(gadget->calls[GadgetStub::kOpResetAfterDeath], takenOut[f]) << f;
        EXPECT_EQ(gadget->calls[GadgetStub::kOpDraw], drawn[f]) << f;
    }
    // Placed on the hand node each frame it is shown.
    Matrix handMatrix;
    ASSERT_TRUE(CutsceneEvents_BoneMatrix(RigModel(), "Z_DX1_weapon", &handMatrix));
    ASSERT_NE(gadget->model, nullptr);
    for (int r = 0; r < 4; r++)
        for (int k = 0; k < 4; k++)
            EXPECT_FLOAT_EQ(gadget->model->placement.m[r][k], handMatrix.m[r][k]) << r << k;
    // Updates keep step with the draws: three shown frames out of four.
    EXPECT_EQ(gadget->calls[GadgetStub::kOpUpdate], 3);
    // It fires along the hand's negated X axis.
    Send("Shoot");
    EXPECT_EQ(gadget->fired, 1);
    Matrix hand;
    ASSERT_TRUE(CutsceneEvents_BoneMatrix(RigModel(), "Z_DX1_weapon", &hand));
    EXPECT_FLOAT_EQ(gadget->direction.x, -hand.GetXAxis().x);
    EXPECT_FLOAT_EQ(gadget->direction.y, -hand.GetXAxis().y);
    // Without a gadget both do nothing.
    Weapon_Free(ev.gadget);
    // Weapon_Free takes the pointer itself, so the member is set to null here; the two events
    // after it then meet the case of no gadget.
    ev.gadget = nullptr;
    Send("ShowTool");
    Send("Shoot");
    EXPECT_FALSE(ev.gadgetShown);
}

TEST_F(EventsTest, ASoundPlaysOnlyInTheFramesThatAskForIt) {
    Send("PlaySound hum");
    // The first Update uses up the request and passes on 42. The second finds none and passes on
    // -1, so each of the three updates leaves one record to check.
    ev.Update(false);
    ev.Update(false);
    Send("PlaySound hum");
    ev.Update(true); // the clock stands: the voice is kept at volume 0
    ASSERT_EQ(EventsSounds().size(), 3u);
    EXPECT_EQ(EventsSounds()[0].sound, 42);
    EXPECT_EQ(EventsSounds()[0].volume, -1) << "the event's own volume";
    EXPECT_EQ(EventsSounds()[1].sound, -1) << "the next frame stops it";
    EXPECT_EQ(EventsSounds()[2].sound, 42);
    EXPECT_EQ(EventsSounds()[2].volume, 0);
    EXPECT_EQ(ev.requestedSound, -1);
}

TEST_F(EventsTest, TheZoneIsOutOfPlayOnlyWhileTheEventRuns) {
    OrnSceneManager* scene = new OrnSceneManager();
    // Two groups are excluded beforehand, to show that the zone's bit is added to the mask and
    // later removed without disturbing the others.
    scene->excludedGroups = 0x3;
    gb.sceneManager = scene;
    Send("DisableZone");
    ev.Update(false);
    EXPECT_EQ(scene->excludedGroups, 0x3u | kCutsceneZoneGroupBit);
    ev.Update(false);
    EXPECT_EQ(scene->excludedGroups, 0x3u);
    Send("DisableZone");
    ev.Update(false);
    // End lifts the exclusion by itself. No further Update runs after the last event, so the bit
    // would otherwise outlive the cutscene.
    ev.End();
    EXPECT_EQ(scene->excludedGroups, 0x3u);
    EXPECT_FALSE(ev.zoneOff);
    // The global is cleared before the delete, so that it never points at a freed manager.
    gb.sceneManager = nullptr;
    delete scene;
}

TEST_F(EventsTest, DrawnRequestsLastOneFrame) {
    ev.flareRequested = ev.beamRequested = true;
    Send("EnvDome 0");
    // Taking the override also clears it, which is why the second call gives null; TakeStatic does
    // the same with its flag.
    EXPECT_EQ(ev.TakeDomeOverride(), RigModel());
    EXPECT_EQ(ev.TakeDomeOverride(), nullptr);
    Send("ShowStatic");
    EXPECT_EQ(ev.TakeStatic(), ev.staticMaterial);
    EXPECT_FALSE(ev.staticFlag);
    ev.extraPropShown = true;
    ev.flames = true;
    // Draw ends the frame's requests. The flames flag moves into flamesLast, so the next frame can
    // tell that they were burning in this one.
    ev.Draw();
    EXPECT_FALSE(ev.flareRequested);
    EXPECT_FALSE(ev.beamRequested);
    EXPECT_FALSE(ev.extraPropShown);
    EXPECT_FALSE(ev.flames);
    EXPECT_TRUE(ev.flamesLast);
    // The extra prop of level "w5a" only: none here.
    Send("AttachCat 0");
    EXPECT_FALSE(ev.extraPropShown);
}

TEST_F(EventsTest, ResetClearsTheCutscenesState) {
    // Every field is first given a value other than its reset value, so one that Reset missed
    // would show.
    ev.gadgetShown = ev.gadgetShownLast = ev.staticFlag = ev.flames = ev.flamesLast = true;
    ev.zoneOff = ev.extraPropShown = true;
    ev.actorIndex = ev.secondActorIndex = 2;
    ev.requestedSound = 42;
    ev.domeOverride = RigModel();
    ev.flareAngle = ev.spiralAngle = ev.dustRingRadius = 3.0f;
    for (float& f : ev.spiralOffset)
        f = 5.0f;
    ev.Reset();
    EXPECT_FALSE(ev.gadgetShown || ev.gadgetShownLast || ev.staticFlag || ev.flames ||
                 ev.flamesLast || ev.zoneOff || ev.extraPropShown);
    EXPECT_EQ(ev.actorIndex, -1);
    EXPECT_EQ(ev.secondActorIndex, -1);
    EXPECT_EQ(ev.requestedSound, -1);
    EXPECT_EQ(ev.domeOverride, nullptr);
    // The three were set to 3, so one left uncleared would make the sum 3 instead of 0.
    EXPECT_EQ(ev.flareAngle + ev.spiralAngle + ev.dustRingRadius, 0.0f);
    EXPECT_EQ(ev.spiralOffset[0] + ev.spiralOffset[1] + ev.spiralOffset[2], 0.0f);
    EXPECT_EQ(ev.spiralOffset[3], 5.0f) << "the reset leaves the fourth float";
}

TEST_F(EventsTest, InitPerLevel) {
    const struct {
        int level;
        int gadgetSlot; // -1: none
        bool zap, trails;
    } cases[] = {
        {0, 0, false, false}, {1, 1, false, false}, {3, -1, false, false},
        {6, 0, false, false}, {7, 3, false, false}, {9, -1, true, false},
        {10, 4, false, true}, {11, -1, true, true}, {12, -1, false, false},
    };
    for (const auto& c : cases) {
        // Deinit releases what the previous Init made, and the level number has to be set before
        // Init, which chooses the gadget, zap material and trails by it.
        ev.Deinit();
        gb.levelNumber = c.level;
        ev.Init();
        // This stops the test on a mismatch, so below a gadget implies a slot of 0 or more and
        // kNames is not indexed with -1.
        ASSERT_EQ(ev.gadget != nullptr, c.gadgetSlot >= 0) << c.level;
        static const char* const kNames[] = {"LightGun", "MagneticTurner", "GustBuster",
                                             "BubbleGumGun", "VantrelDuplicator"};
        if (ev.gadget) {
            EXPECT_STREQ(ev.gadget->GetName(), kNames[c.gadgetSlot]) << c.level;
        }
        EXPECT_EQ(ev.zapMaterial != nullptr, c.zap) << c.level;
        EXPECT_EQ(ev.trailsMade, c.trails) << c.level;
        EXPECT_EQ(ev.actorIndex, -1);
        EXPECT_EQ(ev.requestedSound, -1);
    }
}

TEST_F(EventsTest, InfraRedLastsUntilTheEnd) {
    // The flag is static and could still be set from an earlier test.
    ScreenEffect::bInfraRed = false;
    Send("Infrared");
    EXPECT_TRUE(ScreenEffect::bInfraRed);
    // Reset clears the state of a cutscene but leaves this flag on; End is what turns it off.
    ev.Reset();
    EXPECT_TRUE(ScreenEffect::bInfraRed);
    ev.End();
    EXPECT_FALSE(ScreenEffect::bInfraRed);
}

// An unknown event is reported once per script.
TEST_F(EventsTest, UnknownEventsAreIgnored) {
    Send("Rusko wags at Z_Tail");
    // The flag remembers that the report was made. It stays set through the second unknown event,
    // and Reset clears it so that the next script can report again.
    EXPECT_TRUE(ev.warnedUnknown);
    Send("Rusko wags at Z_Tail");
    ev.Reset();
    EXPECT_FALSE(ev.warnedUnknown);
    EXPECT_EQ(AllMade(), 0u);
}

} // namespace
