/*
 * Saves a widget's grab as a PNG named after the running GoogleTest test. SaveScreenshot joins the
 * suite name, test name and optional suffix and makes them one file name. It then writes the file
 * into the folder that FRAMEWORK_TEST_OUTPUT_DIR fixes at compile time.
 */
#include "TestScreenshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace {

// Parameterised tests have "/" in their names; keep the name one file name.
QString FileNameOf(const QString& name)
{
    QString safe = name;
    for (QChar& c : safe)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            c = QLatin1Char('_');
    return safe;
}

QString RunningTestName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return QStringLiteral("NoTest");
    return QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') +
           QString::fromUtf8(info->name());
}

}  // namespace

QString TestOutputFolder()
{
    return QString::fromUtf8(FRAMEWORK_TEST_OUTPUT_DIR);
}

QString SaveScreenshot(QWidget* widget, const QString& suffix)
{
    // A null widget or a folder that cannot be made gives an empty path before anything is
    // grabbed.
    if (!widget || !QDir().mkpath(TestOutputFolder()))
        return QString();
    QString name = RunningTestName();
    if (!suffix.isEmpty())
        name += QLatin1Char('-') + suffix;
    // Suite "Screenshot", test "NamedAfterTheTestAndKept" and suffix "label" give
    // <folder>/Screenshot.NamedAfterTheTestAndKept-label.png.
    const QString path = TestOutputFolder() + QLatin1Char('/') + FileNameOf(name) +
                         QStringLiteral(".png");
    if (!widget->grab().save(path, "PNG"))
        return QString();
    return path;
}
