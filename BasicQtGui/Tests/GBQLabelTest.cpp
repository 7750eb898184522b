/*
 * Checks a frame that holds an inner QLabel and shows in it the stored text, elided to the frame's
 * width when an elide mode other than Qt::ElideNone is set. Without eliding, the frame's minimum
 * size holds the whole text and is also its size hint. With eliding, the inner label's minimum
 * width drops to the width of three dots and the frame takes the inner label's size hint. The
 * frame's text() keeps the full text whatever is shown. Tests show the label as a window and
 * process events after each change, so sizes and shown text have settled before they are read.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include "GBQLabel.h"
#include "TestScreenshot.h"

namespace {

const QString kText = QStringLiteral("Documents/Projects/Annual report, final version.pdf");
const QChar kEllipsis(0x2026);

// Takes the first QLabel below the frame; the tests rely on the frame holding only one.
QLabel* InnerLabel(GBQLabel& label)
{
    return label.findChild<QLabel*>();
}

// The width of three periods, not of the ellipsis character, which eliding modes give the inner
// label as its minimum width.
int DotsWidth(const QFont& font)
{
    return QFontMetrics(font).horizontalAdvance(QStringLiteral("..."));
}

// Shows a top-level label and waits until the offscreen platform has placed
// it, so that its size is what Qt settled on.
void ShowWindow(QWidget& widget)
{
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
}

void ResizeWindow(QWidget& widget, int width)
{
    widget.resize(width, widget.height());
    // Processing events lets the resize and what follows from it settle before the label's text or
    // size is read.
    QApplication::processEvents();
}

}  // namespace

TEST(GBQLabel, ElideNoneShowsTheWholeTextAndSizesFromTheMinimumSize)
{
    GBQLabel label(kText);
    EXPECT_EQ(label.elideMode(), int(Qt::ElideNone));
    EXPECT_EQ(label.text(), kText);
    ShowWindow(label);
    EXPECT_EQ(InnerLabel(label)->text(), kText);
    EXPECT_EQ(label.sizeHint(), label.minimumSize());
    EXPECT_GE(label.minimumWidth(), QFontMetrics(label.font()).horizontalAdvance(kText));
    EXPECT_EQ(InnerLabel(label)->minimumWidth(), 0);
}

TEST(GBQLabel, ElideMiddleTakesTheDotsAsMinimumAndResizesTheFrame)
{
    GBQLabel label(kText);
    ShowWindow(label);
    const QSize wholeSize = label.size();
    SaveScreenshot(&label, QStringLiteral("whole"));

    label.setElideMode(Qt::ElideMiddle);
    QApplication::processEvents();
    QLabel* inner = InnerLabel(label);
    EXPECT_EQ(inner->minimumWidth(), DotsWidth(inner->font()));
    EXPECT_EQ(label.sizeHint(), inner->sizeHint());
    EXPECT_EQ(label.size(), label.sizeHint());
    EXPECT_LT(label.minimumWidth(), wholeSize.width());

    ResizeWindow(label, wholeSize.width() / 2);
    const QString shown = inner->text();
    // The ellipsis must be neither first nor last, so both a head and a tail of the text are kept.
    const int cut = shown.indexOf(kEllipsis);
    ASSERT_GT(cut, 0) << shown.toStdString();
    EXPECT_LT(cut, shown.size() - 1) << shown.toStdString();
    EXPECT_TRUE(kText.startsWith(shown.left(cut)));
    EXPECT_TRUE(kText.endsWith(shown.mid(cut + 1)));
    EXPECT_EQ(label.text(), kText);
    SaveScreenshot(&label, QStringLiteral("middle"));

    label.setElideMode(Qt::ElideNone);
    QApplication::processEvents();
    EXPECT_EQ(inner->minimumWidth(), 0);
    EXPECT_EQ(inner->text(), kText);
    // Once eliding is off again, the frame returns to its minimum size.
    EXPECT_EQ(label.size(), label.minimumSize());
}

TEST(GBQLabel, ModeChangesBetweenElidingModesKeepTheSize)
{
    GBQLabel label(kText);
    label.setElideMode(Qt::ElideRight);
    ShowWindow(label);
    ResizeWindow(label, label.width() / 2);
    const QSize before = label.size();
    label.setElideMode(Qt::ElideLeft);
    QApplication::processEvents();
    // Between two eliding modes only the shown text changes, not the frame's size.
    EXPECT_EQ(label.size(), before);
    EXPECT_TRUE(InnerLabel(label)->text().startsWith(kEllipsis));
}

TEST(GBQLabel, SetTextElidesToTheFrameWidth)
{
    GBQLabel label;
    EXPECT_TRUE(label.text().isEmpty());
    label.setElideMode(Qt::ElideRight);
    ShowWindow(label);
    const int textWidth = QFontMetrics(label.font()).horizontalAdvance(kText);
    ResizeWindow(label, textWidth / 2);
    // The window must really take the half width, or the checks below would measure against a
    // different width.
    ASSERT_EQ(label.width(), textWidth / 2);
    label.setText(kText);
    EXPECT_EQ(label.text(), kText);
    const QString shown = InnerLabel(label)->text();
    ASSERT_TRUE(shown.endsWith(kEllipsis)) << shown.toStdString();
    EXPECT_TRUE(kText.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_LE(QFontMetrics(label.font()).horizontalAdvance(shown), label.width());

    // An equal text changes nothing, not even a text put into the inner label
    // behind the frame's back.
    InnerLabel(label)->setText(QStringLiteral("other"));
    label.setText(kText);
    EXPECT_EQ(InnerLabel(label)->text(), QStringLiteral("other"));
}

TEST(GBQLabel, FontAndPaletteAreTheInnerLabels)
{
    GBQLabel label(kText);
    QFont bold = label.font();
    bold.setBold(true);
    label.setFont(bold);
    EXPECT_TRUE(InnerLabel(label)->font().bold());
    EXPECT_TRUE(label.font().bold());

    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, Qt::darkGreen);
    label.setPalette(palette);
    EXPECT_EQ(InnerLabel(label)->palette().color(QPalette::WindowText), QColor(Qt::darkGreen));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::darkGreen));
}

TEST(GBQLabel, SyncSizePolicyGivesTheInnerLabelTheFramesPolicy)
{
    GBQLabel label(kText);
    label.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Setting the frame's policy alone does not reach the inner label; syncSizePolicy copies it
    // across.
    EXPECT_NE(InnerLabel(label)->sizePolicy(), label.sizePolicy());
    label.syncSizePolicy();
    EXPECT_EQ(InnerLabel(label)->sizePolicy(), label.sizePolicy());
}
