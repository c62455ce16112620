// links: profile_window kolvane_test_support
// The explorer's rescan (rescan, adjusted scan, profile written back) of a 1,000,000-record
// file, driven through its window, against "kvmine rescan" of the same file and the library's
// filter sequence called directly. While the
// window's scan runs: the longest the window thread went without handling its events, how
// often the progress window repainted, and how soon "Cancel" ended the scan.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "ClassProfile/ProfileWindow.h"
#include "ClassProfile/core/ProfileLayout.h"
#include "bench/WindowBenchmarks.h"
#include "classlib/base/UserMessages.h"
#include "classlib/gui/ProgressWindow.h"
#include "classlib/mining/FilterSequence.h"
#include "tests/profile/core/ProfileFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// Each benchmark counts this many records per iteration, so it has to match the count that main
// passes to WriteExplorerFile.
constexpr int RECORDS = 1000000;
// Empty until main fills it in; main does this before WindowBenchmarks::Run, so every benchmark
// sees the written file's path.
std::string File;

// Keeps message boxes from blocking an unattended run: notes are dropped and every question gets
// No.
class Silent : public UserMessages {
  public:
    void ShowMessage(const std::string&, const std::string&) override {}
    Answer Ask(const std::string&, const std::string&, AskButtons) override { return Answer::No; }
};

// Counts the paints of one widget.
class PaintCounter : public QObject {
  public:
    long Paints = 0;
    // Returning false lets the paint event through, so the label still repaints while being
    // counted.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// The window thread's turns: a 5 ms timer notes the longest gap between its ticks.
struct Responsiveness {
    // Ticks only while the thread runs its event loop, so a gap well above 5 ms means the scan
    // held the window thread for that long.
    QTimer Timer;
    QElapsedTimer Clock;
    qint64 Last = 0;
    // The first gap is measured from the clock's start, because Last begins at 0.
    qint64 LongestGap = 0;
    Responsiveness() {
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            const qint64 now = Clock.elapsed();
            LongestGap = std::max(LongestGap, now - Last);
            Last = now;
        });
        Clock.start();
        Timer.start(5);
    }
};

// Runs the window's event loop, as the program does, until done() holds.
void RunUntil(const std::function<bool()>& done) {
    // Runs until done() returns true, checked every 2 ms.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    poll.start(2);
    // The check comes first because quit() called before exec() would not end the loop, and exec()
    // would then never return.
    if (!done())
        loop.exec();
}

struct Explorer {
    Silent Messages;
    RecordingLauncher Launcher;
    ProgressWindow Progress;
    // Launcher is declared above Window, so it is built first and can be handed over here.
    ProfileWindow Window{Launcher};
    Explorer() {
        SetMessages(&Messages);
        SetCurrentProgress(&Progress);
        Window.show();
        // The file is opened only after the messages and progress window are installed, so any
        // notes from opening reach them.
        Window.Core().OpenFile(File);
    }
    ~Explorer() {
        // Clears the global pointers in the destructor body, before the members they point to are
        // destroyed.
        SetCurrentProgress(nullptr);
        SetMessages(nullptr);
    }
};

void BM_KvmineRescan(benchmark::State& state) {
    // Finds kvmine two directories above this executable's own path; /proc/self/exe exists only on
    // Linux.
    const std::string kvmine =
        std::filesystem::canonical("/proc/self/exe").parent_path().parent_path().string() +
        "/tools/kvmine/kvmine";
    for (auto _ : state) {
        if (std::system((kvmine + " rescan '" + File + "' >/dev/null").c_str()) != 0)
            state.SkipWithError("kvmine rescan failed");
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}
BENCHMARK(BM_KvmineRescan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_LibraryRescan(benchmark::State& state) {
    Silent messages;
    SetMessages(&messages);
    BdfFile file(File);
    if (file.Open() != 0)
        state.SkipWithError("cannot open");
    for (auto _ : state) {
        // Runs with no progress object, so this rate leaves out both the window and the progress
        // reporting.
        if (FilterSequence::Run(file, nullptr) != FilterSequence::Result::Done)
            state.SkipWithError("filter sequence failed");
    }
    SetMessages(nullptr);
    state.SetItemsProcessed(state.iterations() * RECORDS);
}
BENCHMARK(BM_LibraryRescan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_WindowRescan(benchmark::State& state) {
    Explorer explorer;
    PaintCounter paints;
    // Only the value label's paints are counted, across every iteration.
    explorer.Progress.Window()->BoxLabel(ProgressWidget::Value)->installEventFilter(&paints);
    qint64 longestGap = 0;
    for (auto _ : state) {
        // Created fresh each iteration, so gaps from earlier runs are not counted.
        Responsiveness turns;
        explorer.Window.Core().HandleCommand(ProfileControls::RESCAN_FILE);
        RunUntil([&] { return !explorer.Window.Core().ScanRunning(); });
        longestGap = std::max(longestGap, turns.LongestGap);
    }
    state.counters["longest_gap_ms"] = double(longestGap);
    state.counters["progress_paints"] = double(paints.Paints);
    state.SetItemsProcessed(state.iterations() * RECORDS);
}
BENCHMARK(BM_WindowRescan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_WindowCancel(benchmark::State& state) {
    Explorer explorer;
    double longestStop = 0;
    for (auto _ : state) {
        explorer.Window.Core().HandleCommand(ProfileControls::RESCAN_FILE);
        QLabel* value = explorer.Progress.Window()->BoxLabel(ProgressWidget::Value);
        // Clearing the label first means the wait below ends only once this scan has reported
        // progress, so Cancel always lands on a running scan.
        value->clear();
        RunUntil([&] { return !value->text().isEmpty(); });
        QElapsedTimer stop;
        // Timing starts before the click, so the click's own handling is included in the stop
        // time.
        stop.start();
        explorer.Progress.Window()->CancelButton()->click();
        RunUntil([&] { return !explorer.Window.Core().ScanRunning(); });
        longestStop = std::max(longestStop, double(stop.elapsed()));
    }
    state.counters["cancel_to_stop_ms"] = longestStop;
}
BENCHMARK(BM_WindowCancel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    WindowBenchmarks app(argc, argv);
    // Declared before Run and kept until main returns, so the file stays in place for every
    // benchmark.
    Sandbox box;
    File = box.Work().File("million.ydf");
    if (WriteExplorerFile(File, RECORDS, {"Age", "Spend"}) != 0)
        return 1;
    return WindowBenchmarks::Run(argc, argv);
}
