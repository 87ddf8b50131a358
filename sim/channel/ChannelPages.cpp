// The channel's web pages: what the SDK's web screens load.
#include <chrono>

#include "platform/security/crypto.h"
#include "sim/channel/ChannelSim.h"
#include "sim/harness/SimImages.h"

namespace sim {

namespace {

// The title is escaped here but body goes in as markup, so callers must escape any text they place
// in it; paragraph does that for them.
SimResponse htmlPage(const std::string& title, const std::string& body, int status = 200) {
  std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + escapeHTML(title) +
                     "</title></head><body><h1>" + escapeHTML(title) + "</h1>" + body + "</body></html>";
  return SimResponse{status, {}, std::move(html), "text/html; charset=utf-8"};
}

std::string paragraph(const std::string& text) { return "<p>" + escapeHTML(text) + "</p>"; }

}  // namespace

// The three fields are hashed in this fixed order with kAppKey in the middle. servePage recomputes
// the value and compares it as exact text, so a change here must be matched by whoever builds the
// link.
std::string ChannelSim::taskSign(const std::string& userName, const std::string& loginTime) {
  return platform::Crypto::md5Hex("username=" + userName + "&appkey=" + kAppKey + "&logintime=" + loginTime);
}

// Picks the answer by path, then logs the call with its query parameters and status. Each branch
// fills out and falls through to the logging at the end; one that returned early would leave its
// request unlogged.
SimResponse ChannelSim::servePage(const std::string& path, const SimRequest& request) {
  ChannelCall call;
  call.path = path;
  for (const auto& [key, value] : request.query) call.params.set(key, value);
  auto q = [&](const char* key) { return request.queryValue(key); };

  SimResponse out;
  if (path == "Agreement/xieyi") {
    out = htmlPage("用户协议", paragraph("注册和使用本平台账号，即表示您同意本协议的全部条款。"));
  } else if (path == "User/yinsi") {
    out = htmlPage("隐私协议", paragraph("我们仅在提供服务所必需的范围内收集和使用您的信息。"));
  } else if (path == "Agreement/Information2") {
    out = htmlPage("防沉迷系统详情", paragraph("未成年玩家每日在线时间受限，节假日另有规定。"));
  } else if (path == "Agreement/rw") {
    std::string user = q("username");
    std::string time = q("logintime");
    std::string sign = q("sign");
    // Absent fields answer 400 and a wrong signature 403, each with its own readError, so the log
    // tells the two apart.
    if (user.empty() || time.empty() || sign.empty()) {
      call.readError = "username, logintime and sign are required";
      out = htmlPage("参数错误", paragraph("缺少用户名、时间或签名。"), 400);
    } else if (sign != taskSign(user, time)) {
      call.readError = "sign does not match";
      out = htmlPage("签名错误", paragraph("签名校验失败，请重新打开任务页面。"), 403);
    } else {
      out = htmlPage("每日任务", paragraph("玩家 " + user + " 的每日任务") + paragraph("游戏 " + q("gameid")) +
                                     "<a id=\"box\" href=\"vorlix://rw?user=" + escapeHTML(user) +
                                     "\">去盒子领取奖励</a>");
    }
  } else if (path == "sdkservicesdk/sdk_kefu_index") {
    std::string tel, qq;
    {
      // The contact data is copied under the lock and the page is built from the copies, so mutex_
      // is no longer held when log runs below.
      std::lock_guard<std::mutex> lock(mutex_);
      tel = state_.data().kefuTel;
      qq = state_.data().kefuQQ;
    }
    if (q("username").empty()) {
      call.readError = "username is required";
      out = htmlPage("参数错误", paragraph("缺少用户名。"), 400);
    } else {
      out = htmlPage("客服中心",
                     paragraph("玩家 " + q("username")) + paragraph("客服电话 " + tel) + paragraph("客服QQ " + qq));
    }
  } else if (path == kBoxWelcomePath) {
    out = htmlPage("欢迎使用游戏盒子", paragraph("渠道 " + q("ag")) + "<a id=\"download\" href=\"" +
                                           escapeHTML(webBase()) + "/cdcloud/download/box\">下载盒子</a>");
  } else if (path == kUpdatePath) {
    out = htmlPage("版本更新", paragraph("当前版本过低，请下载最新版本后继续游戏。"));
  } else {
    // Any path not matched above gets an 80 by 80 PNG with status 200, not an error, so a mistyped
    // page path shows up as an image.
    out = SimResponse{200, {}, makeImage(platform::ImageFormat::PNG, 80, 80),
                      imageContentType(platform::ImageFormat::PNG)};
  }
  // The status has to be set before log, because the call is moved into it.
  call.status = out.status;
  log(std::move(call));
  return out;
}

}  // namespace sim
