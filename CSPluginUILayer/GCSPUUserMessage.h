#pragma once
#include "GUserMessage.h"

// The plug-in's message boxes: Qt message boxes over the host's window
// (GQUILayer's wrapper). Everything else stays the framework's default.
class GCSPUUserMessage : public GUserMessage {
public:
    GCSPUUserMessage() = default;

    // Ok only.
    void ShowInfoMessage(const GString& title, const GString& text) const override;
    void ShowErrorMessage(const GString& title, const GString& text) const override;
    // Ok and Cancel, neither the default: cOK for Ok, cCancel for anything
    // else (Cancel, Escape, the box closed).
    Result ShowWarningMessage(const GString& title, const GString& text) const override;

protected:
    ~GCSPUUserMessage() override = default;
};
