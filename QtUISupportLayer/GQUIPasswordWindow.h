#pragma once
#include "GQUIWindow.h"

class GBuffer;
class GString;
class QLineEdit;

// Asks once for an existing password: the information icon, the caller's
// message and one hidden entry under text 2440, with OK and Cancel. Modal,
// parented to the host's wrapper, its position kept under its class name.
// The window compares the password with nothing; what it means is the
// caller's business.
class GQUIPasswordWindow : public GQUIWindow {
    Q_OBJECT

public:
    GQUIPasswordWindow(const GString& title, const GString& message);
    ~GQUIPasswordWindow() override;

    // The entry (as typed, in UTF-8) once OK was pressed, else empty; whether
    // OK was pressed.
    bool GetPassword(GString& password) const;

    // Never narrower than the title plus 80 pixels.
    QSize sizeHint() const override;

private slots:
    void Accept();
    void Reject();

private:
    bool mAccepted;
    QLineEdit* mPasswordEdit;
};

// Runs a password window and deletes it; whether the user pressed OK.
bool GQUIRunPasswordWindow(const GString& title, const GString& message, GString& password);
// The same with the password in the framework's ASCII encoding: a character
// outside it becomes the encoding's default character. Empty when cancelled.
bool GQUIRunPasswordWindow(const GString& title, const GString& message, GBuffer& password);
