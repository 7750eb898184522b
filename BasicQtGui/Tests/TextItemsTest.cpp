/*
 * Exercises TextString and TextColumn by painting them into images and checking single pixels, and
 * by catching their toolTipStr signal with QSignalSpy. FontOfHeight picks a font whose line height
 * is a known number of pixels, so the tests can predict band positions and line counts in pixels.
 * Painted draws an item with that font set on the painter, and At and Inked read back what it
 * drew. TextColumn tests also cover moving lines between columns within a capacity, and a linked
 * pair in which the slave draws the master's lines.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <QSignalSpy>
#include <QStringList>

#include <memory>

#include "CardTestSupport.h"
#include "TextColumn.h"
#include "TextString.h"
#include "ViewPixmap.h"

namespace {

// Exact pixel colour the assertions expect wherever a highlight band is drawn.
const QColor cBand(150, 150, 150);

// A font whose line height is exactly `height` pixels.
QFont FontOfHeight(int height)
{
    QFont font;
    // Tries pixel sizes 4 to 39 and returns the first whose metrics height matches; several sizes
    // may share a height, and the smallest wins.
    for (int pixels = 4; pixels < 40; ++pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() == height)
            return font;
    }
    // Non-fatal: the test goes on with the font left at pixel size 39, so later pixel checks fail
    // with their own messages.
    ADD_FAILURE() << "no font of height " << height;
    return font;
}

// Paints onto a fresh canvas of 300 x 120 by default; the font is set on the painter before paint,
// so the item draws with the tested height.
QImage Painted(ViewWidgetBase& item, const QFont& font, int width = 300, int height = 120)
{
    QImage image = WhiteImage(width, height);
    QPainter painter(&image);
    painter.setFont(font);
    item.paint(&painter);
    return image;
}

QColor At(const QImage& image, int px, int py)
{
    return QColor(image.pixel(px, py));
}

// Scans inclusive bounds: QRect(10, 10, 240, 18) covers columns 10 to 249 and rows 10 to 27, and
// any pixel that is not white counts as ink.
bool Inked(const QImage& image, const QRect& area)
{
    for (int row = area.top(); row <= area.bottom(); ++row)
        for (int col = area.left(); col <= area.right(); ++col)
            if (At(image, col, row) != QColor(Qt::white))
                return true;
    return false;
}

QString LastSignalText(const QSignalSpy& spy)
{
    // Returns a marker instead of calling last() on an empty spy, so a missing emission fails as a
    // readable mismatch.
    return spy.isEmpty() ? QStringLiteral("<none>") : spy.last().at(0).toString();
}

const QString cLong = QStringLiteral(
    "The quick brown fox jumps over the lazy dog while the cat watches from the warm windowsill");

}  // namespace

TEST(TextString, StartsLeftAlignedAt240By18AndBorrowsHighlightWords)
{
    TextString text(nullptr);
    EXPECT_EQ(text.width, 240);
    EXPECT_EQ(text.height, 18);
    EXPECT_EQ(text.alignment, TextString::Left);
    QStringList words{QStringLiteral("fox")};
    // The pointer is stored, not the list's contents, so the list must outlive the item.
    EXPECT_TRUE(text.setHighlightWords(&words));
    EXPECT_EQ(text.highlightWords, &words);
}

TEST(TextString, TextThatFitsIsShownWholeWithAnEmptyToolTip)
{
    TextString text(nullptr);
    text.setPos(10, 10);
    text.setText(QStringLiteral("Short text"), false);
    const QImage image = Painted(text, FontOfHeight(14));
    EXPECT_EQ(text.shownText, QStringLiteral("Short text"));
    EXPECT_TRUE(Inked(image, QRect(10, 10, 240, 18)));
    QSignalSpy tips(&text, SIGNAL(toolTipStr(QString)));
    // Only the first point lies inside: x = 5 is left of the item at x = 10, so exactly one
    // emission, empty because nothing was cut.
    text.toolTip(20, 15);
    text.toolTip(5, 15);
    ASSERT_EQ(tips.count(), 1);
    EXPECT_EQ(LastSignalText(tips), QString());
}

TEST(TextString, CutTextReportsTheFullTextBrokenAtTheItemsWidth)
{
    TextString text(nullptr);
    text.setPos(0, 0);
    text.setSize(150, 18);
    text.setText(cLong, false);
    Painted(text, FontOfHeight(14));
    EXPECT_NE(text.shownText, cLong);
    EXPECT_TRUE(text.shownText.endsWith(QChar(0x2026))) << text.shownText.toStdString();
    QSignalSpy tips(&text, SIGNAL(toolTipStr(QString)));
    // Cut text makes the tool tip carry the full text wrapped into lines, measured here in the
    // default font.
    text.toolTip(20, 9);
    ASSERT_EQ(tips.count(), 1);
    const QString tip = LastSignalText(tips);
    const QStringList lines = tip.split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 2);
    // Every word in order, each followed by a blank.
    EXPECT_EQ(QString(tip).remove(QLatin1Char('\n')), cLong + QLatin1Char(' '));
    // A line breaks right after the word that made it wider than the item.
    const QFontMetrics metrics{QFont()};
    // The last line is left out because it holds whatever words remain and need not pass the
    // width.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_GT(metrics.horizontalAdvance(lines[i]), 150) << lines[i].toStdString();
        // section(' ', 0, -2) drops the final word, so this checks that the line fitted until that
        // word was added.
        const QString withoutLast = lines[i].trimmed().section(QLatin1Char(' '), 0, -2);
        EXPECT_LE(metrics.horizontalAdvance(withoutLast + QLatin1Char(' ')), 150)
            << lines[i].toStdString();
    }
    // Narrower than one item width: unchanged.
    EXPECT_EQ(text.wrapForToolTip(QStringLiteral("fox"), metrics), QStringLiteral("fox"));
    // 0.5 truncates to a width of 0, as the ViewWidgetBase test shows 12.9 becoming 12, and a zero
    // width leaves the text unwrapped.
    text.setSize(0.5f, 18);
    EXPECT_EQ(text.wrapForToolTip(cLong, metrics), cLong);
}

TEST(TextString, FitTextToBoxWrapsOverTheLinesTheHeightHolds)
{
    const QFont font = FontOfHeight(14);
    const QFontMetrics metrics(font);
    TextString text(nullptr);
    // The box is two lines high, since 30 / 14 gives 2 at this font height, and two pixels wider
    // than a blank plus "alpha beta".
    text.setSize(float(metrics.horizontalAdvance(QStringLiteral(" alpha beta")) + 2), 30);
    // Two lines of a blank and the words each; the word wrap breaks them.
    EXPECT_EQ(text.fitTextToBox(QStringLiteral("alpha beta gamma"), metrics),
              QStringLiteral(" alpha beta gamma"));
    // The last word that does not fit is cut by the elision, not dropped.
    const QString cut = text.fitTextToBox(QStringLiteral("alpha beta gamma deltaepsilon"), metrics);
    EXPECT_TRUE(cut.startsWith(QStringLiteral(" alpha beta gamma"))) << cut.toStdString();
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    // Many words over two lines: the second ends elided.
    const QString fitted = text.fitTextToBox(cLong, metrics);
    EXPECT_TRUE(fitted.startsWith(QStringLiteral(" The quick"))) << fitted.toStdString();
    EXPECT_TRUE(fitted.endsWith(QChar(0x2026))) << fitted.toStdString();
    EXPECT_LT(fitted.size(), cLong.size());
    // One line: elided at the right.
    text.setSize(100, 20);
    // Height 20 holds one 14-pixel line, so the result is the plain right elision at the box
    // width.
    EXPECT_EQ(text.fitTextToBox(cLong, metrics), metrics.elidedText(cLong, Qt::ElideRight, 100));
    // Not even one line, or no width.
    text.setSize(100, 13);
    // Height 13 holds no 14-pixel line, and the result is empty rather than elided.
    EXPECT_EQ(text.fitTextToBox(cLong, metrics), QString());
    text.setSize(0.5f, 40);
    EXPECT_EQ(text.fitTextToBox(cLong, metrics), QString());
}

TEST(TextString, SizeModeTwoAndFitToTextMeasureInTheDefaultFont)
{
    TextString text(nullptr);
    text.setText(QStringLiteral("Sized"), true);
    // In the default size mode, setting text keeps the width at 240; the true argument turns bold
    // on.
    EXPECT_EQ(text.width, 240);
    EXPECT_TRUE(text.bold);
    // Size mode 2 sizes the item to the text measured in a bold default font of weight 75.
    text.setSizeMode(2);
    text.setText(QStringLiteral("Sized to me"), true);
    QFont bold;
    bold.setWeight(75);
    EXPECT_EQ(text.width, QFontMetrics(bold).horizontalAdvance(QStringLiteral("Sized to me")));
    EXPECT_EQ(text.height, QFontMetrics(bold).height());
    // fitToText measures in the plain default font, so the width shrinks below the bold width.
    text.fitToText();
    EXPECT_EQ(text.width, QFontMetrics(QFont()).horizontalAdvance(QStringLiteral("Sized to me")));
    text.clearText();
    EXPECT_TRUE(text.fullText.isEmpty());
}

TEST(TextString, HighlightBandsFollowTheAlignment)
{
    const QFont font = FontOfHeight(14);
    const QFontMetrics metrics(font);
    const QString shown = QStringLiteral("alpha beta");
    // Offsets from the item's left to "beta": for Left it is p; for Right the text ends at 200,
    // giving 200 - w + p; for Centred half the spare width, truncated to int, plus p.
    const int p = metrics.horizontalAdvance(QStringLiteral("alpha "));
    const int m = metrics.horizontalAdvance(QStringLiteral("beta"));
    const int w = metrics.horizontalAdvance(shown);
    struct Case {
        int alignment;
        int offset;
    };
    for (const Case& c : {Case{TextString::Left, p}, Case{TextString::Right, 200 - w + p},
                          Case{TextString::Centred, int((200 - w) * 0.5f + p)}}) {
        TextString text(nullptr);
        // "BETA" marks the lowercase "beta", so matching ignores case; "absent" matches nothing
        // and draws no band.
        QStringList words{QStringLiteral("BETA"), QStringLiteral("absent")};
        text.setHighlightWords(&words);
        text.setAlignment(c.alignment);
        text.setPos(10, 10);
        text.setSize(200, 18);
        text.setText(shown, false);
        const QImage image = Painted(text, font);
        // The band starts one pixel left of the word and spans m + 1 columns and rows 10 to 25,
        // one more than the 14-pixel font height.
        const int left = 10 + c.offset - 1;
        EXPECT_EQ(At(image, left, 10), cBand) << c.alignment;
        EXPECT_EQ(At(image, left + m, 10), cBand) << c.alignment;
        EXPECT_EQ(At(image, left, 10 + 14 + 1), cBand) << c.alignment;
        EXPECT_EQ(At(image, left - 1, 10), QColor(Qt::white)) << c.alignment;
        EXPECT_EQ(At(image, left + m + 1, 10), QColor(Qt::white)) << c.alignment;
        EXPECT_EQ(At(image, left, 10 + 14 + 2), QColor(Qt::white)) << c.alignment;
    }
}

TEST(TextString, PaintLeavesThePainterAtNormalWeight)
{
    TextString text(nullptr);
    text.setText(QStringLiteral("Bold"), true);
    QImage image = WhiteImage(100, 40);
    QPainter painter(&image);
    QFont bold = painter.font();
    bold.setWeight(75);
    painter.setFont(bold);
    text.paint(&painter);
    // Paint leaves the weight at normal (50), not the bold the painter had before, so a caller's
    // own weight does not survive.
    EXPECT_EQ(painter.font().weight(), 50);
}

TEST(TextColumn, LinesStartBelowAnEmptyBandOneFontHeightApart)
{
    const QFont font = FontOfHeight(14);
    TextColumn column(nullptr);
    // Defaults of 150 x 65 and a 14-pixel line height; contentFlag is true only while the column
    // holds no lines.
    EXPECT_EQ(column.width, 150);
    EXPECT_EQ(column.height, 65);
    EXPECT_EQ(column.lineHeight, 14);
    EXPECT_TRUE(column.contentFlag());
    for (int i = 0; i < 5; ++i)
        column.addLine(QStringLiteral("Line %1").arg(i), i);
    EXPECT_FALSE(column.contentFlag());
    QStringList words{QStringLiteral("line")};
    EXPECT_TRUE(column.setHighlight(&words, nullptr));
    column.setPos(10, 10);
    const QImage image = Painted(column, font);
    // The band of line i: rows top + 2 to top + 12 at x - 1, top = 10 + 14 (i + 1).
    for (int i = 0; i < 4; ++i) {
        const int top = 10 + 14 * (i + 1);
        EXPECT_EQ(At(image, 9, top + 1), QColor(Qt::white)) << i;
        EXPECT_EQ(At(image, 9, top + 2), cBand) << i;
        EXPECT_EQ(At(image, 9, top + 12), cBand) << i;
        EXPECT_EQ(At(image, 9, top + 13), QColor(Qt::white)) << i;
        // These short lines fit the width, so nothing is cut from them.
        EXPECT_EQ(column.ownLines[i].shownText, column.ownLines[i].fullText) << i;
    }
    EXPECT_FALSE(Inked(image, QRect(0, 10, 300, 14))) << "first band empty";
    EXPECT_FALSE(Inked(image, QRect(0, 80, 300, 40))) << "line 4 does not fit";
}

TEST(TextColumn, HighlightValuesSelectTheLines)
{
    const QFont font = FontOfHeight(14);
    TextColumn column(nullptr);
    column.addLine(QStringLiteral("Line a"), 7);
    column.addLine(QStringLiteral("Line b"), 8);
    column.addLine(QStringLiteral("Line c"), 9);
    QStringList words{QStringLiteral("LINE")};
    const QList<int> values{7, 9};
    // Only lines whose value is in the list get a band: values 7 and 9 highlight lines a and c,
    // and 8 leaves line b plain.
    column.setHighlight(&words, &values);
    column.setPos(10, 0);
    const QImage image = Painted(column, font);
    // With y = 0, line i starts at 14 (i + 1), so row 19 lies in line a's band, 33 in b's and 47
    // in c's.
    EXPECT_EQ(At(image, 9, 14 + 5), cBand);
    EXPECT_EQ(At(image, 9, 28 + 5), QColor(Qt::white));
    EXPECT_EQ(At(image, 9, 42 + 5), cBand);
}

TEST(TextColumn, ToolTipRowsCountFromBelowTheEmptyBand)
{
    const QFont font = FontOfHeight(14);
    TextColumn column(nullptr);
    column.addLine(cLong, 1);
    column.addLine(QStringLiteral("fits"), 2);
    column.setPos(10, 10);
    Painted(column, font);
    QSignalSpy tips(&column, SIGNAL(toolTipStr(QString)));
    column.toolTip(20, 10 + 20);
    EXPECT_EQ(LastSignalText(tips), cLong);
    // y = 40 gives row 2, the line "fits", which is not cut and so reports an empty string.
    column.toolTip(20, 10 + 30);
    EXPECT_EQ(LastSignalText(tips), QString());
    // The empty band, the rows without lines and outside the column: none.
    column.toolTip(20, 10 + 10);
    column.toolTip(20, 10 + 50);
    column.toolTip(200, 10 + 20);
    EXPECT_EQ(tips.count(), 2);
}

TEST(TextColumn, MergeFillAndTakeMoveLinesWithinTheCapacity)
{
    TextColumn target(nullptr);
    TextColumn source(nullptr);
    // A default column holds three lines.
    EXPECT_EQ(target.capacity(), 3);
    target.addLine(QStringLiteral("a"), 0);
    for (const char* text : {"b", "c", "d"})
        source.addLine(QString::fromLatin1(text), 0);
    // 1 + 3 exceeds 3, so mergeFrom moves nothing and returns false.
    EXPECT_FALSE(target.mergeFrom(&source));
    EXPECT_EQ(target.ownLines.size(), 1);
    EXPECT_EQ(source.ownLines.size(), 3);

    // fillFrom moves lines from the source's front until the target is full: b and c move, d
    // stays.
    EXPECT_TRUE(target.fillFrom(&source));
    ASSERT_EQ(target.ownLines.size(), 3);
    EXPECT_EQ(target.ownLines[1].fullText, QStringLiteral("b"));
    EXPECT_EQ(target.ownLines[2].fullText, QStringLiteral("c"));
    EXPECT_EQ(source.ownLines.size(), 1);
    // A full target cannot take more, so this returns false.
    EXPECT_FALSE(target.fillFrom(&source));

    TextColumn empty(nullptr);
    TextColumn roomy(nullptr);
    roomy.addLine(QStringLiteral("x"), 0);
    // Filling from an empty source returns true and changes nothing.
    EXPECT_TRUE(roomy.fillFrom(&empty));
    EXPECT_EQ(roomy.ownLines.size(), 1);
    // 1 + 1 fits, so mergeFrom appends every source line and empties the source.
    EXPECT_TRUE(roomy.mergeFrom(&source));
    ASSERT_EQ(roomy.ownLines.size(), 2);
    EXPECT_EQ(roomy.ownLines[1].fullText, QStringLiteral("d"));
    EXPECT_TRUE(source.ownLines.isEmpty());

    // takeAllFrom ignores the capacity: 3 + 2 gives 5 lines.
    target.takeAllFrom(&roomy);
    EXPECT_EQ(target.ownLines.size(), 5);
    EXPECT_TRUE(roomy.ownLines.isEmpty());
    // Taking from itself leaves the lines as they are.
    target.takeAllFrom(&target);
    EXPECT_EQ(target.ownLines.size(), 5);
    target.clearLines();
    EXPECT_TRUE(target.ownLines.isEmpty());
}

TEST(TextColumn, LinkedSlaveDrawsTheMastersLinesWhileTheMasterIsHidden)
{
    const QFont font = FontOfHeight(14);
    TextColumn master(nullptr);
    TextColumn slave(nullptr);
    QStringList words{QStringLiteral("line")};
    master.setHighlight(&words, nullptr);
    master.addLine(QStringLiteral("Line one"), 1);
    master.addLine(QStringLiteral("Line two"), 2);
    slave.addLine(QStringLiteral("own line"), 3);
    // The column passed in becomes the slave: it reads the master's lines and highlight words
    // through pointers.
    master.linkTo(&slave);
    EXPECT_EQ(master.linkedColumn, &slave);
    EXPECT_EQ(slave.linkedColumn, &master);
    EXPECT_TRUE(slave.slaveColumn);
    EXPECT_FALSE(master.slaveColumn);
    EXPECT_EQ(slave.lines, &master.ownLines);
    EXPECT_EQ(slave.highlightWords, &words);

    // Width flows from master to slave only; the slave's own setWidth leaves the master alone.
    master.setWidth(90);
    EXPECT_EQ(slave.width, 90);
    slave.setWidth(40);
    EXPECT_EQ(master.width, 90);

    slave.setPos(10, 0);
    // While the master is shown, the slave draws nothing, not even its own line.
    EXPECT_FALSE(Inked(Painted(slave, font), QRect(0, 0, 300, 120))) << "master shown";
    master.setVisible(false);
    const QImage image = Painted(slave, font);
    EXPECT_EQ(At(image, 9, 14 + 5), cBand);
    EXPECT_EQ(At(image, 9, 28 + 5), cBand);
    // The master's two lines fit the slave: (2 + 1) x 14 < 65.
    EXPECT_TRUE(master.isVisible());
    master.addLine(QStringLiteral("three"), 3);
    master.addLine(QStringLiteral("four"), 4);
    // At four lines, (4 + 1) x 14 = 70 exceeds 65, and the master reports itself hidden.
    EXPECT_FALSE(master.isVisible());
    master.ownLines.removeLast();
    slave.setVisible(false);
    EXPECT_FALSE(master.isVisible());
    // With the slave hidden too, the master stays hidden and the slave paints nothing.
    EXPECT_FALSE(Inked(Painted(slave, font), QRect(0, 0, 300, 120)));
}

TEST(TextColumn, LinkToAnythingButAnotherColumnDoesNothing)
{
    TextColumn column(nullptr);
    ViewPixmap picture(nullptr);
    // A ViewPixmap, the column itself and null are all ignored, leaving it unlinked and drawing
    // its own lines.
    column.linkTo(&picture);
    column.linkTo(&column);
    column.linkTo(nullptr);
    EXPECT_EQ(column.linkedColumn, nullptr);
    EXPECT_FALSE(column.slaveColumn);
    EXPECT_EQ(column.lines, &column.ownLines);
    column.setWidth(70);
    EXPECT_EQ(column.width, 70);
}

TEST(TextColumn, AColumnGoneLeavesItsPartnerDrawingItsOwnLines)
{
    auto master = std::make_unique<TextColumn>(nullptr);
    TextColumn slave(nullptr);
    master->linkTo(&slave);
    // Destroying the master unlinks the slave, which falls back to its own lines.
    master.reset();
    EXPECT_EQ(slave.linkedColumn, nullptr);
    EXPECT_EQ(slave.lines, &slave.ownLines);
    slave.setVisible(false);
    // With no partner left, hiding the slave takes effect as for any item.
    EXPECT_FALSE(slave.isVisible());
}
