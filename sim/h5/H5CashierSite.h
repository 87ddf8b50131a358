// H5CashierSite: the Orvipay H5 cashier served on loopback. A SimServer serves the
// pages' HTML (so web views load them over HTTP), and a WebPages resolver of the
// current process wraps what it fetched in an H5CashierPage, the model of the page's
// script. Pages: "/cashier/pay.htm" (the cashier), "/cashier/next.htm" (a pushed
// page), "/cashier/return.htm" (the merchant's return page). Create and use on the
// main thread of a test process; the server itself is thread-safe.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/h5/H5CashierPage.h"
#include "sim/harness/SimServer.h"

namespace sim {

class H5CashierSite {
 public:
  H5CashierSite();
  ~H5CashierSite();
  H5CashierSite(const H5CashierSite&) = delete;
  H5CashierSite& operator=(const H5CashierSite&) = delete;

  // How pages loaded from now on behave.
  H5PageScript script;

  SimServer& server() { return server_; }
  std::string host() const { return "127.0.0.1"; }
  std::string cashierUrl() const { return server_.url("/cashier/pay.htm"); }
  std::string nextUrl() const { return server_.url("/cashier/next.htm"); }
  std::string returnUrl() const { return server_.url("/cashier/return.htm"); }
  // The newest page model made, or null.
  std::shared_ptr<H5CashierPage> lastPage() const { return pages_.empty() ? nullptr : pages_.back(); }
  std::size_t pagesLoaded() const { return pages_.size(); }

 private:
  SimServer server_;
  std::uint64_t resolver_ = 0;
  std::vector<std::shared_ptr<H5CashierPage>> pages_;
};

}  // namespace sim
