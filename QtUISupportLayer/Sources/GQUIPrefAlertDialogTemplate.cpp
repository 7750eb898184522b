#include "GQUIPrefAlertDialogTemplate.h"

#include <functional>

#include "GetterSetter.h"

// Runs the preference alert against a plain GTriState variable. It wraps `answer` in a
// GetterSetter and passes its Get and Set as callbacks.
bool GQUIShowPrefAlert(const GString& title, const GString& message, const GString& okCaption,
                       const GString& cancelCaption, const GString& checkText, bool withCancel,
                       bool rememberAccept, bool rememberReject, GTriState& answer)
{
    // The bound callbacks point at this local, so they are valid only until this function returns.
    const GetterSetter<GTriState> variable(&answer);
    return GQUIRunPrefAlert(title, message, okCaption, cancelCaption, checkText, withCancel,
                            rememberAccept, rememberReject,
                            std::bind(&GetterSetter<GTriState>::Get, &variable),
                            std::bind(&GetterSetter<GTriState>::Set, &variable,
                                      std::placeholders::_1));
}
