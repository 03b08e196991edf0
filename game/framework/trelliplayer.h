// The cutscene-script player, as far as the engine's sound players need it: whether a
// cutscene is in use. The cutscene system fills in the rest.
#pragma once

class DropShadow;
class DropShadowNodeList;
class Model;
struct DropShadowNode;

class NyxTrelliPlayer {
  public:
    int state = 0; // 0 while no cutscene is in use
    bool IsActive() const { return state != 0; }

    // ---- the drop-shadow registry ----
    // The level's actor names with their node tables, through which cutscene actors get their
    // shadows, and the level's shadow prop that receives the actors' blobs. The registry lives
    // from level initialisation to level teardown.
    struct DropShadowEntry {
        const char* name;
        const DropShadowNode* table;
    };
    static DropShadowEntry* pDropShadowNodeLists;
    static int dropShadowNodeListCount;
    static int dropShadowNodeListMax;
    static DropShadow* pDropShadowController;

    // A registry of max entries from the current heap (or the system allocator), count 0. A
    // registry made before is freed first.
    static void InitDropShadowList(int max);
    // Appends {name, table} and returns the new entry. Past the capacity, or without a
    // registry, nothing is stored: a warning and null.
    static DropShadowEntry* RegisterDropShadow(const char* name, const DropShadowNode* table);
    static void SetDropShadowController(DropShadow* controller);
    static void DeinitDropShadowList();
    // Gives list an owned copy of the table of every registered entry whose name equals
    // actorName (case ignored), in registration order, so that the last match decides; each
    // copy's node indexes are resolved on model. False when no entry matches.
    static bool ApplyDropShadow(const char* actorName, Model* model, DropShadowNodeList* list);
    // ---- end of the drop-shadow registry ----
};
