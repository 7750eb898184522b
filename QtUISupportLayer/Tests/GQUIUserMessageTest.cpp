// The kit's user-message service: its four message boxes driven by the
// user, the alerts of up to four buttons, the preference message, the
// password slots and the slots that stay the base's.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "GBuffer.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "GQStringSupport.h"
#include "GQUILayer.h"
#include "GQUINativeWindow.h"
#include "GQUIShowAlert.h"
#include "GQUIUserMessage.h"
#include "GString.h"
#include "GTable.h"
#include "KitRunTest.h"
#include "KitTestSupport.h"
#include "ModalDriver.h"
#include "PWin32FileSystemImp.h"
#include "TestScreenshot.h"

namespace {

using KitTest::HeardHooks;
using KitTest::HookLetters;

// The kit's service as a value of the test's own, while another is installed.
class KitMessages : public GQUIUserMessage {
public:
    // A concrete subclass of the kit's service, so a test can build its own copy on the stack
    // while a different service stays installed.
    ~KitMessages() override = default;
};

// A service that records the warnings it is asked for.
std::vector<std::string> gWarnings;
class RecordingMessages : public GUserMessage {
public:
    // Records only the title and answers cOK without showing anything.
    Result ShowWarningMessage(const GString& title, const GString&) const override
    {
        gWarnings.push_back(GQStringSupport::ToQString(title).toStdString());
        return cOK;
    }
};

// EXPECT_NE records a failure without returning early, and names the widget's class or "none".
// Callers still have to check for null before using the result.
QMessageBox* AsBox(QWidget* modal)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    EXPECT_NE(box, nullptr) << (modal ? modal->metaObject()->className() : "none");
    return box;
}

enum class Press { Ok, Cancel, Yes, No, Escape, CloseButton };

// Each Press closes the box one way; CloseButton calls close(), as the title-bar button would.
void PressIn(QMessageBox* box, Press press)
{
    switch (press) {
    case Press::Ok: QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton); break;
    case Press::Cancel: QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton); break;
    case Press::Yes: QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton); break;
    case Press::No: QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton); break;
    case Press::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
    case Press::CloseButton: box->close(); break;
    }
}

// The visible buttons' texts, left to right.
QStringList ButtonTexts(QMessageBox* box)
{
    // QMessageBox's list order is not its layout order, so the buttons are sorted by x position.
    QList<QAbstractButton*> buttons = box->buttons();
    std::sort(buttons.begin(), buttons.end(),
              [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
    QStringList texts;
    for (QAbstractButton* button : buttons)
        texts << button->text();
    return texts;
}

class GQUIUserMessageTest : public KitTest::RunningKitTest {
protected:
    void SetUp() override
    {
        KitTest::RunningKitTest::SetUp();
        // Starts each test with no recorded warnings.
        gWarnings.clear();
    }

    const GUserMessage& Service() const { return GUserMessage::GetInstance(); }
};

TEST_F(GQUIUserMessageTest, TheKitStartInstalledTheService)
{
    EXPECT_NE(dynamic_cast<const GQUIUserMessage*>(&Service()), nullptr);
}

enum class Box { Info, Error, Warning, YesNo };

struct BoxCase {
    Box box;
    QMessageBox::Icon icon;
    std::vector<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton defaultButton;
};

// What each box shows, over the host's wrapper, in one hook pair with its
// own handle; a screenshot of each kind.
TEST_F(GQUIUserMessageTest, EachBoxShowsItsIconButtonsAndDefault)
{
    // Kept static so the capture-less lambda can return it. The provider makes the kit parent each
    // box to the host's wrapper.
    static HWND host = KitTest::MakeHostWindow();
    GQUILayer::SetHostWindowProvider([] { return host; });
    const BoxCase cases[] = {
        {Box::Info, QMessageBox::Information, {QMessageBox::Ok}, QMessageBox::Ok},
        {Box::Error, QMessageBox::Critical, {QMessageBox::Ok}, QMessageBox::Ok},
        {Box::Warning, QMessageBox::Warning, {QMessageBox::Ok, QMessageBox::Cancel}, QMessageBox::Ok},
        {Box::YesNo, QMessageBox::Question, {QMessageBox::Yes, QMessageBox::No}, QMessageBox::Yes},
    };
    // Indexed by the Box value, so the order must match the enum's.
    const char* names[] = {"info", "error", "warning", "yes-no"};
    for (const BoxCase& c : cases) {
        const char* name = names[int(c.box)];
        // Only this box's hooks are heard, so HookLetters is "b" while the box is shown and "be"
        // after it closes.
        HeardHooks().clear();
        HWND shown = nullptr;
        ModalDriver driver;
        driver.Then([&](QWidget* modal) {
            QMessageBox* box = AsBox(modal);
            ASSERT_NE(box, nullptr);
            // The box's own native handle, which both heard hooks must carry.
            shown = GQUINativeWindow::GetHandle(box);
            EXPECT_EQ(HookLetters(), "b");
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Title of ") + name);
            EXPECT_EQ(box->text(), QStringLiteral("Text of ") + name);
            EXPECT_EQ(box->icon(), c.icon) << name;
            EXPECT_EQ(box->buttons().size(), int(c.buttons.size())) << name;
            for (QMessageBox::StandardButton button : c.buttons)
                EXPECT_NE(box->button(button), nullptr) << name;
            EXPECT_EQ(box->defaultButton(), box->button(c.defaultButton)) << name;
            EXPECT_EQ(box->parentWidget(), GQUILayer::GetHostParentWidget());
            EXPECT_FALSE(box->testAttribute(Qt::WA_QuitOnClose));
            EXPECT_FALSE(SaveScreenshot(box, QString::fromLatin1(name)).isEmpty());
            QTest::mouseClick(box->button(c.defaultButton), Qt::LeftButton);
        });
        const GString title(("Title of " + std::string(name)).c_str());
        const GString text(("Text of " + std::string(name)).c_str());
        switch (c.box) {
        case Box::Info: Service().ShowInfoMessage(title, text); break;
        case Box::Error: Service().ShowErrorMessage(title, text); break;
        // Pressing the default button of the warning and yes-no boxes answers 0.
        case Box::Warning: EXPECT_EQ(Service().ShowWarningMessage(title, text), 0); break;
        case Box::YesNo: EXPECT_EQ(Service().ShowYesNoMessage(title, text), 0); break;
        }
        EXPECT_TRUE(driver.Finished()) << name;
        ASSERT_EQ(HookLetters(), "be") << name;
        EXPECT_EQ(HeardHooks()[0].window, shown);
        EXPECT_EQ(HeardHooks()[1].window, shown);
    }
}

TEST_F(GQUIUserMessageTest, WithoutAHostTheBoxesHaveNoParent)
{
    ModalDriver driver;
    driver.Then([](QWidget* modal) {
        EXPECT_EQ(modal->parentWidget(), nullptr);
        PressIn(AsBox(modal), Press::Ok);
    });
    Service().ShowInfoMessage(GString("Title"), GString("Text"));
    EXPECT_TRUE(driver.Finished());
}

struct AnswerCase {
    Box box;
    Press press;
    GUserMessage::Result result;
};

TEST_F(GQUIUserMessageTest, QuestionsAnswerByEveryWayOfClosing)
{
    // Every way of closing the box other than its accepting button answers cCancel.
    const AnswerCase cases[] = {
        {Box::Warning, Press::Ok, GUserMessage::cOK},
        {Box::Warning, Press::Cancel, GUserMessage::cCancel},
        {Box::Warning, Press::Escape, GUserMessage::cCancel},
        {Box::Warning, Press::CloseButton, GUserMessage::cCancel},
        {Box::YesNo, Press::Yes, GUserMessage::cOK},
        {Box::YesNo, Press::No, GUserMessage::cCancel},
        {Box::YesNo, Press::Escape, GUserMessage::cCancel},
        {Box::YesNo, Press::CloseButton, GUserMessage::cCancel},
    };
    int row = 0;
    for (const AnswerCase& c : cases) {
        ++row;
        ModalDriver driver;
        driver.Then([&](QWidget* modal) { PressIn(AsBox(modal), c.press); });
        const GUserMessage::Result result =
            c.box == Box::Warning ? Service().ShowWarningMessage(GString("T"), GString("Text"))
                                  : Service().ShowYesNoMessage(GString("T"), GString("Text"));
        EXPECT_EQ(result, c.result) << "row " << row;
        EXPECT_TRUE(driver.Finished()) << "row " << row;
    }
    // The information and error boxes end by Escape too.
    ModalDriver driver;
    // The two steps handle the two boxes in the order they are shown.
    driver.Then([](QWidget* modal) { PressIn(AsBox(modal), Press::Escape); })
        .Then([](QWidget* modal) { PressIn(AsBox(modal), Press::CloseButton); });
    Service().ShowInfoMessage(GString("T"), GString("Text"));
    Service().ShowErrorMessage(GString("T"), GString("Text"));
    EXPECT_TRUE(driver.Finished());
}

TEST_F(GQUIUserMessageTest, ShowMessageAsksTheInstalledServicesWarning)
{
    // The recorder replaces the installed service. The kit's ShowMessage goes through the
    // installed service's warning and returns its answer.
    GUserMessage::SetInstance(new RecordingMessages);
    KitMessages kit;
    EXPECT_EQ(kit.ShowMessage(GString("Asked"), GString("Text")), GUserMessage::cOK);
    EXPECT_EQ(gWarnings, std::vector<std::string>{"Asked"});
}

TEST_F(GQUIUserMessageTest, TheChoosersOfSeveralFilesAndOfAFolderChooseNothing)
{
    KitTest::HeardHooks().clear();
    GTable<GPathName> paths;
    paths.Append(GPathName("C:/kept.txt"));
    GTable<const GFileType*> types;
    // Even a path the table already held is removed, and the answer is cCancel.
    EXPECT_EQ(Service().ShowFileChooserDialog(GString("Open"), types, paths), GUserMessage::cCancel);
    EXPECT_EQ(paths.GetCount(), 0);
    paths.Append(GPathName("C:/kept.txt"));
    EXPECT_EQ(Service().ShowFileChooserDialog(GString("Open"), static_cast<const GFileType*>(nullptr),
                                              paths),
              GUserMessage::cCancel);
    EXPECT_EQ(paths.GetCount(), 0);
    GPathName folder("C:/Some");
    EXPECT_FALSE(Service().ShowOpenFolder(GString("Folder"), folder));
    // No hook letters means no window was shown by any of the three calls.
    EXPECT_EQ(HookLetters(), "") << "nothing was shown";
}

struct PreferenceCase {
    bool dontShowAgain;
    bool withCancel;
    bool check;
    Press press;
    GUserMessage::Result result;
    bool dontShowAgainAfter;
    bool shown;
};

TEST_F(GQUIUserMessageTest, ThePreferenceMessageRemembersAnAcceptedAnswer)
{
    // Each row gives: the flag passed in, whether there is a Cancel button, whether the box is
    // checked, the button pressed, the answer, the flag afterwards and whether a dialog appears. A
    // flag already set shows nothing and answers cOK. A check followed by Cancel leaves the flag
    // false.
    const PreferenceCase cases[] = {
        {true, true, false, Press::Ok, GUserMessage::cOK, true, false},
        {false, true, true, Press::Ok, GUserMessage::cOK, true, true},
        {false, true, false, Press::Ok, GUserMessage::cOK, false, true},
        {false, true, true, Press::Cancel, GUserMessage::cCancel, false, true},
        {false, true, false, Press::Cancel, GUserMessage::cCancel, false, true},
        {false, false, true, Press::Ok, GUserMessage::cOK, true, true},
    };
    int row = 0;
    for (const PreferenceCase& c : cases) {
        ++row;
        HeardHooks().clear();
        ModalDriver driver;
        if (c.shown)
            driver.Then([&](QWidget* modal) {
                auto* box = modal->findChild<QCheckBox*>();
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->text(), QStringLiteral("Don't show this message again"));
                auto* buttons = modal->findChild<QDialogButtonBox*>();
                ASSERT_NE(buttons, nullptr);
                EXPECT_EQ(buttons->buttons().size(), c.withCancel ? 2 : 1);
                EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
                if (c.withCancel) {
                    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(),
                              QStringLiteral("Cancel"));
                }
                if (c.check)
                    box->setChecked(true);
                QTest::mouseClick(buttons->button(c.press == Press::Ok ? QDialogButtonBox::Ok
                                                                       : QDialogButtonBox::Cancel),
                                  Qt::LeftButton);
            });
        bool dontShowAgain = c.dontShowAgain;
        EXPECT_EQ(Service().ShowPreferenceMessage(GString("Note"), GString("Fonts were replaced."),
                                                  dontShowAgain, c.withCancel),
                  c.result)
            << "row " << row;
        EXPECT_EQ(dontShowAgain, c.dontShowAgainAfter) << "row " << row;
        // A shown dialog leaves two pairs of hook letters; no dialog leaves none.
        EXPECT_EQ(HookLetters(), c.shown ? "bbee" : "") << "row " << row;
        EXPECT_TRUE(driver.Finished()) << "row " << row;
    }
}

TEST_F(GQUIUserMessageTest, CancelledPasswordsAreFalseAndEmpty)
{
    ModalDriver driver;
    // One step for each of the two dialogs: type, then Escape, after which the dialog must be
    // hidden.
    for (int i = 0; i < 2; ++i)
        driver.Then([](QWidget* modal) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_FALSE(modal->isVisible());
        });
    // The stale contents show that cancelling also empties the output.
    GBuffer bytes("stale");
    EXPECT_FALSE(Service().ShowPasswordDialog(GString("Unlock"), GString("Password?"), bytes));
    EXPECT_EQ(bytes.GetLength(), 0);
    GString text("stale");
    EXPECT_FALSE(Service().CreatePasswordDialog(GString("New"), GString("Twice"), text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(driver.Finished());
}

TEST_F(GQUIUserMessageTest, TheConfirmedPasswordComesAsAsciiBytes)
{
    ModalDriver driver;
    driver.Then([](QWidget*) {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Key 42"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    GBuffer bytes;
    EXPECT_TRUE(Service().ShowPasswordDialog(GString("Unlock"), GString("Password?"), bytes));
    // Each typed character arrives as one byte, with no terminator counted in the length.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.GetPtr()), size_t(bytes.GetLength())),
              "Key 42");
}

// --- Alerts

struct AlertCase {
    // An empty caption gives no button for that role.
    const char* yes;
    const char* no;
    const char* other;
    const char* cancel;
    QStringList shown;  // left to right as Qt lays them out
};

TEST_F(GQUIUserMessageTest, AnAlertWithOnlyAYesCaptionHasOneButton)
{
    ModalDriver driver;
    driver.Then([](QWidget* modal) {
        QMessageBox* box = AsBox(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(ButtonTexts(box), QStringList{QStringLiteral("Proceed")});
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    }).Then([](QWidget* modal) { PressIn(AsBox(modal), Press::Escape); });
    // A lone Yes button answers 1 when clicked.
    EXPECT_EQ(GQUIShowAlert(GString("Alert"), GString("Go on?"), 3, GString("Proceed"), GString(),
                            GString(), GString()),
              1);
    EXPECT_EQ(GQUIShowAlert(GString("Alert"), GString("Go on?"), 3, GString("Proceed"), GString(),
                            GString(), GString()),
              1)
        << "Qt makes the lone button the escape button";
    EXPECT_TRUE(driver.Finished());
}

TEST_F(GQUIUserMessageTest, FourCaptionsGiveFourButtonsAndFourResults)
{
    // The result numbers 1 to 4 map to Yes, No, the third caption (shown as YesToAll) and Cancel.
    const struct {
        QMessageBox::StandardButton button;
        int result;
    } presses[] = {{QMessageBox::Yes, 1}, {QMessageBox::No, 2}, {QMessageBox::YesToAll, 3},
                   {QMessageBox::Cancel, 4}};
    for (const auto& press : presses) {
        HeardHooks().clear();
        ModalDriver driver;
        driver.Then([&](QWidget* modal) {
            QMessageBox* box = AsBox(modal);
            ASSERT_NE(box, nullptr);
            QStringList texts = ButtonTexts(box);
            texts.sort();
            EXPECT_EQ(texts, (QStringList{QStringLiteral("Keep both"), QStringLiteral("Replace"),
                                          QStringLiteral("Skip"), QStringLiteral("Stop")}));
            EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QStringLiteral("Replace"));
            EXPECT_EQ(box->button(QMessageBox::No)->text(), QStringLiteral("Skip"));
            EXPECT_EQ(box->button(QMessageBox::YesToAll)->text(), QStringLiteral("Keep both"));
            EXPECT_EQ(box->button(QMessageBox::Cancel)->text(), QStringLiteral("Stop"));
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
            // When a No caption is given it is the escape button, even though Cancel is present
            // too.
            EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::No));
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            if (press.result == 1) {
                EXPECT_FALSE(SaveScreenshot(box, QStringLiteral("four-buttons")).isEmpty());
            }
            QTest::mouseClick(box->button(press.button), Qt::LeftButton);
        });
        EXPECT_EQ(GQUIShowAlert(GString("Replace"), GString("A file of that name exists."), 2,
                                GString("Replace"), GString("Skip"), GString("Keep both"),
                                GString("Stop")),
                  press.result);
        EXPECT_EQ(HookLetters(), "be");
    }
    // With a No caption, Escape is No.
    ModalDriver driver;
    driver.Then([](QWidget* modal) { PressIn(AsBox(modal), Press::Escape); });
    // With no Yes caption, Escape still answers 2 through the No button.
    EXPECT_EQ(GQUIShowAlert(GString("Replace"), GString("Replace?"), 2, GString(), GString("Skip"),
                            GString(), GString("Stop")),
              2);
}

TEST_F(GQUIUserMessageTest, IconKindsAndTheArtworkImage)
{
    // The artwork folder in the sandbox, with a 24 x 16 image.
    GFileSystemBase<PWin32FileSystemImp>::AddSpecialPath(54, GPathName("C:/Art"));
    // The C: drive maps to a folder under the root named by this environment variable.
    const QString art = QString::fromLocal8Bit(qgetenv("STANDIN_ROOT")) + "/drive_c/Art";
    ASSERT_TRUE(QDir().mkpath(art));
    QImage image(24, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(art + "/Stop.png"));

    // Alert kinds 1 to 5 index this table through kind - 1, and kind 5 has no pixmap either.
    const QMessageBox::Icon kinds[] = {QMessageBox::Critical, QMessageBox::Warning,
                                       QMessageBox::Information, QMessageBox::NoIcon,
                                       QMessageBox::NoIcon};
    ModalDriver driver;
    // All five steps are registered before the five alerts run, and they handle them in the same
    // order.
    for (int kind = 1; kind <= 5; ++kind)
        driver.Then([kind, &kinds](QWidget* modal) {
            QMessageBox* box = AsBox(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->icon(), kinds[kind - 1]) << kind;
            if (kind == 5) {
                EXPECT_TRUE(box->iconPixmap().isNull());
            }
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
    for (int kind = 1; kind <= 5; ++kind)
        EXPECT_EQ(GQUIShowAlert(GString("Icon"), GString("Kind"), kind, GString(), GString(),
                                GString(), GString()),
                  1);

    driver.Then([&](QWidget* modal) {
        QMessageBox* box = AsBox(modal);
        ASSERT_NE(box, nullptr);
        // The file's pixels are shown as the icon, compared after converting to the same format.
        EXPECT_EQ(box->iconPixmap().toImage().convertToFormat(QImage::Format_ARGB32), image);
        EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QStringLiteral("Yes"));
        EXPECT_EQ(box->button(QMessageBox::No)->text(), QStringLiteral("No"));
        EXPECT_FALSE(SaveScreenshot(box, QStringLiteral("image")).isEmpty());
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    KitMessages kit;
    // The No button answers cCancel.
    EXPECT_EQ(kit.ShowYesNoMessageWithImage(GString("Stop"), GString("Stop here?"),
                                            GString("Stop.png")),
              GUserMessage::cCancel);
    EXPECT_TRUE(driver.Finished());
}

}  // namespace
