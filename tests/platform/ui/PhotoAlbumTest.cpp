/*
 * Checks how images reach the photo album under granted, denied and restricted permission, and
 * what survives a relaunch. Every test works inside a TestProcess. The save helper starts a write,
 * drains the main loop and hands back the outcome as a plain value, after which the tests read the
 * album's records. A prompt answer or device permission has to be set through setPrompt before the
 * save that it should affect.
 */
#include <gtest/gtest.h>

#include "platform/device/DeviceInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDrawing.h"
#include "platform/ui/Label.h"
#include "platform/ui/PhotoAlbum.h"
#include "tests/support/TestProcess.h"

using namespace platform;

namespace {

// The called flag tells "no answer yet" from "answered without an error", since error is empty in
// both.
struct Saved {
  bool called = false;
  std::shared_ptr<Image> image;
  std::optional<Error> error;
};

// Saves as a screen does and waits for the answer on the main queue.
Saved save(const std::shared_ptr<Image>& image) {
  // Shared and captured by value, so the completion still has a valid place to write even if it
  // ran after this function had returned.
  auto saved = std::make_shared<Saved>();
  imageWriteToSavedPhotosAlbum(image, [saved](const std::shared_ptr<Image>& img, std::optional<Error> error) {
    saved->called = true;
    saved->image = img;
    saved->error = std::move(error);
  });
  EXPECT_FALSE(saved->called) << "the answer never comes before the call returns";
  mainLoop().drain();
  EXPECT_TRUE(saved->called);
  return *saved;
}

// A snapshot of a small panel that shows an account name.
std::shared_ptr<Image> accountSnapshot() {
  auto panel = std::make_shared<View>(Rect{0, 0, 300, 200});
  auto label = std::make_shared<Label>(Rect{10, 10, 200, 20});
  // This text comes back in the saved photo's texts and viewDescription, which the first test
  // compares.
  label->setText("账号: corv001");
  panel->addSubview(label);
  return snapshotImage(*panel, true, 0);
}

// Sets two separate things: the answer the prompt would give, and the permission already set on
// the device. When deviceWide is NotDetermined the answer decides; when it is Denied or
// Restricted, even an Authorized answer does not let the save through.
void setPrompt(PhotoAuthorizationStatus answer, PhotoAuthorizationStatus deviceWide) {
  DeviceInfo::current().update([&](DeviceProfile& p) {
    p.photoPromptAnswer = answer;
    p.photoAuthorization = deviceWide;
  });
}

TEST(UIPhotoAlbum, AGrantedSaveIsKeptAcrossRelaunchesAndSeenByOtherApps) {
  corvtest::TestProcess app;
  EXPECT_EQ(PhotoAlbum::current().authorizationStatus(), PhotoAuthorizationStatus::NotDetermined);
  auto shot = accountSnapshot();
  Saved saved = save(shot);
  EXPECT_EQ(saved.error, std::nullopt);
  EXPECT_EQ(saved.image, shot) << "the completion gets the image it saved";
  EXPECT_EQ(PhotoAlbum::current().authorizationStatus(), PhotoAuthorizationStatus::Authorized)
      << "the player's answer to the first save is kept";

  app.relaunch();
  // With a Denied answer waiting, the Authorized status below has to come from what was stored
  // before the relaunch.
  setPrompt(PhotoAuthorizationStatus::Denied, PhotoAuthorizationStatus::NotDetermined);
  EXPECT_EQ(PhotoAlbum::current().authorizationStatus(), PhotoAuthorizationStatus::Authorized)
      << "the player is not asked again";
  auto photos = PhotoAlbum::current().photos();
  ASSERT_EQ(photos.size(), 1u);
  EXPECT_EQ(photos[0].identifier, "IMG_0001");
  EXPECT_EQ(photos[0].savedBy, "com.corv.test");
  EXPECT_EQ(photos[0].size, (Size{300, 200}));
  EXPECT_EQ(photos[0].scale, shot->scale());
  EXPECT_EQ(photos[0].texts, std::vector<std::string>{"账号: corv001"});
  EXPECT_NE(photos[0].viewDescription.find("Label \"账号: corv001\""), std::string::npos);

  auto other = app.launchOther("com.corv.other");
  // Makes the other app the current process until the end of the test, so PhotoAlbum::current()
  // below answers for that app.
  Process::Scope scope(*other);
  EXPECT_EQ(PhotoAlbum::current().photos().size(), 1u) << "the album belongs to the device";
  EXPECT_EQ(PhotoAlbum::current().authorizationStatus(), PhotoAuthorizationStatus::NotDetermined)
      << "each app has its own permission";
}

TEST(UIPhotoAlbum, ARefusedSaveReportsItsErrorAndStoresNothing) {
  struct Case {
    const char* name;
    PhotoAuthorizationStatus answer, deviceWide;
    PhotoAlbumError code;
  };
  const Case cases[] = {
      {"the player says no", PhotoAuthorizationStatus::Denied, PhotoAuthorizationStatus::NotDetermined,
       PhotoAlbumError::AccessDenied},
      {"the player said no before", PhotoAuthorizationStatus::Authorized, PhotoAuthorizationStatus::Denied,
       PhotoAlbumError::AccessDenied},
      {"the device allows no app", PhotoAuthorizationStatus::Authorized, PhotoAuthorizationStatus::Restricted,
       PhotoAlbumError::AccessRestricted},
  };
  for (const auto& c : cases) {
    // A new process for each case keeps a permission decided in one from carrying over to the
    // next.
    corvtest::TestProcess app;
    setPrompt(c.answer, c.deviceWide);
    Saved saved = save(accountSnapshot());
    // Stops the test here if there is no error, because the lines below dereference it.
    ASSERT_TRUE(saved.error) << c.name;
    EXPECT_EQ(saved.error->domain, kPhotoAlbumErrorDomain) << c.name;
    EXPECT_EQ(saved.error->code, static_cast<int>(c.code)) << c.name;
    EXPECT_FALSE(saved.error->description.empty()) << c.name;
    EXPECT_TRUE(PhotoAlbum::current().photos().empty()) << c.name;
    // The album is read again after a relaunch, since a photo could be absent from memory and
    // still have been written to storage.
    app.relaunch();
    EXPECT_TRUE(PhotoAlbum::current().photos().empty()) << c.name;
  }

  corvtest::TestProcess app;
  // A missing image is reported through the same completion as other failures, with its own code
  // and not an access error.
  Saved none = save(nullptr);
  ASSERT_TRUE(none.error);
  EXPECT_EQ(none.error->code, static_cast<int>(PhotoAlbumError::NoImage));
}

TEST(UIPhotoAlbum, ImageBytesAreSavedAsTheyCame) {
  corvtest::TestProcess app;
  Bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 8, 0, 0, 0, 4,
            8, 6, 0, 0, 0};
  auto image = Image::imageWithData(png, 2);
  ASSERT_TRUE(image);
  EXPECT_EQ(save(image).error, std::nullopt);
  EXPECT_EQ(save(accountSnapshot()).error, std::nullopt);
  auto photos = PhotoAlbum::current().photos();
  ASSERT_EQ(photos.size(), 2u);
  // The stored data must match byte for byte, so an image made from data is not encoded afresh.
  EXPECT_EQ(photos[0].data, png);
  EXPECT_EQ(photos[0].size, (Size{4, 2}));
  EXPECT_TRUE(std::filesystem::exists(app.process().deviceRoot() / "photos" / "IMG_0001.png"));
  EXPECT_EQ(photos[1].identifier, "IMG_0002");
  // A snapshot is drawn from views and has no source bytes to keep, so its data stays empty.
  EXPECT_TRUE(photos[1].data.empty());
}

}  // namespace
