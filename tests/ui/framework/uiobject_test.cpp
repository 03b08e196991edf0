// The element tree: layout files, attributes, names, the type registry, the string table
// and render contexts.
#include <cmath>

#include "engine/core/str.h"
#include "tests/ui/framework/uifixture.h"

// Checks how layout text becomes a tree of elements and how that tree is then searched, cast,
// numbered and placed on the screen. Many tests load text into the fixture's system and read the
// result back through its children, their attributes and the shared log, which the probe types
// fill as they are initialised and fed lines. The definitions here give the probe types their
// places in the type chain: two descend from the container and the screen, while UILeaf has no
// base type and so takes no children. Repeated loads append to the same system, and ids live in
// the one global string table, so use counts matter between steps. The render context tests need
// no system and build their attributes by hand.
UI_DESCRIPTOR_DEFINE(UIProbe, &UIContainer::descriptor);
UI_DESCRIPTOR_DEFINE(UILeaf, nullptr);
UI_DESCRIPTOR_DEFINE(UIProbeScreen, &UIScreen::descriptor);

namespace {

using UIObjectTest = UITest;

// Both top-level blocks are well formed, so the missing B shows that reading stops after the first
// one, not that the text failed to parse.
TEST_F(UIObjectTest, OnlyTheFirstLinesBlockIsRead) {
    LoadText(system, "Root\n{\n UIProbe\n {\n  id A\n }\n}\nSecond\n{\n UIProbe\n {\n  id B\n "
                     "}\n}\n");
    EXPECT_EQ(system->childCount, 1);
    EXPECT_NE(Child(system, "A"), nullptr);
    EXPECT_EQ(Child(system, "B"), nullptr);
}

// The log fixes the order in which a parent and its child are handled. The parent sees the line
// that opens the child's block before the child is initialised, and the child's LoadDone comes
// before the parent's, so a parent may rely on finished children in its own LoadDone. The lower
// case type name in the text also has to find UIProbe.
TEST_F(UIObjectTest, ChildIsCreatedInitLinesAppendLoadDone) {
    LoadText(system, "Root\n{\n uiprobe\n {\n  id First\n  bVisible 0\n  UIProbe\n  {\n   id "
                     "Inner\n  }\n }\n}\n");
    UIObject* first = Child(system, "First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type, &UIProbe::descriptor);
    EXPECT_EQ(first->parent, system);
    EXPECT_EQ(first->bVisible, 0);
    EXPECT_NE(Child(first, "Inner"), nullptr);
    std::vector<std::string> expected = {"Init", "line id", "line bVisible",  "line UIProbe",
                                         "Init", "line id", "LoadDone Inner", "LoadDone First"};
    EXPECT_EQ(UITestLog(), expected);
}

// A leaf is no container, so the block and the include line inside it must be passed over without
// creating an element or failing the load. The block of an unregistered type is skipped in the
// same way, which leaves L as the single child.
TEST_F(UIObjectTest, LeafBlocksCreateNothingAndUnknownKeysAreIgnored) {
    LoadText(system, "Root\n{\n UILeaf\n {\n  id L\n  UIProbe\n  {\n   id Hidden\n  }\n  "
                     "include other.ui\n  nonsense 1 2 3\n }\n Unknown\n {\n  id U\n }\n}\n");
    EXPECT_EQ(system->childCount, 1);
    EXPECT_NE(Child(system, "L"), nullptr);
    EXPECT_EQ(Child(system, "Hidden"), nullptr);
    EXPECT_EQ(Child(system, "U"), nullptr);
}

TEST_F(UIObjectTest, FirstRegisteredTypeWinsAndRegisteringTwiceChangesNothing) {
    // The registry chains descriptors through their own next field, so this one is static to stay
    // valid while it is linked. Its name differs from UIProbe's only in case and its constructor
    // makes another type, so a lookup that picked it would be noticed.
    static UIObjectDescriptor twin = {"uiprobe", &UIContainer::descriptor, int(sizeof(UILeaf)),
                                      &Constructor<UILeaf>::Construct, nullptr};
    int before = 0;
    for (UIObjectDescriptor* d = UIObjectDescriptor::list; d; d = d->next)
        before++;
    UIObjectDescriptor::Register(&UIProbe::descriptor);
    UIObjectDescriptor::Register(&twin);
    UIObjectDescriptor::Register(&twin);
    int after = 0;
    for (UIObjectDescriptor* d = UIObjectDescriptor::list; d; d = d->next)
        after++;
    // Of the three calls only the first one for the twin adds an entry. UIProbe is already in the
    // list, and the second call for the twin finds the same descriptor there; linking it again
    // could turn the list into a loop.
    EXPECT_EQ(after, before + 1);
    EXPECT_EQ(UIObjectDescriptor::Find("UIPROBE"), &UIProbe::descriptor);
}

// Each row holds one attribute line and the bit it must set in given. Width and height share a
// single bit, while id and bEnabled belong to the element itself and leave given at 0.
TEST_F(UIObjectTest, AttributeKeysAndGivenBits) {
    struct Case {
        const char* line;
        u16 given;
    } cases[] = {
        {"colour 0.5, 0.25, 1, 0.75", kUIGivenColour},
        {"position 10, 20, 30", kUIGivenPosition},
        {"rotation 0, 0, 1.5", kUIGivenRotation},
        {"scale 2", kUIGivenScale},
        {"width 100", kUIGivenSize},
        {"height 50", kUIGivenSize},
        {"alignment right", kUIGivenAlignment},
        {"screenAlignment bottom", kUIGivenScreenAlignment},
        {"id Named", 0},
        {"bEnabled 0", 0},
    };
    for (const Case& c : cases) {
        LoadText(system, std::string("Root\n{\n UILeaf\n {\n  ") + c.line + "\n }\n}\n");
        UIObject* leaf = system->GetChildItem(system->childCount - 1);
        ASSERT_NE(leaf, nullptr) << c.line;
        EXPECT_EQ(leaf->attributes.given, c.given) << c.line;
    }
    UIObject* last = system->GetChildItem(system->childCount - 1);
    EXPECT_EQ(last->bEnabled, 0);
    // Every pass of the loop appended one leaf to the same system, so a child's index is its row
    // in the table: 0 is the colour row, 4 the width row and 5 the height row. A new row placed
    // before these shifts the indices.
    UIObject* coloured = system->GetChildItem(0);
    EXPECT_FLOAT_EQ(coloured->attributes.colour.w, 0.75f);
    EXPECT_FLOAT_EQ(system->GetChildItem(4)->attributes.width, 100.0f);
    EXPECT_FLOAT_EQ(system->GetChildItem(5)->attributes.height, 50.0f);
}

// The value is the sum of a horizontal part (centre 1, right 2) and a vertical part (middle 4,
// bottom 8), with left and top adding 0. So "bottom, right" gives 2 + 8 = 10 in either word order.
// An unknown word adds nothing, which leaves "centre sideways" at 1, and a plain integer is taken
// as it is.
TEST_F(UIObjectTest, AlignmentWordsAndIntegers) {
    struct Case {
        const char* words;
        s32 value;
    } cases[] = {
        {"centre bottom", 9}, {"bottom centre", 9}, {"6", 6},        {"centre sideways", 1},
        {"right", 2},         {"middle", 4},        {"top left", 0}, {"bottom, right", 10},
    };
    for (const Case& c : cases) {
        Attributes a;
        std::string text = std::string("Root\n{\n alignment ") + c.words + "\n}\n";
        OrnIni ini{};
        OrnHeap::ActivateTempMemOverride();
        ini.ParseData(text.c_str(), int(text.size()), kIniFlagNoEmptyLines);
        OrnHeap::DeactivateTempMemOverride();
        // The first line is the Root block itself; the alignment line is the first one inside it.
        OrnIniLine* line = ini.GetSubLine(ini.GetFirstLine());
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(a.LoadLine(line));
        EXPECT_EQ(a.alignment, c.value) << c.words;
        ini.Deinit();
    }
}

// If the first id kept its use when the second replaced it, the count at the end would be 3.
TEST_F(UIObjectTest, IdLineReplacesTheIdAndReleasesTheOld) {
    LoadText(system, "Root\n{\n UILeaf\n {\n  id Old\n  id New\n }\n}\n");
    UIObject* leaf = system->firstChild;
    ASSERT_NE(leaf, nullptr);
    EXPECT_STREQ(leaf->id, "New");
    // The system's own use and the new id remain.
    EXPECT_EQ(menuStrings.useCount, 2);
}

// Keywords and ids match without regard to case. A search from an element covers its siblings, its
// children and the top-level screens, but not its parent's siblings: from Group the name Dup is
// found beside it, while from Item, one level deeper, the same name gives null. A null name gives
// null too.
TEST_F(UIObjectTest, FindByKeywordSiblingChildAndScreen) {
    LoadText(system, "Root\n{\n"
                     " UIProbeScreen\n {\n  id ScrA\n  UIProbe\n  {\n   id Group\n   UILeaf\n   "
                     "{\n    id Item\n   }\n   UILeaf\n   {\n    id ScrB\n   }\n  }\n  UILeaf\n  "
                     "{\n   id Dup\n  }\n  UILeaf\n  {\n   id Dup\n   bVisible 0\n  }\n }\n"
                     " UIProbeScreen\n {\n  id ScrB\n }\n}\n");
    UIObject* scrA = Child(system, "ScrA");
    UIObject* scrB = Child(system, "ScrB");
    UIObject* group = Child(scrA, "Group");
    UIObject* item = Child(group, "Item");
    // This leaf shares its id with the second top-level screen. Looked up from Item the sibling
    // has to win, while from ScrA, which does not hold it directly, the same name means the
    // screen.
    UIObject* innerB = Child(group, "ScrB");
    ASSERT_TRUE(scrA && scrB && group && item && innerB);
    struct Case {
        UIObject* from;
        const char* name;
        UIObject* expected;
    } cases[] = {
        {item, "system", system}, {item, "THIS", item},     {scrA, "parent", system},
        {item, "parent", group},  {group, "item", item},    {item, "ScrA", scrA},
        {item, "ScrB", innerB},   {scrA, "ScrB", scrB},     {group, "Dup", Child(scrA, "Dup")},
        {item, "Dup", nullptr},   {scrB, "Group", nullptr}, {item, nullptr, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from->Find(c.name), c.expected) << (c.name ? c.name : "null");
    // Duplicate ids: the first in file order.
    EXPECT_EQ(Child(scrA, "Dup")->bVisible, 1);
    EXPECT_EQ(system->GetRoot(), system);
}

// A cast succeeds for the element's own type and for each type above it in the descriptor chain.
// UISystem is a container but not a base of the screen, so casting S to it gives null.
TEST_F(UIObjectTest, UiCastFollowsTheTypeChain) {
    LoadText(system, "Root\n{\n UIProbeScreen\n {\n  id S\n }\n UILeaf\n {\n  id L\n }\n}\n");
    UIObject* s = Child(system, "S");
    UIObject* l = Child(system, "L");
    EXPECT_EQ(ui_cast<UIScreen>(s), s);
    EXPECT_EQ(ui_cast<UIContainer>(s), s);
    EXPECT_EQ(ui_cast<UIProbeScreen>(s), s);
    EXPECT_EQ(ui_cast<UISystem>(s), nullptr);
    EXPECT_EQ(ui_cast<UIContainer>(l), nullptr);
    EXPECT_EQ(ui_cast<UIContainer>(system), system);
    EXPECT_EQ(ui_cast<UIScreen>(nullptr), nullptr);
    UIScreen* out = nullptr;
    EXPECT_TRUE(ui_cast_ptr(s, &out));
    // A failed cast also writes null to the output, so the pointer left by the successful call
    // above does not survive it.
    EXPECT_FALSE(ui_cast_ptr(l, &out));
    EXPECT_EQ(out, nullptr);
}

TEST_F(UIObjectTest, StringTablePoolFollowsItsUses) {
    // The count runs 1, 2, 3 over the two adds, since a duplicate shares the text but still counts
    // as a use. Adding null or removing an unknown string leaves it at 3. Two removes and the
    // release bring it to 0, which drops the pool, and the next add starts a new pool at 1.
    StringTable& t = menuStrings;
    ASSERT_EQ(t.useCount, 1); // the system's
    const char* a = t.Add("Alpha");
    EXPECT_EQ(t.Add("ALPHA"), a); // de-duplicated without regard to case
    EXPECT_EQ(t.Add(nullptr), nullptr);
    EXPECT_EQ(t.useCount, 3);
    EXPECT_FALSE(t.Remove("never added"));
    EXPECT_EQ(t.useCount, 3);
    EXPECT_TRUE(t.Remove(a));
    EXPECT_TRUE(t.Remove(a));
    t.ReleaseUse();
    EXPECT_EQ(t.useCount, 0);
    EXPECT_EQ(t.pool, nullptr);
    EXPECT_FALSE(t.Remove(a));
    const char* b = t.Add("Beta");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(t.pool, nullptr);
    EXPECT_EQ(t.useCount, 1);
    EXPECT_EQ(t.pool->Find("Alpha"), nullptr); // a new pool
    t.AddUse();                                // the system's use back, for its Deinit
}

TEST_F(UIObjectTest, FullPoolLeavesTheElementWithoutId) {
    char name[32];
    int added = 0;
    for (int i = 0; i < 1000; i++) {
        // The number makes each name different, so that de-duplication cannot keep the pool from
        // filling up.
        snprintf(name, sizeof(name), "name_%04d_padding", i);
        if (!menuStrings.Add(name)) break;
        added++;
    }
    // Had all the names fitted, the pool would not be full and the load below would prove nothing.
    EXPECT_LT(added, 1000);
    LoadText(system, "Root\n{\n UILeaf\n {\n  id OneMoreName\n }\n}\n");
    ASSERT_EQ(system->childCount, 1);
    // The element itself is still created and appended; it only lacks a name to be found by.
    EXPECT_EQ(system->firstChild->id, nullptr);
}

TEST_F(UIObjectTest, IncludeReadsIntoTheSameElementAndRefusesLoops) {
    WriteLayouts({
        {"main.ui", "Root\n{\n UILeaf\n {\n  id Before\n }\n include part.ui\n UILeaf\n {\n  "
                    "id After\n }\n}\n"},
        {"part.ui", "Part\n{\n UILeaf\n {\n  id FromPart\n }\n include main.ui\n include "
                    "part.ui\n}\n"},
        {"self.ui", "Self\n{\n include SELF.UI\n UILeaf\n {\n  id Once\n }\n}\n"},
    });
    // part.ui tries to include main.ui, which is still being read, and itself. Both are refused
    // without failing the load, and reading goes on after the include line, so the children come
    // out as Before, FromPart, After.
    EXPECT_TRUE(system->Load("main.ui", nullptr));
    ASSERT_EQ(system->childCount, 3);
    EXPECT_STREQ(system->GetChildItem(0)->id, "Before");
    EXPECT_STREQ(system->GetChildItem(1)->id, "FromPart");
    EXPECT_STREQ(system->GetChildItem(2)->id, "After");
    EXPECT_TRUE(system->Load("self.ui", nullptr));
    // One more child than before: the include of SELF.UI is recognised as the same file although
    // the case differs, so Once is created a single time.
    EXPECT_EQ(system->childCount, 4);
    EXPECT_FALSE(system->Load("missing.ui", nullptr));
    EXPECT_FALSE(system->Load(nullptr, nullptr));
    // The temporary memory has to be back at zero after refused includes and failed loads as well
    // as after good ones.
    EXPECT_EQ(heap.tempUsed, 0);
}

// Twelve files each add one leaf and then include the next, so the number of children is the
// number of files read. No file repeats, so loop detection does not stop the chain; the depth
// limit has to. Load still returns true when the chain is cut.
TEST_F(UIObjectTest, IncludeChainsAreBounded) {
    std::vector<ZfaTestFile> files;
    for (int i = 0; i < 12; i++) {
        std::string text = "F\n{\n UILeaf\n {\n  id L" + std::to_string(i) + "\n }\n include f" +
                           std::to_string(i + 1) + ".ui\n}\n";
        files.push_back({"f" + std::to_string(i) + ".ui", text});
    }
    WriteLayouts(files);
    EXPECT_TRUE(system->Load("f0.ui", nullptr));
    EXPECT_EQ(system->childCount, kUIMaxIncludeDepth);
    EXPECT_EQ(heap.tempUsed, 0);
}

TEST_F(UIObjectTest, DeepNestingIsSkipped) {
    std::string text = "Root\n{\n";
    for (int i = 0; i < 40; i++)
        text += "UIProbe\n{\nid N" + std::to_string(i) + "\n";
    for (int i = 0; i < 40; i++)
        text += "}\n";
    text += "}\n";
    LoadText(system, text);
    int depth = 0;
    // The cast holds because every block in this text is a UIProbe, which is a container.
    // Following first children is enough, as each level has a single child.
    for (UIObject* o = system->firstChild; o; o = static_cast<UIContainer*>(o)->firstChild)
        depth++;
    EXPECT_EQ(depth, kUIMaxNesting);
}

// AddItem puts an element in front and AddItemLast at the back, so the order here is d, a, b. An
// index outside 0 to 2 gives null, and asking for the index of something that is not a child gives
// -1.
TEST_F(UIObjectTest, ChildListOperations) {
    UIContainer* c = static_cast<UIContainer*>(UIContainer::descriptor.Create());
    c->Init();
    UIObject* a = UILeaf::descriptor.Create();
    UIObject* b = UILeaf::descriptor.Create();
    UIObject* d = UILeaf::descriptor.Create();
    c->AddItemLast(a);
    c->AddItemLast(b);
    c->AddItem(d);
    EXPECT_EQ(c->childCount, 3);
    EXPECT_EQ(c->GetChildItem(0), d);
    EXPECT_EQ(c->GetChildItem(2), b);
    EXPECT_EQ(c->GetChildItem(3), nullptr);
    EXPECT_EQ(c->GetChildItem(-1), nullptr);
    EXPECT_EQ(c->GetChildItemIndex(a), 1);
    EXPECT_EQ(c->GetChildItemIndex(c), -1);
    EXPECT_EQ(b->parent, c);
    // The container hangs under no system, so the test has to end it itself: Deinit empties the
    // child list, then FreeMemory gives back the container.
    c->Deinit();
    EXPECT_EQ(c->childCount, 0);
    UIObject::FreeMemory(c);
}

// Render contexts.

OrnVector3 Apply(const RenderContext& c, float x, float y) {
    // Takes a point in the element's own frame through the context's matrix, which already
    // includes the steps of its ancestors.
    return c.matrix.TransformPoint(OrnVector3(x, y, 0));
}

TEST(UIRenderContext, CompositionOrderAnchorsRotationScaleColour) {
    struct Case {
        const char* what;
        Attributes a;
        OrnVector3 point; // where the element's (10, 0) lands
    };
    Attributes pos;
    pos.position = OrnVector3(100, 50, 0);
    pos.given = kUIGivenPosition;
    Attributes anchored = pos;
    // Anchor and position add up: x is 640 + 100 + 10 = 750 and y is 480 + 50 = 530.
    anchored.screenAlignment = kUIAlignRight | kUIAlignBottom;
    anchored.given |= kUIGivenScreenAlignment;
    Attributes anchorOnly;
    // Without the position bit the anchor is not applied, so the point stays at (10, 0).
    anchorOnly.screenAlignment = kUIAlignRight;
    anchorOnly.given = kUIGivenScreenAlignment;
    Attributes centreMiddle = pos;
    centreMiddle.screenAlignment = kUIAlignCentre | kUIAlignMiddle;
    centreMiddle.given |= kUIGivenScreenAlignment;
    Attributes three = pos;
    // Left, centre and right are 0, 1 and 2, so 3 names no horizontal anchor and must add no
    // offset.
    three.screenAlignment = 3;
    three.given |= kUIGivenScreenAlignment;
    Attributes turned = pos;
    // A quarter turn takes (10, 0) to (0, -10), and the position then gives (100, 40). Translating
    // first would swing the position around the origin as well.
    turned.rotation = OrnVector3(0, 0, float(M_PI / 2));
    turned.given |= kUIGivenRotation;
    Attributes scaled = pos;
    // The scale acts on the local point alone: 2 x 10 + 100 = 120, where scaling last would give
    // 220.
    scaled.scale = 2;
    scaled.given |= kUIGivenScale;
    Case cases[] = {
        {"position", pos, OrnVector3(110, 50, 0)},
        {"anchor right bottom: y 480", anchored, OrnVector3(750, 530, 0)},
        {"anchor without position", anchorOnly, OrnVector3(10, 0, 0)},
        {"anchor centre middle", centreMiddle, OrnVector3(430, 290, 0)},
        {"horizontal part 3 anchors at 0", three, OrnVector3(110, 50, 0)},
        {"rotation before translation", turned, OrnVector3(100, 40, 0)},
        {"scale before translation", scaled, OrnVector3(120, 50, 0)},
    };
    for (const Case& c : cases) {
        RenderContext root;
        RenderContext ctx(&root, &c.a);
        OrnVector3 p = Apply(ctx, 10, 0);
        EXPECT_NEAR(p.x, c.point.x, 1e-3f) << c.what;
        EXPECT_NEAR(p.y, c.point.y, 1e-3f) << c.what;
    }
    // A child is placed in its parent's frame: the child's step acts first.
    Attributes child;
    // The child's origin moves to (5, 0), the parent's quarter turn takes that to (0, -5), and the
    // parent's position gives (100, 45).
    child.position = OrnVector3(5, 0, 0);
    child.given = kUIGivenPosition;
    RenderContext root;
    RenderContext parentCtx(&root, &turned);
    RenderContext childCtx(&parentCtx, &child);
    OrnVector3 p = Apply(childCtx, 0, 0);
    EXPECT_NEAR(p.x, 100, 1e-3f);
    EXPECT_NEAR(p.y, 45, 1e-3f); // the roll turns +x towards -y
    // Rotation order: roll, then yaw, then pitch.
    Attributes all;
    // Three different angles, so that a changed order of the turns gives a different matrix.
    all.rotation = OrnVector3(0.3f, 0.5f, 0.7f);
    all.given = kUIGivenRotation;
    RenderContext r(&root, &all);
    Matrix expected = Matrix::identity;
    expected.RotateRoll(&expected, 0.7f);
    expected.RotateYaw(&expected, 0.5f);
    expected.RotatePitch(&expected, 0.3f);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_NEAR(r.matrix.m[i][j], expected.m[i][j], 1e-5f);
    // Colours multiply down the tree.
    Attributes tint;
    // Applied twice, 0.5 becomes 0.25 and 2 becomes 4: factors above 1 are kept and not clamped.
    // Alpha multiplies like the other parts.
    tint.colour = OrnVector4(0.5f, 2.0f, 1.0f, 0.5f);
    tint.given = kUIGivenColour;
    RenderContext once(&root, &tint);
    RenderContext twice(&once, &tint);
    EXPECT_FLOAT_EQ(twice.colour.x, 0.25f);
    EXPECT_FLOAT_EQ(twice.colour.y, 4.0f);
    EXPECT_FLOAT_EQ(twice.colour.w, 0.25f);
    // Attributes not given change nothing.
    Attributes none;
    // The values are set but given stays 0, so they must be ignored. The byte comparison with the
    // identity allows not even a rounding difference.
    none.position = OrnVector3(99, 99, 99);
    none.colour = OrnVector4(0, 0, 0, 0);
    RenderContext same(&root, &none);
    EXPECT_EQ(memcmp(&same.matrix, &Matrix::identity, sizeof(Matrix)), 0);
    EXPECT_FLOAT_EQ(same.colour.x, 1.0f);
}

// In widescreen the left and right anchors move 107 units outward; the centre, the vertical
// anchors and elements without a screen alignment stay. Children inherit the mode, and a
// context without it places the same element as before.
TEST(UIRenderContext, WidescreenMovesTheEdgeAnchorsOutward) {
    // The point is again the element's (10, 0). On the left 100 + 10 = 110 becomes 110 - 107 = 3,
    // and on the right 640 + 110 = 750 becomes 857.
    struct Case {
        const char* what;
        int alignment; // -1: no screen alignment given
        OrnVector3 normal, wide;
    } cases[] = {
        {"left top", kUIAlignLeft | kUIAlignTop, {110, 50, 0}, {3, 50, 0}},
        {"right bottom", kUIAlignRight | kUIAlignBottom, {750, 530, 0}, {857, 530, 0}},
        {"centre middle", kUIAlignCentre | kUIAlignMiddle, {430, 290, 0}, {430, 290, 0}},
        {"horizontal part 3 as left", 3, {110, 50, 0}, {3, 50, 0}},
        {"no screen alignment", -1, {110, 50, 0}, {110, 50, 0}},
    };
    for (const Case& c : cases) {
        Attributes a;
        a.position = OrnVector3(100, 50, 0);
        a.given = kUIGivenPosition;
        if (c.alignment >= 0) {
            a.screenAlignment = c.alignment;
            a.given |= kUIGivenScreenAlignment;
        }
        Attributes child;
        // The child has a position but no screen alignment. Its point at 5 lies at 5 + 5 = 10 in
        // the parent, so it must land where the parent's own 10 does; if the shift were applied
        // again for the child, the two would differ.
        child.position = OrnVector3(5, 0, 0);
        child.given = kUIGivenPosition;
        for (u8 wide : {0, 1}) {
            RenderContext root;
            // The mode is set on the root alone, before the contexts below are built from it,
            // since they take it over from their parent.
            root.widescreen = wide;
            RenderContext ctx(&root, &a);
            RenderContext inner(&ctx, &child);
            const OrnVector3& want = wide ? c.wide : c.normal;
            OrnVector3 p = Apply(ctx, 10, 0);
            EXPECT_NEAR(p.x, want.x, 1e-3f) << c.what << " wide " << int(wide);
            EXPECT_NEAR(p.y, want.y, 1e-3f) << c.what << " wide " << int(wide);
            EXPECT_EQ(inner.widescreen, wide) << c.what;
            EXPECT_NEAR(Apply(inner, 5, 0).x, want.x, 1e-3f) << c.what << " wide " << int(wide);
        }
    }
    // A screen alignment without a position moves nothing in either mode.
    Attributes anchorOnly;
    anchorOnly.screenAlignment = kUIAlignRight;
    anchorOnly.given = kUIGivenScreenAlignment;
    RenderContext root;
    root.widescreen = 1;
    EXPECT_NEAR(Apply(RenderContext(&root, &anchorOnly), 10, 0).x, 10, 1e-3f);
}

} // namespace
