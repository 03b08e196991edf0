// Gum stuck to a victim: each blob is a textured quad whose four corners are pinned to four
// nodes of the victim's animated model (with an offset in each node's axes), so it stretches
// and moves with the animation. GumEffect shows every blob for a while and, switched off soon
// after it expired, bursts them into goop particles. GumEffectTimed keeps one timer per blob:
// blobs are added and fall off one at a time. Held by value; a model of null means Init
// never ran.
#pragma once
#include "engine/core/math/vector.h"

class Material;
class Model;

// One blob: the name endings of its four corner nodes, and each corner's offset from its
// node. A table of rows ends with a row whose first node name is null.
struct GumEffectInit {
    const char* nodeNames[4];
    OrnVector3 offsets[4];
};

class GumEffect {
  public:
    bool off;
    int rowCount;
    GumEffectInit* rows; // the user's table
    int* nodeIndices;    // rowCount x 4
    Material* material;
    Model* model;
    float endTime; // the in-game clock at which the gum expires

    // Resolves every node name; a name no node ends with (or an index above 100) gives node 0.
    void Init(GumEffectInit* table, Model* victim);
    void Activate(float seconds);
    bool IsActive() const;
    // Off. With burst, and when the gum is on or ran out at most a second ago, each corner of
    // each blob flies off as a goop particle.
    void Deactivate(bool burst);
    void Draw();
    void Deinit();

    // Where corner k of row r is now.
    OrnVector3 Corner(int row, int k);

  protected:
    bool systemBlocks; // the storage came from the general allocator
    void DrawRows(const float* timers);
};

class GumEffectTimed : public GumEffect {
  public:
    float* timers; // per blob, seconds left; below 0: free
    int stuckCount;

    virtual void Init(GumEffectInit* table, Model* victim);
    virtual void Deinit();
    virtual void Draw();
    // Ages the stuck blobs; with none left, deactivates with a burst request.
    virtual void Update();
    void Reset();
    // Sticks the first free blob for seconds; false when every blob is stuck.
    bool Add(float seconds);

    virtual ~GumEffectTimed() = default;
};
