// Auxiliary audio memory (ARAM): 16 MiB that only the audio hardware reads, filled from main
// memory by DMA. The first 16 KiB are reserved for the audio libraries; ARInit returns the
// first address above them. Transfers are queued and complete, with the completion callback,
// when the layer is polled: at every wait point and whenever the DMA status is read (the
// hardware moves on while the program polls it).
#pragma once
#include <cstdint>

#include "console/types.h"

#define AR_SIZE (16u * 1024u * 1024u)
#define AR_RESERVED_SIZE 0x4000u

#define ARAM_DIR_MRAM_TO_ARAM 0u
#define ARAM_DIR_ARAM_TO_MRAM 1u

typedef void (*ARCallback)();

// Starts the memory; the optional block list records the allocations of ARAlloc. Returns
// the base address of the user area.
u32 ARInit(u32* stackIndexAddr, u32 numEntries);
BOOL ARCheckInit();
void ARReset();
u32 ARGetBaseAddress();
u32 ARGetSize();
// A simple stack allocator over the user area (used by libraries that want blocks).
u32 ARAlloc(u32 length);
u32 ARFree(u32* length);

// One transfer between main memory and ARAM. Addresses and length should be multiples of
// 32 as on the console; a transfer that leaves ARAM is cut at its end, with a warning.
void ARStartDMA(u32 type, uintptr_t mainmemAddr, u32 aramAddr, u32 length);
// Non-zero while a transfer is queued or running.
u32 ARGetDMAStatus();
ARCallback ARRegisterDMACallback(ARCallback callback);

// ---- ARQ: queued transfers in two priorities, split into chunks ----
#define ARQ_PRIORITY_LOW 0u
#define ARQ_PRIORITY_HIGH 1u
#define ARQ_TYPE_MRAM_TO_ARAM ARAM_DIR_MRAM_TO_ARAM
#define ARQ_TYPE_ARAM_TO_MRAM ARAM_DIR_ARAM_TO_MRAM

struct ARQRequest;
typedef void (*ARQCallback)(uintptr_t request);

struct ARQRequest {
    ARQRequest* next;
    u32 owner;
    u32 type;
    u32 priority;
    uintptr_t source; // main-memory pointer or ARAM address, by type
    uintptr_t dest;
    u32 length;
    ARQCallback callback;
};

void ARQInit();
void ARQReset();
void ARQPostRequest(ARQRequest* request, u32 owner, u32 type, u32 priority, uintptr_t source,
                    uintptr_t dest, u32 length, ARQCallback callback);
void ARQRemoveRequest(ARQRequest* request);
void ARQRemoveOwnerRequest(u32 owner);
void ARQFlushQueue();
void ARQSetChunkSize(u32 size);
u32 ARQGetChunkSize();
BOOL ARQCheckInit();

// ---- Host side ----
// Direct view of ARAM for the voice library's sample reads (never past AR_SIZE).
const u8* AR_Memory();
u8* AR_MutableMemory();
// Completes the queued transfers and ARQ requests (the layer's wait poller).
void AR_Poll();
