#pragma once

class QFileInfo;
class QUrl;
class QWidget;

// Hands a file or a URL to the shell's "open" verb, so that it opens in its
// registered application, owned by the parent's window (none without a
// parent). Whether the shell succeeded is not reported. Paths go to the shell
// in their Windows form (GBQCNativePath). Here the shell is the stand-in's,
// which records the call and opens nothing.

// Nothing when the file does not exist; else its canonical path.
void openFile(QWidget* parent, const QFileInfo& file);
// Nothing for an empty URL; the local file a URL names when it exists, else
// the URL's text form.
void openUrl(QWidget* parent, const QUrl& url);
