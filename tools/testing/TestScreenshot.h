#pragma once
#include <QString>

class QWidget;

// Saves what `widget` shows (QWidget::grab) as a PNG in the build's
// test-output folder, named after the running test: "<Suite>.<Test>.png", or
// "<Suite>.<Test>-<suffix>.png" when a suffix is given. Files are kept after
// the test so that scripts/screenshots can gather them into one page. The
// file's path, or an empty text when it could not be written.
QString SaveScreenshot(QWidget* widget, const QString& suffix = QString());

// The folder the screenshots go to (<build>/test-output).
QString TestOutputFolder();
