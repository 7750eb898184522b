/*
 * A modal dialog asking for a password under a message. mAccepted is set only by the Accept slot,
 * and GetPassword returns the typed text only when it is true. GQUIRunPasswordWindow creates the
 * window, runs it modally, reads the answer and deletes the window. The GBuffer overload encodes
 * that text as ASCII.
 */
#include "GQUIPasswordWindow.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

#include "GASCIIEncoding.h"
#include "GBuffer.h"
#include "GQStringSupport.h"
#include "GQUIDialogParts.h"
#include "GString.h"

GQUIPasswordWindow::GQUIPasswordWindow(const GString& title, const GString& message)
    : GQUIWindow(title, true, nullptr), mAccepted(false), mPasswordEdit(nullptr)
{
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    auto* messageLabel = new QLabel(GQStringSupport::ToQString(message), this);
    messageLabel->setWordWrap(true);
    QLabel* iconLabel =
        GQUIDialogParts::CreateStandardIconLabel(this, QStyle::SP_MessageBoxInformation);
    mPasswordEdit = new QLineEdit(this);
    mPasswordEdit->setEchoMode(QLineEdit::Password);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(iconLabel, 0);
    top->addWidget(messageLabel, 1);
    layout->addLayout(top);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(GQStringSupport::StringIDToQString(2440), this), 0, 0);
    grid->addWidget(mPasswordEdit, 0, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // Size is fixed after layout. sizeHint widens the dialog so the title fits.
    setFixedSize(sizeHint());
    setSizeGripEnabled(false);
    connect(buttons, SIGNAL(accepted()), this, SLOT(Accept()));
    connect(buttons, SIGNAL(rejected()), this, SLOT(Reject()));
    mPasswordEdit->setFocus();
}

GQUIPasswordWindow::~GQUIPasswordWindow() = default;

// A cancelled dialog returns false and clears the password.
bool GQUIPasswordWindow::GetPassword(GString& password) const
{
    if (mAccepted)
        password = GQStringSupport::ToGString(mPasswordEdit->text(), true);
    else
        password.Clear();
    return mAccepted;
}

QSize GQUIPasswordWindow::sizeHint() const
{
    return GQUIDialogParts::WidenToTitle(this, QDialog::sizeHint());
}

void GQUIPasswordWindow::Accept()
{
    // The flag is set before accept() so that GetPassword sees it once the modal run ends.
    mAccepted = true;
    accept();
}

void GQUIPasswordWindow::Reject()
{
    reject();
}

bool GQUIRunPasswordWindow(const GString& title, const GString& message, GString& password)
{
    // The window is deleted when this function returns, after the password has been read.
    std::unique_ptr<GQUIPasswordWindow> window(new GQUIPasswordWindow(title, message));
    window->RunModal();
    return window->GetPassword(password);
}

bool GQUIRunPasswordWindow(const GString& title, const GString& message, GBuffer& password)
{
    GString text;
    const bool accepted = GQUIRunPasswordWindow(title, message, text);
    // On cancel the buffer is reset to an empty GBuffer rather than left holding old data.
    if (accepted)
        text.GetBuffer(password, GASCIIEncoding::GetInstance());
    else
        password = GBuffer();
    return accepted;
}
