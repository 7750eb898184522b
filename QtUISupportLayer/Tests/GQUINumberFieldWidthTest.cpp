// The narrow number entries of the colour grids, the slider grid, the colour
// wheel and the CMYK entry row, laid out in their widgets: the widest text
// each entry's range and decimals can show fits whole, in the current font
// and after the range changes, and no entry is narrower than 50 pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GQUICMYKColorEntry.h"
#include "GQUICMYKColoredSliderGrid.h"
#include "GQUIColorWheel.h"
#include "GQUIGrayColoredSliderGrid.h"
#include "GQUILabColoredSliderGrid.h"
#include "GQUIOpacitySliderGrid.h"
#include "GQUIPreferenceBridge.h"
#include "GQUIRGBColoredSliderGrid.h"
#include "GQUISliderGrid.h"
#include "GString.h"
#include "KitRunTest.h"
#include "TextFit.h"

namespace {

class NumberFieldTest : public KitTest::RunningKitTest {
protected:
    void TearDown() override
    {
        GQUIPreferenceBridge::SetRGBPercent(true);
        KitTest::RunningKitTest::TearDown();
    }

    // The widget shown in a window of its own, laid out.
    void Show(QWidget* widget)
    {
        mWindow.reset(new QWidget);
        auto* layout = new QVBoxLayout(mWindow.get());
        layout->addWidget(widget);
        mWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow.get()));
        Relayout();
    }
    void Relayout()
    {
        QApplication::processEvents();
        mWindow->layout()->activate();
    }

    // Every entry of the window shows the texts of its range's ends whole,
    // each digit made the font's widest, and is 50 pixels wide at least.
    void ExpectEveryEntryFits(const std::string& when)
    {
        const QList<QDoubleSpinBox*> entries = mWindow->findChildren<QDoubleSpinBox*>();
        ASSERT_FALSE(entries.isEmpty());
        for (QDoubleSpinBox* entry : entries) {
            EXPECT_GE(entry->width(), 50) << when;
            for (double end : {entry->minimum(), entry->maximum()}) {
                const QString text =
                    WithWidestDigitsOf(entry->prefix() + entry->textFromValue(end) + entry->suffix(), entry->font());
                EXPECT_TRUE(ShowsWhole(entry, text))
                    << when << ": \"" << text.toStdString() << "\" in " << entry->width() << " pixels";
            }
        }
    }

    std::unique_ptr<QWidget> mWindow;
};

struct Maker {
    const char* name;
    std::function<QWidget*()> make;
};

GQUISliderGrid* WideSliderGrid()
{
    auto* grid = new GQUISliderGrid(nullptr, 2);
    grid->SetRange(-99999.9, 99999.9, 10, 0);
    grid->SetRange(0.0, 1.0, 1000, 1);
    grid->SetDisplayRange(-100.0, 100.0, 1);
    return grid;
}

const Maker cMakers[] = {
    {"CMYK grid", [] { return new GQUICMYKColoredSliderGrid(nullptr); }},
    {"RGB grid", [] { return new GQUIRGBColoredSliderGrid(nullptr); }},
    {"Lab grid", [] { return new GQUILabColoredSliderGrid(nullptr); }},
    {"gray grid", [] { return new GQUIGrayColoredSliderGrid(nullptr, GString("Tint"), 0); }},
    {"opacity grid", [] { return new GQUIOpacitySliderGrid(nullptr); }},
    {"CMYK entry row", [] { return new GQUICMYKColorEntry(nullptr); }},
    {"colour wheel", [] { return new GQUIColorWheel(nullptr); }},
    {"slider grid", [] { return WideSliderGrid(); }},
};

TEST_F(NumberFieldTest, EveryNarrowNumberEntryShowsTheWidestNumberOfItsRangeWhole)
{
    for (const Maker& maker : cMakers) {
        SCOPED_TRACE(maker.name);
        ASSERT_NO_FATAL_FAILURE(Show(maker.make()));
        ExpectEveryEntryFits("in the application's font");
        QFont large = mWindow->font();
        large.setPointSizeF(large.pointSizeF() * 1.75);
        mWindow->setFont(large);
        Relayout();
        ExpectEveryEntryFits("in a larger font");
    }
}

TEST_F(NumberFieldTest, AnEntryWidensWhenItsRangeGrowsWhileShown)
{
    auto* rgb = new GQUIRGBColoredSliderGrid(nullptr);
    ASSERT_NO_FATAL_FAILURE(Show(rgb));
    ExpectEveryEntryFits("in percent");
    GQUIPreferenceBridge::SetRGBPercent(false);
    Relayout();
    ExpectEveryEntryFits("in bytes");

    auto* rows = new GQUISliderGrid(nullptr, 1);
    ASSERT_NO_FATAL_FAILURE(Show(rows));
    ExpectEveryEntryFits("from 0 to 100");
    const int narrow = mWindow->findChild<QDoubleSpinBox*>()->width();
    rows->SetRange(-9999999.99, 9999999.99, 100, 0);
    Relayout();
    EXPECT_GT(mWindow->findChild<QDoubleSpinBox*>()->width(), narrow);
    ExpectEveryEntryFits("after a wider range");
}

}  // namespace
