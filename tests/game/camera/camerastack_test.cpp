// The camera's state stack through a camera whose hooks and operations log their calls: pushes,
// pops, clears and refusals over the game camera's table, the request queue, the message store
// and the order of a camera frame.
#include "tests/game/camera/camerafixture.h"

using namespace camtest;

namespace {

using Strings = std::vector<std::string>;

// Each case builds a fresh camera, pushes its start states, clears the log, handles its messages
// and runs one stack update. The ids go straight to ProcessCameraStateRequest, so they act at once
// instead of waiting in the queue for the next UpdateCamera.
TEST_F(CameraTest, StateMessageSequences) {
    struct Case {
        const char* what;
        int rows;      // "maxCameraStates"
        Strings start; // pushed by their ids before the log starts
        std::vector<int> messages;
        Strings log;
        // Expected state names from the bottom of the stack to the top.
        Strings stack;
    } cases[] = {
        {"a push over the chase exits it; the flags pass through 0",
         8,
         {"188"},
         {189},
         {"exit State_Chase 1bf", "flags 0", "enter State_GamePoints 0"},
         {"State_Chase", "State_GamePoints"}},
        {"popping it re-enters the chase",
         8,
         {"188", "189"},
         {191},
         {"exit State_GamePoints 0", "flags 0", "enter State_Chase 1bf"},
         {"State_Chase"}},
        {"a refused pop re-enters a top state that re-enters when uncovered",
         8,
         {"188", "97"},
         {191},
         {"enter State_Override 1bf"},
         {"State_Chase", "State_Override"}},
        {"a refused pop under a state that does not re-enter changes nothing",
         8,
         {"188", "189"},
         {193},
         {},
         {"State_Chase", "State_GamePoints"}},
        {"192 clears to the master (entering nothing), covers it; 193 walks back to it",
         8,
         {"188", "97", "189"},
         {192, 193},
         {"exit State_GamePoints 0", "flags 0", "exit State_Override 0", "flags 0",
          "enter State_DebugCamera 42", "exit State_DebugCamera 42", "flags 0",
          "enter State_Override 1bf"},
         {"State_Chase", "State_Override"}},
        {"a fifth push is refused",
         8,
         {"188", "97", "99", "101"},
         {103},
         {},
         {"State_Chase", "State_Override", "State_LockedChase", "State_Locked"}},
        {"with four rows searched, rows 4 to 7 do nothing",
         4,
         {"188"},
         {103, 104, 105, 189, 191, 192, 193},
         {},
         {"State_Chase"}},
        {"the same id twice stacks the state twice",
         8,
         {"188"},
         {189, 189},
         {"exit State_Chase 1bf", "flags 0", "enter State_GamePoints 0",
          "enter State_GamePoints 0"},
         {"State_Chase", "State_GamePoints", "State_GamePoints"}},
        {"ids no row answers do nothing", 8, {"188"}, {194, 195, 96, 108}, {}, {"State_Chase"}},
        {"an empty stack: pops, the debug clear and an update find nothing",
         8,
         {},
         {191, 193, 106},
         {},
         {}},
    };
    for (const Case& c : cases) {
        // Set before Make, so that the camera is initialised with this row limit.
        desc.maxCameraStates = c.rows;
        // With false the camera starts with an empty stack, which the last case relies on.
        Make(false);
        // Adds the "flags" lines to the log; the frame test further down runs without it and sees
        // none between exit and enter.
        camera->bLogHooks = true;
        for (const std::string& id : c.start)
            camera->ProcessCameraStateRequest(std::stoi(id));
        Log().clear();
        // In the 192, 193 case the stack starts as Chase, Override, GamePoints. 192 pops
        // GamePoints without re-entering Override, then exits Override as DebugCamera covers it;
        // 193 exits DebugCamera and enters Override again, leaving Chase, Override.
        for (int id : c.messages)
            camera->ProcessCameraStateRequest(id);
        camera->pStateStack->Update();
        Strings log = Log();
        // An empty stack logs no update, and pop_back on an empty vector is undefined, hence the
        // test.
        if (!c.stack.empty()) log.pop_back(); // the top state's update
        EXPECT_EQ(log, c.log) << c.what;
        EXPECT_EQ(Stack(), c.stack) << c.what;
        // With no state on the stack the queries must still answer: null for the top and for index
        // -1, false for a flag.
        if (c.stack.empty()) {
            EXPECT_EQ(camera->TopState(), nullptr);
            EXPECT_EQ(camera->pStateStack->GetDescriptorAtIndex(-1), nullptr);
            EXPECT_FALSE(camera->TestUserStateFlag(NyxCamera::UpdateCollision));
        }
        Destroy();
    }
}

// The count is the key held between 0 and the table's 8 rows: 20 gives 8 and -3 gives 0.
TEST_F(CameraTest, TheSearchedRowsAreTheSmallerOfTheKeyAndTheTable) {
    struct Case {
        int key, searched;
    } cases[] = {{4, 4}, {8, 8}, {20, 8}, {0, 0}, {-3, 0}};
    for (const Case& c : cases) {
        desc.maxCameraStates = c.key;
        Make(false);
        EXPECT_EQ(camera->pStateStack->numTableRows, c.searched) << c.key;
        Destroy();
    }
}

TEST_F(CameraTest, AFrameRunsItsFiveStepsInOrderAndAppliesTheQueueAtItsStart) {
    Make();
    EXPECT_EQ(Stack(), Strings{"State_Chase"});
    Send(189); // queued, not yet applied
    EXPECT_EQ(Stack(), Strings{"State_Chase"});
    camera->UpdateCamera();
    // Both state changes fall between "pre" and "visible", so the state just pushed already gets
    // this frame's update.
    EXPECT_EQ(Log(), (Strings{"pre", "exit State_Chase 1bf", "enter State_GamePoints 0", "visible",
                              "update State_GamePoints", "collision", "post"}));
    // A last index of -1 means the queue is empty, so the request cannot be applied again next
    // frame.
    EXPECT_EQ(camera->pStateChangeRequest->last, -1);
}

TEST_F(CameraTest, TheStoreHoldsTheFramesDataMessagesUntilItsEnd) {
    // Row 6 is the game points state. It gets the camera's real update and exit here, because the
    // test checks the eye, look-at point and roll and not the log.
    table[6].Update = &NyxCamera::GamePointsUpdate;
    table[6].Exit = &NyxCamera::GamePointsExit;
    Make();
    Send(189);
    // This frame applies the queued 189, so the game points state is on top before any points
    // arrive.
    camera->UpdateCamera();
    // Two sets of points sent during the props' update: the first is used in the same frame.
    GamePointsMessage first, second;
    first.Init(OrnVector3(1, 2, 3), OrnVector3(4, 5, 6));
    first.roll = 0.5f;
    second.Init(OrnVector3(7, 8, 9), OrnVector3(10, 11, 12));
    camera->Message(&first);
    camera->Message(&second);
    EXPECT_TRUE(camera->pMessageStorage->IsMessageStored(190));
    camera->UpdateCamera();
    ExpectNear(camera->GetPos(), OrnVector3(1, 2, 3), 0, "eye");
    ExpectNear(camera->GetTarget(), OrnVector3(4, 5, 6), 0, "look-at");
    EXPECT_EQ(camera->roll, 0.5f);
    EXPECT_FALSE(camera->pMessageStorage->IsMessageStored(190)) << "emptied at the frame's end";
    // A frame without points keeps the last ones; leaving the state drops the roll.
    camera->UpdateCamera();
    ExpectNear(camera->GetPos(), OrnVector3(1, 2, 3), 0, "kept");
    Send(191);
    camera->UpdateCamera();
    EXPECT_EQ(camera->roll, 0.0f);
}

// Messages beyond the capacity are dropped and the earlier ones stay; a capacity of 0 or -1 stores
// nothing.
TEST_F(CameraTest, FullQueuesAndStoresDropWhatDoesNotFit) {
    struct Case {
        int capacity;
        int sent;
        int stored;
    } cases[] = {{8, 3, 3}, {2, 3, 2}, {0, 2, 0}, {-1, 2, 0}};
    for (const Case& c : cases) {
        desc.maxStateMessagesStored = c.capacity;
        Make();
        for (int i = 0; i < c.sent; i++) {
            GamePointsMessage m;
            m.Init(OrnVector3(float(i), 0, 0), OrnVector3());
            camera->Message(&m);
        }
        // top is the index of the last stored message, -1 when empty, so top + 1 is the count.
        EXPECT_EQ(camera->pMessageStorage->top + 1, c.stored) << c.capacity;
        if (c.stored > 0) {
            auto* m = static_cast<GamePointsMessage*>(camera->pMessageStorage->GetMessage(190));
            ASSERT_NE(m, nullptr);
            // Each message carries its loop index in source.x, so 0 shows that the lookup returns
            // the first one sent.
            EXPECT_EQ(m->source.x, 0.0f) << "the earliest copy";
        }
        Destroy();
    }
    // A store holds typed copies: the override data keeps its spline record as it was sent.
    Make();
    NyxMessageStorage store{};
    // Room for two: the override data and the release fill it.
    store.Init(GameCamera::messageStorageDescriptors, 2);
    Message_UpdateOverrideData data;
    data.type = 8;
    data.spline.numNodes = 3;
    data.fov = 1.25f;
    store.AddMessage(&data);
    Message_ReleaseCamera release;
    store.AddMessage(&release);
    OrnMessage unlisted{190 + 1};
    store.AddMessage(&unlisted); // no row, and no room: dropped
    auto* copy = static_cast<Message_UpdateOverrideData*>(store.GetMessage(93));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type, 8);
    EXPECT_EQ(copy->spline.numNodes, 3);
    EXPECT_EQ(copy->fov, 1.25f);
    EXPECT_TRUE(store.IsMessageStored(108));
    EXPECT_EQ(store.top, 1);
    // The test initialised this local store itself, so it also has to release it.
    store.Deinit();
    // A ninth state request in one frame is dropped.
    for (int i = 0; i < 9; i++)
        Send(189);
    // Indices 0 to 7 are the eight requests kept. All nine carry the same id, so the queue does
    // not merge repeats.
    EXPECT_EQ(camera->pStateChangeRequest->last, 7);
    EXPECT_TRUE(camera->pStateChangeRequest->IsRequestAlreadyStored(189));
    EXPECT_FALSE(camera->pStateChangeRequest->IsRequestAlreadyStored(97));
}

// The idle camera has a descriptor but never had Init called, so its message, update and draw must
// all return without logging or entering a state.
TEST_F(CameraTest, MessagesBeforeInitAndFramesOfAnUninitialisedCameraDoNothing) {
    RecordingCamera idle;
    idle.descriptor = &desc;
    OrnMessage push{188};
    idle.Message(&push);
    idle.UpdateCamera();
    idle.DrawCamera();
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(idle.TopState(), nullptr);
    // After Deinit likewise.
    Make();
    camera->Deinit();
    Send(189);
    camera->UpdateCamera();
    EXPECT_TRUE(Log().empty());
    // Deinit has already run, so the camera is freed directly and the pointer cleared, leaving
    // nothing that refers to the freed object.
    Orn_Delete(camera);
    camera = nullptr;
}

} // namespace
