#include "console/pad/pad.h"

#include "console/vi/vi.h"
#include "host/input.h"

static_assert(PAD_BUTTON_A == kHostPadA && PAD_BUTTON_START == kHostPadStart &&
                  PAD_TRIGGER_L == kHostPadL && PAD_BUTTON_LEFT == kHostPadLeft,
              "the host reports the console pad's own button bits");

namespace {

// A port's link with its pad. A pad found on an empty port is not used until the port is
// reset; a reset port answers "not ready" once, then normally. Resetting an empty port does
// nothing for a pad that arrives later.
enum PortState { kEmpty, kWaitReset, kResetting, kReady };

PortState sState[PAD_MAX_CONTROLLERS];
bool sKeyboard[PAD_MAX_CONTROLLERS]; // the port's last read came from the keyboard
bool sInitialised = false;

u32 ChannelBit(int port) {
    return PAD_CHAN0_BIT >> port;
}

} // namespace

BOOL PADInit() {
    Host_InputInit();
    // Start-up resets every port: pads present now are ready for the first read.
    HostPadState pads[kHostPadPorts];
    Host_InputRead(VI_FrameCount(), pads);
    for (int p = 0; p < PAD_MAX_CONTROLLERS; p++) {
        sState[p] = pads[p].connected ? kReady : kEmpty;
        sKeyboard[p] = pads[p].keyboard;
        Host_InputRumble(p, false);
    }
    sInitialised = true;
    return TRUE;
}

u32 PADRead(PADStatus* status) {
    HostPadState pads[kHostPadPorts];
    Host_InputRead(VI_FrameCount(), pads);
    u32 ok = 0;
    for (int p = 0; p < PAD_MAX_CONTROLLERS; p++) {
        PADStatus& s = status[p];
        s = PADStatus{};
        const HostPadState& pad = pads[p];
        if (!sInitialised || !pad.connected) {
            sState[p] = kEmpty;
            s.err = PAD_ERR_NO_CONTROLLER;
            continue;
        }
        if (sState[p] == kEmpty) sState[p] = kWaitReset;
        if (sState[p] == kWaitReset) {
            s.err = PAD_ERR_NO_CONTROLLER;
            continue;
        }
        if (sState[p] == kResetting) {
            sState[p] = kReady;
            s.err = PAD_ERR_NOT_READY;
            continue;
        }
        if (pad.lost) {
            s.err = PAD_ERR_TRANSFER;
            continue;
        }
        s.button = pad.buttons;
        s.stickX = pad.stickX;
        s.stickY = pad.stickY;
        s.substickX = pad.substickX;
        s.substickY = pad.substickY;
        s.triggerL = pad.triggerL;
        s.triggerR = pad.triggerR;
        s.err = PAD_ERR_NONE;
        sKeyboard[p] = pad.keyboard;
        ok |= ChannelBit(p);
    }
    return ok;
}

BOOL PADReset(u32 mask) {
    for (int p = 0; p < PAD_MAX_CONTROLLERS; p++)
        if ((mask & ChannelBit(p)) && sState[p] != kEmpty) sState[p] = kResetting;
    return TRUE;
}

void PADControlMotor(s32 chan, u32 command) {
    if (chan < 0 || chan >= PAD_MAX_CONTROLLERS) return;
    Host_InputRumble(chan, command == PAD_MOTOR_RUMBLE);
}

BOOL PADIsKeyboard(s32 chan) {
    return chan >= 0 && chan < PAD_MAX_CONTROLLERS && sKeyboard[chan];
}

const char* PADKeyName(u16 button) {
    return Host_InputKeyName(button);
}

const char* PADStickKeys(s32 stick) {
    return Host_InputStickKeys(stick);
}
