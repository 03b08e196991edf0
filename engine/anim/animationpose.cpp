// Animation poses: tweening, key sampling and blending, root motion, custom node matrices
// and the world matrices of chosen nodes.
#include <cmath>
#include <cstring>

#include "engine/core/tempmem.h"
#include "engine/anim/animation.h"

// The scratch area of CalculateMatrices: slot 0 the parent, slots 1..128 the nodes.
static Matrix pMatrices[kAnimMaxNodes + 1];
static u16 pMatFlags[kAnimMaxNodes];
enum : u16 { kMatRequested = 1, kMatAncestor = 2, kMatWorldDone = 4 };

static float Clamp01(float t) {
    return t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
}

void Animation::Tween(float frame, float amount) {
    if (IsGutted()) return;
    float t = Clamp01(amount);
    for (int i = 0; i < nodeCount; i++) {
        FrameInstance& f = frames[i];
        // The pose at the old frame and tween becomes the stored pose the new blend starts from.
        if (!(f.flags & kAnimPoseValid) && t != 1.0f) CalculateFrame(&f, f.node);
        f.frame = frame;
        f.tween = t;
        f.flags &= u8(~kAnimPoseValid);
    }
}

void Animation::TweenNode(float frame, float amount, int node) {
    if (IsGutted() || node < 0 || node >= nodeCount) return;
    FrameInstance& f = frames[node];
    if (!(f.flags & kAnimPoseValid) && f.tween != 1.0f) CalculateFrame(&f, f.node);
    f.frame = frame;
    f.tween = amount;
    f.flags &= u8(~kAnimPoseValid);
    // The skeleton has no parent cycles (checked at load), so this ends.
    for (int i = 0; i < nodeCount; i++)
        if (frames[i].node->parent == node) TweenNode(frame, amount, i);
}

OrnVector4 SlerpQuat(const OrnVector4& a, const OrnVector4& b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float s = d > 0.0f ? 1.0f - t : -(1.0f - t);
    OrnVector4 q(a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t, a.w * s + b.w * t);
    float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length <= 0.0f) return q;
    float k = 1.0f / length;
    return OrnVector4(q.x * k, q.y * k, q.z * k, q.w * k);
}

static OrnVector4 Lerp(const OrnVector4& a, const OrnVector4& b, float t) {
    return OrnVector4(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t);
}

void Animation::InterpolateFrameData(FrameInstance* out, float t, const OrnVector4& pos0,
                                     const OrnVector4& rot0, const OrnVector4& scale0,
                                     const OrnVector4& pos1, const OrnVector4& rot1,
                                     const OrnVector4& scale1) {
    out->pos = Lerp(pos0, pos1, t);
    out->scale = Lerp(scale0, scale1, t);
    out->rot = SlerpQuat(rot0, rot1, t);
}

// The keys lo and hi around frame (binary search) and the blend t between them; false when
// the node has no keys. A single key, or two keys on one frame, give that key alone. Before
// the first key its value holds, and after the last the last's: stretching the two end keys
// over a long gap turns scales negative and rotations round (a node keyed only late in the
// file, sampled by an early clip, drew mirrored through its origin).
static bool FindKeys(const AnimationData* data, const AnimationData::Node* node, float frame,
                     int* lo, int* hi, float* t) {
    int k = node->keyCount;
    if (k <= 0 || !data->guts) return false;
    int a = 0, b = k - 1;
    while (b - a > 1) {
        int mid = (a + b) / 2;
        if (float(data->GetFrameNmbr(node, mid)) > frame)
            b = mid;
        else
            a = mid;
    }
    float fa = float(data->GetFrameNmbr(node, a)), fb = float(data->GetFrameNmbr(node, b));
    *lo = a;
    *hi = b;
    if (frame <= fa || fb == fa) {
        *hi = a;
        *t = 0.0f;
    } else if (frame >= fb) {
        *lo = b;
        *t = 0.0f;
    } else {
        *t = (frame - fa) / (fb - fa);
    }
    return true;
}

void Animation::InterpolateFrame(FrameInstance* out, AnimationData::Node* node, float frame) {
    const AnimationData* data = animTemplate->data;
    int lo, hi;
    float t;
    if (!FindKeys(data, node, frame, &lo, &hi, &t)) {
        // No keys (or no key data): the rest pose.
        out->pos = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
        out->rot = OrnVector4(0.0f, 0.0f, 0.0f, 1.0f);
        out->scale = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
    } else if (lo == hi) {
        out->pos = data->GetPos(node, lo);
        out->rot = data->GetRot(node, lo);
        out->scale = data->GetScale(node, lo);
    } else {
        InterpolateFrameData(out, t, data->GetPos(node, lo), data->GetRot(node, lo),
                             data->GetScale(node, lo), data->GetPos(node, hi),
                             data->GetRot(node, hi), data->GetScale(node, hi));
    }
    out->pos.w = frame;
}

void Animation::CalculateFrame(FrameInstance* f, AnimationData::Node* node) {
    if (f->tween == 1.0f) {
        InterpolateFrame(f, node, f->frame);
    } else {
        FrameInstance sample = *f;
        InterpolateFrame(&sample, node, f->frame);
        InterpolateFrameData(f, f->tween, f->pos, f->rot, f->scale, sample.pos, sample.rot,
                             sample.scale);
        f->pos.w = f->frame;
    }
    f->flags |= kAnimPoseValid;
}

// The node's local matrix: scale and turn about its origin, then move by the sampled
// position relative to the rest offset from its parent.
static void LocalMatrix(const Animation* a, int i, Matrix* L) {
    const Animation::FrameInstance& f = a->frames[i];
    const OrnVector4& q = f.rot;
    const OrnVector4& o = *f.origin;
    float x = q.x, y = q.y, z = q.z, w = q.w;
    float rows[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
        {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
        {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)},
    };
    float s[3] = {f.scale.x, f.scale.y, f.scale.z};
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++)
            L->m[r][c] = s[r] * rows[r][c];
        L->m[r][3] = 0.0f;
    }
    float origin[3] = {o.x, o.y, o.z};
    for (int c = 0; c < 3; c++)
        L->m[3][c] =
            origin[c] - (origin[0] * L->m[0][c] + origin[1] * L->m[1][c] + origin[2] * L->m[2][c]);
    L->m[3][3] = 1.0f;
    if (f.pos.x == 0.0f && f.pos.y == 0.0f && f.pos.z == 0.0f) return;
    OrnVector3 move(f.pos.x, f.pos.y, f.pos.z);
    int parent = f.node->parent;
    if (parent >= 0) {
        const OrnVector4& po = *a->frames[parent].origin;
        move -= OrnVector3(o.x - po.x, o.y - po.y, o.z - po.z);
    }
    // The position's fourth value (the frame) stays out of the matrix, so that every node
    // matrix is affine, whether or not a parent matrix follows.
    L->m[3][0] += move.x;
    L->m[3][1] += move.y;
    L->m[3][2] += move.z;
}

Matrix* Animation::CalculateMatrices(Matrix* out, int count, const short* list, Matrix* parent) {
    if (parent)
        pMatrices[0] = *parent;
    else
        pMatrices[0].SetIdentity();
    // Only this animation's nodes are looked at (parents are checked at load to be among them).
    memset(pMatFlags, 0, sizeof(pMatFlags[0]) * size_t(nodeCount));
    int top = -1;
    for (int k = 0; k < count; k++) {
        int n = list ? list[k] : k;
        if (n < 0 || n >= nodeCount) continue;
        pMatFlags[n] |= kMatRequested;
        if (n > top) top = n;
    }
    for (int i = top; i >= 0; i--) {
        if (!pMatFlags[i]) continue;
        for (int p = frames[i].node->parent; p != -1 && !(pMatFlags[p] & kMatAncestor);
             p = frames[p].node->parent) {
            pMatFlags[p] |= kMatAncestor;
            if (p > top) top = p;
        }
    }
    Matrix* L = pMatrices + 1;
    for (int i = 0; i <= top; i++) {
        if (!pMatFlags[i]) continue;
        FrameInstance& f = frames[i];
        if (!(f.flags & kAnimPoseValid)) CalculateFrame(&f, f.node);
        if (velocityExtraction && worldNode != -1 && i == worldNode && rootNode != -1) {
            FrameInstance& root = frames[rootNode];
            CalculateFrame(&root, root.node);
            f.pos = OrnVector4(extractionOffset.x - root.pos.x, extractionOffset.y - root.pos.y,
                               extractionOffset.z - root.pos.z, 0.0f);
        }
        bool custom = (f.flags & kAnimCustomSet) && customMatrices;
        if (f.flags & kAnimCustomReplace) {
            if (custom)
                L[i] = customMatrices[i];
            else
                L[i].SetIdentity();
            continue;
        }
        LocalMatrix(this, i, &L[i]);
        if (custom) {
            Matrix local = L[i];
            L[i].Multiply(&customMatrices[i], &local);
        }
    }
    int written = 0;
    for (int i = 0; i <= top; i++) {
        if (!pMatFlags[i]) continue;
        while (!(pMatFlags[i] & kMatWorldDone)) {
            // The highest node of the chain whose parent is done (or absent).
            int k = i;
            for (;;) {
                int p = frames[k].node->parent;
                if (p == -1 || (pMatFlags[p] & kMatWorldDone)) break;
                k = p;
            }
            int p = frames[k].node->parent;
            Matrix local = L[k];
            if (p != -1)
                L[k].Multiply(&local, &L[p]);
            else if (parent)
                L[k].Multiply(&local, &pMatrices[0]);
            pMatFlags[k] |= kMatWorldDone;
        }
        if (out && (pMatFlags[i] & kMatRequested)) out[written++] = L[i];
    }
    return out ? nullptr : L;
}

void Animation::SetNodeMatrix(int node, Matrix* m, bool replace) {
    if (node < 0 || node >= nodeCount) return;
    FrameInstance& f = frames[node];
    if (!m) {
        f.flags &= u8(~(kAnimCustomSet | kAnimCustomReplace));
        return;
    }
    if (!customMatrices) return;
    customMatrices[node] = *m;
    f.flags |= kAnimCustomSet;
    if (replace)
        f.flags |= kAnimCustomReplace;
    else
        f.flags &= u8(~kAnimCustomReplace);
}

void Animation::EnableCustomMatrices(bool on) {
    if ((customMatrices != nullptr) == on) return;
    if (customMatrices) {
        OrnHeap::FreeFromAnyHeap(customMatrices, nullptr, 0);
        customMatrices = nullptr;
        // Nodes must not go on reading a store that is gone.
        for (int i = 0; i < nodeCount; i++)
            frames[i].flags &= u8(~(kAnimCustomSet | kAnimCustomReplace));
    }
    if (on && nodeCount > 0)
        customMatrices = static_cast<Matrix*>(Orn_HeapAlloc(nodeCount * int(sizeof(Matrix))));
}

void Animation::EnableVelocityExtraction(bool on, const OrnVector3& offset) {
    velocityExtraction = on;
    extractionOffset = offset;
}

OrnVector4 Animation::GetLVERootPos() {
    if (rootNode < 0) return OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    FrameInstance& root = frames[rootNode];
    if (!(root.flags & kAnimPoseValid)) {
        Matrix scratch;
        Matrix identity = Matrix::identity;
        short node = short(rootNode);
        CalculateMatrices(&scratch, 1, &node, &identity);
    }
    return root.pos;
}

OrnVector4 Animation::GetPositionalOffset(float frame) {
    if (!velocityExtraction || rootNode < 0) return OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    FrameInstance& root = frames[rootNode];
    if (frame < 0.0f) frame = root.frame;
    const AnimationData* data = animTemplate->data;
    int lo, hi;
    float t;
    OrnVector4 pos(0.0f, 0.0f, 0.0f, 0.0f);
    if (FindKeys(data, root.node, frame, &lo, &hi, &t))
        pos = lo == hi ? data->GetPos(root.node, lo)
                       : Lerp(data->GetPos(root.node, lo), data->GetPos(root.node, hi), t);
    return OrnVector4(pos.x - extractionOffset.x, pos.y - extractionOffset.y,
                      pos.z - extractionOffset.z, 0.0f);
}
