// The layer's start and stop, the dialog base and the message box, driven as
// a user would: what each message shows, the buttons' results and the
// "Don't show this message again" answers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "GQUILayer.h"
#include "GZUSDialog.h"
#include "GZUSLayer.h"
#include "GZUSMessageBox.h"
#include "ModalDriver.h"
#include "TestScreenshot.h"

// Reads the kit layer's static start count, so a test can see how often the kit was really started
// or stopped.
class GQUILayerTestAccess {
public:
    static int32_t InitCount() { return GQUILayer::sInitCount; }
};

// The same for this layer's own start count.
class GZUSLayerTestAccess {
public:
    static int32_t InitCount() { return GZUSLayer::sInitCount; }
};

namespace {

using Button = QDialogButtonBox::StandardButton;

// What a shown message box holds, read from its widgets.
struct Shown {
    QString title;
    QString text;
    bool listShown = false;
    QStringList listLines;  // top-level texts, children indented by two blanks
    bool checkVisible = false;
    bool checkChecked = false;
    // Stays null when the dialog shows no icon.
    QImage icon;
    QList<Button> buttons;
    // The standard buttons whose widgets are disabled, a subset of buttons.
    QList<Button> disabled;
};

// The message text lives on a page of the QStackedWidget, so the first label outside a stack is
// taken as the icon label. It returns nullptr when there is none.
QLabel* IconLabel(QWidget* modal)
{
    for (QLabel* label : modal->findChildren<QLabel*>())
        if (!label->parentWidget()->inherits("QStackedWidget"))
            return label;
    return nullptr;
}

// Expects page 0 of the stack to be the text label and page 1 the tree. The list counts as shown
// only when the tree is the current page.
Shown Read(QWidget* modal)
{
    Shown shown;
    shown.title = modal->windowTitle();
    auto* stack = modal->findChild<QStackedWidget*>();
    auto* text = qobject_cast<QLabel*>(stack->widget(0));
    auto* list = qobject_cast<QTreeWidget*>(stack->widget(1));
    shown.text = text->text();
    shown.listShown = stack->currentWidget() == list;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = list->topLevelItem(i);
        shown.listLines << top->text(0);
        for (int j = 0; j < top->childCount(); ++j)
            shown.listLines << QStringLiteral("  ") + top->child(j)->text(0);
        // Every top-level item must already be expanded so that its children are visible.
        EXPECT_TRUE(top->isExpanded()) << top->text(0).toStdString();
    }
    auto* check = modal->findChild<QCheckBox*>();
    // isVisible is true only while the dialog itself is shown, which is why Read runs inside a
    // driver step.
    shown.checkVisible = check->isVisible();
    shown.checkChecked = check->isChecked();
    if (QLabel* icon = IconLabel(modal))
        shown.icon = icon->pixmap(Qt::ReturnByValue).toImage();
    auto* box = modal->findChild<QDialogButtonBox*>();
    for (QAbstractButton* button : box->buttons()) {
        // Maps each button widget back to its standard button.
        shown.buttons << box->standardButton(button);
        if (!button->isEnabled())
            shown.disabled << box->standardButton(button);
    }
    return shown;
}

void Click(QWidget* modal, Button which)
{
    // The ASSERT ends only this helper, not the calling test.
    QPushButton* button = modal->findChild<QDialogButtonBox*>()->button(which);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

void Tick(QWidget* modal)
{
    auto* check = modal->findChild<QCheckBox*>();
    // Clicks at x = 5, mid-height, to hit the indicator.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
    EXPECT_TRUE(check->isChecked());
}

TEST(GZUSLayer, CountsStartsAndStopsTheKitOnce)
{
    // The kit is started once by the test itself, so kitCount is the baseline before this layer
    // adds its own start.
    ASSERT_TRUE(GQUILayer::Initialize());
    const int32_t kitCount = GQUILayerTestAccess::InitCount();
    EXPECT_TRUE(GZUSLayer::Initialize());
    EXPECT_EQ(GQUILayerTestAccess::InitCount(), kitCount + 1);
    // A second start of this layer does not start the kit again.
    EXPECT_TRUE(GZUSLayer::Initialize());
    EXPECT_EQ(GQUILayerTestAccess::InitCount(), kitCount + 1);
    // Two starts of this layer are counted, so it started from zero.
    EXPECT_EQ(GZUSLayerTestAccess::InitCount(), 2);
    GZUSLayer::Finalize();
    EXPECT_EQ(GQUILayerTestAccess::InitCount(), kitCount + 1);
    GZUSLayer::Finalize();
    // Only the last matching stop releases the kit.
    EXPECT_EQ(GQUILayerTestAccess::InitCount(), kitCount);
    // One stop too many: neither count moves.
    GZUSLayer::Finalize();
    // An extra stop leaves the count at 0 and does not make it negative.
    EXPECT_EQ(GZUSLayerTestAccess::InitCount(), 0);
    EXPECT_EQ(GQUILayerTestAccess::InitCount(), kitCount);
    // And the next start starts the kit again.
    EXPECT_TRUE(GZUSLayer::Initialize());
    EXPECT_EQ(GQUILayerTestAccess::InitCount(), kitCount + 1);
    GZUSLayer::Finalize();
    // Balances the test's own start at the beginning.
    GQUILayer::Finalize();
}

TEST(GZUSDialog, NeverHasTheContextHelpButton)
{
    const Qt::WindowFlags given[] = {Qt::WindowFlags(), Qt::Dialog | Qt::WindowContextHelpButtonHint,
                                     Qt::Window | Qt::WindowContextHelpButtonHint | Qt::WindowStaysOnTopHint};
    for (Qt::WindowFlags flags : given) {
        GZUSDialog dialog(nullptr, flags);
        // The help hint is stripped whatever flags are passed in.
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint) << int(flags);
        // Other hints pass through, here the stays-on-top bit.
        EXPECT_EQ(dialog.windowFlags() & Qt::WindowStaysOnTopHint, flags & Qt::WindowStaysOnTopHint);
    }
}

TEST(GZUSMessageBox, BuiltWithItsFlagsAndOnlyItsTwoSlots)
{
    GZUSMessageBox box(nullptr);
    EXPECT_FALSE(box.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(box.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_TRUE(box.windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_EQ(box.minimumWidth(), 360);
    const QMetaObject* meta = box.metaObject();
    // methodCount minus methodOffset counts only what GZUSMessageBox's own meta-object declares,
    // so 2 means it adds exactly these two methods.
    ASSERT_EQ(meta->methodCount() - meta->methodOffset(), 2);
    EXPECT_EQ(meta->method(meta->methodOffset()).methodSignature(), "OnButtonClicked(QAbstractButton*)");
    EXPECT_EQ(meta->method(meta->methodOffset() + 1).methodSignature(), "OnDontShowCheckChanged(int)");
    EXPECT_EQ(box.findChild<QCheckBox*>()->text(), "Don't show this message again");
    EXPECT_TRUE(box.findChild<QTreeWidget*>()->isHeaderHidden());
}

TEST(GZUSMessageBox, TextMessageShowsItsTextIconAndButtons)
{
    GZUSMessageBox box(nullptr);
    Shown shown;
    ModalDriver driver;
    // The step reads and closes the dialog while ShowTextMessage is still waiting, so its click
    // decides the value returned below.
    driver.Then([&](QWidget* modal) {
        shown = Read(modal);
        SaveScreenshot(modal);
        Click(modal, QDialogButtonBox::No);
    });
    EXPECT_EQ(box.ShowTextMessage(3, "Replace", "Replace the file \"a.pdf\"?",
                                  QDialogButtonBox::Yes | QDialogButtonBox::No, QString()),
              QDialogButtonBox::No);
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ(shown.title, "Replace");
    EXPECT_EQ(shown.text, "Replace the file \"a.pdf\"?");
    EXPECT_FALSE(shown.listShown);
    // An empty key leaves the "don't show" check box hidden.
    EXPECT_FALSE(shown.checkVisible) << "a message without a key has no box";
    EXPECT_EQ(shown.buttons.size(), 2);
    EXPECT_TRUE(shown.buttons.contains(QDialogButtonBox::Yes) && shown.buttons.contains(QDialogButtonBox::No));
    EXPECT_TRUE(shown.disabled.isEmpty());
    EXPECT_FALSE(shown.icon.isNull());
}

TEST(GZUSMessageBox, EachKindShowsItsStandardIcon)
{
    GZUSMessageBox box(nullptr);
    const struct {
        int kind;
        // SP_CustomBase marks the kinds that should give no icon.
        QStyle::StandardPixmap pixmap;  // SP_CustomBase: none
    } cases[] = {
        {0, QStyle::SP_MessageBoxCritical},    {1, QStyle::SP_MessageBoxWarning},
        {2, QStyle::SP_MessageBoxInformation}, {3, QStyle::SP_MessageBoxQuestion},
        {7, QStyle::SP_CustomBase},            {-1, QStyle::SP_CustomBase},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Starts from a non-null icon, so a null result proves that GetStandardIcon cleared it.
        QIcon icon(QStringLiteral(":/Icons/Images/add.png"));
        box.GetStandardIcon(c.kind, icon);
        Shown shown;
        ModalDriver driver;
        driver.Then([&](QWidget* modal) {
            shown = Read(modal);
            Click(modal, QDialogButtonBox::Ok);
        });
        box.ShowTextMessage(c.kind, "Kind", "Text", QDialogButtonBox::Ok, QString());
        if (c.pixmap == QStyle::SP_CustomBase) {
            EXPECT_TRUE(icon.isNull());
            EXPECT_TRUE(shown.icon.isNull());
            continue;
        }
        const QIcon expected = box.style()->standardIcon(c.pixmap, nullptr, &box);
        // Compares at the size the style actually provides within 64×64, for both the returned
        // icon and the label's pixmap.
        const QSize size = expected.actualSize(QSize(64, 64));
        EXPECT_EQ(icon.pixmap(size).toImage(), expected.pixmap(size).toImage());
        EXPECT_EQ(shown.icon.size(), size);
        EXPECT_EQ(shown.icon, expected.pixmap(size, QIcon::Normal, QIcon::Off).toImage());
    }
    // The kinds differ from one another, so the comparison above means something.
    QIcon critical;
    QIcon question;
    box.GetStandardIcon(0, critical);
    box.GetStandardIcon(3, question);
    EXPECT_NE(critical.pixmap(32).toImage(), question.pixmap(32).toImage());
}

TEST(GZUSMessageBox, EveryStandardButtonGivesItsOwnResult)
{
    const Button all[] = {QDialogButtonBox::Ok,       QDialogButtonBox::Save,
                          QDialogButtonBox::SaveAll,  QDialogButtonBox::Open,
                          QDialogButtonBox::Yes,      QDialogButtonBox::YesToAll,
                          QDialogButtonBox::No,       QDialogButtonBox::NoToAll,
                          QDialogButtonBox::Abort,    QDialogButtonBox::Retry,
                          QDialogButtonBox::Ignore,   QDialogButtonBox::Close,
                          QDialogButtonBox::Cancel,   QDialogButtonBox::Discard,
                          QDialogButtonBox::Help,     QDialogButtonBox::Apply,
                          QDialogButtonBox::Reset,    QDialogButtonBox::RestoreDefaults};
    GZUSMessageBox box(nullptr);
    for (Button button : all) {
        SCOPED_TRACE(int(button));
        ModalDriver driver;
        // Clicking any standard button must return that button's own value.
        driver.Then([&](QWidget* modal) {
            // Offered with Ok, which must not be the answer unless clicked.
            Click(modal, button);
            // Help, Apply and the resets leave the dialog open.
            if (modal->isVisible())
                QTest::keyClick(modal, Qt::Key_Escape);
        });
        // For Ok itself, Ok is the only button offered.
        const QDialogButtonBox::StandardButtons offered = button | QDialogButtonBox::Ok;
        EXPECT_EQ(box.ShowTextMessage(2, "Buttons", "Click", offered, QString()), int(button));
        EXPECT_TRUE(driver.Finished());
    }
}

TEST(GZUSMessageBox, EscapeOrClosingGivesZeroUnlessAButtonWasClicked)
{
    GZUSMessageBox box(nullptr);
    // Two ways to close without a button: the Escape key and a direct close.
    const std::function<void(QWidget*)> ways[] = {
        [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); },
        [](QWidget* modal) { modal->close(); },
    };
    for (const auto& way : ways) {
        ModalDriver driver;
        driver.Then(way);
        EXPECT_EQ(box.ShowTextMessage(1, "Close", "Text", QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                      QString()),
                  0);
        EXPECT_TRUE(driver.Finished());
    }
    // A button that keeps the dialog open counts once clicked.
    ModalDriver driver;
    // Apply does not close the dialog, so the close afterwards ends it; the earlier click still
    // sets the result.
    driver.Then([](QWidget* modal) {
        Click(modal, QDialogButtonBox::Apply);
        modal->close();
    });
    EXPECT_EQ(box.ShowTextMessage(1, "Close", "Text", QDialogButtonBox::Apply | QDialogButtonBox::Cancel,
                                  QString()),
              QDialogButtonBox::Apply);
}

TEST(GZUSMessageBox, TickedMessagesAreNotShownAgainByThisBox)
{
    GZUSMessageBox box(nullptr);
    const QString key = QStringLiteral("SomeKey");
    std::vector<Shown> seen;
    ModalDriver driver;
    // Three steps for five calls: the Third and the list message must never open a dialog.
    driver
        .Then([&](QWidget* modal) {  // shown, left unticked
            seen.push_back(Read(modal));
            Click(modal, QDialogButtonBox::Ok);
        })
        .Then([&](QWidget* modal) {  // shown again, ticked now
            seen.push_back(Read(modal));
            Tick(modal);
            Click(modal, QDialogButtonBox::Cancel);
        })
        .Then([&](QWidget* modal) {  // another key is not concerned
            seen.push_back(Read(modal));
            Click(modal, QDialogButtonBox::Ok);
        });
    const auto buttons = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
    EXPECT_EQ(box.ShowTextMessage(1, "T", "First", buttons, key), QDialogButtonBox::Ok);
    EXPECT_EQ(box.ShowTextMessage(1, "T", "Second", buttons, key), QDialogButtonBox::Cancel);
    // Not shown: the answer is 0 at once.
    EXPECT_EQ(box.ShowTextMessage(1, "T", "Third", buttons, key), 0);
    // The suppression is per key and also covers list messages.
    EXPECT_EQ(box.ShowListMessage(1, "T", {{"a", {"b"}}}, buttons, QDialogButtonBox::NoButton, key), 0);
    EXPECT_EQ(box.ShowTextMessage(1, "T", "Other", buttons, QStringLiteral("OtherKey")), QDialogButtonBox::Ok);
    EXPECT_TRUE(driver.Finished());
    ASSERT_EQ(seen.size(), 3u);
    for (const Shown& shown : seen) {
        EXPECT_TRUE(shown.checkVisible);
        EXPECT_FALSE(shown.checkChecked) << "each message starts unticked";
    }
    // The third dialog seen is the one with the other key, which proves that Third was not shown.
    EXPECT_EQ(seen[2].text, "Other");

    // A new box knows nothing of the first one's answers.
    GZUSMessageBox fresh(nullptr);
    ModalDriver again;
    again.Then([](QWidget* modal) { Click(modal, QDialogButtonBox::Ok); });
    EXPECT_EQ(fresh.ShowTextMessage(1, "T", "Fresh", buttons, key), QDialogButtonBox::Ok);
}

TEST(GZUSMessageBox, UntickingBeforeClosingKeepsShowing)
{
    GZUSMessageBox box(nullptr);
    int shownCount = 0;
    ModalDriver driver;
    driver
        .Then([&](QWidget* modal) {
            ++shownCount;
            Tick(modal);
            auto* check = modal->findChild<QCheckBox*>();
            // A second click on the indicator unticks the box before Ok is pressed.
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
            EXPECT_FALSE(check->isChecked()) << "unticked again";
            Click(modal, QDialogButtonBox::Ok);
        })
        .Then([&](QWidget* modal) {
            ++shownCount;
            Click(modal, QDialogButtonBox::Ok);
        });
    box.ShowTextMessage(2, "T", "One", QDialogButtonBox::Ok, "Key");
    box.ShowTextMessage(2, "T", "Two", QDialogButtonBox::Ok, "Key");
    // Only the state at closing counts, so the second message is still shown.
    EXPECT_EQ(shownCount, 2);
}

TEST(GZUSMessageBox, ListMessageShowsTheKeysInOrderWithTheirItems)
{
    GZUSMessageBox box(nullptr);
    // QMap sorts its keys, so the list shows "Colours" before "Fonts missing". "Empty" has no
    // items and does not appear in listLines.
    const QMap<QString, QStringList> items = {
        {"Fonts missing", {"Minion Pro", "Myriad Pro"}},
        {"Empty", {}},
        {"Colours", {"Spot 1"}},
    };
    Shown shown;
    QSize stackMinimum;
    int treeItemsAfter = -1;
    ModalDriver driver;
    driver.Then([&](QWidget* modal) {
        shown = Read(modal);
        stackMinimum = modal->findChild<QStackedWidget*>()->minimumSize();
        SaveScreenshot(modal);
        Click(modal, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(box.ShowListMessage(1, "Problems", items, QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                  QDialogButtonBox::Cancel, QString()),
              QDialogButtonBox::Ok);
    // Read after ShowListMessage returns: the tree is emptied once the dialog has closed.
    treeItemsAfter = box.findChild<QTreeWidget*>()->topLevelItemCount();
    EXPECT_TRUE(shown.listShown);
    EXPECT_EQ(shown.listLines,
              QStringList({"Colours", "  Spot 1", "Fonts missing", "  Minion Pro", "  Myriad Pro"}));
    EXPECT_EQ(shown.disabled, QList<Button>({QDialogButtonBox::Cancel}));
    EXPECT_EQ(stackMinimum.height(), 100);
    EXPECT_EQ(stackMinimum.width(), 400);
    EXPECT_EQ(treeItemsAfter, 0) << "the items go once the dialog closed";

    // Only empty lists: an empty list is shown.
    ModalDriver empty;
    empty.Then([&](QWidget* modal) {
        shown = Read(modal);
        Click(modal, QDialogButtonBox::Ok);
    });
    // Every key has an empty list; the list page is still chosen over the text page.
    box.ShowListMessage(0, "None", {{"a", {}}, {"b", {}}}, QDialogButtonBox::Ok, QDialogButtonBox::NoButton,
                        QString());
    EXPECT_TRUE(empty.Finished());
    EXPECT_TRUE(shown.listShown);
    EXPECT_TRUE(shown.listLines.isEmpty());
}

}  // namespace
