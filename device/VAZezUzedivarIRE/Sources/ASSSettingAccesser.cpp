#include "device/VAZezUzedivarIRE/Sources/ASSSettingAccesser.h"

#include <string>

#include "device/VAZezUzedivarIRE/Sources/ASSApplistModel.h"
#include "device/VAZezUzedivarIRE/Sources/ASSSettingModel.h"
#include "platform/ui/TextRange.h"

namespace device {

namespace {

// The text's characters as the platform's strings count them: UTF-16 units. A unit of a
// surrogate pair never equals an ASCII digit, so those are kept as a placeholder.
std::u16string utf16Units(std::string_view text) {
  std::u16string units;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = platform::decodeUTF8(text, i);
    if (c > 0xFFFF) {
      units += u'\xD800';
      units += u'\xDC00';
    } else {
      units += static_cast<char16_t>(c);
    }
  }
  return units;
}

// Sets a switch from one character; true when that changed it.
bool apply(char16_t character, bool (*get)(), void (*set)(bool)) {
  bool on = character == u'1';
  if (get() == on) return false;
  set(on);
  return true;
}

}  // namespace

void ASSSettingAccesser::updateSettingModel(const platform::Value& reply) {
  bool changed = false;
  if (const std::string* wkeyon = reply["wkeyon"].string()) {
    std::u16string units = utf16Units(*wkeyon);
    if (units.size() >= 3) {
      changed |= apply(units[0], ASSSettingModel::getWkeySwitchInTokenMode, ASSSettingModel::setWkeySwitchInTokenMode);
      changed |= apply(units[1], ASSSettingModel::getWkeySwitchInDataMode, ASSSettingModel::setWkeySwitchInDataMode);
      changed |= apply(units[2], ASSSettingModel::getGidSwitch, ASSSettingModel::setGidSwitch);
    }
  }
  if (const std::string* logon = reply["logon"].string()) {
    std::u16string units = utf16Units(*logon);
    if (units.size() == 1)
      changed |= apply(units[0], ASSSettingModel::getLogUploadSwitch, ASSSettingModel::setLogUploadSwitch);
  }
  if (changed) ASSSettingModel::saveSetting();
}

bool ASSSettingAccesser::verifyVersionUpdated(const platform::Value& reply) {
  const std::string* appver = reply["appver"].string();
  return appver && *appver != ASSApplistModel::getAppSchemeVersion() && !ASSApplistModel::isInRequest();
}

}  // namespace device
