/*
 * Defines a shared pointer array whose single entry is null.
 */
#include "engine/render/ptrlist.h"

void* gPtrListEmpty[1] = {nullptr};
