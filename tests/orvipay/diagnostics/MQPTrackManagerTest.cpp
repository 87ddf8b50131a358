// Transactions, files and uploads against the simulated log endpoint.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "orvipay/cashier/APayProcessor.h"
#include "orvipay/diagnostics/MQPTrackUtil.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Process.h"
#include "sim/cashier/CashierReply.h"
#include "tests/orvipay/diagnostics/DiagnosticsFixture.h"

using namespace orvipay;

namespace {

using orvtest::DiagnosticsFixture;
using platform::Value;

// The fixture is used unchanged; the class gives these tests a suite of their own.
class MQPTrackManagerTest : public DiagnosticsFixture {};

// The three cases run on one gateway without clearing it, so its uploads pile up and the expected
// number is a running total: 0, then 1, then 2. The third case adds two tracks but raises the
// total by one, since tracks share the record of their transaction.
TEST_F(MQPTrackManagerTest, FilesWrittenPerTransaction) {
  struct Case {
    const char* name;
    std::vector<std::string> tracks;  // business tracks added while it runs
    std::size_t uploads;
  } cases[] = {
      {"no tracks: no file, no upload", {}, 0},
      {"one track: stored, sent, confirmed", {"deCryptGzip(unzip err)"}, 1},
      {"two tracks: one record", {"deCryptGzip(decrypt err)", "webloaderr(loadFail(-1009))"}, 1},
  };
  std::size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager().transactionWillStart("trade_no=\"T1\"");
    for (const std::string& t : c.tracks) manager().onTrackBizError(t);
    manager().transactionDidFinish();
    // Finishing takes the running record away at once, before its upload is settled, so later
    // tracks can't reach it.
    EXPECT_FALSE(manager().currentLog());
    sent += c.uploads;
    settle(sent);
    ASSERT_EQ(uploads().size(), sent);
    // The first case leaves uploads() empty, and back() on an empty vector is undefined, so the
    // text is looked at only when this case sends something.
    if (c.uploads) {
      EXPECT_NE(uploads().back().find("(T1,-,-,-,-,-,-)"), std::string::npos);
      EXPECT_NE(uploads().back().find("ex,"), std::string::npos);
    }
    EXPECT_TRUE(logFiles().empty());  // confirmed files are gone
  }
  // Tracks without a running record go nowhere.
  manager().onTrackNetError("net(http err)");
  EXPECT_FALSE(manager().currentLog());
}

// A start while a record is running must not replace it: both the order and the warning already
// added would be lost. The second order's number therefore appears nowhere in the running record.
TEST_F(MQPTrackManagerTest, ASecondStartKeepsTheFirstRecord) {
  manager().transactionWillStart("trade_no=\"FIRST\"");
  manager().onTrackWarn("calledH5pay");
  manager().transactionWillStart("trade_no=\"SECOND\"");
  ASSERT_TRUE(manager().currentLog());
  EXPECT_EQ(manager().currentLog()->orderInfo(), "(FIRST,-,-,-,-,-,-)");
  EXPECT_EQ(manager().currentLog()->errorTrack(), "wr,calledH5pay,-,-");
  manager().transactionDidFinish();
  // One finish ends the record although there were two starts. A warning alone is enough to have
  // it uploaded.
  settle(1);
}

// The ending transaction's record is taken when it ends: a transaction started right
// after (from its result callback) neither loses nor lends its record.
TEST_F(MQPTrackManagerTest, TheRecordFinishedIsTheOneItsTransactionStartedWith) {
  // Starts from the production seams and replaces a few, so the finish step under test stays the
  // real one.
  VuvazuZOD::Seams seams = host.facade().productionSeams();
  // The fake cashier adds its track first and then calls result before returning, so the track is
  // in the paid order's record by the time the transaction ends.
  seams.cashierRequest = [this](const std::string&, VuvazuZOD::ResultBlock result) {
    manager().onTrackNetError("net(http err(500))", "gateway down");
    result(Value{{"resultStatus", "6002"}, {"memo", ""}, {"result", ""}});
  };
  seams.fetchConfigInfo = nullptr;
  // The real step is copied out before the seam is overwritten; the new lambda keeps its own copy
  // and calls that. Reading the seam from inside the lambda would call the lambda itself again.
  auto finish = seams.transactionDidFinish;
  seams.transactionDidFinish = [this, finish] {
    finish();
    // The order matters: started before finish(), NEXT would be ignored, because the first record
    // would still be running.
    manager().transactionWillStart("trade_no=\"NEXT\"");
  };
  host.facade().setSeams(seams);

  host.pay("trade_no=\"PAID\"&partner=\"P\"");
  ASSERT_EQ(host.results.size(), 1u);
  EXPECT_EQ(host.results[0]["resultStatus"].stringValue(), "6002");
  ASSERT_TRUE(manager().currentLog());
  EXPECT_EQ(manager().currentLog()->orderInfo(), "(NEXT,-,-,-,-,-,-)");
  // NEXT has no track of its own, so a true here would mean that the network error of PAID had
  // ended up in the wrong record.
  EXPECT_FALSE(manager().currentLog()->shouldUpload());

  settle(1);
  ASSERT_EQ(uploads().size(), 1u);
  EXPECT_NE(uploads()[0].find("(PAID,-,-,P,-,-,-)"), std::string::npos);
  // The brackets of the code arrive as full-width ones. The literal is split before 500 because a
  // hex escape takes in as many hex digits as follow, so the digits would become part of the \x88
  // escape.
  EXPECT_NE(uploads()[0].find("ne,net\xEF\xBC\x88http err\xEF\xBC\x88" "500\xEF\xBC\x89\xEF\xBC\x89,gateway down,-"),
            std::string::npos);
  manager().transactionDidFinish();
}

// Unconfirmed files stay for the next transaction start, which sends them again.
TEST_F(MQPTrackManagerTest, FailedUploadsAreRetriedAtTheNextStart) {
  // The first two faults act on the HTTP route, the last two script the cashier's answer. Both
  // kinds must be cleared before the retry can succeed.
  struct Case {
    const char* name;
    std::function<void(sim::MobileGatewaySim&)> fault;
  } cases[] = {
      {"HTTP 500", [](sim::MobileGatewaySim& g) { g.setFault("POST", sim::MobileGatewaySim::kLogPath, sim::RouteFault::withStatus(500)); }},
      {"dropped connection",
       [](sim::MobileGatewaySim& g) {
         sim::RouteFault f;
         f.dropConnection = true;
         g.setFault("POST", sim::MobileGatewaySim::kLogPath, f);
       }},
      {"not confirmed", [](sim::MobileGatewaySim& g) { g.cashier().script(sim::CashierKind::Log, sim::CashierReply::logResult(false)); }},
      {"undecryptable reply",
       [](sim::MobileGatewaySim& g) {
         g.cashier().script(sim::CashierKind::Log, sim::CashierReply::failing(sim::CashierFault::Undecryptable));
       }},
  };
  int replies = 0;
  // The wrapper passes the payload on to the real processor and counts answers, which gives the
  // test something to wait for even when nothing usable comes back.
  manager().setLogSender([&](const Value& payload, MQPTrackManager::Reply reply) {
    // The manager's reply is captured by value because the answer can come after the outer lambda
    // has returned; the counter lives in the test body and is captured by reference.
    APayProcessor::defaultProcessor()->processLog(payload, [&replies, reply](const Value& answer) {
      ++replies;
      reply(answer);
    });
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    replies = 0;
    c.fault(gateway);
    transactionWithTrack("trade_no=\"R\"", "deCryptGzip(unzip err)");
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return replies == 1; }, platform::seconds(20)));
    // A failed upload leaves the task list but keeps its file. Both are needed for a retry: a name
    // still in the list would be skipped, and without the file there would be nothing to send.
    EXPECT_TRUE(manager().uploadTasks().empty());
    EXPECT_EQ(logFiles().size(), 1u);

    gateway.clearFaults();
    gateway.cashier().clearScripts();
    // Forgets the failed attempt, so the single upload counted below is the retry.
    gateway.cashier().clearCalls();
    // The start itself sends the stored file. The NEXT record gets no tracks, so finishing it adds
    // neither a file nor an upload to this case.
    manager().transactionWillStart("trade_no=\"NEXT\"");
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return replies == 2; }, platform::seconds(20)));
    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_NE(uploads()[0].find("(R,-,-,-,-,-,-)"), std::string::npos);
    EXPECT_TRUE(logFiles().empty());
    manager().transactionDidFinish();
  }
}

TEST_F(MQPTrackManagerTest, StartSendsStoredFilesNewestFirstAndDropsWhatIsNotARecord) {
  platform::FileManager& files = platform::FileManager::defaultManager();
  for (const char* trade : {"OLD", "NEW"}) {
    MQPTrackModel record = MQPTrackModel::makeWithOrder(std::string("trade_no=") + trade);
    record.addTrack(MQPErrorTrack(MQPErrorTrack::Kind::Warning, "calledH5pay", ""));
    ASSERT_TRUE(MQPTrackUtil::writeTrackIntoFile(record));
    // A file is named after its record's log time, in milliseconds. Without a step between them
    // the two records could share one name, and there would be no newer and older to tell apart.
    platform::mainLoop().advance(platform::milliseconds(5));
  }
  // One file has a record's name but no readable content, the other doesn't even have the name.
  // Neither may reach the sender, so two sends are expected from four files.
  ASSERT_TRUE(files.writeToFile(MQPTrackUtil::pathWithFileName("mqpsdklog_torn.log"), platform::toBytes("torn"), true));
  ASSERT_TRUE(files.writeToFile(MQPTrackUtil::pathWithFileName("stray.txt"), platform::toBytes("x"), true));

  std::vector<std::string> sent;  // in sending order; arrival order is the network's
  manager().setLogSender([&](const Value& payload, MQPTrackManager::Reply reply) {
    // Noted before the payload is handed on, so the list shows the order in which the manager
    // sends.
    sent.push_back(platform::toString(*payload["param_data"].data()));
    APayProcessor::defaultProcessor()->processLog(payload, std::move(reply));
  });
  manager().transactionWillStart("trade_no=\"T\"");
  settle(2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NE(sent[0].find("(NEW,"), std::string::npos);
  EXPECT_NE(sent[1].find("(OLD,"), std::string::npos);
  EXPECT_EQ(uploads().size(), 2u);
  EXPECT_TRUE(logFiles().empty());
  manager().transactionDidFinish();
}

// The sender keeps the replies unanswered, which holds the uploads open and lets the list fill up.
// The test then answers two of them by hand to see what frees a place and what deletes a file.
TEST_F(MQPTrackManagerTest, UploadListHoldsAtMost21AndUnreadableFilesAreDeleted) {
  std::vector<MQPTrackManager::Reply> pending;
  manager().setLogSender([&](const Value&, MQPTrackManager::Reply reply) { pending.push_back(std::move(reply)); });
  std::vector<std::string> names;
  // One record more than the list can hold. The step of one millisecond gives the 22 files
  // different names.
  for (int i = 0; i < 22; ++i) {
    MQPTrackModel record = MQPTrackModel::makeWithOrder("trade_no=" + std::to_string(i));
    record.addTrack(MQPErrorTrack(MQPErrorTrack::Kind::Warning, "calledH5pay", ""));
    names.push_back(*MQPTrackUtil::writeTrackIntoFile(record));
    platform::mainLoop().advance(platform::milliseconds(1));
  }
  // The first 21 names are taken in order; the 22nd finds the list full, isn't sent, and loses its
  // file, so 21 files remain.
  for (const std::string& name : names) manager().uploadLogFile(name);
  EXPECT_EQ(pending.size(), MQPTrackManager::kMaxUploads);
  EXPECT_EQ(manager().uploadTasks().size(), MQPTrackManager::kMaxUploads);
  EXPECT_EQ(logFiles().size(), MQPTrackManager::kMaxUploads);  // the newcomer was deleted

  manager().uploadLogFile(names[0]);  // already under way: ignored
  manager().uploadLogFile("other.log");
  EXPECT_EQ(pending.size(), MQPTrackManager::kMaxUploads);

  // A confirmed upload gives up its place and its file, one answered with an error gives up only
  // its place. From 21 that leaves 19 tasks and 20 files.
  pending[0](Value{{"result", true}});
  pending[1](Value{{"error", ""}});
  EXPECT_EQ(manager().uploadTasks().size(), MQPTrackManager::kMaxUploads - 2);
  EXPECT_EQ(logFiles().size(), MQPTrackManager::kMaxUploads - 1);

  // Two places are free by now, so this file is deleted for its content and not because the list
  // is full.
  ASSERT_TRUE(platform::FileManager::defaultManager().writeToFile(MQPTrackUtil::pathWithFileName("mqpsdklog_bad.log"),
                                                                  platform::toBytes("bad"), true));
  manager().uploadLogFile("mqpsdklog_bad.log");
  EXPECT_FALSE(platform::FileManager::defaultManager().fileExistsAtPath(MQPTrackUtil::pathWithFileName("mqpsdklog_bad.log")));
}

// Without a running record there is nothing to store and no name comes back. With one, the record
// is written even though it has no tracks, unlike at the end of a transaction, and it stops being
// the running record.
TEST_F(MQPTrackManagerTest, StoreToLocalWritesTheRunningRecord) {
  EXPECT_FALSE(manager().storeToLocal());
  manager().transactionWillStart("trade_no=\"S\"");
  std::optional<std::string> name = manager().storeToLocal();
  ASSERT_TRUE(name);
  EXPECT_FALSE(manager().currentLog());
  ASSERT_TRUE(MQPTrackUtil::readTrackFromFile(*name));
  EXPECT_EQ(MQPTrackUtil::readTrackFromFile(*name)->orderInfo(), "(S,-,-,-,-,-,-)");
  manager().transactionDidFinish();
}

}  // namespace

namespace {

// The cashier protocol's failures reach the running record through the processor's tracks.
TEST_F(MQPTrackManagerTest, CashierFailuresBecomeTracksOfTheRunningRecord) {
  // The expected text stops after the opening full-width bracket, so the cases fix the track's
  // kind and code but leave the detail inside the brackets free.
  struct Case {
    const char* name;
    sim::CashierReply reply;
    const char* track;
  } cases[] = {
      {"HTTP 500", sim::CashierReply::failing(sim::CashierFault::HttpError),
       "ne,net\xEF\xBC\x88http err\xEF\xBC\x88"},
      {"undecryptable", sim::CashierReply::failing(sim::CashierFault::Undecryptable),
       "ex,deCryptGzip\xEF\xBC\x88"},
  };
  std::shared_ptr<APayProcessor> processor = APayProcessor::defaultProcessor();
  // These callbacks are the link under test: the processor reports its failures through them and
  // they add tracks to the manager's running record.
  processor->setTracks(MQPTrackManager::processorTracks());
  std::size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gateway.cashier().script(sim::CashierKind::Main, c.reply, 1);
    manager().transactionWillStart("trade_no=\"G\"");
    std::optional<Value> answer;
    processor->processOrder("trade_no=\"G\"", [&](const Value& result) { answer = result; });
    // The transaction may end only after the answer has come: a track reported when no record is
    // running is dropped, and nothing would be uploaded.
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return answer.has_value(); }, platform::seconds(20)));
    EXPECT_FALSE((*answer)["error"].isNone());
    manager().transactionDidFinish();
    // Uploads of the earlier case are still counted, so the total goes 1, 2 and back() belongs to
    // the case at hand.
    settle(++sent);
    EXPECT_NE(uploads().back().find(c.track), std::string::npos) << uploads().back();
  }
}

}  // namespace

// A record being written while the next transaction's start lists and reads the
// directory is never read half-written, so it is never deleted as unreadable: every
// record written is uploaded or still on file.
TEST_F(MQPTrackManagerTest, ARecordStoredWhileTheDirectoryIsReadIsNotLost) {
  // The writer thread stores prepared records while this thread keeps listing and sending the
  // directory. Building the records beforehand keeps the writer's loop down to file writes, which
  // makes it likelier that a read meets a write.
  constexpr int kRecords = 3000;
  std::vector<std::string> times;
  std::vector<MQPTrackModel> records;
  // One record serves as the template: its long error text makes the file bigger, and the loop
  // changes only the log time.
  Value made = MQPTrackModel::makeWithOrder("trade_no=\"BIG\"").toValue();
  made.set("errorTrack", "ex," + std::string(1000, 'x') + ",-,-");
  for (int i = 0; i < kRecords; ++i) {
    char time[32];
    // The index becomes seconds and milliseconds, so the 3000 times, and with them the file names,
    // differ: 0 gives 00:00:00:000 and 2999 gives 00:00:02:999.
    std::snprintf(time, sizeof time, "2026-01-01 00:00:%02d:%03d", i / 1000, i % 1000);
    times.push_back(time);
    made.set("logTime", time);
    records.push_back(*MQPTrackModel::fromValue(made));
  }
  std::mutex mutex;
  std::string sent;  // the uploaded record texts
  manager().setLogSender([&](const Value& payload, MQPTrackManager::Reply reply) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      // The text is noted before the reply confirms it. Confirming deletes the file, so in the
      // other order a record could for a moment be in neither place.
      if (const platform::Bytes* text = payload["param_data"].data()) sent += platform::toString(*text);
    }
    // The lock is released by now, so whatever the manager does on a confirmation, even sending
    // again, can't block on this mutex.
    reply(Value{{"result", true}});
  });
  std::atomic<bool> writing{true};
  std::thread writer([&] {
    // The scope is opened on the writer thread itself, before its first write, and lasts until its
    // last.
    platform::Process::Scope scope(host.app.process());
    for (const MQPTrackModel& record : records) EXPECT_TRUE(MQPTrackUtil::writeTrackIntoFile(record));
    writing = false;
  });
  while (writing) manager().uploadLogAll();
  // After the join no more files appear. Records written after the last listing are still on file,
  // which is why the check below accepts either place.
  writer.join();
  std::vector<std::string> files = logFiles();
  std::lock_guard<std::mutex> lock(mutex);
  int lost = 0;
  for (const std::string& time : times) {
    const bool onFile = std::find(files.begin(), files.end(), "mqpsdklog_" + time + ".log") != files.end();
    // A record counts as lost only if its file is gone and its log time, which closes the first
    // group of the record's text, was never sent.
    if (!onFile && sent.find("(-," + time + ")") == std::string::npos) ++lost;
  }
  EXPECT_EQ(lost, 0);
}
