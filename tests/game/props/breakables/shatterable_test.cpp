// The breakable prop base: whole, shattering and gone through a break and the end of the
// pieces' flight, the messages that break, answer and reset it, the remaining piece and the
// remains' collision, an animated prop broken through its pieces model, and a prop without a
// shatter object, which cannot break.
#include "game/props/breakables/shatterable.h"

#include <string>
#include <vector>

#include "engine/fx/shatter.h"
#include "tests/game/props/shatterfixture.h"

namespace {

using Names = std::vector<std::string>;

// Pieces fly for 1.5 seconds.
const char* const kVaseType = "Model = vase\nType = dynamic\nupVel = 200\npower = 50\n"
                              "spinRate = 2\nbounce = 0.3\ngravity = 1000\nlife = 1.5\n";

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

class ShatterableTest : public ShatterTest {
  protected:
    void StartVases() {
        AddModel("vase", UnitQuads({"body", "f_one", "f_two"}));
        StartScene();
    }
};

TEST_F(ShatterableTest, BreaksFliesEndsGoneAndResetMakesItWhole) {
    StartVases();
    LoadLevel("[Vase]\n{\nID = 1\npos = 100, 0, 0\n}\n",
              std::string("[Vase]\nalias = CLS_Shatterable\n") + kVaseType);
    Shatterable* v = PropAs<Shatterable>(1);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->shatter, nullptr);
    EXPECT_EQ(v->shatter->useLiveList, 0) << "the prop runs its own shatter";
    EXPECT_EQ(v->shatterState, kShatterWhole);
    EXPECT_EQ(Shown(v->model), (Names{"body"}));
    EXPECT_TRUE(v->collisionInfo.enabled);
    EXPECT_FALSE(v->remainsCollisionInfo.enabled);
    EXPECT_EQ(DrawnBy(v), std::vector<Model*>{v->model});

    Bare(v, kMsgShatter);
    EXPECT_EQ(v->shatterState, kShatterShattering);
    EXPECT_EQ(Shown(v->model), (Names{"f_one", "f_two"}));
    EXPECT_FALSE(v->collisionInfo.enabled);
    EXPECT_TRUE(v->remainsCollisionInfo.enabled);
    Frames(v, 10);
    const OrnVector3 flown = v->shatter->GetLocalFragmentPosition(0);
    const float timer = v->shatter->timer;
    EXPECT_GT(flown.y, 0.0f) << "the pieces rise with upVel";
    // A second break while the pieces fly starts nothing over.
    Bare(v, kMsgShatter);
    EXPECT_EQ(v->shatterState, kShatterShattering);
    EXPECT_EQ(v->shatter->timer, timer);
    EXPECT_EQ(v->shatter->GetLocalFragmentPosition(0).y, flown.y);
    EXPECT_EQ(DrawnBy(v), std::vector<Model*>{v->model});

    // 1.5 seconds at 30 frames a second: gone, and nothing is drawn.
    Frames(v, 34);
    EXPECT_EQ(v->shatterState, kShatterShattering);
    Frames(v, 4);
    EXPECT_EQ(v->shatterState, kShatterGone);
    EXPECT_TRUE(DrawnBy(v).empty());
    Bare(v, kMsgShatter);
    EXPECT_EQ(v->shatterState, kShatterGone) << "a gone prop does not break again";

    Bare(v, kMsgPropReset);
    EXPECT_EQ(v->shatterState, kShatterWhole);
    EXPECT_EQ(Shown(v->model), (Names{"body"}));
    EXPECT_TRUE(v->collisionInfo.enabled);
    EXPECT_FALSE(v->remainsCollisionInfo.enabled);
    EXPECT_EQ(DrawnBy(v), std::vector<Model*>{v->model});

    // A reset while the pieces fly puts it together at once; it breaks again afterwards.
    Bare(v, kMsgShatter);
    Frames(v, 5);
    Bare(v, kMsgRideRestart);
    EXPECT_EQ(v->shatterState, kShatterWhole);
    EXPECT_EQ(Shown(v->model), (Names{"body"}));
    Bare(v, kMsgShatter);
    EXPECT_EQ(v->shatterState, kShatterShattering);
}

TEST_F(ShatterableTest, ObstacleAnswersTrueAndTheRideResetsOnlyGrindTypesOnTeleport) {
    StartVases();
    const struct {
        const char* type;
        bool grind; // 149 resets it
    } cases[] = {
        {"GRIND_RAIL", true}, {"grindbox", true}, {"GrInD", true},
        {"HAYGRIND", false},  {"GRIN", false},    {"Hay_Bail", false},
    };
    std::string level, types;
    for (size_t i = 0; i < std::size(cases); i++) {
        level += std::string("[") + cases[i].type + "]\n{\nID = " + std::to_string(i + 1) +
                 "\npos = 0, 0, 0\n}\n";
        types += std::string("[") + cases[i].type + "]\nalias = CLS_Shatterable\n" + kVaseType;
    }
    LoadLevel(level, types);
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(cases[i].type);
        Shatterable* p = PropAs<Shatterable>(int(i + 1));
        ASSERT_NE(p, nullptr);
        Message_ShatterObstacle ask;
        ask.id = kMsgShatterObstacle;
        p->Message(&ask);
        EXPECT_TRUE(ask.reply);
        EXPECT_EQ(p->shatterState, kShatterShattering);
        // Already broken: still true, and nothing changes.
        Message_ShatterObstacle again;
        again.id = kMsgShatterObstacle;
        p->Message(&again);
        EXPECT_TRUE(again.reply);
        EXPECT_EQ(p->shatterState, kShatterShattering);
        Bare(p, kMsgRideTeleport);
        EXPECT_EQ(p->shatterState, cases[i].grind ? kShatterWhole : kShatterShattering);
        Bare(p, kMsgRideRestart);
        EXPECT_EQ(p->shatterState, kShatterWhole);
    }
}

TEST_F(ShatterableTest, TheRemainingPieceStaysAndTheRemainsCollisionFollowsTheBreak) {
    AddModel("crate", UnitQuads({"body", "base", "rubble", "f_one", "f_two"}));
    StartScene();
    LoadLevel("[Kept]\n{\nID = 1\npos = 0, 0, 0\n}\n[Unnamed]\n{\nID = 2\npos = 0, 0, 0\n}\n",
              "[Kept]\nalias = CLS_Shatterable\nModel = crate\nType = dynamic\nlife = 1\n"
              "remainingSubObject = base\nremainingCollision = rubble\n"
              "[Unnamed]\nalias = CLS_Shatterable\nModel = crate\nType = dynamic\nlife = 1\n"
              "remainingSubObject = nothing\nremainingCollision = nowhere\n");
    Shatterable* kept = PropAs<Shatterable>(1);
    Shatterable* unnamed = PropAs<Shatterable>(2);
    ASSERT_TRUE(kept && unnamed && kept->shatter && unnamed->shatter);
    EXPECT_EQ(kept->shatter->keepSubObject, kept->model->GetSubObjectIndex("base"));
    EXPECT_EQ(unnamed->shatter->keepSubObject, -1) << "a name the model lacks is left out";
    // The collision piece is hidden; the remains' collision waits for the break.
    EXPECT_EQ(Shown(kept->model), (Names{"body", "base"}));
    EXPECT_EQ(Shown(unnamed->model), (Names{"body", "base", "rubble"}));
    EXPECT_FALSE(kept->remainsCollisionInfo.enabled);

    Bare(kept, kMsgShatter);
    EXPECT_TRUE(kept->remainsCollisionInfo.enabled);
    EXPECT_FALSE(kept->collisionInfo.enabled);
    EXPECT_EQ(Shown(kept->model), (Names{"base", "f_one", "f_two"}));
    Bare(unnamed, kMsgShatter);
    // Long after the flight the remaining piece alone is still drawn.
    Frames(kept, 600);
    Frames(unnamed, 600);
    EXPECT_EQ(kept->shatterState, kShatterGone);
    EXPECT_EQ(DrawnBy(kept), std::vector<Model*>{kept->model});
    EXPECT_EQ(Shown(kept->model), (Names{"base"}));
    EXPECT_TRUE(DrawnBy(unnamed).empty());

    // Whole again: the whole model, not the remaining piece alone.
    Bare(kept, kMsgPropReset);
    EXPECT_EQ(Shown(kept->model), (Names{"body", "base"}));
    EXPECT_FALSE(kept->remainsCollisionInfo.enabled);
    EXPECT_TRUE(kept->collisionInfo.enabled);
    // Also when reset while the pieces fly.
    Bare(kept, kMsgShatter);
    Frames(kept, 3);
    Bare(kept, kMsgRideRestart);
    EXPECT_EQ(Shown(kept->model), (Names{"body", "base"}));
}

TEST_F(ShatterableTest, AnAnimatedPropBreaksItsPiecesModelWhereItStoodAtLoad) {
    AddAnim("spin", "node root - 0 0 0\nkey root 0 0 0 0 0 0 0 1\nkey root 30 0 0 0 0 0 0 1\n");
    AddModel("spin", "node root 0 0 0\n" + UnitQuads({"body"}));
    AddModel("spinShatter", UnitQuads({"body", "f_one", "f_two"}));
    Add("spin.bad", "mesh spin\nskeleton spin\nanim idle\n0-30\ncycle loop\n");
    AddAnim("lone", "node root - 0 0 0\nkey root 0 0 0 0 0 0 0 1\nkey root 30 0 0 0 0 0 0 1\n");
    AddModel("lone", "node root 0 0 0\n" + UnitQuads({"body", "f_one"}));
    Add("lone.bad", "mesh lone\nskeleton lone\nanim idle\n0-30\ncycle loop\n");
    StartScene();
    LoadLevel("[Spinner]\n{\nID = 1\npos = 300, 0, 40\n}\n[Lone]\n{\nID = 2\npos = 0, 0, 0\n}\n",
              "[Spinner]\nalias = CLS_Shatterable\nBadFile = spin\nType = dynamic\nlife = 1\n"
              "[Lone]\nalias = CLS_Shatterable\nBadFile = lone\nType = dynamic\nlife = 1\n");
    Shatterable* spinner = PropAs<Shatterable>(1);
    ASSERT_NE(spinner, nullptr);
    ASSERT_NE(spinner->animScript, nullptr);
    ASSERT_NE(spinner->shatterModel, nullptr);
    ASSERT_NE(spinner->shatter, nullptr);
    EXPECT_STRCASEEQ(spinner->shatterModel->GetName(), "spinShatter");
    EXPECT_EQ(spinner->shatter->model, spinner->shatterModel);
    const OrnVector3 at = spinner->shatterModel->placement.GetTranslation();
    EXPECT_EQ(at.x, 300.0f);
    EXPECT_EQ(at.z, 40.0f);
    EXPECT_EQ(DrawnBy(spinner), std::vector<Model*>{spinner->model});

    // The animated model is left alone: the pieces model is broken and drawn in its place.
    Bare(spinner, kMsgShatter);
    EXPECT_EQ(Shown(spinner->model), (Names{"body"}));
    EXPECT_EQ(DrawnBy(spinner), std::vector<Model*>{spinner->shatterModel});
    Frames(spinner, 40);
    EXPECT_EQ(spinner->shatterState, kShatterGone);
    EXPECT_TRUE(DrawnBy(spinner).empty());
    Bare(spinner, kMsgPropReset);
    EXPECT_EQ(DrawnBy(spinner), std::vector<Model*>{spinner->model});

    // An animated type without its pieces model gets no shatter, even with fragments of its
    // own, and cannot break.
    Shatterable* lone = PropAs<Shatterable>(2);
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(lone->shatterModel, nullptr);
    EXPECT_EQ(lone->shatter, nullptr);
    EXPECT_EQ(Occurrences(loadPrinted, "Lone: no shatter object"), 1) << loadPrinted;
    Bare(lone, kMsgShatter);
    EXPECT_EQ(lone->shatterState, kShatterWhole);
}

// A model without fragments gives no shatter object: reported once for the type, and its
// props stay whole whatever breaks them, answering, updating, drawing and resetting as usual.
TEST_F(ShatterableTest, WithoutAShatterObjectThePropCannotBreak) {
    AddModel("plain", UnitQuads({"body", "rest"}));
    StartScene();
    LoadLevel("[Plain]\n{\nID = 1\npos = 0, 0, 0\n[-]\nID = 2\npos = 50, 0, 0\n}\n",
              "[Plain]\nalias = CLS_Shatterable\nModel = plain\nType = dynamic\nlife = 1\n"
              "remainingSubObject = rest\nremainingCollision = rest\n");
    EXPECT_EQ(Occurrences(loadPrinted, "Plain: no shatter object"), 1) << loadPrinted;
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        Shatterable* p = PropAs<Shatterable>(id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->shatter, nullptr);
        Bare(p, kMsgShatter);
        Message_ShatterObstacle ask;
        ask.id = kMsgShatterObstacle;
        p->Message(&ask);
        EXPECT_TRUE(ask.reply);
        Frames(p, 60);
        EXPECT_EQ(p->shatterState, kShatterWhole);
        EXPECT_TRUE(p->collisionInfo.enabled);
        EXPECT_FALSE(p->remainsCollisionInfo.enabled);
        EXPECT_EQ(DrawnBy(p), std::vector<Model*>{p->model});
        Bare(p, kMsgPropReset);
        EXPECT_EQ(p->shatterState, kShatterWhole);
    }
}

} // namespace
