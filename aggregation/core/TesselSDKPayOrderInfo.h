// TesselSDKPayOrderInfo: an order as the game asks the aggregation SDK to pay it. The
// ids and names become their text when set, so that the order request and the channel
// adapter always get text; the order path fills a missing unit price, count, quantifier
// and description before it sends the order. Shared by reference (the order path
// completes the caller's record); not thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace aggregation {

class TesselSDKPayOrderInfo {
 public:
  // A new empty record.
  static std::shared_ptr<TesselSDKPayOrderInfo> info() { return std::make_shared<TesselSDKPayOrderInfo>(); }

  // Each stores the "%@" text of the value ("(null)" for none, "<null>" for null). The
  // getters give none for a field that was never set.
  void setGoodsID(const platform::Value& value) { goodsID_ = value.description(); }
  void setProductName(const platform::Value& value) { productName_ = value.description(); }
  // The game's own order id.
  void setCpOrderID(const platform::Value& value) { cpOrderID_ = value.description(); }
  const platform::Value& goodsID() const { return goodsID_; }
  const platform::Value& productName() const { return productName_; }
  const platform::Value& cpOrderID() const { return cpOrderID_; }

  void setCount(std::uint64_t count) { count_ = count; }
  std::uint64_t count() const { return count_; }
  // The order's total.
  void setAmount(float amount) { amount_ = amount; }
  float amount() const { return amount_; }
  // The unit price; 0 means "work it out from the total and the count".
  void setPrice(float price) { price_ = price; }
  float price() const { return price_; }

  // Stored as given; none until set.
  void setCallbackUrl(platform::Value value) { callbackUrl_ = std::move(value); }
  // Passed back untouched to the game's server.
  void setExtrasParams(platform::Value value) { extrasParams_ = std::move(value); }
  void setProductDesc(platform::Value value) { productDesc_ = std::move(value); }
  const platform::Value& callbackUrl() const { return callbackUrl_; }
  const platform::Value& extrasParams() const { return extrasParams_; }
  const platform::Value& productDesc() const { return productDesc_; }

  // An empty text for null, else the value's text; none until set.
  void setQuantifier(const platform::Value& value) {
    quantifier_ = value.isNull() ? platform::Value(std::string()) : platform::Value(value.description());
  }
  const platform::Value& quantifier() const { return quantifier_; }

  // The record for the SDK's log, one labelled line per field the game gave.
  std::string description() const;

 private:
  platform::Value goodsID_;
  platform::Value productName_;
  platform::Value cpOrderID_;
  std::uint64_t count_ = 0;
  float amount_ = 0;
  platform::Value callbackUrl_;
  platform::Value extrasParams_;
  float price_ = 0;
  platform::Value productDesc_;
  platform::Value quantifier_;
};

}  // namespace aggregation
