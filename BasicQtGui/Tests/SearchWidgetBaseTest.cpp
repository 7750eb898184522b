// The search widget base and its framed line edit, driven by keys, clicks
// and the menu, with the recent searches read back from the menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

#include "ClearButton.h"
#include "ExLineEdit.h"
#include "SearchButton.h"
#include "SearchWidgetBase.h"
#include "SearchWidgetMenu.h"
#include "TestScreenshot.h"
#include "WaitUntil.h"

namespace {

// A watchdog, not a speed goal.
const int cWatchdogMs = 8000;

// Separators show as "-", so a menu's whole order compares as one list.
QStringList MenuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// A subclass as a search box would be, recording the history hook.
class RecordingSearch : public SearchWidgetBase {
public:
    // The base gets width 200, which the layout test expects as the box's width.
    RecordingSearch() : SearchWidgetBase(nullptr, 200) {}
    // One entry for each call of historyChanged, holding the list it was given.
    QList<QStringList> changes;

    // Options are checkable actions whose data is the setting type that getSearchSettings and
    // findSettingsAction look up.
    QAction* AddOption(const QString& text, int type)
    {
        QAction* option = menu()->addAction(text);
        option->setCheckable(true);
        option->setData(type);
        return option;
    }
    void AddToHistory(const QString& text)
    {
        // invokeMethod with the default connection, on the object's own thread, runs historyAdd at
        // once; the call works only because historyAdd is exposed through the meta-object.
        setTextNow(text);
        QMetaObject::invokeMethod(this, "historyAdd");
    }

protected:
    // Records every history the base reports, in order.
    void historyChanged(const QStringList& history) override { changes << history; }
};

class SearchBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.move(40, 40);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        // The first QLineEdit child, the edit inside the framed field.
        inner = box.findChild<QLineEdit*>();
        // SearchButton has no meta-object of its own: found by its name.
        button = static_cast<SearchButton*>(
            box.findChild<QAbstractButton*>(QStringLiteral("SearchButton")));
        ASSERT_TRUE(inner && button);
    }
    QList<QAction*> DirectActions() const
    {
        // Only actions parented to the box itself, not those of its menu; used to see where
        // history entries live.
        return box.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // Presses the magnifier and hands the menu that opened to `act`.
    void WithOpenMenu(const std::function<void(QMenu*)>& act)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            // A failing ASSERT only leaves this lambda before ran is set, so the outer wait then
            // fails at the watchdog.
            ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }, cWatchdogMs));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ran = true;
            act(menu);
            if (menu && menu->isVisible())
                menu->close();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return ran; }, cWatchdogMs));
    }

    // Built before the spy that watches its search() signal.
    RecordingSearch box;
    QSignalSpy searches{&box, SIGNAL(search())};
    QLineEdit* inner = nullptr;
    SearchButton* button = nullptr;
};

TEST_F(SearchBase, TypingSearchesOnceAndTheTextJoinsTheHistoryLater)
{
    box.setMaxHistoryCount(5);
    box.AddOption(QStringLiteral("Whole words"), 1);
    SaveScreenshot(&box, QStringLiteral("empty"));
    QElapsedTimer sinceLastKey;
    // Keys sent to the box reach the inner edit.
    QTest::keyClicks(&box, QStringLiteral("abc"));
    sinceLastKey.start();
    EXPECT_EQ(box.text(), "abc");
    EXPECT_EQ(searches.count(), 0);
    ASSERT_TRUE(searches.wait(5000));
    EXPECT_GE(sinceLastKey.elapsed(), 180);
    EXPECT_EQ(searches.count(), 1);
    SaveScreenshot(&box, QStringLiteral("typed"));

    // The text joins the history on a later and longer delay than the search, well over two
    // seconds after the last key.
    ASSERT_TRUE(WaitUntil([&] { return !box.changes.isEmpty(); }, cWatchdogMs));
    EXPECT_GE(sinceLastKey.elapsed(), 2300);  // coarse timers may fire 5 % early
    // The new entry goes above the option, with one separator between them.
    EXPECT_EQ(MenuTexts(box.menu()), (QStringList{"abc", "-", "Whole words"}));
    EXPECT_EQ(box.changes, QList<QStringList>{QStringList{"abc"}});
    // Adding to the history does not search again.
    EXPECT_EQ(searches.count(), 1);
}

TEST_F(SearchBase, WithoutALimitNothingJoinsTheHistory)
{
    box.AddOption(QStringLiteral("Whole words"), 1);
    // The default limit is 0, and with it neither historyAdd nor setHistory puts entries in the
    // menu, and the hook never runs.
    EXPECT_EQ(box.maxHistoryCount(), 0);
    box.AddToHistory(QStringLiteral("abc"));
    box.setHistory({"x", "y"});
    EXPECT_EQ(MenuTexts(box.menu()), QStringList{"Whole words"});
    EXPECT_TRUE(box.changes.isEmpty());
}

TEST_F(SearchBase, AnEmptyMenuTakesNoHistory)
{
    box.setMaxHistoryCount(5);
    const int before = DirectActions().size();
    // With no option actions in the menu, nothing is added: no menu entries, no extra actions on
    // the box and no hook call.
    box.AddToHistory(QStringLiteral("abc"));
    EXPECT_TRUE(box.menu()->actions().isEmpty());
    EXPECT_EQ(DirectActions().size(), before);
    EXPECT_TRUE(box.changes.isEmpty());
}

TEST_F(SearchBase, ATextDifferingOnlyInCaseIsNoNewEntry)
{
    box.setMaxHistoryCount(5);
    box.AddOption(QStringLiteral("Whole words"), 1);
    box.AddToHistory(QStringLiteral("abc"));
    // "Abc" counts as the entry "abc" already holds, and the empty text adds nothing, so the hook
    // ran only once.
    box.AddToHistory(QStringLiteral("Abc"));
    box.AddToHistory(QString());
    EXPECT_EQ(MenuTexts(box.menu()), (QStringList{"abc", "-", "Whole words"}));
    EXPECT_EQ(box.changes.size(), 1);
}

TEST_F(SearchBase, TheLimitPushesTheOldestOut)
{
    box.setMaxHistoryCount(3);
    box.AddOption(QStringLiteral("Whole words"), 1);
    for (const char* text : {"a", "b", "c", "d"})
        box.AddToHistory(QString::fromLatin1(text));
    // Four entries under a limit of 3: newest first, and "a" drops out of the menu.
    EXPECT_EQ(MenuTexts(box.menu()), (QStringList{"d", "c", "b", "-", "Whole words"}));
    EXPECT_EQ(box.changes.last(), (QStringList{"d", "c", "b"}));
    // The entry pushed out leaves the menu but stays with the widget.
    bool kept = false;
    // kept ORs over all of the box's direct actions, so any one of them labelled "a" is enough.
    for (const QAction* action : DirectActions())
        kept = kept || action->text() == QLatin1String("a");
    EXPECT_TRUE(kept);
}

TEST_F(SearchBase, ALowerLimitKeepsTheMostRecent)
{
    box.setMaxHistoryCount(5);
    box.AddOption(QStringLiteral("Whole words"), 1);
    for (const char* text : {"a", "b", "c"})
        box.AddToHistory(QString::fromLatin1(text));
    // Lowering the limit trims the menu at once, keeping the two newest, c and b.
    box.setMaxHistoryCount(2);
    EXPECT_EQ(box.maxHistoryCount(), 2);
    EXPECT_EQ(MenuTexts(box.menu()), (QStringList{"c", "b", "-", "Whole words"}));
    box.AddToHistory(QStringLiteral("d"));
    // The limit of 2 then holds: "d" enters and "b" goes.
    EXPECT_EQ(MenuTexts(box.menu()), (QStringList{"d", "c", "-", "Whole words"}));
}

TEST_F(SearchBase, SetHistoryAppendsWithinTheLimitAndPickingSearchesAtOnce)
{
    box.setMaxHistoryCount(2);
    box.AddOption(QStringLiteral("Whole words"), 1);
    // setHistory places entries after the existing option rather than above it, and only as many
    // as the limit, so "blue" is dropped; the hook does not run.
    box.setHistory({"red", "green", "blue"});
    EXPECT_EQ(MenuTexts(box.menu()), (QStringList{"Whole words", "red", "green"}));
    EXPECT_TRUE(box.changes.isEmpty());

    // The menu's choice and the new text each ask for a search.
    box.menu()->actions().at(1)->trigger();
    EXPECT_EQ(box.text(), "red");
    // One trigger, two searches.
    EXPECT_EQ(searches.count(), 2);
    // The same text again: only the menu's choice; the next key searches
    // at once.
    box.menu()->actions().at(1)->trigger();
    EXPECT_EQ(searches.count(), 3);
    QTest::keyClicks(&box, QStringLiteral("s"));
    // This key searches at once instead of after the typing delay, so the count is 4 right after
    // it.
    EXPECT_EQ(searches.count(), 4);
    // The search string is the current text, "red" with "s" typed after it.
    EXPECT_EQ(box.getSearchStringList(), QStringList{"reds"});
}

TEST_F(SearchBase, CtrlReleaseTogglesAndKeepsTheMenuOpen)
{
    box.setMaxHistoryCount(5);
    // Two option types, 1 and 2, so one set and one clear setting can be read.
    QAction* words = box.AddOption(QStringLiteral("Whole words"), 1);
    box.AddOption(QStringLiteral("Match case"), 2);
    box.AddToHistory(QStringLiteral("earlier search"));
    const int before = searches.count();
    WithOpenMenu([&](QMenu* menu) {
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu, box.menu());
        EXPECT_EQ(menu->pos(), box.mapToGlobal(QPoint(0, box.height())) + QPoint(11, 0));
        // The centre of the option's row, in the menu's coordinates.
        const QPoint at = menu->actionGeometry(words).center();
        QTest::mouseMove(menu, at);
        // A Ctrl-click toggles the option and searches once, and the menu stays open.
        QTest::mouseClick(menu, Qt::LeftButton, Qt::ControlModifier, at);
        EXPECT_TRUE(words->isChecked());
        EXPECT_TRUE(box.getSearchSettings(1));
        EXPECT_FALSE(box.getSearchSettings(2));
        EXPECT_EQ(searches.count(), before + 1);
        EXPECT_TRUE(menu->isVisible());
        SaveScreenshot(menu, QStringLiteral("menu"));
        SaveScreenshot(&box, QStringLiteral("menu-box"));
        // A plain click toggles it back, searches again and closes the menu.
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_FALSE(words->isChecked());
        EXPECT_EQ(searches.count(), before + 2);
        EXPECT_FALSE(menu->isVisible());
    });
    EXPECT_FALSE(box.getSearchSettings(1));
    // An unknown type reads as false.
    EXPECT_FALSE(box.getSearchSettings(99));
}

TEST_F(SearchBase, AReplacedMenuIsFollowedAndTheOldOneGoes)
{
    box.setMaxHistoryCount(5);
    // QPointer shows whether the old menu is deleted later.
    QPointer<QMenu> old = box.menu();
    box.AddOption(QStringLiteral("Whole words"), 1)->setChecked(true);
    box.AddToHistory(QStringLiteral("abc"));
    ASSERT_TRUE(box.getSearchSettings(1));

    QPointer<QMenu> replacement = new QMenu;
    QAction* sorted = replacement->addAction(QStringLiteral("Sorted"));
    sorted->setCheckable(true);
    sorted->setChecked(true);
    sorted->setData(7);
    // The new menu is handed to the magnifier button as well.
    box.setMenu(replacement);
    EXPECT_EQ(box.menu(), replacement.data());
    EXPECT_EQ(button->menu, replacement.data());
    // Settings are read only from the new menu's actions; type 1 lived in the old one.
    EXPECT_TRUE(box.getSearchSettings(7));
    EXPECT_FALSE(box.getSearchSettings(1));
    EXPECT_EQ(box.findSettingsAction(1), nullptr);
    // The old menu goes through a deferred delete, so those events are delivered before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());

    const int before = searches.count();
    // Toggling an option of the new menu searches, so its actions are connected too.
    sorted->trigger();
    EXPECT_EQ(searches.count(), before + 1);
    // The recent searches start again in the new menu.
    box.AddToHistory(QStringLiteral("def"));
    EXPECT_EQ(MenuTexts(replacement), (QStringList{"def", "-", "Sorted"}));
    EXPECT_EQ(box.changes.last(), QStringList{"def"});
}

TEST(SearchBaseLifetime, MenusGoOnceAtDestruction)
{
    QPointer<QMenu> given = new QMenu;
    auto* box = new SearchWidgetBase(nullptr, 200);
    box->setMenu(given);
    delete box;
    // A menu given to setMenu is deleted along with the box.
    EXPECT_TRUE(given.isNull());

    // A menu its owner deleted first is neither used nor deleted again.
    QPointer<QMenu> gone = new QMenu;
    QAction* option = gone->addAction(QStringLiteral("Option"));
    option->setData(3);
    option->setCheckable(true);
    option->setChecked(true);
    box = new SearchWidgetBase(nullptr, 200);
    box->setMenu(gone);
    // The menu is deleted from outside; the box must then read no settings from it.
    delete gone.data();
    EXPECT_FALSE(box->getSearchSettings(3));
    EXPECT_EQ(box->findSettingsAction(3), nullptr);
    // menu() then gives a new menu instead of the deleted one.
    QPointer<QMenu> fresh = box->menu();
    ASSERT_FALSE(fresh.isNull());
    box->setMaxHistoryCount(2);
    // An option is added because an empty menu takes no history.
    fresh->addAction(QStringLiteral("Option"));
    box->setTextNow(QStringLiteral("abc"));
    QMetaObject::invokeMethod(box, "historyAdd");
    EXPECT_EQ(MenuTexts(fresh), (QStringList{"abc", "-", "Option"}));
    delete box;
    // The new menu is also deleted along with the box.
    EXPECT_TRUE(fresh.isNull());
}

TEST_F(SearchBase, TheFieldLaysOutAroundTheMagnifier)
{
    // 200 wide from the constructor and 21 high.
    EXPECT_EQ(box.size(), QSize(200, 21));
    EXPECT_EQ(button->size(), QSize(23, 23));
    EXPECT_EQ(button->objectName(), "SearchButton");
    auto* clear = box.findChild<ClearButton*>();
    ASSERT_NE(clear, nullptr);
    // The clear button is a 21-pixel square at the right end: 200 - 21 = 179.
    EXPECT_EQ(clear->geometry(), QRect(179, 0, 21, 21));
    EXPECT_EQ(inner->geometry().top(), 1);
    EXPECT_EQ(inner->height(), 19);
    // The magnifier starts 22 pixels left of the edit, so the 23-wide button overlaps it by one
    // pixel.
    EXPECT_EQ(button->x(), inner->x() - 22);

    // A plain field lays out as if its left widget had no size.
    ExLineEdit plain;
    plain.setFixedSize(200, 21);
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    const QLineEdit* plainInner = plain.findChild<QLineEdit*>();
    // The plain field's edit starts 23 pixels further left, the magnifier's width, and ends on the
    // same column.
    EXPECT_EQ(plainInner->x(), inner->x() - 23);
    EXPECT_EQ(plainInner->geometry().right(), inner->geometry().right());

    // The clear button follows the right edge: 260 - 21 = 239.
    box.setWidth(260);
    EXPECT_EQ(box.size(), QSize(260, 21));
    EXPECT_EQ(clear->geometry(), QRect(239, 0, 21, 21));
}

TEST(ExLineEditTest, TheInnerFieldTakesKeysAndShowsThePanel)
{
    ExLineEdit edit;
    edit.resize(180, 24);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    auto* inner = edit.findChild<QLineEdit*>();
    auto* clear = edit.findChild<ClearButton*>();
    ASSERT_TRUE(inner && clear);
    // No frame and a transparent base in both the active and the disabled groups, so the inner
    // edit draws no frame or background of its own.
    EXPECT_FALSE(inner->hasFrame());
    EXPECT_EQ(inner->palette().brush(QPalette::Active, QPalette::Base).color(),
              QColor(Qt::transparent));
    EXPECT_EQ(inner->palette().brush(QPalette::Disabled, QPalette::Base).color(),
              QColor(Qt::transparent));
    // The outer widget takes the focus policy of the inner edit.
    EXPECT_EQ(edit.focusPolicy(), inner->focusPolicy());
    EXPECT_TRUE(edit.testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(clear->toolTip(), "Clear");

    // setProperty returns true only for a declared property, so inactiveText is one, and it maps
    // to the edit's placeholder.
    EXPECT_TRUE(edit.setProperty("inactiveText", QStringLiteral("Find")));
    EXPECT_EQ(inner->placeholderText(), "Find");
    EXPECT_EQ(edit.property("inactiveText").toString(), "Find");

    EXPECT_FALSE(clear->isVisible());
    QTest::keyClicks(&edit, QStringLiteral("hello"));
    EXPECT_EQ(inner->text(), "hello");
    EXPECT_TRUE(clear->isVisible());
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(inner->text(), QString());
    EXPECT_FALSE(clear->isVisible());

    inner->setFrame(false);
    const QSize hint = edit.sizeHint();
    inner->setFrame(true);
    // The outer hint taken while the edit had no frame equals the edit's own hint with a frame.
    EXPECT_EQ(hint, inner->sizeHint());
    inner->setFrame(false);
    EXPECT_FALSE(inner->hasFrame());
}

// Counts the bindings of the completer's two signals.
class CountingCompleter : public QCompleter {
public:
    using QCompleter::QCompleter;
    // receivers() counts the connections to a signal; it is protected, hence this subclass.
    int Activated() const { return receivers(SIGNAL(activated(QString))); }
    int Highlighted() const { return receivers(SIGNAL(highlighted(QString))); }
};

TEST(ExLineEditTest, TheCompleterIsBoundOnceAfterEveryFocusLoss)
{
    ExLineEdit edit;
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    auto* inner = edit.findChild<QLineEdit*>();
    auto* completer = new CountingCompleter(QStringList{"alpha", "beta"}, &edit);
    inner->setCompleter(completer);
    // The inner field drops its completer's bindings at every focus loss;
    // after each one exactly one binding of each signal is there again.
    for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::PopupFocusReason, Qt::TabFocusReason,
                                   Qt::PopupFocusReason}) {
        // Focus is given and taken through the outer widget; each pass must leave exactly one
        // binding, neither none nor a growing count.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(&edit, &in);
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(&edit, &out);
        EXPECT_EQ(completer->Activated(), 1) << reason;
        EXPECT_EQ(completer->Highlighted(), 1) << reason;
    }
    QSignalSpy texts(inner, SIGNAL(textChanged(QString)));
    // Emitting activated by hand puts "beta" in the edit with a single textChanged, which shows
    // that the one binding works.
    emit completer->activated(QStringLiteral("beta"));
    EXPECT_EQ(inner->text(), "beta");
    EXPECT_EQ(texts.count(), 1);
}

}  // namespace
