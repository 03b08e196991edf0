// The curtain: a cloth of 10 x 10 cells hanging from the top edge of the type's box, sagging
// under a constant pull, fluttering in an optional random wind, pushed aside by a sphere round
// the hero and, against a wall, kept in front of the wall's plane.
#include <cmath>

#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/render/boundingvolume.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"
#include "game/props/placed/placedprops.h"

namespace {
const int kCurtainCells = 10;
const float kCurtainFoldDepth = 0.1f;
const int kCurtainFoldPeriod = 4;
const OrnVector3 kCurtainPull(0.0f, -15.0f, 0.0f);
// The sphere's centre is this far above the hero's position. With the radius of 50 below, the
// sphere pushes from 50 to 150 above that point.
const float kHeroSphereRise = 100.0f;
const float kHeroSphereRadius = 50.0f;
} // namespace

void CurtainPropDescriptor::Init() {
    OrnPropDescriptor::Init();
    // In the type's own space this spans x -50 to 50, y 0 to 100 and z -100 to 0. LoadDone hangs
    // the cloth from the edge at the box's top and at its lowest z.
    box = BoundingVolume{{-50.0f, 0.0f, -100.0f}, 0.0f, {100.0f, 100.0f, 100.0f}, 0};
    boundingVolume = &box;
}

void CurtainProp::Init() {
    OrnProp::Init();
    height = 400.0f;
    columns = kCurtainCells;
    rows = kCurtainCells;
    wall = false;
    wind = 0.0f;
    // Stays false until LoadDone has created the cloth. Update, Draw and Deinit test it before
    // they touch the curtain.
    made = false;
    placement.SetIdentity();
    heroSphere = OrnVector4(0.0f, 0.0f, 0.0f, kHeroSphereRadius);
    wallPlane = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
}

bool CurtainProp::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    if (line->LoadBool("bWall", &wall)) return true;
    return line->LoadFloat("fWind", &wind);
}

void CurtainProp::LoadDone() {
    OrnProp::LoadDone();
    placement = loadInfo.matrix;
    matrix = &placement;
    const BoundingVolume& b = static_cast<CurtainPropDescriptor*>(descriptor)->box;
    const OrnVector3 m(b.min[0], b.min[1], b.min[2]);
    const OrnVector3 M(b.size[0], b.size[1], b.size[2]);
    // The ends of the top edge go to world space here. With the default box they are (-50, 100,
    // -100) and (50, 100, -100) before the placement is applied.
    OrnVector3 left = placement.TransformPoint(OrnVector3(m.x, m.y + M.y, m.z));
    OrnVector3 right = placement.TransformPoint(OrnVector3(m.x + M.x, m.y + M.y, m.z));
    topLeft = OrnVector4(left.x, left.y, left.z, 1.0f);
    topRight = OrnVector4(right.x, right.y, right.z, 1.0f);
    curtain.Init(columns, rows, true);
    height = std::fabs(placement.TransformPoint(M).y - placement.TransformPoint(m).y);
    curtain.Create(&left, &right, height, kCurtainFoldDepth, kCurtainFoldPeriod);
    curtain.CreateCollisionSpheres(1);
    // Slot 0 holds the constant pull and is set once. Slot 1 is the wind, which Update rewrites
    // each frame when "fWind" is not zero.
    curtain.CreateForces(2);
    curtain.SetForce(0, kCurtainPull);
    if (wall) {
        OrnVector3 n = placement.GetZAxis() * -1.0f;
        n.Normalise();
        const OrnVector3 on = placement.TransformPoint(OrnVector3(-50.0f, 0.0f, 0.0f));
        // The last component makes n.p + w zero on the wall. With an identity placement n is (0,
        // 0, -1) and w is 0, so the default cloth at z -100 gives 100, on the side the normal
        // points to.
        wallPlane = OrnVector4(n.x, n.y, n.z, -(n.x * on.x + n.y * on.y + n.z * on.z));
        curtain.CreateCollisionPlanes(1);
        curtain.SetCollisionPlane(0, &wallPlane, false);
        curtain.SetActiveCollisionPlanes(1);
    }
    made = true;
}

void CurtainProp::Deinit() {
    OrnProp::Deinit();
    if (made) curtain.Deinit();
    made = false;
}

void CurtainProp::Update() {
    OrnProp::Update();
    if (!made) return;
    // Each frame draws a new level force of up to twice the wind on x and z: "fWind" 3 gives -6 to
    // 6. The sign of the setting makes no difference.
    if (wind != 0.0f) {
        const float w = 2.0f * std::fabs(wind);
        const float x = OrnRand_Float(-w, w);
        const float z = OrnRand_Float(-w, w);
        curtain.SetForce(1, OrnVector3(x, 0.0f, z));
    }
    // Without a hero nothing pushes the cloth.
    if (gb.hero) {
        const OrnVector3 h = gb.HeroCharacter()->movement.pos;
        heroSphere = OrnVector4(h.x, h.y + kHeroSphereRise, h.z, kHeroSphereRadius);
        curtain.SetCollisionSphere(0, &heroSphere);
        curtain.SetActiveCollisionSpheres(1);
    } else {
        curtain.SetActiveCollisionSpheres(0);
    }
    // Comes last, after this frame's wind and hero sphere have been set.
    curtain.Update();
}

void CurtainProp::Draw() {
    if (!made) return;
    if (descriptor && descriptor->material) descriptor->material->Use();
    // The cloth was created from world-space corners, so the prop's own matrix is not used here;
    // it would place the cloth twice.
    if (View* view = View::pCurrentView) view->SetLocalToWorldMatrix(nullptr);
    curtain.Draw();
}
