#pragma once
#include <QFileDialog>
#include <QString>
#include <QStringList>

class QWidget;

// File dialogs that remember the last folder used: a dialog opened with an
// empty start folder starts where the last chosen file or folder was. The
// last folder is one value for the whole process, empty at start-up, and a
// cancelled dialog leaves it alone.
namespace GBQFileDialogSupport {

// The platform's save dialog; the chosen path or an empty text.
QString getSaveFileName(QWidget* parent = nullptr, const QString& caption = QString(),
                        const QString& dir = QString(), const QString& filter = QString(),
                        QString* selectedFilter = nullptr,
                        QFileDialog::Options options = QFileDialog::Options());

// A folder chooser; the chosen folder without a trailing "/" (a root keeps
// its "/"), or an empty text.
QString getExistingDirectory(QWidget* parent = nullptr, const QString& caption = QString(),
                             const QString& dir = QString(),
                             QFileDialog::Options options = QFileDialog::Options());

// An open dialog for one existing file; the chosen file or an empty text. The
// chosen name filter goes to `selectedFilter` when it is given.
QString getOpenFileName(QWidget* parent = nullptr, const QString& caption = QString(),
                        const QString& dir = QString(), const QString& filter = QString(),
                        QString* selectedFilter = nullptr,
                        QFileDialog::Options options = QFileDialog::Options());

// As getOpenFileName, the selection as a list (one file, or none when
// cancelled).
QStringList getOpenFileNameList(QWidget* parent = nullptr, const QString& caption = QString(),
                                const QString& dir = QString(),
                                const QString& filter = QString(),
                                QString* selectedFilter = nullptr,
                                QFileDialog::Options options = QFileDialog::Options());

}  // namespace GBQFileDialogSupport
