/*
 * Implements a button that the host widget paints and feeds with mouse events, rather than a
 * widget of its own. It draws in one of four styles chosen by its button type and turns forwarded
 * mouse events into click and tooltip signals. A press inside the bounds sets pressed and
 * pressedInside. A release inside, while the button is visible, pressed and enabled, emits click
 * and clears the press and hover state. Each button with a host is listed under that host in a
 * shared registry from construction to destruction, so a link can set the host's cursor from every
 * link on the same host.
 */
#include "ViewButton.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace {

// Size every button starts with, until setSize or setText on a Link button replaces it.
constexpr float cInitialWidth = 50;
constexpr float cInitialHeight = 15;
// Room the elided text leaves inside the frame.
constexpr int cFramedTextMargin = 5;
// Room the elided text leaves inside a rounded button.
constexpr int cRoundedTextMargin = 8;
// Horizontal corner radius of rounded buttons, a percentage of half the width under
// Qt::RelativeSize; paintRounded derives the vertical radius from it.
constexpr int cRoundness = 25;

}  // namespace

// The map from each host widget to the buttons registered on it is a function-local static, so it
// is built on first use by any button.
QMap<QWidget*, QList<ViewButton*>>& hostButtonRegistry()
{
    static QMap<QWidget*, QList<ViewButton*>> registry;
    return registry;
}

ViewButton::ViewButton(QWidget* host) : ViewWidgetBase(host)
{
    setUp();
}

ViewButton::ViewButton(QPixmap* pixmap, QWidget* host)
    : ViewWidgetBase(host), buttonPixmap(pixmap)
{
    setUp();
}

ViewButton::ViewButton(const QString& text, QWidget* host)
    : ViewWidgetBase(host), buttonText(text)
{
    setUp();
}

ViewButton::~ViewButton()
{
    // Unregisters the button so that updateLinkCursor, walking the registry, never reaches a
    // destroyed button.
    if (host)
        hostButtonRegistry()[host].removeAll(this);
}

// All three constructors call this: it sets the default size and registers the button under its
// host, while buttons without a host stay out of the registry.
void ViewButton::setUp()
{
    setSize(cInitialWidth, cInitialHeight);
    if (host)
        hostButtonRegistry()[host].append(this);
}

void ViewButton::setButtonType(int type)
{
    buttonType = type;
}

void ViewButton::setPixmap(QPixmap* pixmap)
{
    buttonPixmap = pixmap;
}

void ViewButton::setToolTipText(const QString& text)
{
    toolTipText = text;
}

void ViewButton::setText(const QString& text)
{
    // Only Link buttons resize to fit their text, measured with a default QFont. The type has to
    // be set before the text for this to happen; text set first keeps the 50x15 size.
    if (buttonType == Link) {
        const QFontMetrics metrics{QFont()};
        setSize(float(metrics.horizontalAdvance(text)), float(metrics.height()));
    }
    buttonText = text;
}

bool ViewButton::containsEvent(QMouseEvent* event) const
{
    // The event's local position is tested against the button's own x, y, width and height, so
    // both are taken in the host's coordinates.
    const QPointF point = event->localPos();
    return contains(float(point.x()), float(point.y()));
}

void ViewButton::mousePress(QMouseEvent* event)
{
    // A press outside leaves the flags untouched, so a press that starts elsewhere and is released
    // on the button never clicks.
    if (event && containsEvent(event)) {
        pressedInside = true;
        pressed = true;
    }
}

void ViewButton::mouseRelease(QMouseEvent* event)
{
    if (!event)
        return;
    // The click test runs before the flags are reset, since resetting clears pressed. Hover is
    // cleared too, so a rounded button stops drawing raised after the release.
    const bool clicked = containsEvent(event) && visible && pressed && enabled;
    pressedInside = false;
    pressed = false;
    hovered = false;
    if (clicked)
        emit click();
}

void ViewButton::mouseMove(QMouseEvent* event)
{
    if (!event)
        return;
    // Moving inside sends an empty tooltip string; only toolTip sends the stored text.
    if (containsEvent(event))
        emit toolTipStr(QString());
    if (buttonType == Link && host)
        updateLinkCursor(event);
}

void ViewButton::updateLinkCursor(QMouseEvent* event)
{
    // Checks every button on the same host, not just this one, so the pointer stays a hand while
    // it is over any enabled link, even if this button is not under it.
    const QList<ViewButton*> buttons = hostButtonRegistry().value(host);
    const bool overLink = std::any_of(buttons.begin(), buttons.end(), [event](ViewButton* b) {
        return b->buttonType == Link && b->isEnabled() && b->containsEvent(event);
    });
    host->setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Emits the stored tooltip only when the point lies strictly inside the button.
void ViewButton::toolTip(int px, int py)
{
    if (contains(float(px), float(py)))
        emit toolTipStr(toolTipText);
}

void ViewButton::paint(QPainter* painter)
{
    if (!painter || !visible)
        return;
    // r is the button's rectangle; r2 grows it by one pixel on each side, e.g. 10,5 at 50x15
    // becomes 9,4 at 52x17. The styles draw r2 for pressed or raised states.
    const QRect r{int(x), int(y), int(width), int(height)};
    const QRect r2(int(x - 1), int(y - 1), int(width + 2), int(height + 2));
    // save and restore keep each style's pen, brush, font and render-hint changes from reaching
    // whatever the painter draws next.
    painter->save();
    switch (buttonType) {
    case FramedText: paintFramedText(painter, r, r2); break;
    case Rounded: paintRounded(painter, r, r2); break;
    case Link: paintLink(painter, r); break;
    case PixmapButton: paintPixmap(painter, r); break;
    // Other type values paint nothing.
    default: break;
    }
    painter->restore();
}

void ViewButton::paintFramedText(QPainter* painter, const QRect& r, const QRect& r2)
{
    if (drawFrame) {
        // A framed button pressed inside gets a second, outer rectangle that thickens the frame.
        if (pressedInside)
            painter->drawRect(r2);
        painter->drawRect(r);
    }
    // Text wider than the width less the margin is cut on the right with an ellipsis.
    const QString shown = painter->fontMetrics().elidedText(buttonText, Qt::ElideRight,
                                                            int(width - cFramedTextMargin));
    painter->drawText(r, Qt::AlignCenter, shown);
}

void ViewButton::paintRounded(QPainter* painter, const QRect& r, const QRect& r2)
{
    QLinearGradient gradient(0, r.top(), 0, r.bottom() + 1);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QColor(48, 48, 48, 128));
    // Hovered but not pressed means raised: a brighter gradient top and the larger r2 outline.
    const bool raised = hovered && !pressedInside;
    if (raised) {
        gradient.setColorAt(0, QColor(255, 255, 255, 64));
        gradient.setColorAt(1, QColor(1, 1, 1, 16));
    } else {
        gradient.setColorAt(0, QColor(255, 255, 255, 32));
        gradient.setColorAt(1, QColor(1, 1, 1, 32));
    }
    painter->setBrush(gradient);
    // The vertical roundness keeps the corners round on wide buttons; it is
    // a percentage, so anything beyond 100 is 100.
    const float ratio = height != 0 ? std::min(width / height * cRoundness, 100.0f) : 0.0f;
    // E.g. a 60x30 button gives 60 / 30 * 25 = 50, while a 200x20 one gives 250, capped to 100;
    // zero height gives a vertical radius of 0.
    painter->drawRoundedRect(raised ? r2 : r, cRoundness, int(ratio), Qt::RelativeSize);
    // A default QPen draws the text in solid black after the translucent outline pen.
    painter->setPen(QPen());
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QString shown = painter->fontMetrics().elidedText(buttonText, Qt::ElideRight,
                                                            int(width - cRoundedTextMargin));
    painter->drawText(pressedInside ? r2 : r, Qt::AlignCenter, shown);
}

void ViewButton::paintLink(QPainter* painter, const QRect& r)
{
    // Disabled links are grey. The underline goes on a copy of the painter's font, and paint's
    // restore undoes it.
    painter->setPen(enabled ? QColor(75, 140, 230) : QColor(200, 200, 200));
    QFont underlined = painter->font();
    underlined.setUnderline(true);
    painter->setFont(underlined);
    painter->drawText(r, Qt::AlignCenter, buttonText);
}

void ViewButton::paintPixmap(QPainter* painter, const QRect& r)
{
    // A pressed pixmap button gets a frame; with no pixmap, that frame is all it draws.
    if (pressedInside)
        painter->drawRect(r);
    // The pixmap is stretched to fill r, without keeping its aspect ratio.
    if (buttonPixmap)
        painter->drawPixmap(r, *buttonPixmap);
}
