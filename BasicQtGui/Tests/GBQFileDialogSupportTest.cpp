// The file-dialog functions driven as a user would, on a folder tree in the
// test's sandbox.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "GBQFileDialogSupport.h"
#include "ModalDriver.h"
#include "TestSandbox.h"
#include "TestScreenshot.h"

namespace {

// <sandbox>/tree with a/one.txt, a/pic.pdf, b/two.txt and c/sub.
class GBQFileDialogSupportTest : public ::testing::Test {
protected:
    // Builds the tree under the sandbox root. mkpath makes c and c/sub in one call, and each file
    // is created empty by opening it for writing; it is closed when out leaves scope at the end of
    // each pass. Folder c holds only its subfolder.
    void SetUp() override
    {
        mTree = QString::fromStdString(TestSandboxRoot()) + "/tree";
        for (const char* folder : {"a", "b", "c/sub"})
            ASSERT_TRUE(QDir().mkpath(Path(folder)));
        for (const char* file : {"a/one.txt", "a/pic.pdf", "b/two.txt"}) {
            QFile out(Path(file));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        }
    }

    QString Path(const QString& relative) const { return mTree + "/" + relative; }

    QString mTree;
};

// Returns the modal widget as a file dialog. Otherwise it returns null, with a failure that names
// the widget's class, or "none" when nothing was shown; every caller stops on null.
QFileDialog* AsFileDialog(QWidget* modal)
{
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    EXPECT_NE(dialog, nullptr) << (modal ? modal->metaObject()->className() : "none");
    return dialog;
}

// The built dialogs have a title bar with a close button only.
void ExpectCloseButtonOnly(QWidget* dialog)
{
    const Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // None of the three other title-bar buttons may be asked for.
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowContextHelpButtonHint));
}

// Looks up the button box of Qt's own dialog by its object name and returns its first button with
// the accept role. It returns null if the box or such a button is missing, which TypeAndAccept
// treats as a failure.
QPushButton* AcceptButton(QFileDialog* dialog)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!buttons)
        return nullptr;
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(button);
    return nullptr;
}

// Pastes a name into the dialog's file name field and presses Return, as a
// user who gives a name instead of clicking through the list. Pasted, not
// typed key by key: on its way a typed path names its folders ("a" of
// "a/pic.pdf"), which the dialog selects in its list as they appear and,
// without keyboard focus on the field, keeps selected, so that Return would
// open the folder instead. The dialog's folder model fills on a thread of
// its own: like the user, the step waits until the dialog knows the name
// (its accept button is enabled), and dismisses the completion list that
// may have popped up, which would take the Return.
void TypeAndAccept(QFileDialog* dialog, const QString& text)
{
    ASSERT_NE(dialog, nullptr);
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    QPushButton* accept = AcceptButton(dialog);
    ASSERT_NE(accept, nullptr);
    QGuiApplication::clipboard()->setText(text);
    // Ctrl+A first selects the whole field, so the paste replaces any name already in it instead
    // of adding to it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(edit->text(), text);
    // Waits up to 5000 ms; on timeout the test fails but still presses Return.
    EXPECT_TRUE(QTest::qWaitFor([accept] { return accept->isEnabled(); }, 5000))
        << "the dialog does not take " << text.toStdString();
    if (QCompleter* completer = edit->completer())
        completer->popup()->hide();
    QTest::keyClick(edit, Qt::Key_Return);
}

void Cancel(QWidget* dialog)
{
    QTest::keyClick(dialog, Qt::Key_Escape);
}

// A step that checks the dialog starts in `folder` and cancels it.
ModalDriver::Step ExpectStartAndCancel(const QString& folder)
{
    // The step runs later, when the driver meets the dialog, so folder is captured by value rather
    // than by reference to this function's argument.
    return [folder](QWidget* modal) {
        QFileDialog* dialog = AsFileDialog(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->directory().absolutePath(), folder);
        Cancel(dialog);
    };
}

}  // namespace

TEST_F(GBQFileDialogSupportTest, NextDialogStartsInTheFolderOfTheChosenFileUntilOneIsChosen)
{
    ModalDriver driver;
    // The steps are queued before the calls they answer, one per dialog, in the order the dialogs
    // are shown.
    driver
        .Then([&](QWidget* modal) {
            QFileDialog* dialog = AsFileDialog(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Open a text"));
            ExpectCloseButtonOnly(dialog);
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(dialog->nameFilters(), QStringList{"Text (*.txt)"});
            EXPECT_EQ(dialog->directory().absolutePath(), Path("a"));
            SaveScreenshot(dialog, QStringLiteral("open"));
            // A full path outside the start folder a. The dialog takes it, the call returns it,
            // and b becomes the next start folder.
            TypeAndAccept(dialog, Path("b/two.txt"));
        })
        .Then(ExpectStartAndCancel(Path("b")))
        .Then(ExpectStartAndCancel(Path("b")));

    EXPECT_EQ(GBQFileDialogSupport::getOpenFileName(nullptr, QStringLiteral("Open a text"),
                                                    Path("a"), QStringLiteral("Text (*.txt)")),
              Path("b/two.txt"));
    // Empty start folders: the folder of the chosen file, still after a cancel.
    EXPECT_TRUE(GBQFileDialogSupport::getOpenFileName(nullptr, QStringLiteral("Open"), QString(),
                                                      QStringLiteral("Text (*.txt)"))
                    .isEmpty());
    // The first of these calls is cancelled in b and the second still starts in b, so a cancel
    // leaves the remembered folder where it was.
    EXPECT_TRUE(GBQFileDialogSupport::getOpenFileName(nullptr, QStringLiteral("Open"), QString(),
                                                      QStringLiteral("Text (*.txt)"))
                    .isEmpty());
    // Three steps run for three calls, so each call met one step.
    EXPECT_EQ(driver.StepsRun(), 3);
}

TEST_F(GBQFileDialogSupportTest, GivenStartFolderWinsOverTheLastFolder)
{
    ModalDriver driver;
    driver.Then([&](QWidget* modal) { TypeAndAccept(AsFileDialog(modal), Path("b/two.txt")); })
        .Then(ExpectStartAndCancel(Path("c")));
    // This call chooses b/two.txt, which makes b the remembered folder, yet the next call's dialog
    // opens in its given start folder c.
    GBQFileDialogSupport::getOpenFileName(nullptr, QStringLiteral("Open"), Path("a"));
    GBQFileDialogSupport::getOpenFileName(nullptr, QStringLiteral("Open"), Path("c"));
}

TEST_F(GBQFileDialogSupportTest, FolderChooserGivesTheFolderWithoutTrailingSlashAndTheRootWhole)
{
    ModalDriver driver;
    driver
        .Then([&](QWidget* modal) {
            QFileDialog* dialog = AsFileDialog(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose a folder"));
            ExpectCloseButtonOnly(dialog);
            EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
            EXPECT_EQ(dialog->directory().absolutePath(), mTree);
            SaveScreenshot(dialog, QStringLiteral("folder"));
            // A path relative to the start folder, with a trailing slash; the call returns it
            // absolute and without the slash.
            TypeAndAccept(dialog, QStringLiteral("c/sub/"));
        })
        // The chosen folder itself is the next start folder.
        .Then(ExpectStartAndCancel(Path("c/sub")))
        .Then([](QWidget* modal) { TypeAndAccept(AsFileDialog(modal), QStringLiteral("/")); })
        .Then(ExpectStartAndCancel(QStringLiteral("/")));

    EXPECT_EQ(GBQFileDialogSupport::getExistingDirectory(
                  nullptr, QStringLiteral("Choose a folder"), mTree),
              Path("c/sub"));
    // With no start folder, the dialog opens in c/sub, the folder just chosen, and the cancel
    // gives an empty result.
    EXPECT_TRUE(GBQFileDialogSupport::getExistingDirectory(nullptr, QStringLiteral("Again"))
                    .isEmpty());
    EXPECT_EQ(GBQFileDialogSupport::getExistingDirectory(nullptr, QStringLiteral("Root"), mTree),
              QStringLiteral("/"));
    // An open-file dialog with no start folder opens at the root just chosen by the folder
    // chooser, so both kinds of call share one remembered folder.
    GBQFileDialogSupport::getOpenFileName(nullptr, QStringLiteral("Open"));
    EXPECT_EQ(driver.StepsRun(), 4);
}

TEST_F(GBQFileDialogSupportTest, SelectedFilterIsWrittenBackWhenAskedFor)
{
    const QString filters = QStringLiteral("Text (*.txt);;PDF (*.pdf)");
    // Moves the type box down one entry, from the text filter to the PDF filter, then chooses the
    // PDF file.
    const auto choosePdf = [&](QWidget* modal) {
        QFileDialog* dialog = AsFileDialog(modal);
        ASSERT_NE(dialog, nullptr);
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        QTest::keyClick(types, Qt::Key_Down);
        EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("PDF (*.pdf)"));
        TypeAndAccept(dialog, Path("a/pic.pdf"));
    };
    ModalDriver driver;
    // Two PDF choices and a cancel answer the three calls below.
    driver.Then(choosePdf).Then(choosePdf).Then([](QWidget* modal) { Cancel(modal); });

    QString selected;
    EXPECT_EQ(GBQFileDialogSupport::getOpenFileName(nullptr, QStringLiteral("Open"), mTree,
                                                    filters, &selected),
              Path("a/pic.pdf"));
    EXPECT_EQ(selected, QStringLiteral("PDF (*.pdf)"));

    // A null filter pointer is allowed, and the call still returns the chosen file.
    EXPECT_EQ(GBQFileDialogSupport::getOpenFileName(nullptr, QStringLiteral("Open"), mTree,
                                                    filters, nullptr),
              Path("a/pic.pdf"));

    // A cancelled dialog must leave the caller's string as it was.
    selected = QStringLiteral("unchanged");
    EXPECT_TRUE(GBQFileDialogSupport::getOpenFileName(nullptr, QStringLiteral("Open"), mTree,
                                                      filters, &selected)
                    .isEmpty());
    EXPECT_EQ(selected, QStringLiteral("unchanged"));
}

TEST_F(GBQFileDialogSupportTest, OpenFileNameListGivesOneFile)
{
    ModalDriver driver;
    driver
        .Then([&](QWidget* modal) {
            QFileDialog* dialog = AsFileDialog(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Open some"));
            ExpectCloseButtonOnly(dialog);
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            SaveScreenshot(dialog, QStringLiteral("list"));
            // A bare name is taken in the start folder a.
            TypeAndAccept(dialog, QStringLiteral("one.txt"));
        })
        .Then([](QWidget* modal) { Cancel(modal); })
        .Then(ExpectStartAndCancel(Path("a")));

    QString selected;
    // With one file chosen, the list holds one absolute path, and the filter pointer gets the only
    // filter given.
    EXPECT_EQ(GBQFileDialogSupport::getOpenFileNameList(nullptr, QStringLiteral("Open some"),
                                                        Path("a"), QStringLiteral("Text (*.txt)"),
                                                        &selected),
              QStringList{Path("a/one.txt")});
    EXPECT_EQ(selected, QStringLiteral("Text (*.txt)"));
    // Cancelled, so the list is empty.
    EXPECT_TRUE(
        GBQFileDialogSupport::getOpenFileNameList(nullptr, QStringLiteral("Open some"), mTree)
            .isEmpty());
    // Starts in a, the folder of the chosen file, even though the list dialog after it was
    // cancelled.
    GBQFileDialogSupport::getOpenFileName(nullptr, QStringLiteral("Open"));
}

// Qt has no native dialog on the offscreen platform: the save dialog is Qt's
// own, driven like the others.
TEST_F(GBQFileDialogSupportTest, SaveDialogGivesTheNewPathAndMovesTheLastFolder)
{
    ModalDriver driver;
    driver
        .Then([&](QWidget* modal) {
            QFileDialog* dialog = AsFileDialog(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save as"));
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(dialog->directory().absolutePath(), Path("b"));
            SaveScreenshot(dialog, QStringLiteral("save"));
            // A new name in b; the file does not exist yet, and the save dialog takes it anyway.
            TypeAndAccept(dialog, QStringLiteral("new.txt"));
        })
        .Then(ExpectStartAndCancel(Path("b")))
        .Then([](QWidget* modal) { Cancel(modal); });

    QString selected;
    EXPECT_EQ(GBQFileDialogSupport::getSaveFileName(nullptr, QStringLiteral("Save as"),
                                                    Path("b"), QStringLiteral("Text (*.txt)"),
                                                    &selected),
              Path("b/new.txt"));
    EXPECT_EQ(selected, QStringLiteral("Text (*.txt)"));
    // Starts in b, because the saved file's folder is now the remembered folder.
    GBQFileDialogSupport::getOpenFileName(nullptr, QStringLiteral("Open"));
    // The third step cancels this dialog, so the result is empty.
    EXPECT_TRUE(
        GBQFileDialogSupport::getSaveFileName(nullptr, QStringLiteral("Save as"), Path("a"))
            .isEmpty());
    EXPECT_EQ(driver.StepsRun(), 3);
}
