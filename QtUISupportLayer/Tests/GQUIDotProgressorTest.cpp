// The staged progress display: the dots' colours and images read from grabs,
// the blink, preferred sizes, the caption line of compact mode, the spacing
// rule, stages moving forward, the accessors and Reset.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "GQUIDotProgressItem.h"
#include "GQUIDotProgressor.h"
#include "TestScreenshot.h"

namespace {

const QColor cPending(Qt::gray);
const QColor cCurrent(Qt::green);
const QColor cMarked(255, 140, 0);
const QColor cFailed(Qt::red);
const QColor cDone(Qt::darkGreen);
// Long enough for a slow machine to deliver a 500 ms timer.
constexpr int cBlinkBound = 5000;
const QChar cBlank(' ');

int TextWidth(const QWidget& widget, const QString& text)
{
    return QFontMetrics(widget.font()).horizontalAdvance(text);
}

// The dot's centre as the item computes it: the middle of the area above the
// caption, which is the font's height plus 4 while the caption shows.
QPoint DotCentre(const GQUIDotProgressItem& item, bool captionShown)
{
    const int captionHeight = captionShown ? QFontMetrics(item.font()).height() + 4 : 0;
    return QPoint(item.width() / 2, (item.height() - captionHeight) / 2);
}

QColor ColourAt(GQUIDotProgressItem* item, QPoint point)
{
    return item->grab().toImage().pixelColor(point);
}

QColor CentreColour(GQUIDotProgressItem* item)
{
    return ColourAt(item, DotCentre(*item, item->toolTip().isEmpty()));
}

bool WaitForCentre(GQUIDotProgressItem* item, const QColor& colour)
{
    return QTest::qWaitFor([&] { return CentreColour(item) == colour; }, cBlinkBound);
}

QGridLayout* GridOf(GQUIDotProgressor& progressor)
{
    return qobject_cast<QGridLayout*>(progressor.layout());
}

QLabel* CaptionLineOf(GQUIDotProgressor& progressor)
{
    return progressor.findChild<QLabel*>();
}

std::vector<GQUIDotProgressItem*> ItemsOf(GQUIDotProgressor& progressor)
{
    std::vector<GQUIDotProgressItem*> items;
    QGridLayout* grid = GridOf(progressor);
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (QLayoutItem* cell = grid->itemAtPosition(0, column))
            items.push_back(qobject_cast<GQUIDotProgressItem*>(cell->widget()));
    }
    return items;
}

// Lets the layout place and show items added to a visible progressor.
void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void ShowAndWait(QWidget& widget)
{
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
}

QImage SingleColour(const QColor& colour)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

}  // namespace

TEST(GQUIDotProgressItemTest, MetaObjectsNameTheClassesAndTheOneSignal)
{
    const QMetaObject& item = GQUIDotProgressItem::staticMetaObject;
    EXPECT_STREQ(item.className(), "GQUIDotProgressItem");
    EXPECT_EQ(item.methodCount(), item.methodOffset());

    const QMetaObject& progressor = GQUIDotProgressor::staticMetaObject;
    EXPECT_STREQ(progressor.className(), "GQUIDotProgressor");
    ASSERT_EQ(progressor.methodCount() - progressor.methodOffset(), 1);
    const QMetaMethod signal = progressor.method(progressor.methodOffset());
    EXPECT_EQ(signal.methodType(), QMetaMethod::Signal);
    EXPECT_EQ(signal.methodSignature(), QByteArray("StageChanged()"));
}

// The preferred size is the dot (at least 32 x 32) widened to the caption
// and heightened by the font's height while the caption shows, plus the
// margins and 4.
TEST(GQUIDotProgressItemTest, PreferredSizeFollowsDotCaptionAndMargins)
{
    const QString longCaption = QStringLiteral("Collecting the fonts");
    GQUIDotProgressItem item(QChar('1'), longCaption, nullptr);
    const int fontHeight = QFontMetrics(item.font()).height();
    const int captionWidth = TextWidth(item, longCaption);
    ASSERT_GT(captionWidth, 32);
    EXPECT_EQ(item.sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(item.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(item.GetCaption(), longCaption);
    EXPECT_EQ(item.sizeHint(), QSize(captionWidth, 32 + fontHeight + 4));

    item.SetShowCaption(false);
    EXPECT_EQ(item.sizeHint(), QSize(32, 36));
    EXPECT_EQ(item.toolTip(), longCaption);
    item.SetShowCaption(true);
    EXPECT_TRUE(item.toolTip().isEmpty());

    // Height first; each side at least 32.
    item.SetShowCaption(false);
    item.SetDotSize(40, 50);
    EXPECT_EQ(item.sizeHint(), QSize(50, 44));
    item.SetDotSize(10, 200);
    EXPECT_EQ(item.sizeHint(), QSize(200, 36));
    item.SetDotSize(10, 10);
    EXPECT_EQ(item.sizeHint(), QSize(32, 36));

    item.setContentsMargins(1, 2, 3, 4);
    EXPECT_EQ(item.sizeHint(), QSize(32 + 4, 36 + 6));
    item.SetShowCaption(true);
    EXPECT_EQ(item.sizeHint(), QSize(captionWidth + 4, 32 + fontHeight + 4 + 6));
}

// Each state's brush at the dot's centre; states without a colour leave the
// dot as it is.
TEST(GQUIDotProgressItemTest, PaintsEachStateAndIgnoresStatesWithoutAColour)
{
    GQUIDotProgressItem item(cBlank, QStringLiteral("Stage"), nullptr);
    item.resize(item.sizeHint());
    ShowAndWait(item);
    const QPoint centre = DotCentre(item, true);
    EXPECT_EQ(ColourAt(&item, centre), cPending);

    const struct {
        int state;
        QColor colour;
    } cases[] = {{2, cMarked}, {3, cFailed}, {4, cDone}, {0, cPending}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        item.SetState(c.state);
        EXPECT_EQ(ColourAt(&item, centre), c.colour);
        for (const int outside : {5, -1, 100}) {
            item.SetState(outside);
            EXPECT_EQ(ColourAt(&item, centre), c.colour) << "state " << outside;
        }
    }

    // The black outline, 3 wide, at the dot's rim: radius (32 - 3) / 2.
    item.SetState(4);
    const QImage image = item.grab().toImage();
    EXPECT_EQ(image.pixelColor(centre + QPoint(14, 0)), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(centre - QPoint(14, 0)), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(centre + QPoint(10, 0)), cDone);
}

// A dot entering state 1 is grey at once, then alternates with green.
TEST(GQUIDotProgressItemTest, CurrentStateBlinksFromGreyAndStopsWhenSetAgain)
{
    GQUIDotProgressItem item(cBlank, QString(), nullptr);
    item.resize(item.sizeHint());
    ShowAndWait(item);
    item.SetState(1);
    EXPECT_EQ(CentreColour(&item), cPending);
    EXPECT_TRUE(WaitForCentre(&item, cCurrent));
    EXPECT_TRUE(WaitForCentre(&item, cPending));
    EXPECT_TRUE(WaitForCentre(&item, cCurrent));

    // State 1 again stops the blink in the phase it is in: no grey for
    // three blink intervals.
    item.SetState(1);
    EXPECT_FALSE(QTest::qWaitFor([&] { return CentreColour(&item) == cPending; }, 1500));
    EXPECT_EQ(CentreColour(&item), cCurrent);

    // And from another state, state 1 blinks afresh.
    item.SetState(0);
    item.SetState(1);
    EXPECT_TRUE(WaitForCentre(&item, cPending));
    EXPECT_TRUE(WaitForCentre(&item, cCurrent));
}

// The symbol in the dot's middle, the caption in the bottom rows, and no
// caption while it is hidden.
TEST(GQUIDotProgressItemTest, DrawsSymbolAndCaptionOnlyWhereTheyBelong)
{
    // Whether anything but `plain` shows in the area.
    auto marks = [](const QImage& image, const QRect& area, const QColor& plain) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) != plain)
                    return true;
        return false;
    };
    GQUIDotProgressItem marked(QChar('W'), QStringLiteral("Wwww"), nullptr);
    GQUIDotProgressItem blank(cBlank, QString(), nullptr);
    for (GQUIDotProgressItem* item : {&marked, &blank}) {
        item->resize(item->sizeHint());
        ShowAndWait(*item);
    }
    auto middle = [](const GQUIDotProgressItem& item) {
        return QRect(DotCentre(item, true) - QPoint(5, 5), QSize(11, 11));
    };
    const int fontHeight = QFontMetrics(marked.font()).height();
    auto bottomBand = [&](const QWidget& item) {
        return QRect(0, item.height() - fontHeight, item.width(), fontHeight);
    };
    const QImage markedImage = marked.grab().toImage();
    const QColor background = markedImage.pixelColor(0, 0);
    ASSERT_NE(background, cPending);
    EXPECT_TRUE(marks(markedImage, middle(marked), cPending));
    EXPECT_TRUE(marks(markedImage, bottomBand(marked), background));
    EXPECT_FALSE(marks(blank.grab().toImage(), middle(blank), cPending));

    // Room below the dot where a caption drawn anyway would show.
    marked.SetShowCaption(false);
    marked.resize(60, 80);
    EXPECT_FALSE(marks(marked.grab().toImage(), bottomBand(marked), background));
    marked.SetShowCaption(true);
    EXPECT_TRUE(marks(marked.grab().toImage(), bottomBand(marked), background));
}

TEST(GQUIDotProgressorTest, BuildsAGridWithAHiddenCaptionLine)
{
    QWidget window;
    auto* progressor = new GQUIDotProgressor(&window);
    EXPECT_EQ(progressor->parentWidget(), &window);
    QGridLayout* grid = GridOf(*progressor);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(grid->horizontalSpacing(), 0);
    EXPECT_EQ(grid->verticalSpacing(), 0);
    QLabel* line = CaptionLineOf(*progressor);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(grid->count(), 1);
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(0, &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(grid->itemAt(0)->widget(), line);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(grid->itemAt(0)->alignment(), Qt::AlignHCenter);

    EXPECT_EQ(progressor->AddStage(QChar('1'), "One", 1), 1);
    EXPECT_EQ(progressor->AddStage(QChar('2'), "Two", 2), 2);
    EXPECT_EQ(progressor->AddStage(QChar('3'), "Three", 3), 3);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(line->isVisible());
    // The line spans every column added after it.
    grid->getItemPosition(grid->indexOf(line), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(column + columnSpan, 3);
    const std::vector<GQUIDotProgressItem*> items = ItemsOf(*progressor);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->GetCaption(), QStringLiteral("One"));
    EXPECT_EQ(items[2]->GetCaption(), QStringLiteral("Three"));
    for (GQUIDotProgressItem* item : items) {
        EXPECT_EQ(item->parentWidget(), progressor);
        EXPECT_TRUE(item->toolTip().isEmpty());
    }
}

// Three stages moved to 0 then 1: the one left behind is done, the new one
// grey at once and green after its blink; moving backwards, in place or past
// the end changes nothing.
TEST(GQUIDotProgressorTest, StagesMoveForwardOnly)
{
    GQUIDotProgressor progressor(nullptr);
    for (const char* caption : {"Open", "Pack", "Send"})
        progressor.AddStage(cBlank, caption, QString(caption));
    ShowAndWait(progressor);
    const std::vector<GQUIDotProgressItem*> items = ItemsOf(progressor);
    QSignalSpy changes(&progressor, &GQUIDotProgressor::StageChanged);

    ASSERT_TRUE(progressor.SetCurrentStage(0));
    ASSERT_TRUE(progressor.SetCurrentStage(1));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(CentreColour(items[0]), cDone);
    EXPECT_EQ(CentreColour(items[1]), cPending);
    EXPECT_EQ(CaptionLineOf(progressor)->text(), QStringLiteral("Pack"));
    EXPECT_TRUE(WaitForCentre(items[1], cCurrent));

    for (const int index : {1, 0, -1, 3, 7}) {
        EXPECT_FALSE(progressor.SetCurrentStage(index)) << index;
    }
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(CentreColour(items[0]), cDone);
    EXPECT_EQ(CentreColour(items[2]), cPending);
    EXPECT_EQ(CaptionLineOf(progressor)->text(), QStringLiteral("Pack"));
}

// Numbered dots in every colour the caller can reach at once: the brush
// shows beside each symbol.
TEST(GQUIDotProgressorTest, NumberedDotsShowTheirStatesBesideTheSymbols)
{
    GQUIDotProgressor progressor(nullptr);
    for (const char* caption : {"Open", "Check", "Pack", "Send", "Close"})
        progressor.AddStage(QChar(caption[0]).toLower(), caption, QVariant());
    ShowAndWait(progressor);
    ASSERT_TRUE(progressor.SetCurrentStage(0));
    ASSERT_TRUE(progressor.SetCurrentStage(1));
    progressor.SetCurrentStageState(2);
    ASSERT_TRUE(progressor.SetCurrentStage(2));
    progressor.SetCurrentStageState(3);
    const QColor expected[] = {cDone, cMarked, cFailed, cPending, cPending};
    const std::vector<GQUIDotProgressItem*> items = ItemsOf(progressor);
    for (int i = 0; i < 5; ++i) {
        const QImage image = items[i]->grab().toImage();
        EXPECT_EQ(image.pixelColor(DotCentre(*items[i], true) + QPoint(10, 0)), expected[i]) << i;
    }
    SaveScreenshot(&progressor, "colour");
}

// The caller's states on the current stage; a failed stage holds the
// progression, an orange one is simply left behind.
TEST(GQUIDotProgressorTest, CallerStatesAndAFailedStageThatCannotBeLeft)
{
    GQUIDotProgressor progressor(nullptr);
    for (const char* caption : {"A", "B", "C"})
        progressor.AddStage(cBlank, caption, QVariant());
    ShowAndWait(progressor);
    const std::vector<GQUIDotProgressItem*> items = ItemsOf(progressor);

    // Without a current stage nothing takes the state.
    progressor.SetCurrentStageState(3);
    EXPECT_EQ(CentreColour(items[0]), cPending);
    EXPECT_TRUE(CaptionLineOf(progressor)->text().isEmpty());

    ASSERT_TRUE(progressor.SetCurrentStage(0));
    progressor.SetCurrentStageState(2);
    EXPECT_EQ(CentreColour(items[0]), cMarked);
    ASSERT_TRUE(progressor.SetCurrentStage(1));
    EXPECT_EQ(CentreColour(items[0]), cMarked);

    QSignalSpy changes(&progressor, &GQUIDotProgressor::StageChanged);
    progressor.SetCurrentStageState(3);
    EXPECT_EQ(CentreColour(items[1]), cFailed);
    EXPECT_FALSE(progressor.SetCurrentStage(2));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(CentreColour(items[1]), cFailed);
    EXPECT_EQ(CentreColour(items[2]), cPending);
    EXPECT_EQ(CaptionLineOf(progressor)->text(), QStringLiteral("B"));

    // A state without a colour leaves the failed stage as it is.
    progressor.SetCurrentStageState(9);
    EXPECT_EQ(CentreColour(items[1]), cFailed);
}

TEST(GQUIDotProgressorTest, ResetGreysEveryDotAndReportsTheChange)
{
    GQUIDotProgressor progressor(nullptr);
    for (const char* caption : {"A", "B", "C"})
        progressor.AddStage(cBlank, caption, QVariant());
    ShowAndWait(progressor);
    const std::vector<GQUIDotProgressItem*> items = ItemsOf(progressor);
    ASSERT_TRUE(progressor.SetCurrentStage(0));
    ASSERT_TRUE(progressor.SetCurrentStage(1));
    progressor.SetCurrentStageState(3);

    QSignalSpy changes(&progressor, &GQUIDotProgressor::StageChanged);
    progressor.Reset();
    EXPECT_EQ(changes.count(), 1);
    for (GQUIDotProgressItem* item : items)
        EXPECT_EQ(CentreColour(item), cPending);
    // No stage is current: the first is reachable again.
    progressor.SetCurrentStageState(4);
    EXPECT_EQ(CentreColour(items[1]), cPending);
    EXPECT_TRUE(progressor.SetCurrentStage(0));
    EXPECT_EQ(changes.count(), 2);
}

// Once a caption is wider than 96 pixels every caption, earlier or later,
// becomes its dot's tool tip and the line under the row names the current
// stage.
TEST(GQUIDotProgressorTest, AWideCaptionTurnsCaptionsIntoToolTipsAndShowsTheLine)
{
    const QString wide = QStringLiteral("Checking every page of the document");
    GQUIDotProgressor progressor(nullptr);
    ASSERT_GT(TextWidth(progressor, wide), 96);
    progressor.AddStage(cBlank, "Open", QVariant());
    progressor.AddStage(cBlank, "Pack", QVariant());
    ShowAndWait(progressor);
    QLabel* line = CaptionLineOf(progressor);
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(ItemsOf(progressor)[0]->toolTip(), QString());

    EXPECT_EQ(progressor.AddStage(cBlank, wide, QVariant()), 3);
    EXPECT_EQ(progressor.AddStage(cBlank, "Send", QVariant()), 4);
    Settle();
    EXPECT_TRUE(line->isVisible());
    const std::vector<GQUIDotProgressItem*> items = ItemsOf(progressor);
    const QStringList captions = {"Open", "Pack", wide, "Send"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(items[i]->toolTip(), captions[i]);
        EXPECT_EQ(items[i]->sizeHint(), QSize(32, 36));
    }
    // The column width never shrinks: the captions shown before still count.
    const int widest = std::max({32, TextWidth(progressor, "Open"), TextWidth(progressor, "Pack")});
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(GridOf(progressor)->columnMinimumWidth(column), widest) << column;

    ASSERT_TRUE(progressor.SetCurrentStage(2));
    EXPECT_EQ(line->text(), wide);
    EXPECT_EQ(CentreColour(items[2]), cPending);
    Settle();
    SaveScreenshot(&progressor, "compact");
    ASSERT_TRUE(progressor.SetCurrentStage(3));
    EXPECT_EQ(line->text(), QStringLiteral("Send"));
    EXPECT_EQ(CentreColour(items[2]), cDone);
}

// The first run of 'l's whose width lies in [low, high]; empty if none.
QString CaptionOfWidth(int low, int high)
{
    QWidget probe;
    for (int count = 1; count < 100; ++count) {
        const QString caption(count, QChar('l'));
        const int width = TextWidth(probe, caption);
        if (width >= low && width <= high)
            return caption;
    }
    return QString();
}

// Columns take the widest item's width; horizontal spacing becomes 8 once a
// pair of neighbours leaves less than 6 pixels free between their contents.
// Beside a bare 32-pixel dot, a caption up to 43 wide leaves (43 - 32) / 2 = 5
// free, one from 44 on leaves 6.
TEST(GQUIDotProgressorTest, ColumnWidthAndTheSpacingRule)
{
    const QString close = CaptionOfWidth(36, 43);
    const QString apart = CaptionOfWidth(44, 52);
    ASSERT_FALSE(close.isEmpty());
    ASSERT_FALSE(apart.isEmpty());
    const struct {
        QStringList captions;
        int spacing;
    } cases[] = {
        {{""}, 0},
        {{"", ""}, 8},
        {{close, ""}, 8},
        {{"", close}, 8},
        {{apart, ""}, 0},
        {{apart, apart}, 8},
        {{apart, "", "", apart}, 0},
        {{apart, "", apart, apart}, 8},
        {{"", apart, ""}, 0},
        {{"", apart, close}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.captions.join('|').toStdString());
        GQUIDotProgressor progressor(nullptr);
        int widest = 0;
        for (const QString& caption : c.captions) {
            progressor.AddStage(cBlank, caption, QVariant());
            widest = std::max({widest, 32, TextWidth(progressor, caption)});
        }
        QGridLayout* grid = GridOf(progressor);
        EXPECT_EQ(grid->horizontalSpacing(), c.spacing);
        for (int column = 0; column < c.captions.size(); ++column)
            EXPECT_EQ(grid->columnMinimumWidth(column), widest) << column;
    }

    // In compact mode the spacing stays as it was.
    GQUIDotProgressor progressor(nullptr);
    progressor.AddStage(cBlank, "", QVariant());
    progressor.AddStage(cBlank, "", QVariant());
    progressor.AddStage(cBlank, "Checking every page of the document", QVariant());
    EXPECT_EQ(GridOf(progressor)->horizontalSpacing(), 8);
}

TEST(GQUIDotProgressorTest, FindsStagesAndAnswersAccessorsFromIndexZero)
{
    GQUIDotProgressor progressor(nullptr);
    progressor.AddStage(cBlank, "Open", QStringLiteral("open"));
    progressor.AddStage(cBlank, "Pack", 42);
    progressor.AddStage(cBlank, "Again", QStringLiteral("open"));

    EXPECT_EQ(progressor.FindStage(QStringLiteral("open"), Qt::UserRole), 0);
    EXPECT_EQ(progressor.FindStage(42, Qt::UserRole), 1);
    EXPECT_EQ(progressor.FindStage(QStringLiteral("send"), Qt::UserRole), -1);
    EXPECT_EQ(progressor.FindStage(QStringLiteral("open"), Qt::DisplayRole), -1);

    EXPECT_EQ(progressor.GetStageData(0, Qt::UserRole), QVariant(QStringLiteral("open")));
    EXPECT_EQ(progressor.GetStageData(1, Qt::UserRole), QVariant(42));
    EXPECT_FALSE(progressor.GetStageData(0, Qt::DisplayRole).isValid());
    EXPECT_EQ(progressor.GetStageCaption(0), QStringLiteral("Open"));
    EXPECT_EQ(progressor.GetStageCaption(2), QStringLiteral("Again"));
    for (const int outside : {-1, 3, 100}) {
        EXPECT_FALSE(progressor.GetStageData(outside, Qt::UserRole).isValid()) << outside;
        EXPECT_TRUE(progressor.GetStageCaption(outside).isEmpty()) << outside;
    }
}

TEST(GQUIDotProgressorTest, AddsNothingOnceItsLayoutIsNoGrid)
{
    GQUIDotProgressor progressor(nullptr);
    delete progressor.layout();
    new QVBoxLayout(&progressor);
    EXPECT_EQ(progressor.AddStage(cBlank, "Open", 1), -1);
    EXPECT_TRUE(progressor.findChildren<GQUIDotProgressItem*>().isEmpty());
    EXPECT_TRUE(progressor.GetStageCaption(0).isEmpty());
    EXPECT_FALSE(progressor.SetCurrentStage(0));
}

// Image mode: each state's image fills the 32 x 32 dot around its centre and
// nothing outside it; state 1 alternates images 1 and 0.
TEST(GQUIDotProgressorTest, ImageModeDrawsTheStateImagesAtTheDotSize)
{
    const QColor colours[] = {QColor(10, 20, 30), QColor(0, 200, 90), QColor(240, 200, 0),
                              QColor(200, 0, 40), QColor(0, 90, 180)};
    GQUIDotProgressor progressor(SingleColour(colours[0]), SingleColour(colours[1]),
                                 SingleColour(colours[2]), SingleColour(colours[3]),
                                 SingleColour(colours[4]), nullptr);
    // Captions wider than the dot, so that the cell shows what lies outside it.
    for (const char* caption : {"Opening", "Packing", "Sending", "Closing"})
        progressor.AddStage(QChar('X'), caption, QVariant());
    ShowAndWait(progressor);
    const std::vector<GQUIDotProgressItem*> items = ItemsOf(progressor);
    ASSERT_EQ(items.size(), 4u);
    ASSERT_GE(items[0]->width(), 34);

    ASSERT_TRUE(progressor.SetCurrentStage(0));
    progressor.SetCurrentStageState(2);
    ASSERT_TRUE(progressor.SetCurrentStage(1));
    ASSERT_TRUE(progressor.SetCurrentStage(2));
    // Marked, done, current in its first (pending) phase, pending; the symbol
    // is not drawn over the image.
    const QColor expected[] = {colours[2], colours[4], colours[0], colours[0]};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        GQUIDotProgressItem* item = items[i];
        const QImage image = item->grab().toImage();
        const QPoint centre = DotCentre(*item, true);
        const QPoint topLeft = centre - QPoint(16, 16);
        EXPECT_EQ(image.pixelColor(centre), expected[i]);
        EXPECT_EQ(image.pixelColor(topLeft), expected[i]);
        EXPECT_EQ(image.pixelColor(topLeft + QPoint(31, 31)), expected[i]);
        EXPECT_NE(image.pixelColor(topLeft - QPoint(1, 0)), expected[i]);
        EXPECT_NE(image.pixelColor(topLeft + QPoint(32, 31)), expected[i]);
        EXPECT_NE(image.pixelColor(topLeft + QPoint(31, 32)), expected[i]);
    }
    SaveScreenshot(&progressor, "image");
    EXPECT_TRUE(WaitForCentre(items[2], colours[1]));
    progressor.SetCurrentStageState(3);
    EXPECT_EQ(CentreColour(items[2]), colours[3]);
    progressor.SetCurrentStageState(4);
    EXPECT_EQ(CentreColour(items[2]), colours[4]);
    progressor.SetCurrentStageState(5);
    EXPECT_EQ(CentreColour(items[2]), colours[4]);
}
