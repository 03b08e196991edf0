// The shuttle car and its controller, made from their rows and instance lines: the car's doors by
// messages and by their clip's end, the controller's lap with its half-way stop only for a closed
// car, the path's bot woken once per path by the stop and every time by a trigger area, the
// enemies' area deactivating bot 0, "PlatformStart" on path 0 doing nothing and on a later path
// ending in the teleport after the cutscene, the path set back meanwhile skipping it, and the keys
// that name nothing.
#include <string>
#include <vector>

#include "game/framework/heromessages.h"
#include "game/triggers/eventmessage.h"
#include "game/physics/gametools.h"
#include "game/vehicles/cablecart.h"
#include "tests/game/vehicles/ruvboardfixture.h"

namespace {

using ruvtest::ExpectNear;

const float kShuttleDt = 1.0f / 60.0f;

// A skier stand-in: a plain mount that keeps what it is sent.
class KeepingMount : public Mountable {
  public:
    std::vector<int> heard;
    void Message(OrnMessage* m) override { heard.push_back(m->id); }
    int Count(int id) const {
        int n = 0;
        for (int h : heard)
            n += h == id;
        return n;
    }
};

class CableCartTest : public ruvtest::RuvWorld {
  protected:
    void SetUp() override {
        RuvWorld::SetUp();
        FlatWorld();
        for (int i = 0; i < 3; i++) {
            bots[i].active = false;
            bots[i].id = 30 + i;
            OrnSceneManager::PropResolver_Add(&bots[i], ("bot" + std::to_string(i)).c_str());
        }
        junk.id = 40;
        OrnSceneManager::PropResolver_Add(&junk, "junk");
    }
    void TearDown() override {
        if (carTpl.data) Fx_Free(carTpl.data);
        carTpl.data = nullptr;
        RuvWorld::TearDown();
    }
    // A car (ID given) with the door clip "open" and its instance lines.
    CableCart* Car(int carId, const std::string& lines = "") {
        const std::string text = "mesh ruv\nskeleton ruv\nanim open\n0-10\n";
        int size = 0;
        if (!carTpl.data) {
            carTpl.data = OrnAnimScript_Parse(text.c_str(), int(text.size()), "cart.bad", &size);
            carTpl.refCount = 1 << 20;
        }
        carScripts.push_back(std::make_unique<OrnAnimScript>());
        OrnAnimScript* script = carScripts.back().get();
        script->scriptTemplate = &carTpl;
        CableCart* c = MakeProp<CableCart>("CLS_CableCart", "ShuttleCar",
                                           "ID = " + std::to_string(carId) + " car" +
                                               std::to_string(carId) + "\n" + lines,
                                           script);
        return c;
    }
    // The controller with two paths along x (1000 long) and z, its cars and the bots of paths 0
    // to 2, then the lines given.
    CableCartController* Controller(const std::string& extra = "") {
        const std::string lines = "waypoints1\n{\nwaypoint = 0, 0, 0\nwaypoint = 1000, 0, 0\n}\n"
                                  "waypoints2\n{\nwaypoint = 0, 0, 0\nwaypoint = 0, 0, 1000\n}\n"
                                  "ShuttleCar1ID = 20\nShuttleCar2ID = 21\n"
                                  "SecurityBotSkier1ID = 30\nSecurityBotSkier2ID = 31\n"
                                  "SecurityBotSkier3ID = 32\n" +
                                  extra;
        return MakeProp<CableCartController>("CLS_CableCartController", "Shuttle", lines, nullptr,
                                             false);
    }
    template <typename T>
    T* MakeProp(const char* key, const char* typeName, const std::string& lines,
                OrnAnimScript* script, bool resolve = true) {
        const OrnPropCreationTable* row = Row(key);
        EXPECT_NE(row, nullptr) << key;
        OrnPropDescriptor* d = row->createDescriptor();
        d->Init();
        d->name = const_cast<char*>(typeName);
        d->creationRow = row;
        d->SetListKind(kListDynamic);
        d->animScript = script;
        descs.push_back(d);
        d->LoadDone();
        OrnProp* p = row->createProp();
        p->descriptor = d;
        p->Init();
        props.push_back(p);
        if (script) {
            p->model = Model::Create("ruv", "ruv");
            if (p->model) p->matrix = &p->model->placement;
            static_cast<NyxProp*>(p)->animScript = script;
        }
        testing::internal::CaptureStdout();
        Offer(lines, [&](OrnIniLine* l) { return p->LoadLine(l); });
        p->LoadDone();
        d->instanceCount++;
        if (resolve) p->Resolve();
        loadPrinted = testing::internal::GetCapturedStdout();
        return static_cast<T*>(p);
    }
    // Resolves (after the cars and bots exist) and keeps what it printed.
    void Resolve(OrnProp* p) {
        testing::internal::CaptureStdout();
        p->Resolve();
        loadPrinted += testing::internal::GetCapturedStdout();
    }
    static void EndClip(CableCart* c) { c->animScript->current.state |= kAnimStateEnded; }
    static std::vector<int> Heard(const KeepingMount& m) { return m.heard; }

    KeepingMount bots[3];
    OrnProp junk{};
    OrnAnimScriptTemplate carTpl{};
    std::vector<std::unique_ptr<OrnAnimScript>> carScripts;
};

// 53 opens a closed or closing car with 146, 54 closes an open or opening one with 147 (the clip
// played backwards), each to its end state when the clip ends; 55 and 56 jump there at once,
// without a sound.
TEST_F(CableCartTest, DoorsByMessagesAndTheClip) {
    CableCart* c = Car(20);
    ASSERT_EQ(c->GetState(), kCartClosed);
    struct Step {
        int message;
        bool endClip;
        int state;
        int sound; // -1: none
    } steps[] = {{kMsgCartClose, false, kCartClosed, -1},
                 {kMsgCartOpen, false, kCartOpening, 146},
                 {0, true, kCartOpen, -1},
                 {kMsgCartOpen, false, kCartOpen, -1},
                 {kMsgCartClose, false, kCartClosing, 147},
                 {0, false, kCartClosing, -1},
                 {0, true, kCartClosed, -1},
                 {kMsgCartOpened, false, kCartOpen, -1},
                 {kMsgCartClosed, false, kCartClosed, -1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.message << " " << s.state);
        ProgressFakes::sounds().clear();
        if (s.message) Bare(c, s.message);
        if (s.endClip) EndClip(c);
        Frames(c, 1);
        EXPECT_EQ(c->GetState(), s.state);
        EXPECT_EQ(Sounds(146) + Sounds(147), s.sound < 0 ? 0 : 1);
        if (s.sound >= 0) {
            EXPECT_EQ(Sounds(s.sound), 1);
        }
        if (s.state == kCartClosing) {
            EXPECT_FLOAT_EQ(c->animScript->speed, -1.0f);
        }
    }
}

// The car goes along path 0 at a fifth of it a second; half-way, while closed, it opens and the
// controller pauses 3 s, waking the path's bot (51) at once and sending it off (35) after 1 s; on
// the next lap the stop comes again but the bot is not sent again. A car opened before the
// middle passes it.
TEST_F(CableCartTest, TheLapStopsHalfWayOnlyWhenClosed) {
    CableCart* car = Car(20);
    Car(21);
    CableCartController* k = Controller();
    Resolve(k);
    ASSERT_EQ(k->fsm.GetState(), kCartControllerMoving);
    Frames(k, 29);
    EXPECT_NEAR(k->pathPosition, 29.0f * kShuttleDt * 0.2f, 1e-5f);
    float inverse = 1.0f;
    ExpectNear(car->matrix->GetTranslation(),
               k->paths[0].GetMeasure(k->pathPosition, &NyxSpline_PositionMixer, &inverse), 1e-2f,
               "carried along path 0");
    int frames = 29;
    while (k->fsm.GetState() == kCartControllerMoving && frames < 200) {
        Frames(k, 1);
        frames++;
    }
    ASSERT_EQ(k->fsm.GetState(), kCartControllerPaused);
    EXPECT_NEAR(float(frames), 150.0f, 1.0f) << "2.5 s to the middle";
    EXPECT_EQ(car->GetState(), kCartOpening);
    EXPECT_EQ(Heard(bots[0]), std::vector<int>{kMsgActivate});
    Frames(k, 59);
    EXPECT_EQ(bots[0].Count(kMsgRunPath), 0);
    Frames(k, 2);
    EXPECT_EQ(bots[0].Count(kMsgRunPath), 1) << "one second into the stop";
    Frames(k, 120);
    EXPECT_EQ(k->fsm.GetState(), kCartControllerMoving);
    EndClip(car);
    Frames(k, 1);
    // Round to the next lap's middle: the car closes as it wraps.
    for (int i = 0; i < 400 && k->fsm.GetState() == kCartControllerMoving; i++) {
        if (car->GetState() == kCartClosing) EndClip(car);
        Frames(car, 1);
        Frames(k, 1);
    }
    ASSERT_EQ(k->fsm.GetState(), kCartControllerPaused) << "the second stop";
    Frames(k, 200);
    EXPECT_EQ(bots[0].Count(kMsgRunPath), 1) << "not sent off again";
    // An open car passes the middle.
    k->fsm.SetState(k, kCartControllerMoving);
    k->pathPosition = 0.4f;
    Bare(car, kMsgCartOpened);
    Frames(k, 60);
    EXPECT_EQ(k->fsm.GetState(), kCartControllerMoving);
}

// A trigger area puts the car open at the middle of its path, halts the controller and sends the
// path's bot 51 and 35 every time; the enemies' area of path 2 deactivates bot 0, that of path 1
// nothing.
TEST_F(CableCartTest, TriggerAreasWakeTheirPathsBot) {
    CableCart* car = Car(20);
    Car(21);
    CableCartController* k = Controller();
    Resolve(k);
    for (int round = 0; round < 2; round++) {
        Bare(k, 171); // "EnterShuttleTriggerArea02"
        EXPECT_EQ(k->currentPath, 1);
        EXPECT_EQ(k->fsm.GetState(), kCartControllerIdle);
        EXPECT_EQ(car->GetState(), kCartOpen);
        ExpectNear(car->matrix->GetTranslation(), OrnVector3(0, 0, 500), 1.0f, "path 1's middle");
    }
    EXPECT_EQ(Heard(bots[1]),
              (std::vector<int>{kMsgActivate, kMsgRunPath, kMsgActivate, kMsgRunPath}));
    Bare(k, 181); // "EnemyEnterShuttleTriggerArea01"
    EXPECT_TRUE(bots[0].heard.empty());
    Bare(k, 182); // "EnemyEnterShuttleTriggerArea02"
    EXPECT_EQ(Heard(bots[0]), std::vector<int>{kMsgDeactivate});
    Frames(k, 120);
    ExpectNear(car->matrix->GetTranslation(), OrnVector3(0, 0, 500), 1.0f, "stays");
}

// "PlatformStart" on path 0 does nothing; on path 1 it plays cutscene 13, and when that play ends
// the hero is sent 196 with the car's place for path 1 and its heading, bots 0 to 4 are put
// inactive and bot 0 is woken and sent off. A path set back to 0 meanwhile skips the teleport.
TEST_F(CableCartTest, PlatformStartEndsInTheTeleport) {
    Car(20, "dorvinTargetPos1 = 100, 200, 300\ncameraTargetPos1 = 10, 20, 30\n"
            "dorvinTargetPos3 = 7, 8, 9\n");
    Car(21);
    CableCartController* k = Controller();
    Resolve(k);
    CableCart* car = k->cars[0];
    ExpectNear(car->dorvinTargetPos[2], OrnVector3(7, 8, 9), 1e-6f, "the key's digit is its path");
    Bare(k, 119);
    EXPECT_FALSE(k->teleportPending) << "not on path 0";
    EXPECT_EQ(ProgressFakes::Count("play 13"), 0);
    struct Case {
        bool setBack;
        bool teleports;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setBack);
        hero->got.clear();
        for (KeepingMount& b : bots) {
            b.heard.clear();
            b.active = true;
        }
        Bare(k, 171);
        bots[0].heard.clear();
        Bare(k, 119);
        ASSERT_TRUE(k->teleportPending);
        const int play = k->cutscenePlay;
        Frames(k, 3);
        EXPECT_EQ(hero->Count(kMsgCableCartTeleport), 0) << "the cutscene plays";
        if (c.setBack) Bare(k, 170);
        ProgressFakes::answers().ending.insert(play);
        Frames(k, 1);
        ProgressFakes::answers().ending.clear();
        EXPECT_FALSE(k->teleportPending);
        EXPECT_EQ(hero->Count(kMsgCableCartTeleport), c.teleports ? 1 : 0);
        if (c.teleports) {
            ExpectNear(Tools_Xyz(hero->cableCart.position), OrnVector3(100, 200, 300), 1e-6f,
                       "path 1's place");
            ExpectNear(Tools_Xyz(hero->cableCart.cameraPosition), OrnVector3(10, 20, 30), 1e-6f,
                       "path 1's camera");
            EXPECT_FLOAT_EQ(hero->cableCart.yaw, 0.8f);
            EXPECT_FALSE(bots[1].active);
            EXPECT_FALSE(bots[2].active);
            EXPECT_EQ(Heard(bots[0]), (std::vector<int>{kMsgActivate, kMsgRunPath}));
        }
    }
    EXPECT_EQ(ProgressFakes::Count("play 13"), 2);
}

// Keys that name nothing: a "waypoints" digit outside 1 to 6 and a car or bot ID that is no car or
// no mount are reported and skipped; the controller still runs.
TEST_F(CableCartTest, KeysThatNameNothing) {
    Car(20);
    CableCartController* k = Controller("waypoints7\n{\nwaypoint = 0, 0, 0\n}\n"
                                        "SecurityBotSkier4ID = 40\nSecurityBotSkier5ID = 99\n");
    EXPECT_NE(loadPrinted.find("waypoints7"), std::string::npos) << loadPrinted;
    Resolve(k);
    EXPECT_NE(loadPrinted.find("ShuttleCar2ID 21"), std::string::npos) << loadPrinted;
    EXPECT_NE(loadPrinted.find("SecurityBotSkier4ID 40"), std::string::npos) << loadPrinted;
    EXPECT_NE(loadPrinted.find("SecurityBotSkier5ID 99"), std::string::npos) << loadPrinted;
    EXPECT_EQ(k->bots[3], nullptr);
    EXPECT_EQ(k->cars[1], nullptr);
    Bare(k, 177); // path 4, whose bot is missing
    Bare(k, 185);
    Frames(k, 30);
    EXPECT_EQ(k->currentPath, 4);
}

} // namespace
