// The search field driven as a user drives it: typed keys, clicks on its
// buttons and its menu, and the commits it signals.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

#include "GBQSearchField.h"
#include "GBQSearchFieldImp.h"
#include "TestScreenshot.h"
#include "WaitUntil.h"

namespace {

// Separators show as "-", so one list comparison checks entry order and where each separator
// falls.
QStringList MenuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Each test gets a newly shown field, 220 wide at (40, 40); SetUp finds its line edit and its two
// buttons.
class SearchField : public ::testing::Test {
protected:
    void SetUp() override
    {
        field.move(40, 40);
        field.resize(220, field.height());
        field.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
        edit = field.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        for (QAbstractButton* button : field.findChildren<QAbstractButton*>())
            (button->toolTip() == QLatin1String("Clear") ? clear : magnifier) = button;
        ASSERT_TRUE(clear && magnifier);
    }
    // Null until the field has built its menu; several tests check that no menu exists before any
    // history or action.
    QMenu* Menu() const { return field.findChild<QMenu*>(); }
    void Commit(const QString& text)
    {
        // A new text must emit searchTextChanged exactly once; an ASSERT failing here only returns
        // from this helper, and the test goes on.
        const int before = commits.count();
        field.setSearchText(text);
        ASSERT_EQ(commits.count(), before + 1) << text.toStdString();
    }
    QString PaddingLeft() const
    {
        const QString sheet = edit->styleSheet();
        const int at = sheet.indexOf(QLatin1String("padding-left: "));
        // Gives the four characters after "padding-left: " (14 characters long), for example
        // "18px" or "23px", or an empty string when the style sheet lacks that key.
        return at < 0 ? QString() : sheet.mid(at + 14, 4);
    }
    // Presses the magnifier; `act` gets the menu that opened, or null when
    // none did (closed after `act` either way, so the press returns).
    void PressMagnifier(const std::function<void(QMenu*)>& act)
    {
        // The check is queued on a zero-delay timer before the click, because the click may not
        // return while the popup is open. The timer waits up to a second for a popup, hands it to
        // act, then closes it.
        bool ran = false;
        QTimer::singleShot(0, [&] {
            WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }, 1000);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ran = true;
            act(menu);
            // act may already have closed the menu by triggering one of its actions.
            if (menu && menu->isVisible())
                menu->close();
        });
        QTest::mouseClick(magnifier, Qt::LeftButton);
        // Fails if the queued check never ran, so a lost timer cannot let the test pass silently.
        ASSERT_TRUE(WaitUntil([&] { return ran; }));
    }

    // No parent, so the field is its own top-level window.
    GBQSearchField field{nullptr};
    // Declared after field, so it is built after, and destroyed before, the field it watches.
    QSignalSpy commits{&field, SIGNAL(searchTextChanged())};
    QLineEdit* edit = nullptr;
    QAbstractButton* clear = nullptr;
    QAbstractButton* magnifier = nullptr;
};

TEST_F(SearchField, BuiltAsTheBoxLooks)
{
    EXPECT_EQ(field.height(), 23);
    EXPECT_EQ(edit->height(), 20);
    EXPECT_EQ(field.placeholderText(), "Search");
    EXPECT_EQ(clear->size(), QSize(23, 23));
    EXPECT_EQ(magnifier->size(), QSize(23, 23));
    EXPECT_EQ(clear->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(magnifier->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(clear->isVisible());
    EXPECT_EQ(Menu(), nullptr);
    EXPECT_EQ(edit->styleSheet(),
              "QLineEdit { padding-left: 18px; padding-right: 18px; border-radius: 10px; border: "
              "1px solid gray } QLineEdit::disabled { border: 1px solid lightgray; color: "
              "lightgray }");
    // The buttons lie over the edit field, at its two ends.
    const QRect g = edit->geometry();
    // Centred vertically: with the edit 20 high, (20 - 23) / 2 truncates to -1, so the button's
    // top is g.top() + 1 - 1 = g.top().
    EXPECT_EQ(magnifier->pos(), QPoint(g.left(), g.top() + 1 + (g.height() - 23) / 2));
    // g.right() - 22 makes the 23 columns of the button end on the edit's last column.
    EXPECT_EQ(clear->pos(), QPoint(g.right() - 22, g.top() + 1 + (g.height() - 23) / 2));
    // The edit takes the whole 220 width, and the buttons lie over it.
    EXPECT_EQ(g.width(), 220);
    // Siblings stack in creation order, so the clear button, created after the edit, is drawn
    // above it.
    EXPECT_LT(field.children().indexOf(edit), field.children().indexOf(clear));
    SaveScreenshot(&field, QStringLiteral("empty"));
}

TEST_F(SearchField, TypingCommitsOnceHalfASecondAfterTheLastKey)
{
    QElapsedTimer sinceLastKey;
    QTest::keyClicks(edit, QStringLiteral("abc"));
    sinceLastKey.start();
    // Keys alone commit nothing; the single commit comes about half a second after the last key.
    EXPECT_EQ(commits.count(), 0);
    EXPECT_TRUE(clear->isVisible());
    ASSERT_TRUE(commits.wait(5000));
    // Qt's coarse timers may fire up to 5 % early.
    EXPECT_GE(sinceLastKey.elapsed(), 450);
    EXPECT_EQ(commits.count(), 1);
    EXPECT_EQ(field.searchText(), "abc");
    EXPECT_EQ(field.history(), QStringList{"abc"});
    // Another 700 ms with no signal shows that the typed text is committed only once.
    EXPECT_FALSE(commits.wait(700));
    SaveScreenshot(&field, QStringLiteral("typed"));
}

TEST_F(SearchField, HistoryTakesTheMostRecentFirstWithoutCopies)
{
    for (const char* text : {"abc", "def", "abc"})
        Commit(QString::fromLatin1(text));
    // Committing "abc" again moves it to the front instead of adding a copy.
    EXPECT_EQ(field.history(), (QStringList{"abc", "def"}));
    // With the default maximum, eleven commits keep the ten most recent.
    field.setHistory({});
    QStringList expected;
    for (int k = 1; k <= 11; ++k) {
        Commit(QStringLiteral("t%1").arg(k));
        expected.prepend(QStringLiteral("t%1").arg(k));
    }
    // expected is built newest first, so dropping its last entry drops t1, the oldest of the
    // eleven.
    expected.removeLast();
    EXPECT_EQ(field.history(), expected);
    QStringList shown = MenuTexts(Menu());
    // The menu lists the same entries in the same order, with no separator since no owner actions
    // exist.
    EXPECT_EQ(shown, expected);
}

TEST_F(SearchField, TheClearButtonCommitsAtOnceAndStoresNoEmptyText)
{
    Commit(QStringLiteral("abc"));
    ASSERT_TRUE(clear->isVisible());
    QTest::mouseClick(clear, Qt::LeftButton);
    // The clear click commits at once rather than after the typing delay: the count is 2 right
    // after the click.
    EXPECT_EQ(commits.count(), 2);
    EXPECT_EQ(field.searchText(), QString());
    // The empty text is committed but not stored.
    EXPECT_EQ(field.history(), QStringList{"abc"});
    EXPECT_FALSE(clear->isVisible());
}

TEST_F(SearchField, WithHistoryDisabledCommitsStillSignal)
{
    field.setHistoryEnabled(false);
    Commit(QStringLiteral("x"));
    // A commit made while history is off adds no entry and builds no menu.
    EXPECT_EQ(field.history(), QStringList());
    EXPECT_EQ(Menu(), nullptr);
    field.setHistoryEnabled(true);
    Commit(QStringLiteral("y"));
    field.setHistoryEnabled(false);
    Commit(QStringLiteral("z"));
    // Turning history off again keeps the earlier "y" and leaves "z" out.
    EXPECT_EQ(field.history(), QStringList{"y"});
    EXPECT_EQ(MenuTexts(Menu()), QStringList{"y"});
}

TEST_F(SearchField, TheMenuWidensThePaddingAndShowsItsTriangle)
{
    // The test takes the point (18, 12) from the magnifier's corner to lie inside the drop-down
    // triangle, which is drawn only once a menu exists.
    const QPoint inTriangle = magnifier->pos() + QPoint(18, 12);
    const QColor before = field.grab().toImage().pixelColor(inTriangle);
    EXPECT_EQ(PaddingLeft(), "18px");
    // With no history and no actions, the magnifier opens no popup.
    PressMagnifier([](QMenu* menu) { EXPECT_EQ(menu, nullptr); });

    Commit(QStringLiteral("first"));
    EXPECT_EQ(PaddingLeft(), "23px");
    // Lets the field repaint after the commit, before it is grabbed.
    QApplication::processEvents();
    const QColor after = field.grab().toImage().pixelColor(inTriangle);
    EXPECT_NE(before, QColor(Qt::darkGray));
    EXPECT_EQ(after, QColor(Qt::darkGray));
}

TEST_F(SearchField, OwnerActionsStayBelowTheHistory)
{
    field.addMenuAction(QStringLiteral("A"));
    // An owner action alone already makes a menu, which widens the padding from 18px to 23px.
    EXPECT_EQ(PaddingLeft(), "23px");
    field.addMenuAction(QStringLiteral("B"));
    Commit(QStringLiteral("x"));
    Commit(QStringLiteral("y"));
    // History entries come newest first, then one separator, then the owner actions in the order
    // they were added.
    EXPECT_EQ(MenuTexts(Menu()), (QStringList{"y", "x", "-", "A", "B"}));
    field.setHistory({});
    // An empty history takes its separator with it.
    EXPECT_EQ(MenuTexts(Menu()), (QStringList{"A", "B"}));
    // An action added under a history gets its own separator.
    Commit(QStringLiteral("z"));
    field.clearMenuActions();
    EXPECT_EQ(MenuTexts(Menu()), QStringList{"z"});
    field.addMenuAction(QStringLiteral("C"));
    EXPECT_EQ(MenuTexts(Menu()), (QStringList{"z", "-", "C"}));
}

TEST_F(SearchField, ASeparatorWithoutAMenuMakesTheMenuFirst)
{
    ASSERT_EQ(Menu(), nullptr);
    // addMenuSeparator builds the menu when none exists, and returns the separator action it
    // added.
    QAction* separator = field.addMenuSeparator();
    ASSERT_NE(Menu(), nullptr);
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_EQ(Menu()->actions(), QList<QAction*>{separator});
}

TEST_F(SearchField, ALowerMaximumWaitsForTheNextCommit)
{
    field.setHistory({"1", "2", "3", "4", "5"});
    field.setMaxHistoryCount(3);
    // Lowering the maximum trims nothing yet.
    EXPECT_EQ(field.history().size(), 5);
    EXPECT_EQ(MenuTexts(Menu()).size(), 5);
    Commit(QStringLiteral("6"));
    // The next commit trims to three: "6" in front, then the two most recent older entries, so
    // "3", "4" and "5" go.
    EXPECT_EQ(field.history(), (QStringList{"6", "1", "2"}));
    EXPECT_EQ(MenuTexts(Menu()), (QStringList{"6", "1", "2"}));
    field.setMaxHistoryCount(1);
    field.setHistory({"p", "q"});
    // setHistory itself is cut to the maximum: with 1, only "p" stays.
    EXPECT_EQ(field.history(), QStringList{"p"});
}

TEST_F(SearchField, SettingTheShownTextCommitsNothing)
{
    Commit(QStringLiteral("same"));
    // Setting the text already shown is no change, so no signal is emitted.
    field.setSearchText(QStringLiteral("same"));
    EXPECT_EQ(commits.count(), 1);
}

TEST_F(SearchField, ATypedCommitStillFollowsAProgramSetText)
{
    QTest::keyClicks(edit, QStringLiteral("ty"));
    Commit(QStringLiteral("set"));
    ASSERT_TRUE(commits.wait(5000));
    // The delayed commit from the typed keys still arrives, making two signals in all.
    EXPECT_EQ(commits.count(), 2);
    // That commit is expected to carry the current text, "set", which is already first, so the
    // history gains no entry.
    EXPECT_EQ(field.history(), (QStringList{"set"}));
}

TEST_F(SearchField, TheMagnifierOpensTheHistoryUnderTheField)
{
    field.addMenuAction(QStringLiteral("Options"));
    Commit(QStringLiteral("older"));
    Commit(QStringLiteral("newer"));
    PressMagnifier([&](QMenu* menu) {
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu, Menu());
        // The menu opens under the field's bottom-left corner, moved 11 pixels to the right.
        EXPECT_EQ(menu->pos(), field.mapToGlobal(QPoint(0, field.height())) + QPoint(11, 0));
        SaveScreenshot(menu, QStringLiteral("menu"));
        SaveScreenshot(&field, QStringLiteral("menu-field"));
        // Picking the older search commits it at once.
        menu->actions().at(1)->trigger();
    });
    // The menu reads newer, older, separator, Options, so the action at index 1 is "older".
    EXPECT_EQ(field.searchText(), "older");
    EXPECT_EQ(commits.count(), 3);
    // Committing "older" again moves it in front of "newer".
    EXPECT_EQ(field.history(), (QStringList{"older", "newer"}));
}

TEST_F(SearchField, SizeHintTakesThePreferredWidth)
{
    const QSize natural = field.sizeHint();
    field.setPreferredWidth(333);
    // A preferred width replaces only the width of the hint; the height stays the natural one.
    EXPECT_EQ(field.sizeHint(), QSize(333, natural.height()));
    field.setPreferredWidth(0);
    // 0 counts as a real width.
    EXPECT_EQ(field.sizeHint().width(), 0);
    field.setPreferredWidth(-1);
    // -1 brings back the natural hint.
    EXPECT_EQ(field.sizeHint(), natural);
    GBQSearchField fixed(nullptr, 150);
    // The second constructor argument fixes both the minimum and the maximum width.
    EXPECT_EQ(fixed.minimumWidth(), 150);
    EXPECT_EQ(fixed.maximumWidth(), 150);
}

TEST(CommonPrefixLength, CountsSharedLeadingCharacters)
{
    struct Case {
        const char* first;
        const char* second;
        int expected;
    };
    // The cases cover an empty string on either side, a full match, one string being a prefix of
    // the other, a mismatch at the first character, and a difference in case, which counts as a
    // mismatch.
    const Case cases[] = {{"", "", 0},          {"abc", "", 0},     {"", "abc", 0},
                          {"abc", "abd", 2},    {"abc", "abc", 3},  {"abc", "abcdef", 3},
                          {"xbc", "abc", 0},    {"Abc", "abc", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(commonPrefixLength(QString::fromLatin1(c.first), QString::fromLatin1(c.second)),
                  c.expected)
            << c.first << " / " << c.second;
}

// A field of the interface, as another library would write one.
class PlainSearchField : public GBQSearchFieldImp {
public:
    // Implements the interface's text accessors with two plain strings; setSearchText emits on
    // every call, even for the same text.
    QString searchText() const override { return mText; }
    QString inactiveText() const override { return mInactive; }
    void clearSearchText() override { setSearchText(QString()); }
    void setSearchText(QString inValue) override
    {
        mText = inValue;
        emit searchTextChanged();
    }
    void setInactiveText(QString inValue) override { mInactive = inValue; }

private:
    QString mText;
    QString mInactive;
};

TEST(SearchFieldInterface, SlotsReachTheImplementation)
{
    PlainSearchField field;
    QSignalSpy changes(&field, SIGNAL(searchTextChanged()));
    // invokeMethod by name succeeds only if the interface exposes setSearchText and
    // setInactiveText through its meta-object.
    ASSERT_TRUE(QMetaObject::invokeMethod(&field, "setSearchText", Q_ARG(QString, "abc")));
    ASSERT_TRUE(QMetaObject::invokeMethod(&field, "setInactiveText", Q_ARG(QString, "Find")));
    EXPECT_EQ(field.searchText(), "abc");
    EXPECT_EQ(field.inactiveText(), "Find");
    EXPECT_EQ(changes.count(), 1);
    // clearSearchText goes through setSearchText, so it emits as well.
    field.clearSearchText();
    EXPECT_EQ(changes.count(), 2);
}

}  // namespace
