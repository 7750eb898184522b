// Cards against real widgets: 2,000 cards of one structure (a title, two
// detail lines, a progress bar, a link and a button) laid out and painted
// through a pattern card, against the same content as a label, two labels, a
// QProgressBar and two QPushButtons in one widget per card, all in a
// vertical layout. Each iteration changes the width (so both sides lay out
// again) and paints every card into one card-sized image.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <vector>

#include "BaseCard.h"
#include "TextColumn.h"
#include "TextString.h"
#include "ViewButton.h"
#include "ViewProgressBar.h"
#include "QtBenchStart.h"

namespace {

constexpr int cCards = 2000;
constexpr int cCardHeight = 90;

QString Title(int i)
{
    return QStringLiteral("Brochure %1 - spring collection").arg(i);
}

class BenchCard : public BaseCard {
public:
    BenchCard(QWidget* host, int i)
    {
        title = static_cast<TextString*>(addItem(TextStringItem, host));
        details = static_cast<TextColumn*>(addItem(TextColumnItem, host));
        progress = static_cast<ViewProgressBar*>(addItem(ProgressBarItem, host));
        link = static_cast<ViewButton*>(addItem(ButtonItem, host));
        open = static_cast<ViewButton*>(addItem(ButtonItem, host));
        title->setText(Title(i), true);
        title->setSize(200, 22);
        details->addLine(QStringLiteral("Pages: %1").arg(i % 40 + 1), 0);
        details->addLine(QStringLiteral("Ostrane: Demo Ostrane"), 1);
        details->setSize(180, 60);
        progress->value(float(i % 100) / 100);
        link->setButtonType(ViewButton::Link);
        link->setText(QStringLiteral("Details"));
        open->setText(QStringLiteral("Open"));
        open->setSize(56, 22);
    }
    void arrangeItems(const QRect&) override
    {
        setAnchor(title, LeftEdge, 8, nullptr);
        setAnchor(title, TopEdge, 4, nullptr);
        setAnchor(details, LeftEdge, 8, nullptr);
        setAnchor(details, TopEdge, 10, nullptr);
        setAnchor(progress, RightEdge, 30, nullptr);
        setAnchor(progress, TopEdge, 8, nullptr);
        setAnchor(link, RightEdge, 10, nullptr);
        setAnchor(link, BottomEdge, 8, nullptr);
        setAnchor(open, RightEdge, 10, link);
        setAnchor(open, BottomEdge, 6, nullptr);
        setHorizontalLimit(title, progress);
    }

    TextString* title;
    TextColumn* details;
    ViewProgressBar* progress;
    ViewButton* link;
    ViewButton* open;
};

int WidthOf(int64_t iteration)
{
    return iteration % 2 ? 380 : 360;
}

void BM_Cards_PatternLayoutAndPaint(benchmark::State& state)
{
    StartOffscreenApplicationOnce();
    QWidget host;
    std::vector<std::unique_ptr<BenchCard>> cards;
    for (int i = 0; i < cCards; ++i)
        cards.push_back(std::make_unique<BenchCard>(&host, i));
    QImage image(400, cCardHeight, QImage::Format_ARGB32_Premultiplied);
    int64_t iteration = 0;
    for (auto _ : state) {
        const int width = WidthOf(iteration++);
        QPainter painter(&image);
        for (int i = 0; i < cCards; ++i) {
            const QRect rect(0, i * cCardHeight, width, cCardHeight);
            // Every card is painted into the same image: shift it up there.
            painter.resetTransform();
            painter.translate(0, -rect.top());
            painter.fillRect(rect, Qt::white);
            cards[size_t(i)]->paint(&painter, rect, i == 0 ? nullptr : cards[0].get());
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * cCards);
}
BENCHMARK(BM_Cards_PatternLayoutAndPaint)->Unit(benchmark::kMillisecond);

QWidget* CardWidget(int i)
{
    auto* card = new QWidget;
    card->setFixedHeight(cCardHeight);
    auto* grid = new QGridLayout(card);
    auto* title = new QLabel(Title(i));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    grid->addWidget(title, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Pages: %1").arg(i % 40 + 1)), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Ostrane: Demo Ostrane")), 2, 0);
    auto* progress = new QProgressBar;
    progress->setValue(i % 100);
    grid->addWidget(progress, 0, 1, 1, 2);
    grid->addWidget(new QPushButton(QStringLiteral("Open")), 2, 1);
    auto* link = new QPushButton(QStringLiteral("Details"));
    link->setFlat(true);
    grid->addWidget(link, 2, 2);
    return card;
}

void BM_Widgets_LayoutAndRender(benchmark::State& state)
{
    StartOffscreenApplicationOnce();
    QWidget container;
    auto* column = new QVBoxLayout(&container);
    column->setSpacing(0);
    std::vector<QWidget*> cards;
    for (int i = 0; i < cCards; ++i) {
        cards.push_back(CardWidget(i));
        column->addWidget(cards.back());
    }
    container.resize(400, cCards * cCardHeight);
    container.show();
    QImage image(400, cCardHeight, QImage::Format_ARGB32_Premultiplied);
    int64_t iteration = 0;
    for (auto _ : state) {
        container.resize(WidthOf(iteration++), cCards * cCardHeight);
        column->activate();
        for (QWidget* card : cards) {
            // A child's layout settles when its own size changed.
            card->layout()->activate();
            image.fill(Qt::white);
            card->render(&image);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * cCards);
}
BENCHMARK(BM_Widgets_LayoutAndRender)->Unit(benchmark::kMillisecond);

}  // namespace
