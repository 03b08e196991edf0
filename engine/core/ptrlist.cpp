/*
 * Provides the lone null slot shared by lists without capacity.
 */
#include "engine/core/ptrlist.h"

void* gPtrListEmpty[1] = {nullptr};
