/*
 * Plain character checks on strings, with no state: the UUID tests share one shape check and
 * differ in the hex alphabet they hand it.
 */
#include "tests/support/TextForms.h"

namespace corvtest {

namespace {

bool isUUIDText(const std::string& id, std::string_view digits) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // Neither alphabet holds a dash, so one at any other index fails too.
    if (dash ? id[i] != '-' : digits.find(id[i]) == std::string_view::npos) return false;
  }
  return true;
}

}  // namespace

bool isUpperUUIDText(const std::string& id) { return isUUIDText(id, "0123456789ABCDEF"); }

bool isLowerUUIDText(const std::string& id) { return isUUIDText(id, "0123456789abcdef"); }

bool isUpperUUIDv4Text(const std::string& id) {
  // The shape check comes first, so indexes 14 and 19 exist; they open the third and fourth
  // groups.
  return isUpperUUIDText(id) && id[14] == '4' && std::string_view("89AB").find(id[19]) != std::string_view::npos;
}

bool isAllOf(std::string_view text, std::string_view alphabet) {
  return text.find_first_not_of(alphabet) == std::string_view::npos;
}

std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto p : parts) out += p;
  return out;
}

}  // namespace corvtest
