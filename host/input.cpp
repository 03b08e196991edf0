// Real controllers: SDL game controllers on the first free port, the keyboard on port 0.
#include "host/input.h"

#include <SDL2/SDL.h>

#include "host/events.h"
#include "host/host.h"
#include "host/inputscript.h"

namespace {

// One pad port. `controller` is null while no pad is open on it, and `id` is SDL's instance id,
// which stays with the pad while device indices shift. `motorSentMs` is the SDL tick of the last
// rumble request, from which the renewal is timed.
struct Port {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    bool motorOn = false;
    uint32_t motorSentMs = 0;
};

Port sPorts[kHostPadPorts];
bool sStarted = false;      // SDL's game-controller subsystem is ours to stop
bool sKeyboard = false;     // port 0 falls back to the keyboard
// Kept apart from Port::motorOn so that the request outlives the pad: closing a controller leaves
// it set, and the next pad opened on the port takes it over.
bool sMotor[kHostPadPorts]; // motor state asked for per port
uint32_t sMotorCommands[kHostPadPorts];

// Keys held, as console pad buttons and stick directions.
uint16_t sKeyButtons = 0;
// Each entry is 1 while its key is held, otherwise 0, so opposite directions can be subtracted.
int sKeyStick[2][4]; // [main, C] x [left, right, down, up]

// The keyboard's default layout (README.md, "Controls").
struct KeyBinding {
    SDL_Keycode key;
    uint16_t button;
    int stick;        // -1 none, 0 main, 1 C-stick
    int dir;          // 0 left, 1 right, 2 down, 3 up
    const char* name; // as prompts show it
};

// An entry drives either a button (stick is -1) or a stick direction (button is 0). OnKey uses the
// table for input and Host_InputKeyName for prompts, so a changed binding shows up in both; the
// names in Host_InputStickKeys are separate text and must be changed by hand.
const KeyBinding kKeys[] = {
    {SDLK_SPACE, kHostPadA, -1, 0, "Space"},
    {SDLK_LSHIFT, kHostPadB, -1, 0, "Left Shift"},
    {SDLK_f, kHostPadX, -1, 0, "F"},
    {SDLK_r, kHostPadY, -1, 0, "R"},
    {SDLK_c, kHostPadZ, -1, 0, "C"},
    {SDLK_q, kHostPadL, -1, 0, "Q"},
    {SDLK_e, kHostPadR, -1, 0, "E"},
    {SDLK_RETURN, kHostPadStart, -1, 0, "Enter"},
    {SDLK_i, kHostPadUp, -1, 0, "I"},
    {SDLK_k, kHostPadDown, -1, 0, "K"},
    {SDLK_j, kHostPadLeft, -1, 0, "J"},
    {SDLK_l, kHostPadRight, -1, 0, "L"},
    {SDLK_a, 0, 0, 0, "A"},
    {SDLK_d, 0, 0, 1, "D"},
    {SDLK_s, 0, 0, 2, "S"},
    {SDLK_w, 0, 0, 3, "W"},
    {SDLK_LEFT, 0, 1, 0, "Left"},
    {SDLK_RIGHT, 0, 1, 1, "Right"},
    {SDLK_DOWN, 0, 1, 2, "Down"},
    {SDLK_UP, 0, 1, 3, "Up"},
};
const SDL_Keycode kResetKey = SDLK_F5;

// The keyboard was used on port 0 after its controller was (prompts then show keys).
bool sKeyboardLast = true;

// SDL's limit for one rumble request; a running motor is renewed well before it ends.
const uint32_t kRumbleMs = 60000;
// Half of kRumbleMs, which leaves 30 seconds for a read to come along and renew the request.
const uint32_t kRumbleRenewMs = 30000;

// Passes the port's motorOn to the pad: on is full strength for the low-frequency motor and about
// half for the high-frequency one, off is zero strength. Does nothing on a port without a
// controller.
void SendRumble(Port& port) {
    if (!port.controller) return;
    SDL_GameControllerRumble(port.controller, port.motorOn ? 0xFFFF : 0, port.motorOn ? 0x8000 : 0,
                             port.motorOn ? kRumbleMs : 0);
    port.motorSentMs = SDL_GetTicks();
}

void OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL also reports pads present at start as device-added events, so a pad can arrive here
    // twice, from Host_InputInit's loop and from its event. Without this test it would take two
    // ports.
    for (Port& p : sPorts)
        if (p.controller && p.id == id) return; // already open
    for (int i = 0; i < kHostPadPorts; i++) {
        Port& p = sPorts[i];
        if (p.controller) continue;
        p.controller = SDL_GameControllerOpen(deviceIndex);
        if (!p.controller) return;
        p.id = id;
        p.motorOn = sMotor[i]; // a pad plugged into a rumbling port joins in
        SendRumble(p);
        return;
    }
}

// Frees the port but leaves the others where they are, so no player changes port when another pad
// is unplugged. The freed port is the first candidate for the next pad if no lower one is free.
void CloseController(SDL_JoystickID id) {
    for (Port& p : sPorts) {
        if (!p.controller || p.id != id) continue;
        SDL_GameControllerClose(p.controller);
        p.controller = nullptr;
        p.id = -1;
    }
}

void OnKey(SDL_Keycode key, bool down) {
    // The reset button follows the key: pressed while it is down, released when it comes up.
    if (key == kResetKey) {
        Host_SetResetButton(down);
        return;
    }
    for (const KeyBinding& k : kKeys) {
        if (k.key != key) continue;
        if (down) sKeyboardLast = true;
        if (k.stick >= 0)
            sKeyStick[k.stick][k.dir] = down ? 1 : 0;
        else if (down)
            sKeyButtons |= k.button;
        else
            sKeyButtons &= uint16_t(~k.button);
    }
}

bool OnEvent(const SDL_Event& e) {
    switch (e.type) {
    // For this event `which` is a device index, while for the removal below it is an instance id;
    // the two are not interchangeable.
    case SDL_CONTROLLERDEVICEADDED:
        OpenController(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        CloseController(e.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
        // Returning false leaves the event to later handlers; the button itself is polled in
        // ReadController.
        sKeyboardLast = false;
        return false;
    case SDL_CONTROLLERAXISMOTION:
        // A stick or trigger pushed well past its rest is the controller in use.
        if (e.caxis.value > 16000 || e.caxis.value < -16000) sKeyboardLast = false;
        return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat changes no held state, so only the real press and release count.
        if (e.key.repeat) return false;
        OnKey(e.key.keysym.sym, e.type == SDL_KEYDOWN);
        return false; // the window may want keys too
    default:
        return false;
    }
}

int8_t KeyAxis(int stick, int negative, int positive) {
    int range = stick == 0 ? kHostMainStickRange : kHostSubStickRange;
    // Opposite keys held together give (1 - 1) * range = 0, and Merge then lets the controller's
    // axis through.
    return int8_t((sKeyStick[stick][positive] - sKeyStick[stick][negative]) * range);
}

// An axis from the keyboard wins over the controller's while a key of it is held.
int8_t Merge(int8_t pad, int8_t key) {
    return key != 0 ? key : pad;
}

void ReadController(Port& port, HostPadState& s) {
    SDL_GameController* c = port.controller;
    // A pad that is gone but whose removal event has not been handled yet is marked lost, and its
    // inputs stay at rest.
    if (!SDL_GameControllerGetAttached(c)) {
        s.lost = true;
        return;
    }
    struct {
        SDL_GameControllerButton from;
        uint16_t to;
    } static const kMap[] = {
        // Buttons by place: the console pad's B sits left of A and X right of it.
        {SDL_CONTROLLER_BUTTON_A, kHostPadA},
        {SDL_CONTROLLER_BUTTON_X, kHostPadB},
        {SDL_CONTROLLER_BUTTON_B, kHostPadX},
        {SDL_CONTROLLER_BUTTON_Y, kHostPadY},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kHostPadZ},
        {SDL_CONTROLLER_BUTTON_START, kHostPadStart},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, kHostPadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kHostPadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kHostPadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kHostPadRight},
    };
    for (const auto& m : kMap)
        if (SDL_GameControllerGetButton(c, m.from)) s.buttons |= m.to;
    s.stickX = Host_ScaleStick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX),
                               kHostMainStickRange);
    // SDL's Y axis grows downwards and the pad's upwards, so the sign is turned. The extra -1 maps
    // -32768 to 32767; a resting 0 becomes -1, which scales back to 0.
    s.stickY = Host_ScaleStick(-SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY) - 1,
                               kHostMainStickRange);
    s.substickX = Host_ScaleStick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX),
                                  kHostSubStickRange);
    s.substickY = Host_ScaleStick(-SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY) - 1,
                                  kHostSubStickRange);
    s.triggerL = Host_ScaleTrigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    s.triggerR = Host_ScaleTrigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    // Unsigned subtraction keeps the elapsed time right when the tick counter wraps. Renewal
    // happens only here, so a long rumble depends on the pads being read regularly.
    if (port.motorOn && SDL_GetTicks() - port.motorSentMs > kRumbleRenewMs) SendRumble(port);
}

} // namespace

int8_t Host_ScaleStick(int value, int range) {
    if (value < -32767) value = -32767; // symmetric: -32768 and 32767 are both full
    if (value > 32767) value = 32767;
    // The division truncates towards zero: with a range of 100, 16384 gives 50 and -16384 gives
    // -50.
    return int8_t(value * range / 32767);
}

// Maps 0 to 32767 onto 0 to 255, rounding down: 16384 gives 127. Negative values count as
// released.
uint8_t Host_ScaleTrigger(int value) {
    if (value <= 0) return 0;
    if (value >= 32767) return 255;
    return uint8_t(value * 255 / 32767);
}

void Host_InputInit() {
    for (bool& m : sMotor)
        m = false;
    // With a script active neither the keyboard nor SDL's controllers are set up, so live input
    // cannot mix with the scripted one.
    if (Host_InputScriptActive()) return;
    sKeyboard = true;
    // A headless run stops here with the keyboard already enabled, so port 0 still reads as
    // connected. A second call while started does not register anything again.
    if (Host_Settings().headless || sStarted) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        SDL_Log("controllers unavailable: %s", SDL_GetError());
        return;
    }
    sStarted = true;
    Host_AddEventHandler(OnEvent);
    Host_AddShutdownHook(Host_InputShutdown);
    // Pads present now; later ones arrive as device-added events.
    for (int i = 0; i < SDL_NumJoysticks(); i++)
        OpenController(i);
}

void Host_InputShutdown() {
    for (Port& p : sPorts) {
        if (!p.controller) continue;
        // The motor is stopped while the pad is still open, and pads are closed before their
        // subsystem is shut down.
        p.motorOn = false;
        SendRumble(p);
        SDL_GameControllerClose(p.controller);
        p = Port();
    }
    if (sStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    sStarted = false;
}

// Builds each port's state for the frame: controller first, then the keyboard merged over port 0,
// and last the trigger clicks. A script replaces all of this, the reset button included.
void Host_InputRead(uint32_t frame, HostPadState pads[kHostPadPorts]) {
    if (Host_InputScriptActive()) {
        bool reset = false;
        Host_InputScriptRead(frame, pads, &reset);
        Host_SetResetButton(reset);
        return;
    }
    for (int i = 0; i < kHostPadPorts; i++) {
        pads[i] = HostPadState();
        if (sPorts[i].controller) {
            pads[i].connected = true;
            ReadController(sPorts[i], pads[i]);
        }
    }
    if (sKeyboard) {
        HostPadState& p = pads[0];
        p.keyboard = sKeyboardLast || !sPorts[0].controller;
        p.connected = true;
        // Buttons from both sources are combined, whereas each stick axis comes from one of them.
        p.buttons |= sKeyButtons;
        p.stickX = Merge(p.stickX, KeyAxis(0, 0, 1));
        p.stickY = Merge(p.stickY, KeyAxis(0, 2, 3));
        p.substickX = Merge(p.substickX, KeyAxis(1, 0, 1));
        p.substickY = Merge(p.substickY, KeyAxis(1, 2, 3));
        if (sKeyButtons & kHostPadL) p.triggerL = 255;
        if (sKeyButtons & kHostPadR) p.triggerR = 255;
    }
    // Runs after the merge so that a trigger pressed far enough also sets its digital button,
    // whether the pull came from a controller or a key.
    for (int i = 0; i < kHostPadPorts; i++) {
        HostPadState& p = pads[i];
        if (p.triggerL >= kHostTriggerClick) p.buttons |= kHostPadL;
        if (p.triggerR >= kHostTriggerClick) p.buttons |= kHostPadR;
    }
}

void Host_InputRumble(int port, bool on) {
    if (port < 0 || port >= kHostPadPorts) return;
    sMotor[port] = on;
    // Counts each request for a valid port, including repeats that are not sent on to the pad.
    sMotorCommands[port]++;
    Port& p = sPorts[port];
    // Repeating the current state sends nothing to an open pad; ReadController handles the
    // renewal.
    if (p.motorOn == on && p.controller) return;
    p.motorOn = on;
    SendRumble(p);
}

bool Host_InputMotorOn(int port) {
    return port >= 0 && port < kHostPadPorts && sMotor[port];
}

uint32_t Host_InputMotorCommands(int port) {
    return port >= 0 && port < kHostPadPorts ? sMotorCommands[port] : 0;
}

const char* Host_InputKeyName(uint16_t button) {
    // Stick entries have button 0, so the test for a non-zero button keeps a query of 0 from
    // matching "A". A mask of several buttons matches no entry and gives null.
    for (const KeyBinding& k : kKeys)
        if (button && k.button == button) return k.name;
    return nullptr;
}

const char* Host_InputStickKeys(int stick) {
    return stick == 0 ? "W A S D" : stick == 1 ? "Arrow keys" : nullptr;
}
