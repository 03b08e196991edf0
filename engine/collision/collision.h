// The collision module: the one door through which the program asks the collision world
// anything. It keeps the level's collision managers (newest first) and merges their answers
// to ray, sphere-sweep and sphere-contact queries.
#pragma once
#include "engine/collision/colmanager.h"
#include "engine/collision/colrecords.h"

class DebugOptionMenu;
class OrnIniLine;

enum { ORN_COLLISION_MAX_MANAGERS = 16 };

// Once at start-up; registers the (empty) debug entries.
void OrnCollision_InitModule();
void OrnCollision_AddDebugMenuItems(DebugOptionMenu* menu);
// Per level: the empty manager list, then its release (the managers are deinitialised by
// their owner first).
void OrnCollision_Init();
void OrnCollision_Deinit();
void OrnCollision_AddManager(OrnCollisionManager* manager);
// Refreshes every manager's dynamic items.
void OrnCollision_Update();
// An empty hook for a collision debug display.
void OrnCollision_Draw();

// The nearest contact of the segment; the record is written only on a contact.
bool OrnCollision_RayCollide(const OrnVector3& start, const OrnVector3& end,
                             OrnCollisionResult* result, OrnCollisionMode mode, int skipMask);
// The nearest contact of a sphere swept from start to end.
bool OrnCollision_SweepSphereCollide(const OrnVector3& start, const OrnVector3& end, float radius,
                                     OrnCollisionResult* result, OrnCollisionMode mode,
                                     int skipMask);
// Up to room contacts of a sphere at rest, in the order they are found; every record up to
// room is initialised first. Without an array, at most one contact is counted.
int OrnCollision_SphereCollide(const OrnVector3& centre, float radius, OrnCollisionResult* results,
                               int room, OrnCollisionMode mode, int skipMask);
// The three vertices (colour bytes in the fourth word) of the triangle behind a contact.
bool OrnCollision_GetTriVerts(const OrnCollisionResult& result, OrnVector3* verts);
// Reads a collision-mode field ("static", "dynamic", "ground", "all"); false when the line is
// another field.
bool OrnCollision_LoadCollisionMode(OrnIniLine* line, const char* field, int* mode);
// The base name of a collision file: the name (shortened to fit 32 characters), then "_NN"
// or "_all" for a negative number, then "b" or "s". In the scratch text buffer.
const char* OrnCollision_MangleName(const char* name, int number, bool flag);
