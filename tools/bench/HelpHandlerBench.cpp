// The hover help's idle pass against what a Qt program would ask to find the
// widget under the pointer: the listener's pass over 100 and 1,000
// registered help widgets (it runs at every idle signal) against
// QApplication::widgetAt(QCursor::pos()) in the same window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

#include <cstdlib>
#include <memory>

#include "GBasicSignals.h"
#include "GEmptyMessage.h"
#include "GQUIHelpHandlerListener.h"
#include "GString.h"
#include "QtBenchStart.h"

namespace {

// A shown window of count labels in a grid, each with a help text, and the
// pointer resting on the middle one.
class HelpWindow {
public:
    explicit HelpWindow(int count)
    {
        mWindow.setGeometry(50, 50, 1200, 900);
        auto* grid = new QGridLayout(&mWindow);
        grid->setSpacing(1);
        const int columns = count <= 100 ? 10 : 40;
        QLabel* middle = nullptr;
        for (int i = 0; i < count; ++i) {
            auto* label = new QLabel(QString::number(i));
            grid->addWidget(label, i / columns, i % columns);
            mListener.SetWidgetHelp(label, GString("A help text"));
            if (i == count / 2)
                middle = label;
        }
        mWindow.show();
        QCoreApplication::processEvents();
        QCursor::setPos(middle->mapToGlobal(middle->rect().center()));
    }

    void Pass() { mListener.Receive(GBasicSignals::cIdleSignal, GEmptyMessage()); }

private:
    // First: the application must exist before the window.
    bool mStarted = (StartQtBenchOnce(), true);
    QWidget mWindow;
    GQUIHelpHandlerListener mListener;
};

void BM_HelpListenerPass(benchmark::State& state)
{
    HelpWindow window(int(state.range(0)));
    for (auto _ : state)
        window.Pass();
}
BENCHMARK(BM_HelpListenerPass)->Arg(100)->Arg(1000);

void BM_QtWidgetAtCursor(benchmark::State& state)
{
    HelpWindow window(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QApplication::widgetAt(QCursor::pos()));
}
BENCHMARK(BM_QtWidgetAtCursor)->Arg(100)->Arg(1000);

}  // namespace
