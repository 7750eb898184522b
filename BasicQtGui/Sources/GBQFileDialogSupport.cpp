/*
 * Wrappers around QFileDialog that share one remembered folder. A call with an empty dir starts in
 * the folder of the last path chosen, and each non-empty result updates that folder. The save
 * dialog uses QFileDialog's static helper, while the open and folder pickers run their own modal
 * dialog through RunDialog. A cancel returns empty results and leaves the remembered folder as it
 * was.
 */
#include "GBQFileDialogSupport.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString& LastFolder()
{
    // A function-local static, created empty on first use and shared by every call.
    static QString folder;
    return folder;
}

QString StartFolder(const QString& dir)
{
    return dir.isEmpty() ? LastFolder() : dir;
}

void RememberFolderOf(const QString& file)
{
    if (!file.isEmpty())
        LastFolder() = QFileInfo(file).absolutePath();
}

// "/" and a drive root such as "C:/" keep their "/": cut, the one would come
// back empty (read as a cancel) and the other as "C:", the current folder of
// the drive.
bool IsRoot(const QString& folder)
{
    static const QRegularExpression kDriveRoot(QStringLiteral("^[A-Za-z]:/$"));
    return folder == QLatin1String("/") || kDriveRoot.match(folder).hasMatch();
}

// A dialog with a title bar and a close button only, run modally; the
// selected paths, empty when cancelled.
QStringList RunDialog(QWidget* parent, const QString& caption, const QString& dir,
                      const QString* filter, QString* selectedFilter,
                      QFileDialog::Options options, QFileDialog::FileMode mode)
{
    QFileDialog dialog(parent, Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(caption);
    dialog.setDirectory(StartFolder(dir));
    if (filter)
        dialog.setNameFilter(*filter);
    dialog.setOptions(options);
    dialog.setFileMode(mode);
    // Anything other than Accepted counts as a cancel. The selected filter is written only after
    // acceptance, and only when a filter was given.
    if (dialog.exec() != QDialog::Accepted)
        return QStringList();
    if (filter && selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles();
}

}  // namespace

namespace GBQFileDialogSupport {

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter, QString* selectedFilter,
                        QFileDialog::Options options)
{
    const QString file = QFileDialog::getSaveFileName(parent, caption, StartFolder(dir), filter,
                                                      selectedFilter, options);
    RememberFolderOf(file);
    return file;
}

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                             QFileDialog::Options options)
{
    // value(0) gives an empty string when the list is empty, so a cancel comes back as an empty
    // folder.
    QString folder = RunDialog(parent, caption, dir, nullptr, nullptr, options,
                               QFileDialog::Directory)
                         .value(0);
    if (folder.endsWith(QLatin1Char('/')) && !IsRoot(folder))
        folder.chop(1);
    if (!folder.isEmpty())
        LastFolder() = QFileInfo(folder).absoluteFilePath();
    return folder;
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter, QString* selectedFilter,
                        QFileDialog::Options options)
{
    const QString file = RunDialog(parent, caption, dir, &filter, selectedFilter, options,
                                   QFileDialog::ExistingFile)
                             .value(0);
    RememberFolderOf(file);
    return file;
}

QStringList getOpenFileNameList(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter, QString* selectedFilter,
                                QFileDialog::Options options)
{
    const QStringList files = RunDialog(parent, caption, dir, &filter, selectedFilter, options,
                                        QFileDialog::ExistingFile);
    // Only the first selected file decides the remembered folder.
    RememberFolderOf(files.value(0));
    return files;
}

}  // namespace GBQFileDialogSupport
