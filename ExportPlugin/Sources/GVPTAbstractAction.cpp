/*
 * Stores the menu text and name an action is built with.
 */
#include "GVPTAbstractAction.h"

GVPTAbstractAction::GVPTAbstractAction(const GString& menuText, const GString& name)
    : mMenuText(menuText), mName(name)
{
}

GVPTAbstractAction::~GVPTAbstractAction() = default;
