/*
 * Plays a user's actions on a Qt window through QTest. Controls are found the way a user names
 * them: by their visible text without mnemonic ampersands or, for fields, by label, accessible
 * name, object name or placeholder. They are then clicked, typed into or sent keys. Describe turns
 * the visible controls into text lines for the transcript. Each action gives false with a reason
 * in error when its control cannot be found or does not react as expected. Searches walk the
 * window's descendants in findChildren order, and the first match wins.
 */
#include "UserInput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QToolButton>

#include "StandInWindows.h"

namespace {

// Backslashes are escaped first, so the escapes added for quotes and line breaks are not doubled.
QString Quoted(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('"'), QLatin1String("\\\""));
    out.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

bool IsShown(const QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled();
}

// A line edit that belongs to a combo box or spin box is part of that control.
bool IsInnerEdit(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    return parent != nullptr && (qobject_cast<const QComboBox*>(parent) != nullptr ||
                                 qobject_cast<const QAbstractSpinBox*>(parent) != nullptr);
}

// The text of the label whose buddy the field is.
QString BuddyLabel(QWidget* window, const QWidget* field)
{
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() == field)
            return UserInput::Plain(label->text());
    return QString();
}

// The field's name is the first non-empty one of: the label it is buddy to, its accessible name,
// its object name, and a line edit's placeholder. It is empty when the field has none of these.
QString FieldName(QWidget* window, QWidget* field)
{
    const QString label = BuddyLabel(window, field);
    if (!label.isEmpty())
        return label;
    if (!field->accessibleName().isEmpty())
        return field->accessibleName();
    if (!field->objectName().isEmpty())
        return field->objectName();
    // A field with no label of its own (one a radio button switches on) is
    // known to the user by the hint it shows while empty.
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit->placeholderText();
    return QString();
}

// Returns one line per visible control, or an empty text to leave the control out. Empty labels,
// untitled group boxes, inner edits of combo and spin boxes, and disabled or textless push buttons
// are left out. The checks go from specific classes to QAbstractButton, so radio buttons and check
// boxes get their own line and never fall through to the generic button case.
QString DescribeOne(QWidget* window, QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text().isEmpty() ? QString()
                                       : QLatin1String("label ") + Quoted(UserInput::Plain(label->text()));
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << Quoted(combo->itemText(i));
        return QLatin1String("combo ") + items.join(QLatin1String(", ")) +
               QLatin1String(" current ") + Quoted(combo->currentText()) +
               (combo->isEnabled() ? QString() : QLatin1String(" disabled"));
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        return QLatin1String("field ") + Quoted(FieldName(window, spin)) + QLatin1Char(' ') +
               Quoted(spin->text());
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        if (IsInnerEdit(edit))
            return QString();
        return QLatin1String("field ") + Quoted(FieldName(window, edit)) + QLatin1Char(' ') +
               Quoted(edit->text()) + (edit->isEnabled() ? QString() : QLatin1String(" disabled"));
    }
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        if (box->title().isEmpty())
            return QString();
        QString line = QLatin1String("frame ") + Quoted(UserInput::Plain(box->title()));
        if (box->isCheckable())
            line += box->isChecked() ? QLatin1String(" checked") : QLatin1String(" unchecked");
        return line;
    }
    if (qobject_cast<QRadioButton*>(widget) != nullptr || qobject_cast<QCheckBox*>(widget) != nullptr) {
        auto* button = static_cast<QAbstractButton*>(widget);
        return QLatin1String(qobject_cast<QRadioButton*>(widget) ? "radio " : "check box ") +
               Quoted(UserInput::Plain(button->text())) +
               (button->isChecked() ? QLatin1String(" checked") : QLatin1String(" unchecked")) +
               (button->isEnabled() ? QString() : QLatin1String(" disabled"));
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (!button->isEnabled() || UserInput::Plain(button->text()).isEmpty())
            return QString();
        QString line = QLatin1String("button ") + Quoted(UserInput::Plain(button->text()));
        if (button->isCheckable())
            line += button->isChecked() ? QLatin1String(" on") : QLatin1String(" off");
        return line;
    }
    return QString();
}

// Finds the first visible widget of the type whose text matches exactly. Whether it is enabled is
// left to the caller; Click, for example, reports a disabled button with its own error.
template <class Widget>
Widget* FindByText(QWidget* window, const QString& text, QString (*textOf)(Widget*))
{
    for (Widget* widget : window->findChildren<Widget*>())
        if (widget->isVisible() && textOf(widget) == text)
            return widget;
    return nullptr;
}

QString ButtonText(QAbstractButton* button)
{
    return UserInput::Plain(button->text());
}

QString BoxTitle(QGroupBox* box)
{
    return UserInput::Plain(box->title());
}

// Where a click lands on a button: the indicator of a radio button or check
// box (its text may not fill a stretched widget), else the middle.
QPoint ClickPoint(QAbstractButton* button)
{
    // For example, an indicator 13 pixels wide is clicked at x 6, halfway down the button. qMax
    // keeps x at least 1.
    if (qobject_cast<QRadioButton*>(button) != nullptr || qobject_cast<QCheckBox*>(button) != nullptr) {
        const int indicator = button->style()->pixelMetric(
            qobject_cast<QRadioButton*>(button) ? QStyle::PM_ExclusiveIndicatorWidth
                                                : QStyle::PM_IndicatorWidth,
            nullptr, button);
        return QPoint(qMax(1, indicator / 2), button->height() / 2);
    }
    return button->rect().center();
}

// Finds the first shown combo box that offers the item by exact text, with row set to the item's
// index.
QComboBox* FindCombo(QWidget* window, const QString& item, int& row)
{
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        if (!IsShown(combo))
            continue;
        row = combo->findText(item, Qt::MatchExactly);
        if (row >= 0)
            return combo;
    }
    return nullptr;
}

// Takes two passes. The first matches the name a user sees, so a labelled field is found by its
// label. The second also finds a field by its accessible or object name when a label took
// precedence in FieldName.
QWidget* FindField(QWidget* window, const QString& name)
{
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const bool field = (qobject_cast<QLineEdit*>(widget) != nullptr && !IsInnerEdit(widget)) ||
                           qobject_cast<QAbstractSpinBox*>(widget) != nullptr;
        if (field && IsShown(widget) && FieldName(window, widget) == name)
            return widget;
    }
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const bool field = (qobject_cast<QLineEdit*>(widget) != nullptr && !IsInnerEdit(widget)) ||
                           qobject_cast<QAbstractSpinBox*>(widget) != nullptr;
        if (field && IsShown(widget) &&
            (widget->accessibleName() == name || widget->objectName() == name))
            return widget;
    }
    return nullptr;
}

// A frame titled by a label with a disclosure button (a button without text)
// just left of it in its grid row, as a user sees a triangle and a title.
QAbstractButton* DisclosureBeside(QWidget* window, const QString& title)
{
    // Only a label placed in a QGridLayout of its parent counts. The button must fill the cell
    // just left of the label's first column, be shown and have no text.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || UserInput::Plain(label->text()) != title || !label->parentWidget())
            continue;
        auto* grid = qobject_cast<QGridLayout*>(label->parentWidget()->layout());
        const int index = grid ? grid->indexOf(label) : -1;
        if (index < 0)
            continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        QLayoutItem* item = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
        auto* button = item ? qobject_cast<QAbstractButton*>(item->widget()) : nullptr;
        if (button && IsShown(button) && button->text().isEmpty())
            return button;
    }
    return nullptr;
}

// How much of the window shows: an opened frame shows more.
int VisibleCount(QWidget* window)
{
    int count = 0;
    for (QWidget* widget : window->findChildren<QWidget*>())
        count += widget->isVisible() ? 1 : 0;
    return count;
}

}  // namespace

// Drops Qt mnemonic markers: a single & vanishes, && gives one &, and a trailing & is dropped. For
// example, "&Save && Close" becomes "Save & Close".
QString UserInput::Plain(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

// The lines come in findChildren order, which is the order they reach the transcript.
QStringList UserInput::Describe(QWidget* window)
{
    QStringList lines;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        const QString line = DescribeOne(window, widget);
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

bool UserInput::Choose(QWidget* window, const QString& item, QString& error)
{
    int row = -1;
    QComboBox* combo = FindCombo(window, item, row);
    if (combo == nullptr) {
        error = QLatin1String("no enabled combo box offers ") + Quoted(item);
        return false;
    }
    // As a user does it: open the list with a click, walk to the item with
    // the arrow keys and take it with Enter, so the combo box changes once.
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* view = combo->view();
    // F4 opens the popup from the keyboard when the click did not.
    if (!view->isVisible())
        QTest::keyClick(combo, Qt::Key_F4);
    if (!view->isVisible()) {
        error = QLatin1String("the list of the combo box did not open");
        return false;
    }
    // At most count+1 arrow presses, each moving towards the row. A row the keys cannot reach ends
    // the loop unreached, and Escape then closes the popup.
    for (int step = 0; step <= combo->count() && view->currentIndex().row() != row; ++step)
        QTest::keyClick(view, view->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
    if (view->currentIndex().row() != row) {
        QTest::keyClick(view, Qt::Key_Escape);
        error = QLatin1String("the arrow keys do not reach ") + Quoted(item);
        return false;
    }
    QTest::keyClick(view, Qt::Key_Return);
    if (combo->currentIndex() != row) {
        error = QLatin1String("the combo box did not take ") + Quoted(item);
        return false;
    }
    return true;
}

bool UserInput::Click(QWidget* window, const QString& text, QString& error)
{
    QAbstractButton* button = FindByText<QAbstractButton>(window, text, ButtonText);
    if (button == nullptr) {
        error = QLatin1String("no button ") + Quoted(text);
        return false;
    }
    if (!button->isEnabled()) {
        error = QLatin1String("the button ") + Quoted(text) + QLatin1String(" is disabled");
        return false;
    }
    // May not return until a window the click opens has closed.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, ClickPoint(button));
    return true;
}

// Clicks the field to focus it, clears it with Ctrl+A and Delete, then types the text one key at a
// time. The text arrives as keystrokes, so any validator or input mask the field has applies to
// it.
bool UserInput::Type(QWidget* window, const QString& field, const QString& text, QString& error)
{
    QWidget* widget = FindField(window, field);
    if (widget == nullptr) {
        error = QLatin1String("no enabled field ") + Quoted(field);
        return false;
    }
    QTest::mouseClick(widget, Qt::LeftButton);
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Delete);
    QTest::keyClicks(widget, text);
    return true;
}

// Tries three kinds of frame, in order. A checkable button with the title is checked by a click. A
// textless disclosure button beside a label with the title must show more widgets after a click. A
// checkable group box is checked by clicking its title check box. A button or box that is already
// checked counts as open without a click.
bool UserInput::Expand(QWidget* window, const QString& title, QString& error)
{
    if (QAbstractButton* button = FindByText<QAbstractButton>(window, title, ButtonText)) {
        if (!button->isCheckable()) {
            error = Quoted(title) + QLatin1String(" opens no frame");
            return false;
        }
        if (!button->isChecked())
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, ClickPoint(button));
        if (!button->isChecked()) {
            error = QLatin1String("the frame ") + Quoted(title) + QLatin1String(" did not open");
            return false;
        }
        return true;
    }
    if (QAbstractButton* disclosure = DisclosureBeside(window, title)) {
        // Opening is judged by the count of visible widgets, which must be higher after the click
        // than before.
        const int before = VisibleCount(window);
        QTest::mouseClick(disclosure, Qt::LeftButton);
        if (VisibleCount(window) <= before) {
            error = QLatin1String("the frame ") + Quoted(title) + QLatin1String(" did not open");
            return false;
        }
        return true;
    }
    QGroupBox* box = FindByText<QGroupBox>(window, title, BoxTitle);
    if (box == nullptr || !box->isCheckable()) {
        error = QLatin1String("no collapsible frame ") + Quoted(title);
        return false;
    }
    if (!box->isChecked()) {
        // The check box's rectangle is asked of the style with options like those the group box
        // paints with, so the click lands on the indicator, not on the frame.
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel |
                             QStyle::SC_GroupBoxFrame;
        option.state |= QStyle::State_Off;
        const QRect check = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxCheckBox, box);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, check.center());
    }
    if (!box->isChecked()) {
        error = QLatin1String("the frame ") + Quoted(title) + QLatin1String(" did not open");
        return false;
    }
    return true;
}

// The key is sent to the focused widget, or to the window when nothing has focus. The VK_MENU key
// state is set first, so code that asks for the key state sees Alt as held or released.
void UserInput::SetAltHeld(QWidget* window, bool held)
{
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    StandIn::SetKeyState(VK_MENU, held);
    // No modifier argument: QTest would send an Alt press of its own for it.
    if (held)
        QTest::keyPress(target, Qt::Key_Alt, Qt::NoModifier);
    else
        QTest::keyRelease(target, Qt::Key_Alt, Qt::NoModifier);
}

// grab renders the widget itself, not the screen, so a window covering it does not appear in the
// picture.
bool UserInput::Screenshot(QWidget* window, const QString& path, QString& error)
{
    const QPixmap picture = window->grab();
    if (picture.isNull() || !picture.save(path, "PNG")) {
        error = QLatin1String("cannot write ") + path;
        return false;
    }
    return true;
}

// A dialog is rejected, which ends its exec with Rejected. Any other window is asked to close.
void UserInput::Reject(QWidget* window)
{
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
}
