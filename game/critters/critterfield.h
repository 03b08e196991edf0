// A critter field: a prop whose placement turns the unit box (-0.5 to 0.5 on each axis) into
// an oriented box of the level, holding a fixed array of critters of one species that it
// updates and draws itself with its type's one model, material and animation script. The
// critters ask their field for random points, the ground below a point, clipping to its
// extent, its matrices and an optional path segment.
//
// Names of the engine and game services used here, as this project spells them: the in-game
// clock is gb.levelTime; a model's lighting-mode override is Model::SetRenderTypeOverride;
// a model's local-to-world matrix is Model::placement; the hero's position is the translation
// of gb.hero's matrix.
#pragma once
#include <new>

#include "console/os/os.h"
#include "engine/core/heap.h"
#include "engine/render/blitter.h"
#include "engine/render/boundingvolume.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"
#include "game/critters/critter.h"
#include "game/critters/crittermovement.h"

class NyxPathSegmentProp;
struct OrnAnim;

// The type's name for messages ("critter field" for a type without one).
const char* CritterField_TypeName(const OrnPropDescriptor* d);

class CritterFieldDescriptor : public OrnPropDescriptor {
  public:
    // The unit box every field's bounding volume points at (named apart from the base's
    // pointer, which it would hide).
    static BoundingVolume unitBoundingVolume;

    CritterMovementDescriptor movement;
    float minimumScale;
    float maximumScale;
    int materialFrameCount;
    int materialFPS;
    float materialFrameWidth;
    int textureMappingCount;
    bool textureMappingRandom;
    // A type without model, material or animation script has been reported once.
    bool warnedIncomplete;
    // A clip missing from the type's animation script has been reported once.
    bool warnedEntry;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override {}
    void Draw() override {}

    float GetMinimumScale() const { return minimumScale; }
    float GetMaximumScale() const { return maximumScale; }
    int GetMaterialFrameCount() const { return materialFrameCount; }
    int GetMaterialFPS() const { return materialFPS; }
    float GetMaterialFrameWidth() const { return materialFrameWidth; }
    int GetTextureMappingCount() const { return textureMappingCount; }
    bool GetTextureMappingRandom() const { return textureMappingRandom; }
    Model* GetModel() const { return model; }
    Material* GetMaterial() const { return material; }
    CritterMovementDescriptor* GetMovementDescriptor() { return &movement; }
    // True when model, material and script exist; the first time they do not, says so.
    bool CanDraw();
    // The clip of the type's animation script; a missing one is null (the critters keep the
    // clip they play), and the first the type lacks is named.
    OrnAnim* FindEntry(const char* name);
    // A bool key: a value that is not a bool (true, false, on, off or a whole number) keeps
    // *out and is warned about; the line is the key's either way.
    bool LoadBoolKey(OrnIniLine* line, const char* key, bool* out);
};

class CritterField : public OrnProp {
  public:
    int critterCount;
    void* critters;   // the species array, critterCount long; null until loaded or when empty
    int critterBytes; // its size
    Matrix localToWorld;
    Matrix localToWorldInverse;
    bool waterInside;
    float waterLevelY;
    OrnVector4 groundColour;
    int textureMapping;
    NyxPathSegmentProp* pathSegment;
    int waypoints;
    bool trace; // the "trace" switch: critters print their state changes

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    // The placement, its inverse and the ground colour. False when the placement cannot be
    // inverted: the field then keeps no critters.
    bool LoadPlacement();
    void Deinit() override;
    void Resolve() override;
    void Message(OrnMessage* message) override { OrnProp::Message(message); }

    CritterFieldDescriptor* GetDescriptor() const {
        return static_cast<CritterFieldDescriptor*>(descriptor);
    }
    Matrix* GetLocalToWorld() { return &localToWorld; }
    Matrix* GetLocalToWorldInverse() { return &localToWorldInverse; }
    OrnVector3 GeneratePointInField();
    OrnVector3 GeneratePointInField(float lo, float hi);
    float GetFloor(const OrnVector3& pos, OrnVector3* normal, OrnVector4* colour, int* flags);
    OrnVector3 ClipPosToField(const OrnVector3& pos, const OrnVector3* reference);
    const OrnVector4& GetGroundColour() const { return groundColour; }
    int GetTextureMapping() const { return textureMapping; }
    NyxPathSegmentProp* GetPathSegment() const { return pathSegment; }
    bool GetWaterInside() const { return waterInside; }
    float GetWaterLevelY() const { return waterLevelY; }

    // The texture offset in U for this instance's variant, set on the material when the type
    // has more than one variant.
    void ApplyTextureMapping(Material* material);
    // One trace line for a critter whose state has just changed, with where the hero stood;
    // TYPE is the field's type name (the species' name for a type without one).
    void TraceState(const char* type, int index, const char* state, const OrnVector3& at);

  protected:
    // The array of count objects of size bytes from the current heap; null when there is
    // none to give (a warning says so).
    void* AllocCritters(int count, int size);
};

// What both kinds of field do alike over their species T: the array made at load in index
// order, resolved and updated in index order (each state change traced).
template <typename T> class CritterFieldOf : public CritterField {
  public:
    T* Critters() { return static_cast<T*>(critters); }

    void LoadDone() override {
        CritterField::LoadDone();
        if (!LoadPlacement()) return;
        T* array = static_cast<T*>(AllocCritters(critterCount, int(sizeof(T))));
        critters = array;
        if (!array) return;
        for (int i = 0; i < critterCount; i++)
            new (&array[i]) T();
        for (int i = 0; i < critterCount; i++)
            array[i].Init(this);
    }
    void Resolve() override {
        CritterField::Resolve();
        for (int i = 0; critters && i < critterCount; i++)
            Critters()[i].Resolve();
    }
    void Update() override {
        CritterField::Update();
        for (int i = 0; critters && i < critterCount; i++) {
            T& c = Critters()[i];
            const int before = c.GetState();
            c.Update();
            if (trace && c.GetState() != before)
                TraceState(T::kTraceName, i, c.GetStateName(), c.GetPosition());
        }
    }
};

// Fields of model critters: T derives from CritterModel.
template <typename T> class CritterFieldModel : public CritterFieldOf<T> {
  public:
    void Draw() override {
        CritterFieldDescriptor* d = this->GetDescriptor();
        if (this->critters && d->CanDraw()) {
            Model* m = d->model;
            m->colour = this->groundColour;
            for (int i = 0; i < this->critterCount; i++) {
                T& c = this->Critters()[i];
                if (!c.GetVisible()) continue;
                this->ApplyTextureMapping(d->material);
                m->placement = *c.GetLocalToWorld();
                c.GetCritterAnim()->Apply(d->animScript, m);
                for (int r = 0; r < 3; r++)
                    m->placement.m[r][3] = 0.0f;
                m->placement.m[3][3] = 1.0f;
                m->colour = OrnVector4(1, 1, 1, this->alpha);
                m->Draw(nullptr);
                c.DrawDropShadow();
            }
        }
        CritterField::Draw();
    }
};

// Fields of particle critters: T derives from CritterParticle and gives its texture frame.
template <typename T> class CritterFieldParticle : public CritterFieldOf<T> {
  public:
    void Draw() override {
        CritterFieldDescriptor* d = this->GetDescriptor();
        if (this->critters && d->material) {
            d->material->Use();
            if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
            for (int i = 0; i < this->critterCount; i++) {
                T& c = this->Critters()[i];
                if (!c.GetVisible()) continue;
                Blitter_Particle record;
                const OrnVector3 p = c.GetLocalToWorld()->GetTranslation();
                record.position[0] = p.x;
                record.position[1] = p.y;
                record.position[2] = p.z;
                for (float& k : record.colour)
                    k = this->alpha;
                record.halfSize = c.GetScale();
                record.frame = static_cast<unsigned int>(c.GetAnimationFrame());
                record.rotation = 0.0f;
                record.DrawFrames(1, d->materialFrameWidth);
            }
        }
        CritterField::Draw();
    }
};
