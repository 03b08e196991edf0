// The prop resolver: one prop per id and per name, a repeat refused and named, the first
// keeping what it registered.
#include "tests/engine/scene/scenefixture.h"

namespace {

// Registers props under an id and a name and checks what each lookup then returns and which
// warning was printed. Add refuses a prop as a whole: if either its id or its name is taken,
// neither is entered, and the first owner keeps both. BeginCreateProps must come before the first
// Add, and the level name must be set by then because the warning starts with it. One test calls
// the resolver directly, the other reaches it through the creation of instances from ini files.
class PropResolverTest : public SceneTest {};

// Two props registered one after the other; the second repeats the first's id or name.
struct RepeatCase {
    const char* what;
    // 0 stands for no id; such a prop can be found by name only.
    int firstId;
    const char* firstName;
    int secondId;
    const char* secondName;
    const char* warning; // "" when both are registered
};

// In the second row the ids 5 and 6 differ, but LAMP_A equals lamp_a when case is ignored, so id 6
// is refused along with the name.
const RepeatCase kRepeats[] = {
    {"one id", 5, "lamp_a", 5, "lamp_b",
     "w3b: prop id 5 of \"lamp_b\" is already used by \"lamp_a\"; lamp_b is not registered\n"},
    {"one name in another case", 5, "lamp_a", 6, "LAMP_A",
     "w3b: prop name \"LAMP_A\" of id 6 is already used by id 5; id 6 is not registered\n"},
    {"neither repeated", 5, "lamp_a", 6, "lamp_b", ""},
    {"id 0 is no id: both found by name", 0, "lamp_a", 0, "lamp_b", ""},
};

TEST_F(PropResolverTest, ARepeatedIdOrNameIsRefusedAndNamedOnce) {
    for (const RepeatCase& c : kRepeats) {
        SCOPED_TRACE(c.what);
        // The warnings show w3b, so the extension is cut from the level name.
        OrnPropSwapper::SetLevelName("w3b.lv3");
        scene->BeginCreateProps();
        RecordingProp first, second;
        first.id = c.firstId;
        second.id = c.secondId;
        OrnSceneManager::PropResolver_Add(&first, c.firstName);
        testing::internal::CaptureStdout();
        OrnSceneManager::PropResolver_Add(&second, c.secondName);
        // The exact comparison also proves silence: for the rows with an empty warning nothing at
        // all may be printed.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.warning);
        const bool refused = c.warning[0] != '\0';
        EXPECT_EQ(OrnSceneManager::nmbrOfMappings, refused ? 1 : 2);
        if (c.firstId != 0) {
            EXPECT_EQ(OrnSceneManager::PropResolver_Resolve(c.firstId), &first);
        }
        EXPECT_EQ(OrnSceneManager::PropResolver_Resolve(c.firstName), &first);
        // With equal ids this lookup would return the first prop, which is already checked above.
        if (c.secondId != c.firstId) {
            EXPECT_EQ(OrnSceneManager::PropResolver_Resolve(c.secondId),
                      refused ? nullptr : &second);
        }
        // Names that differ only in case lead to the first prop, so the second name is looked up
        // only when it is really another one.
        if (Str_CompareIgnoreCase(c.secondName, c.firstName) != 0) {
            EXPECT_EQ(OrnSceneManager::PropResolver_Resolve(c.secondName),
                      refused ? nullptr : &second);
        }
        // Each round starts from an empty resolver; without this the next row's lamp_a would meet
        // the mapping of the last one.
        OrnSceneManager::PropResolver_Deinit();
    }
    // Nothing of the temporary heap may stay in use once the last round is closed.
    EXPECT_EQ(heap.tempUsed, 0);
}

// The level loader's path: global.lv3's props come first, so a level prop that repeats a
// global id is the one refused, and the warning names the level.
TEST_F(PropResolverTest, ALevelPropRepeatingAGlobalIdIsRefused) {
    OrnIni* types = Ini("[*]\nalias = CLS_Test\n", "global.model", kIniFlagNoEmptyLines);
    OrnIni* global =
        Ini("[Marker]\n{\nID = 1, start_marker\n}\n", "global.lv3", kIniFlagNoEmptyLines);
    // [-] separates two props of the type Gate: gate with id 1 and exit with id 2.
    OrnIni* level =
        Ini("[Gate]\n{\nID = 1, gate\n[-]\nID = 2, exit\n}\n", "w2c.lv3", kIniFlagNoEmptyLines);
    scene->ParseSwappableProps(level);
    scene->BeginCreateProps();
    for (unsigned pass = 1; pass <= 2; pass++) {
        scene->CreatePropDescriptors(TestCreationTable(), global, types, pass);
        scene->CreatePropDescriptors(TestCreationTable(), level, types, pass);
    }
    testing::internal::CaptureStdout();
    // The order of these two calls decides who keeps id 1, since the first to register wins.
    scene->CreatePropInstances(TestCreationTable(), global, types);
    scene->CreatePropInstances(TestCreationTable(), level, types);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "w2c: prop id 1 of \"gate\" is already used by \"start_marker\"; gate is not "
              "registered\n");
    OrnProp* marker = OrnSceneManager::PropResolver_Resolve("start_marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->descriptor, scene->FindDescriptor("Marker"));
    EXPECT_EQ(OrnSceneManager::PropResolver_Resolve(1), marker);
    EXPECT_EQ(OrnSceneManager::PropResolver_Resolve("gate"), nullptr);
    // Only the prop that repeated the id is refused; the next one of the same type registers as
    // usual.
    OrnProp* exit = OrnSceneManager::PropResolver_Resolve(2);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->descriptor, scene->FindDescriptor("Gate"));
    scene->EndCreateProps();
}

} // namespace
