// Event messages: the name table, loading a block, resolving the target and sending.
#include "game/triggers/eventmessage.h"

#include <cctype>

#include "tests/game/triggers/triggerfixture.h"

namespace {

// One expected table row. Rows are compared by index, so the order of kNames has to match
// EventMapStringTable as well as its names and ids.
struct NameRow {
    const char* name;
    int id;
};

// The designers' vocabulary, written out independently of the table under test.
const NameRow kNames[] = {
    {"Activate", 51},
    {"Deactivate", 52},
    {"UpdateOn", 43},
    {"UpdateOff", 44},
    {"Open", 53},
    {"Close", 54},
    {"Opened", 55},
    {"Closed", 56},
    {"ZorVanSpawn", 24},
    {"PlatformStart", 119},
    {"PlatformStop", 120},
    {"PlatformStopAtWaypoint", 121},
    {"PlatformCollapse", 122},
    {"PlatformTeleportToStart", 125},
    {"PlatformMoveToStart", 126},
    {"LeverFunctional", 135},
    {"LeverNotFunctional", 136},
    {"ScriptTrigger", 59},
    {"PlatformEnterTriggerArea", 123},
    {"PlatformExitTriggerArea", 124},
    {"EnterTriggerArea01", 128},
    {"ExitTriggerArea01", 129},
    {"TutorialOnCrate", 141},
    {"TutorialOnLadder", 142},
    {"TutorialNearGlorb", 143},
    {"Reset", 42},
    {"Pickup", 58},
    {"WaterPipeBlocked", 150},
    {"WaterPipeUnblocked", 151},
    {"SteamOn", 152},
    {"SteamOff", 153},
    {"WaterValveOff", 156},
    {"LaserOn", 167},
    {"LaserOff", 166},
    {"EnterShuttleTriggerArea01", 169},
    {"ExitShuttleTriggerArea01", 170},
    {"EnterShuttleTriggerArea02", 171},
    {"ExitShuttleTriggerArea02", 172},
    {"EnterShuttleTriggerArea03", 173},
    {"ExitShuttleTriggerArea03", 174},
    {"EnterShuttleTriggerArea04", 175},
    {"ExitShuttleTriggerArea04", 176},
    {"EnterShuttleTriggerArea05", 177},
    {"ExitShuttleTriggerArea05", 178},
    {"EnterShuttleTriggerArea06", 179},
    {"ExitShuttleTriggerArea06", 180},
    {"EnemyEnterShuttleTriggerArea01", 181},
    {"EnemyEnterShuttleTriggerArea02", 182},
    {"EnemyEnterShuttleTriggerArea03", 183},
    {"EnemyEnterShuttleTriggerArea04", 184},
    {"EnemyEnterShuttleTriggerArea05", 185},
    {"EnemyEnterShuttleTriggerArea06", 186},
    {"SetShield", 164},
};

// Returns the name in one of three casings: style 0 is all lower, 1 all upper, and 2 alternates
// starting with upper, so "Open" becomes "OpEn". Any other style leaves it unchanged.
std::string Cased(const char* s, int style) {
    std::string out = s;
    for (size_t i = 0; i < out.size(); i++) {
        // tolower and toupper are undefined for negative values other than EOF, which a plain char
        // can hold, hence the cast.
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (style == 0) out[i] = char(tolower(c));
        if (style == 1) out[i] = char(toupper(c));
        if (style == 2) out[i] = char(i % 2 ? tolower(c) : toupper(c));
    }
    return out;
}

TEST(EventMessageNames, EveryRowAnswersInAnyCaseAndTheTableEndsAfterIt) {
    // This must be fatal: the loop indexes kNames up to kEventMapStrings and would read past the
    // end of a shorter list.
    ASSERT_EQ(sizeof(kNames) / sizeof(kNames[0]), size_t(kEventMapStrings));
    for (int i = 0; i < kEventMapStrings; i++) {
        EXPECT_STREQ(EventMapStringTable[i].name, kNames[i].name) << "row " << i;
        for (int style = 0; style < 3; style++)
            EXPECT_EQ(GetMessageIdFromString(Cased(kNames[i].name, style).c_str()), kNames[i].id)
                << Cased(kNames[i].name, style);
    }
    // The table has one entry more than the count, and its null name marks the end.
    EXPECT_EQ(EventMapStringTable[kEventMapStrings].name, nullptr);
}

TEST(EventMessageNames, NoneEmptyNullAndUnknownNamesGiveNoMessage) {
    // "Activat" and "Activate " show that the whole string has to match: neither a prefix nor a
    // trailing space is accepted.
    for (const char* name : {"none", "NONE", "NoNe", "", "Activat", "Activate ", "Message"})
        EXPECT_EQ(GetMessageIdFromString(name), -1) << '"' << name << '"';
    EXPECT_EQ(GetMessageIdFromString(nullptr), -1);
}

class EventMessageTest : public TriggerTest {
  protected:
    // Parses `text` and returns its first line.
    OrnIniLine* FirstLine(const std::string& text) {
        OrnIni* ini = Ini(text, "block.lv3", kIniFlagNoEmptyLines);
        return ini->GetFirstLine();
    }
    // A registered receiver with a level-file ID.
    ReceiverProp* Receiver(int levelId) {
        ReceiverProp* p = ORN_NEW ReceiverProp();
        p->Init();
        p->id = levelId;
        OrnSceneManager::PropResolver_Add(p, "receiver");
        // The fixture keeps the pointer so that TearDown can delete the prop; tests must not
        // delete it themselves.
        owned.push_back(p);
        return p;
    }
    // The resolver is shut down while the props registered with it still exist, then the props go,
    // and the base fixture is torn down last.
    void TearDown() override {
        OrnSceneManager::PropResolver_Deinit();
        for (ReceiverProp* p : owned)
            Orn_Delete(p);
        TriggerTest::TearDown();
    }
    std::vector<ReceiverProp*> owned;
};

TEST_F(EventMessageTest, LoadLineTakesOnlyItsKeyKeepsTheLastMessageAndRewindsTheIni) {
    OrnIniLine* key = FirstLine("OnEnter\n{\nMessage = Open\nUnknown = 3\nMessage = close\n"
                                "TargetID = 7\n}\nNext = 1\n");
    ASSERT_NE(key, nullptr);
    EventMessage e;
    e.Init();
    // A line with another key is refused and leaves the message as Init made it, with id -1 and
    // target 0.
    EXPECT_FALSE(e.LoadLine(key, "OnExit"));
    EXPECT_EQ(e.id, -1);
    EXPECT_EQ(e.targetId, 0);
    EXPECT_TRUE(e.LoadLine(key, "onenter"));
    EXPECT_EQ(e.id, 54) << "the second Message line wins";
    EXPECT_EQ(e.targetId, 7);
    // Reading the block moves through the ini's lines, so LoadLine has to put the current line
    // back on the key. The line after the key is then "Next", not a child such as "Message".
    EXPECT_EQ(key->owner->currentLine, key);
    ASSERT_NE(key->owner->PeekNextLine(key), nullptr);
    EXPECT_TRUE(key->owner->PeekNextLine(key)->IsField("Next"));
}

TEST_F(EventMessageTest, ResolveAsksTheResolverExceptForMinusOne) {
    OrnSceneManager::PropResolver_Init();
    ReceiverProp* seven = Receiver(7);
    ReceiverProp* minusOne = Receiver(-1); // registered, yet -1 must not find it
    struct Case {
        int targetId;
        OrnProp* expected;
    };
    // Only 7 is both registered and allowed. Nothing is registered under 0 or 12345, while -1 has
    // a receiver and still has to resolve to null.
    const Case cases[] = {{7, seven}, {-1, nullptr}, {0, nullptr}, {12345, nullptr}};
    for (const Case& c : cases) {
        EventMessage e;
        e.Init();
        e.targetId = c.targetId;
        e.id = 53;
        e.Resolve();
        EXPECT_EQ(e.target, c.expected) << "TargetID " << c.targetId;
        EXPECT_EQ(e.Send(), c.expected != nullptr);
    }
    // The four sends leave a single message, the 53 from the first case.
    EXPECT_EQ(InboxOf(7), (std::vector<int>{53}));
    EXPECT_TRUE(InboxOf(-1).empty());
    (void)minusOne;
}

TEST_F(EventMessageTest, BlocksMissingAChildNeverSend) {
    OrnSceneManager::PropResolver_Init();
    Receiver(7);
    const char* blocks[] = {
        "OnEnter\n{\nTargetID = 7\n}\n",                  // no message
        "OnEnter\n{\nMessage = Open\n}\n",                // no target
        "OnEnter\n{\nMessage = none\nTargetID = 7\n}\n",  // "none"
        "OnEnter\n{\nMessage = Opne\nTargetID = 7\n}\n",  // misspelt
        "OnEnter\n{\nMessage = Open\nTargetID = 99\n}\n", // unknown target
        "OnEnter\n",                                      // no block at all
    };
    for (const char* text : blocks) {
        EventMessage e;
        e.Init();
        // LoadLine reports that the key matched, not that the block is usable, so it returns true
        // even for a bare "OnEnter". The defect only shows when Send returns false.
        EXPECT_TRUE(e.LoadLine(FirstLine(text), "OnEnter")) << text;
        e.Resolve();
        EXPECT_FALSE(e.Send()) << text;
    }
    EXPECT_TRUE(Inbox().empty());
}

TEST_F(EventMessageTest, SetTargetWiresAtRunTimeAndIgnoresANullProp) {
    ReceiverProp* a = Receiver(3);
    EventMessage e;
    e.Init();
    EXPECT_FALSE(e.Send());
    e.SetTarget(a, "Open");
    EXPECT_EQ(e.target, a);
    EXPECT_EQ(e.id, 53);
    // With a null prop the whole call is ignored, name included: the id stays 53 instead of
    // becoming the 54 of "Close".
    e.SetTarget(nullptr, "Close");
    EXPECT_EQ(e.target, a);
    EXPECT_EQ(e.id, 53);
    EXPECT_TRUE(e.Send());
    // An unknown name does replace the message although the target is valid: Send succeeded just
    // before and now refuses, so the inbox still holds one 53.
    e.SetTarget(a, "nothing such");
    EXPECT_FALSE(e.Send());
    EXPECT_EQ(InboxOf(3), (std::vector<int>{53}));
}

} // namespace
