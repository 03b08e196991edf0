// Three-wheelers made as the scene makes them (their rows, instance lines parsed from text) over
// ground built in the test, with a kart model of the test's own: wheel bases 60 ahead and 50 to
// each side 50 behind, wheels 15 above them, axles, rocket points and a sub-object; a rickshaw
// model with its body and driver sub-objects; a dust system that keeps its bursts; hay bales that
// keep their messages, standing as collision spheres; the boat fixture's fakes and frame time.
#pragma once
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "game/effects/gameparticles.h"
#include "game/vehicles/threewheeler.h"
#include "tests/engine/render/modelfixture.h"
#include "tests/game/vehicles/boatfixture.h"

namespace wheeltest {

using boattest::ExpectNear;
using querytest::MeshBuilder;

inline std::string WheelNodes(bool axles) {
    std::string s =
        "node z_root 0 0 0\n"
        "node z_WheelBase_F 0 0 -60\nnode z_WheelBase_BL -50 0 50\n"
        "node z_WheelBase_BR 50 0 50\n"
        "node z_Wheel_F 0 15 -60\nnode z_Wheel_BL -50 15 50\nnode z_Wheel_BR 50 15 50\n";
    if (axles)
        s += "node z_Rsk_Axle_F 0 20 -60\nnode z_Rsk_Axle_BL -50 20 50\n"
             "node z_Rsk_Axle_BR 50 20 50\n";
    return s;
}

inline std::string WheelAnim(bool axles) {
    std::string s = "node z_root - 0 0 0\n"
                    "node z_WheelBase_F z_root 0 0 -60\nnode z_WheelBase_BL z_root -50 0 50\n"
                    "node z_WheelBase_BR z_root 50 0 50\n"
                    "node z_Wheel_F z_WheelBase_F 0 15 -60\n"
                    "node z_Wheel_BL z_WheelBase_BL -50 15 50\n"
                    "node z_Wheel_BR z_WheelBase_BR 50 15 50\n";
    if (axles)
        s += "node z_Rsk_Axle_F z_root 0 20 -60\nnode z_Rsk_Axle_BL z_root -50 20 50\n"
             "node z_Rsk_Axle_BR z_root 50 20 50\n";
    return s + "key z_root 0 0 0 0 0 0 0 1\nkey z_root 10 0 0 0 0 0 0 1\n";
}

inline std::string Body(const char* name) {
    return std::string("o ") + name +
           "\nusemtl red\nv -40 10 -60\nvw z_root\nv 40 10 -60\nvw z_root\n"
           "v 40 30 50\nvw z_root\nv -40 30 50\nvw z_root\nf -4 -3 -2 -1\n";
}

// The kart: every node, the two rocket points 50 behind and 30 up.
inline std::string KartModel() {
    return WheelNodes(true) + Body("m_Kart") +
           "ref r_Rocket_L -20 30 50 1\nref r_Rocket_R 20 30 50 1\n";
}
inline std::string RickshawModel() {
    return WheelNodes(false) + Body("m_Cart") + Body("m_NN3_Body") + Body("C_Ric_Richshaw");
}
// A body with no wheel nodes at all.
inline std::string BareModel() {
    return "node z_root 0 0 0\n" + Body("m_Bare");
}

// The bursts of dust, where and how strong.
struct KeepingDust : FootDustParticleSystem {
    struct Burst {
        int count;
        float strength;
        OrnVector3 at;
    };
    std::vector<Burst> bursts;
    void EmitStep(int count, float strength, const OrnVector3& pos) override {
        bursts.push_back({count, strength, pos});
    }
};

// A hay bale (or another prop when named otherwise) that keeps the ids it is sent.
struct KeepingBale : OrnProp {
    std::vector<int> heard;
    void Message(OrnMessage* m) override { heard.push_back(m->id); }
};

class WheelWorld : public boattest::BoatWorld {
  protected:
    void SetUp() override {
        BoatWorld::SetUp();
        gb.footDustParticleSystem = &dust;
        OrnSceneManager::PropResolver_Init();
    }
    void TearDown() override {
        OrnSceneManager::PropResolver_Deinit();
        gb.footDustParticleSystem = nullptr;
        BoatWorld::TearDown();
    }
    // The ground, with the models on the disc; before any vehicle.
    void Ground(MeshBuilder b) {
        auto add = [&](const char* name, const std::string& model, const std::string& anim) {
            const auto m = ModelFiles(model);
            Add(std::string(name) + ".mdl", m.first);
            Add(std::string(name) + ".mdg", m.second);
            if (anim.empty()) return;
            const auto a = AnimFiles(anim);
            Add(std::string(name) + ".anm", a.first);
            Add(std::string(name) + ".ang", a.second);
        };
        add("kart", KartModel(), WheelAnim(true));
        add("cart", RickshawModel(), WheelAnim(false));
        add("bare", BareModel(), "");
        Begin(b);
        EngineFixture_StartModels();
    }
    void Flat(float y = 0.0f) {
        MeshBuilder b;
        b.Floor(-6000, -6000, 6000, 6000, y);
        Ground(b);
    }
    // A vehicle of the row from its lines, with the model (none for null): loaded, resolved and
    // reset as the scene does; what loading printed is kept.
    template <typename V>
    V* Make(const char* key, const std::string& lines, const char* modelName,
            const char* typeName = "Vehicle") {
        const OrnPropCreationTable* row = Row(key);
        EXPECT_NE(row, nullptr) << key;
        OrnPropDescriptor* d = row->createDescriptor();
        d->Init();
        d->name = const_cast<char*>(typeName);
        d->creationRow = row;
        d->SetListKind(kListDynamic);
        descs.push_back(d);
        d->LoadDone();
        OrnProp* p = row->createProp();
        p->descriptor = d;
        p->Init();
        props.push_back(p);
        if (modelName) {
            p->model = Model::Create(modelName, strcmp(modelName, "bare") ? modelName : nullptr);
            EXPECT_NE(p->model, nullptr) << modelName;
            if (p->model) p->matrix = &p->model->placement;
        }
        testing::internal::CaptureStdout();
        Offer(lines, [&](OrnIniLine* l) { return p->LoadLine(l); });
        p->LoadDone();
        d->instanceCount++;
        p->Resolve();
        p->Reset();
        loadPrinted = testing::internal::GetCapturedStdout();
        return static_cast<V*>(p);
    }
    // The base alone, which has no row of its own.
    Vehicle_3Wheels* Base(const std::string& lines, const char* modelName = "kart") {
        static const OrnPropCreationTable row = {
            "CLS_TestThreeWheels", OrnPropCreation_NewDescriptor<Vehicle_3WheelsDescriptor>,
            OrnPropCreation_NewProp<Vehicle_3Wheels>};
        extra = &row;
        return Make<Vehicle_3Wheels>("CLS_TestThreeWheels", lines, modelName);
    }
    RuskoGokart* Kart(const std::string& lines, const char* modelName = "kart") {
        return Make<RuskoGokart>("CLS_RuskoGokart", lines, modelName, "RuskoGoKart");
    }
    Rickshaw* Cart(const std::string& lines, const char* modelName = "cart") {
        return Make<Rickshaw>("CLS_Rickshaw", lines, modelName, "Rickshaw");
    }
    const OrnPropCreationTable* Row(const char* key) {
        if (extra && strcmp(extra->key, key) == 0) return extra;
        return BoatWorld::Row(key);
    }
    // A prop of the type name standing as a sphere of radius r at `at` (its matrix there).
    KeepingBale* Bale(const OrnVector3& at, float r, const char* typeName = "HAY_BAIL_SHATTER") {
        bales.push_back(std::make_unique<BaleSlot>());
        BaleSlot& s = *bales.back();
        s.type.name = const_cast<char*>(typeName);
        s.bale.descriptor = &s.type;
        s.at = at;
        s.place = Matrix::identity;
        s.place.SetTranslation(at);
        s.bale.matrix = &s.place;
        s.info = OrnCollisionInfo{0, true, &s.bale, nullptr};
        mgr.AddSphere(&s.at, r, 0.0f, OrnVector4(1, 1, 1, 1), ORN_COLLISION_DYNAMIC, &s.info, 0);
        return &s.bale;
    }
    // A marker of the type at `at` known to the resolver by the name, with no collision.
    KeepingBale* Marker(const OrnVector3& at, const char* name, const char* typeName = "Marker") {
        bales.push_back(std::make_unique<BaleSlot>());
        BaleSlot& s = *bales.back();
        s.type.name = const_cast<char*>(typeName);
        s.bale.descriptor = &s.type;
        s.place = Matrix::identity;
        s.place.SetTranslation(at);
        s.bale.matrix = &s.place;
        OrnSceneManager::PropResolver_Add(&s.bale, name);
        return &s.bale;
    }
    int Sounds(int event) const {
        int n = 0;
        for (const ProgressFakes::SoundCall& s : ProgressFakes::sounds())
            n += s.event == event;
        return n;
    }

    struct BaleSlot {
        OrnPropDescriptor type{};
        KeepingBale bale{};
        OrnVector3 at;
        Matrix place;
        OrnCollisionInfo info{};
    };
    std::vector<std::unique_ptr<BaleSlot>> bales;
    KeepingDust dust{};
    const OrnPropCreationTable* extra = nullptr;
};

} // namespace wheeltest
