// The drop-shadow registry of the cutscene-script player.
#include "console/os/os.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"
#include "engine/fx/fxmem.h"
#include "game/framework/dropshadow.h"
#include "game/cutscene/trelliplayer.h"

// The entries lie in one heap array: the count says how many are filled, the maximum how many fit.
// Without an array both are 0.
NyxTrelliPlayer::DropShadowEntry* NyxTrelliPlayer::pDropShadowNodeLists = nullptr;
int NyxTrelliPlayer::dropShadowNodeListCount = 0;
int NyxTrelliPlayer::dropShadowNodeListMax = 0;
DropShadow* NyxTrelliPlayer::pDropShadowController = nullptr;

// Any earlier registry is dropped first, so a maximum of 0 or less simply leaves none.
void NyxTrelliPlayer::InitDropShadowList(int max) {
    DeinitDropShadowList();
    if (max <= 0) return;
    pDropShadowNodeLists =
        static_cast<DropShadowEntry*>(Orn_HeapAlloc(int(sizeof(DropShadowEntry)) * max));
    if (!pDropShadowNodeLists) {
        OSReport("NyxTrelliPlayer: no memory for %d drop-shadow entries\n", max);
        return;
    }
    // Set only once the array exists, so the capacity never promises room that was not allocated.
    dropShadowNodeListMax = max;
}

NyxTrelliPlayer::DropShadowEntry* NyxTrelliPlayer::RegisterDropShadow(const char* name,
                                                                      const DropShadowNode* table) {
    // More registrations than the registry holds (every duplicate descriptor registers its
    // names again) are refused rather than written past the array.
    if (!pDropShadowNodeLists || dropShadowNodeListCount >= dropShadowNodeListMax) {
        OSReport("NyxTrelliPlayer: drop-shadow registry full (%d); \"%s\" not registered\n",
                 dropShadowNodeListMax, name ? name : "");
        return nullptr;
    }
    DropShadowEntry* e = &pDropShadowNodeLists[dropShadowNodeListCount++];
    // Both pointers are stored without copying, so the name and the table must outlive the entry.
    e->name = name;
    e->table = table;
    return e;
}

void NyxTrelliPlayer::SetDropShadowController(DropShadow* controller) {
    pDropShadowController = controller;
}

// Frees the array alone: the names and tables belong to whoever registered them, and the
// controller stays set.
void NyxTrelliPlayer::DeinitDropShadowList() {
    Fx_Free(pDropShadowNodeLists);
    pDropShadowNodeLists = nullptr;
    dropShadowNodeListCount = 0;
    dropShadowNodeListMax = 0;
}

bool NyxTrelliPlayer::ApplyDropShadow(const char* actorName, Model* model,
                                      DropShadowNodeList* list) {
    if (!actorName || !list || !pDropShadowNodeLists) return false;
    bool matched = false;
    for (int i = 0; i < dropShadowNodeListCount; i++) {
        const DropShadowEntry& e = pDropShadowNodeLists[i];
        // An entry may have been registered without a name; it can match no actor. The walk goes
        // on after a match, because a name may be registered more than once.
        if (!e.name || Str_CompareIgnoreCase(e.name, actorName) != 0) continue;
        list->InitDuplicate(model, e.table);
        matched = true;
    }
    return matched;
}
