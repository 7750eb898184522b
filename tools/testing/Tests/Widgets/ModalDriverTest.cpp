// The modal-dialog driver and the screenshot helper that the widget tests
// use, and the page scripts/screenshots makes of the screenshots.
#include <gtest/gtest-spi.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

#include "ModalDriver.h"
#include "TestSandbox.h"
#include "TestScreenshot.h"

namespace {

QString ReadAll(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty text, and the page checks then fail.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

}  // namespace

// A dialog whose button opens an error box over it; the driver handles the
// box, then comes back to the dialog as a fresh modal widget.
TEST(ModalDriver, FollowsADialogAnErrorBoxOverItAndTheDialogAgain)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Settings"));
    auto* check = new QPushButton(QStringLiteral("Check"), &dialog);
    (new QVBoxLayout(&dialog))->addWidget(check);
    int boxAnswer = -1;
    // QMessageBox::warning runs its own modal loop inside the click, so the box appears while the
    // dialog's exec is still running.
    QObject::connect(check, &QPushButton::clicked, [&] {
        boxAnswer = QMessageBox::warning(&dialog, QStringLiteral("Error"),
                                         QStringLiteral("The value is wrong."));
    });

    QStringList seen;
    ModalDriver driver;
    // Three steps are queued, each used for the next modal widget the driver meets, in order.
    driver
        .Then([&](QWidget* modal) {
            seen << modal->windowTitle();
            // Clicking Check opens the error box, which the next step receives.
            QTest::mouseClick(modal->findChild<QPushButton*>(), Qt::LeftButton);
        })
        .Then([&](QWidget* modal) {
            seen << modal->windowTitle();
            auto* box = qobject_cast<QMessageBox*>(modal);
            // ASSERT in a lambda returns only from the lambda, so the later checks are skipped if
            // the widget is not a message box.
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), QStringLiteral("The value is wrong."));
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        })
        .Then([&](QWidget* modal) {
            seen << modal->windowTitle();
            // Escape rejects the dialog, hence Rejected from exec below.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));

    // "Settings" appears twice because the dialog is met again once the box has closed.
    EXPECT_EQ(seen, (QStringList{"Settings", "Error", "Settings"}));
    EXPECT_EQ(boxAnswer, int(QMessageBox::Ok));
    EXPECT_EQ(driver.StepsRun(), 3);
    EXPECT_TRUE(driver.Finished());
    EXPECT_FALSE(driver.WatchdogFired());
}

TEST(ModalDriver, TwoDialogsInARowTakeOneStepEach)
{
    ModalDriver driver;
    driver.Then([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); })
        .Then([](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); });
    QDialog first;
    QDialog second;
    // Each exec blocks until its step closes the dialog, so the steps are used one per dialog.
    EXPECT_EQ(first.exec(), int(QDialog::Rejected));
    EXPECT_EQ(second.exec(), int(QDialog::Accepted));
    EXPECT_EQ(driver.StepsRun(), 2);
}

// The same dialog run again at once, before the driver looked, is a fresh
// dialog with a step of its own.
TEST(ModalDriver, ADialogRunTwiceTakesOneStepPerRun)
{
    ModalDriver driver;
    driver.Then([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); })
        .Then([](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); });
    QDialog dialog;
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
    // The second exec of the same object counts as a new modal run and takes the second step.
    EXPECT_EQ(dialog.exec(), int(QDialog::Accepted));
    EXPECT_EQ(driver.StepsRun(), 2);
    EXPECT_FALSE(driver.WatchdogFired());
}

TEST(ModalDriver, StepsThatNeverRanFailTheTest)
{
    // The driver leaves scope inside the block with its step unused; the block must record exactly
    // one non-fatal failure containing this text.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalDriver driver;
            driver.Then([](QWidget*) {});
        },
        "1 step(s) never ran");
}

// Run only by the test below, in a process of its own: a dialog nobody
// closes, then a second one after the watchdog.
TEST(ModalDriverChild, DISABLED_NeverClosingDialog)
{
    // 300 ms matches the "watchdog after 300 ms" text the parent test expects.
    ModalDriver driver(300);
    // The step does nothing, so only the watchdog can end this dialog.
    driver.Then([](QWidget*) {});
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Never closes"));
    dialog.resize(200, 100);
    dialog.exec();
    QDialog later;
    // A second dialog after the watchdog must also end, or the child would not finish within the
    // parent's 120-second wait.
    later.exec();
}

// Also run by the test below: a step whose check fails; its dialog is closed
// at once, not by the watchdog.
TEST(ModalDriverChild, DISABLED_FailingStep)
{
    ModalDriver driver;
    // Fails on purpose: the modal widget is never null here.
    driver.Then([](QWidget* modal) { EXPECT_EQ(modal, nullptr) << "a wrong check"; });
    QDialog dialog;
    // Rejected shows the dialog was ended after the failure, and the printed line lets the parent
    // see that.
    if (dialog.exec() == QDialog::Rejected)
        std::printf("dialog closed after the failing step\n");
}

TEST(ModalDriver, WatchdogAndFailingStepsEndTheirDialogsAndLeaveScreenshots)
{
    // Names follow SaveScreenshot's <Suite>.<Test>-<suffix>.png pattern; old files are removed
    // first so stale ones cannot pass the checks.
    const QString prefix = TestOutputFolder() + "/ModalDriverChild.DISABLED_";
    const QString watchdogShot = prefix + "NeverClosingDialog-watchdog-1.png";
    const QString failureShot = prefix + "FailingStep-failure-1.png";
    QFile::remove(watchdogShot);
    QFile::remove(failureShot);
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The executable reruns itself with only the disabled child tests, so a hung dialog or a
    // failure there cannot spoil this process.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ModalDriverChild.*", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForFinished(120000)) << "the dialogs were not ended";
    const std::string output = QString::fromUtf8(child.readAll()).toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    // RUN_ALL_TESTS gives 1 when any test failed, and both child tests are meant to fail.
    EXPECT_EQ(child.exitCode(), 1) << output;
    using ::testing::HasSubstr;
    using ::testing::Not;
    EXPECT_THAT(output, HasSubstr("ModalDriver: watchdog after 300 ms: 0 step(s) waiting, "
                                  "modal widget: QDialog \"Never closes\""));
    EXPECT_THAT(output, HasSubstr("[  FAILED  ] ModalDriverChild.DISABLED_NeverClosingDialog"));
    EXPECT_THAT(output, HasSubstr("a wrong check"));
    EXPECT_THAT(output, HasSubstr("dialog closed after the failing step"));
    EXPECT_THAT(output, HasSubstr("[  FAILED  ] ModalDriverChild.DISABLED_FailingStep"));
    // The failing step's dialog must not have waited for a 10000 ms watchdog.
    EXPECT_THAT(output, Not(HasSubstr("watchdog after 10000 ms")));
    // The watchdog shot has the 200 by 100 size the child gave its dialog.
    EXPECT_EQ(QImage(watchdogShot).size(), QSize(200, 100)) << watchdogShot.toStdString();
    EXPECT_FALSE(QImage(failureShot).isNull()) << failureShot.toStdString();
}

TEST(Screenshot, NamedAfterTheTestAndKept)
{
    QLabel label(QStringLiteral("Screenshot"));
    label.resize(120, 40);
    label.show();
    const QString path = SaveScreenshot(&label, QStringLiteral("label"));
    EXPECT_EQ(path, TestOutputFolder() + "/Screenshot.NamedAfterTheTestAndKept-label.png");
    const QImage image(path);
    EXPECT_EQ(image.size(), QSize(120, 40));
    EXPECT_EQ(SaveScreenshot(&label),
              TestOutputFolder() + "/Screenshot.NamedAfterTheTestAndKept.png");
    EXPECT_TRUE(SaveScreenshot(nullptr).isEmpty());
}

TEST(Screenshot, ScriptWritesOnePageOfThemAll)
{
    const QString folder = QString::fromStdString(TestSandboxRoot()) + "/shots";
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(folder + "/B.second.png"));
    // The angle brackets check that the page escapes names, as the &lt; and &gt; searches below
    // expect.
    ASSERT_TRUE(image.save(folder + "/A.first<1>.png"));
    // A file not ending in .png must stay off the page even though its bytes are an image.
    QFile::copy(folder + "/B.second.png", folder + "/notes.txt");

    QProcess script;
    // The script gets the folder as its only argument and prints the page's path.
    script.start(QStringLiteral("python3"), {QString::fromUtf8(SCREENSHOTS_SCRIPT), folder});
    ASSERT_TRUE(script.waitForFinished(60000));
    EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(script.readAllStandardOutput()).trimmed(),
              folder + "/index.html");

    const QString page = ReadAll(folder + "/index.html");
    const int first = page.indexOf("<img src=\"A.first&lt;1&gt;.png\"");
    const int second = page.indexOf("<img src=\"B.second.png\"");
    EXPECT_GE(first, 0) << page.toStdString();
    // A sorts before B, so the page is expected to list the images in name order.
    EXPECT_GT(second, first);
    EXPECT_TRUE(page.contains("<figcaption>A.first&lt;1&gt;</figcaption>"));
    EXPECT_FALSE(page.contains("notes.txt"));
}
