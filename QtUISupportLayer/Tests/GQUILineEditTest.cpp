// The kit's line edits: keys left to an open completer popup, texts set only
// when they differ, ending a pending edit inside a container, and the line
// edit carrying side widgets.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "GQUILineEdit.h"
#include "GQUILineEditWithWidgets.h"
#include "GQStringSupport.h"
#include "KitCoreTest.h"
#include "TestScreenshot.h"

namespace {

// A kit line edit whose focus chain the test can ask.
class FocusChain : public GQUILineEdit {
public:
    explicit FocusChain(QWidget* parent) : GQUILineEdit(parent) {}
    bool Next() { return focusNextPrevChild(true); }
};

// A window with a completing line edit and a second field after it.
class CompleterWindow {
public:
    CompleterWindow()
    {
        auto* layout = new QVBoxLayout(&mWindow);
        mEdit = new FocusChain(&mWindow);
        mNext = new QLineEdit(&mWindow);
        layout->addWidget(mEdit);
        layout->addWidget(mNext);
        mCompleter = new QCompleter(
            QStringList{QStringLiteral("apple"), QStringLiteral("apricot"), QStringLiteral("banana")},
            mEdit);
        mEdit->setCompleter(mCompleter);
        mWindow.show();
        QApplication::setActiveWindow(&mWindow);
        mEdit->setFocus();
    }

    bool Ready() { return QTest::qWaitForWindowActive(&mWindow) && mEdit->hasFocus(); }

    // Types "ap" and picks the first proposal in the open popup.
    bool OpenPopupAtFirstProposal()
    {
        QTest::keyClicks(mEdit, QStringLiteral("ap"));
        if (!Popup()->isVisible())
            return false;
        QTest::keyClick(Popup(), Qt::Key_Down);
        return mEdit->text() == QLatin1String("apple");
    }

    QAbstractItemView* Popup() { return mCompleter->popup(); }

    QWidget mWindow;
    FocusChain* mEdit;
    QLineEdit* mNext;
    QCompleter* mCompleter;
};

TEST(GQUILineEdit, KeysForTheOpenPopupReachIt)
{
    const struct {
        Qt::Key key;
        const char* text;  // after the key
    } cases[] = {
        {Qt::Key_Escape, "apple"},
        {Qt::Key_Return, "apple"},
        {Qt::Key_Enter, "apple"},
        {Qt::Key_Tab, "apple"},
    };
    for (const auto& c : cases) {
        // QTest::toString hands over a new[] string.
        const std::unique_ptr<char[]> keyName(QTest::toString(c.key));
        SCOPED_TRACE(keyName.get());
        CompleterWindow window;
        ASSERT_TRUE(window.Ready());
        ASSERT_TRUE(window.OpenPopupAtFirstProposal());
        QSignalSpy returns(window.mEdit, SIGNAL(returnPressed()));
        QTest::keyClick(window.Popup(), c.key);
        EXPECT_FALSE(window.Popup()->isVisible()) << "the completer closed its popup";
        EXPECT_EQ(window.mEdit->text().toStdString(), c.text);
        EXPECT_EQ(returns.count(), 0) << "the line edit left the key to the popup";
        EXPECT_TRUE(window.mEdit->hasFocus());
    }
}

// Tab reaches the line edit through the popup's filter, which hands it
// over directly; the focus chain is asked first.
TEST(GQUILineEdit, TabKeepsTheFocusOnlyWhileThePopupIsOpen)
{
    CompleterWindow window;
    ASSERT_TRUE(window.Ready());
    QTest::keyClicks(window.mEdit, QStringLiteral("ap"));
    ASSERT_TRUE(window.Popup()->isVisible());
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(window.Popup(), &tab);
    EXPECT_EQ(window.mWindow.focusWidget(), window.mEdit);
    EXPECT_TRUE(window.mEdit->hasFocus());

    QTest::keyClicks(window.mEdit, QStringLiteral("r"));
    ASSERT_TRUE(window.Popup()->isVisible());
    EXPECT_FALSE(window.mEdit->Next());
    EXPECT_EQ(window.mWindow.focusWidget(), window.mEdit);
    QTest::keyClick(window.mEdit, Qt::Key_Backspace);
    EXPECT_EQ(window.mEdit->text().toStdString(), "ap") << "other keys edit the text";

    window.Popup()->hide();
    EXPECT_TRUE(window.mEdit->Next());
    EXPECT_EQ(window.mWindow.focusWidget(), window.mNext) << "without the popup Tab moves on";
}

using GQUILineEditText = KitTest::CoreTest;

TEST_F(GQUILineEditText, AnEqualTextIsNotSetAgain)
{
    QLineEdit line(QStringLiteral("caf\u00e9"));
    line.setCursorPosition(2);
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("caf\u00e9"));
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(2);
    edit.setTextCursor(cursor);
    QTextDocument document;
    document.setPlainText(QStringLiteral("caf\u00e9"));
    QSignalSpy lineChanges(&line, SIGNAL(textChanged(QString)));
    QSignalSpy editChanges(&edit, SIGNAL(textChanged()));
    QSignalSpy documentChanges(&document, SIGNAL(contentsChanged()));

    // Equal as framework texts, in another encoding.
    const GString same = GQStringSupport::ToGString(QStringLiteral("caf\u00e9"), false);
    GQUILineEdit::SetTextIfDifferent(&line, same);
    GQUILineEdit::SetTextIfDifferent(&edit, same);
    GQUILineEdit::SetTextIfDifferent(&document, same);
    EXPECT_EQ(lineChanges.count() + editChanges.count() + documentChanges.count(), 0);
    EXPECT_EQ(line.cursorPosition(), 2);
    EXPECT_EQ(edit.textCursor().position(), 2);

    const GString other("cafe");
    GQUILineEdit::SetTextIfDifferent(&line, other);
    GQUILineEdit::SetTextIfDifferent(&edit, other);
    GQUILineEdit::SetTextIfDifferent(&document, other);
    EXPECT_EQ(lineChanges.count(), 1);
    EXPECT_EQ(editChanges.count(), 1);
    EXPECT_EQ(documentChanges.count(), 1);
    EXPECT_EQ(line.text(), QStringLiteral("cafe"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("cafe"));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("cafe"));
}

TEST(GQUILineEdit, TextEntriesAreLineEditsAndSpinBoxes)
{
    QLineEdit line;
    GQUILineEdit kitLine(nullptr);
    QSpinBox spin;
    QTextEdit text;
    QLabel label;
    EXPECT_TRUE(GQUIIsTextEntry(&line));
    EXPECT_TRUE(GQUIIsTextEntry(&kitLine));
    EXPECT_TRUE(GQUIIsTextEntry(&spin));
    EXPECT_FALSE(GQUIIsTextEntry(&text));
    EXPECT_FALSE(GQUIIsTextEntry(&label));
    EXPECT_FALSE(GQUIIsTextEntry(nullptr));
}

TEST(GQUILineEdit, ClearingTheFocusEndsEditsInsideTheContainerOnly)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* inner = new QWidget(&window);
    auto* innerLayout = new QVBoxLayout(inner);
    auto* spin = new QSpinBox(inner);
    auto* outside = new QLineEdit(&window);
    auto* button = new QToolButton(&window);
    button->setFocusPolicy(Qt::StrongFocus);
    innerLayout->addWidget(spin);
    layout->addWidget(inner);
    layout->addWidget(outside);
    layout->addWidget(button);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const struct {
        QWidget* focus;
        QWidget* container;
        bool cleared;
    } cases[] = {
        {spin, inner, true},      // inside
        {spin, &window, true},    // deeper inside
        {spin, spin, true},       // the container itself
        {outside, inner, false},  // outside the container
        {button, &window, false}, // not a text entry
        {spin, nullptr, false},
    };
    for (const auto& c : cases) {
        c.focus->setFocus();
        ASSERT_TRUE(c.focus->hasFocus());
        GQUIClearTextEntryFocus(c.container);
        EXPECT_EQ(!c.focus->hasFocus(), c.cleared)
            << c.focus->metaObject()->className() << " in "
            << (c.container ? c.container->metaObject()->className() : "nothing");
    }
}

// A side widget of a fixed size hint.
class Side : public QWidget {
public:
    Side(int width, int height) : mHint(width, height) {}
    QSize sizeHint() const override { return mHint; }

private:
    QSize mHint;
};

int FrameWidth()
{
    return QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, nullptr);
}

TEST(GQUILineEditWithWidgets, PadsAndPlacesBothShownWidgets)
{
    auto* left = new Side(30, 12);
    auto* right = new Side(16, 10);
    GQUILineEditWithWidgets edit(left, right, nullptr);
    EXPECT_EQ(left->parentWidget(), &edit);
    EXPECT_TRUE(left->isHidden() && right->isHidden()) << "hidden until asked for";
    EXPECT_TRUE(edit.IsLeftWidgetHidden() && edit.IsRightWidgetHidden());
    edit.resize(200, 24);
    edit.show();
    edit.SetLeftWidgetVisible(true);
    edit.SetRightWidgetVisible(true);
    EXPECT_EQ(edit.styleSheet(),
              QStringLiteral("QLineEdit { padding-left: 30px; padding-right: 16px; } "));
    const int f = FrameWidth();
    const QRect area = edit.rect();
    EXPECT_EQ(left->geometry(), QRect(area.left() + f, (area.bottom() - 12 + 1) / 2, 30, 12));
    EXPECT_EQ(right->geometry(),
              QRect(area.right() - f - 16, (area.bottom() - 10 + 1) / 2, 16, 10));

    edit.resize(300, 40);  // placed again after a resize
    EXPECT_EQ(right->geometry().topLeft(), QPoint(300 - 1 - f - 16, (39 - 10 + 1) / 2));
    EXPECT_EQ(left->geometry().topLeft(), QPoint(f, (39 - 12 + 1) / 2));

    edit.SetLeftWidgetVisible(false);
    EXPECT_EQ(edit.styleSheet(),
              QStringLiteral("QLineEdit { padding-left: 0px; padding-right: 16px; } "));
    edit.SetRightWidgetVisible(false);
    EXPECT_EQ(edit.styleSheet(), QString()) << "both hidden: no padding";
}

TEST(GQUILineEditWithWidgets, ShowsItsSideWidgetsInsideTheFrame)
{
    auto* label = new QLabel(QStringLiteral("Find:"));
    auto* clear = new QToolButton;
    clear->setText(QStringLiteral("x"));
    GQUILineEditWithWidgets edit(label, clear, nullptr);
    edit.setText(QStringLiteral("search text"));
    edit.resize(240, edit.GetHeightForMode(3));
    edit.show();
    edit.SetLeftWidgetVisible(true);
    edit.SetRightWidgetVisible(true);
    EXPECT_TRUE(edit.rect().contains(label->geometry()));
    EXPECT_TRUE(edit.rect().contains(clear->geometry()));
    EXPECT_LT(label->geometry().right(), clear->geometry().left());
    EXPECT_FALSE(SaveScreenshot(&edit).isEmpty());
}

TEST(GQUILineEditWithWidgets, ANarrowEditSqueezesTheLeftWidgetDownTo20)
{
    const int f = FrameWidth();
    const struct {
        int width;      // of the line edit
        int leftWidth;  // hint of the left widget
        int shown;      // the left width it gets
    } cases[] = {
        {2 * f + 30 + f + 16, 30, 30},      // fits exactly
        {2 * f + 30 + f + 16 - 4, 30, 26},  // 4 short
        {2 * f + 30 + f + 16 - 10, 30, 20},
        {2 * f + 30 + f + 16 - 25, 30, 20},  // never below 20
        {20, 12, 12},                        // a narrower one is never widened
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        auto* left = new Side(c.leftWidth, 12);
        GQUILineEditWithWidgets edit(left, new Side(16, 10), nullptr);
        edit.resize(c.width, 24);
        edit.SetLeftWidgetVisible(true);
        edit.SetRightWidgetVisible(true);
        EXPECT_EQ(edit.styleSheet(),
                  QStringLiteral("QLineEdit { padding-left: %1px; padding-right: 16px; } ")
                      .arg(c.shown));
        EXPECT_EQ(left->width(), c.shown);
    }
    GQUILineEditWithWidgets rightOnly(nullptr, new Side(60, 10), nullptr);
    rightOnly.resize(30, 24);
    rightOnly.SetRightWidgetVisible(true);
    EXPECT_EQ(rightOnly.styleSheet(),
              QStringLiteral("QLineEdit { padding-left: 0px; padding-right: 60px; } "))
        << "no left widget gets no padding";
}

TEST(GQUILineEditWithWidgets, ModeSizesFitTheSideWidgets)
{
    const int f = FrameWidth();
    GQUILineEditWithWidgets edit(new Side(30, 12), new Side(70, 30), nullptr);
    const QSize base(50, edit.minimumSizeHint().height());
    const struct {
        int mode;
        int width;
        int height;
    } cases[] = {
        {1, 2 * f + 30 + 2, 12 + 2 * f + 2},
        {2, 2 * f + 70 + 2, 30 + 2 * f + 2},
        {3, 2 * f + 100 + 2, 30 + 2 * f + 2},
        {4, 2 * f + 70 + 2, 30 + 2 * f + 2},
        {0, base.width(), base.height()},
        {5, base.width(), base.height()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(edit.GetWidthForMode(c.mode), std::max(c.width, base.width()));
        EXPECT_EQ(edit.GetHeightForMode(c.mode), std::max(c.height, base.height()));
    }
    GQUILineEditWithWidgets bare(nullptr, nullptr, nullptr);
    for (int mode = 0; mode <= 4; ++mode) {
        EXPECT_EQ(bare.GetWidthForMode(mode), 50) << "never below the base";
        EXPECT_EQ(bare.GetHeightForMode(mode), base.height());
    }
}

TEST(GQUILineEditWithWidgets, AReplacedWidgetIsDeletedTheSameOneLives)
{
    QPointer<QWidget> first = new Side(10, 10);
    GQUILineEditWithWidgets edit(first, nullptr, nullptr);
    edit.SetLeftWidgetVisible(true);
    edit.SetLeftWidget(first);
    ASSERT_FALSE(first.isNull()) << "set again, it stays";
    EXPECT_FALSE(edit.IsLeftWidgetHidden());
    edit.SetLeftWidgetVisible(false);
    EXPECT_TRUE(edit.IsLeftWidgetHidden());

    QPointer<QWidget> second = new Side(20, 10);
    edit.SetLeftWidget(second);
    EXPECT_TRUE(first.isNull()) << "replaced, it is deleted";
    EXPECT_EQ(second->parentWidget(), &edit);
    edit.SetLeftWidget(nullptr);
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(edit.IsLeftWidgetHidden()) << "no widget counts as hidden";
    edit.SetLeftWidgetVisible(true);  // nothing to show
    EXPECT_EQ(edit.styleSheet(), QString());

    QPointer<QWidget> right = new Side(20, 10);
    {
        GQUILineEditWithWidgets owner(nullptr, right, nullptr);
    }
    EXPECT_TRUE(right.isNull()) << "deleted with the line edit";
}

}  // namespace
