// Per-type data shared by all props of one type, read from the type's sections of the
// prop-type file "global.model".
#pragma once
#include "console/types.h"

class Animation;
class Material;
class Model;
class OrnAnimScript;
class OrnIni;
class OrnIniLine;
class OrnProp;
struct BoundingVolume;
struct OrnPropCreationTable;

class OrnPropDescriptor {
  public:
    char* name;
    f32 maxUpdateDist;
    f32 maxDrawDist;
    u32 classMask;
    u32 flags;
    s8 updatePriority;
    s8 drawPriority;
    BoundingVolume* boundingVolume;
    f32 cullRadius;
    OrnPropDescriptor* nextDescriptor;
    OrnProp* firstInstance;
    Model* model;
    Animation* animation;
    OrnAnimScript* animScript;
    Material* material;
    s32 instanceCount;
    // Draw-list links (cleared by DL_Init): the next descriptor of the solid and very-last
    // layers and the heads of this type's prop chains there.
    OrnPropDescriptor* dlSolidNext;
    OrnProp* dlSolidProps;
    OrnPropDescriptor* dlVeryLastNext;
    OrnProp* dlVeryLastProps;
    const OrnPropCreationTable* creationRow;
    // Name patterns read by LoadLine (pointing into the prop-type file's text) and used by
    // CreateGeometry; cleared once the geometry exists.
    const char* badFilePattern;
    const char* animationPattern;
    const char* modelPattern;
    const char* materialPattern;

    OrnPropDescriptor() = default;
    virtual ~OrnPropDescriptor() = default;

    virtual void Init();
    virtual bool LoadLine(OrnIniLine* line);
    virtual void CreateGeometry();
    virtual void LoadDone() {}
    virtual void Deinit();
    virtual void Update() {}
    virtual void Draw() {}

    // Offers every field line after the section line, up to the next section line, to
    // LoadLine, except "alias" lines.
    void ParseGMSection(OrnIni* ini, OrnIniLine* sectionLine);
    void DL_Init();
    int ListKind() const { return int(flags & 3u); }
    void SetListKind(int kind) { flags = (flags & ~3u) | u32(kind & 3); }
};

// "prop_static" followed by a rest becomes "prop_" and the rest (in the scratch buffer);
// any other name is returned as it is.
const char* RemStaticPrefix(const char* name);

// Formats a name pattern of a data file with the type name: the first "%s" is replaced by
// name, every other character (other "%" sequences included) is copied as it stands.
// Writes at most size - 1 characters and a NUL; returns false when the result was cut.
bool OrnProp_FormatNamePattern(const char* pattern, const char* name, char* out, int size);
