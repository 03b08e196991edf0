// The demo disc's gadgets as the hero holds them: a gadget's model hangs from his gadget node
// with no offset of its own, its points those of his figure at rest, so it sits in his hand only
// where its box holds the place that node rests at in his figure.
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/animation.h"
#include "engine/render/boundingvolume.h"
#include "engine/render/model.h"
#include "tests/game/renderfixture.h"
#include "tests/support/enginefixture.h"

namespace {

class GadgetGrip : public DiscTest {
  protected:
    void TearDown() override {
        for (Model* m : models)
            m->Destroy();
        for (int i = 0; i < 3; i++)
            Model::Purge();
        DiscTest::TearDown();
    }
    // A model with its skeleton of the same name; kept for the tear-down.
    Model* Load(const char* name) {
        Model* m = Model::Create(name, name);
        if (m) models.push_back(m);
        return m;
    }
    std::vector<Model*> models;
};

TEST_F(GadgetGrip, EachGadgetsBoxHoldsTheHerosGadgetNode) {
    ASSERT_TRUE(DemoDisc_Mount()) << "the demo disc is not built";
    EngineFixture_StartMaterials();
    EngineFixture_StartModels();
    Model* hero = Load("dorvin");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->animation, nullptr);
    const int node = hero->animation->GetNodeIndex("Z_DX1_weapon");
    ASSERT_GE(node, 0);
    const OrnVector4 rest = hero->animation->GetNodeOrigin(node);
    const float hand[3] = {rest.x, rest.y, rest.z};
    for (const char* name : {"prop_lightgun", "prop_magneticturner", "prop_gustbuster",
                             "prop_bubblegumgun", "prop_vantreldup"}) {
        Model* gadget = Load(name);
        ASSERT_NE(gadget, nullptr) << name;
        const BoundingVolume* box = gadget->GetBoundingVolume(-1);
        for (int a = 0; a < 3; a++) {
            EXPECT_GE(hand[a], box->min[a]) << name << " axis " << a;
            EXPECT_LE(hand[a], box->min[a] + box->size[a]) << name << " axis " << a;
        }
    }
}

} // namespace
