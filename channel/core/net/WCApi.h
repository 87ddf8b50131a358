// WCApi: the channel server's interface as the SDK names it: the SDK API base and the
// channel's web host (configuration: servers.plist "channel.api" and "channel.web"),
// the fixed values sent with some calls, the box app's scheme, and every API path and
// web page the SDK appends to the base. Paths go to NetWorkManager (coded) or
// CXRSdpNetTool (plain) as each caller's table says. Reads are thread-safe.
#pragma once

#include <string>

namespace channel::WCApi {

inline constexpr const char* kApiServerKey = "channel.api";  // ends in "/sdkapicoupon2/"
inline constexpr const char* kWebServerKey = "channel.web";  // the web host's URL, no path

// The SDK API base of the current process; "" (logged) when not configured.
std::string sdkApiBase();
// The channel's web host URL of the current process, as configured.
std::string webHost();
// The host name of the web host followed by "://", the Referer of the Wx H5 pay page.
std::string webPayReferer();
// The web host with path "/cdcloud/welcome/box": opened when the box app is not installed.
std::string boxWelcomePage();

inline constexpr const char* kSdkVersion = "4";
inline constexpr const char* kBoxAppScheme = "pexaBox://";
inline constexpr const char* kBoxAppPage = "fanliURL";
inline constexpr const char* kBoxWelcomePath = "/cdcloud/welcome/box";

// API paths, relative to the SDK API base.
namespace Path {
// Login (coded unless marked plain).
inline constexpr const char* kLogin = "login/dologin";
inline constexpr const char* kRegister = "login/register";
inline constexpr const char* kTelRegister = "Login/telregister";
inline constexpr const char* kAutoLogin = "Login/auto_login";
inline constexpr const char* kOneRegister = "login/oneRegister";
inline constexpr const char* kSmsCode = "Sdkhome/yzm";  // plain
inline constexpr const char* kIdCheck = "login/idcheck";
inline constexpr const char* kNotice = "Sdkmsg/getmsg";
inline constexpr const char* kLogout = "login/logout";
inline constexpr const char* kSetTime = "login/setTime";
inline constexpr const char* kSetRole = "User/setRole";
inline constexpr const char* kSubAccounts = "loginxiao/xiaohao";
inline constexpr const char* kAddSubAccount = "loginxiao/addxiaohao";
inline constexpr const char* kSubAccountLoginLog = "Index/adddllog";  // plain
inline constexpr const char* kForgetPassword = "Sdkhome/forgetpassword";
inline constexpr const char* kSdkInfo = "Service/getkefu";
// Pay (coded unless marked plain).
inline constexpr const char* kPayWays = "PayBillion/getPayWayios";
inline constexpr const char* kOrvipayAppPay = "OrvipayappBillion/apppay";
inline constexpr const char* kOrvipayAppPayOther = "OrvipayappotherBillion/apppay";
inline constexpr const char* kWxH5Pay = "Wxh5Billion/h5pay";
inline constexpr const char* kWxH5PayOther = "Wxh5otherBillion/h5pay";
inline constexpr const char* kPtbPay = "TtbpayBillion/ttbnew";
inline constexpr const char* kVoucherPay = "TtbpayBillion/djqpay";
inline constexpr const char* kStarCoinPay = "TtbpayBillion/starcoinpay";
inline constexpr const char* kH5Pay = "H5pay/pay";
inline constexpr const char* kPayResult = "Pay/getUserSuccess";
inline constexpr const char* kTopUpOrvipay = "Orvipay/orvipay";
inline constexpr const char* kTopUpWx = "Wxh5ptb/wxpay";
inline constexpr const char* kPtbBalance = "Ttbpay/getTTB";
inline constexpr const char* kVoucherBalance = "Ttbpay/getDJQ";
inline constexpr const char* kPayRecords = "pay/payRecords";
inline constexpr const char* kOrderCoupons = "payxiao/getcoupons";
inline constexpr const char* kCouponList = "Sdkdetailxiao/couponlists";     // plain
inline constexpr const char* kMyCoupons = "Sdkhomexiao/mycoupon";           // plain
inline constexpr const char* kCouponRecord = "Sdkdetailxiao/record";        // plain
inline constexpr const char* kCouponAllRecord = "Sdkdetailxiao/allRecord";  // plain
inline constexpr const char* kClaimCoupon = "Sdkdetailxiao/getcoupon";
inline constexpr const char* kClaimAllCoupons = "Sdkdetailxiao/getcouponall";
// User center, plain.
inline constexpr const char* kNews = "Mynews/news";
inline constexpr const char* kNewsList = "Mynews/listnews";
inline constexpr const char* kBookingList = "Sdkhome/bookinglist";
inline constexpr const char* kMyBookingList = "Sdkhome/mybookinglist";
inline constexpr const char* kWelfare = "Sdkdetail/fuli";
inline constexpr const char* kGameActivity = "Sdkdetail/gameActivity";
inline constexpr const char* kGiftCards = "Sdkdetail1/card";
inline constexpr const char* kServerList = "Server/lists2";
inline constexpr const char* kStrategy = "Sdkdetail/gonglue";
inline constexpr const char* kComments = "Sdkcomments/get";
inline constexpr const char* kCommentReplies = "Sdkcomments/listscomments";
inline constexpr const char* kCommentCommit = "Sdkcomments/commit";
inline constexpr const char* kCommentGood = "Sdkcomments/good";
inline constexpr const char* kPtbIncomeLog = "Userexpand/getptblog";
inline constexpr const char* kPtbPayLog = "Userexpand/payptblog";
inline constexpr const char* kVoucherIncomeLog = "Sdkhome/getdjqlog";
inline constexpr const char* kVoucherPayLog = "Sdkhome/paydjqlog";
inline constexpr const char* kStarCoinIncomeLog = "Sdkhome/getstarcoinlog";
inline constexpr const char* kStarCoinPayLog = "Sdkhome/paystarcoinlog";
// User center, coded.
inline constexpr const char* kCenterHome = "sdkhomexiao/index";
inline constexpr const char* kMySubAccounts = "Sdkhome/myxiaohao";
inline constexpr const char* kEditSubAccount = "Sdkhome/editxiaohao";
inline constexpr const char* kBindPhone = "Sdkhome/bdtel";
inline constexpr const char* kUnbindPhone = "Sdkhome/jiebang";
inline constexpr const char* kReceiveGift = "Card1/receive";
}  // namespace Path

// Web pages under the SDK API base.
namespace Page {
inline constexpr const char* kAgreement = "Agreement/xieyi";
inline constexpr const char* kPrivacy = "User/yinsi";
inline constexpr const char* kInformation = "Agreement/Information2";
inline constexpr const char* kCenterTx = "Agreement/tx";
inline constexpr const char* kCenterYz = "Agreement/yz";
inline constexpr const char* kCenterTasks = "Agreement/rw";
inline constexpr const char* kCustomerService = "sdkservicesdk/sdk_kefu_index";
}  // namespace Page

}  // namespace channel::WCApi
