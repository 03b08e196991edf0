// The camera's state stack: the rows of a camera class's state table, the stack of up to four
// states with its push, pop and clear rules, the queue of state-changing message ids of one
// frame and the per-frame store of data messages.
#pragma once
#include <variant>

#include "game/camera/cameramessages.h"

class NyxCamera;

// A state's Enter, Exit or Update: a member operation of the camera (a derived camera's member
// converted to the base), or null.
using NyxCameraStateOp = void (NyxCamera::*)();

enum NyxCameraStateFlag : unsigned int {
    kCameraStatePopToMaster = 0x1,
    kCameraStateMaster = 0x2,
    kCameraStateReenterWhenUncovered = 0x4,
    kCameraStateExitWhenCovered = 0x8,
};

struct NyxCameraStateDescriptor {
    const char* name;
    int id;
    unsigned int flags;
    unsigned int userFlags;
    int* pPossibleChanges;
    NyxCameraStateOp Enter;
    NyxCameraStateOp Exit;
    NyxCameraStateOp Update;
    int pushMessageId;
    int popMessageId;
};

class NyxCameraStateStack {
  public:
    enum { kMaxStates = 4 };
    NyxCameraStateDescriptor* slots[kMaxStates];
    int top;
    NyxCamera* pCamera;
    NyxCameraStateDescriptor* pTable;
    int numTableRows;

    NyxCameraStateStack();
    // rows is the camera's "maxCameraStates"; tableRows the table's length. The lookups search
    // the smaller of the two (never a negative count), with one warning when the table holds
    // rows the key leaves out.
    void Init(NyxCamera* camera, NyxCameraStateDescriptor* table, int rows, int tableRows);
    void Reset();
    void Deinit() {}
    void Push(int stateId);
    int Pop(int stateId);
    bool HandleStateMessage(int messageId);
    void ClearToMasterState();
    void Update();
    // The row of the state in slot index; null for an empty slot, an index outside the stack
    // or an id no searched row has.
    NyxCameraStateDescriptor* GetDescriptorAtIndex(int index);
    // The row on top; null while the stack is empty.
    NyxCameraStateDescriptor* Top() { return GetDescriptorAtIndex(top); }

  private:
    NyxCameraStateDescriptor* FindRow(int id);
    void Enter(NyxCameraStateDescriptor* state);
    void Exit(NyxCameraStateDescriptor* state);
    void RemoveTop();
};

class NyxCameraStateChangeRequest {
  public:
    enum { kMaxRequests = 8 };
    int requests[kMaxRequests];
    int last;

    void ClearData();
    // Appends the id; a ninth id of one frame is dropped with a warning.
    void AddRequest(int id);
    bool IsRequestAlreadyStored(int id);
    int GetRequest(int index);
    int Count() const { return last + 1; }
};

struct NyxMessageStorageDescriptor {
    const char* name;
    int size; // the size the message kind had on the console; informative only
    int id;
};

// A stored message: a typed copy of one of the storable kinds.
using NyxStoredMessage = std::variant<std::monostate, GamePointsMessage, Message_UpdateOverrideData,
                                      Message_ReleaseCamera>;

class NyxMessageStorage {
  public:
    NyxStoredMessage* pSlots; // capacity typed copies; null when the capacity is 0 or less
    int top;
    int capacity;
    NyxMessageStorageDescriptor* pTable;
    int numRows;
    bool bWarned; // the one warning about dropped messages has been given

    // Counts the table's rows and takes the buffers from the current heap.
    void Init(NyxMessageStorageDescriptor* table, int capacity);
    // Stores a typed copy. Dropped, with one warning per store, when there is no buffer left,
    // no table row for the id or no storable kind of that id.
    void AddMessage(OrnMessage* message);
    bool IsMessageStored(int id);
    // The earliest stored copy with the id, or null.
    OrnMessage* GetMessage(int id);
    void ClearAll() { top = -1; }
    // Gives the buffers back to the heap that holds them.
    void Deinit();

  private:
    void Warn(const char* what, int id);
};
