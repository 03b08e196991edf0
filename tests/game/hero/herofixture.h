// Shared set-up of the hero's movement tests: a small collision world built in the test, a
// hero without a model whose movement has his own tuning, a pad the test steers frame by
// frame, a game camera looking along a chosen direction, and props that record what they are
// told.
#pragma once
#include <cstring>
#include <vector>

#include "engine/core/globals.h"
#include "engine/input/nyxinput.h"
#include "engine/scene/scenemanager.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "tests/engine/collision/colfixture.h"

namespace herotest {

using coltest::MeshBuilder;

// Keeps the ids and the move vectors of the messages it hears; answers the bounce question
// with its own values when `bounce` is set.
struct Listener : OrnProp {
    std::vector<int> heard;
    std::vector<OrnVector3> moves;
    bool bounce = false;
    float settings[4] = {0, 0, 0, 0};
    void Message(OrnMessage* m) override {
        heard.push_back(m->id);
        if (m->id == kMsgMove) moves.push_back(static_cast<Message_Move*>(m)->move);
        if (m->id == kMsgBounce && bounce) {
            Message_Bounce* b = static_cast<Message_Bounce*>(m);
            b->accepted = true;
            b->boost = settings[0];
            b->trickBoost = settings[1];
            b->minSpeed = settings[2];
            b->maxSpeed = settings[3];
        }
    }
};

// A duplicate without a model or type, as loading leaves it: standing idle.
inline void ReadyDuplicate(DorvinDuplicate* d) {
    d->Init();
    d->fsm.Init(dorvinDuplicateStates, kDuplicateIdle, d);
}

// Whether the scene would keep a prop of this group mask in play while a bout that locks the
// controls runs, and while a cutscene plays: the scene's masks as each of those sets them.
struct PhasePlay {
    bool duringBout;
    bool duringCutscene;
};
inline PhasePlay InPlayByPhase(u32 groupMask) {
    OrnSceneManager scene{};
    scene.activeGroups = 0xFFFFFFu;
    scene.excludedGroups = kCharacterMiniGameRestBit;
    const bool bout = scene.IsActive(groupMask);
    scene.excludedGroups = kCharacterCutsceneRestBit;
    return {bout, scene.IsActive(groupMask)};
}

struct HeroTest : coltest::CollisionTest {
    OrnCollisionManager mgr;
    bool live = false;
    DorvinDescriptor type{};
    Dorvin hero{};
    NyxInput pad{}, none{};
    GameCameraDescriptor cameraType{};
    GameCamera camera;
    float savedDt = 0;

    void SetUp() override {
        CollisionTest::SetUp();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.gameStateData.Init();
        gb.gameStateData.SetDorvinCurrentHealth(3);
        gb.gameStateData.SetDorvinCurrentLives(3);
        gb.input = &pad;
        gb.nullInput = &none;
        gb.playerControlEnabled = true;
        gb.invincible = false;
        gb.levelTime = 0.0f;
        type.Init();
        GameCamera::InitModule();
        cameraType.Init();
        cameraType.maxCameraStates = 8;
        camera.descriptor = &cameraType;
        camera.Init();
        camera.LoadDone();
        gb.camera = &camera;
        Look(OrnVector3(0.0f, 0.0f, 1.0f));
    }
    void TearDown() override {
        gb.camera = nullptr;
        camera.Deinit();
        GameCamera::DeinitModule();
        if (live) mgr.Deinit();
        gb.input = gb.nullInput = nullptr;
        gb.collisionManager = nullptr;
        gb.gameStateData.Deinit();
        gUpdateTimeDelta = savedDt;
        CollisionTest::TearDown();
    }
    // The camera looks along the direction (from 300 behind the origin).
    void Look(const OrnVector3& dir) {
        camera.pSource->pos = dir * -300.0f + OrnVector3(0.0f, 100.0f, 0.0f);
        camera.pTarget->pos = OrnVector3(0.0f, 100.0f, 0.0f);
    }
    // Loads the mesh as the world's one zone, with room above and below (as the movement
    // tests do).
    void World(MeshBuilder b) {
        b.Floor(1900, 1900, 1910, 1910, 1500);
        b.Floor(1900, 1900, 1910, 1910, -1500);
        b.Floor(-1910, -1910, -1900, -1900, 0);
        b.Save("hero_allb");
        char* names[] = {const_cast<char*>("hero")};
        mgr.Init(names, -1, 64, nullptr, 1);
        OrnCollision_Init();
        OrnCollision_AddManager(&mgr);
        live = true;
    }
    void FlatWorld(float y = 0.0f, u32 flags = 1) {
        MeshBuilder b;
        b.Floor(-1000, -1000, 1000, 1000, y, flags);
        World(b);
    }
    // A fresh hero at the position (facing -z), in the state.
    void Start(const OrnVector3& at, int state = kDorvinIdle) {
        hero = Dorvin{};
        hero.descriptor = &type;
        hero.Init();
        hero.movement.Init(&type.movement, nullptr, nullptr);
        hero.movement.startPos = at;
        hero.movement.Reset();
        pad = NyxInput{};
        hero.fsm.Init(dorvinStates, state, &hero);
    }
    // One frame of the hero's update with the stick and the jump button as given.
    void Frame(float x = 0.0f, float y = 0.0f, bool jump = false) {
        for (int i = 0; i < kNyxInputButtons; i++)
            pad.previous[i] = pad.current[i];
        pad.current[kDorvinJumpButton] = jump ? 1.0f : 0.0f;
        pad.stickX = x;
        pad.stickY = y;
        hero.Update();
    }
    // Puts the hero on ground of the given surface flags and normal, as a physics step leaves
    // him standing on it.
    void Stand(u32 flags, const OrnVector3& normal = OrnVector3(0, 1, 0)) {
        hero.movement.contactFlags |= kContactGround;
        hero.movement.groundResult.Init();
        hero.movement.groundResult.hit = true;
        hero.movement.groundResult.flags = flags;
        hero.movement.groundResult.normal = normal;
        hero.movement.ground = &hero.movement.groundResult;
    }
};

} // namespace herotest
