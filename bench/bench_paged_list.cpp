// A user-center list loaded page by page to its end, as a player scrolling a long
// ledger sees it: the first page from the list's set-up, then every next page from the
// load-more footer when the table is scrolled to its end, each reply parsed from its
// JSON text and answered on the main queue as the network client answers. 20 rows a
// page, 1,000 or 10,000 rows in all.
//
// Time is per whole list. Counters: heap bytes the list holds once loaded (mallinfo2
// before and after, with the page alive), and time and bytes per row, which stay flat
// when the list grows linearly.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "channel/core/ui/WCRefreshViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/Window.h"

using namespace platform;
using channel::WCRefreshViewController;

namespace {

constexpr int kPageSize = 20;

// The server's reply text for one page of a ledger of `rows` rows.
std::string pageText(std::int32_t page, std::int32_t rows) {
  const std::int32_t total = (rows + kPageSize - 1) / kPageSize;
  std::string text =
      "{\"now_page\":" + std::to_string(page) + ",\"total_page\":" + std::to_string(total) + ",\"lists\":[";
  for (std::int32_t i = (page - 1) * kPageSize; i < std::min(rows, page * kPageSize); ++i) {
    if (i % kPageSize) text += ',';
    text += "{\"time\":\"2026-12-13 10:" + std::to_string(i % 60) + "\",\"remark\":\"游戏充值 #" + std::to_string(i) +
            "\",\"money\":\"" + std::to_string(i % 500 + 1) + ".00\"}";
  }
  return text + "]}";
}

class LedgerList : public WCRefreshViewController {
 public:
  explicit LedgerList(std::int32_t rows) {
    setPageRequest([rows](std::int32_t pagecode, PageCompletion done) {
      mainQueue()->async([pagecode, rows, done = std::move(done)] {
        auto parsed = Value::fromJSON(pageText(pagecode, rows));
        Value reply = parsed ? std::move(*parsed) : Value();
        std::vector<Value> list;
        if (reply["lists"].isArray()) list = reply["lists"].asArray();
        done(PageReply::success(std::move(list), PageReply::pageNumber(reply, "now_page"),
                                PageReply::pageNumber(reply, "total_page")));
      });
    });
  }
  void viewDidLoad() override {
    WCRefreshViewController::viewDidLoad();
    navTitleL->setText("平台币明细");
    tableView()->setFrame(view()->bounds());
    tableView()->rowHeight = 60;
    tableView()->registerClass(
        [](const std::string& id) { return std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, id); }, "row");
    tableViewDidTriggerHeaderRefresh();
  }
  int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    const Value& row = dataSource.at(static_cast<std::size_t>(indexPath.row));
    cell->textLabel()->setText(row["remark"].stringValue());
    cell->detailTextLabel()->setText(row["time"].stringValue() + "  +" + row["money"].stringValue());
    return cell;
  }
};

std::size_t heapBytes() { return mallinfo2().uordblks; }

void BM_PagedListToTheEnd(benchmark::State& s) {
  const auto rows = static_cast<std::int32_t>(s.range(0));
  char dir[] = "/tmp/bench_paged_list.XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  {
    ProcessOptions options;
    options.deviceRoot = std::filesystem::path(dir) / "device";
    options.clock = ClockKind::Virtual;
    options.durableWrites = false;
    Process process(options);
    std::size_t listBytes = 0;
    for (auto _ : s) {
      const std::size_t before = heapBytes();
      auto window = std::make_shared<Window>();
      auto list = std::make_shared<LedgerList>(rows);
      window->setRootViewController(list);
      window->makeKeyAndVisible();
      UIDriver driver(window);
      mainLoop().pumpUntilIdle();
      // The player scrolls to the end until the footer says there is no more.
      while (list->page < list->totalPage) {
        driver.scrollToEnd(list->tableView());
        mainLoop().pumpUntilIdle();
      }
      if (static_cast<std::int32_t>(list->dataSource.size()) != rows)
        s.SkipWithError("the list did not load every row");
      listBytes = heapBytes() - before;
      s.PauseTiming();
      window.reset();
      list.reset();
      mainLoop().pumpUntilIdle();
      s.ResumeTiming();
    }
    s.counters["list_bytes"] = static_cast<double>(listBytes);
    s.counters["bytes_per_row"] = static_cast<double>(listBytes) / rows;
    s.counters["time_per_row"] = benchmark::Counter(static_cast<double>(rows) * s.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

BENCHMARK(BM_PagedListToTheEnd)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
