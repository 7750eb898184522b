// The variable picker under the modal driver: what the user sees for each
// kind of variable, the parameters typed, chosen and stored, the insertion
// into line edits and text edits, Cancel, the first row's construction quirk
// and sources with nothing to offer; and the test source's own syntax.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaMethod>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GDictIterator.h"
#include "GQStringSupport.h"
#include "GQUINativeWindow.h"
#include "GQUIVariablePickerWindow.h"
#include "GString.h"
#include "KitRunTest.h"
#include "ModalDriver.h"
#include "PageVariableSource.h"
#include "TestScreenshot.h"

namespace {

using KitTest::HookLetters;
using KitTest::HeardHooks;
using KitTest::PageVariableSource;

// Row indices into KitTest::StandardVariables as the list shows them; row 2 is the separator
// clicked to show it takes no click, and row 4 is given no name here.
enum Row { cNumberRow = 0, cCountRow = 1, cBoxRow = 3, cTitleRow = 5 };

// Shorthand so that GString results can be compared with QString literals in the EXPECT lines.
QString Q(const GString& text)
{
    return GQStringSupport::ToQString(text);
}

// Searches every descendant label, not just direct children, and returns the first one whose text
// matches exactly; null when none matches, which leaves the matching PickerView part null so
// Complete fails.
QLabel* LabelWithText(QWidget* window, const QString& text)
{
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

// The picker's parts, found as the user finds them: by their labels.
struct PickerView {
    // Each parameter row is taken as the parent widget of its label, and its editor is looked up
    // inside that row, so Shown reads the visibility of the whole row. The present-value editor is
    // the last QLineEdit that is a direct child of the modal; the offset and digits editors sit
    // inside their rows and are skipped by FindDirectChildrenOnly.
    explicit PickerView(QWidget* modal)
    {
        list = modal->findChild<QListWidget*>();
        settings = LabelWithText(modal, QStringLiteral("Settings:"));
        if (QLabel* label = LabelWithText(modal, QStringLiteral("Increment/Decrement page numbers with")))
            offsetRow = label->parentWidget();
        if (QLabel* label = LabelWithText(modal, QStringLiteral("Total digits:")))
            digitsRow = label->parentWidget();
        if (QLabel* label = LabelWithText(modal, QStringLiteral("Page Box:")))
            pageBoxRow = label->parentWidget();
        if (offsetRow)
            offset = offsetRow->findChild<QLineEdit*>();
        if (digitsRow)
            digits = digitsRow->findChild<QLineEdit*>();
        if (pageBoxRow)
            box = pageBoxRow->findChild<QComboBox*>();
        for (QLineEdit* edit : modal->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
            present = edit;
        if (auto* buttons = modal->findChild<QDialogButtonBox*>()) {
            ok = buttons->button(QDialogButtonBox::Ok);
            cancel = buttons->button(QDialogButtonBox::Cancel);
        }
    }
    // Beyond null checks, the two inequalities catch a layout where labels sit directly in the
    // modal: their parent would then be the modal itself, so both rows would be the same widget
    // and the row lookups would return the first edit in it.
    bool Complete() const
    {
        return list && settings && offsetRow && digitsRow && pageBoxRow && offset && digits && box &&
               present && ok && cancel && offsetRow != digitsRow && present != offset;
    }
    // Which parameter parts show: "S" settings, "O" offset, "D" digits, "B" box.
    std::string Shown() const
    {
        // Letters are appended in the fixed order S, O, D, B, so a page-number row reads "SOD" and
        // a page-box row "SB". This dereferences every part, so call it only after Complete is
        // true.
        std::string shown;
        if (settings->isVisible())
            shown += 'S';
        if (offsetRow->isVisible())
            shown += 'O';
        if (digitsRow->isVisible())
            shown += 'D';
        if (pageBoxRow->isVisible())
            shown += 'B';
        return shown;
    }

    // All null until the constructor finds them; Shown and the tests dereference them unchecked
    // after Complete.
    QListWidget* list = nullptr;
    QLabel* settings = nullptr;
    QWidget* offsetRow = nullptr;
    QWidget* digitsRow = nullptr;
    QWidget* pageBoxRow = nullptr;
    QLineEdit* offset = nullptr;
    QLineEdit* digits = nullptr;
    QComboBox* box = nullptr;
    QLineEdit* present = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// Clicks the centre of the row's rectangle in the viewport, so the click goes through the view's
// own mouse handling; a row whose flags forbid selection is not made current this way.
void ClickRow(QListWidget* list, int row)
{
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// A press is what arms Qt's double click on an item view, as with a real
// mouse: the first click of the pair, then the double click.
void DoubleClickRow(QListWidget* list, int row)
{
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    // Both events land on the same point, so Qt treats them as one double click on that row.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// Clicks into the editor, selects all and types the text over it.
void TypeInto(QLineEdit* editor, const QString& text)
{
    // The click gives the editor focus, Ctrl+A selects everything and Backspace clears it. Typing
    // an empty string therefore leaves the editor empty, as in the "" digits case.
    QTest::mouseClick(editor, Qt::LeftButton);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
}

// Opens the popup from the keyboard and clicks the item in its list. (A
// popup opened by a mouse press ignores releases for a double-click interval,
// as a user's second click comes later than a test's.)
void ChooseItem(QComboBox* box, int index)
{
    // Focus comes first so that the F4 key event reaches the combo box.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F4);
    // A non-fatal failure: the click below is still attempted, so the index check that follows
    // also reports.
    if (!box->view()->isVisible())
        ADD_FAILURE() << "the popup's list did not open";
    QAbstractItemView* view = box->view();
    // The rectangle comes from the popup's own view for the model row, so the click lands on the
    // visible item in the open list.
    const QRect rect = view->visualRect(box->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// Each run is bracketed by the host's modal hooks; the fixture checks that they fire once each, on
// the picker's window.
class GQUIVariablePickerWindowTest : public KitTest::RunningKitTest {
protected:
    // Runs GQUIPickVariable with one step under the driver; checks the host's
    // modal hooks were called once each, around this window.
    template <class Target>
    bool Pick(PageVariableSource& source, Target* target, bool allowPageVariables,
              const ModalDriver::Step& step)
    {
        // Cleared so that only hooks from this run are counted.
        HeardHooks().clear();
        ModalDriver driver;
        driver.Then(Recording(step));
        // The returned bool is true when something was inserted. Cancel returns false, and so does
        // OK when nothing was inserted into a text edit, as the empty-source case shows.
        const bool picked = GQUIPickVariable(&source, target, allowPageVariables);
        EXPECT_TRUE(driver.Finished());
        ExpectOneHookPair();
        return picked;
    }

    // Runs a window built here, so that its result and exec's answer can be
    // read.
    int Run(GQUIVariablePickerWindow& window, const ModalDriver::Step& step)
    {
        HeardHooks().clear();
        ModalDriver driver;
        driver.Then(Recording(step));
        // The answer is compared with QDialog::Accepted or QDialog::Rejected by the callers.
        const int answer = window.RunModal();
        EXPECT_TRUE(driver.Finished());
        ExpectOneHookPair();
        return answer;
    }

private:
    // The step, after noting the handle of the window it was given.
    ModalDriver::Step Recording(const ModalDriver::Step& step)
    {
        // Reset so that a step that never runs leaves it null, and the EXPECT_NE in
        // ExpectOneHookPair fails.
        mShown = nullptr;
        return [this, step](QWidget* modal) {
            // The handle is taken before the step runs, because the step may close the window.
            mShown = GQUINativeWindow::GetHandle(modal);
            step(modal);
        };
    }

    // The modal begin and end hooks, once each, with the picker's handle.
    void ExpectOneHookPair()
    {
        // Exactly one begin hook followed by one end hook, in that order.
        EXPECT_EQ(HookLetters(), "be");
        EXPECT_NE(mShown, nullptr);
        // Every hook call must name the picker's own window; the hook name is streamed to identify
        // a failing call.
        for (const KitTest::HookCall& call : HeardHooks())
            EXPECT_EQ(call.window, mShown) << call.hook;
    }

    // Native handle of the last window given to a step; set inside the Recording lambda.
    HWND mShown = nullptr;
};

TEST_F(GQUIVariablePickerWindowTest, DeclaresItsSixPrivateSlots)
{
    PageVariableSource source(KitTest::StandardVariables());
    QLineEdit target;
    GQUIVariablePickerWindow window(&source, nullptr, &target, true);
    const QMetaObject* meta = window.metaObject();
    EXPECT_STREQ(meta->className(), "GQUIVariablePickerWindow");
    const char* const expected[][2] = {
        {"DoSaveAndCloseDialog()", ""},
        {"ListOfVarsSelectionChanged(int)", "inIndex"},
        {"ListOfVarsDoubleClicked(QListWidgetItem*)", "inItem"},
        {"PageNumberOffsetEditorTextChanged(QString)", "inText"},
        {"PaddingDigitsEditorTextChanged(QString)", "inText"},
        {"PageBoxPopupSelectionChanged(int)", "inIndex"},
    };
    // Methods the class itself declares start at methodOffset. Exactly six means it declares no
    // signals or other invokables beside these slots.
    ASSERT_EQ(meta->methodCount() - meta->methodOffset(), 6);
    for (int i = 0; i < 6; ++i) {
        // The expected table follows declaration order, the order in which the meta-object lists
        // the methods.
        const QMetaMethod method = meta->method(meta->methodOffset() + i);
        EXPECT_EQ(method.methodSignature(), QByteArray(expected[i][0]));
        EXPECT_EQ(method.methodType(), QMetaMethod::Slot);
        EXPECT_EQ(method.access(), QMetaMethod::Private);
        // parameterNames are joined with an empty separator, so the no-argument slot expects "".
        EXPECT_EQ(method.parameterNames().join(), QByteArray(expected[i][1]));
    }
}

// One click into the list: the row, the expected letters from Shown, the present-value text, and a
// screenshot name or null for none.
struct ShownCase {
    int row;
    const char* shown;
    const char* present;
    const char* screenshot;
};

TEST_F(GQUIVariablePickerWindowTest, ShowsTheParametersEachVariableTakes)
{
    PageVariableSource source(KitTest::StandardVariables());
    // The prefilled text makes any insertion visible after Cancel.
    QLineEdit target(QStringLiteral("keep me"));
    const bool picked = Pick(source, &target, true, [](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Use Variable"));
        EXPECT_NE(LabelWithText(modal, QStringLiteral("Select Variable:")), nullptr);
        EXPECT_NE(LabelWithText(modal, QStringLiteral("Present value:")), nullptr);
        EXPECT_EQ(modal->parentWidget(), GQUILayer::GetHostParentWidget());
        PickerView view(modal);
        ASSERT_TRUE(view.Complete());
        EXPECT_EQ(view.ok->text(), QStringLiteral("Insert"));
        EXPECT_EQ(view.list->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_FALSE(view.present->isEnabled());
        // Both numeric editors have a fixed width of 50.
        EXPECT_EQ(view.offset->width(), 50);
        EXPECT_EQ(view.digits->width(), 50);

        // The rows: texts, and separators that cannot be chosen, drawn as a
        // raised line.
        ASSERT_EQ(view.list->count(), 6);
        // The standard list gives each row its text; an empty entry is a separator.
        const QStringList variables = KitTest::StandardVariables();
        for (int row = 0; row < 6; ++row) {
            QListWidgetItem* item = view.list->item(row);
            EXPECT_EQ(item->text(), variables[row]) << row;
            const bool separator = variables[row].isEmpty();
            EXPECT_EQ(bool(item->flags() & Qt::ItemIsSelectable), !separator) << row;
            EXPECT_EQ(bool(item->flags() & Qt::ItemIsEnabled), !separator) << row;
            auto* line = qobject_cast<QFrame*>(view.list->itemWidget(item));
            EXPECT_EQ(line != nullptr, separator) << row;
            if (line) {
                EXPECT_EQ(line->frameStyle(), 36) << row;
            }
        }

        QStringList boxes;
        QStringList data;
        for (int i = 0; i < view.box->count(); ++i) {
            boxes << view.box->itemText(i);
            // The user-role data is what is written as the box= parameter; for example, index 2
            // "Trim Box" is stored as box=Trim in the page-box test.
            data << view.box->itemData(i, Qt::UserRole).toString();
        }
        EXPECT_EQ(boxes, QStringList({"Media Box", "Crop Box", "Trim Box", "Bleed Box", "Art Box"}));
        EXPECT_EQ(data, QStringList({"Media", "Crop", "Trim", "Bleed", "Art"}));

        // Row 0 is already current when the window opens, before any click.
        EXPECT_EQ(view.list->currentRow(), 0);
        // Page Count comes first so the first click moves away from row 0. Page Number shows
        // settings, offset and digits with present value 7, the page box shows settings and box,
        // and Title shows no parameters.
        const ShownCase cases[] = {
            {cCountRow, "SD", "12", nullptr},
            {cNumberRow, "SOD", "7", "page-number"},
            {cBoxRow, "SB", "612 x 792 pt", "page-box-dimensions"},
            {cTitleRow, "", "Annual Report", nullptr},
        };
        for (const ShownCase& c : cases) {
            ClickRow(view.list, c.row);
            EXPECT_EQ(view.list->currentRow(), c.row);
            EXPECT_EQ(view.Shown(), c.shown) << c.row;
            EXPECT_EQ(view.present->text(), QString::fromUtf8(c.present)) << c.row;
            if (c.screenshot) {
                EXPECT_FALSE(SaveScreenshot(modal, QString::fromUtf8(c.screenshot)).isEmpty());
            }
        }
        // A separator takes no click.
        ClickRow(view.list, 2);
        // The separator click leaves the Title row current.
        EXPECT_EQ(view.list->currentRow(), cTitleRow);
        QTest::mouseClick(view.cancel, Qt::LeftButton);
    });
    // Cancel returns false and leaves the target's text as it was.
    EXPECT_FALSE(picked);
    EXPECT_EQ(target.text(), QStringLiteral("keep me"));
}

struct TypedCase {
    int row;
    const char* offset;  // null: left alone
    const char* digits;
    const char* present;
    const char* stored;
};

// Worked values: offset -2 with 3 digits gives 7-2=5, shown as "005", and both keys are stored. A
// zero offset or zero digits drops its key. "-" and "" parse to nothing, leaving the bare name and
// 7. "-0" digits counts as zero, so 12 alone gives "19" and offset=12. Page Count takes only
// padding: 4 digits give "0012".
TEST_F(GQUIVariablePickerWindowTest, StoresTheNumbersTypedWithoutZeros)
{
    const TypedCase cases[] = {
        {cNumberRow, "-2", "3", "005", "%Page Number%(offset=-2;padding=3)"},
        {cNumberRow, "0", "3", "007", "%Page Number%(padding=3)"},
        {cNumberRow, "4", "0", "11", "%Page Number%(offset=4)"},
        {cNumberRow, "-", "", "7", "%Page Number%"},
        {cNumberRow, "12", "-0", "19", "%Page Number%(offset=12)"},
        {cCountRow, nullptr, "4", "0012", "%Page Count%(padding=4)"},
    };
    for (const TypedCase& c : cases) {
        PageVariableSource source(KitTest::StandardVariables());
        QLineEdit target;
        const bool picked = Pick(source, &target, true, [&](QWidget* modal) {
            PickerView view(modal);
            ASSERT_TRUE(view.Complete());
            ClickRow(view.list, c.row);
            // Page Count hides the offset row, so its editor is left alone.
            if (c.offset)
                TypeInto(view.offset, QString::fromUtf8(c.offset));
            TypeInto(view.digits, QString::fromUtf8(c.digits));
            EXPECT_EQ(view.present->text(), QString::fromUtf8(c.present)) << c.stored;
            QTest::mouseClick(view.ok, Qt::LeftButton);
        });
        EXPECT_TRUE(picked) << c.stored;
        EXPECT_EQ(target.text(), QString::fromUtf8(c.stored));
    }
}

// Combo indexes chosen one after another; an empty list leaves the combo as it opened.
struct BoxCase {
    std::vector<int> chosen;
    const char* present;
    const char* stored;
};

// Choosing Crop and then Media, or choosing nothing, still stores box=Media explicitly even though
// it is the first item. Each box has its own present dimensions.
TEST_F(GQUIVariablePickerWindowTest, StoresThePageBoxChosenMediaIncluded)
{
    const BoxCase cases[] = {
        {{2}, "576 x 756 pt", "%Page Box Dimensions%(box=Trim)"},
        {{1, 0}, "612 x 792 pt", "%Page Box Dimensions%(box=Media)"},
        {{}, "612 x 792 pt", "%Page Box Dimensions%(box=Media)"},
        {{4}, "500 x 700 pt", "%Page Box Dimensions%(box=Art)"},
    };
    for (const BoxCase& c : cases) {
        PageVariableSource source(KitTest::StandardVariables());
        QLineEdit target;
        const bool picked = Pick(source, &target, true, [&](QWidget* modal) {
            PickerView view(modal);
            ASSERT_TRUE(view.Complete());
            ClickRow(view.list, cBoxRow);
            for (int index : c.chosen) {
                ChooseItem(view.box, index);
                // Confirms the click in the popup changed the current item.
                EXPECT_EQ(view.box->currentIndex(), index);
            }
            EXPECT_EQ(view.present->text(), QString::fromUtf8(c.present)) << c.stored;
            QTest::mouseClick(view.ok, Qt::LeftButton);
        });
        EXPECT_TRUE(picked) << c.stored;
        EXPECT_EQ(target.text(), QString::fromUtf8(c.stored));
    }
}

TEST_F(GQUIVariablePickerWindowTest, DoubleClickInsertsIntoATextEditAtItsCursor)
{
    PageVariableSource source(KitTest::StandardVariables());
    QTextEdit target;
    target.setPlainText(QStringLiteral("Page  of 12"));
    QTextCursor cursor = target.textCursor();
    // Position 5 falls between the two spaces of "Page  of 12", so the variable fills the gap.
    cursor.setPosition(5);
    target.setTextCursor(cursor);
    const bool picked = Pick(source, &target, true, [](QWidget* modal) {
        PickerView view(modal);
        ASSERT_TRUE(view.Complete());
        // Moving away and back makes row 0 current by a click rather than during construction, so
        // the typed offset is applied to it. The construction quirk is covered below.
        ClickRow(view.list, cTitleRow);
        ClickRow(view.list, cNumberRow);
        TypeInto(view.offset, QStringLiteral("3"));
        // The double click both inserts the variable and closes the dialog, without pressing OK.
        DoubleClickRow(view.list, cNumberRow);
        EXPECT_FALSE(modal->isVisible()) << "the double click closes the dialog";
    });
    EXPECT_TRUE(picked);
    EXPECT_EQ(target.toPlainText(), QStringLiteral("Page %Page Number%(offset=3) of 12"));
}

struct LineCase {
    const char* text;
    int cursor;
    int selectionStart;  // -1: no selection
    int selectionLength;
    const char* expected;
};

// Cases: cursor at the end, cursor mid-text, empty text, a two-character selection replaced, and
// the whole text selected and replaced.
TEST_F(GQUIVariablePickerWindowTest, InsertsIntoALineEditAtTheCursorOrOverTheSelection)
{
    const LineCase cases[] = {
        {"Report: ", 8, -1, 0, "Report: %Title%"},
        {"Report  2026", 7, -1, 0, "Report %Title% 2026"},
        {"", 0, -1, 0, "%Title%"},
        {"Report XX 2026", 0, 7, 2, "Report %Title% 2026"},
        {"Report XX 2026", 0, 0, 14, "%Title%"},
    };
    for (const LineCase& c : cases) {
        PageVariableSource source(KitTest::StandardVariables());
        QLineEdit target(QString::fromUtf8(c.text));
        // With a selection the cursor field is ignored, since setSelection places the cursor
        // itself.
        if (c.selectionStart >= 0)
            target.setSelection(c.selectionStart, c.selectionLength);
        else
            target.setCursorPosition(c.cursor);
        const bool picked = Pick(source, &target, true, [](QWidget* modal) {
            PickerView view(modal);
            ASSERT_TRUE(view.Complete());
            ClickRow(view.list, cTitleRow);
            QTest::mouseClick(view.ok, Qt::LeftButton);
        });
        EXPECT_TRUE(picked) << c.expected;
        EXPECT_EQ(target.text(), QString::fromUtf8(c.expected));
    }
}

TEST_F(GQUIVariablePickerWindowTest, ServesBothTargetsWhenBothAreGiven)
{
    PageVariableSource source(KitTest::StandardVariables());
    QTextEdit text;
    QLineEdit line(QStringLiteral("Title "));
    GQUIVariablePickerWindow window(&source, &text, &line, true);
    // The line edit was constructed with text, so its cursor sits at the end and the variable is
    // appended. The empty text edit receives the whole string.
    EXPECT_EQ(Run(window,
                  [](QWidget* modal) {
                      PickerView view(modal);
                      ASSERT_TRUE(view.Complete());
                      ClickRow(view.list, cCountRow);
                      TypeInto(view.digits, QStringLiteral("2"));
                      QTest::mouseClick(view.ok, Qt::LeftButton);
                  }),
              QDialog::Accepted);
    // GetResult holds exactly the string inserted into both targets.
    EXPECT_EQ(Q(window.GetResult()), QStringLiteral("%Page Count%(padding=2)"));
    EXPECT_EQ(text.toPlainText(), QStringLiteral("%Page Count%(padding=2)"));
    EXPECT_EQ(line.text(), QStringLiteral("Title %Page Count%(padding=2)"));
}

TEST_F(GQUIVariablePickerWindowTest, CancelLeavesTargetsAndResultUntouched)
{
    // Escape is sent to the focused offset editor; both paths must reject the dialog.
    for (const bool escape : {false, true}) {
        PageVariableSource source(KitTest::StandardVariables());
        QTextEdit text;
        text.setPlainText(QStringLiteral("body"));
        QLineEdit line(QStringLiteral("Report XX"));
        // The selection is checked again afterwards, so it must survive unchanged, not only the
        // text.
        line.setSelection(7, 2);
        GQUIVariablePickerWindow window(&source, &text, &line, true);
        EXPECT_EQ(Run(window,
                      [escape](QWidget* modal) {
                          PickerView view(modal);
                          ASSERT_TRUE(view.Complete());
                          ClickRow(view.list, cNumberRow);
                          TypeInto(view.offset, QStringLiteral("5"));
                          if (escape)
                              QTest::keyClick(view.offset, Qt::Key_Escape);
                          else
                              QTest::mouseClick(view.cancel, Qt::LeftButton);
                      }),
                  QDialog::Rejected);
        // The typed offset is discarded: no result is kept after rejection.
        EXPECT_TRUE(window.GetResult().IsEmpty());
        EXPECT_EQ(text.toPlainText(), QStringLiteral("body"));
        EXPECT_EQ(line.text(), QStringLiteral("Report XX"));
        EXPECT_EQ(line.selectedText(), QStringLiteral("XX"));
    }
}

TEST_F(GQUIVariablePickerWindowTest, WithoutPageVariablesOnlyThePageCountRemains)
{
    PageVariableSource source(KitTest::StandardVariables());
    QLineEdit target;
    const bool picked = Pick(source, &target, false, [](QWidget* modal) {
        PickerView view(modal);
        ASSERT_TRUE(view.Complete());
        QStringList rows;
        for (int row = 0; row < view.list->count(); ++row)
            rows << view.list->item(row)->text();
        // The page-number and page-box rows are removed while the separators stay, leaving Page
        // Count at row 0 as the current row.
        EXPECT_EQ(rows, QStringList({"%Page Count%", "", "", "%Title%"}));
        EXPECT_EQ(view.Shown(), "SD");
        EXPECT_EQ(view.present->text(), QStringLiteral("12"));
        QTest::mouseClick(view.ok, Qt::LeftButton);
    });
    EXPECT_TRUE(picked);
    EXPECT_EQ(target.text(), QStringLiteral("%Page Count%"));
}

// Row 0 is made current while the window is built, when no row counts as
// shown: the editors show its parameters, but its entry has lost them until
// they are applied again.
TEST_F(GQUIVariablePickerWindowTest, FirstRowLosesItsParametersUntilAppliedAgain)
{
    // Only the first entry carries parameters, so only the construction-time row can lose them.
    const QStringList variables = {QStringLiteral("%Page Number%(offset=2;padding=3)"),
                                   QStringLiteral("%Title%")};
    for (const bool revisit : {false, true}) {
        PageVariableSource source(variables);
        QLineEdit target;
        const bool picked = Pick(source, &target, true, [revisit](QWidget* modal) {
            PickerView view(modal);
            ASSERT_TRUE(view.Complete());
            EXPECT_EQ(view.offset->text(), QStringLiteral("2"));
            EXPECT_EQ(view.digits->text(), QStringLiteral("3"));
            // The editors are filled from the parsed parameters, but the present value is computed
            // from the entry that has already lost them.
            EXPECT_EQ(view.present->text(), QStringLiteral("7")) << "computed without parameters";
            if (revisit) {
                ClickRow(view.list, 1);
                ClickRow(view.list, 0);
                // Coming back shows the stripped entry, so both editors reset to 0 and OK stores
                // the bare name. Without the revisit, OK applies the editors' 2 and 3 again.
                EXPECT_EQ(view.offset->text(), QStringLiteral("0"));
                EXPECT_EQ(view.digits->text(), QStringLiteral("0"));
            }
            QTest::mouseClick(view.ok, Qt::LeftButton);
        });
        EXPECT_TRUE(picked);
        EXPECT_EQ(target.text(), revisit ? QStringLiteral("%Page Number%")
                                         : QStringLiteral("%Page Number%(offset=2;padding=3)"));
    }
}

TEST_F(GQUIVariablePickerWindowTest, OkWithoutACurrentRowInsertsNothing)
{
    PageVariableSource source(KitTest::StandardVariables());
    QLineEdit target(QStringLiteral("abc"));
    // A cursor inside the text means any insertion would change it visibly.
    target.setCursorPosition(1);
    GQUIVariablePickerWindow window(&source, nullptr, &target, true);
    EXPECT_EQ(Run(window,
                  [](QWidget* modal) {
                      PickerView view(modal);
                      ASSERT_TRUE(view.Complete());
                      // No click leaves a list without a current row.
                      view.list->setCurrentRow(-1);
                      ASSERT_EQ(view.list->currentRow(), -1);
                      EXPECT_EQ(view.present->text(), QString());
                      // Without a current row, no parameter part shows and the present value is
                      // empty. OK still accepts but stores and inserts nothing.
                      EXPECT_EQ(view.Shown(), "");
                      QTest::mouseClick(view.ok, Qt::LeftButton);
                  }),
              QDialog::Accepted);
    EXPECT_TRUE(window.GetResult().IsEmpty());
    EXPECT_EQ(target.text(), QStringLiteral("abc"));
}

TEST_F(GQUIVariablePickerWindowTest, ASourceWithNothingToOfferOpensAndInsertsNothing)
{
    // An empty list, and a list of two null strings, which are both separators.
    const QStringList sources[] = {{}, {QString(), QString()}};
    for (const QStringList& variables : sources) {
        PageVariableSource source(variables);
        QLineEdit line(QStringLiteral("abc"));
        line.setCursorPosition(1);
        GQUIVariablePickerWindow window(&source, nullptr, &line, true);
        EXPECT_EQ(Run(window,
                      [&](QWidget* modal) {
                          PickerView view(modal);
                          ASSERT_TRUE(view.Complete());
                          // The list is built even when every row is a separator.
                          EXPECT_EQ(view.list->count(), variables.size());
                          EXPECT_EQ(view.present->text(), QString());
                          QTest::mouseClick(view.ok, Qt::LeftButton);
                      }),
                  QDialog::Accepted)
            << variables.size();
        EXPECT_TRUE(window.GetResult().IsEmpty());
        EXPECT_EQ(line.text(), QStringLiteral("abc"));

        QTextEdit text;
        text.setPlainText(QStringLiteral("body"));
        // Through GQUIPickVariable, OK with nothing to insert returns false and the text edit
        // keeps its content.
        EXPECT_FALSE(Pick(source, &text, true, [](QWidget* modal) {
            PickerView view(modal);
            ASSERT_TRUE(view.Complete());
            QTest::mouseClick(view.ok, Qt::LeftButton);
        }));
        EXPECT_EQ(text.toPlainText(), QStringLiteral("body"));
    }
}

// The test source itself: split and join undo each other, present values
// follow the parameters.
class PageVariableSourceTest : public KitTest::RunningKitTest {};

TEST_F(PageVariableSourceTest, SplitsJoinsAndComputesItsVariables)
{
    // The variable list is empty: splitting, joining and present values here work from the text
    // passed in, not from the list.
    PageVariableSource source({});
    struct Case {
        const char* text;
        const char* name;
        int count;
        const char* present;
    } const cases[] = {
        {"%Page Number%", "%Page Number%", 0, "7"},
        {"%Page Number%(offset=-2;padding=3)", "%Page Number%", 2, "005"},
        {"%Page Count%(padding=3)", "%Page Count%", 1, "012"},
        {"%Page Box Dimensions%(box=Bleed)", "%Page Box Dimensions%", 1, "594 x 774 pt"},
        {"%Page Box Dimensions%(box=)", "%Page Box Dimensions%", 1, "?"},
        {"%Title%", "%Title%", 0, "Annual Report"},
        {"", "", 0, ""},
    };
    for (const Case& c : cases) {
        GBuffer name;
        GDict<GBuffer, GString> parameters;
        // Splitting and joining must round-trip each text. For example, "%Page
        // Number%(offset=-2;padding=3)" splits into the name plus 2 parameters and joins back
        // unchanged; an empty text gives an empty name with no parameters.
        source.SplitVariable(GString(c.text), name, parameters);
        EXPECT_EQ(GQStringSupport::ToQString(name), QString::fromUtf8(c.name)) << c.text;
        EXPECT_EQ(parameters.GetCount(), c.count) << c.text;
        GString joined;
        source.JoinVariable(name, parameters, joined);
        EXPECT_EQ(Q(joined), QString::fromUtf8(c.text));
        GString value(c.text);
        // The present value replaces the text in place. An empty box= value yields "?", and an
        // empty text stays empty.
        source.GetPresentValue(value);
        EXPECT_EQ(Q(value), QString::fromUtf8(c.present)) << c.text;
    }
    // Keys are written in their fixed order whatever order they came in.
    GDict<GBuffer, GString> parameters;
    parameters.Set(GBuffer("box"), GString("Art"));
    parameters.Set(GBuffer("zeta"), GString("1"));
    parameters.Set(GBuffer("offset"), GString("1"));
    GString joined;
    // offset comes before box, and a key outside the fixed ones, such as zeta, follows them. The
    // unknown name %X% is joined the same way.
    source.JoinVariable(GBuffer("%X%"), parameters, joined);
    EXPECT_EQ(Q(joined), QStringLiteral("%X%(offset=1;box=Art;zeta=1)"));
}

}  // namespace
