// Shared set-up of the ranged enemies' tests: the melee tests' world with a pillar 800 high
// (x 1200 to 1240, z -20 to 20) beside the ledge, a type of each ranged class with the clips and
// events they read, and recording fakes of the witch doctor's ice block, the cannibal's berry
// and a platform.
#pragma once
#include <memory>
#include <vector>

#include "engine/fx/animscript.h"
#include "game/enemies/cannibal.h"
#include "game/enemies/lavadragon.h"
#include "game/enemies/witchdoctor.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/props/breakables/shatterable.h"
#include "game/props/movers/throwableprop.h"
#include "tests/game/enemies/meleefixture.h"

namespace rangedtest {

// The clips of the three types, each short; the idles, runs and loops cycle, and the throw's
// loop carries the berry's release.
inline const char* RangedScript() {
    return "mesh ranged\nskeleton ranged\n"
           "anim Idle01\n0-10\ncycle loop\n"
           "anim Walk\n0-10\ncycle loop\n"
           "anim Walk01\n0-10\ncycle loop\n"
           "anim Run\n0-10\ncycle loop\n"
           "anim Run01\n0-10\ncycle loop\n"
           "anim Alert\n0-10\n"
           "anim Alert01\n0-10\n"
           "anim AttackIdle01\n0-10\ncycle loop\n"
           "anim AttackIdle02\n0-10\ncycle loop\n"
           "anim Flinch01\n0-10\n"
           "anim Flinch02\n0-10\n"
           "anim ParalyzedLoop01\n0-10\ncycle loop\n"
           "anim DeathEntry01\n0-10\n"
           "anim DeathLoop01\n0-10\ncycle loop\n"
           "anim gum01\n0-10\ncycle loop\n"
           "anim RangedEntry01\n0-10\n"
           "anim RangedLoop01\n0-10\nevent BerryLaunch 2-3\n"
           "anim RangedExit01\n0-10\n"
           "anim RangedGet01\n0-10\n"
           "anim RangedShow01\n0-10\n"
           "anim RangedThrow01\n0-10\n"
           "anim ChargeEntry01\n0-10\n"
           "anim ChargeLoop01\n0-10\ncycle loop\n"
           "anim ChargeExit01\n0-10\n"
           "anim ChargeCrash01\n0-10\n"
           "anim ScaredEntry01\n0-10\n"
           "anim ScaredLoop01\n0-10\ncycle loop\n"
           "anim QuickTurn01\n0-10\n"
           "anim Melee01\n0-10\n"
           "anim Melee02\n0-10\n";
}

// An ice block that keeps the ids it is sent, its resets and where it was put.
class RecordingIce : public Shatterable {
  public:
    std::vector<int> ids;
    int resets = 0;
    Matrix place;
    RecordingIce() {
        place.SetIdentity();
        matrix = &place;
    }
    void Message(OrnMessage* message) override { ids.push_back(message->id); }
    void Reset() override { resets++; }
    int Count(int id) const {
        int n = 0;
        for (int i : ids)
            n += i == id;
        return n;
    }
};

// A platform that keeps the riders' 117 and 118.
class RecordingPlatform : public OrnProp {
  public:
    std::vector<int> ids;
    std::vector<OrnProp*> riders;
    void Message(OrnMessage* message) override {
        if (message->id != kMsgPlatformAttach && message->id != kMsgPlatformDetach) return;
        ids.push_back(message->id);
        riders.push_back(static_cast<Message_PlatformRider*>(message)->rider);
    }
};

struct RangedTest : meleetest::MeleeTest {
    WitchDoctorDescriptor doctorType{};
    CannibalDescriptor cannibalType{};
    LavaDragonDescriptor dragonType{};
    std::unique_ptr<RecordingIce> ice;
    RecordingPlatform platforms[2];
    OrnVector3 platformAt[2];
    OrnCollisionInfo platformInfo[2] = {};

    void Build(herotest::MeshBuilder& b) override {
        MeleeTest::Build(b);
        b.Floor(1200, -20, 1240, 20, 800.0f);
    }
    // An enemy of the class on the type loaded with the ranged clips, standing at `at`.
    template <typename T> T* MakeRanged(EnemyDescriptor* t, int slot, const OrnVector3& at) {
        LoadType(t, slot,
                 t == &doctorType   ? "WitchDoctor"
                 : t == &dragonType ? "LavaDragon"
                                    : "Cannibal",
                 RangedScript());
        T* p = MakeMelee<T>(t, at);
        p->SetPos(at);
        return p;
    }
    WitchDoctor* NewDoctor(const OrnVector3& at = OrnVector3(0, 0, 0)) {
        WitchDoctor* w = MakeRanged<WitchDoctor>(&doctorType, 3, at);
        ice = std::make_unique<RecordingIce>();
        w->iceBlock = ice.get();
        return w;
    }
    Cannibal* NewCannibal(const OrnVector3& at = OrnVector3(0, 0, 0)) {
        Cannibal* c = MakeRanged<Cannibal>(&cannibalType, 4, at);
        c->berry = NewThrowable(kThrowableBerry, at);
        return c;
    }
    LavaDragon* NewDragon(const OrnVector3& at = OrnVector3(0, 0, 0)) {
        return MakeRanged<LavaDragon>(&dragonType, 5, at);
    }
    static void Sight(Enemy* e, bool movement, bool ranged) {
        e->lineOfSight.hasMovementLOS = movement;
        e->lineOfSight.hasRangedLOS = ranged;
    }
    int SoundCount(const char* line) {
        int n = 0;
        for (const std::string& s : Sounds())
            n += s == line;
        return n;
    }
};

} // namespace rangedtest
