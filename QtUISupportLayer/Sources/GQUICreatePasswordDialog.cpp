/*
 * A modal window asking for a new password twice. It shows an icon and a message, has two masked
 * fields, and offers OK and Cancel. OK sets mAccepted before closing. GetPassword runs only after
 * the dialog has closed. It reports acceptance, fills the password only when both fields match,
 * and shows an error when they do not. GQUIRunCreatePasswordDialog keeps opening fresh dialogs
 * until the user either cancels or enters two matching passwords.
 */
#include "GQUICreatePasswordDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

#include "GQStringSupport.h"
#include "GQUIDialogParts.h"
#include "GString.h"
#include "GStringPool.h"
#include "GUserMessage.h"

GQUICreatePasswordDialog::GQUICreatePasswordDialog(const GString& title, const GString& message)
    : GQUIWindow(title, true, nullptr), mAccepted(false), mPasswordEdit(nullptr),
      mConfirmEdit(nullptr)
{
    // The box's accepted and rejected signals are routed to Accept and Reject below, so that OK
    // can record acceptance.
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    auto* messageLabel = new QLabel(GQStringSupport::ToQString(message), this);
    messageLabel->setWordWrap(true);
    QLabel* iconLabel =
        GQUIDialogParts::CreateStandardIconLabel(this, QStyle::SP_MessageBoxInformation);
    mPasswordEdit = new QLineEdit(this);
    mPasswordEdit->setEchoMode(QLineEdit::Password);
    mConfirmEdit = new QLineEdit(this);
    mConfirmEdit->setEchoMode(QLineEdit::Password);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(iconLabel, 0);
    top->addWidget(messageLabel, 1);
    layout->addLayout(top);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(GQStringSupport::StringIDToQString(2440), this), 0, 0);
    grid->addWidget(mPasswordEdit, 0, 1);
    grid->addWidget(new QLabel(GQStringSupport::StringIDToQString(2441), this), 1, 0);
    grid->addWidget(mConfirmEdit, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // The size is fixed to the hint, which sizeHint widens to fit the window title.
    setFixedSize(sizeHint());
    setSizeGripEnabled(false);
    connect(buttons, SIGNAL(accepted()), this, SLOT(Accept()));
    connect(buttons, SIGNAL(rejected()), this, SLOT(Reject()));
    mPasswordEdit->setFocus();
}

GQUICreatePasswordDialog::~GQUICreatePasswordDialog() = default;

bool GQUICreatePasswordDialog::PasswordsMatch() const
{
    return mConfirmEdit->text() == mPasswordEdit->text();
}

bool GQUICreatePasswordDialog::GetPassword(GString& password, bool& matched) const
{
    // matched becomes true only when the dialog was accepted and both fields hold the same text.
    matched = false;
    if (!mAccepted) {
        // After a cancel, the password is cleared and false is returned.
        password.Clear();
    } else if (PasswordsMatch()) {
        password = GQStringSupport::ToGString(mPasswordEdit->text(), true);
        matched = true;
    } else {
        // On a mismatch, the password is left unchanged and true is returned with matched false.
        // The run loop then opens a new dialog.
        GUserMessage::GetInstance().ShowErrorMessage(GStringPool::GetString(2442),
                                                     GStringPool::GetString(2443));
    }
    return mAccepted;
}

QSize GQUICreatePasswordDialog::sizeHint() const
{
    return GQUIDialogParts::WidenToTitle(this, QDialog::sizeHint());
}

void GQUICreatePasswordDialog::Accept()
{
    // The flag is set before accept() closes the dialog, so GetPassword sees it after RunModal
    // returns. Reject leaves it false.
    mAccepted = true;
    accept();
}

void GQUICreatePasswordDialog::Reject()
{
    reject();
}

bool GQUIRunCreatePasswordDialog(const GString& title, const GString& message, GString& password)
{
    for (;;) {
        // Each dialog goes once it has answered; a mismatch gets a fresh one
        // with empty entries.
        std::unique_ptr<GQUICreatePasswordDialog> dialog(
            new GQUICreatePasswordDialog(title, message));
        dialog->RunModal();
        bool matched = false;
        const bool accepted = dialog->GetPassword(password, matched);
        // Returns true only when the user accepted with matching fields, and false on a cancel. A
        // mismatch loops again.
        if (!accepted || matched)
            return accepted;
    }
}
