// The demo's walking character (demo only, until the game's own characters exist): a
// Character that plays the walker's animation script "demo_walker" and walks round a loop of
// the demo level, across the floor, up the ramp to the platform and back, and through the
// shallow end of the pool, steering towards the loop's next corner with the steered movement
// step. It casts node blobs with the enemies' default table.
#pragma once
#include "game/framework/character.h"
#include "game/framework/dropshadow.h"

class OrnSceneManager;

class DemoCharacterDescriptor : public CharacterDescriptor {
  public:
    // The node shadows of the type's model (an owned copy of the enemies' default table).
    DropShadowNodeList shadowNodes;

    // The character defaults, then a steered walk.
    void Init() override;
    void LoadDone() override;
    void Deinit() override;
};

enum { kDemoCharacterCorners = 8 };
// The loop's corners on the floor plan (x, z), in walking order.
extern const float kDemoCharacterLoop[kDemoCharacterCorners][2];
// A corner counts as reached within this distance on the floor plan.
constexpr float kDemoCharacterReach = 40.0f;

class DemoCharacter : public Character {
  public:
    enum { kStateWalk = 0 };
    int corner; // the corner walked to

    void Reset() override;
    void Draw() override;

    // The walking state: steer towards the corner, move, and turn to the next one on arrival.
    void WalkInit();
    void WalkUpdate();
    // The camera follows the scene's first demo character while the level has no hero: it
    // sends the camera its data each frame, and its Reset resets the camera.
    bool FollowedByCamera();
    void TellCamera();
    DemoCharacterDescriptor* Descriptor() const {
        return static_cast<DemoCharacterDescriptor*>(descriptor);
    }
};

// The scene's first demo character (an instance of the class of "CLS_DemoCharacter", whatever
// its type is named), or null when the scene has none.
DemoCharacter* DemoCharacter_Find(OrnSceneManager* scene);
