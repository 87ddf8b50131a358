// A table of 1,000 and 10,000 rows as a long list shows it: loaded in a window the
// size of the screen, then scrolled screen by screen to its end. The rows' texts (the
// model) are made before the heap is first read, so what is counted is what the table
// itself holds for its rows: cells, their labels and its own bookkeeping.
//
// Counters: heap bytes per row once loaded and once scrolled to the end (mallinfo2
// before and after, with the table alive), and the cells it keeps. After the runs,
// one goal line per size: the heap per row after the scroll, the larger of the two.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/GoalLine.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

constexpr double kGoalKBPerRow = 0.3;

// The heap per row after the scroll, by row count, from the last run of each size.
std::map<int, double>& tableBytesPerRow() {
  static std::map<int, double> figures;
  return figures;
}

class LongListSource : public TableViewDataSource {
 public:
  explicit LongListSource(std::vector<std::string> texts) : texts_(std::move(texts)) {}
  int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(texts_.size()); }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    cell->textLabel()->setText(texts_[static_cast<std::size_t>(indexPath.row)]);
    return cell;
  }

 private:
  std::vector<std::string> texts_;
};

std::size_t tableHeapBytes() { return mallinfo2().uordblks; }

void BM_TableViewHeapPerRow(benchmark::State& s) {
  const int rows = static_cast<int>(s.range(0));
  char dir[] = "/tmp/bench_table_view.XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  {
    ProcessOptions options;
    options.deviceRoot = std::filesystem::path(dir) / "device";
    options.clock = ClockKind::Virtual;
    options.durableWrites = false;
    Process process(options);
    double loadedPerRow = 0, scrolledPerRow = 0;
    std::size_t cells = 0;
    for (auto _ : s) {
      s.PauseTiming();
      std::vector<std::string> texts;
      texts.reserve(static_cast<std::size_t>(rows));
      for (int i = 0; i < rows; ++i) texts.push_back("Row number " + std::to_string(i) + " of the long list");
      auto source = std::make_shared<LongListSource>(std::move(texts));
      auto window = std::make_shared<Window>();
      window->makeKeyAndVisible();
      mainLoop().pumpUntilIdle();
      const std::size_t before = tableHeapBytes();
      s.ResumeTiming();

      auto table = std::make_shared<TableView>(window->bounds());
      table->registerClass(
          [](const std::string& id) { return std::make_shared<TableViewCell>(TableViewCellStyle::Default, id); },
          "row");
      table->setDataSource(source);
      window->addSubview(table);
      window->layoutIfNeeded();
      loadedPerRow = static_cast<double>(tableHeapBytes() - before) / rows;
      // Screen by screen to the end, laying out after each step as a frame passes.
      const double step = table->bounds().height();
      while (table->contentOffset().y < table->maximumContentOffset().y) {
        table->setContentOffset({0, std::min(table->contentOffset().y + step, table->maximumContentOffset().y)});
        window->layoutIfNeeded();
      }
      scrolledPerRow = static_cast<double>(tableHeapBytes() - before) / rows;
      cells = 0;
      for (auto& sub : table->subviews())
        if (std::dynamic_pointer_cast<TableViewCell>(sub)) ++cells;

      s.PauseTiming();
      table->removeFromSuperview();
      table.reset();
      window.reset();
      source.reset();
      mainLoop().pumpUntilIdle();
      s.ResumeTiming();
    }
    s.counters["bytes_per_row_loaded"] = loadedPerRow;
    s.counters["bytes_per_row_scrolled"] = scrolledPerRow;
    s.counters["cells_in_table"] = static_cast<double>(cells);
    tableBytesPerRow()[rows] = std::max(loadedPerRow, scrolledPerRow);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

BENCHMARK(BM_TableViewHeapPerRow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [rows, bytes] : tableBytesPerRow()) {
    const double kb = bytes / 1024;
    benchgoal::printGoalLine("table_view_heap_per_row_" + std::to_string(rows), kb, "KB per row", kGoalKBPerRow, 3);
  }
  return 0;
}
