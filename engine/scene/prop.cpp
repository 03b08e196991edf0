// OrnProp base behaviour and the shared instance load record.
#include "engine/scene/prop.h"

#include <cstring>

#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"

OrnPropLoadInfo OrnProp::loadInfo;

// ---- OrnPropLoadInfo ----

void OrnPropLoadInfo::Init() {
    matrix.SetIdentity();
    pos = OrnVector3(0.0f, 0.0f, 0.0f);
    rot = OrnVector3(0.0f, 0.0f, 0.0f);
    scale = OrnVector3(1.0f, 1.0f, 1.0f);
    color = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
}

bool OrnPropLoadInfo::LoadLine(OrnIniLine* line) {
    if (line->LoadVector3("pos", &pos)) return true;
    if (line->LoadVector3("rot", &rot)) return true;
    if (line->LoadVector3("scale", &scale)) return true;
    if (line->LoadVector4("color", &color)) return true;
    return false;
}

void OrnPropLoadInfo::LoadDone() {
    matrix.SetIdentity();
    matrix.SetRotationPYR(rot);
    matrix.Scale(&matrix, scale);
    // Written last, so pos goes in as loaded, neither rotated nor scaled.
    matrix.SetTranslation(pos);
}

// ---- OrnProp ----

void OrnProp::Init() {
    model = nullptr;
    matrix = nullptr;
    id = 0;
    lodLevel = 0;
    viewTest = 0;
    listNext = listPrev = nullptr;
    updatedPrev = updatedNext = nullptr;
    nextOfType = drawNext = nullptr;
    reserved = 0;
    groupMask = 1;
    alpha = 1.0f;
    distanceSquared = 0.0f;
    // `descriptor` must be set before Init, which does not set it. Without one the word is 0: a
    // static prop that is updated, drawn and has collision.
    flags = descriptor ? descriptor->flags : 0;
    loadInfo.Init();
}

bool OrnProp::LoadLine(OrnIniLine* line) {
    if (line->IsField("ID")) {
        id = line->GetInt(0);
        const char* name = line->GetString(1);
        // An id of 0 or the name "blank" counts as no name, so nothing is given to the resolver.
        if (id != 0 && name && Str_CompareIgnoreCase(name, "blank") != 0)
            OrnSceneManager::PropResolver_Add(this, name);
        return true;
    }
    if (line->IsField("zone")) {
        groupMask = u32(line->GetInt(0));
        // A zone of 0 would leave the prop with no group bit, so it gets bit 0; the "groupMask"
        // field below is taken as given.
        if (groupMask == 0) groupMask = 1;
        return true;
    }
    bool collide;
    if (line->LoadBool("collide", &collide)) {
        if (collide)
            flags &= ~u32(kPropNoCollision);
        else
            flags |= kPropNoCollision;
        return false;
    }
    if (line->IsField("groupMask")) {
        groupMask = u32(line->GetInt(0));
        return true;
    }
    // The record's answer is dropped: returning false lets a derived class, which stops when the
    // base returns true, read the same line itself.
    loadInfo.LoadLine(line);
    return false;
}

void OrnProp::LoadDone() {
    loadInfo.LoadDone();
    if (!model) return;
    const OrnSceneServices& s = OrnScene_Services();
    float length = loadInfo.scale.Magnitude();
    // 1.732 is about the length of (1, 1, 1), so that scale gives 1, and (2, 2, 2), with length
    // 3.464, gives 0.5. A zero scale is skipped, as it would divide by zero.
    if (length != 0.0f && s.modelSetInverseScale) s.modelSetInverseScale(model, 1.732f / length);
    Matrix* modelMatrix = s.modelMatrix ? s.modelMatrix(model) : nullptr;
    if (!modelMatrix) return;
    *modelMatrix = loadInfo.matrix;
    if (s.modelMatrixChanged) s.modelMatrixChanged(model);
    matrix = modelMatrix;
}

void OrnProp::Deinit() {
    if (model) {
        OrnScene_ModelDestroy(model);
        // Cleared so that a second Deinit destroys nothing.
        model = nullptr;
    }
}

void OrnProp::DrawReflection() {
    if (model) OrnScene_ModelDraw(model, nullptr);
}
