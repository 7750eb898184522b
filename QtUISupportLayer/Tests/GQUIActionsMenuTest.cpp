// The actions button: its look (underlined, in the accent colour, the
// "Actions" text from the kit's strings), its minimum size, and the menu
// that a single click opens at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "GQUIActionsMenu.h"
#include "KitRunTest.h"
#include "TestScreenshot.h"

namespace {

using ActionsMenuTest = KitTest::RunningKitTest;

// Checks the look right after construction, without showing the button. Active and inactive
// ButtonText share one colour, so the text doesn't change with window activation.
TEST_F(ActionsMenuTest, LooksLikeALinkInTheAccentColour)
{
    GQUIActionsMenu button(nullptr);
    EXPECT_TRUE(button.font().underline());
    EXPECT_EQ(button.palette().color(QPalette::Active, QPalette::ButtonText),
              QColor(123, 90, 255, 255));
    EXPECT_EQ(button.palette().color(QPalette::Inactive, QPalette::ButtonText),
              QColor(123, 90, 255, 255));
    // Only the text colour differs from what the application gives it.
    EXPECT_EQ(button.palette().color(QPalette::Window),
              QApplication::palette(&button).color(QPalette::Window));
    EXPECT_EQ(button.text(), QStringLiteral("Actions"));
    EXPECT_EQ(button.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(button.iconSize(), QSize(10, 10));
    EXPECT_EQ(button.popupMode(), QToolButton::InstantPopup);
    EXPECT_TRUE(button.styleSheet().contains(QStringLiteral("border: none")));
    EXPECT_TRUE(button.styleSheet().contains(QStringLiteral("subcontrol-position: right center")));
}

TEST_F(ActionsMenuTest, TheMinimumSizeLeavesRoomForTheIndicator)
{
    // The menu is set and the button shown before the hints are read, so the hints include the
    // menu indicator.
    GQUIActionsMenu button(nullptr);
    QMenu menu;
    menu.addAction(QStringLiteral("Duplicate"));
    button.setMenu(&menu);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    // The minimum is the size hint plus 10 pixels of width.
    EXPECT_EQ(button.minimumSizeHint(), button.sizeHint() + QSize(10, 0));
    // Keeps the check meaningful: the hint itself must be wider than the 10 pixels added on top of
    // it.
    EXPECT_GT(button.sizeHint().width(), 10);
}

TEST_F(ActionsMenuTest, AClickOpensTheMenuAtOnce)
{
    QWidget window;
    auto* button = new GQUIActionsMenu(&window);
    QMenu* menu = new QMenu(button);
    menu->addAction(QStringLiteral("Duplicate"));
    menu->addAction(QStringLiteral("Rename..."));
    menu->addAction(QStringLiteral("Delete"));
    button->setMenu(menu);
    button->move(10, 10);
    window.resize(200, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The menu runs its own loop inside the press: look at it from there.
    QPointer<QWidget> popupSeen;
    // Polling stops after 250 ticks (about 5 s at 20 ms) if an event loop runs but no popup ever
    // appears.
    int looks = 0;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup || ++looks > 250) {
            look.stop();
            popupSeen = popup;
            if (popup) {
                SaveScreenshot(popup, QStringLiteral("menu"));
                SaveScreenshot(&window, QStringLiteral("button"));
                // Escape closes the popup, which ends its loop and lets mouseClick return.
                QTest::keyClick(popup, Qt::Key_Escape);
            }
        }
    });
    look.start();
    // With InstantPopup the press opens the menu and blocks here in the menu's loop; meanwhile the
    // timer does the looking.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    look.stop();
    EXPECT_EQ(popupSeen.data(), static_cast<QWidget*>(menu));
    // Processes pending events so the closed popup is fully gone before the final checks.
    QTest::qWait(0);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(menu->isVisible());
}

}  // namespace
