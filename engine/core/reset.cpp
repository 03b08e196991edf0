#include "engine/core/reset.h"

void System_IdleFunction(void* param) { (void)param; }
