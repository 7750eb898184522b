#pragma once
#include "GString.h"

// An action of the export workflow: its menu text and name, the text of its
// last failure, and the work it does.
class GVPTAbstractAction {
public:
    GVPTAbstractAction(const GString& menuText, const GString& name);
    virtual ~GVPTAbstractAction();
    GVPTAbstractAction(const GVPTAbstractAction&) = delete;
    GVPTAbstractAction& operator=(const GVPTAbstractAction&) = delete;

    const GString& GetMenuText() const { return mMenuText; }
    const GString& GetName() const { return mName; }

    virtual const GString& GetErrorText() const = 0;
    virtual bool Execute() = 0;

private:
    GString mMenuText;
    GString mName;
};
