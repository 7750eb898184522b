/*
 * GBQLabel is a frame holding one QLabel, which shows the frame's full text elided to the frame's
 * width in the chosen mode, ElideNone by default. The full text stays in the frame, while font and
 * palette calls go straight to the inner label. The text is elided again on each resize, on each
 * real text change and on each mode change.
 */
#include "GBQLabel.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>

GBQLabel::GBQLabel(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags), mElideMode(Qt::ElideNone), mLabel(new QLabel(this))
{
    Build();
}

GBQLabel::GBQLabel(const QString& text, QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags), mFullText(text), mElideMode(Qt::ElideNone),
      mLabel(new QLabel(text, this))
{
    Build();
}

// The inner label fills the frame's contents, so the frame's width is what
// the text is elided to.
void GBQLabel::Build()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mLabel);
}

void GBQLabel::syncSizePolicy()
{
    // Copies the frame's size policy to the inner label and asks the layout to recompute.
    mLabel->setSizePolicy(sizePolicy());
    updateGeometry();
}

QString GBQLabel::text() const
{
    return mFullText;
}

void GBQLabel::setText(const QString& text)
{
    if (text == mFullText)
        return;
    mFullText = text;
    updateText();
}

int GBQLabel::elideMode() const
{
    return mElideMode;
}

void GBQLabel::setElideMode(int mode)
{
    if (mode == mElideMode)
        return;
    const bool noneInvolved = mElideMode == Qt::ElideNone || mode == Qt::ElideNone;
    mElideMode = mode;
    // While eliding, the label keeps at least the width of "...", so the ellipsis always fits.
    // ElideNone drops this minimum to 0.
    const int minimumWidth = mode == Qt::ElideNone
                                 ? 0
                                 : QFontMetrics(mLabel->font()).horizontalAdvance(
                                       QStringLiteral("..."));
    if (mLabel->minimumWidth() != minimumWidth)
        mLabel->setMinimumSize(minimumWidth, mLabel->minimumHeight());
    updateText();
    // Leaving or entering ElideNone changes what the frame's size comes from.
    if (noneInvolved)
        adjustSize();
}

QFont GBQLabel::font() const
{
    return mLabel->font();
}

void GBQLabel::setFont(const QFont& font)
{
    mLabel->setFont(font);
}

QPalette GBQLabel::palette() const
{
    return mLabel->palette();
}

void GBQLabel::setPalette(const QPalette& palette)
{
    mLabel->setPalette(palette);
}

QSize GBQLabel::sizeHint() const
{
    // With ElideNone the hint is the frame's minimum size. Otherwise it is the inner label's hint,
    // which follows the elided text last set.
    if (mElideMode == Qt::ElideNone)
        return minimumSize();
    return mLabel->sizeHint();
}

void GBQLabel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    updateText();
}

void GBQLabel::updateText()
{
    mLabel->setText(QFontMetrics(mLabel->font())
                        .elidedText(mFullText, Qt::TextElideMode(mElideMode), width()));
}
