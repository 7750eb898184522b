// The password windows: what they show, the user's entries through real
// input, the create dialog's mismatch loop, the byte form, the width rule
// and the saved geometry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "GBuffer.h"
#include "GEncoding.h"
#include "GQStringSupport.h"
#include "GQUICreatePasswordDialog.h"
#include "GQUINativeWindow.h"
#include "GQUIPasswordWindow.h"
#include "GString.h"
#include "GUserMessage.h"
#include "KitRunTest.h"
#include "ModalDriver.h"
#include "TestScreenshot.h"

namespace {

using KitTest::HookLetters;
using KitTest::HeardHooks;

// The error boxes shown through the installed service.
struct ShownError {
    // Title and text are stored as UTF-8 so tests can compare them with string literals.
    std::string title;
    std::string text;
};
// Shared by RecordingMessages and the tests, and cleared in each test's SetUp.
std::vector<ShownError> gErrors;

class RecordingMessages : public GUserMessage {
public:
    // Records the call and returns at once, so no real error box blocks the run loop between
    // dialogs.
    void ShowErrorMessage(const GString& title, const GString& text) const override
    {
        gErrors.push_back({GQStringSupport::ToQString(title).toStdString(),
                           GQStringSupport::ToQString(text).toStdString()});
    }
};

std::string Utf8(const GString& text)
{
    // Converts through QString so a GString can be compared with a std::string literal.
    return GQStringSupport::ToQString(text).toStdString();
}

enum class Answer { Ok, Cancel, Escape };

// Types into the focused edit (where the user's typing goes), then answers.
void TypeAndAnswer(QWidget* modal, const QString& text, Answer answer)
{
    // Keys go to whatever has focus, as the user's typing would. If nothing has focus, the ASSERT
    // returns from this helper before anything is typed or answered.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClicks(focused, text);
    auto* buttons = modal->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    switch (answer) {
    case Answer::Ok: QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton); break;
    case Answer::Cancel:
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        break;
    // Escape is sent to the focused edit, and the dialog is left to treat it as a rejection.
    case Answer::Escape: QTest::keyClick(focused, Qt::Key_Escape); break;
    }
}

// The hidden entries of a window, top to bottom.
QList<QLineEdit*> Edits(QWidget* modal)
{
    // Sorted by vertical position, so index 0 is the topmost edit whatever order findChildren
    // gives.
    QList<QLineEdit*> edits = modal->findChildren<QLineEdit*>();
    std::sort(edits.begin(), edits.end(),
              [](QLineEdit* a, QLineEdit* b) { return a->y() < b->y(); });
    return edits;
}

// The icon label shows the style's information icon.
bool ShowsInformationIcon(QWidget* modal)
{
    // Renders the style's information icon at 40 by 40 and looks for a label whose pixmap matches
    // it pixel for pixel. A label without a pixmap gives a null image that never matches.
    const QImage expected = modal->style()
                                ->standardIcon(QStyle::SP_MessageBoxInformation)
                                .pixmap(40, 40, QIcon::Normal, QIcon::Off)
                                .toImage();
    for (QLabel* label : modal->findChildren<QLabel*>())
        if (label->pixmap(Qt::ReturnByValue).toImage() == expected)
            return true;
    return false;
}

class GQUIPasswordWindowTest : public KitTest::RunningKitTest {
protected:
    void SetUp() override
    {
        KitTest::RunningKitTest::SetUp();
        // gErrors is global, so records from an earlier test would otherwise inflate the error
        // counts.
        gErrors.clear();
    }
};

// One run of the unlock window: the text typed, how the window is answered, the expected return
// value, and the expected password.
struct PasswordCase {
    const char* typed;
    Answer answer;
    bool accepted;
    const char* password;
};

TEST_F(GQUIPasswordWindowTest, AnswersWithTheTypedPasswordOnlyAfterOk)
{
    const PasswordCase cases[] = {
        {"", Answer::Ok, true, ""},  // nothing forbids an empty password
        {"Open Sesame 1", Answer::Ok, true, "Open Sesame 1"},
        {"typed", Answer::Cancel, false, ""},
        {"typed", Answer::Escape, false, ""},
    };
    for (const PasswordCase& c : cases) {
        // Hook records accumulate across the loop, so they are cleared for each case.
        HeardHooks().clear();
        HWND shown = nullptr;
        ModalDriver driver;
        // The driver runs this lambda once the modal window is up, inside GQUIRunPasswordWindow's
        // own loop.
        driver.Then([&](QWidget* modal) {
            ASSERT_NE(qobject_cast<GQUIPasswordWindow*>(modal), nullptr);
            // The native handle is kept so the hook records can be matched to this window after it
            // has closed.
            shown = GQUINativeWindow::GetHandle(modal);
            EXPECT_EQ(modal->windowTitle(), QStringLiteral("Unlock"));
            const QList<QLineEdit*> edits = Edits(modal);
            ASSERT_EQ(edits.size(), 1);
            EXPECT_EQ(QApplication::focusWidget(), edits[0]);
            EXPECT_EQ(edits[0]->echoMode(), QLineEdit::Password);
            EXPECT_TRUE(ShowsInformationIcon(modal));
            // The window is parented to the host's widget, not left top-level.
            EXPECT_EQ(modal->parentWidget(), GQUILayer::GetHostParentWidget());
            TypeAndAnswer(modal, QString::fromUtf8(c.typed), c.answer);
        });
        // It starts non-empty so the test can see it overwritten, including being emptied on
        // Cancel and Escape.
        GString password("left over");
        EXPECT_EQ(GQUIRunPasswordWindow(GString("Unlock"), GString("The archive is locked."), password),
                  c.accepted)
            << c.typed;
        EXPECT_EQ(Utf8(password), c.password) << c.typed;
        EXPECT_TRUE(driver.Finished());
        // Exactly the two hook letters of one modal pair are expected. The size guard below keeps
        // the indexing safe when this check has already failed.
        EXPECT_EQ(HookLetters(), "be") << "one modal pair";
        if (HeardHooks().size() == 2) {
            EXPECT_EQ(HeardHooks()[0].window, shown);
            EXPECT_EQ(HeardHooks()[1].window, shown);
        }
    }
}

TEST_F(GQUIPasswordWindowTest, TheByteFormGivesAsciiWithTheDefaultCharacter)
{
    ModalDriver driver;
    driver.Then([](QWidget* modal) {
        QWidget* edit = QApplication::focusWidget();
        QTest::keyClicks(edit, QStringLiteral("ab"));
        // The accented letter goes in as one key event carrying U+00E9, because the edit must hold
        // a character outside ASCII.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Eacute, QString(QChar(0xE9)),
                            Qt::NoModifier);
        QTest::keyClicks(edit, QStringLiteral("c"));
        EXPECT_EQ(Edits(modal)[0]->text(), QString::fromUtf8("ab\xC3\xA9" "c"));
        TypeAndAnswer(modal, QString(), Answer::Ok);
    });
    GBuffer bytes("stale");
    EXPECT_TRUE(GQUIRunPasswordWindow(GString("Unlock"), GString("Password"), bytes));
    // The byte form writes GEncoding's default character in place of the accented letter. This
    // gives four bytes: "a", "b", the default character, "c".
    const std::string expected = std::string("ab") + GEncoding::GetDefaultCharacter() + "c";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.GetPtr()), size_t(bytes.GetLength())),
              expected);

    driver.Then([](QWidget* modal) { TypeAndAnswer(modal, QStringLiteral("x"), Answer::Cancel); });
    EXPECT_FALSE(GQUIRunPasswordWindow(GString("Unlock"), GString("Password"), bytes));
    // On Cancel the buffer is emptied to length 0, not left holding the earlier bytes.
    EXPECT_EQ(bytes.GetLength(), 0);
}

TEST_F(GQUIPasswordWindowTest, EntriesDifferingInCaseShowOneErrorThenAFreshDialog)
{
    // Routes error boxes to gErrors so the mismatch message can be read.
    GUserMessage::SetInstance(new RecordingMessages);
    QPointer<QWidget> first;
    ModalDriver driver;
    driver
        .Then([&](QWidget* modal) {
            ASSERT_NE(qobject_cast<GQUICreatePasswordDialog*>(modal), nullptr);
            first = modal;
            const QList<QLineEdit*> edits = Edits(modal);
            ASSERT_EQ(edits.size(), 2);
            EXPECT_EQ(QApplication::focusWidget(), edits[0]);
            EXPECT_EQ(edits[1]->echoMode(), QLineEdit::Password);
            EXPECT_TRUE(ShowsInformationIcon(modal));
            QTest::keyClicks(edits[0], QStringLiteral("Secret"));
            QTest::keyClicks(edits[1], QStringLiteral("secret"));
            // The entries differ only in the case of the first letter, which is enough for
            // PasswordsMatch to return false.
            EXPECT_FALSE(static_cast<GQUICreatePasswordDialog*>(modal)->PasswordsMatch());
            // OK on a mismatch shows the error, then a second dialog with both fields empty.
            // Cancelling that one makes the whole call return false with an empty password.
            TypeAndAnswer(modal, QString(), Answer::Ok);
        })
        .Then([&](QWidget* modal) {
            EXPECT_TRUE(first.isNull()) << "the first dialog is deleted after its run";
            ASSERT_NE(qobject_cast<GQUICreatePasswordDialog*>(modal), nullptr);
            EXPECT_EQ(gErrors.size(), 1u) << "the error came between the dialogs";
            for (QLineEdit* edit : Edits(modal))
                EXPECT_TRUE(edit->text().isEmpty());
            TypeAndAnswer(modal, QString(), Answer::Cancel);
        });
    GString password("left over");
    EXPECT_FALSE(GQUIRunCreatePasswordDialog(GString("New password"), GString("Choose one."),
                                             password));
    EXPECT_EQ(Utf8(password), "");
    EXPECT_TRUE(driver.Finished());
    ASSERT_EQ(gErrors.size(), 1u);
    EXPECT_EQ(gErrors[0].title, "Wrong confirm");
    EXPECT_EQ(gErrors[0].text, "Passwords do not match");
    // Each dialog gives its own modal pair, so two dialogs give "bebe".
    EXPECT_EQ(HookLetters(), "bebe") << "one modal pair per dialog";
}

TEST_F(GQUIPasswordWindowTest, MatchingEntriesAfterAMismatchGiveThePassword)
{
    // Installed again so this test's errors are recorded whatever an earlier test installed.
    GUserMessage::SetInstance(new RecordingMessages);
    // Builds a driver step that types the password into the top edit and the confirmation into the
    // one below, then presses OK.
    auto type = [](const QString& password, const QString& confirm) {
        return [password, confirm](QWidget* modal) {
            const QList<QLineEdit*> edits = Edits(modal);
            ASSERT_EQ(edits.size(), 2);
            QTest::keyClicks(edits[0], password);
            QTest::keyClicks(edits[1], confirm);
            TypeAndAnswer(modal, QString(), Answer::Ok);
        };
    };
    ModalDriver driver;
    // "one" against "one " does not match, which gives one error. The second dialog's matching
    // pair "Two 2" is accepted.
    driver.Then(type(QStringLiteral("one"), QStringLiteral("one "))).Then(type(QStringLiteral("Two 2"), QStringLiteral("Two 2")));
    GString password;
    EXPECT_TRUE(GQUIRunCreatePasswordDialog(GString("New password"), GString("Choose one."),
                                            password));
    EXPECT_EQ(Utf8(password), "Two 2");
    EXPECT_EQ(gErrors.size(), 1u) << "trailing blanks count: no trimming";

    // Matching empty entries are accepted. The password reused from the earlier call becomes
    // empty, and no new error is shown.
    driver.Then(type(QString(), QString()));
    EXPECT_TRUE(GQUIRunCreatePasswordDialog(GString("New password"), GString("Choose one."),
                                            password));
    EXPECT_EQ(Utf8(password), "");
    EXPECT_EQ(gErrors.size(), 1u);
}

// A title wider than the controls makes the window its width plus 80; a
// short one leaves the layout's size. Both sizes are fixed.
TEST_F(GQUIPasswordWindowTest, AWideTitleWidensTheWindow)
{
    const GString wide("A title of a password window that is much wider than its few controls");
    const GString narrow("Key");
    GQUIPasswordWindow wideWindow(wide, GString("Message"));
    GQUICreatePasswordDialog wideDialog(wide, GString("Message"));
    GQUIPasswordWindow narrowWindow(narrow, GString("Message"));
    GQUICreatePasswordDialog narrowDialog(narrow, GString("Message"));
    for (QDialog* window : std::vector<QDialog*>{&wideWindow, &wideDialog}) {
        const int titleWidth = window->fontMetrics().horizontalAdvance(window->windowTitle());
        // The qualified call runs QDialog's own sizeHint, skipping any override in the subclass.
        // For the wide title, the title width plus 80 exceeds that hint.
        EXPECT_GT(titleWidth + 80, window->QDialog::sizeHint().width());
        EXPECT_EQ(window->width(), titleWidth + 80);
        // Equal minimum and maximum sizes mean the window cannot be resized.
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
    }
    for (QDialog* window : std::vector<QDialog*>{&narrowWindow, &narrowDialog}) {
        EXPECT_EQ(window->width(), window->QDialog::sizeHint().width());
        // For "Key" the layout's hint is wider than the title width plus 80, so the hint wins.
        EXPECT_GT(window->width(),
                  window->fontMetrics().horizontalAdvance(window->windowTitle()) + 80);
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        EXPECT_FALSE(window->isSizeGripEnabled());
    }
}

TEST_F(GQUIPasswordWindowTest, BothWindowsKeepTheirGeometryAndAreShown)
{
    ModalDriver driver;
    driver
        .Then([](QWidget* modal) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("hidden"));
            // A screenshot is taken while the typed password is masked in the edit.
            EXPECT_FALSE(SaveScreenshot(modal, QStringLiteral("password")).isEmpty());
            TypeAndAnswer(modal, QString(), Answer::Ok);
        })
        .Then([](QWidget* modal) {
            const QList<QLineEdit*> edits = Edits(modal);
            ASSERT_EQ(edits.size(), 2);
            QTest::keyClicks(edits[0], QStringLiteral("new"));
            QTest::keyClicks(edits[1], QStringLiteral("new"));
            EXPECT_FALSE(SaveScreenshot(modal, QStringLiteral("create")).isEmpty());
            TypeAndAnswer(modal, QString(), Answer::Ok);
        });
    GString password;
    EXPECT_TRUE(GQUIRunPasswordWindow(GString("Open the package"),
                                      GString("Type the password of \"Proofs\"."), password));
    EXPECT_TRUE(GQUIRunCreatePasswordDialog(GString("Protect the package"),
                                            GString("Type a new password twice."), password));
    EXPECT_EQ(Utf8(password), "new");
    // Each class stores its geometry under its own key in the settings file.
    EXPECT_TRUE(SettingsFileHolds(QStringLiteral("Geometry/GQUIPasswordWindow")));
    EXPECT_TRUE(SettingsFileHolds(QStringLiteral("Geometry/GQUICreatePasswordDialog")));
}

}  // namespace
