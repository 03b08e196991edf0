#include "ui/framework/uielements.h"
#include "ui/framework/uisystem.h"

void UI_RegisterBasicTypes() {
    UIObjectDescriptor::Register(&UIContainer::descriptor);
    UIObjectDescriptor::Register(&UIImage::descriptor);
    UIObjectDescriptor::Register(&UIText::descriptor);
    UIObjectDescriptor::Register(&UIModel::descriptor);
    UIObjectDescriptor::Register(&UIAnimatedModel::descriptor);
    UIObjectDescriptor::Register(&UIReference::descriptor);
    UIObjectDescriptor::Register(&UIScreen::descriptor);
    UIObjectDescriptor::Register(&UIVideoScreen::descriptor);
    UIObjectDescriptor::Register(&UIButton::descriptor);
    UIObjectDescriptor::Register(&UIButtonGroup::descriptor);
}
