// The UI fixture's probe types, for the game's UI tests (the UI tests define their own).
#include "tests/ui/framework/uifixture.h"

UI_DESCRIPTOR_DEFINE(UIProbe, &UIContainer::descriptor);
UI_DESCRIPTOR_DEFINE(UILeaf, nullptr);
UI_DESCRIPTOR_DEFINE(UIProbeScreen, &UIScreen::descriptor);
