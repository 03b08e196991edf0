#include "ui/framework/uiscreen.h"
#include "ui/framework/uisystem.h"

void UI_RegisterBasicTypes() {
    UIObjectDescriptor::Register(&UIContainer::descriptor);
    UIObjectDescriptor::Register(&UIScreen::descriptor);
}
