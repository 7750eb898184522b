/*
 * A reusable modal message dialog. It shows either plain text or a two-level list of grouped items
 * beside a standard icon, with standard buttons and an optional "Don't show this message again"
 * check. Both public entry points fill their page of the stack and hand off to ShowMessage.
 * ShowMessage sets the title, icon and buttons, runs exec and returns the standard button that was
 * clicked. A non-empty key lets a message be suppressed: the check's state is recorded per key in
 * mDontShow, and once a key is marked, later calls return 0 without showing anything.
 */
#include "GZUSMessageBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The icon pixmap is requested at up to 64x64; actualSize may report a smaller size.
const int cIconSide = 64;
// Stack page indexes; the constructor inserts the pages in this order.
const int cTextPage = 0;
const int cListPage = 1;

}  // namespace

GZUSMessageBox::GZUSMessageBox(QWidget* parent)
    : GZUSDialog(parent, Qt::WindowFlags())
    , mResult(0)
{
    // Keeps the base flags but drops the maximize button; CustomizeWindowHint makes the title-bar
    // hints take effect.
    setWindowFlags((windowFlags() & ~Qt::WindowMaximizeButtonHint) | Qt::CustomizeWindowHint);

    mListView = new QTreeWidget(this);
    mListView->setHeaderHidden(true);
    mTextLabel = new QLabel(this);
    mIconLabel = new QLabel(this);
    mStack = new QStackedWidget(this);
    mStack->insertWidget(cTextPage, mTextLabel);
    mStack->insertWidget(cListPage, mListView);
    mDontShowCheck = new QCheckBox(tr("Don't show this message again"), this);
    mButtonBox = new QDialogButtonBox(this);

    auto* grid = new QGridLayout();
    grid->addWidget(mIconLabel, 0, 0, Qt::AlignTop);
    grid->addWidget(mStack, 0, 1, Qt::AlignTop);
    grid->addWidget(mDontShowCheck, 1, 1, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // The button box sits below the grid with stretch factor 3, aligned to the bottom right.
    layout->addWidget(mButtonBox, 3, Qt::AlignRight | Qt::AlignBottom);
    layout->addStretch();

    connect(mDontShowCheck, SIGNAL(stateChanged(int)), this, SLOT(OnDontShowCheckChanged(int)));
    // The clicked signal records which standard button was pressed, and accepted or rejected then
    // closes the dialog.
    connect(mButtonBox, SIGNAL(clicked(QAbstractButton*)), this, SLOT(OnButtonClicked(QAbstractButton*)));
    connect(mButtonBox, SIGNAL(accepted()), this, SLOT(accept()));
    connect(mButtonBox, SIGNAL(rejected()), this, SLOT(reject()));
    setMinimumWidth(360);
}

int GZUSMessageBox::ShowTextMessage(int iconKind, const QString& title, const QString& text,
                                    QDialogButtonBox::StandardButtons buttons, const QString& key)
{
    mTextLabel->setText(text);
    mStack->setCurrentIndex(cTextPage);
    // Fixes the stack to the label's height so the dialog fits the text.
    mStack->setFixedHeight(mTextLabel->sizeHint().height());
    return ShowMessage(iconKind, title, buttons, key, QDialogButtonBox::NoButton);
}

int GZUSMessageBox::ShowListMessage(int iconKind, const QString& title,
                                    const QMap<QString, QStringList>& items,
                                    QDialogButtonBox::StandardButtons buttons,
                                    QDialogButtonBox::StandardButton disabledButton, const QString& key)
{
    // Each key becomes a top-level row with its strings as children, in QMap key order. Keys with
    // no strings are left out.
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        if (it.value().isEmpty())
            continue;
        auto* top = new QTreeWidgetItem(mListView, QStringList(it.key()));
        for (const QString& text : it.value())
            new QTreeWidgetItem(top, QStringList(text));
    }
    mListView->expandAll();
    mStack->setCurrentIndex(cListPage);
    mStack->setMinimumHeight(100);
    mStack->setMinimumWidth(400);
    for (int column = 0; column < mListView->columnCount(); ++column)
        mListView->resizeColumnToContents(column);
    const int result = ShowMessage(iconKind, title, buttons, key, disabledButton);
    // The list is cleared after exec so the next call starts empty.
    mListView->clear();
    return result;
}

// Maps iconKind 0 to 3 to the critical, warning, information and question icons. Any other value
// gives a null icon and so an empty pixmap.
void GZUSMessageBox::GetStandardIcon(int iconKind, QIcon& icon)
{
    static const QStyle::StandardPixmap cKinds[] = {
        QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxWarning,
        QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};
    if (iconKind >= 0 && iconKind < int(sizeof(cKinds) / sizeof(cKinds[0])))
        icon = style()->standardIcon(cKinds[iconKind], nullptr, this);
    else
        icon = QIcon();
}

void GZUSMessageBox::OnButtonClicked(QAbstractButton* button)
{
    // Stores the clicked button's StandardButton value, which is NoButton for a button that is not
    // standard.
    mResult = mButtonBox->standardButton(button);
}

void GZUSMessageBox::OnDontShowCheckChanged(int state)
{
    // Only keys registered by ShowMessage are in mDontShow, so a change made while the key is
    // empty or unknown is ignored.
    auto it = mDontShow.find(mCurrentKey);
    if (it != mDontShow.end())
        it.value() = state == Qt::Checked;
}

int GZUSMessageBox::ShowMessage(int iconKind, const QString& title,
                                QDialogButtonBox::StandardButtons buttons, const QString& key,
                                QDialogButtonBox::StandardButton disabledButton)
{
    // Returns 0 when a message is suppressed. A new key is registered as not suppressed; a key
    // marked by an earlier showing returns at once.
    mResult = 0;
    mCurrentKey = key;
    if (!key.isEmpty()) {
        if (!mDontShow.contains(key))
            mDontShow.insert(key, false);
        else if (mDontShow.value(key))
            return mResult;
    }
    mDontShowCheck->setVisible(!key.isEmpty());
    // The check starts unchecked each time, so a key is suppressed only by ticking it during this
    // showing.
    mDontShowCheck->setChecked(false);

    setWindowTitle(title);
    QIcon icon;
    GetStandardIcon(iconKind, icon);
    const QSize side(cIconSide, cIconSide);
    mIconLabel->setPixmap(icon.pixmap(icon.actualSize(side), QIcon::Normal, QIcon::Off));

    // Clears the previous call's buttons. disabledButton greys out one of them, and is ignored if
    // it is not among them.
    mButtonBox->clear();
    mButtonBox->setStandardButtons(buttons);
    if (disabledButton != QDialogButtonBox::NoButton) {
        if (QPushButton* button = mButtonBox->button(disabledButton))
            button->setEnabled(false);
    }
    // Blocks until the dialog closes. mResult stays 0 if it is closed without clicking a button.
    exec();
    return mResult;
}
