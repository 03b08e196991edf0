// Box-tree building: rows of nodes are paired by nearness and given parents until one root
// is left.
#include "engine/scene/smtree.h"

#include <cstring>

#include "console/os/os.h"
#include "engine/core/heap.h"
#include "engine/core/tempmem.h"

// Forgets the array without freeing it; Deinit is what releases the memory.
void SMTree::Clear() {
    nodes = nullptr;
    root = nullptr;
    leafCount = innerCount = nodeCount = 0;
}

bool SMTree::Init(int n) {
    Clear();
    if (n <= 0) return true;
    int count = 2 * n - 1;
    nodes = static_cast<SMNode*>(Orn_HeapAlloc(int(sizeof(SMNode)) * count));
    if (!nodes) {
        OSReport("SMTree: no memory for %d nodes\n", count);
        return false;
    }
    // Zeroing leaves childA null, which is what makes a node count as a leaf until LinkUpRow gives
    // it children.
    memset(nodes, 0, sizeof(SMNode) * size_t(count));
    leafCount = n;
    innerCount = n - 1;
    nodeCount = count;
    // Set before the tree is linked. For a single leaf this is the leaf itself, and LinkUp has
    // nothing to do.
    root = &nodes[count - 1];
    return true;
}

void SMTree::Deinit() {
    OrnHeap::FreeFromAnyHeap(nodes, nullptr, 0);
    Clear();
}

static void Centre(const SMNode& n, float c[3]) {
    for (int i = 0; i < 3; i++)
        c[i] = n.min[i] + 0.5f * n.extent[i];
}

static void Swap(SMNode& a, SMNode& b) {
    SMNode t = a;
    a = b;
    b = t;
}

// For each pair, takes the remaining node with the lowest centre x, then moves the one nearest to
// it beside it. Nodes are swapped by content, so this must run before parents point at the row;
// their own child pointers move along and stay valid.
void SMTree::PairUp(int first, int count) {
    SMNode* row = nodes + first;
    for (int i = 0; i < count - 1; i += 2) {
        int best = i;
        float c[3], bc[3];
        Centre(row[i], bc);
        for (int j = i + 1; j < count; j++) {
            Centre(row[j], c);
            if (c[0] < bc[0]) {
                best = j;
                bc[0] = c[0];
            }
        }
        if (best != i) Swap(row[i], row[best]);
        float ci[3];
        Centre(row[i], ci);
        float nearest = 1.0e14f;
        best = -1;
        for (int j = i + 1; j < count; j++) {
            Centre(row[j], c);
            float dx = c[0] - ci[0], dy = c[1] - ci[1], dz = c[2] - ci[2];
            float d2 = dx * dx + dy * dy + dz * dz;
            if (d2 < nearest) {
                nearest = d2;
                best = j;
            }
        }
        if (best > i + 1) Swap(row[i + 1], row[best]);
    }
}

void SMTree::LinkUpRow(int first, int count, int parents) {
    for (int j = 0; 2 * j + 1 < count; j++) {
        SMNode& a = nodes[first + 2 * j];
        SMNode& b = nodes[first + 2 * j + 1];
        SMNode& p = nodes[parents + j];
        p.childA = &a;
        p.childB = &b;
        p.payload = 0;
        for (int i = 0; i < 3; i++) {
            float lo = a.min[i] < b.min[i] ? a.min[i] : b.min[i];
            float ha = a.min[i] + a.extent[i], hb = b.min[i] + b.extent[i];
            float hi = ha > hb ? ha : hb;
            p.min[i] = lo;
            p.extent[i] = hi - lo;
        }
        p.min[3] = p.extent[3] = 0.0f;
        // The parent takes the larger distance, so it covers both children.
        p.drawDistance = a.drawDistance > b.drawDistance ? a.drawDistance : b.drawDistance;
    }
}

// Surplus leaves are joined first so that a power of two remains. With 5 leaves, k is 2: nodes 0
// and 1 get parent 5, nodes 2 to 5 get parents 6 and 7, and those get root 8. The second row mixes
// leaves and inner nodes.
void SMTree::LinkUp() {
    int n = leafCount;
    if (!root || n <= 1) return;
    int k = 0;
    while ((2 << k) <= n)
        k++;
    int pow2 = 1 << k;
    if (n != pow2) {
        PairUp(0, n);
        LinkUpRow(0, 2 * (n - pow2), n);
    }
    for (int level = k; level >= 1; level--) {
        int size = 1 << level;
        int start = 2 * n - 2 * size;
        PairUp(start, size);
        LinkUpRow(start, size, 2 * n - size);
    }
}
