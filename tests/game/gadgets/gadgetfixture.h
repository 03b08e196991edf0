// The gadget tests' world: a collision world of a floor and a wall built in the test; the two
// gadget models with a fitting node and their five animations; a recording light system and
// goop system; a recording scene that hands the projectile tests to receiver props in the
// order they were added (within the send radius, by descriptor mask) and keeps every send;
// the sound events played; a fixed frame time and seeded generators.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/fx/particles.h"
#include "engine/scene/propdescriptor.h"
#include "game/effects/gameparticles.h"
#include "game/effects/sparkparticles.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/projectile.h"
#include "game/framework/projectilemessages.h"
#include "game/level/classtable.h"
#include "tests/engine/render/modelfixture.h"
#include "tests/game/effects/particlerecorder.h"
#include "tests/game/linkfakes.h"
#include "tests/game/physics/worldfixture.h"

namespace gadgettest {

template <typename Base> using Recorder = ParticleRecorder<Base>;

// A receiver of the projectile messages: it claims a test whose segment or sphere passes
// within `radius` of its position, unless the result already names a prop, and answers both
// messages with `reply`.
class Receiver : public OrnProp {
  public:
    OrnPropDescriptor type;
    Matrix place;
    float radius = 50.0f;
    int reply = kProjectileAbsorbed;
    bool spheresOnly = false; // segment tests pass by
    std::vector<int> kinds;   // of the messages received
    int tests = 0, claims = 0, hits = 0;

    Receiver(const OrnVector3& at, unsigned mask) {
        type.classMask = mask;
        descriptor = &type;
        place.SetIdentity();
        place.SetTranslation(at);
        matrix = &place;
    }
    OrnVector3 At() const { return place.GetTranslation(); }
    void Message(OrnMessage* m) override;
};

// Hands the message to the receivers, in their order, whose descriptor mask meets `mask` (all
// masks for 0, as the scene sends) and that lie within `radius` of `point` (all of them when
// there is no point).
void DeliverToReceivers(const std::vector<std::unique_ptr<Receiver>>& receivers,
                        OrnMessage* message, unsigned mask, const OrnVector3* point, float radius);

// A manager of class M as its factory row makes it, loaded with MaxProjectiles n; its type
// and itself are kept in the lists for FreeManagers.
template <typename M>
M* LoadManager(int n, float lifeSpan,
               std::vector<std::unique_ptr<ProjectileManagerDescriptor>>* types,
               std::vector<ProjectileManager*>* managers) {
    auto d = std::make_unique<ProjectileManagerDescriptor>();
    d->Init();
    d->maxProjectiles = n;
    d->lifeSpan = lifeSpan;
    for (const OrnPropCreationTable* r = ClassTable_Rows(); r->key; r++)
        if (r->createProp == OrnPropCreation_NewProp<M>) d->creationRow = r;
    M* m = new M();
    m->descriptor = d.get();
    m->Init();
    m->LoadDone();
    types->push_back(std::move(d));
    managers->push_back(m);
    return m;
}
// Takes the managers down and empties the list.
void FreeManagers(std::vector<ProjectileManager*>* managers);

// Every send of the recording scene.
struct Send {
    int id;
    int kind;
    unsigned mask;
    OrnVector3 centre;
    float radius;
    OrnVector3 start;
    bool segment;
    OrnVector3 end;
    float testRadius;
};

struct Sound {
    int index;
    unsigned mask;
};

class GadgetTest : public querytest::WorldTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The world (a floor at y 0 and, when asked, a wall across x at `wallX` from z -1000 to
    // 1000, 0 to 1000 high), the gadget models and the script module.
    void Build(float wallX = 0.0f, bool wall = false);
    // A manager of class M as the factory row makes it, loaded with MaxProjectiles n.
    template <typename M> M* Manager(int n, float lifeSpan = 2.0f) {
        return LoadManager<M>(n, lifeSpan, &types, &managers);
    }
    Receiver* AddReceiver(const OrnVector3& at, unsigned mask) {
        receivers.push_back(std::make_unique<Receiver>(at, mask));
        return receivers.back().get();
    }
    void Frames(ProjectileManager* m, int n) {
        for (int i = 0; i < n; i++)
            m->Update();
    }
    // The vertices drawn by `draw` through the recording back end.
    static std::vector<GXVertex> Drawn(const std::function<void()>& draw) {
        GX_FlushBatch();
        GX_RecordedDraws().clear();
        draw();
        GX_FlushBatch();
        std::vector<GXVertex> all;
        for (const GXRecordedDraw& d : GX_RecordedDraws())
            all.insert(all.end(), d.vertices.begin(), d.vertices.end());
        GX_RecordedDraws().clear();
        return all;
    }
    std::vector<int> SoundIndexes() const {
        std::vector<int> out;
        for (const Sound& s : sounds)
            out.push_back(s.index);
        return out;
    }

    Recorder<LightParticleSystem> lights;
    Recorder<SparkParticleSystem> goop;
    Recorder<GustParticleSystem> gusts;
    Recorder<FootDustParticleSystem> dust;
    std::vector<std::unique_ptr<Receiver>> receivers;
    std::vector<Send> sends;
    std::vector<Sound> sounds;
    std::vector<std::unique_ptr<ProjectileManagerDescriptor>> types;
    std::vector<ProjectileManager*> managers;
    std::vector<std::pair<std::string, OrnProp*>> named; // what FindProp finds by type
    int sceneStandIn = 0;
    GameGlobals savedGlobals;
    u32 savedSeed = 0;
    int savedViewSeed = 0;
    float savedDelta = 0.0f;
};

} // namespace gadgettest
