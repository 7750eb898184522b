/*
 * An alert dialog with an OK button, an optional Cancel, custom captions and an optional checkbox.
 * Closing it through accept or reject records a tri-state answer with SetAnswer, from which button
 * closed it and whether the box was ticked. mRememberAccept and mRememberReject decide which
 * outcome the tick may store.
 */
#include "GQUIPrefAlertDialogBase.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "GQStringSupport.h"
#include "GQUIDialogParts.h"
#include "GString.h"

GQUIPrefAlertDialogBase::GQUIPrefAlertDialogBase(const GString& title, const GString& message,
                                                 const GString& okCaption,
                                                 const GString& cancelCaption,
                                                 const GString& checkText, bool withCancel,
                                                 bool rememberAccept, bool rememberReject)
    : GQUIWindow(title, true, nullptr), mAccepted(0), mRememberAccept(rememberAccept),
      mRememberReject(rememberReject), mCheckBox(nullptr), mButtonBox(nullptr)
{
    auto* messageLabel = new QLabel(GQStringSupport::ToQString(message), this);
    messageLabel->setWordWrap(true);
    // With Cancel the icon is a warning, and without it an information icon.
    QLabel* iconLabel = GQUIDialogParts::CreateStandardIconLabel(
        this, withCancel ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation);

    QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok;
    if (withCancel)
        buttons |= QDialogButtonBox::Cancel;
    mButtonBox = new QDialogButtonBox(buttons, Qt::Horizontal, this);
    connect(mButtonBox, SIGNAL(accepted()), this, SLOT(accept()));
    // An empty caption keeps the button's standard text.
    if (!okCaption.IsEmpty())
        mButtonBox->button(QDialogButtonBox::Ok)->setText(GQStringSupport::ToQString(okCaption));
    if (withCancel) {
        if (!cancelCaption.IsEmpty())
            mButtonBox->button(QDialogButtonBox::Cancel)
                ->setText(GQStringSupport::ToQString(cancelCaption));
        connect(mButtonBox, SIGNAL(rejected()), this, SLOT(reject()));
    }
    // No check text means no checkbox, and then StoreAnswer always records Ask.
    if (!checkText.IsEmpty())
        mCheckBox = new QCheckBox(GQStringSupport::ToQString(checkText), this);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(iconLabel, 0);
    top->addWidget(messageLabel, 0);
    layout->addLayout(top);
    if (mCheckBox)
        layout->addWidget(mCheckBox);
    layout->addWidget(mButtonBox);

    updateGeometry();
    // The size is fixed at the layout's plain hint.
    setFixedSize(QDialog::sizeHint());
    setSizeGripEnabled(false);
}

GQUIPrefAlertDialogBase::~GQUIPrefAlertDialogBase() = default;

void GQUIPrefAlertDialogBase::accept()
{
    mAccepted = 1;
    StoreAnswer();
    QDialog::accept();
}

// Escape and the close button also route through this override, so they store an answer too.
void GQUIPrefAlertDialogBase::reject()
{
    mAccepted = 0;
    StoreAnswer();
    QDialog::reject();
}

void GQUIPrefAlertDialogBase::StoreAnswer()
{
    const bool checked = mCheckBox && mCheckBox->isChecked();
    // Yes needs a tick, an accept and mRememberAccept. No needs a tick, a reject and
    // mRememberReject. Anything else, such as a tick and Cancel with mRememberReject false, gives
    // Ask.
    if (checked && mAccepted == 1 && mRememberAccept)
        SetAnswer(cTriStateYes);
    else if (checked && mAccepted == 0 && mRememberReject)
        SetAnswer(cTriStateNo);
    else
        SetAnswer(cTriStateAsk);
}
