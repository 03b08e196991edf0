// Shared set-up of the hero's gadget, targeting and ability tests: gadgets that record what the
// hero asks of them and answer Fire as the test says, and a scene stand-in whose area messages
// are noted and handed to the test's receivers.
#pragma once
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "engine/fx/particles.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "game/level/classtable.h"
#include "tests/game/hero/grabfixture.h"
#include "tests/game/linkfakes.h"

namespace herotest {

// A gadget without a model (unless the test gives one) that notes every call in order.
struct RecordingGadget : Weapon {
    std::vector<std::string> calls;
    bool answer[2] = {false, false};
    std::vector<OrnVector3> aims;
    // The base value-initialised: every field starts at zero.
    RecordingGadget() : Weapon() {
        model = nullptr;
        animScript = nullptr;
        for (WeaponFireMode& m : fireModes)
            m = WeaponFireMode{0.0f, 1000.0f, nullptr, 0, -1, 0.0f};
        state = kIdle;
    }
    void Deinit() override {}
    void TakeOut(bool) override { calls.push_back("take out"); }
    void PutAway(bool) override { calls.push_back("put away"); }
    void ResetWeaponAfterDeath() override { calls.push_back("reset"); }
    void Update() override { calls.push_back("update"); }
    void Draw() override {}
    bool Fire(int mode, const OrnVector3& dir) override {
        calls.push_back(mode == 0 ? "fire 0" : "fire 1");
        aims.push_back(dir);
        return answer[mode == 0 ? 0 : 1];
    }
    // Back to a fresh gadget: nothing noted, refusing, without a model.
    void Clear() {
        calls.clear();
        aims.clear();
        answer[0] = answer[1] = false;
        model = nullptr;
    }
    int Count(const char* what) const {
        int n = 0;
        for (const std::string& c : calls)
            n += c == what;
        return n;
    }
};

// One area message as sent: its id, class mask, centre and range.
struct SentMessage {
    int id;
    unsigned mask;
    OrnVector3 point;
    float radius;
};

// The hero's fixture with five recording gadgets in his slots (none in hand, none assembled),
// and area messages noted and handed to `receivers`.
struct GadgetTest : GrabTest {
    RecordingGadget gadgets[5];
    std::vector<SentMessage> sent;
    std::vector<OrnProp*> receivers;
    OrnSceneManager* savedScene = nullptr;
    int sceneStandIn = 0;
    std::vector<std::pair<OrnPropDescriptor*, OrnProp*>> systems;
    bool particlesUp = false;

    void SetUp() override {
        GrabTest::SetUp();
        savedScene = gb.sceneManager;
        gb.sceneManager = reinterpret_cast<OrnSceneManager*>(&sceneStandIn);
        LinkFakes::hooks.sendMessage = [this](OrnSceneManager*, OrnMessage* m, unsigned mask, bool,
                                              OrnVector3* point, float radius) {
            sent.push_back({m->id, mask, point ? *point : OrnVector3(), radius});
            for (OrnProp* r : receivers)
                r->Message(m);
        };
        for (int i = 0; i < 5; i++)
            gb.gameStateData.SetWeaponAssembled(i, false);
        BuildWorld();
    }
    // The floor y = 0 over -1000..1000; tests that need more add it here.
    virtual void BuildWorld() { FlatWorld(); }
    // A particle system of the game's row of that key, made and loaded as a level does.
    template <typename T> T* MakeSystem(const char* key) {
        if (!particlesUp) OrnParticleSystem_InitModule(480);
        particlesUp = true;
        const OrnPropCreationTable* row = nullptr;
        for (const OrnPropCreationTable* r = ClassTable_Rows(); r->key; r++)
            if (std::string(r->key) == key) row = r;
        if (!row) return nullptr;
        OrnPropDescriptor* desc = row->createDescriptor();
        desc->Init();
        desc->creationRow = row;
        desc->SetListKind(kListGlobal); // a global system takes particles from its load on
        T* system = static_cast<T*>(row->createProp());
        system->descriptor = desc;
        system->Init();
        system->LoadDone();
        systems.push_back({desc, system});
        return system;
    }
    // The particles of a system.
    static std::vector<OrnParticle*> Particles(OrnBaseParticleSystem* s) {
        std::vector<OrnParticle*> out;
        OrnBaseParticleSystem::ParticleRec it;
        for (OrnParticle* p = s->GetFirstParticle(&it); p; p = s->GetNextParticle(&it))
            out.push_back(p);
        return out;
    }
    void TearDown() override {
        for (auto& s : systems) {
            s.second->Deinit();
            Orn_Delete(s.second);
            Orn_Delete(s.first);
        }
        if (particlesUp) OrnParticleSystem_DeinitModule();
        LinkFakes::hooks.sendMessage = nullptr;
        gb.sceneManager = savedScene;
        GrabTest::TearDown();
    }
    // A fresh hero holding the gadgets in his slots, the one of `slot` in hand (-1 none).
    void Arm(int slot, int state = kDorvinIdle) {
        Start(V(0, 0, 0), state);
        for (int i = 0; i < 5; i++) {
            gadgets[i].Clear();
            hero.gadget.weapons[i] = &gadgets[i];
        }
        hero.gadget.noGadgets = 0;
        hero.weaponNode = -1;
        hero.gadget.currentWeapon = slot;
        hero.gadget.weaponBeforeDisable = -1;
        hero.aimDir = OrnVector4(0.0f, 0.0f, -1.0f, 0.0f);
    }
    void Assemble(std::initializer_list<int> slots) {
        for (int i : slots)
            gb.gameStateData.SetWeaponAssembled(i, true);
    }
    // One frame with the listed logical buttons down (all others up).
    void Press(std::initializer_list<int> buttons) {
        for (int i = 0; i < kNyxInputButtons; i++) {
            pad.previous[i] = pad.current[i];
            pad.current[i] = 0.0f;
        }
        for (int b : buttons)
            pad.current[b] = 1.0f;
        hero.Update();
    }
    int Sent(int id) const {
        int n = 0;
        for (const SentMessage& s : sent)
            n += s.id == id;
        return n;
    }
};

} // namespace herotest
