// Preference alerts: remembered answers shown to nobody, the answer stored
// for every way of closing, buttons, icons and the check box, the host's
// nested hook pairs, and the variable form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <string>

#include "GQUINativeWindow.h"
#include "GQUIPrefAlertDialogTemplate.h"
#include "GString.h"
#include "GTriState.h"
#include "GetterSetter.h"
#include "KitRunTest.h"
#include "ModalDriver.h"
#include "TestScreenshot.h"

namespace {

using KitTest::HeardHooks;
using KitTest::HookLetters;

// Counts the widgets Qt shows while it lives.
class ShowCounter : public QObject {
public:
    ShowCounter() { qApp->installEventFilter(this); }
    ~ShowCounter() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            ++shown;
        return false;
    }
};

QImage StandardIcon(QWidget* window, QStyle::StandardPixmap kind)
{
    return window->style()->standardIcon(kind).pixmap(40, 40, QIcon::Normal, QIcon::Off).toImage();
}

// The image of the window's icon label (the one label with a pixmap).
QImage IconOf(QWidget* window)
{
    for (QLabel* label : window->findChildren<QLabel*>())
        if (!label->pixmap(Qt::ReturnByValue).isNull())
            return label->pixmap(Qt::ReturnByValue).toImage();
    return QImage();
}

class GQUIPrefAlertTest : public KitTest::RunningKitTest {};

TEST_F(GQUIPrefAlertTest, ARememberedAnswerIsReturnedWithoutAWindow)
{
    for (const GTriState remembered : {cTriStateYes, cTriStateNo}) {
        HeardHooks().clear();
        int gets = 0;
        int sets = 0;
        ShowCounter shows;
        const bool result = GQUIRunPrefAlert(
            GString("Title"), GString("Message"), GString(), GString(), GString("Don't ask again"),
            true, true, true,
            [&] {
                ++gets;
                return remembered;
            },
            [&](GTriState) { ++sets; });
        EXPECT_EQ(result, remembered == cTriStateYes);
        EXPECT_EQ(gets, 1);
        EXPECT_EQ(sets, 0);
        EXPECT_EQ(shows.shown, 0);
        EXPECT_EQ(HookLetters(), "");
    }
}

enum class Close { Ok, Cancel, Escape, CloseButton };

struct AnswerCase {
    const char* checkText;
    bool withCancel;
    bool rememberAccept;
    bool rememberReject;
    bool checked;
    Close close;
    GTriState stored;
    bool result;
};

TEST_F(GQUIPrefAlertTest, TheAnswerIsStoredHoweverTheAlertCloses)
{
    const char* check = "Don't show this message again";
    const AnswerCase cases[] = {
        {check, true, true, true, false, Close::Ok, cTriStateAsk, true},
        {check, true, true, false, true, Close::Cancel, cTriStateAsk, false},
        {check, true, true, false, true, Close::Ok, cTriStateYes, true},
        {check, true, false, true, true, Close::Ok, cTriStateAsk, true},
        {check, true, false, true, true, Close::Cancel, cTriStateNo, false},
        {check, true, true, true, false, Close::Cancel, cTriStateAsk, false},
        {check, true, false, true, true, Close::Escape, cTriStateNo, false},
        {check, true, true, true, true, Close::CloseButton, cTriStateNo, false},
        {check, false, true, true, true, Close::Ok, cTriStateYes, true},
        {check, false, true, true, true, Close::Escape, cTriStateNo, false},
        {"", true, true, true, false, Close::Ok, cTriStateAsk, true},
        {"", true, true, true, false, Close::Cancel, cTriStateAsk, false},
    };
    int row = 0;
    for (const AnswerCase& c : cases) {
        ++row;
        ModalDriver driver;
        driver.Then([&](QWidget* modal) {
            auto* box = modal->findChild<QCheckBox*>();
            if (*c.checkText == 0) {
                EXPECT_EQ(box, nullptr);
            } else {
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->text(), QString::fromUtf8(c.checkText));
                EXPECT_FALSE(box->isChecked());
                if (c.checked)
                    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier,
                                      QPoint(4, box->height() / 2));
                EXPECT_EQ(box->isChecked(), c.checked);
            }
            auto* buttons = modal->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            switch (c.close) {
            case Close::Ok:
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
                break;
            case Close::Cancel:
                QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                break;
            case Close::Escape: QTest::keyClick(modal, Qt::Key_Escape); break;
            case Close::CloseButton: modal->close(); break;
            }
        });
        GTriState answer = cTriStateAsk;
        EXPECT_EQ(GQUIShowPrefAlert(GString("Replace"), GString("Replace the file?"), GString(),
                                    GString(), GString(c.checkText), c.withCancel,
                                    c.rememberAccept, c.rememberReject, answer),
                  c.result)
            << "row " << row;
        EXPECT_EQ(answer, c.stored) << "row " << row;
        EXPECT_TRUE(driver.Finished()) << "row " << row;
    }
}

TEST_F(GQUIPrefAlertTest, ButtonsAndIconFollowWithCancel)
{
    ModalDriver driver;
    driver
        .Then([](QWidget* modal) {
            auto* buttons = modal->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            ASSERT_EQ(buttons->buttons().size(), 1);
            EXPECT_EQ(buttons->buttons()[0]->text(), QStringLiteral("Understood"));
            EXPECT_EQ(IconOf(modal), StandardIcon(modal, QStyle::SP_MessageBoxInformation));
            EXPECT_NE(IconOf(modal), StandardIcon(modal, QStyle::SP_MessageBoxWarning));
            EXPECT_EQ(modal->minimumSize(), modal->maximumSize());
            EXPECT_FALSE(SaveScreenshot(modal, QStringLiteral("ok")).isEmpty());
            QTest::mouseClick(buttons->buttons()[0], Qt::LeftButton);
        })
        .Then([](QWidget* modal) {
            auto* buttons = modal->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            ASSERT_EQ(buttons->buttons().size(), 2);
            EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Replace"));
            EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Keep"));
            EXPECT_EQ(IconOf(modal), StandardIcon(modal, QStyle::SP_MessageBoxWarning));
            EXPECT_FALSE(SaveScreenshot(modal, QStringLiteral("ok-cancel")).isEmpty());
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        })
        .Then([](QWidget* modal) {
            // Empty captions keep Qt's own texts.
            QDialogButtonBox plain(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            auto* buttons = modal->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(),
                      plain.button(QDialogButtonBox::Ok)->text());
            EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(),
                      plain.button(QDialogButtonBox::Cancel)->text());
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    GTriState answer = cTriStateAsk;
    EXPECT_TRUE(GQUIShowPrefAlert(GString("Fonts"), GString("Two fonts are missing."),
                                  GString("Understood"), GString("ignored"),
                                  GString("Don't show this message again"), false, true, false,
                                  answer));
    EXPECT_FALSE(GQUIShowPrefAlert(GString("Replace"), GString("Replace the existing file?"),
                                   GString("Replace"), GString("Keep"),
                                   GString("Don't ask again"), true, false, true, answer));
    EXPECT_TRUE(GQUIShowPrefAlert(GString("Replace"), GString("Replace the existing file?"),
                                  GString(), GString(), GString(), true, true, true, answer));
    EXPECT_TRUE(driver.Finished());
}

TEST_F(GQUIPrefAlertTest, TheHostSeesANestedHookPairAroundTheRun)
{
    HWND shown = nullptr;
    ModalDriver driver;
    driver.Then([&](QWidget* modal) {
        shown = GQUINativeWindow::GetHandle(modal);
        EXPECT_EQ(HookLetters(), "bb") << "both begins before the window shows";
        EXPECT_EQ(modal->parentWidget(), GQUILayer::GetHostParentWidget());
        QTest::mouseClick(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    });
    GTriState answer = cTriStateAsk;
    EXPECT_TRUE(GQUIShowPrefAlert(GString("Title"), GString("Message"), GString(), GString(),
                                  GString(), true, true, true, answer));
    EXPECT_EQ(HookLetters(), "bbee");
    for (const KitTest::HookCall& call : HeardHooks())
        EXPECT_EQ(call.window, shown);
}

TEST(GetterSetter, ReadsAndWritesTheVariable)
{
    GTriState value = cTriStateNo;
    const GetterSetter<GTriState> access(&value);
    EXPECT_EQ(access.Get(), cTriStateNo);
    access.Set(cTriStateYes);
    EXPECT_EQ(value, cTriStateYes);
    value = cTriStateAsk;
    EXPECT_EQ(access.Get(), cTriStateAsk);
}

}  // namespace
