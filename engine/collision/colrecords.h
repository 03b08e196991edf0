// The small records every collision query shares: the contact record, the query mode, the
// owner record a prop hands to its collision items, and the axis-aligned box.
#pragma once
#include <cfloat>

#include "console/types.h"
#include "engine/core/math/vector.h"

class OrnProp;
class OrnCollisionItem;

// What a query tests, and in which cell lists an item lives.
enum OrnCollisionMode : u32 {
    ORN_COLLISION_STATIC = 1,  // zone models and the cells' static lists; items: static lists
    ORN_COLLISION_DYNAMIC = 2, // the cells' dynamic lists; items: refreshed every frame
    ORN_COLLISION_GROUND = 4,  // zone models only; items: static lists
    ORN_COLLISION_ALL = 7,
};

inline bool OrnCollision_TestsZones(u32 mode) {
    return (mode & (ORN_COLLISION_STATIC | ORN_COLLISION_GROUND)) != 0;
}

// Embedded in a prop; its items point to it and contacts report it back.
struct OrnCollisionInfo {
    u32 word;               // set by the owner, read by nobody here
    bool enabled;           // false: every query skips the items carrying this record
    OrnProp* owner;         // the prop reported for contacts; its group mask decides play
    OrnCollisionItem* item; // the last item created with this record: the owner's handle
};

// Two boxes overlap when on every axis each maximum exceeds the other's minimum; boxes that
// only touch do not overlap.
struct OrnCollisionAABB {
    OrnVector3 min;
    OrnVector3 max;

    bool Overlaps(const OrnCollisionAABB& b) const {
        return max.x > b.min.x && min.x < b.max.x && max.y > b.min.y && min.y < b.max.y &&
               max.z > b.min.z && min.z < b.max.z;
    }
    // The point lies strictly inside on all three axes.
    bool Contains(const OrnVector3& p) const {
        return p.x > min.x && p.x < max.x && p.y > min.y && p.y < max.y && p.z > min.z &&
               p.z < max.z;
    }
};

// Where a contact came from (the `kind` of a result).
enum { ORN_COLLISION_KIND_ZONE = 7, ORN_COLLISION_CELL_ZONE = 0xFFFF };

// One contact. Queries that find nothing leave the caller's record untouched, so callers that
// want the defaults call Init first.
struct OrnCollisionResult {
    OrnVector3 point;  // world space, on the surface hit
    OrnVector3 normal; // towards the query; unit length or zero in every record handed back
    OrnVector4 colour; // surface colour at the contact
    float spare[2];    // carried along
    u16 cell;          // grid cell whose list held the item; 0xFFFF for a zone model
    // Position of the item's link in that cell's list. Held in 32 bits: cell lists have no
    // length limit, and a narrower position would designate another item of a long list.
    u32 slot;
    u8 kind; // 7 zone model, 1 a static list's item, 2 a dynamic list's item
    u32 tri; // triangle of the collision model hit
    float t; // fraction along a ray or sweep; depth (or squared distance) for sphere contacts
    u32 flags;
    OrnCollisionInfo* info; // owner record of the item hit; null for a zone model
    s32 spareWord;          // carried along
    bool hit;

    // Every field to its default; the fourth words of point and normal are left as they are.
    // Inline: every query level starts its records with it.
    void Init() {
        point.x = point.y = point.z = 0.0f;
        normal.x = normal.y = normal.z = 0.0f;
        colour.Set(0.0f, 0.0f, 0.0f, 1.0f);
        spare[0] = spare[1] = 0.0f;
        cell = 0;
        slot = 0;
        kind = 0;
        tri = 0;
        t = FLT_MAX;
        flags = 0;
        info = nullptr;
        spareWord = -1;
        hit = false;
    }
    // Init, and the fourth words of point and normal to zero as well: the same record as a
    // value-initialised one followed by Init, without clearing the whole record first.
    void Clear() {
        Init();
        point.w = 0.0f;
        normal.w = 0.0f;
    }
};
