#pragma once
#include "GQUIWindow.h"
#include "GTriState.h"

class GString;
class QAbstractButton;
class QDialogButtonBox;

// A modal message whose answer the user may ask to have remembered: the
// message with the information icon and OK alone, or the warning icon with
// OK and Cancel, and, given a check text, a check box under it. However it
// closes (OK, Cancel, Escape, the close button), it stores the answer through
// GetAnswer/SetAnswer, which a derived class ties to wherever the answer
// lives: a checked box remembers yes after OK when rememberAccept is set, no
// after a rejection when rememberReject is set; anything else stores "ask".
class GQUIPrefAlertDialogBase : public GQUIWindow {
    Q_OBJECT

public:
    // Empty captions keep Qt's button texts; cancelCaption and the Cancel
    // button only count with withCancel.
    GQUIPrefAlertDialogBase(const GString& title, const GString& message,
                            const GString& okCaption, const GString& cancelCaption,
                            const GString& checkText, bool withCancel, bool rememberAccept,
                            bool rememberReject);
    ~GQUIPrefAlertDialogBase() override;

    // Whether the dialog was closed with OK.
    bool IsAccepted() const { return mAccepted != 0; }

    virtual GTriState GetAnswer() = 0;
    virtual void SetAnswer(GTriState answer) = 0;

private slots:
    void accept() override;
    void reject() override;

private:
    void StoreAnswer();

    int32_t mAccepted;
    bool mRememberAccept;
    bool mRememberReject;
    QAbstractButton* mCheckBox;
    QDialogButtonBox* mButtonBox;
};
