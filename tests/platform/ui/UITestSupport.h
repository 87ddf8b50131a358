// Shared pieces of the UI tests: a controller that records its lifecycle calls into a
// journal, and a fixture with a process, a key window and a recording root.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"

namespace uitest {

using Journal = std::shared_ptr<std::vector<std::string>>;

inline Journal makeJournal() { return std::make_shared<std::vector<std::string>>(); }

// Takes what the journal holds so far.
inline std::vector<std::string> take(const Journal& j) {
  auto out = *j;
  j->clear();
  return out;
}

class Recorder : public platform::ViewController {
 public:
  Recorder(std::string name, Journal journal) : name_(std::move(name)), journal_(std::move(journal)) {}
  void viewDidLoad() override { note("viewDidLoad"); }
  void viewWillAppear(bool) override { note("viewWillAppear"); }
  void viewDidAppear(bool) override { note("viewDidAppear"); }
  void viewWillDisappear(bool) override { note("viewWillDisappear"); }
  void viewDidDisappear(bool) override { note("viewDidDisappear"); }
  const std::string& name() const { return name_; }

 private:
  void note(const char* what) { journal_->push_back(name_ + " " + what); }
  std::string name_;
  Journal journal_;
};

class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal = makeJournal();
    window = std::make_shared<platform::Window>();
    root = std::make_shared<Recorder>("A", journal);
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    take(journal);
  }
  std::shared_ptr<Recorder> recorder(const std::string& name) { return std::make_shared<Recorder>(name, journal); }
  void advance(double s) { platform::mainLoop().advance(platform::seconds(s)); }

  corvtest::TestProcess process;
  Journal journal;
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<Recorder> root;
};

}  // namespace uitest
