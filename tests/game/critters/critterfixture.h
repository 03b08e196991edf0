// Critter fields made as the scene makes them (their factory rows, type and instance lines
// parsed from text) over a small collision world built in the test, a fake hero position, a
// fixed frame time of 1/30 s, the in-game clock from 0 and the generators seeded.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/scene/creationtable.h"
#include "game/critters/butterfly.h"
#include "game/critters/nyxpathsegment.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/level/classtable.h"
#include "tests/game/physics/worldfixture.h"
#include "tests/support/madeprops.h"

namespace crittertest {

using querytest::MeshBuilder;

inline bool Near(const OrnVector3& a, const OrnVector3& b, float eps = 1e-3f) {
    return fabsf(a.x - b.x) < eps && fabsf(a.y - b.y) < eps && fabsf(a.z - b.z) < eps;
}

inline OrnVector3 Xyz4(const OrnVector4& v) {
    return OrnVector3(v.x, v.y, v.z);
}

// The level's foot-dust system, recording the bursts asked of it.
class RecordingDust : public FootDustParticleSystem {
  public:
    struct Burst {
        int count;
        float strength;
        OrnVector3 pos, dir;
    };
    std::vector<Burst> bursts;
    void EmitStep(int count, float strength, const OrnVector3& pos) override {
        bursts.push_back({count, strength, pos, OrnVector3(0, 0, 0)});
    }
    void EmitStep(int count, float strength, const OrnVector3& pos,
                  const OrnVector3& dir) override {
        bursts.push_back({count, strength, pos, dir});
    }
};

class CritterWorld : public querytest::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        savedHero = gb.hero;
        savedTime = gb.levelTime;
        savedSeed = nRndSeed;
        savedViewSeed = viewSeed;
        gb.hero = nullptr;
        gb.levelTime = 0.0f;
        nRndSeed = kOrnRandFirstSeed;
        viewSeed = 0;
        gUpdateTimeDelta = 1.0f / 30.0f;
        heroMatrix.SetIdentity();
        hero.matrix = &heroMatrix;
        savedDust = gb.footDustParticleSystem;
        gb.footDustParticleSystem = &dust;
    }
    void TearDown() override {
        ReleaseMade(props, descs, inis);
        gb.footDustParticleSystem = savedDust;
        gb.hero = savedHero;
        gb.levelTime = savedTime;
        nRndSeed = savedSeed;
        viewSeed = savedViewSeed;
        WorldTest::TearDown();
    }
    // Offers each top-level line of the text to take; returns how many it took.
    template <typename F> int Offer(const std::string& text, F take) {
        OrnIni* ini = new OrnIni();
        memset(static_cast<void*>(ini), 0, sizeof(*ini));
        ini->ParseData(text.c_str(), int(text.size()), kIniFlagNoEmptyLines);
        inis.push_back(ini);
        int taken = 0;
        for (OrnIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l))
            if (take(l)) taken++;
        return taken;
    }
    static const OrnPropCreationTable* Row(const char* key) {
        for (const OrnPropCreationTable* r = ClassTable_Rows(); r->key; r++)
            if (strcmp(r->key, key) == 0) return r;
        return nullptr;
    }
    // A type of the class key read from its section's lines, loaded.
    template <typename D = CritterFieldDescriptor>
    D* Type(const char* key, const std::string& lines = "") {
        const OrnPropCreationTable* row = Row(key);
        EXPECT_NE(row, nullptr) << key;
        OrnPropDescriptor* d = row->createDescriptor();
        d->Init();
        d->creationRow = row;
        d->SetListKind(kListDynamic);
        descs.push_back(d);
        Offer(lines, [&](OrnIniLine* l) { return d->LoadLine(l); });
        d->LoadDone();
        return static_cast<D*>(d);
    }
    // An instance of the type from its instance lines, loaded.
    template <typename F = CritterField>
    F* Instance(OrnPropDescriptor* d, const std::string& lines) {
        OrnProp* p = d->creationRow->createProp();
        p->descriptor = d;
        p->Init();
        props.push_back(p);
        Offer(lines, [&](OrnIniLine* l) { return p->LoadLine(l); });
        p->LoadDone();
        d->instanceCount++;
        return static_cast<F*>(p);
    }
    CritterFieldModel<Butterfly>* Butterflies(const std::string& type, const std::string& lines) {
        return Instance<CritterFieldModel<Butterfly>>(Type("CLS_CritterFieldButterfly", type),
                                                      lines);
    }
    CritterFieldModel<CaveBat>* Bats(const std::string& type, const std::string& lines) {
        return Instance<CritterFieldModel<CaveBat>>(Type("CLS_CritterFieldCaveBat", type), lines);
    }
    // A field of the species T made by the class key's row from the type's and the instance's
    // lines.
    template <typename T, typename Field = CritterFieldModel<T>>
    Field* Species(const char* key, const std::string& type, const std::string& lines) {
        return Instance<Field>(Type(key, type), lines);
    }
    // A path segment under the id holding the points (the prop stands at the origin).
    NyxPathSegmentProp* Segment(int id, const std::vector<OrnVector3>& points) {
        std::string text = "ID = " + std::to_string(id) + " perches\nwaypoints\n{\n";
        for (const OrnVector3& p : points)
            text += "waypoint = " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                    std::to_string(p.z) + "\n";
        text += "}\n";
        return Instance<NyxPathSegmentProp>(Type<OrnPropDescriptor>("CLS_NyxPathSegmentProp"),
                                            text);
    }
    void PlaceHero(const OrnVector3& at) {
        heroMatrix.SetTranslation(at);
        gb.hero = &hero;
    }
    // One frame of the field: the clock advances, then the field updates.
    void Frame(OrnProp* field) {
        gb.levelTime += gUpdateTimeDelta;
        field->Update();
    }

    Dorvin hero{};
    RecordingDust dust;
    FootDustParticleSystem* savedDust = nullptr;
    Matrix heroMatrix;
    std::vector<OrnProp*> props;
    std::vector<OrnPropDescriptor*> descs;
    std::vector<OrnIni*> inis;
    Dorvin* savedHero = nullptr;
    float savedTime = 0.0f;
    u32 savedSeed = 0;
    int savedViewSeed = 0;
};

} // namespace crittertest
