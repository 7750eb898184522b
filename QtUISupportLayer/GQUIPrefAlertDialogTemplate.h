#pragma once
#include <memory>

#include "GQUILayer.h"
#include "GQUINativeWindow.h"
#include "GQUIPrefAlertDialogBase.h"
#include "GQUISupport.h"

class GString;

// A preference alert whose answer is read with getter() and written with
// setter(answer).
template <class Getter, class Setter>
class GQUIPrefAlertDialogTemplate : public GQUIPrefAlertDialogBase {
public:
    GQUIPrefAlertDialogTemplate(const GString& title, const GString& message,
                                const GString& okCaption, const GString& cancelCaption,
                                const GString& checkText, bool withCancel, bool rememberAccept,
                                bool rememberReject, Getter getter, Setter setter)
        : GQUIPrefAlertDialogBase(title, message, okCaption, cancelCaption, checkText, withCancel,
                                  rememberAccept, rememberReject),
          mGetter(getter), mSetter(setter)
    {
    }

    GTriState GetAnswer() override { return mGetter(); }
    void SetAnswer(GTriState answer) override { mSetter(answer); }

private:
    Getter mGetter;
    Setter mSetter;
};

// A remembered answer is returned without a window; otherwise the alert runs
// centred on the cursor's screen, inside a modal hook pair of its own around
// the one RunModal makes. Whether the user pressed OK.
template <class Getter, class Setter>
bool GQUIRunPrefAlert(const GString& title, const GString& message, const GString& okCaption,
                      const GString& cancelCaption, const GString& checkText, bool withCancel,
                      bool rememberAccept, bool rememberReject, Getter getter, Setter setter)
{
    const GTriState remembered = getter();
    if (remembered != cTriStateAsk)
        return remembered == cTriStateYes;
    std::unique_ptr<GQUIPrefAlertDialogTemplate<Getter, Setter>> dialog(
        new GQUIPrefAlertDialogTemplate<Getter, Setter>(title, message, okCaption, cancelCaption,
                                                        checkText, withCancel, rememberAccept,
                                                        rememberReject, getter, setter));
    const HWND handle = GQUINativeWindow::GetHandle(dialog.get());
    GQUILayer::CallModalBeginHook(handle);
    try {
        GQUISupport::CenterOnCursorScreen(dialog.get());
        dialog->RunModal();
    } catch (...) {
        GQUILayer::CallModalEndHook(handle);
        throw;
    }
    GQUILayer::CallModalEndHook(handle);
    return dialog->IsAccepted();
}

// GQUIRunPrefAlert on the caller's variable.
bool GQUIShowPrefAlert(const GString& title, const GString& message, const GString& okCaption,
                       const GString& cancelCaption, const GString& checkText, bool withCancel,
                       bool rememberAccept, bool rememberReject, GTriState& answer);
