#pragma once
#include <QDialogButtonBox>
#include <QMap>
#include <QString>
#include <QStringList>

#include "GZUSDialog.h"

class QAbstractButton;
class QCheckBox;
class QIcon;
class QLabel;
class QStackedWidget;
class QTreeWidget;

// A message dialog made once by its owner and reused: a text or a two-level
// list beside an icon, a row of standard buttons and, for messages that carry
// a key, a "Don't show this message again" box. A message whose box the user
// ticked is not shown again by this object; the answers are kept nowhere
// else and are gone with the object.
//
// Icon kinds: 0 critical, 1 warning, 2 information, 3 question; any other
// kind shows no icon. The show operations run the dialog modally and return
// the standard button last clicked, or 0 when the dialog closed without one
// (Escape, the close button) or was not shown at all.
class GZUSMessageBox : public GZUSDialog {
    Q_OBJECT

public:
    explicit GZUSMessageBox(QWidget* parent);

    int ShowTextMessage(int iconKind, const QString& title, const QString& text,
                        QDialogButtonBox::StandardButtons buttons, const QString& key);
    // Keys with an empty list are left out; the list's items are deleted
    // once the dialog closed.
    int ShowListMessage(int iconKind, const QString& title, const QMap<QString, QStringList>& items,
                        QDialogButtonBox::StandardButtons buttons,
                        QDialogButtonBox::StandardButton disabledButton, const QString& key);

    // The style's standard icon of the kind; a null icon for other kinds.
    void GetStandardIcon(int iconKind, QIcon& icon);

private slots:
    void OnButtonClicked(QAbstractButton* button);
    void OnDontShowCheckChanged(int state);

private:
    // The step both show operations share, from the result's reset to the
    // modal run.
    int ShowMessage(int iconKind, const QString& title, QDialogButtonBox::StandardButtons buttons,
                    const QString& key, QDialogButtonBox::StandardButton disabledButton);

    QMap<QString, bool> mDontShow;
    QTreeWidget* mListView;
    QLabel* mTextLabel;
    QLabel* mIconLabel;
    QStackedWidget* mStack;
    QCheckBox* mDontShowCheck;
    QDialogButtonBox* mButtonBox;
    QString mCurrentKey;
    int mResult;
};
