/*
 * Opens a file or URL through the Windows shell's "open" verb, with the parent widget's native
 * window as owner. A file must exist and goes to the shell as its canonical native path. A URL
 * that names an existing local file is opened as that path; any other URL is opened as its own
 * text.
 */
#include "GBQShellOpen.h"

#include <QFileInfo>
#include <QUrl>
#include <QWidget>

#include <windows.h>
#include <shellapi.h>

#include "GBQCNativePath.h"

namespace {

void ShellOpen(QWidget* parent, const QString& target)
{
    // The owner as Windows gives it: the parent's native window.
    const HWND owner = parent ? reinterpret_cast<HWND>(parent->winId()) : nullptr;
    // Both the verb and the target go to the wide-character API as UTF-16. The shell's result is
    // not checked, so a target it cannot open fails silently.
    ShellExecuteW(owner, u"open", reinterpret_cast<const WCHAR*>(target.utf16()), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

void openFile(QWidget* parent, const QFileInfo& file)
{
    if (!file.exists())
        return;
    ShellOpen(parent, GBQCNativePath::toWin32(file.canonicalFilePath()));
}

void openUrl(QWidget* parent, const QUrl& url)
{
    if (url.isEmpty())
        return;
    QString target = url.toString();
    const QString local = url.toLocalFile();
    // A file URL whose file is missing falls through and is opened as URL text.
    if (!local.isEmpty() && QFileInfo::exists(local))
        target = GBQCNativePath::toWin32(local);
    ShellOpen(parent, target);
}
