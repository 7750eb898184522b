#pragma once
#include "GQUIWindow.h"

class GString;
class QLineEdit;

// Asks for a new password twice (texts 2440 and 2441) and insists that both
// entries match. Modal, parented to the host's wrapper, its position kept
// under its class name.
class GQUICreatePasswordDialog : public GQUIWindow {
    Q_OBJECT

public:
    GQUICreatePasswordDialog(const GString& title, const GString& message);
    ~GQUICreatePasswordDialog() override;

    // Exactly equal entries: case counts, nothing is trimmed.
    bool PasswordsMatch() const;
    // Not accepted: password empty, matched false. Accepted with matching
    // entries: the password, matched true. Accepted with differing entries:
    // the installed user-message service shows the error (2442, 2443),
    // password stays as it was, matched false. Returns whether OK was pressed.
    bool GetPassword(GString& password, bool& matched) const;

    // Never narrower than the title plus 80 pixels.
    QSize sizeHint() const override;

private slots:
    void Accept();
    void Reject();

private:
    bool mAccepted;
    QLineEdit* mPasswordEdit;
    QLineEdit* mConfirmEdit;
};

// Shows the dialog until the user cancels or types two matching entries,
// after each mismatch a fresh one (every dialog deleted after its run).
// Whether the last dialog was accepted; password then holds the matching
// entry, or is empty when the user cancelled.
bool GQUIRunCreatePasswordDialog(const GString& title, const GString& message, GString& password);
