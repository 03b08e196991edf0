// A binary tree of boxes in one array: the leaves first, then the inner nodes that LinkUp
// writes behind them; the root is the last node. Used over static props and over the
// sub-objects of a terrain model.
#pragma once
#include <cstdint>

#include "console/types.h"

class OrnProp;

struct SMNode {
    float min[4];    // minimum corner, one spare float
    float extent[4]; // size, one spare float
    SMNode* childA;  // none in leaves
    SMNode* childB;
    uintptr_t payload; // a leaf's prop (static-prop tree) or sub-object index + 1 (terrain)
    float drawDistance;

    bool IsLeaf() const { return childA == nullptr; }
    OrnProp* Prop() const { return reinterpret_cast<OrnProp*>(payload); }
};

class SMTree {
  public:
    SMNode* nodes;
    SMNode* root;
    int leafCount;  // n
    int innerCount; // n - 1
    int nodeCount;  // 2n - 1

    void Clear();
    // Allocates 2n - 1 nodes from the current heap (none for n <= 0); the caller fills the
    // n leaves, then calls LinkUp. False when the heap is exhausted.
    bool Init(int n);
    void Deinit();
    void PairUp(int first, int count);
    void LinkUpRow(int first, int count, int parents);
    void LinkUp();
};
