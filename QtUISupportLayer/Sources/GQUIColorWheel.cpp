/*
 * Shows one colour, mColor, in three linked views. The first is a hue-saturation disc. The second
 * is a value strip. The third is a three-row slider grid of hue in degrees, saturation and
 * brightness, where the last two run from 0 to 1 and are shown from 0 to 100. Each view's change
 * slot copies that view's colour into mColor, emits ValueChanged, and then brings the other views
 * up to date. A pane is updated by handing it mColor and invalidating its cached image. SetColor
 * pushes a colour in from outside without emitting ValueChanged. Clear whitens both panes and
 * empties the rows.
 */
#include "GQUIColorWheel.h"

#include <QHBoxLayout>

#include "GQUIHSPane.h"
#include "GQUISliderGrid.h"
#include "GQUIVPane.h"
#include "GStringPool.h"

namespace {

constexpr unsigned cHueRow = 0;
constexpr unsigned cSaturationRow = 1;
constexpr unsigned cBrightnessRow = 2;

// Hues above half a turn are shown negative.
double ShownHue(double hue)
{
    // For example, a hue of 0.75 turns into -0.25, which is shown as -90 degrees. The hue row's
    // range of -179.99 to 180 matches this.
    return hue > 0.5 ? hue - 1.0 : hue;
}

}  // namespace

GQUIColorWheel::GQUIColorWheel(QWidget* parent) : QWidget(parent)
{
    mDisc = new GQUIHSPane(this);
    mStrip = new GQUIVPane(this);
    mRows = new GQUISliderGrid(this, 3);
    mRows->SetLabel(GStringPool::GetString(11010021), cHueRow);
    mRows->SetRange(-179.99, 180.0, 100, cHueRow);
    mRows->SetUnit(GStringPool::GetString(11010022), cHueRow);
    // The labels are indexed by row - 1, so the saturation row (1) takes the first label and the
    // brightness row (2) takes the second.
    const int32_t labels[] = {11010023, 11010024};
    for (unsigned row : {cSaturationRow, cBrightnessRow}) {
        mRows->SetLabel(GStringPool::GetString(labels[row - 1]), row);
        mRows->SetRange(0.0, 1.0, 100, row);
        mRows->SetDisplayRange(0.0, 100.0, row);
        mRows->SetUnit(GStringPool::GetString(19), row);
    }
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mDisc, 0);
    layout->addWidget(mStrip, 0);
    layout->addWidget(mRows, 1);
    setLayout(layout);
    // These string-based connections are resolved at run time, so the signal and slot names must
    // match the declarations exactly.
    connect(mRows, SIGNAL(SliderGridChanged(int)), this, SLOT(ColorChanged()));
    connect(mDisc, SIGNAL(ValueChanged()), this, SLOT(HSPaneChanged()));
    connect(mStrip, SIGNAL(ValueChanged()), this, SLOT(VPaneChanged()));
}

// Both overloads do the same three steps. The pane takes mColor, drops its cached picture and
// schedules a repaint.
void GQUIColorWheel::SetPane(GQUIHSPane* pane)
{
    pane->SetColor(mColor);
    pane->InvalidateImage();
    pane->update();
}

void GQUIColorWheel::SetPane(GQUIVPane* pane)
{
    pane->SetColor(mColor);
    pane->InvalidateImage();
    pane->update();
}

// The colour's hue (shown in degrees), saturation and value into the rows.
void GQUIColorWheel::ShowInRows()
{
    double hue, saturation, value;
    mColor.GetHSV(hue, saturation, value);
    const double degrees = ShownHue(hue) * 360.0;
    mRows->SetValue(degrees, cHueRow);
    mRows->SetValue(saturation, cSaturationRow);
    mRows->SetValue(value, cBrightnessRow);
}

double GQUIColorWheel::ReadHue() const
{
    // Turns degrees back into 0..1 and wraps negative hues by one turn. For example, -90 gives
    // -0.25, which becomes 0.75, and 180 gives 0.5. Anything above 360 degrees is clamped to 1,
    // and anything below -360 degrees is clamped to 0.
    double hue = mRows->GetValue(cHueRow) / 360.0;
    if (hue > 1.0)
        hue = 1.0;
    if (hue < 0.0) {
        hue += 1.0;
        if (hue < 0.0)
            hue = 0.0;
    }
    return hue;
}

void GQUIColorWheel::HSPaneChanged()
{
    mColor = mDisc->GetColor();
    emit ValueChanged();
    // The disc's picture depends on the value alone, which did not change.
    mDisc->update();
    // The strip takes the new colour and gets a new picture, and the rows are rewritten from
    // mColor.
    SetPane(mStrip);
    ShowInRows();
}

void GQUIColorWheel::VPaneChanged()
{
    mColor = mStrip->GetColor();
    emit ValueChanged();
    SetPane(mDisc);
    // Only the strip's repaint is asked for here. The disc is given the new colour and rebuilt.
    mStrip->update();
    ShowInRows();
}

void GQUIColorWheel::ColorChanged()
{
    // Only mColor and the panes follow the rows. The rows themselves are not rewritten, so what
    // the user typed stays as entered.
    mColor.SetHSV(ReadHue(), mRows->GetValue(cSaturationRow), mRows->GetValue(cBrightnessRow));
    emit ValueChanged();
    SetPane(mDisc);
    SetPane(mStrip);
}

void GQUIColorWheel::SetColor(const GScreenColor& color)
{
    mColor = color;
    ShowInRows();
    SetPane(mDisc);
    SetPane(mStrip);
}

void GQUIColorWheel::Clear()
{
    // Clear resets only the views. mColor keeps its last value.
    const GScreenColor white(1.0, 1.0, 1.0);
    mDisc->SetColor(white);
    mDisc->InvalidateImage();
    mDisc->update();
    mStrip->SetColor(white);
    mStrip->InvalidateImage();
    mStrip->update();
    mRows->Clear(cHueRow);
    mRows->Clear(cSaturationRow);
    mRows->Clear(cBrightnessRow);
}
