/*
 * Builds polylines from model strips or for explicit callers, and answers nearest-point queries on
 * them in world space. Sets of lines and the prop records that refer to them sit in two circular
 * lists, whose heads must be set up by Init before anything is added. A search walks the records,
 * takes each line's points through the record's matrix and fills a traverser with the record,
 * line, segment and fraction. The traverser then works from those pointers alone, so it must not
 * be used after Deinit has freed them.
 */
#include "engine/scene/linemanager.h"

#include <cstring>
#include <strings.h>

#include "engine/core/heap.h"
#include "engine/core/tempmem.h"
#include "engine/scene/prop.h"
#include "engine/scene/scenemanager.h"

namespace {

const char kLetters[] = "DLSFBPRG";

// The zero fill matters: model lines rely on it for their bounds and length, which are not written
// later.
void* LineAlloc(size_t size) {
    void* p = Orn_HeapAlloc(int(size));
    if (p) memset(p, 0, size);
    return p;
}

// Null is accepted, so the failure paths can release whatever they managed to get.
void LineFree(void* p) {
    if (!p) return;
    OrnHeap* heap = OrnHeap::Current();
    if (heap)
        heap->Free(p, nullptr, 0);
    else
        Orn_SysFree(p);
}

// Without a matrix, a record's lines are taken to be in world space already.
const Matrix& MatrixOf(const NyxLineProp* record) {
    return record->matrix ? *record->matrix : Matrix::identity;
}

// Exact equality is enough here, because the same strip vertex is compared with its own copy.
bool SamePos(const OrnVector3& a, const OrnVector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool HasLinePrefix(const char* name) {
    return name && (name[0] == 'L' || name[0] == 'l') && name[1] == '_';
}

// Clamps a segment parameter as the searches do: 1 when not below 1, then 0 when not above 0.
float ClampParameter(float t) {
    // The negated tests also settle a NaN: it is not below 1, so it becomes 1.
    if (!(t < 1.0f)) t = 1.0f;
    if (!(t > 0.0f)) t = 0.0f;
    return t;
}

// World ends of segment i of the traverser's line.
void SegmentEnds(const NyxLineTraverser* t, OrnVector3* a, OrnVector3* b) {
    // Needs a segment from 0 to pointCount - 2, since the point after it is read too.
    const Matrix& m = MatrixOf(t->prop);
    *a = m.TransformPoint(t->line->points[t->segment].position);
    *b = m.TransformPoint(t->line->points[t->segment + 1].position);
}

} // namespace

// ---- the manager ----

void NyxLineManager::Init(char*, OrnSceneManager* sceneManager) {
    memset(&propHead, 0, sizeof(propHead));
    memset(&setHead, 0, sizeof(setHead));
    // An empty list is a head linked to itself, so inserting and walking need no null checks.
    propHead.next = propHead.prev = &propHead;
    setHead.next = setHead.prev = &setHead;
    memset(typeLetters, 0, sizeof(typeLetters));
    // The terminating zero is copied as well; TypesFromName stops its letter loop on it.
    memcpy(typeLetters, kLetters, sizeof(kLetters));
    scene = sceneManager;
}

void NyxLineManager::Deinit() {
    if (!propHead.next) return; // never initialised
    for (NyxLineProp* r = propHead.next; r != &propHead;) {
        // The link is read before the record goes. The record's set is left alone, as several
        // records may share it and the second loop frees each set once.
        NyxLineProp* next = r->next;
        LineFree(r);
        r = next;
    }
    for (NyxLineSet* s = setHead.next; s != &setHead;) {
        NyxLineSet* next = s->next;
        for (int i = 0; i < s->lineCount; i++)
            LineFree(s->lines[i].points);
        LineFree(s->lines);
        LineFree(s->name);
        LineFree(s);
        s = next;
    }
    // Both lists are left empty rather than pointing at freed records.
    propHead.next = propHead.prev = &propHead;
    setHead.next = setHead.prev = &setHead;
}

// Skips the two prefix characters and reads letters until '_' or the end, ignoring case and
// unknown letters. "L_DS_x" gives bit 0 for D and bit 2 for S, so 0x05; the x after the second
// underscore is not read.
u32 NyxLineManager::TypesFromName(const char* name) const {
    u32 types = 0;
    if (!name || !name[0] || !name[1]) return 0;
    for (const char* c = name + 2; *c && *c != '_'; c++)
        for (int k = 0; typeLetters[k] && k < 32; k++)
            if ((u8(*c) & ~0x20u) == (u8(typeLetters[k]) & ~0x20u)) {
                types |= 1u << k;
                break;
            }
    return types;
}

// The record goes in at the head, so searches meet the newest first. If the record can't be
// allocated, the set just built stays in its list for a later call to reuse.
NyxLineProp* NyxLineManager::AddProp(OrnProp* prop) {
    if (!prop) return nullptr;
    NyxLineSet* set = AddModelLines(prop->model);
    if (!set) return nullptr;
    NyxLineProp* r = static_cast<NyxLineProp*>(LineAlloc(sizeof(NyxLineProp)));
    if (!r) return nullptr;
    r->prop = prop;
    r->model = prop->model;
    // Only the pointer is kept, so the matrix has to outlive the record's use.
    r->matrix = prop->matrix;
    r->set = set;
    r->prev = &propHead;
    r->next = propHead.next;
    propHead.next->prev = r;
    propHead.next = r;
    return r;
}

NyxLineSet* NyxLineManager::AddModelLines(Model* model) {
    if (!model || !model->modelTemplate || !model->Data()) return nullptr;
    const char* name = model->GetName();
    if (!name) name = "";
    for (NyxLineSet* s = setHead.next; s != &setHead; s = s->next)
        if (strcasecmp(s->name, name) == 0) return s;
    int subCount = model->GetNmbrOfSubObjects();
    int count = 0;
    for (int i = 0; i < subCount; i++)
        if (HasLinePrefix(model->GetSubObjectName(i))) count++;
    // Nothing is remembered for a model without lines, so each call for it counts the sub-objects
    // again.
    if (count == 0) return nullptr;

    NyxLineSet* set = static_cast<NyxLineSet*>(LineAlloc(sizeof(NyxLineSet)));
    NyxLine* lines = static_cast<NyxLine*>(LineAlloc(sizeof(NyxLine) * size_t(count)));
    char* copy = static_cast<char*>(LineAlloc(strlen(name) + 1));
    // All three blocks are secured before anything is linked, so a failure leaves the lists
    // untouched.
    if (!set || !lines || !copy) {
        LineFree(set);
        LineFree(lines);
        LineFree(copy);
        return nullptr;
    }
    memcpy(copy, name, strlen(name) + 1);
    set->lines = lines;
    set->lineCount = count;
    set->name = copy;
    set->prev = &setHead;
    set->next = setHead.next;
    setHead.next->prev = set;
    setHead.next = set;
    // This pass uses the same prefix test as the count above, so k never runs past the array.
    int k = 0;
    for (int i = 0; i < subCount; i++)
        if (HasLinePrefix(model->GetSubObjectName(i))) CreateLine(model, i, &lines[k++]);
    return set;
}

// Takes the midpoint of two vertices, one from each edge of the strip, which puts the point on the
// strip's centre. Nodes and weight can't be averaged and come from the first vertex alone.
void NyxLineManager::CreatePoint(ModelExplorer::Vertex* a, ModelExplorer::Vertex* b,
                                 NyxLinePoint* point) {
    point->position = (a->pos + b->pos) * 0.5f;
    point->normal = (a->normal + b->normal) * 0.5f;
    for (int i = 0; i < 4; i++)
        point->colour[i] = (a->colour[i] + b->colour[i]) * 0.5f;
    point->firstNode = a->node1;
    point->secondNode = a->node2;
    point->firstWeight = a->weight1;
}

namespace {

OrnVector3 TriangleNormal(const ModelExplorer* e) {
    const OrnVector3& s0 = e->vertices[0].pos;
    OrnVector3 n = Normalise(Cross(s0 - e->vertices[2].pos, s0 - e->vertices[1].pos));
    return e->winding != 0 ? -n : n;
}

} // namespace

// Turns a strip of triangles into a centre line: it recovers the strip's vertices from the
// explorer's triangles, orders them by u, and averages them in pairs.
void NyxLineManager::CreateLine(Model* model, int subObject, NyxLine* line) {
    line->types = TypesFromName(model->GetSubObjectName(subObject));
    line->points = nullptr;
    line->pointCount = 0;
    // A model whose geometry is not in memory, or a sub-object without triangles, gives a
    // line without points, which no search finds.
    ModelExplorer* e = model->Explore(nullptr, nullptr, nullptr);
    if (!e) return;
    while (e->subObject < subObject && model->ExploreNextSubObject(e)) {
    }
    // The explorer skips sub-objects without triangles, so it may have stepped past.
    int faces = e->subObject == subObject ? e->facesInStrip : 0;
    if (faces <= 0) {
        model->ExploreClose(e);
        return;
    }
    // A strip of n triangles has n + 2 vertices, and two make a point: 8 faces give 10 vertices
    // and 5 points. With 3 faces there are 5 vertices and 2 points, and the last vertex walked is
    // left out. A single face gives one point and so no segment.
    int pointCount = (faces + 2) / 2;
    NyxLinePoint* points =
        static_cast<NyxLinePoint*>(LineAlloc(sizeof(NyxLinePoint) * size_t(pointCount)));
    auto* verts = static_cast<ModelExplorer::Vertex*>(
        Orn_TempAlloc(int(sizeof(ModelExplorer::Vertex)) * (faces + 2)));
    auto* normals = static_cast<OrnVector3*>(Orn_TempAlloc(int(sizeof(OrnVector3)) * (faces + 2)));
    if (!points || !verts || !normals) {
        LineFree(points);
        Orn_TempFree(verts);
        Orn_TempFree(normals);
        model->ExploreClose(e);
        return;
    }
    // The first triangle supplies three vertices at once, and all three take its normal.
    OrnVector3 n = TriangleNormal(e);
    for (int k = 0; k < 3; k++) {
        verts[k] = e->vertices[k];
        normals[k] = n;
    }
    model->ExploreNextFace(e);
    for (int k = 3; k <= faces + 1; k++) {
        // The triangle's new vertex is the slot not among the last three vertices.
        int slot = 0;
        // The search stops at 2 without testing it: if slots 0 and 1 both hold earlier vertices,
        // slot 2 is taken as the new one.
        for (; slot < 2; slot++) {
            const OrnVector3& p = e->vertices[slot].pos;
            if (!SamePos(p, verts[k - 3].pos) && !SamePos(p, verts[k - 2].pos) &&
                !SamePos(p, verts[k - 1].pos))
                break;
        }
        verts[k] = e->vertices[slot];
        normals[k] = TriangleNormal(e);
        model->ExploreNextFace(e);
    }
    model->ExploreClose(e);

    // Order the paired vertices by u (a stable exchange sort); normals stay in walk order.
    int used = 2 * pointCount;
    // The strict comparison leaves vertices of equal u in place, which also ensures the loop ends.
    // Vertices with u 0.5, 0.5, 0, 0 become 0, 0, 0.5, 0.5, so each pair spans the strip at one u.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < used; i++)
            if (verts[i + 1].uv[0] < verts[i].uv[0]) {
                ModelExplorer::Vertex t = verts[i];
                verts[i] = verts[i + 1];
                verts[i + 1] = t;
                swapped = true;
            }
    }
    for (int i = 0; i < pointCount; i++) {
        CreatePoint(&verts[2 * i], &verts[2 * i + 1], &points[i]);
        // Entries 0 to 2 hold the first triangle's normal, so points 0 and 1 share it; point 2
        // takes entry 4, the third triangle's.
        points[i].faceNormal = normals[2 * i];
    }
    Orn_TempFree(verts);
    Orn_TempFree(normals);
    // The line receives its points only once they are complete; every earlier return leaves it
    // empty.
    line->points = points;
    line->pointCount = pointCount;
}

// Makes a record with a set of its own holding one line, so nothing is shared with other props. A
// negative point count is treated as 0.
NyxLineProp* NyxLineManager::AddLine(OrnProp* prop, int pointCount, unsigned int types,
                                     BoundingVolume* bounds, Matrix* matrix) {
    int count = pointCount > 0 ? pointCount : 0;
    NyxLineProp* r = static_cast<NyxLineProp*>(LineAlloc(sizeof(NyxLineProp)));
    NyxLineSet* set = static_cast<NyxLineSet*>(LineAlloc(sizeof(NyxLineSet)));
    NyxLine* line = static_cast<NyxLine*>(LineAlloc(sizeof(NyxLine)));
    char* name = static_cast<char*>(LineAlloc(sizeof("<AddLine>")));
    NyxLinePoint* points =
        count ? static_cast<NyxLinePoint*>(LineAlloc(sizeof(NyxLinePoint) * size_t(count)))
              : nullptr;
    // Null points are a failure only when some were asked for.
    if (!r || !set || !line || !name || (count && !points)) {
        LineFree(r);
        LineFree(set);
        LineFree(line);
        LineFree(name);
        LineFree(points);
        return nullptr;
    }
    memcpy(name, "<AddLine>", sizeof("<AddLine>"));
    r->prop = prop;
    r->model = prop ? prop->model : nullptr;
    // The caller's matrix is referenced, not copied, and must stay valid while the line is in use.
    r->matrix = matrix;
    r->set = set;
    r->prev = &propHead;
    r->next = propHead.next;
    propHead.next->prev = r;
    propHead.next = r;

    set->lines = line;
    set->lineCount = 1;
    set->name = name;
    set->prev = &setHead;
    set->next = setHead.next;
    setHead.next->prev = set;
    setHead.next = set;

    if (bounds) line->bounds = *bounds;
    line->types = types;
    line->points = points;
    line->pointCount = count;
    line->length = 0.0f;
    // All points start at the origin, so every segment has zero length and FindLine passes over
    // the line until the caller spreads them out.
    for (int i = 0; i < count; i++) {
        NyxLinePoint& p = points[i];
        p.position = OrnVector3(0.0f, 0.0f, 0.0f);
        p.normal = OrnVector3(0.0f, 0.0f, 1.0f);
        p.faceNormal = OrnVector3(0.0f, 0.0f, 1.0f);
        for (float& c : p.colour)
            c = 1.0f;
        p.firstNode = p.secondNode = 0;
        p.firstWeight = 1.0f;
    }
    return r;
}

bool NyxLineManager::FindLine(const OrnVector3& pos, float maxDistanceSquared,
                              const OrnVector3& facing, float minFacing, NyxLineTraverser* out,
                              int typeMask, NyxLine* exclude) {
    // The prop doubles as the found flag. On failure it is null and the other fields keep their
    // old values.
    out->prop = nullptr;
    float best = 0.0f;
    if (!propHead.next) return false;
    for (NyxLineProp* r = propHead.next; r != &propHead; r = r->next) {
        // A record without a prop (an explicit line added without one) is never found.
        if (!r->prop) continue;
        if (scene && !scene->IsActive(r->prop->groupMask)) continue;
        const Matrix& m = MatrixOf(r);
        // facing . (M n) is (facing taken back through M's rotation) . n: one turn per record
        // instead of one per segment.
        const OrnVector3 localFacing(Dot(facing, m.GetXAxis()), Dot(facing, m.GetYAxis()),
                                     Dot(facing, m.GetZAxis()));
        NyxLineSet* set = r->set;
        for (int l = 0; l < set->lineCount; l++) {
            NyxLine* line = &set->lines[l];
            // One shared type bit is enough. A line whose types are 0 matches no mask.
            if (line == exclude || (line->types & u32(typeMask)) == 0) continue;
            // Each point is taken to the world once: a segment's end is the next one's start.
            OrnVector3 next;
            if (line->pointCount > 1) next = m.TransformPoint(line->points[0].position);
            for (int i = 0; i + 1 < line->pointCount; i++) {
                OrnVector3 a = next;
                // The end point is computed before any test can skip the segment, because the next
                // segment starts from it.
                next = m.TransformPoint(line->points[i + 1].position);
                u8 flipped = 0;
                if (minFacing > -1.0f) {
                    float d = Dot(localFacing, line->points[i].faceNormal);
                    // With a minFacing of 0.5, a D line at d = -0.8 is taken as 0.8 and passes,
                    // marked flipped; a line without D is rejected.
                    if (d < 0.0f && (line->types & kLineDoubleSided)) {
                        d = -d;
                        flipped = 1;
                    }
                    // Equality is rejected too, as is a NaN.
                    if (!(d > minFacing)) continue;
                }
                OrnVector3 ab = next - a;
                float l2 = ab.MagnitudeSquared();
                // A segment without length would divide by zero in the projection.
                if (l2 == 0.0f) continue;
                // Projects pos on the segment. From (0,0,0) to (4,0,0) with pos (1,2,0), t is 4 /
                // 16 = 0.25, the nearest point is (1,0,0) and the squared distance 4.
                float t = ClampParameter(Dot(pos - a, ab) / l2);
                float dist2 = (pos - (a + ab * t)).MagnitudeSquared();
                // The best distance means nothing until a prop is set. On a tie the segment met
                // first is kept.
                if (dist2 < maxDistanceSquared && (!out->prop || dist2 < best)) {
                    out->prop = r;
                    out->line = line;
                    out->segment = i;
                    out->fraction = t;
                    out->flipped = flipped;
                    best = dist2;
                }
            }
        }
    }
    return out->prop != nullptr;
}

// Looks at the traverser's own line only, with no distance limit or facing test, and leaves the
// flipped mark as it was. If no segment has length, the place doesn't change.
void NyxLineManager::FindNearestPoint(const OrnVector3& pos, NyxLineTraverser* traverser) {
    if (!traverser->prop || !traverser->line) return;
    const Matrix& m = MatrixOf(traverser->prop);
    const NyxLine* line = traverser->line;
    bool found = false;
    float best = 0.0f;
    for (int i = 0; i + 1 < line->pointCount; i++) {
        OrnVector3 a = m.TransformPoint(line->points[i].position);
        OrnVector3 ab = m.TransformPoint(line->points[i + 1].position) - a;
        float l2 = ab.MagnitudeSquared();
        if (l2 == 0.0f) continue;
        float t = ClampParameter(Dot(pos - a, ab) / l2);
        float dist2 = (pos - (a + ab * t)).MagnitudeSquared();
        if (!found || dist2 < best) {
            found = true;
            best = dist2;
            traverser->segment = i;
            traverser->fraction = t;
        }
    }
}

// ---- the traverser ----

float NyxLineTraverser::Move(float distance) {
    // Each step uses up what the current segment can take and passes the rest on by recursion, one
    // level per segment crossed. On 4 points 2 apart, a move of 5 from the middle of segment 0
    // uses 1, then 2, then 2, and ends at fraction 1 of segment 2 with 0 left.
    float r;
    if (distance > 0.0f) {
        r = MoveForwardThisSegment(distance);
        // The last segment is pointCount - 2; there the remainder goes back to the caller.
        if (r > 0.0f && segment < line->pointCount - 2) {
            segment++;
            fraction = 0.0f;
            r = Move(r);
        }
    } else {
        // A distance of 0 comes this way too and changes nothing.
        r = MoveBackwardThisSegment(distance);
        if (r < 0.0f && segment > 0) {
            segment--;
            fraction = 1.0f;
            r = Move(r);
        }
    }
    return r;
}

float NyxLineTraverser::MoveForwardThisSegment(float d) {
    OrnVector3 a, b;
    SegmentEnds(this, &a, &b);
    float len = (b - a).Magnitude();
    // A zero-length segment is crossed whole with none of the distance used; a move of
    // exactly 0 on it leaves the fraction as it is.
    if (len == 0.0f) {
        if (d == 0.0f) return 0.0f;
        fraction = 1.0f;
        return d;
    }
    float old = fraction;
    float next = fraction + d / len;
    if (next > 1.0f) {
        fraction = 1.0f;
        // With length 4, fraction 0.75 and d = 3, only 1 fits, so 2 is returned.
        return d - (1.0f - old) * len;
    }
    fraction = next;
    return 0.0f;
}

float NyxLineTraverser::MoveBackwardThisSegment(float d) {
    OrnVector3 a, b;
    SegmentEnds(this, &a, &b);
    float len = (b - a).Magnitude();
    if (len == 0.0f) {
        if (d == 0.0f) return 0.0f;
        fraction = 0.0f;
        return d;
    }
    float old = fraction;
    float next = fraction + d / len;
    if (next < 0.0f) {
        fraction = 0.0f;
        // d is negative here: with length 4, fraction 0.25 and d = -3, 1 is used and -2 returned.
        return d + old * len;
    }
    fraction = next;
    return 0.0f;
}

OrnVector3 NyxLineTraverser::GetPos() const {
    OrnVector3 a, b;
    SegmentEnds(this, &a, &b);
    return a + (b - a) * fraction;
}

OrnVector3 NyxLineTraverser::GetDir() const {
    OrnVector3 a, b;
    SegmentEnds(this, &a, &b);
    return Normalise(b - a);
}

// Blends the normals of the segment's two ends by the fraction, then normalises, as a blend of two
// directions is generally shorter than either.
OrnVector3 NyxLineTraverser::GetNormal() const {
    const Matrix& m = MatrixOf(prop);
    OrnVector3 n0 = m.TransformDirection(line->points[segment].normal);
    OrnVector3 n1 = m.TransformDirection(line->points[segment + 1].normal);
    OrnVector3 n = Normalise(n0 + (n1 - n0) * fraction);
    return flipped ? -n : n;
}

// Constant along a segment: it uses the first point's face normal, the same one FindLine tests.
OrnVector3 NyxLineTraverser::GetFaceNormal() const {
    OrnVector3 n = (MatrixOf(prop)).TransformDirection(line->points[segment].faceNormal);
    return flipped ? -n : n;
}

float NyxLineTraverser::GetLengthBefore() const {
    // A line of one point has no segment to spread its length over.
    if (line->pointCount < 2) return 0.0f;
    // Every segment counts as equally long, whatever its real size. With length 12 and 4 points,
    // segment 1 at fraction 0.5 gives 1.5 * 12 / 3 = 6.
    return (float(segment) + fraction) * line->length / float(line->pointCount - 1);
}

float NyxLineTraverser::GetLengthAfter() const {
    // For a line of one point this is the whole stored length, since nothing lies before it.
    return line->length - GetLengthBefore();
}
