/*
 * Hands the descriptors of the ten basic element types to UIObjectDescriptor::RegisterAll in one
 * table; a further basic type needs its entry here too.
 */
#include "ui/framework/uielements.h"
#include "ui/framework/uisystem.h"

void UI_RegisterBasicTypes() {
    UIObjectDescriptor* const types[] = {
        &UIContainer::descriptor,   &UIImage::descriptor,         &UIText::descriptor,
        &UIModel::descriptor,       &UIAnimatedModel::descriptor, &UIReference::descriptor,
        &UIScreen::descriptor,      &UIVideoScreen::descriptor,   &UIButton::descriptor,
        &UIButtonGroup::descriptor,
    };
    UIObjectDescriptor::RegisterAll(types);
}
