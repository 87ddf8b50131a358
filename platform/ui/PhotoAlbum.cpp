/*
 * Saves images into an album folder shared by the device's apps and reads them back. A save
 * settles permission first, then store() writes the image's bytes and its index entry, and the
 * result is posted to the main queue. Permission comes from the app's entry in the same index,
 * with the device profile as fallback. Changes to the index go through index_.update, which covers
 * both the answers and the photo records.
 */
#include "platform/ui/PhotoAlbum.h"

#include <cstdio>

#include "platform/device/DeviceInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDrawing.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

Error albumError(PhotoAlbumError code, std::string description) {
  return Error{kPhotoAlbumErrorDomain, static_cast<int>(code), std::move(description)};
}

// A dictionary under `key`, made when missing.
Value& child(Value& parent, std::string_view key) {
  // A value of another kind under the key is replaced by an empty dictionary too. The result
  // refers into the parent.
  Value* node = parent.find(key);
  if (!node || !node->isDictionary()) node = parent.set(key, Value::dictionary()).find(key);
  return *node;
}

// The file name extension of image bytes, so a saved file opens as what it is.
const char* extensionOf(const Bytes& data) {
  // Told by the leading bytes, with the length checked first so short data is not read past its
  // end. Anything else gets .bin.
  if (data.size() >= 4 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') return ".png";
  if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8) return ".jpg";
  if (data.size() >= 3 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F') return ".gif";
  return ".bin";
}

}  // namespace

// index_ is built from dir_, so dir_ must stay declared before it in the class.
PhotoAlbum::PhotoAlbum(Process& process)
    : process_(process),
      bundleId_(process.bundleId()),
      dir_(process.deviceRoot() / "photos"),
      index_(dir_ / "album.json", "photos") {}

PhotoAlbum& PhotoAlbum::current() { return Process::current().singleton<PhotoAlbum>(); }

PhotoAuthorizationStatus PhotoAlbum::authorizationStatus() const {
  PhotoAuthorizationStatus deviceWide = process_.singleton<DeviceInfo>().profile().photoAuthorization;
  // A restricted device lets no app be asked or answer.
  if (deviceWide == PhotoAuthorizationStatus::Restricted) return deviceWide;
  Value document = index_.read();
  // When the app's entry yields no status, the device-wide one stands.
  return photoStatusFromName(document["apps"][bundleId_]["photoAuthorization"].stringValue()).value_or(deviceWide);
}

void PhotoAlbum::setAuthorizationStatus(PhotoAuthorizationStatus status) {
  index_.update([&](Value& document) {
    Value& app = child(child(document, "apps"), bundleId_);
    // Erasing the key, rather than storing NotDetermined, lets the device-wide status show through
    // again.
    if (status == PhotoAuthorizationStatus::NotDetermined)
      app.erase("photoAuthorization");
    else
      app.set("photoAuthorization", std::string(photoStatusName(status)));
    return true;
  });
}

PhotoAuthorizationStatus PhotoAlbum::askIfNeeded() {
  PhotoAuthorizationStatus status = authorizationStatus();
  if (status != PhotoAuthorizationStatus::NotDetermined) return status;
  status = process_.singleton<DeviceInfo>().profile().photoPromptAnswer;
  // A reply of NotDetermined is not kept, so the next call asks again.
  if (status != PhotoAuthorizationStatus::NotDetermined) setAuthorizationStatus(status);
  return status;
}

void PhotoAlbum::requestAuthorization(std::function<void(PhotoAuthorizationStatus)> completion) {
  PhotoAuthorizationStatus status = askIfNeeded();
  // The question is settled on the calling thread; only the callback goes to the main queue.
  if (completion) post([completion = std::move(completion), status] { completion(status); });
}

void PhotoAlbum::saveImage(const std::shared_ptr<Image>& image, Completion completion) {
  std::optional<Error> error;
  // Checked before permission, so a save without an image never leads to the question.
  if (!image) {
    error = albumError(PhotoAlbumError::NoImage, "There is no image to save.");
  } else {
    switch (askIfNeeded()) {
      case PhotoAuthorizationStatus::Authorized:
      case PhotoAuthorizationStatus::Limited:
        error = store(*image);
        break;
      case PhotoAuthorizationStatus::Restricted:
        error = albumError(PhotoAlbumError::AccessRestricted, "This device does not allow adding to the photo album.");
        break;
      case PhotoAuthorizationStatus::Denied:
      // Still possible after asking, when the profile's reply is itself NotDetermined; it counts
      // as a refusal.
      case PhotoAuthorizationStatus::NotDetermined:
        error = albumError(PhotoAlbumError::AccessDenied, "The app is not allowed to add to the photo album.");
        break;
    }
  }
  if (completion) post([completion = std::move(completion), error] { completion(error); });
}

std::optional<Error> PhotoAlbum::store(const Image& image) {
  std::error_code ec;
  // Taking an error_code keeps a failure here from throwing; the writes below decide how the save
  // ends.
  fs::create_directories(dir_, ec);
  Value record{{"app", bundleId_},
               {"width", image.size().width},
               {"height", image.size().height},
               {"scale", image.scale()},
               {"name", image.name()}};
  if (const auto& drawing = image.drawing()) {
    Value texts = Value::array();
    for (const auto& text : drawing->texts()) texts.push(text.text);
    record.set("texts", std::move(texts));
    record.set("viewDescription", drawing->viewDescription());
  }
  // Both are set inside the update and read after it: the reason the bytes failed, and the file to
  // remove if the index is not saved.
  std::optional<Error> writeError;
  fs::path written;
  bool stored = index_.update([&](Value& document) {
    // The number is read, used and advanced within one update, so it moves on only together with
    // the entry it names.
    std::int64_t number = document["next"].integerValue() + 1;
    char id[32];
    // With 41 stored the id is IMG_0042. Four digits are a minimum, so 12345 gives IMG_12345.
    std::snprintf(id, sizeof id, "IMG_%04lld", static_cast<long long>(number));
    record.set("id", std::string(id));
    if (!image.data().empty()) {
      std::string file = std::string(id) + extensionOf(image.data());
      // The bytes land before the index names them, so no entry points at a missing file.
      if (auto wrote = writeFileAtomically(dir_ / file, image.data().data(), image.data().size()); !wrote) {
        writeError = albumError(PhotoAlbumError::WriteFailed, "The image could not be written: " + wrote.error().description);
        return false;
      }
      written = dir_ / file;
      // Only the bare name is kept; photos() joins it to dir_ again.
      record.set("file", file);
    }
    if (!document["photos"].isArray()) document.set("photos", Value::array());
    document.find("photos")->push(record);
    // Holds the number just given out, not the coming one, which is why the reader above adds 1.
    document.set("next", Value(number));
    return true;
  });
  if (stored) return std::nullopt;
  // The bytes were written but the index was not, so the file would belong to no entry.
  if (!written.empty()) fs::remove(written, ec);
  return writeError ? writeError : albumError(PhotoAlbumError::WriteFailed, "The photo album could not be written.");
}

std::vector<SavedPhoto> PhotoAlbum::photos() const {
  std::vector<SavedPhoto> out;
  Value document = index_.read();
  for (const auto& entry : document["photos"].asArray()) {
    SavedPhoto photo;
    photo.identifier = entry["id"].stringValue();
    photo.savedBy = entry["app"].stringValue();
    photo.size = {entry["width"].doubleValue(), entry["height"].doubleValue()};
    photo.scale = entry["scale"].doubleValue();
    photo.name = entry["name"].stringValue();
    for (const auto& text : entry["texts"].asArray()) photo.texts.push_back(text.stringValue());
    photo.viewDescription = entry["viewDescription"].stringValue();
    if (std::string file = entry["file"].stringValue(); !file.empty()) {
      // A photo whose file cannot be read is still listed, with empty data. The bytes of the whole
      // album are loaded on each call.
      if (auto bytes = readWholeFile(dir_ / file)) photo.data = std::move(*bytes);
    }
    out.push_back(std::move(photo));
  }
  return out;
}

// Goes through process_ rather than the current process, so callbacks reach the main queue of the
// process this album was made for.
void PhotoAlbum::post(std::function<void()> fn) { process_.singleton<Dispatch>().mainQueue()->async(std::move(fn)); }

void imageWriteToSavedPhotosAlbum(const std::shared_ptr<Image>& image,
                                  std::function<void(const std::shared_ptr<Image>&, std::optional<Error>)> completion) {
  // The capture keeps the image alive until the completion gets it back. This wrapper is never
  // empty, so the caller's completion is tested inside it.
  PhotoAlbum::current().saveImage(image, [image, completion = std::move(completion)](std::optional<Error> error) {
    if (completion) completion(image, std::move(error));
  });
}

}  // namespace platform
