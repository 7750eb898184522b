/*
 * ExLineEdit is a rounded field made from a plain QWidget. The widget paints the line-edit panel
 * itself and hosts an inner frameless QLineEdit, an optional left widget and a ClearButton. Keys,
 * input-method events, shortcut overrides and focus changes that reach the outer widget are passed
 * on to the inner field, which holds the text. The outer widget copies the field's focus policy,
 * size policy and palette. Each resize places the left widget, the field and the square clear
 * button, which empties the field and shows only while it has text.
 */
#include "ExLineEdit.h"

#include <QCompleter>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "ClearButton.h"

ExLineEdit::ExLineEdit(QWidget* parent) : QWidget(parent), lineEdit(new QLineEdit(this))
{
    setStyleSheet(QStringLiteral(
        "ExLineEdit { border-width: 1px; padding: 1px; border-style: solid; border-left-color: "
        "rgb(120, 120, 120); border-right-color: rgb(120, 120, 120); border-top-color: rgb(140, "
        "140, 140); border-bottom-color: rgb(90, 90, 90); background: palette(base); "
        "border-radius: 10px; }"));
    // Copied from the field, so the outer widget takes focus the same way and lays out like a line
    // edit.
    setFocusPolicy(lineEdit->focusPolicy());
    setSizePolicy(lineEdit->sizePolicy());
    setBackgroundRole(lineEdit->backgroundRole());
    setPalette(lineEdit->palette());
    // Needed for the outer widget to receive the input-method events it passes on to the field.
    setAttribute(Qt::WA_InputMethodEnabled);

    // The widget's own panel shows through the inner field.
    lineEdit->setFrame(false);
    QPalette clear = lineEdit->palette();
    clear.setBrush(QPalette::Base, Qt::transparent);
    lineEdit->setPalette(clear);

    clearButton = new ClearButton(this);
    connect(clearButton, SIGNAL(clicked()), lineEdit, SLOT(clear()));
    connect(lineEdit, SIGNAL(textChanged(const QString&)), clearButton,
            SLOT(textChanged(const QString&)));
}

void ExLineEdit::setLeftWidget(QWidget* widget)
{
    // Only stores the pointer; nothing moves until the next resize calls updateGeometries.
    mLeftWidget = widget;
}

QWidget* ExLineEdit::leftWidget() const
{
    return mLeftWidget;
}

QString ExLineEdit::inactiveText() const
{
    return lineEdit->placeholderText();
}

void ExLineEdit::setInactiveText(const QString& text)
{
    lineEdit->setPlaceholderText(text);
}

// The inner field's hint as a framed line edit, which is what this widget
// looks like.
QSize ExLineEdit::sizeHint() const
{
    lineEdit->setFrame(true);
    const QSize hint = lineEdit->sizeHint();
    // The frame goes off again at once, so the painted panel stays the only border.
    lineEdit->setFrame(false);
    return hint;
}

bool ExLineEdit::event(QEvent* event)
{
    // The field answers ShortcutOverride, so that keys it uses for editing are not taken by
    // application shortcuts while this widget has focus.
    if (event->type() == QEvent::ShortcutOverride)
        return lineEdit->event(event);
    return QWidget::event(event);
}

void ExLineEdit::keyPressEvent(QKeyEvent* event)
{
    lineEdit->event(event);
}

void ExLineEdit::inputMethodEvent(QInputMethodEvent* event)
{
    lineEdit->event(event);
}

QVariant ExLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    return lineEdit->inputMethodQuery(query);
}

void ExLineEdit::focusInEvent(QFocusEvent* event)
{
    // The field sees the focus change first, then the base class updates this widget's own focus
    // state.
    lineEdit->event(event);
    QWidget::focusInEvent(event);
}

// The inner field lets go of its completer when it loses focus; bind it
// again, once, so that completions still reach the field.
void ExLineEdit::focusOutEvent(QFocusEvent* event)
{
    lineEdit->event(event);
    if (QCompleter* completer = lineEdit->completer()) {
        connect(completer, SIGNAL(activated(QString)), lineEdit, SLOT(setText(QString)),
                Qt::UniqueConnection);
        connect(completer, SIGNAL(highlighted(QString)), lineEdit,
                SLOT(_q_completionHighlighted(QString)), Qt::UniqueConnection);
    }
    QWidget::focusOutEvent(event);
}

void ExLineEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
}

void ExLineEdit::resizeEvent(QResizeEvent* event)
{
    updateGeometries();
    QWidget::resizeEvent(event);
}

void ExLineEdit::initStyleOption(QStyleOptionFrame* option) const
{
    // Describes a sunken frame with no extra features over the contents rect, marked read-only
    // when the field is. Both painting and updateGeometries read it.
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    if (lineEdit->isReadOnly())
        option->state |= QStyle::State_ReadOnly;
    option->features = QStyleOptionFrame::None;
}

// Without a left widget the field lays out as if it had one of no size.
void ExLineEdit::updateGeometries()
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect c = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    const QSize left = mLeftWidget ? mLeftWidget->size() : QSize(0, 0);
    const int h = height();
    if (mLeftWidget)
        mLeftWidget->move(c.left() - 3, c.top() + 1 + (c.height() - left.height()) / 2);
    // The field starts just past the left widget and stops before the clear button, which is a
    // square h wide at the right end. For example, contents 4..196 (width 192), height 24 and no
    // left widget give x 0 and width 192 - 24 + 9 = 177.
    lineEdit->setGeometry(c.left() + left.width() - 4, 1, c.width() - h - left.width() + 9, h - 2);
    clearButton->setGeometry(width() - h, 0, h, h);
}
