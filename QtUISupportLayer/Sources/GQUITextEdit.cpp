#include "GQUITextEdit.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

GQUITextEdit::GQUITextEdit(QWidget* parent)
    : QTextEdit(parent)
{
}

GQUITextEdit::GQUITextEdit(const QString& text, QWidget* parent)
    : QTextEdit(text, parent)
{
}

void GQUITextEdit::SetPlaceholderText(QString text)
{
    if (text == mPlaceholderText)
        return;
    mPlaceholderText = text;
    if (!hasFocus())
        viewport()->update();
}

void GQUITextEdit::focusInEvent(QFocusEvent* event)
{
    ClearWhenEmpty();
    QTextEdit::focusInEvent(event);
}

void GQUITextEdit::focusOutEvent(QFocusEvent* event)
{
    ClearWhenEmpty();
    QTextEdit::focusOutEvent(event);
}

void GQUITextEdit::paintEvent(QPaintEvent* event)
{
    if (ShowsPlaceholder() && !hasFocus())
        PaintPlaceholder();
    else
        QTextEdit::paintEvent(event);
}

bool GQUITextEdit::ShowsPlaceholder() const
{
    return !mPlaceholderText.isEmpty() && toPlainText().isEmpty();
}

void GQUITextEdit::ClearWhenEmpty()
{
    if (ShowsPlaceholder())
        clear();
}

void GQUITextEdit::PaintPlaceholder()
{
    QPainter painter(viewport());
    const QPen previous = painter.pen();
    QColor colour = palette().color(QPalette::Text);
    colour.setAlpha(128);
    painter.setPen(colour);

    const QTextDocument* document = this->document();
    const int margin = int(document->documentMargin());
    const QRect area = viewport()->rect();
    const QFontMetrics metrics(document->defaultFont());
    QRect line(area.x() + margin, area.y() + margin, area.width() - 2 * margin, metrics.height());
    painter.setClipRect(line);
    const int bearing = -metrics.minLeftBearing();
    if (bearing > 0)
        line.setLeft(line.left() + bearing);

    const QString shown = metrics.elidedText(mPlaceholderText, Qt::ElideRight, line.width());
    const Qt::Alignment alignment = QStyle::visualAlignment(
        document->defaultTextOption().textDirection(), document->defaultTextOption().alignment());
    painter.setFont(document->defaultFont());
    painter.drawText(line, int(alignment), shown);
    painter.setPen(previous);
}
