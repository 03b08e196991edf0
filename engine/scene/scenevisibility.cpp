// The visibility pass: distance bands, the choice of one of five draw layers per visible
// prop, the sorted layers, and drawing them.
#include <cmath>
#include <cstring>

#include "console/os/os.h"
#include "engine/render/boundingvolume.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"

OrnSortEntry OrnSceneManager::belowWaterSort[kSceneSortMax];
OrnSortEntry OrnSceneManager::aboveWaterSort[kSceneSortMax];
OrnSortEntry OrnSceneManager::drawLastSort[kSceneSortMax];
// The counts say how much of each array belongs to the current pass. DrawProps leaves them alone,
// so a sorted layer can be drawn again, while drawing a chained layer empties it.
int OrnSceneManager::belowWaterSortCount = 0;
int OrnSceneManager::aboveWaterSortCount = 0;
int OrnSceneManager::drawLastSortCount = 0;
OrnPropDescriptor* OrnSceneManager::pDL_SolidLayer = nullptr;
OrnPropDescriptor* OrnSceneManager::pDL_DrawLastLayer = nullptr;
OrnPropDescriptor* OrnSceneManager::pDL_DrawVeryLastLayer = nullptr;
OrnPropDescriptor* OrnSceneManager::pDL_BelowWaterLayer = nullptr;
OrnPropDescriptor* OrnSceneManager::pDL_AboveWaterLayer = nullptr;
// Highest band AddToLayer may assign. At kSceneLodBands the clamp still lets a prop reach the
// value that drops it; a lower limit draws far props at that band instead of dropping them.
int OrnSceneManager::lodBandLimit = kSceneLodBands;

// Never cleared, so the overflow is reported once per run and not once per pass.
static bool sReportedFull = false;

// Clears the heads only. The prop lists inside the descriptors stay, which is why DropChains walks
// the chains before calling this.
void DL_Begin() {
    OrnSceneManager::pDL_SolidLayer = nullptr;
    OrnSceneManager::pDL_DrawLastLayer = nullptr;
    OrnSceneManager::pDL_DrawVeryLastLayer = nullptr;
    OrnSceneManager::pDL_BelowWaterLayer = nullptr;
    OrnSceneManager::pDL_AboveWaterLayer = nullptr;
}

// Writes just one of the two keys, so an array must be filled and sorted by the same key: the
// water arrays by depth, drawLastSort by priority.
static void Append(OrnSortEntry* array, int* count, OrnProp* prop, float depth, int priority,
                   bool byPriority) {
    if (*count >= kSceneSortMax) {
        if (!sReportedFull)
            OSReport("OrnSceneManager: more than %d props in a sorted draw layer; the rest are "
                     "not drawn\n",
                     int(kSceneSortMax));
        sReportedFull = true;
        return;
    }
    OrnSortEntry& e = array[(*count)++];
    e.prop = prop;
    if (byPriority)
        e.priority = priority;
    else
        e.depth = depth;
}

// An empty prop list means that the descriptor is not yet in the layer, so it is linked exactly
// once, with its first prop. Props of one descriptor are thereby drawn together, the last pushed
// first.
static void PushSolid(OrnPropDescriptor* d, OrnProp* prop) {
    if (!d->dlSolidProps) {
        d->dlSolidNext = OrnSceneManager::pDL_SolidLayer;
        OrnSceneManager::pDL_SolidLayer = d;
    }
    prop->drawNext = d->dlSolidProps;
    d->dlSolidProps = prop;
}

// Uses the same drawNext link as PushSolid, so a prop may be in one of the two chains per pass,
// not in both.
static void PushVeryLast(OrnPropDescriptor* d, OrnProp* prop) {
    if (!d->dlVeryLastProps) {
        d->dlVeryLastNext = OrnSceneManager::pDL_DrawVeryLastLayer;
        OrnSceneManager::pDL_DrawVeryLastLayer = d;
    }
    prop->drawNext = d->dlVeryLastProps;
    d->dlVeryLastProps = prop;
}

// Depth along the camera's forward direction; a prop without a matrix is at the camera.
static float Depth(const OrnProp* prop, const OrnSceneView& view) {
    if (!prop->matrix) return 0.0f;
    return Dot(prop->matrix->GetTranslation() - view.cameraPosition, view.forward);
}

// The layers that a prop's flags choose whatever its distance and alpha: drawn last, very
// last, or just before the water. Returns false when none applies.
bool OrnSceneManager::AddToFixedLayer(OrnProp* prop, const OrnSceneView& view) {
    OrnPropDescriptor* d = prop->descriptor;
    u32 flags = prop->flags;
    // The order of the tests decides when several flags are set: drawn last beats very last, which
    // beats before the water.
    if (flags & kPropDrawLast) {
        Append(drawLastSort, &drawLastSortCount, prop, 0.0f, d->drawPriority, true);
    } else if (flags & kPropVeryLast) {
        PushVeryLast(d, prop);
    } else if (flags & kPropDrawBeforeWater) {
        // visibilityFlag is the aboveWater argument of the current pass. The array follows from it
        // alone; kPropBelowWater is not looked at here.
        if (visibilityFlag)
            Append(aboveWaterSort, &aboveWaterSortCount, prop, Depth(prop, view), 0, false);
        else
            Append(belowWaterSort, &belowWaterSortCount, prop, Depth(prop, view), 0, false);
    } else {
        return false;
    }
    return true;
}

// Callers have checked d2 < range, so range is above zero, x lies above 0 and up to 1, and f runs
// from 0 at the camera towards 8 at the limit.
void OrnSceneManager::AddToLayer(OrnProp* prop, int viewTest, float d2, float range,
                                 const OrnSceneView& view) {
    float x = 1.0f - d2 / range;
    // At half the draw distance d2 / range is 0.25, so x = 0.75, f = 8 * (1 - 0.5625) = 3.5 and
    // the level is 3.
    float f = 8.0f * (1.0f - x * x);
    int level = int(f);
    if (level > lodBandLimit) level = lodBandLimit;
    prop->lodLevel = u16(level);
    if (level >= kSceneLodBands) return;
    prop->distanceSquared = d2;
    // A static prop brings 1 when its own box or one above it gave test result 1, otherwise 0. A
    // dynamic prop brings the raw result, where -1 for no box is stored as 65535.
    prop->viewTest = u16(viewTest);
    if (f < 0.0f) f = 0.0f;
    // The last band fades the prop out: a quarter of the way through it the fraction of f is 0.25
    // and alpha 0.75. Nearer bands stay at exactly 1, which the comparison for the solid layer
    // relies on.
    prop->alpha = level == kSceneLodBands - 1 ? 1.0f - (f - std::floor(f)) : 1.0f;
    // Comes after level, distance and alpha are stored, so props in the fixed layers carry current
    // values too.
    if (AddToFixedLayer(prop, view)) return;
    OrnPropDescriptor* d = prop->descriptor;
    u32 flags = prop->flags;
    // Opaque props need no order and go to the solid chain. A prop that is fading leaves it for a
    // sorted layer even without kPropAlpha.
    if (!(flags & (kPropAlpha | kPropCapture)) && prop->alpha == 1.0f) {
        PushSolid(d, prop);
    } else if (flags & kPropBelowWater) {
        Append(belowWaterSort, &belowWaterSortCount, prop, Depth(prop, view), 0, false);
    } else {
        Append(aboveWaterSort, &aboveWaterSortCount, prop, Depth(prop, view), 0, false);
    }
}

// Global props have no range, band or fade here: lodLevel, alpha and distanceSquared keep their
// earlier values. Alpha or capture props not marked sortable are ordered by the descriptor's
// priority instead of depth.
void OrnSceneManager::AddGlobalToLayer(OrnProp* prop, const OrnSceneView& view) {
    if (AddToFixedLayer(prop, view)) return;
    OrnPropDescriptor* d = prop->descriptor;
    u32 flags = prop->flags;
    if (!(flags & (kPropAlpha | kPropCapture))) {
        PushSolid(d, prop);
    } else if (flags & kPropSortableGlobal) {
        if (flags & kPropBelowWater)
            Append(belowWaterSort, &belowWaterSortCount, prop, Depth(prop, view), 0, false);
        else
            Append(aboveWaterSort, &aboveWaterSortCount, prop, Depth(prop, view), 0, false);
    } else {
        Append(drawLastSort, &drawLastSortCount, prop, 0.0f, d->drawPriority, true);
    }
}

// Squared so that it compares with squared distances without a root. The minimum applies after
// scaling: distance 100, scale 0.5 and minimum 80 give 80, so 6400.
static float RangeSquared(const OrnSceneManager* scene, const OrnPropDescriptor* d) {
    float l = d->maxDrawDist * scene->distanceScale;
    if (l < scene->minimumDistance) l = scene->minimumDistance;
    return l * l;
}

// Reads the matrix unchecked; callers must have skipped props without one.
static float CameraDistanceSquared(const OrnProp* p, const OrnSceneView& view) {
    OrnVector3 d = p->matrix->GetTranslation() - view.cameraPosition;
    return d.MagnitudeSquared();
}

// Bit 0 of flags means that a box higher up gave test result 1, so the boxes below are not tested
// again. It is passed by value, so a result found in one branch does not reach its sibling.
void OrnSceneManager::VisitStaticNode(SMNode* node, int flags, const OrnSceneView& view) {
    float d2 = 0.0f, range = 0.0f;
    OrnProp* p = node->IsLeaf() ? node->Prop() : nullptr;
    if (p) {
        if (!IsActive(p->groupMask) || (p->flags & kPropNotDrawn) || !p->matrix) return;
        d2 = CameraDistanceSquared(p, view);
        range = RangeSquared(this, p->descriptor);
        // Written as a negation so that a distance that is not a number is rejected as well.
        if (!(d2 < range)) return;
    }
    if (!(flags & 1)) {
        BoundingVolume bv;
        memset(&bv, 0, sizeof(bv));
        for (int i = 0; i < 3; i++) {
            bv.min[i] = node->min[i];
            bv.size[i] = node->extent[i];
        }
        Matrix viewProjection = view.viewProjection;
        // Node boxes are in world space, so the view-projection matrix alone takes them to clip
        // space. Result 0 drops the node with its whole subtree.
        int test = OrnScene_TrivialRejectTest(&bv, &viewProjection);
        if (test == 0) return;
        if (test == 1) flags |= 1;
    }
    if (p) {
        AddToLayer(p, flags, d2, range, view);
        return;
    }
    VisitStaticNode(node->childA, flags, view);
    VisitStaticNode(node->childB, flags, view);
}

// Ascending by key, equal keys in insertion order.
static void SortByDepth(OrnSortEntry* a, int n) {
    for (int i = 1; i < n; i++) {
        OrnSortEntry x = a[i];
        int j = i - 1;
        // The strict comparison keeps equal keys in place. Since DrawProps walks from the end, the
        // largest depth is drawn first, and of equal keys the one added last.
        for (; j >= 0 && a[j].depth > x.depth; j--)
            a[j + 1] = a[j];
        a[j + 1] = x;
    }
}

static void SortByPriority(OrnSortEntry* a, int n) {
    for (int i = 1; i < n; i++) {
        OrnSortEntry x = a[i];
        int j = i - 1;
        for (; j >= 0 && a[j].priority > x.priority; j--)
            a[j + 1] = a[j];
        a[j + 1] = x;
    }
}

// Chains left from a pass that was not drawn are dropped, so no prop is pushed twice.
static void DropChains() {
    // The lists must be emptied while the heads still lead to them. A list left filled would make
    // PushSolid take its descriptor for already linked, and its props would never reach the new
    // chain.
    for (OrnPropDescriptor* d = OrnSceneManager::pDL_SolidLayer; d; d = d->dlSolidNext)
        d->dlSolidProps = nullptr;
    for (OrnPropDescriptor* d = OrnSceneManager::pDL_DrawVeryLastLayer; d; d = d->dlVeryLastNext)
        d->dlVeryLastProps = nullptr;
    DL_Begin();
}

// Builds the layers that DrawProps draws. They are shared static storage, so a second call
// replaces the first pass's layers; draw one pass before calculating the next.
void OrnSceneManager::CalculateVisibility(bool aboveWater) {
    belowWaterSortCount = aboveWaterSortCount = drawLastSortCount = 0;
    visibilityFlag = aboveWater;
    DropChains();
    OrnSceneView view;
    OrnScene_GetView(&view);
    if (staticPropTree.root) VisitStaticNode(staticPropTree.root, 0, view);

    OrnProp* dynamicHead = &dynamicPropArray.head;
    // The list is a ring closed by its head, which is a marker and not a prop to draw; an empty
    // list ends at once.
    for (OrnProp* p = dynamicHead->listNext; p != dynamicHead; p = p->listNext) {
        if (!IsActive(p->groupMask) || (p->flags & kPropNotDrawn) || !p->matrix) continue;
        Matrix* m = p->matrix;
        // The full 4x4 product below uses these four elements too, so they are set to their affine
        // values, in the prop's own matrix.
        m->m[0][3] = m->m[1][3] = m->m[2][3] = 0.0f;
        m->m[3][3] = 1.0f;
        int test = -1; // a type without a box is not culled by the view
        if (p->descriptor->boundingVolume) {
            Matrix localToClip;
            localToClip.Multiply4x4(m, &view.viewProjection);
            // This box is in the prop's local space, hence the combined matrix, unlike the
            // world-space boxes of the static tree.
            test = OrnScene_TrivialRejectTest(p->descriptor->boundingVolume, &localToClip);
            if (test == 0) continue;
        }
        float d2 = CameraDistanceSquared(p, view);
        float range = RangeSquared(this, p->descriptor);
        if (d2 < range) AddToLayer(p, test, d2, range, view);
    }
    OrnProp* globalHead = &globalPropArray.head;
    // No matrix is required here, as Depth accepts a prop without one.
    for (OrnProp* p = globalHead->listNext; p != globalHead; p = p->listNext)
        if (IsActive(p->groupMask) && !(p->flags & kPropNotDrawn)) AddGlobalToLayer(p, view);

    // Sorting waits until static, dynamic and global props are all in, as they share the arrays.
    SortByDepth(aboveWaterSort, aboveWaterSortCount);
    SortByDepth(belowWaterSort, belowWaterSortCount);
    SortByPriority(drawLastSort, drawLastSortCount);
}

void OrnSceneManager::DrawProps(int layer) {
    switch (layer) {
    case kLayerSolid:
    case kLayerVeryLast: {
        bool solid = layer == kLayerSolid;
        // The head is taken and cleared before anything is drawn, so the layer is used up: a
        // second call draws nothing until the next visibility pass.
        OrnPropDescriptor* d = solid ? pDL_SolidLayer : pDL_DrawVeryLastLayer;
        if (solid)
            pDL_SolidLayer = nullptr;
        else
            pDL_DrawVeryLastLayer = nullptr;
        while (d) {
            OrnPropDescriptor* nextDescriptor = solid ? d->dlSolidNext : d->dlVeryLastNext;
            OrnProp* p = solid ? d->dlSolidProps : d->dlVeryLastProps;
            if (solid)
                d->dlSolidProps = nullptr, d->dlSolidNext = nullptr;
            else
                d->dlVeryLastProps = nullptr, d->dlVeryLastNext = nullptr;
            while (p) {
                // Read before Draw, so the walk does not depend on the link surviving the call.
                OrnProp* next = p->drawNext;
                p->Draw();
                p = next;
            }
            d = nextDescriptor;
        }
        break;
    }
    case kLayerBelowWater:
        // Backwards through ascending depth, so far props come before near ones, as blending
        // needs.
        for (int i = belowWaterSortCount - 1; i >= 0; i--)
            belowWaterSort[i].prop->Draw();
        break;
    case kLayerAboveWater:
        for (int i = aboveWaterSortCount - 1; i >= 0; i--)
            aboveWaterSort[i].prop->Draw();
        break;
    case kLayerDrawLast:
        // Backwards too, so the highest drawPriority is drawn first and the lowest ends on top of
        // the order.
        for (int i = drawLastSortCount - 1; i >= 0; i--)
            drawLastSort[i].prop->Draw();
        break;
    default:
        break;
    }
}
