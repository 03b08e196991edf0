/*
 * Turns UI messages into selection state and layout events. A UIButtonGroup holds the index of the
 * selected child and sends its children select, deselect and activate messages; a UIButton answers
 * them by setting its flag and sending the matching event, and its Update shows the flag as a
 * colour. Both resolve their events after the container's Resolve and release them before its
 * Deinit.
 */
#include "ui/framework/uielements.h"

UI_DESCRIPTOR_DEFINE(UIButton, &UIContainer::descriptor);
UI_DESCRIPTOR_DEFINE(UIButtonGroup, &UIContainer::descriptor);

// ---- UIButton ----

static const char* const buttonEventNames[kUIButtonEvents] = {"OnActivate", "OnSelection",
                                                              "OnDeselection"};

void UIButton::Deinit() {
    for (UIEvent& e : events)
        e.Release();
    UIContainer::Deinit();
}

bool UIButton::LoadLine(UIDataLine* line) {
    // The index joins name and event, so buttonEventNames must keep the order of the
    // kUIButtonOn... constants.
    for (int i = 0; i < kUIButtonEvents; i++)
        if (events[i].LoadLine(buttonEventNames[i], line)) return true;
    return UIContainer::LoadLine(line);
}

void UIButton::Resolve() {
    UIContainer::Resolve();
    for (UIEvent& e : events)
        e.Resolve(this);
}

int UIButton::Message(UIMessage* message) {
    switch (message->id) {
    case kUIMessageSelect:
        selected = 1;
        events[kUIButtonOnSelection].Send();
        break;
    case kUIMessageDeselect:
        selected = 0;
        events[kUIButtonOnDeselection].Send();
        break;
    case kUIMessageActivate:
        events[kUIButtonOnActivate].Send();
        break;
    default:
        break;
    }
    // The container sees the message even when it was handled above, and its answer is the one
    // returned.
    return UIContainer::Message(message);
}

// The colour shows the state every frame: grey disabled, white enabled, orange selected. A
// layout colour keeps only its alpha.
void UIButton::Update() {
    attributes.given |= kUIGivenColour;
    OrnVector4& c = attributes.colour;
    if (!bEnabled)
        c.x = c.y = c.z = 0.5f;
    else if (!selected)
        c.x = c.y = c.z = 1.0f;
    else {
        c.x = 1.0f;
        c.y = 0.5f;
        c.z = 0.25f;
    }
    UIContainer::Update();
}

// ---- UIButtonGroup ----

void UIButtonGroup::Init() {
    UIContainer::Init();
    // No selection: Step then begins at the first child going forward, at the last going back.
    selection = -1;
}

void UIButtonGroup::Deinit() {
    onSelectionChanged.Release();
    UIContainer::Deinit();
}

bool UIButtonGroup::LoadLine(UIDataLine* line) {
    if (onSelectionChanged.LoadLine("OnSelectionChanged", line)) return true;
    return UIContainer::LoadLine(line);
}

void UIButtonGroup::Resolve() {
    UIContainer::Resolve();
    onSelectionChanged.Resolve(this);
}

static void SendTo(UIObject* o, int id) {
    if (!o) return;
    UIMessage m = {id, 0, nullptr};
    o->Message(&m);
}

// Indexes come from layout files and code: a missing child (negative or past the end) is
// refused like a disabled one.
bool UIButtonGroup::SetSelection(int i) {
    UIObject* child = GetChildItem(i);
    if (!child || !child->bEnabled) return false;
    // SendTo passes over a null child, so this does nothing without an earlier selection. The
    // index changes between the two messages: whatever the deselection sets off still sees the old
    // one, the selection the new one.
    SendTo(GetChildItem(selection), kUIMessageDeselect);
    selection = i;
    SendTo(child, kUIMessageSelect);
    return true;
}

// One step of "SelectNext" (+1) or "SelectPrevious" (-1): the first enabled child after the
// selection, wrapping; 1 when the selection changed.
int UIButtonGroup::Step(int direction) {
    if (!bEnabled || childCount <= 0) return 0;
    const int n = childCount;
    const int start = selection;
    int candidate = start;
    // With 4 children, selection 3 and direction 1, the candidate is 0, then 1 if child 0 is
    // disabled. Coming back to start ends the search unchanged; a start of -1 is never met again,
    // so the limit of n tries ends it.
    for (int tries = 0; tries < n; tries++) {
        if (direction > 0)
            candidate = (candidate < 0 || candidate >= n - 1) ? 0 : candidate + 1;
        else
            candidate = (candidate <= 0 || candidate > n - 1) ? n - 1 : candidate - 1;
        if (candidate == start) return 0;
        UIObject* child = GetChildItem(candidate);
        if (child && child->bEnabled) {
            SendTo(GetChildItem(start), kUIMessageDeselect);
            selection = candidate;
            SendTo(child, kUIMessageSelect);
            onSelectionChanged.Send();
            return 1;
        }
    }
    return 0;
}

int UIButtonGroup::Message(UIMessage* message) {
    switch (message->id) {
    case kUIMessageReset:
        // The reset's argument is the first selection; unlike kUIMessageSetSelection it sends no
        // OnSelectionChanged, and a refusal is ignored.
        SetSelection(message->intArg);
        return UIContainer::Message(message);
    case kUIMessageActivate:
        SendTo(GetChildItem(selection), kUIMessageActivate);
        return 1;
    case kUIMessageSelectNext:
        return Step(1);
    case kUIMessageSelectPrevious:
        return Step(-1);
    case kUIMessageSetSelection:
        if (!SetSelection(message->intArg)) return 0;
        onSelectionChanged.Send();
        return 1;
    default:
        return UIContainer::Message(message);
    }
}
