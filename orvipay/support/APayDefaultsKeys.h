// APayDefaultsKeys: the payment SDK's user-defaults keys, named once for every part
// that reads or writes them.
#pragma once

namespace orvipay {

namespace APayDefaultsKeys {

inline constexpr const char* kType = "orv_type";                  // "pay", "urlpay" or "auth"
inline constexpr const char* kPaymentType = "orv_paymenttype";    // the order's wallet area text
inline constexpr const char* kIs12306 = "orv_is12306";            // bool
inline constexpr const char* kEndCode = "orv_endcode";            // the cashier's end code
inline constexpr const char* kReturnUrl = "orv_returl";           // URL pay: the page's return URL
inline constexpr const char* kSuccessReturnUrl = "orv_succreturl";
inline constexpr const char* kTbReturnUrl = "orv_tbreturl";       // settings: default return page
inline constexpr const char* kFetchConfigInterval = "orv_stop_fetch_config_time";
inline constexpr const char* kLaunchSchemes = "orv_launch_scheme";  // settings: dynamic-launch schemes
inline constexpr const char* kTradeToken = "vud.ivazov.vuvazuZOD.tradeToken";

}  // namespace APayDefaultsKeys

}  // namespace orvipay
