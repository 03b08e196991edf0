// The audio signal processor. On the console it runs the voice library's microcode; here the
// voice library mixes on the main thread, so the DSP only keeps its start-up state and the
// mailboxes that the libraries use to say hello to it.
#pragma once
#include "console/types.h"

void DSPInit();
BOOL DSPCheckInit();
void DSPReset();
void DSPHalt();
// Mail from the CPU to the DSP and back: the DSP answers every mail with the mail itself.
void DSPSendMailToDSP(u32 mail);
u32 DSPCheckMailToDSP();
u32 DSPCheckMailFromDSP();
u32 DSPReadMailFromDSP();
