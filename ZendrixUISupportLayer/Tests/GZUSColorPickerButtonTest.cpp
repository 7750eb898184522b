// The colour picker driven through its menu and the colour dialog, the lock
// button over three toggles, and the loading model under Qt's model tester
// and a view.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "GZUSColorPickerButton.h"
#include "GZUSLockToolButton.h"
#include "GZUSStructureLoadingModel.h"
#include "ModalDriver.h"
#include "TestScreenshot.h"
#include "WaitUntil.h"

namespace {

const char* const cColorNames[] = {"Black", "Dark Red", "Dark Green", "Dark Blue", "Red",
                                   "Blue",  "Yellow",   "Gray",       "White"};
const Qt::GlobalColor cColors[] = {Qt::black, Qt::darkRed, Qt::darkGreen, Qt::darkBlue, Qt::red,
                                   Qt::blue,  Qt::yellow,  Qt::gray,      Qt::white};

class Picker : public ::testing::Test {
protected:
    void SetUp() override
    {
        picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
        // The picker's two tool buttons are told apart by whether they carry a menu: the one with
        // a menu becomes the arrow, the other the colour button. Should more buttons of a kind
        // exist, the last one found is kept.
        for (QToolButton* button : picker.findChildren<QToolButton*>())
            (button->menu() ? arrow : color) = button;
        // Both buttons must be found before any test runs, since every helper below dereferences
        // them.
        ASSERT_TRUE(arrow && color);
        // The icon at the letter image's own size, so rows are rows.
        color->setIconSize(QSize(20, 20));
        // The current colour is set again after the icon size change, so the icon read by the
        // tests is set after it; the first test then finds the black bar at rows 16 to 18 straight
        // away.
        picker.SetColor(picker.GetColor());
    }
    // The tests read the colour button's icon rendered at 20 by 20, not the screen, so the result
    // does not depend on the style's frame around the icon.
    QImage Icon() const { return color->icon().pixmap(QSize(20, 20)).toImage(); }
    // The rows 0 to 19 whose every pixel is the colour.
    QList<int> RowsOf(const QColor& wanted) const
    {
        // A row counts only when every pixel, alpha included through fromRgba, equals the wanted
        // colour. A partly covered row is left out, and an empty list means no full row of that
        // colour.
        const QImage image = Icon();
        QList<int> rows;
        for (int y = 0; y < image.height(); ++y) {
            bool all = true;
            for (int x = 0; x < image.width(); ++x)
                all = all && QColor::fromRgba(image.pixel(x, y)) == wanted;
            if (all)
                rows << y;
        }
        return rows;
    }
    // Opens the menu with a click on the arrow and hands the open menu over.
    void WithOpenMenu(const std::function<void(QMenu*)>& act)
    {
        // The click on the arrow may not return while the menu is open, so the work is queued
        // first with a zero timer and runs inside the menu's own event loop.
        bool ran = false;
        QTimer::singleShot(0, [&] {
            // An assertion failing here only leaves the lambda; ran stays false and the outer wait
            // then fails the test.
            ASSERT_TRUE(WaitUntil([&] { return QApplication::activePopupWidget() != nullptr; }));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            // The flag is set before act runs, so a failure inside act still lets the outer wait
            // end.
            ran = true;
            act(menu);
            // The menu is closed when act left it open, so the blocked click can return.
            if (menu->isVisible())
                menu->close();
        });
        QTest::mouseClick(arrow, Qt::LeftButton);
        // The click may return before the queued work has run; the wait covers that order too.
        ASSERT_TRUE(WaitUntil([&] { return ran; }));
    }
    // Entries are matched by exact text, with any leading space, and clicked at the centre of
    // their geometry as a user would click them.
    static void ClickEntry(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        // A missing entry is recorded as a failure without ending the test, so the caller goes on
        // and reports its own checks.
        ADD_FAILURE() << "no entry " << text.toStdString();
    }

    GZUSColorPickerButton picker{nullptr};
    QToolButton* arrow = nullptr;
    QToolButton* color = nullptr;
};

// The menu has nine colour entries, a separator and "Choose..", eleven actions in all.
TEST_F(Picker, TheMenuHoldsNineColoursAndChoose)
{
    EXPECT_EQ(picker.GetColor(), QColor(Qt::black));
    EXPECT_EQ(arrow->width(), 13);
    EXPECT_EQ(arrow->popupMode(), QToolButton::InstantPopup);
    const QList<QAction*> actions = arrow->menu()->actions();
    ASSERT_EQ(actions.size(), 11);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(actions[i]->text(), QStringLiteral(" ") + cColorNames[i]);
        EXPECT_EQ(actions[i]->data().value<QColor>(), QColor(cColors[i]));
        // Each swatch is filled with its colour in the middle, with light grey at the corner and
        // on the left edge; that grey is a frame around the colour.
        const QImage swatch = actions[i]->icon().pixmap(20, 20).toImage();
        EXPECT_EQ(QColor(swatch.pixel(10, 10)), QColor(cColors[i])) << i;
        EXPECT_EQ(QColor(swatch.pixel(0, 0)), QColor(Qt::lightGray)) << i;
        EXPECT_EQ(QColor(swatch.pixel(0, 12)), QColor(Qt::lightGray)) << i;
    }
    EXPECT_TRUE(actions[9]->isSeparator());
    EXPECT_EQ(actions[10]->text(), "Choose..");
}

TEST_F(Picker, TheBarFillsRowsSixteenToEighteenOfATwentyRowLetter)
{
    EXPECT_EQ(RowsOf(Qt::black), QList<int>({16, 17, 18}));
    picker.SetColor(Qt::red);
    EXPECT_EQ(RowsOf(Qt::red), QList<int>({16, 17, 18}));
    // Black no longer fills any row, so the new bar replaced the old one instead of being drawn
    // beside it.
    EXPECT_TRUE(RowsOf(Qt::black).isEmpty()) << "painted over the previous bar";
}

TEST_F(Picker, DarkBlueFromTheMenu)
{
    QSignalSpy changed(&picker, SIGNAL(ColorSelectionChanged()));
    WithOpenMenu([](QMenu* menu) {
        SaveScreenshot(menu, "menu");
        ClickEntry(menu, " Dark Blue");
    });
    EXPECT_EQ(picker.GetColor(), QColor(Qt::darkBlue));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(RowsOf(Qt::darkBlue), QList<int>({16, 17, 18}));
    SaveScreenshot(&picker);
    // Set by the program: no signal.
    picker.SetColor(Qt::yellow);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(RowsOf(Qt::yellow), QList<int>({16, 17, 18}));
}

// The first step handles the dialog the colour button opens and cancels it. The second handles the
// one that "Choose.." opens and accepts a new colour.
TEST_F(Picker, TheColourDialogCancelledAndAccepted)
{
    picker.SetColor(Qt::darkGreen);
    QSignalSpy changed(&picker, SIGNAL(ColorSelectionChanged()));
    const QImage before = Icon();
    QColor offered;
    ModalDriver driver;
    driver
        .Then([&](QWidget* modal) {
            auto* dialog = qobject_cast<QColorDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            // The colour the dialog offers is kept to check that it starts from the picker's
            // current colour.
            offered = dialog->currentColor();
            // A different colour is set before Cancel, so the checks below show that a cancelled
            // dialog's choice is dropped.
            dialog->setCurrentColor(QColor(10, 200, 30));
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        })
        .Then([&](QWidget* modal) {
            auto* dialog = qobject_cast<QColorDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->setCurrentColor(QColor(10, 200, 30));
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
        });
    QTest::mouseClick(color, Qt::LeftButton);
    EXPECT_EQ(offered, QColor(Qt::darkGreen));
    EXPECT_EQ(picker.GetColor(), QColor(Qt::darkGreen));
    // The icon stays identical pixel for pixel, so a cancelled dialog does not repaint the bar
    // either.
    EXPECT_EQ(Icon(), before);
    EXPECT_EQ(changed.count(), 0);
    // "Choose.." opens the same dialog.
    WithOpenMenu([](QMenu* menu) { ClickEntry(menu, "Choose.."); });
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ(picker.GetColor(), QColor(10, 200, 30));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(RowsOf(QColor(10, 200, 30)), QList<int>({16, 17, 18}));
}

// Resource images are converted to premultiplied ARGB, the same format Shown produces, so the
// comparison looks at the pixels and not at the format.
QImage Resource(const char* path)
{
    return QImage(QString::fromLatin1(path)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The On state is asked for whether the button is checked or not. The image must still match the
// open lock when unchecked, so each toggle has to replace the icon itself.
QImage Shown(const QToolButton& button)
{
    return button.icon().pixmap(QSize(16, 16), QIcon::Active, QIcon::On).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
}

TEST(GZUSLockToolButton, SwapsIconAndToolTipOnEachToggle)
{
    GZUSLockToolButton lock(nullptr);
    lock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lock));
    EXPECT_TRUE(lock.isCheckable());
    EXPECT_TRUE(lock.autoRaise());
    EXPECT_EQ(lock.toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(lock.minimumSize(), QSize(26, 26));
    EXPECT_EQ(lock.styleSheet(),
              "QToolButton:checked { border: 0; border-radius: 6px;background-color: qlineargradient(x1: 0, "
              "y1: 0, x2: 0, y2: 1, stop: 0 #f6f7fa, stop: 1 #dadbde); }QToolButton { border: 0; "
              "border-radius: 6px;background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 "
              "#f6f7fa, stop: 1 #dadbde); }QToolButton:pressed { border: 0; border-radius: "
              "6px;background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #dadbde, stop: 1 "
              "#f6f7fa); }QToolButton:hover { border: 1px solid gray; border-radius: 6px; }");
    const QImage open = Resource(":/ZUSIcons/Images/proj_unlock.png");
    const QImage closed = Resource(":/ZUSIcons/Images/proj_lock.png");
    ASSERT_NE(open, closed);
    const QString openTip = "Click to prevent further changes for selected project.";
    const QString closedTip = "Click to make changes for selected project.";
    EXPECT_EQ(Shown(lock), open);
    EXPECT_EQ(lock.toolTip(), openTip);
    SaveScreenshot(&lock, "open");
    // Odd toggles check the button and even ones clear it: toggle 1 shows the closed lock, toggle
    // 2 the open one, toggle 3 the closed one again.
    for (int toggle = 1; toggle <= 3; ++toggle) {
        SCOPED_TRACE(toggle);
        QTest::mouseClick(&lock, Qt::LeftButton);
        const bool checked = toggle % 2 == 1;
        EXPECT_EQ(lock.isChecked(), checked);
        EXPECT_EQ(Shown(lock), checked ? closed : open);
        EXPECT_EQ(lock.toolTip(), checked ? closedTip : openTip);
        if (toggle == 1)
            SaveScreenshot(&lock, "closed");
    }
}

TEST(GZUSStructureLoadingModel, OneRowUnderTheHeader)
{
    GZUSStructureLoadingModel model(QStringLiteral("Structure"), nullptr);
    QStringList failures;
    // A handler passed to qInstallMessageHandler is a plain function pointer and cannot capture
    // anything, so it reaches the list through a static pointer.
    static QStringList* sink = nullptr;
    sink = &failures;
    // Only messages of the qt.modeltest category are collected; all other messages are swallowed
    // while this handler is installed, not passed on.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context,
                                                                const QString& text) {
        if (QLatin1String(context.category) == QLatin1String("qt.modeltest"))
            *sink << text;
    });
    {
        // In Warning mode the tester reports failures as log messages and does not abort. The
        // inner block destroys it before the previous handler comes back.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();

    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 1);
    const QModelIndex item = model.index(0, 0);
    ASSERT_TRUE(item.isValid());
    EXPECT_EQ(model.rowCount(item), 0);
    EXPECT_FALSE(model.parent(item).isValid());
    // Row 1, column 1 and a child of the row are all invalid, so the model holds exactly one cell.
    EXPECT_FALSE(model.index(1, 0).isValid());
    EXPECT_FALSE(model.index(0, 1).isValid());
    EXPECT_FALSE(model.index(0, 0, item).isValid());
    EXPECT_EQ(model.data(item).toString(), "Loading. Please wait...");
    EXPECT_FALSE(model.data(item, Qt::ToolTipRole).isValid());
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Structure");
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

    QTreeView view;
    view.setModel(&model);
    view.resize(240, 120);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_FALSE(view.header()->isHidden());
    EXPECT_TRUE(view.visualRect(item).isValid());
    EXPECT_EQ(view.indexAt(view.visualRect(item).center()), item);
    // Nothing below the one row.
    const QPoint below = view.visualRect(item).center() + QPoint(0, view.visualRect(item).height());
    EXPECT_FALSE(view.indexAt(below).isValid());
    EXPECT_FALSE(model.hasChildren(item));
    SaveScreenshot(&view);
}

}  // namespace
