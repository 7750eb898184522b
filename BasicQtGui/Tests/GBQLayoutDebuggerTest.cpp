#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "GBQLayoutDebugger.h"
#include "TestScreenshot.h"

namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kGreen = qRgb(0, 255, 0);

// A widget that paints its whole area.
class FillWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(kGreen)); }
};

// A 2 x 2 grid: a label, a button, a nested box layout with a widget that
// paints nothing and one that fills itself, and an empty cell.
struct Window {
    QWidget window;
    QGridLayout* grid = new QGridLayout(&window);
    QHBoxLayout* box = new QHBoxLayout;
    QLabel* label = new QLabel(QStringLiteral("Label"));
    QPushButton* button = new QPushButton(QStringLiteral("Button"));
    QWidget* blank = new QWidget;
    FillWidget* fill = new FillWidget;

    Window()
    {
        grid->setContentsMargins(10, 10, 10, 10);
        grid->setSpacing(10);
        box->setContentsMargins(6, 6, 6, 6);
        blank->setFixedSize(40, 30);
        fill->setFixedSize(40, 30);
        box->addWidget(blank);
        box->addWidget(fill);
        box->addStretch();
        grid->addWidget(label, 0, 0);
        grid->addWidget(button, 0, 1);
        grid->addLayout(box, 1, 0);
        grid->setRowStretch(1, 1);
        window.setFixedSize(400, 240);
        window.show();
    }
};

bool AllOf(const QImage& image, const QList<QPoint>& points, QRgb colour)
{
    for (const QPoint& p : points)
        if (image.pixel(p) != colour)
            return false;
    return !points.isEmpty();
}

// The pixels QPainter::drawRect(rect) sets with a one-pixel pen: the edges
// run from x to x + width and y to y + height. Corners left out.
QList<QPoint> Outline(const QRect& rect)
{
    QList<QPoint> points;
    const int right = rect.x() + rect.width();
    const int bottom = rect.y() + rect.height();
    for (int x = rect.x() + 1; x < right; ++x)
        points << QPoint(x, rect.y()) << QPoint(x, bottom);
    for (int y = rect.y() + 1; y < bottom; ++y)
        points << QPoint(rect.x(), y) << QPoint(right, y);
    return points;
}

QList<QPoint> TopAndLeft(const QRect& rect)
{
    QList<QPoint> points;
    for (int x = rect.x(); x <= rect.right(); ++x)
        points << QPoint(x, rect.y());
    for (int y = rect.y(); y <= rect.bottom(); ++y)
        points << QPoint(rect.x(), y);
    return points;
}

QImage Sub(const QImage& image, const QRect& rect)
{
    return image.copy(rect);
}

}  // namespace

TEST(GBQLayoutDebugger, OutlinesLayoutsCellsAndWidgetsWhereWidgetsDoNotPaint)
{
    Window w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    const QImage plain = w.window.grab().toImage().convertToFormat(QImage::Format_RGB32);

    GBQLayoutDebugger debugger;
    qApp->installEventFilter(&debugger);
    const QImage guided = w.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    qApp->removeEventFilter(&debugger);
    SaveScreenshot(&w.window, QStringLiteral("plain"));
    {
        qApp->installEventFilter(&debugger);
        SaveScreenshot(&w.window, QStringLiteral("guides"));
        qApp->removeEventFilter(&debugger);
    }

    // Solid red on the nested layout's geometry: the dotted pen of the grid's
    // cells was put back before it.
    EXPECT_TRUE(AllOf(guided, Outline(w.box->geometry()), kRed));
    EXPECT_FALSE(AllOf(plain, Outline(w.box->geometry()), kRed));

    // Dotted red on the empty cell's borders: single red pixels with gaps
    // (the corners, where two edges' patterns meet, left out).
    const QRect cell = w.grid->cellRect(1, 1);
    ASSERT_TRUE(cell.isValid());
    int reds = 0;
    for (int x = cell.x() + 1; x + 1 < cell.x() + cell.width(); ++x) {
        const bool red = guided.pixel(x, cell.y()) == kRed;
        reds += red;
        if (red)
            EXPECT_NE(guided.pixel(x + 1, cell.y()), kRed) << x;
        else
            EXPECT_EQ(guided.pixel(x, cell.y()), plain.pixel(x, cell.y())) << x;
    }
    EXPECT_GE(reds, cell.width() / 4);
    int leftReds = 0;
    for (int y = cell.y(); y < cell.y() + cell.height(); ++y)
        leftReds += guided.pixel(cell.x(), y) == kRed;
    EXPECT_GE(leftReds, cell.height() / 4);

    // Blue on the rectangles of widgets that leave their edges unpainted.
    EXPECT_TRUE(AllOf(guided, TopAndLeft(w.blank->geometry()), kBlue));
    EXPECT_TRUE(AllOf(guided, TopAndLeft(w.label->geometry()), kBlue));
    EXPECT_TRUE(AllOf(guided, TopAndLeft(QRect(0, 0, 400, 240)), kBlue));

    // A widget that fills its area covers every guide under it.
    QList<QPoint> inside;
    const QRect filled = w.fill->geometry();
    for (int y = filled.top(); y <= filled.bottom(); ++y)
        for (int x = filled.left(); x <= filled.right(); ++x)
            inside << QPoint(x, y);
    EXPECT_TRUE(AllOf(guided, inside, kGreen));

    // Labels and buttons paint as without the debugger inside their edges.
    for (QWidget* widget : {static_cast<QWidget*>(w.label), static_cast<QWidget*>(w.button)}) {
        const QRect inner = widget->geometry().adjusted(1, 1, -1, -1);
        EXPECT_EQ(Sub(guided, inner), Sub(plain, inner)) << widget->metaObject()->className();
        EXPECT_NE(Sub(guided, widget->geometry()), Sub(plain, widget->geometry()));
    }
}

TEST(GBQLayoutDebugger, AChildWidgetsLayoutsAreOutlinedInItsOwnPlace)
{
    QWidget window;
    auto* outer = new QHBoxLayout(&window);
    outer->setContentsMargins(20, 20, 20, 20);
    auto* child = new QWidget;
    auto* inner = new QHBoxLayout(child);
    inner->setContentsMargins(8, 8, 8, 8);
    auto* deep = new QHBoxLayout;
    deep->setContentsMargins(4, 4, 4, 4);
    auto* leaf = new QWidget;
    leaf->setFixedSize(30, 20);
    deep->addWidget(leaf);
    deep->addStretch();
    inner->addLayout(deep);
    outer->addWidget(child);
    window.setFixedSize(200, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    GBQLayoutDebugger debugger;
    qApp->installEventFilter(&debugger);
    const QImage guided = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    qApp->removeEventFilter(&debugger);

    // Layout geometries inside the child are in the child's coordinates;
    // in the window they sit moved by the child's position.
    ASSERT_NE(child->pos(), QPoint(0, 0));
    EXPECT_TRUE(AllOf(guided, Outline(deep->geometry().translated(child->pos())), kRed));
    EXPECT_TRUE(AllOf(guided, TopAndLeft(leaf->geometry().translated(child->pos())), kBlue));
}

TEST(GBQLayoutDebugger, EventsGoOnAndOtherObjectsAreLeftAlone)
{
    GBQLayoutDebugger debugger;
    QObject object;
    QWindow window;
    QPaintEvent paint(QRect(0, 0, 10, 10));
    QEvent other(QEvent::User);
    EXPECT_FALSE(debugger.eventFilter(&object, &paint));
    EXPECT_FALSE(debugger.eventFilter(&window, &paint));
    QWidget widget;
    EXPECT_FALSE(debugger.eventFilter(&widget, &other));
}
