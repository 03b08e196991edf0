/*
 * Runs the camera's states as a stack described by a table, and keeps a queue of state requests
 * and a store of copied messages. HandleStateMessage matches a message id to a table row and
 * pushes or pops that state; entering, leaving and updating call the row's functions on the camera
 * between the camera's own Pre and Post hooks. The stack's Init must come before any push, since
 * it supplies the camera and the table. The message store takes its slots from the heap in Init
 * and gives them back in Deinit.
 */
#include "game/camera/camerastack.h"

#include <new>
#include <type_traits>

#include "console/os/os.h"
#include "engine/core/heap.h"
#include "game/camera/nyxcamera.h"

// ---- the stack ----

NyxCameraStateStack::NyxCameraStateStack()
    : slots{}, top(-1), pCamera(nullptr), pTable(nullptr), numTableRows(-1) {}

void NyxCameraStateStack::Init(NyxCamera* camera, NyxCameraStateDescriptor* table, int rows,
                               int tableRows) {
    pCamera = camera;
    pTable = table;
    if (!table || tableRows < 0) tableRows = 0;
    if (rows < 0) rows = 0;
    // With a table of 10, a limit of 12 becomes 10, while a limit of 6 hides the last four rows
    // from FindRow.
    if (rows > tableRows) rows = tableRows;
    if (rows < tableRows)
        OSReport("Camera: \"maxCameraStates\" %d leaves %d of the %d camera states out of reach\n",
                 rows, tableRows - rows, tableRows);
    numTableRows = rows;
    Reset();
}

// Forgets the states without calling their Exit, unlike ClearToMasterState.
void NyxCameraStateStack::Reset() {
    for (NyxCameraStateDescriptor*& slot : slots)
        slot = nullptr;
    top = -1;
}

// Before Init the row count is -1, so the loop finds nothing and the null table is not touched.
NyxCameraStateDescriptor* NyxCameraStateStack::FindRow(int id) {
    for (int i = 0; i < numTableRows; i++)
        if (pTable[i].id == id) return &pTable[i];
    return nullptr;
}

NyxCameraStateDescriptor* NyxCameraStateStack::GetDescriptorAtIndex(int index) {
    if (index < 0 || index >= kMaxStates || !slots[index]) return nullptr;
    return FindRow(slots[index]->id);
}

void NyxCameraStateStack::Enter(NyxCameraStateDescriptor* state) {
    // The hooks run even for a row that has no Enter function.
    pCamera->PreStateEnter();
    if (state->Enter) (pCamera->*state->Enter)();
    pCamera->PostStateEnter();
}

void NyxCameraStateStack::Exit(NyxCameraStateDescriptor* state) {
    pCamera->PreStateExit();
    if (state->Exit) (pCamera->*state->Exit)();
    pCamera->PostStateExit();
}

// Needs a non-empty stack, as top indexes the slots. Exit runs while the state is still on top, so
// code called from it sees the leaving state there.
void NyxCameraStateStack::RemoveTop() {
    NyxCameraStateDescriptor* state = Top();
    if (state) Exit(state);
    slots[top] = nullptr;
    top--;
}

void NyxCameraStateStack::Push(int stateId) {
    NyxCameraStateDescriptor* row = FindRow(stateId);
    if (!row) return;
    // Checked before the covered state is exited, so a refused push leaves that state running.
    if (top >= kMaxStates - 1) {
        OSReport("Camera: the state stack is full; %s is not pushed\n", row->name);
        return;
    }
    NyxCameraStateDescriptor* covered = Top();
    // The covered state keeps its slot; only its Exit runs, and Pop enters it again if its row has
    // the re-enter flag.
    if (covered && (covered->flags & kCameraStateExitWhenCovered)) Exit(covered);
    top++;
    // Stored before Enter runs, so the state already finds itself on top and may push another
    // above it.
    slots[top] = row;
    Enter(row);
}

int NyxCameraStateStack::Pop(int stateId) {
    int result = -1;
    NyxCameraStateDescriptor* state = Top();
    if (state && state->id == stateId) {
        result = stateId;
        if (!(state->flags & kCameraStatePopToMaster)) {
            RemoveTop();
        } else {
            // With master, A and B stacked and B flagged, popping B exits B, then A, and stops at
            // the master. Without a master the stack empties.
            while (top >= 0) {
                NyxCameraStateDescriptor* t = Top();
                if (t && (t->flags & kCameraStateMaster)) break;
                RemoveTop();
            }
        }
    } else {
        NyxCameraCommon::LogConsole("trying to pop a state off the stack that is not at the top");
    }
    NyxCameraStateDescriptor* uncovered = Top();
    if (uncovered && (uncovered->flags & kCameraStateReenterWhenUncovered)) Enter(uncovered);
    return result;
}

// True means that a row claims the id, not that the stack changed: a push onto a full stack also
// returns true. The first matching row wins.
bool NyxCameraStateStack::HandleStateMessage(int messageId) {
    for (int i = 0; i < numTableRows; i++) {
        NyxCameraStateDescriptor& row = pTable[i];
        if (row.pushMessageId == messageId) {
            Push(row.id);
            return true;
        }
        if (row.popMessageId == messageId) {
            Pop(row.id);
            return true;
        }
    }
    return false;
}

// Unlike Pop, this does not enter the state it stops at again.
void NyxCameraStateStack::ClearToMasterState() {
    while (top >= 0) {
        NyxCameraStateDescriptor* t = Top();
        if (t && (t->flags & kCameraStateMaster)) break;
        RemoveTop();
    }
}

void NyxCameraStateStack::Update() {
    // Read once, so if the state pushes or pops during its Update, the new top is first updated on
    // the next call.
    NyxCameraStateDescriptor* state = Top();
    if (!state) return;
    pCamera->PreStateUpdate();
    if (state->Update) (pCamera->*state->Update)();
    pCamera->PostStateUpdate();
}

// ---- the request queue ----

void NyxCameraStateChangeRequest::ClearData() {
    // -1 marks an empty slot and is also GetRequest's answer for an index out of range, so -1
    // cannot serve as a request id.
    for (int& r : requests)
        r = -1;
    last = -1;
}

void NyxCameraStateChangeRequest::AddRequest(int id) {
    if (last >= kMaxRequests - 1) {
        OSReport("Camera: more than %d state requests in one frame; %d is dropped\n",
                 int(kMaxRequests), id);
        return;
    }
    // Duplicates are accepted here; a caller that wants none asks IsRequestAlreadyStored first.
    requests[++last] = id;
}

bool NyxCameraStateChangeRequest::IsRequestAlreadyStored(int id) {
    for (int i = 0; i <= last; i++)
        if (requests[i] == id) return true;
    return false;
}

int NyxCameraStateChangeRequest::GetRequest(int index) {
    return index >= 0 && index < kMaxRequests ? requests[index] : -1;
}

// ---- the message store ----

void NyxMessageStorage::Init(NyxMessageStorageDescriptor* table, int count) {
    pTable = table;
    numRows = 0;
    // The table ends at the first row whose size is 0; without that row the count would run past
    // its end.
    if (table)
        while (table[numRows].size != 0)
            numRows++;
    capacity = count > 0 ? count : 0;
    pSlots = nullptr;
    if (capacity > 0) {
        // Raw bytes from the current heap, each buffer made in place.
        void* block = ORN_NEW u8[sizeof(NyxStoredMessage) * size_t(capacity)];
        if (block) {
            pSlots = static_cast<NyxStoredMessage*>(block);
            for (int i = 0; i < capacity; i++)
                new (&pSlots[i]) NyxStoredMessage();
        }
    }
    // With capacity 0, AddMessage reports a full store instead of writing through a null pointer.
    if (!pSlots) capacity = 0;
    top = -1;
    bWarned = false;
}

void NyxMessageStorage::Warn(const char* what, int id) {
    // One report per Init, whatever the id or reason, so a message refused every frame does not
    // flood the log.
    if (bWarned) return;
    bWarned = true;
    OSReport("Camera: message %d is not stored (%s)\n", id, what);
}

void NyxMessageStorage::AddMessage(OrnMessage* message) {
    if (!message) return;
    const int id = message->id;
    bool listed = false;
    for (int i = 0; i < numRows && !listed; i++)
        listed = pTable[i].id == id;
    if (!listed) return Warn("no storage row for it", id);
    if (top >= capacity - 1) return Warn("the store is full", id);
    NyxStoredMessage copy;
    // The id alone chooses the cast, so a message with one of these ids must really be that
    // record. A new storable kind needs a case here as well as its table row.
    switch (id) {
    case kMsgCameraGamePoints:
        copy = *static_cast<GamePointsMessage*>(message);
        break;
    case kMsgCameraUpdateOverrideData:
        copy = *static_cast<Message_UpdateOverrideData*>(message);
        break;
    case kMsgCameraRelease:
        copy = *static_cast<Message_ReleaseCamera*>(message);
        break;
    default:
        return Warn("no storable kind", id);
    }
    pSlots[++top] = copy;
}

static OrnMessage* AsMessage(NyxStoredMessage& slot) {
    return std::visit(
        [](auto& m) -> OrnMessage* {
            // Decided at compile time, because returning the address of an alternative that is not
            // a message would not compile; such a slot gives null.
            if constexpr (std::is_base_of_v<OrnMessage, std::decay_t<decltype(m)>>)
                return &m;
            else
                return nullptr;
        },
        slot);
}

// Searches from the oldest, so the first of two messages with one id is returned. The pointer
// leads into the store and is dead after Deinit.
OrnMessage* NyxMessageStorage::GetMessage(int id) {
    for (int i = 0; i <= top; i++) {
        OrnMessage* m = AsMessage(pSlots[i]);
        if (m && m->id == id) return m;
    }
    return nullptr;
}

bool NyxMessageStorage::IsMessageStored(int id) {
    return GetMessage(id) != nullptr;
}

void NyxMessageStorage::Deinit() {
    if (pSlots) {
        // Init constructed every slot in raw memory, so all of them are destroyed by hand, not
        // just those up to top, before the block is freed.
        for (int i = 0; i < capacity; i++)
            pSlots[i].~NyxStoredMessage();
        OrnHeap::FreeFromAnyHeap(pSlots, nullptr, 0);
    }
    pSlots = nullptr;
    capacity = 0;
    top = -1;
}
