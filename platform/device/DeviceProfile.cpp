/*
 * Turns a JSON device profile into a DeviceProfile and converts authorization statuses to and from
 * their names. Parsing starts from a default-constructed profile and overwrites just the fields
 * that are present and fit, so a partial or faulty file still yields a usable result. A Reader
 * wraps each JSON object, hands out its keys once and, when destroyed, reports those nobody asked
 * for. Nested readers share one error list, and their scopes decide when unknown keys are added to
 * it.
 */
#include "platform/device/DeviceProfile.h"

#include <limits>

#include "platform/foundation/Value.h"

namespace platform {

namespace {

// Reads the keys of one JSON object into fields, collecting what does not fit.
class Reader {
 public:
  // Every key starts as unread and is struck off by take. The object and the error list are held
  // by reference, so both must outlive the reader.
  Reader(const Value& object, std::string path, std::vector<std::string>& errors)
      : object_(object), path_(std::move(path)), errors_(errors) {
    for (const auto& [key, value] : object.asDictionary()) {
      (void)value;
      unread_.push_back(key);
    }
  }
  // Reports the keys that no field took.
  ~Reader() {
    // Runs at the end of the reader's scope, so unknown keys are listed after the type errors of
    // the same object. Whoever inspects the error list must first let the reader go.
    for (const auto& key : unread_) errors_.push_back(where(key) + ": unknown key");
  }
  // A copy would report the same unread keys a second time.
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // The value of key when present (marking it read), else null.
  const Value* take(std::string_view key) {
    for (auto it = unread_.begin(); it != unread_.end(); ++it) {
      if (*it == key) {
        unread_.erase(it);
        return &object_[key];
      }
    }
    return nullptr;
  }
  // Only records the problem; the caller leaves its field untouched, which is how the default
  // survives. The key has been taken by then, so it is not also reported as unknown.
  void wrongType(std::string_view key, std::string_view expected) {
    errors_.push_back(where(key) + ": expected " + std::string(expected));
  }
  // Builds the dotted place for messages, such as "cpu.count" for count inside cpu, or the bare
  // key at the top level.
  std::string where(std::string_view key) const { return path_.empty() ? std::string(key) : path_ + "." + std::string(key); }
  std::vector<std::string>& errors() { return errors_; }

  void text(std::string_view key, std::string& out) {
    if (const Value* v = take(key)) {
      if (v->isString()) out = *v->string();
      else wrongType(key, "a string");
    }
  }
  void flag(std::string_view key, bool& out) {
    if (const Value* v = take(key)) {
      if (v->isBool()) out = v->boolValue();
      else wrongType(key, "true or false");
    }
  }
  // Both bounds are included, and booleans are refused explicitly. An integral field also needs a
  // value held as Int: for cpu.count, 6 is taken, 2.5 is within the range but refused as not
  // whole, and 0 is refused by the range. The integer is then read directly, not through double,
  // which would lose digits in large values.
  template <class N>
  void number(std::string_view key, N& out, double min, double max) {
    const Value* v = take(key);
    if (!v) return;
    if (!v->isNumber() || v->isBool() || v->doubleValue() < min || v->doubleValue() > max) {
      wrongType(key, "a number from " + formatDouble(min) + " to " + formatDouble(max));
      return;
    }
    if constexpr (std::is_integral_v<N>) {
      if (v->type() != Value::Type::Int) {
        wrongType(key, "a whole number");
        return;
      }
      out = static_cast<N>(v->integerValue());
    } else {
      out = static_cast<N>(v->doubleValue());
    }
  }
  void texts(std::string_view key, std::vector<std::string>& out) {
    const Value* v = take(key);
    if (!v) return;
    std::vector<std::string> read;
    // Stops at the first item that is not a string, so the size comparison below exposes it:
    // ["en", 5] reads one item out of two and the old list stays. An empty array passes and clears
    // the list.
    for (const auto& item : v->asArray()) {
      if (!item.isString()) break;
      read.push_back(*item.string());
    }
    if (!v->isArray() || read.size() != v->size()) {
      wrongType(key, "an array of strings");
      return;
    }
    out = std::move(read);
  }
  // An enumeration written as one of its names.
  template <class E, std::size_t N>
  void choice(std::string_view key, E& out, const std::pair<std::string_view, E> (&names)[N]) {
    const Value* v = take(key);
    if (!v) return;
    // Names are matched exactly, including case; a value that is not a string matches none of them
    // and gets the same message.
    for (const auto& [name, value] : names) {
      if (v->isString() && *v->string() == name) {
        out = value;
        return;
      }
    }
    std::string expected = "one of";
    for (const auto& entry : names) expected += " \"" + std::string(entry.first) + "\"";
    wrongType(key, expected);
  }
  // A nested object; `read` runs on it when present. Returns whether it ran.
  template <class F>
  bool object(std::string_view key, F read) {
    const Value* v = take(key);
    if (!v) return false;
    if (!v->isDictionary()) {
      wrongType(key, "an object");
      return false;
    }
    // The inner reader ends with this function, after read has run, and then reports its unknown
    // keys under the longer path.
    Reader inner(*v, where(key), errors_);
    read(inner);
    return true;
  }
  // A nested object that may also be null (the fact is absent).
  template <class T, class F>
  void optionalObject(std::string_view key, std::optional<T>& out, F read) {
    const Value* v = take(key);
    if (!v) return;
    // Null and a missing key differ: null removes the fact, while a missing key leaves the default
    // as it was.
    if (v->isNull()) {
      out.reset();
      return;
    }
    if (!v->isDictionary()) {
      wrongType(key, "an object or null");
      return;
    }
    // Starting from the present fact lets an object give only some fields and keep the rest. If
    // there was none, the fields start from T's own defaults.
    T fact = out.value_or(T{});
    Reader inner(*v, where(key), errors_);
    read(inner, fact);
    out = fact;
  }

 private:
  const Value& object_;
  std::string path_;
  std::vector<std::string>& errors_;
  std::vector<std::string> unread_;
};

// As a double this rounds up to 2 to the 63rd, so the bound never refuses a value that fits in 64
// signed bits.
constexpr double kMaxInt = static_cast<double>(std::numeric_limits<std::int64_t>::max());

// These spellings are also what DeviceInfo stores as an app's tracking answer. Renaming one would
// make answers already on disk read as none.
constexpr std::pair<std::string_view, TrackingAuthorizationStatus> kTrackingNames[] = {
    {"notDetermined", TrackingAuthorizationStatus::NotDetermined},
    {"restricted", TrackingAuthorizationStatus::Restricted},
    {"denied", TrackingAuthorizationStatus::Denied},
    {"authorized", TrackingAuthorizationStatus::Authorized},
};
constexpr std::pair<std::string_view, PhotoAuthorizationStatus> kPhotoNames[] = {
    {"notDetermined", PhotoAuthorizationStatus::NotDetermined},
    {"restricted", PhotoAuthorizationStatus::Restricted},
    {"denied", PhotoAuthorizationStatus::Denied},
    {"authorized", PhotoAuthorizationStatus::Authorized},
    {"limited", PhotoAuthorizationStatus::Limited},
};
constexpr std::pair<std::string_view, UserInterfaceIdiom> kIdiomNames[] = {
    {"phone", UserInterfaceIdiom::Phone},
    {"pad", UserInterfaceIdiom::Pad},
};
constexpr std::pair<std::string_view, BatteryState> kBatteryNames[] = {
    {"unknown", BatteryState::Unknown},
    {"unplugged", BatteryState::Unplugged},
    {"charging", BatteryState::Charging},
    {"full", BatteryState::Full},
};
constexpr std::pair<std::string_view, AddressFamily> kFamilyNames[] = {
    {"ipv4", AddressFamily::IPv4},
    {"ipv6", AddressFamily::IPv6},
    {"link", AddressFamily::Link},
};

// Reads the list by hand because an array of objects fits none of the Reader helpers, and indexes
// each entry in its messages, as in "interfaces[1].family".
void readInterfaces(Reader& r, std::vector<InterfaceAddress>& out) {
  const Value* v = r.take("interfaces");
  if (!v) return;
  if (!v->isArray()) {
    r.wrongType("interfaces", "an array of objects");
    return;
  }
  std::vector<InterfaceAddress> read;
  // Remembered so that new errors can be told from those of earlier keys.
  std::size_t errorsBefore = r.errors().size();
  for (std::size_t i = 0; i < v->size(); ++i) {
    const Value& item = v->at(i);
    std::string key = "interfaces[" + std::to_string(i) + "]";
    if (!item.isDictionary()) {
      r.errors().push_back(key + ": expected an object");
      continue;
    }
    InterfaceAddress address;
    // Destroyed at the end of each round, so an entry's unknown keys are in the error list before
    // the count is compared. A single unknown key therefore also rejects the whole list, while a
    // missing field does not.
    Reader inner(item, key, r.errors());
    inner.text("name", address.name);
    inner.choice("family", address.family, kFamilyNames);
    inner.text("address", address.address);
    read.push_back(std::move(address));
  }
  // A list with a bad entry is kept whole or not at all, so no half list is used.
  if (r.errors().size() == errorsBefore) out = std::move(read);
}

// Every key is optional. A field added to the profile has to be read here as well, or its key is
// reported as unknown.
void readProfile(Reader& r, DeviceProfile& p) {
  r.text("name", p.name);
  r.text("model", p.model);
  r.text("localizedModel", p.localizedModel);
  r.text("machine", p.machine);
  r.text("hardwareModel", p.hardwareModel);
  r.text("systemName", p.systemName);
  r.text("systemVersion", p.systemVersion);
  r.text("hostName", p.hostName);
  r.object("kernel", [&](Reader& k) {
    k.text("sysname", p.kernel.sysname);
    k.text("release", p.kernel.release);
    k.text("version", p.kernel.version);
    k.text("osBuild", p.kernel.osBuild);
  });
  r.choice("idiom", p.idiom, kIdiomNames);
  r.object("screen", [&](Reader& s) {
    s.number("width", p.screen.width, 1, 100000);
    s.number("height", p.screen.height, 1, 100000);
    s.number("scale", p.screen.scale, 1, 10);
  });
  r.object("safeAreaInsets", [&](Reader& s) {
    s.number("top", p.safeAreaInsets.top, 0, 10000);
    s.number("left", p.safeAreaInsets.left, 0, 10000);
    s.number("bottom", p.safeAreaInsets.bottom, 0, 10000);
    s.number("right", p.safeAreaInsets.right, 0, 10000);
  });
  r.text("localeIdentifier", p.localeIdentifier);
  r.texts("preferredLanguages", p.preferredLanguages);
  r.object("timeZone", [&](Reader& t) {
    t.text("name", p.timeZone.name);
    t.text("abbreviation", p.timeZone.abbreviation);
    // Eighteen hours either way, or 64800 seconds; zones west of GMT are negative.
    t.number("secondsFromGMT", p.timeZone.secondsFromGMT, -18 * 3600, 18 * 3600);
    t.flag("daylightSavingTime", p.timeZone.daylightSavingTime);
  });
  r.text("advertisingId", p.advertisingId);
  r.choice("trackingAuthorization", p.trackingAuthorization, kTrackingNames);
  r.choice("trackingPromptAnswer", p.trackingPromptAnswer, kTrackingNames);
  r.choice("photoAuthorization", p.photoAuthorization, kPhotoNames);
  r.choice("photoPromptAnswer", p.photoPromptAnswer, kPhotoNames);
  r.optionalObject("carrier", p.carrier, [](Reader& c, CarrierFacts& f) {
    c.text("name", f.name);
    c.text("mobileCountryCode", f.mobileCountryCode);
    c.text("mobileNetworkCode", f.mobileNetworkCode);
    c.text("isoCountryCode", f.isoCountryCode);
    c.text("radioAccessTechnology", f.radioAccessTechnology);
  });
  r.optionalObject("wifi", p.wifi, [](Reader& w, WifiFacts& f) {
    w.text("ssid", f.ssid);
    w.text("bssid", f.bssid);
  });
  readInterfaces(r, p.interfaces);
  r.optionalObject("disk", p.disk, [](Reader& d, DiskFacts& f) {
    d.number("totalBytes", f.totalBytes, 0, kMaxInt);
    d.number("freeBytes", f.freeBytes, 0, kMaxInt);
  });
  r.number("physicalMemory", p.physicalMemory, 0, kMaxInt);
  r.object("cpu", [&](Reader& c) {
    c.number("count", p.cpu.count, 1, 1024);
    c.number("type", p.cpu.type, 0, 2147483647.0);
    c.number("subtype", p.cpu.subtype, 0, 2147483647.0);
    c.number("frequency", p.cpu.frequency, 0, kMaxInt);
  });
  // Not done with optionalObject because null has a second effect: it also marks the boot time as
  // unreadable, so DeviceInfo::bootTime answers none. A missing key leaves both fields alone.
  if (const Value* v = r.take("bootTime")) {
    if (v->isNull()) {
      p.bootTime.reset();
      p.bootTimeReadable = false;
    } else if (v->isDictionary()) {
      BootTime boot;
      // Declared inside the branch, so its unknown keys are reported when the branch ends. A
      // missing microseconds keeps the default of BootTime.
      Reader b(*v, r.where("bootTime"), r.errors());
      b.number("seconds", boot.seconds, 0, kMaxInt);
      b.number("microseconds", boot.microseconds, 0, 999999);
      p.bootTime = boot;
      p.bootTimeReadable = true;
    } else {
      r.wrongType("bootTime", "an object or null");
    }
  }
  r.object("battery", [&](Reader& b) {
    // The range starts at -1, the value DeviceInfo::batteryLevel also gives for an unknown level.
    b.number("level", p.battery.level, -1, 1);
    b.choice("state", p.battery.state, kBatteryNames);
  });
  r.object("motion", [&](Reader& m) {
    m.flag("accelerometer", p.motion.accelerometer);
    m.flag("gyroscope", p.motion.gyroscope);
    m.flag("magnetometer", p.motion.magnetometer);
    m.flag("deviceMotion", p.motion.deviceMotion);
  });
}

}  // namespace

// Always returns a profile. Text that is not JSON, or whose top level is not an object, gives one
// error and an untouched default-constructed profile.
DeviceProfile DeviceProfile::fromJSON(std::string_view text, std::vector<std::string>* errors) {
  std::vector<std::string> found;
  DeviceProfile profile;
  auto parsed = Value::fromJSON(text);
  if (!parsed) {
    found.push_back("not valid JSON: " + parsed.error().description);
  } else if (!parsed->isDictionary()) {
    found.push_back("expected a JSON object at the top level");
  } else {
    // Its scope closes before found is copied out below, so the unknown top-level keys are
    // included.
    Reader reader(*parsed, "", found);
    readProfile(reader, profile);
  }
  // Appends, so entries the caller already had stay; with a null pointer the errors are dropped.
  if (errors) errors->insert(errors->end(), found.begin(), found.end());
  return profile;
}

std::string_view trackingStatusName(TrackingAuthorizationStatus status) {
  for (const auto& [name, value] : kTrackingNames)
    if (value == status) return name;
  // Reached only by a value outside the table, such as one cast from a stray integer.
  return "notDetermined";
}

// None means an unknown or empty name, which lets a caller tell "no answer" from a stored
// "notDetermined".
std::optional<TrackingAuthorizationStatus> trackingStatusFromName(std::string_view name) {
  for (const auto& [known, value] : kTrackingNames)
    if (known == name) return value;
  return std::nullopt;
}

// Covers the extra "limited" status, which the tracking names do not have, and shares its table
// with the profile's photo keys.
std::string_view photoStatusName(PhotoAuthorizationStatus status) {
  for (const auto& [name, value] : kPhotoNames)
    if (value == status) return name;
  return "notDetermined";
}

std::optional<PhotoAuthorizationStatus> photoStatusFromName(std::string_view name) {
  for (const auto& [known, value] : kPhotoNames)
    if (known == name) return value;
  return std::nullopt;
}

}  // namespace platform
