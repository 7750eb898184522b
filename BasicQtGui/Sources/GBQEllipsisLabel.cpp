/*
 * A QLabel that shows its full text elided to the current width, on the right by default, and
 * elides again on every resize or mode change. When the text is cut, the full text becomes the
 * tooltip; otherwise the tooltip is cleared.
 */
#include "GBQEllipsisLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>

GBQEllipsisLabel::GBQEllipsisLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent), mElideMode(Qt::ElideRight)
{
    GBQEllipsisLabel::setFullText(text);
    setAlignment(Qt::AlignJustify);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void GBQEllipsisLabel::setFullText(const QString& text)
{
    mFullText = text;
    const QString elided =
        fontMetrics().elidedText(mFullText, Qt::TextElideMode(mElideMode), width());
    if (elided == mFullText) {
        setText(mFullText);
        setToolTip(QString());
    } else {
        setText(elided);
        setToolTip(mFullText);
    }
}

void GBQEllipsisLabel::setElideMode(int mode)
{
    if (mode == mElideMode)
        return;
    mElideMode = mode;
    setFullText(mFullText);
}

void GBQEllipsisLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    setFullText(mFullText);
}
