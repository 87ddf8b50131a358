// PhotoAlbum: the device's saved photos, which every app on the device adds to and
// which outlive a relaunch: an index in "photos/album.json" under the device root,
// with each image's bytes beside it. An app adds photos only with the player's
// permission: its own answer, kept in the album, else the device profile's status;
// the first save asks the player (the profile's photoPromptAnswer is the reply). A
// refused save stores nothing and reports an error in kPhotoAlbumErrorDomain.
//
// What is stored is what an image holds here: its size, scale and name, the bytes of
// an image read from data, and for an image drawn in code the texts and view tree it
// shows. One per Process; thread-safe; completions arrive on the main queue, never
// before the call returns.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/DeviceProfile.h"
#include "platform/device/SharedFile.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

namespace platform {

class Image;
class Process;

inline constexpr const char* kPhotoAlbumErrorDomain = "platform.photos";
enum class PhotoAlbumError : int {
  AccessDenied = 1,      // the player refused
  AccessRestricted = 2,  // the device allows no app to add photos
  NoImage = 3,           // nothing to save
  WriteFailed = 4,       // the album could not be written; the description says why
};

struct SavedPhoto {
  std::string identifier;  // "IMG_0001", counting up on the device
  std::string savedBy;     // the bundle id of the app that saved it
  Size size;
  double scale = 1;
  std::string name;
  Bytes data;                      // an image read from data: its bytes
  std::vector<std::string> texts;  // an image drawn in code: the texts it shows
  std::string viewDescription;     // a snapshot: the tree of the view it shows
};

class PhotoAlbum {
 public:
  using Completion = std::function<void(std::optional<Error> error)>;

  explicit PhotoAlbum(Process& process);
  PhotoAlbum(const PhotoAlbum&) = delete;
  PhotoAlbum& operator=(const PhotoAlbum&) = delete;

  static PhotoAlbum& current();

  PhotoAuthorizationStatus authorizationStatus() const;
  // Asks the player when the status is not determined, and keeps the answer.
  void requestAuthorization(std::function<void(PhotoAuthorizationStatus)> completion);
  // The player changes the setting; NotDetermined forgets the answer.
  void setAuthorizationStatus(PhotoAuthorizationStatus status);

  // Adds the image to the album, asking for permission first when it is not determined.
  void saveImage(const std::shared_ptr<Image>& image, Completion completion);

  // Every photo on the device, oldest first.
  std::vector<SavedPhoto> photos() const;

 private:
  PhotoAuthorizationStatus askIfNeeded();
  std::optional<Error> store(const Image& image);
  void post(std::function<void()> fn);

  Process& process_;
  std::string bundleId_;
  std::filesystem::path dir_;
  SharedFile index_;
};

// The album's save as the system offers it to screens: the completion gets the image
// back with the error, none when it was saved.
void imageWriteToSavedPhotosAlbum(const std::shared_ptr<Image>& image,
                                  std::function<void(const std::shared_ptr<Image>&, std::optional<Error>)> completion);

}  // namespace platform
