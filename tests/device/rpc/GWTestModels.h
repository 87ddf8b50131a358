// Model classes for the JSON mapping tests: one with texts only, one with every scalar kind, and
// a result class with a superclass, nested models, boxes, a date and containers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/rpc/GWClass.h"
#include "device/rpc/GWModel.h"
#include "device/rpc/GWNumber.h"
#include "device/rpc/GWValue.h"

using namespace device;

class TCText : public GWModelOf<TCText> {
 public:
  static constexpr std::string_view kClassName = "TCText";
  static const GWClass& gwClass();
  std::optional<std::string> title;
  std::optional<std::string> note;
};

class TCScalars : public GWModelOf<TCScalars> {
 public:
  static constexpr std::string_view kClassName = "TCScalars";
  static const GWClass& gwClass();
  bool flag = false;
  char tiny = 0;
  std::uint8_t byte = 0;
  short small = 0;
  std::uint16_t wide = 0;
  int count = 0;
  std::uint32_t ucount = 0;
  std::int64_t big = 0;
  std::uint64_t ubig = 0;
  float ratio = 0;
  double amount = 0;
};

class TCChild : public GWModelOf<TCChild> {
 public:
  static constexpr std::string_view kClassName = "TCChild";
  static const GWClass& gwClass();
  std::optional<std::string> name;
  int count = 0;
};

class TCBase : public GWModelOf<TCBase> {
 public:
  static constexpr std::string_view kClassName = "TCBase";
  static const GWClass& gwClass();
  bool success = false;
  std::optional<std::string> resultCode;
};

// `extra` has no element-class method, so decoding leaves it unset.
class TCResult : public GWModelOf<TCResult, TCBase> {
 public:
  static constexpr std::string_view kClassName = "TCResult";
  static const GWClass& gwClass();
  std::optional<std::string> sdid;
  std::optional<platform::Date> when;
  std::shared_ptr<GWInteger> level;
  std::shared_ptr<GWBoolean> enabled;
  std::shared_ptr<TCChild> child;
  std::optional<std::vector<std::shared_ptr<TCChild>>> children;
  std::optional<std::vector<std::string>> tags;
  std::optional<std::map<std::string, std::string>> dataMap;
  std::optional<std::map<std::string, GWValue>> extra;
  GWValue any;
};

std::shared_ptr<GWInteger> makeInteger(int v);
std::shared_ptr<GWBoolean> makeBoolean(bool v);
