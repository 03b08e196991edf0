// The mine-cart track: its segments read from the strips of the track model.
#include <cmath>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/tempmem.h"
#include "engine/render/model.h"
#include "game/minigames/minecart.h"

namespace {

// Turns the sub-objects of a model into a table of segments, each with splines for position,
// tangent and side that share one parameter. Build walks the faces once, in step with the
// sub-objects, and collects centre points in temporary buffers. Only when every sub-object has
// been read does it check the successors, match directions at the joins and fill the splines,
// because a segment may name one that comes later in the model. Bad sub-objects are reported and
// skipped, and Segment is the checked way to read the result.
const float kSameV = 0.3f;
const float kWrapV = 3.0f;
const int kNameLength = 12;
const char kKindLetters[] = "nrlsjue";

// The faces of a model, through its explorer.
class ModelTrackSource : public MineTrackSource {
  public:
    ModelTrackSource(Model* m, ModelExplorer* e) : model(m), explorer(e) {}
    int SubObjectCount() const override { return model->GetNmbrOfSubObjects(); }
    const char* SubObjectName(int i) const override { return model->GetSubObjectName(i); }
    bool Current(MineTrackFace* out) override {
        if (!explorer || explorer->subObject >= model->GetNmbrOfSubObjects()) return false;
        out->subObject = explorer->subObject;
        out->facesInStrip = explorer->facesInStrip;
        for (int i = 0; i < 3; i++) {
            out->position[i] = explorer->vertices[i].pos;
            out->u[i] = explorer->vertices[i].uv[0];
            out->v[i] = explorer->vertices[i].uv[1];
        }
        return true;
    }
    bool Advance() override { return explorer && model->ExploreNextFace(explorer); }

  private:
    Model* model;
    ModelExplorer* explorer;
};

// The zero fill matters: slots that no sub-object claims must read as not built and hold null
// buffers, since Segment and Release look at them.
void* TrackAlloc(int bytes) {
    void* p = Orn_HeapAlloc(bytes);
    if (p) memset(p, 0, size_t(bytes));
    return p;
}

void* BufferAlloc(int bytes) {
    void* p = Orn_TempAlloc(bytes, true);
    if (p) memset(p, 0, size_t(bytes));
    return p;
}

// The letter's place in kKindLetters is the segment type, so the string must keep the order of the
// kSeg values. The zero test is needed because strchr would find the terminator and return 7.
int KindOf(char letter) {
    const char* at = letter ? strchr(kKindLetters, letter) : nullptr;
    return at ? int(at - kKindLetters) : -1;
}

bool UsesNext(int type) {
    return type != kSegEnd;
}

bool UsesAlternate(int type) {
    return type == kSegSwitch || type == kSegJumpSwitch;
}

bool IsPlain(int type) {
    return type == kSegPlain || type == kSegPlainR || type == kSegPlainL;
}

// Stores one point from a face whose vertices a and b lie on one cross-section and c on the
// next; the first face of a segment decides whether it runs against falling v.
void StorePoint(TrackSegment& seg, int k, const MineTrackFace& f, int a, int b, int c,
                bool* reversed) {
    // Falling v counts as forward. A step from 1 to 2 is a rise and means reversed; so does 4 to
    // 0, a drop of more than 3, which is taken as a rise that wrapped. The answer is kept for the
    // rest of the strip.
    if (k == 0) {
        const float d = f.v[c] - f.v[a];
        *reversed = (d > 0.0f && d < kWrapV) || d < -kWrapV;
    }
    if (*reversed) k = seg.pointCount - k - 1;
    if (k < 0 || k >= seg.pointCount) return;
    // Putting the larger u first makes the side point towards growing u whatever the vertex order,
    // so neighbouring points do not flip.
    if (f.u[a] < f.u[b]) {
        const int t = a;
        a = b;
        b = t;
    }
    seg.points[k].position = (f.position[a] + f.position[b]) * 0.5f;
    seg.sides[k].side = Normalise(f.position[a] - f.position[b]);
}

// Tangents, sides and length from the stored points.
void Finish(TrackSegment& seg) {
    // Needs at least two points, which Build ensures. Each inner tangent blends in the one before
    // it, so the loop must run forwards. Sides are averaged from seg.sides and written to
    // seg.points, so the average reads unsmoothed values.
    MineTrackPoint* p = seg.points;
    const int n = seg.pointCount;
    seg.length = 0.0f;
    for (int i = 0; i < n; i++) {
        if (i < n - 1) seg.length += (p[i + 1].position - p[i].position).Magnitude();
        const int j = i > 0 ? i - 1 : 0;
        p[i].side = Normalise((seg.sides[i].side + seg.sides[j].side) * 0.5f);
        if (i == 0)
            p[i].tangent = Normalise(p[1].position - p[0].position);
        else if (i == n - 1)
            p[i].tangent = Normalise(p[i].position - p[i - 1].position);
        else
            p[i].tangent =
                Normalise((p[i - 1].tangent + (p[i + 1].position - p[i].position)) * 0.5f);
    }
}

// The pointers are nulled because Release calls this for every slot, including those whose buffers
// Build has already freed.
void FreeBuffers(TrackSegment& seg) {
    Orn_TempFree(seg.sides);
    Orn_TempFree(seg.points);
    seg.sides = seg.points = nullptr;
}

} // namespace

// Tests only the first character: "07" gives 7 and "__" gives -1. Build checks the second digit of
// a segment's own number itself.
int MineTrack_Get2DigitNumber(const char* text) {
    if (!text || text[0] < '0' || text[0] > '9') return -1;
    return (text[0] - '0') * 10 + (text[1] - '0');
}

bool MineTrack_Cmp(float a, float b) {
    return std::fabs(a - b) < kSameV;
}

bool MineTrack::Build(MineTrackSource* source, const char* who) {
    Release();
    const int count = source ? source->SubObjectCount() : 0;
    if (count <= 0) return false;
    segments = static_cast<TrackSegment*>(TrackAlloc(int(sizeof(TrackSegment)) * count));
    if (!segments) return false;
    numSegments = count;
    MineTrackFace face{};
    bool haveFace = source->Current(&face);
    for (int i = 0; i < count; i++) {
        const char* name = source->SubObjectName(i);
        const char* bad = nullptr;
        int s = -1, type = -1;
        if (!name || strlen(name) < size_t(kNameLength)) {
            bad = "its name is not of the form __NN_NN_NN_k";
        } else {
            // For "__03_04_07_s" this is segment 3, followed by 4, with 7 as the alternate and
            // kind s. The table has as many slots as the model has sub-objects, so with ten of
            // them the numbers must lie in 0 to 9, and the first to claim a number keeps it.
            s = MineTrack_Get2DigitNumber(name + 2);
            type = KindOf(name[11]);
            if (s < 0 || s >= count || name[3] < '0' || name[3] > '9')
                bad = "its segment number is outside the table";
            else if (segments[s].built)
                bad = "its segment number is taken";
            else if (type < 0)
                bad = "its kind letter is unknown";
        }
        // The faces of this sub-object (none when the walk is already past it).
        const bool mine = haveFace && face.subObject == i;
        TrackSegment* seg = bad ? nullptr : &segments[s];
        if (seg) {
            // A strip of quads has two triangles per quad and one more cross-section than quads: 8
            // faces give 5 points.
            seg->pointCount = mine ? face.facesInStrip / 2 + 1 : 0;
            if (seg->pointCount < 2) {
                bad = "its strip has fewer than two points";
                seg = nullptr;
            }
        }
        if (seg) {
            seg->points = static_cast<MineTrackPoint*>(
                BufferAlloc(int(sizeof(MineTrackPoint)) * seg->pointCount));
            seg->sides = static_cast<MineTrackPoint*>(
                BufferAlloc(int(sizeof(MineTrackPoint)) * seg->pointCount));
            if (!seg->points || !seg->sides) {
                FreeBuffers(*seg);
                bad = "no memory for its points";
                seg = nullptr;
            }
        }
        bool unpaired = false, extra = false;
        if (seg) {
            seg->next = MineTrack_Get2DigitNumber(name + 5);
            seg->alternate = MineTrack_Get2DigitNumber(name + 8);
            seg->type = type;
            seg->length = 0.0f;
        }
        // With 8 faces and 5 points, k 0 to 3 read faces 0, 2, 4 and 6, and k 4 reads face 7,
        // whose shared v lies on the far edge. A skipped sub-object is still walked to its end, so
        // that the next one finds its own faces.
        int k = 0;
        bool reversed = false;
        while (mine && haveFace && face.subObject == i) {
            if (seg && k < seg->pointCount) {
                if (MineTrack_Cmp(face.v[0], face.v[1]))
                    StorePoint(*seg, k, face, 0, 1, 2, &reversed);
                else if (MineTrack_Cmp(face.v[0], face.v[2]))
                    StorePoint(*seg, k, face, 0, 2, 1, &reversed);
                else if (MineTrack_Cmp(face.v[1], face.v[2]))
                    StorePoint(*seg, k, face, 1, 2, 0, &reversed);
                else
                    unpaired = true;
            } else if (seg) {
                extra = true;
            }
            k++;
            // The second triangle of each quad is skipped; the strip's last gives the far end.
            if (seg && k < seg->pointCount - 1) {
                if (!source->Advance()) {
                    haveFace = false;
                    break;
                }
                haveFace = source->Current(&face);
                if (!haveFace || face.subObject != i) break;
            }
            haveFace = source->Advance() && source->Current(&face);
        }
        if (seg) {
            Finish(*seg);
            // Written as a negated comparison so that NaN fails too. The slot stays unbuilt, and a
            // later sub-object may still claim its number.
            if (!(seg->length > 0.0f) || !std::isfinite(seg->length)) {
                bad = "its strip has no length";
                FreeBuffers(*seg);
                seg->pointCount = 0;
                seg = nullptr;
            } else {
                seg->built = true;
            }
        }
        if (bad)
            OSReport("Warning: %s: sub-object %d (%s) is skipped: %s\n", who, i, name ? name : "?",
                     bad);
        else if (unpaired)
            OSReport("Warning: %s: sub-object %d (%s) has faces without a pair of vertices "
                     "sharing v; their points stay unset\n",
                     who, i, name);
        else if (extra)
            OSReport("Warning: %s: sub-object %d (%s) has more faces than its first strip; "
                     "the rest are not read\n",
                     who, i, name);
    }
    // Successors outside the table or skipped make an end.
    for (int s = 0; s < count; s++) {
        TrackSegment& seg = segments[s];
        if (!seg.built) continue;
        // Changing the type to an end means later code does not follow the bad number; the joins
        // below index segments by successor without a check and rely on this.
        const bool nextBad = UsesNext(seg.type) && !Segment(seg.next);
        const bool altBad = UsesAlternate(seg.type) && !Segment(seg.alternate);
        if (nextBad || altBad) {
            OSReport("Warning: %s: segment %d names a successor (%d, %d) that is not on the "
                     "track; it ends there\n",
                     who, s, seg.next, seg.alternate);
            seg.type = kSegEnd;
        }
    }
    // Joins: a switch's end runs on into both its branches, a plain segment's end into its
    // successor's start.
    for (int s = 0; s < count; s++) {
        TrackSegment& seg = segments[s];
        if (!seg.built) continue;
        // Must come before the splines are filled, since it edits the points they are made from.
        // Jumps are left out because their ends are separated by a gap.
        MineTrackPoint& last = seg.points[seg.pointCount - 1];
        if (seg.type == kSegSwitch) {
            for (int to : {seg.next, seg.alternate}) {
                segments[to].points[0].tangent = last.tangent;
                segments[to].points[0].side = last.side;
            }
        } else if (IsPlain(seg.type)) {
            last.tangent = segments[seg.next].points[0].tangent;
            last.side = segments[seg.next].points[0].side;
        }
    }
    for (int s = 0; s < count; s++) {
        TrackSegment& seg = segments[s];
        if (!seg.built) continue;
        seg.positionSpline.Init(seg.pointCount, false);
        seg.tangentSpline.Init(seg.pointCount, false);
        seg.sideSpline.Init(seg.pointCount, false);
        for (int i = 0; i < seg.pointCount; i++) {
            seg.positionSpline.AddNode(seg.points[i].position);
            seg.tangentSpline.AddNode(seg.points[i].tangent);
            seg.sideSpline.AddNode(seg.points[i].side);
        }
        FreeBuffers(seg);
    }
    // True means the table was made, not that any segment survived, which is why
    // MineCartRide::LoadDone tests Segment(0).
    return true;
}

bool MineTrack::Load(const char* modelName) {
    Release();
    Model* model = Model::Create(modelName, nullptr);
    if (!model) {
        OSReport("%s is unusable: the track model is missing\n", modelName);
        return false;
    }
    // The model is needed only while Build reads it; the splines hold what the ride uses. Without
    // an explorer the source yields no faces and each sub-object is skipped.
    ModelExplorer* explorer = model->Explore(nullptr, nullptr, nullptr);
    ModelTrackSource source(model, explorer);
    const bool built = Build(&source, modelName);
    if (explorer) model->ExploreClose(explorer);
    model->Destroy();
    return built;
}

// Splines are closed only for built segments, as the others never had theirs initialised. Build
// and Load call this first, so a track can be loaded again.
void MineTrack::Release() {
    for (int s = 0; segments && s < numSegments; s++) {
        TrackSegment& seg = segments[s];
        FreeBuffers(seg);
        if (!seg.built) continue;
        seg.positionSpline.Deinit();
        seg.tangentSpline.Deinit();
        seg.sideSpline.Deinit();
    }
    Orn_HeapFree(segments);
    Clear();
}

const TrackSegment* MineTrack::Segment(int s) const {
    if (!segments || s < 0 || s >= numSegments || !segments[s].built) return nullptr;
    return &segments[s];
}
