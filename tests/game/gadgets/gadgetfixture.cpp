/*
 * Installs and removes the recording world around each test. SetUp saves the globals, points them
 * at recorders and hooks the link fakes; Build then writes the gadget files and the collision
 * mesh. A message sent through the scene hook is first copied into `sends`, then handed to the
 * receivers, which write their answers into the message itself. TearDown undoes this in the
 * opposite direction, because the hooks capture the fixture and must not outlive it.
 */
#include "tests/game/gadgets/gadgetfixture.h"

#include "engine/render/model.h"
#include "game/physics/gametools.h"

namespace gadgettest {

namespace {
// A gadget skeleton: a root and the fitting 50 ahead along -x (where the gadget points).
const char kGadgetAnim[] = "node Z_Root - 0 0 0\n"
                           "node Z_Lig_Fitting_01 Z_Root -50 10 0\n"
                           "key Z_Root 0 0 0 0 0 0 0 1\nkey Z_Root 30 0 0 0 0 0 0 1\n";
// The node offsets repeat those of the skeleton text. The face's negative indices count back from
// the latest vertex, so -4 to -1 is the unit square just listed.
const char kGadgetModel[] = "node Z_Root 0 0 0\nnode Z_Lig_Fitting_01 -50 10 0\n"
                            "o A_body\nusemtl red\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                            "f -4 -3 -2 -1\n";
// Take-out and put-away a third of a second, fire 0.2 s and 0.4 s, idle looping.
std::string GadgetScript(const std::string& name) {
    // Mesh and skeleton share the one name, which has to match the base name Build files them
    // under. Ranges are in frames at 30 a second: 0-6 lasts 0.2 s.
    return "mesh " + name + "\nskeleton " + name +
           "\nanim TakeOut01\n0-10\nanim PutAway01\n0-10\nanim Idle01\n0-30\ncycle loop\n"
           "anim Fire01\n0-6\nanim Fire02\n0-12\n";
}
// The gust blower's skeleton: its fan 50 ahead; the magnetic ray's: four nodes after the root,
// the second and the fourth (between which its ray shimmers) 40 apart.
const char kGustAnim[] = "node Z_Root - 0 0 0\n"
                         "node z_gbr_fan Z_Root -50 10 0\n"
                         "key Z_Root 0 0 0 0 0 0 0 1\nkey Z_Root 30 0 0 0 0 0 0 1\n";
const char kGustModel[] = "node Z_Root 0 0 0\nnode z_gbr_fan -50 10 0\n"
                          "o A_body\nusemtl red\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                          "f -4 -3 -2 -1\n";
const char kRayAnim[] = "node Z_Root - 0 0 0\nnode z_a Z_Root -10 0 0\nnode z_b Z_Root -30 20 0\n"
                        "node z_c Z_Root -40 0 0\nnode z_d Z_Root -30 -20 0\n"
                        "key Z_Root 0 0 0 0 0 0 0 1\nkey Z_Root 30 0 0 0 0 0 0 1\n";
const char kRayModel[] = "node Z_Root 0 0 0\nnode z_a -10 0 0\nnode z_b -30 20 0\n"
                         "node z_c -40 0 0\nnode z_d -30 -20 0\n"
                         "o A_body\nusemtl red\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                         "f -4 -3 -2 -1\n";
} // namespace

void Receiver::Message(OrnMessage* m) {
    if (m->id == kMsgProjectileCollision) {
        auto* hit = static_cast<Message_ProjectileCollision*>(m);
        kinds.push_back(hit->projectileKind);
        hits++;
        hit->handled = reply;
        return;
    }
    if (m->id != kMsgProjectileCollisionTest) return;
    auto* t = static_cast<Message_ProjectileCollisionTest*>(m);
    kinds.push_back(t->projectileKind);
    tests++;
    // A test that is passed over here has already been counted in `tests` and `kinds`; only
    // `claims` tells whether it was taken. The owner check lets the first claimant keep the
    // result.
    if (!t->result || t->result->owner || !t->start || (spheresOnly && t->end)) return;
    const OrnVector3 c = At();
    bool hit = false;
    if (t->end) {
        GameCollisionResult r{};
        // The ray test fills a local result, so a miss leaves the sender's untouched.
        hit = Tools_RayToSphere(*t->start, *t->end, c, radius, &r);
        if (hit) *t->result = r;
    } else {
        // The comparison is strict: with radius 50 and a test radius of 10, a centre 59 away is
        // hit and one 60 away is not.
        hit = (*t->start - c).Magnitude() < radius + t->radius;
        if (hit) t->result->point = c;
    }
    if (!hit) return;
    claims++;
    // Set after the copy above, which would overwrite it. The normal is straight up whichever side
    // was struck.
    t->result->owner = this;
    t->result->normal = OrnVector3(0.0f, 1.0f, 0.0f);
    t->handled = reply;
}

void DeliverToReceivers(const std::vector<std::unique_ptr<Receiver>>& receivers,
                        OrnMessage* message, unsigned mask, const OrnVector3* point, float radius) {
    // A claim doesn't stop the loop: later receivers still get the message and count it, but find
    // the owner set.
    for (const auto& r : receivers) {
        if (mask != 0 && (r->type.classMask & mask) == 0) continue;
        // A receiver exactly at the radius is left out: 100 away with radius 100 compares 10000 >=
        // 10000 and is skipped.
        if (point && (r->At() - *point).MagnitudeSquared() >= radius * radius) continue;
        r->Message(message);
    }
}

void FreeManagers(std::vector<ProjectileManager*>* managers) {
    for (ProjectileManager* m : *managers) {
        // Deinit runs while the manager's descriptor is still alive, since the manager holds only
        // a plain pointer to it.
        m->Deinit();
        delete m;
    }
    managers->clear();
}

void GadgetTest::SetUp() {
    WorldTest::SetUp();
    // Saved after the base set-up, so what TearDown puts back is the state the base left.
    savedGlobals = gb;
    savedSeed = nRndSeed;
    savedViewSeed = viewSeed;
    savedDelta = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f / 60.0f;
    // Fixed seeds make the random values repeat from run to run.
    nRndSeed = 12345;
    viewSeed = 678;
    gb.hero = nullptr;
    gb.lightParticleSystem = &lights;
    gb.goopParticleSystem = &goop;
    gb.gustParticleSystem = &gusts;
    gb.footDustParticleSystem = &dust;
    // Only a non-null address, not a scene: the hooks below ignore their scene argument, and
    // nothing may read through it.
    gb.sceneManager = reinterpret_cast<OrnSceneManager*>(&sceneStandIn);
    gb.gameStateData.Init();
    LinkFakes::hooks.soundPlay = [this](int index, unsigned mask, int) {
        sounds.push_back({index, mask});
        return 0;
    };
    // Compares the text of the type, first match winning; a type not listed in `named` gives null.
    LinkFakes::hooks.findProp = [this](OrnSceneManager*, const char* type) -> OrnProp* {
        for (auto& [name, prop] : named)
            if (name == type) return prop;
        return nullptr;
    };
    LinkFakes::hooks.sendMessage = [this](OrnSceneManager*, OrnMessage* message, unsigned mask,
                                          bool, OrnVector3* point, float radius) {
        Send s{};
        s.id = message->id;
        s.mask = mask;
        // A missing point is recorded as the origin, but delivery still receives the null and so
        // skips the distance check.
        s.centre = point ? *point : OrnVector3(0, 0, 0);
        s.radius = radius;
        if (message->id == kMsgProjectileCollisionTest) {
            auto* t = static_cast<Message_ProjectileCollisionTest*>(message);
            s.kind = t->projectileKind;
            s.start = t->start ? *t->start : OrnVector3(0, 0, 0);
            s.segment = t->end != nullptr;
            s.end = t->end ? *t->end : OrnVector3(0, 0, 0);
            s.testRadius = t->radius;
        }
        sends.push_back(s);
        DeliverToReceivers(receivers, message, mask, point, radius);
    };
}

void GadgetTest::TearDown() {
    // Goes first, while the hooks and the recorders in `gb` are still in place for whatever Deinit
    // calls.
    FreeManagers(&managers);
    LinkFakes::hooks.soundPlay = nullptr;
    LinkFakes::hooks.findProp = nullptr;
    LinkFakes::hooks.sendMessage = nullptr;
    gb = savedGlobals;
    nRndSeed = savedSeed;
    viewSeed = savedViewSeed;
    gUpdateTimeDelta = savedDelta;
    WorldTest::TearDown();
    // Restored again so the saved value stands whatever the base tear-down does to it.
    gUpdateTimeDelta = savedDelta;
}

void GadgetTest::Build(float wallX, bool wall) {
    for (const char* name : {"prop_lightgun", "prop_bubblegumgun", "prop_vantreldup"}) {
        auto anim = AnimFiles(kGadgetAnim);
        Add(std::string(name) + ".anm", anim.first);
        Add(std::string(name) + ".ang", anim.second);
        auto model = ModelFiles(kGadgetModel);
        Add(std::string(name) + ".mdl", model.first);
        Add(std::string(name) + ".mdg", model.second);
        Add(std::string(name) + ".bad", GadgetScript(name));
    }
    const struct {
        const char* name;
        const char* anim;
        const char* model;
    } kMoreGadgets[] = {{"prop_gustbuster", kGustAnim, kGustModel},
                        {"prop_magneticturner", kRayAnim, kRayModel}};
    for (const auto& g : kMoreGadgets) {
        auto anim = AnimFiles(g.anim);
        Add(std::string(g.name) + ".anm", anim.first);
        Add(std::string(g.name) + ".ang", anim.second);
        auto model = ModelFiles(g.model);
        Add(std::string(g.name) + ".mdl", model.first);
        Add(std::string(g.name) + ".mdg", model.second);
        Add(std::string(g.name) + ".bad", GadgetScript(g.name));
    }
    querytest::MeshBuilder b;
    b.Floor(-3000, -3000, 3000, 3000, 0);
    if (wall) {
        // Corners run so that (q - p) x (r - p) points along +x, toward the origin for a wall at
        // -300. Both triangles share the diagonal p-r and face the same way.
        const u32 p = b.Vertex(wallX, 0, -1000), q = b.Vertex(wallX, 1000, -1000),
                  r = b.Vertex(wallX, 1000, 1000), s = b.Vertex(wallX, 0, 1000);
        b.Tri(p, q, r);
        b.Tri(p, r, s);
    }
    Begin(b);
    EngineFixture_StartModels();
    OrnAnimScript_InitModule();
    gUpdateTimeDelta = 1.0f / 60.0f;
}

} // namespace gadgettest
