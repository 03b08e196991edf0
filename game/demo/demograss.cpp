#include "game/demo/demograss.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/fx/grass.h"
#include "engine/fx/splinetube.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "game/demo/democharacter.h"
#include "game/framework/gameglobals.h"

namespace {

// Where everything stands, at the game's scale (a character is about 110 units tall).
const OrnVector3 kMeadowOrigin(-180.0f, 0.5f, -430.0f); // across the character's last leg
const float kPushRadius = 100.0f; // the hero's and the companion's push-away sphere
const OrnVector3 kCableStart(-700.0f, 215.0f, 350.0f); // the statue's top
const OrnVector3 kCableSwing(-560.0f, 110.0f, 180.0f);
const float kCableSwingReach = 90.0f;
const float kCableRadius = 5.0f;

Model* sMeadow = nullptr;
OrnSplineTube sCable;
bool sCableMade = false;
Material* sCableMaterial = nullptr;
float sTime = 0.0f;

// The walking character's feet, or far below the level without one.
OrnVector3 WalkerPosition() {
    DemoCharacter* walker = DemoCharacter_Find(gb.sceneManager);
    return walker ? walker->GetPosition() : OrnVector3(0, -10000.0f, 0);
}

// The cable as the harpoon's rope is made: one segment, rebuilt on every update.
void RebuildCable() {
    OrnSplineTube::Node a, b;
    a.pos = kCableStart;
    b.pos = kCableSwing + OrnVector3(kCableSwingReach * std::sin(sTime * 0.9f), 0.0f,
                                     0.5f * kCableSwingReach * std::cos(sTime * 0.9f));
    a.up = b.up = OrnVector3(1, 1, 1);
    a.colour = b.colour = OrnVector4(1, 1, 1, 1);
    // Tangents that let the cable sag below its chord.
    OrnVector3 chord = b.pos - a.pos;
    OrnVector3 sag(0, -0.8f * chord.Magnitude(), 0);
    sCable.numSegments = 0;
    sCable.AddStartNode(a);
    sCable.AddSegment(b, chord + sag, chord - sag, 5.0f);
}

} // namespace

void DemoGrass_Create() {
    DemoGrass_Destroy();
    sMeadow = Model::Create("demo_meadow", nullptr);
    if (sMeadow) sMeadow->SetPosition(kMeadowOrigin);
    OrnGrass_LevelInit();
    sCableMaterial = Material::Create("demo_cable");
    sCable.Init(sCableMaterial, 1, 10, kCableRadius, 1.0f);
    sCableMade = true;
    sTime = 0.0f;
    RebuildCable();
    OSReport("demo grass: %d types, meadow %s, cable\n", gnGrassTypes,
             sMeadow ? "grown" : "missing");
}

void DemoGrass_Update() {
    sTime += gUpdateTimeDelta;
    OrnVector3 w = WalkerPosition();
    // The walking character stands in for the hero: it parts the grass around it.
    OrnGrass_SetPushAwaySphere(OrnVector4(w.x, w.y, w.z, kPushRadius), 0);
    OrnGrass_Update();
    if (sCableMade) RebuildCable();
}

void DemoGrass_Draw() {
    View* view = View::pCurrentView;
    if (!view) return;
    if (sMeadow) sMeadow->Draw(nullptr);
    if (sCableMade) sCable.Draw();
}

void DemoGrass_Destroy() {
    OrnGrass_LevelDeinit();
    if (sMeadow) sMeadow->Destroy();
    sMeadow = nullptr;
    if (sCableMade) sCable.Deinit();
    sCableMade = false;
    if (sCableMaterial) sCableMaterial->Destroy();
    sCableMaterial = nullptr;
}
