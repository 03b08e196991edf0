// Cutscene actors tinted by the ground under them: a ray down through all collision; level
// geometry gives its vertex colour plus 0.2, a prop's item its colour times the prop model's
// colour, each component at most 1; only ground whose flag bit 0 is set tints, and only
// actors that ask for it.
#include <string>

#include "engine/collision/collision.h"
#include "engine/scene/prop.h"
#include "tests/engine/collision/colfixture.h"
#include "tests/game/cutscene/trellifixture.h"

namespace {

class TrelliGround : public TrelliTest {
  protected:
    void SetUp() override {
        TrelliTest::SetUp();
        AddActorFiles("puppet");
        StartDisc();
        coltest::Files().clear();
        OrnCollision_ResetServices();
        coltest::MeshBuilder b;
        // Tinting ground (flag bit 0) around x = 0; plain ground around x = 200.
        u32 c[4];
        for (int i = 0; i < 4; i++)
            c[i] = b.Vertex(i == 1 || i == 2 ? 50.0f : -50.0f, 0.0f, i >= 2 ? 50.0f : -50.0f, 128,
                            255, 51);
        b.Tri(c[0], c[1], c[2], 1);
        b.Tri(c[0], c[2], c[3], 1);
        b.Floor(150, -50, 250, 50, 0, 0);
        b.Floor(2900, 2900, 2910, 2910, 1500);
        b.Floor(-2910, -2910, -2900, -2900, -1500);
        b.Save("tint_allb");
        FileSys_SetLoadInterceptHandler(coltest::ServeFile);
        char* names[] = {const_cast<char*>("tint")};
        manager.Init(names, -1, 64, nullptr, 1);
        OrnCollision_Init();
        OrnCollision_AddManager(&manager);
    }
    void TearDown() override {
        manager.Deinit();
        OrnCollision_Deinit();
        OrnCollision_ResetServices();
        FileSys_SetLoadInterceptHandler(nullptr);
        coltest::Files().clear();
        TrelliTest::TearDown();
    }
    OrnCollisionManager manager;
};

std::string TrellisScript() {
    const char* paths = "Paths\n{\nOnTint\n{\npos = 0, 10, 0\n}\nOnPlain\n{\npos = 200, 10, 0\n}\n"
                        "OnBox\n{\npos = -400, 10, -400\n}\n}\n";
    return std::string("[ACTOR_DATA]\nh\n") + "a = Lit, puppet\n{\nLitFromGround = 1\n" + paths +
           "}\n" + "b = Unlit, puppet\n{\n" + paths + "}\n" +
           "[ACTORS]\nLit\n{\nL_Pos\n{\nBars\n{\n"
           "OnTint = s\n{\nstart = 0\nlength = 10\n}\nOnPlain = s\n{\nstart = 10\nlength = 10\n}\n"
           "OnBox = s\n{\nstart = 20\nlength = 10\n}\n}\n}\n}\n"
           "Unlit\n{\nU_Pos\n{\nBars\n{\nOnTint = s\n{\nstart = 0\nlength = 30\n}\n}\n}\n}\n";
}

TEST_F(TrelliGround, TintFromTheGround) {
    // A prop's box, flag bit 0, coloured (1, 0.8, 0.5); the prop's model coloured (0.5, 2, 1).
    Model* propModel = Model::Create("puppet", nullptr);
    ASSERT_NE(propModel, nullptr);
    propModel->colour.Set(0.5f, 2.0f, 1.0f, 1.0f);
    OrnProp prop{};
    prop.model = propModel;
    OrnCollisionInfo info{0, true, &prop, nullptr};
    OrnVector3 boxPos(-400, -5, -400), boxRot(0, 0, 0);
    manager.AddBox(&boxPos, &boxRot, OrnVector3(40, 10, 40), OrnVector4(1.0f, 0.8f, 0.5f, 1.0f),
                   ORN_COLLISION_STATIC, &info, 1);

    Load(TrellisScript());
    Model* lit = player.actors[0].animScript->model;
    Model* unlit = player.actors[1].animScript->model;
    lit->colour.Set(0.1f, 0.1f, 0.1f, 0.3f);
    unlit->colour.Set(0.1f, 0.1f, 0.1f, 0.3f);
    struct Case {
        int frame;
        float r, g, b, a;
    } cases[] = {
        {0, 128 / 255.0f + 0.2f, 1.0f, 51 / 255.0f + 0.2f, 1.0f},  // vertex colour + 0.2, capped
        {10, 128 / 255.0f + 0.2f, 1.0f, 51 / 255.0f + 0.2f, 1.0f}, // plain ground: unchanged
        {20, 0.5f, 1.0f, 0.5f, 1.0f}, // the prop's colour times its model's, capped
    };
    for (const Case& c : cases) {
        At(c.frame);
        player.UpdateActors();
        EXPECT_NEAR(lit->colour.x, c.r, 1e-3) << c.frame;
        EXPECT_NEAR(lit->colour.y, c.g, 1e-3) << c.frame;
        EXPECT_NEAR(lit->colour.z, c.b, 1e-3) << c.frame;
        EXPECT_FLOAT_EQ(lit->colour.w, c.a) << c.frame;
        EXPECT_FLOAT_EQ(unlit->colour.w, 0.3f) << "an actor that does not ask is not tinted";
    }
    propModel->Destroy();
}

} // namespace
