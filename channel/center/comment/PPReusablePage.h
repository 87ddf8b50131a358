// PPReusablePage: what a page of PPQueuingScrollView offers so the pager can recycle it
// by identifier and tell it when it gains or loses the focus. Main thread only.
#pragma once

#include <string>

namespace channel {

class PPReusablePage {
 public:
  virtual ~PPReusablePage() = default;
  virtual void prepareForReuse() = 0;
  virtual const std::string& reuseIdentifier() const = 0;
  virtual void setReuseIdentifier(std::string id) = 0;
  virtual bool nonreusable() const = 0;
  virtual void setNonreusable(bool value) = 0;
  virtual bool focused() const = 0;
  virtual void setFocused(bool value) = 0;
  virtual void didBecomeFocusPage() {}
  virtual void didResignFocusPage() {}
};

}  // namespace channel
