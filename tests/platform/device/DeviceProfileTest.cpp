/*
 * Checks how photo permission names in a JSON profile become status values, what a bad value
 * leaves behind, and that names and statuses convert both ways.
 */
#include <gtest/gtest.h>

#include "platform/device/DeviceProfile.h"

using namespace platform;

namespace {

TEST(DeviceProfileTest, PhotoPermissionIsReadByItsNames) {
  std::vector<std::string> errors;
  auto profile = DeviceProfile::fromJSON(R"({"photoAuthorization": "limited", "photoPromptAnswer": "denied"})", &errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(profile.photoAuthorization, PhotoAuthorizationStatus::Limited);
  EXPECT_EQ(profile.photoPromptAnswer, PhotoAuthorizationStatus::Denied);

  // The errors list was still empty, so both entries come from this call. The profile is replaced
  // whole, so the statuses checked next are defaults, not the Limited and Denied read before.
  profile = DeviceProfile::fromJSON(R"({"photoAuthorization": "maybe", "photoPromptAnswer": 3})", &errors);
  EXPECT_EQ(errors.size(), 2u) << "a wrong name and a number are both reported";
  EXPECT_EQ(profile.photoAuthorization, PhotoAuthorizationStatus::NotDetermined);
  EXPECT_EQ(profile.photoPromptAnswer, PhotoAuthorizationStatus::Authorized);

  for (auto status : {PhotoAuthorizationStatus::NotDetermined, PhotoAuthorizationStatus::Restricted,
                      PhotoAuthorizationStatus::Denied, PhotoAuthorizationStatus::Authorized,
                      PhotoAuthorizationStatus::Limited})
    EXPECT_EQ(photoStatusFromName(photoStatusName(status)), status);
  // Matching is case-sensitive: the capitalised spelling is no name.
  EXPECT_EQ(photoStatusFromName("Authorized"), std::nullopt);
}

}  // namespace
