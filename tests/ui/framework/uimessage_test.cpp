// Messages and events: the names, reading event blocks, resolving and sending, and how the
// base element and the container treat messages.
#include "tests/ui/framework/uifixture.h"

namespace {

using UIMessageTest = UITest;

// A message's id is its place in this list, and upper or lower case makes no difference. The
// accepted spelling is "deactive"; "Deactivate" is unknown and gives 0, the same as "none" or a
// null name. The argument type depends on the id: SetSelection (12) takes a number, ChangeScreen
// (13) and PushScreen (14) an element.
TEST(UIMessageNames, SixteenNamesWithoutCase) {
    const char* names[] = {"none",         "RESET",        "Show",       "hide",
                           "enable",       "Disable",      "activate",   "deactive",
                           "select",       "Deselect",     "selectnext", "SELECTPREVIOUS",
                           "SetSelection", "changescreen", "PushScreen", "popscreen"};
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(UIMessage_FromName(names[i]), i) << names[i];
    EXPECT_EQ(UIMessage_FromName("Deactivate"), 0);
    EXPECT_EQ(UIMessage_FromName(nullptr), 0);
    EXPECT_EQ(UIMessage_ArgType(12), kUIArgInt);
    EXPECT_EQ(UIMessage_ArgType(13), kUIArgObject);
    EXPECT_EQ(UIMessage_ArgType(14), kUIArgObject);
    EXPECT_EQ(UIMessage_ArgType(kUIMessageExitDone), kUIArgNone);
}

// A screen whose OnEnter event is read from a block and resolved from the screen.
struct EventCase {
    const char* block;
    const char* target; // expected resolved target id, null for none
    int message;
    int intArg;
    const char* object; // expected element argument id
    // Any other value is what the receiving element's Message returned.
    int sent;           // Send's result: -1 nothing sent
};

TEST_F(UIMessageTest, EventBlocksAreReadResolvedAndSent) {
    // The order of lines in a block matters. An argument is read by the type of the message known
    // so far, so "argument Other" ahead of PushScreen leaves no element, while after it the
    // element is found. Reset takes no argument and its 7 is dropped. A second target replaces the
    // first, and the unknown colour line is ignored. The system has no id, so its name shows as
    // "?".
    EventCase cases[] = {
        {"message SelectNext", nullptr, 10, 0, nullptr, -1},
        {"target Other\n message select", "Other", 8, 0, nullptr, 0},
        {"argument Other\n message PushScreen\n target system", "?", 14, 0, nullptr, 0},
        {"message PushScreen\n argument Other\n target Item", "Item", 14, 0, "Other", 0},
        {"target Item\n message SetSelection\n argument 3", "Item", 12, 3, nullptr, 0},
        {"target Item\n message nonsense", "Item", 0, 0, nullptr, -1},
        {"target Nowhere\n message Show", nullptr, 2, 0, nullptr, -1},
        {"target Item\n message Show\n target Other\n colour 1", "Other", 2, 0, nullptr, 0},
        {"target Item\n message Reset\n argument 7", "Item", 1, 0, nullptr, 0},
    };
    for (const EventCase& c : cases) {
        UITestLog().clear();
        std::string text = "Root\n{\n UIProbeScreen\n {\n  id Scr\n  OnEnter\n  {\n  " +
                           std::string(c.block) +
                           "\n  }\n  UILeaf\n  {\n   id Item\n  }\n }\n UIProbeScreen\n {\n  id "
                           "Other\n }\n}\n";
        LoadText(system, text);
        // Each pass adds two more screens, Scr and then Other, so the new Scr is the last child
        // but one.
        UIScreen* scr = ui_cast<UIScreen>(system->GetChildItem(system->childCount - 2));
        ASSERT_NE(scr, nullptr);
        UIEvent& e = scr->events[kUIScreenOnEnter];
        scr->Resolve();
        // The name is dropped even when no element matches it, as with Nowhere.
        EXPECT_EQ(e.targetName, nullptr);
        EXPECT_EQ(e.message, c.message) << c.block;
        EXPECT_EQ(e.intArg, c.intArg) << c.block;
        if (c.target)
            EXPECT_EQ(UITestName(e.target), c.target) << c.block;
        else
            EXPECT_EQ(e.target, nullptr) << c.block;
        if (c.object)
            EXPECT_EQ(UITestName(e.object), c.object) << c.block;
        else
            EXPECT_EQ(e.object, nullptr) << c.block;
        if (c.message == kUIMessagePushScreen) continue; // would change the stack
        // Nothing is sent without a target or when the message is 0, which is what an unknown name
        // becomes.
        EXPECT_EQ(e.Send(), c.sent) << c.block;
    }
}

TEST_F(UIMessageTest, ResetReachesTheSubtreeDepthFirstAndHideKeepsChildFlags) {
    LoadText(system, "Root\n{\n UIProbeScreen\n {\n  id Scr\n  UIProbe\n  {\n   id A\n   UILeaf\n"
                     "   {\n    id A1\n   }\n   UIProbe\n   {\n    id A2\n   }\n  }\n  UILeaf\n  "
                     "{\n   id B\n  }\n }\n}\n");
    UIObject* scr = Child(system, "Scr");
    UITestLog().clear();
    UIMessage reset = {kUIMessageReset, 0, nullptr};
    scr->Message(&reset);
    // A probe logs after its container code has passed the message on, so A comes after its
    // children A1 and A2. Scr is missing because UIProbeScreen does not log messages.
    std::vector<std::string> expected = {"A1 msg 1", "A2 msg 1", "A msg 1", "B msg 1"};
    EXPECT_EQ(UITestLog(), expected);

    UIObject* a = Child(scr, "A");
    UITestLog().clear();
    UIMessage hide = {kUIMessageHide, 0, nullptr};
    a->Message(&hide);
    EXPECT_EQ(a->bVisible, 0);
    // Hiding changes only the flag of the element that got the message; the child keeps its own.
    EXPECT_EQ(Child(a, "A1")->bVisible, 1);
    EXPECT_EQ(UITestLog(), std::vector<std::string>{"A msg 3"}); // not passed down

    // The rows build on each other, so their order counts: Hide still finds the element disabled
    // by the row before and expects 0, 0, and Enable then leaves it hidden. Deactive changes
    // neither flag.
    struct FlagCase {
        int id;
        u8 visible, enabled;
    } flags[] = {{kUIMessageShow, 1, 1},
                 {kUIMessageDisable, 1, 0},
                 {kUIMessageHide, 0, 0},
                 {kUIMessageEnable, 0, 1},
                 {kUIMessageDeactive, 0, 1}};
    UIObject* b = Child(scr, "B");
    for (const FlagCase& f : flags) {
        UIMessage m = {f.id, 0, nullptr};
        EXPECT_EQ(b->Message(&m), 0);
        EXPECT_EQ(b->bVisible, f.visible) << f.id;
        EXPECT_EQ(b->bEnabled, f.enabled) << f.id;
    }
}

} // namespace
