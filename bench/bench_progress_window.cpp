// links: classlib_gui
// What a text update from a job costs with the progress window's coalescing, against posting
// one event per update; the window thread takes its events once per 100 updates, as a scan
// reports once per 100 records.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QLabel>
#include <cstdlib>
#include <string>

#include "bench/WindowBenchmarks.h"
#include "classlib/gui/ProgressWindow.h"

namespace {

class CountingLabel : public QLabel {
  public:
    long Events = 0;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            ++Events;
            setText(QString::number(Events));
            return true;
        }
        return QLabel::event(e);
    }
};

void BM_ProgressCoalesced(benchmark::State& state) {
    ProgressWindow progress;
    progress.MakeVisible(1);
    long i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(progress.SetItemText(std::to_string(++i)));
        if (i % 100 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProgressCoalesced);

void BM_EventPerUpdate(benchmark::State& state) {
    CountingLabel label;
    label.show();
    long i = 0;
    for (auto _ : state) {
        ++i;
        QCoreApplication::postEvent(&label, new QEvent(QEvent::User));
        if (i % 100 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventPerUpdate);

}  // namespace

int main(int argc, char** argv) {
    WindowBenchmarks app(argc, argv);
    return WindowBenchmarks::Run(argc, argv);
}
