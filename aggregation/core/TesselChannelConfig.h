// TesselChannelConfig: the channel settings file "tesselChannel.cfg" of the main
// bundle, and the getConfigValue rule that reads it. The file is either a plain
// property-list dictionary or a keyed archive of the dictionary, DES-ECB encrypted
// under the key text "qelbarvix".
//
// One reader serves the three who read the file: getConfigValue, the init sequence and
// the channel adapter. They differ only in which plain dictionaries they accept
// (TesselPlainConfig). The facade keeps the settings it read (SDKCooperater channelCfg)
// and hands that slot to getConfigValue. Stateless apart from the slot it is given; main thread only
// for that slot, otherwise thread-safe.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/foundation/Value.h"

namespace aggregation {

inline constexpr std::string_view kTesselChannelConfigName = "tesselChannel";
inline constexpr std::string_view kTesselChannelConfigType = "cfg";
inline constexpr std::string_view kTesselChannelConfigKey = "qelbarvix";

// The file in the main bundle; none when it is missing.
std::optional<std::filesystem::path> tesselChannelConfigPath();

// Which plain property-list dictionary is taken as the settings as it stands; any other
// file goes the encrypted way. getConfigValue wants the plain form's marks ("bundleID"
// or "version"); the init sequence and the adapter take any dictionary with entries.
enum class TesselPlainConfig { Marked, AnyEntries };

// The file's settings: the plain dictionary `plain` accepts, otherwise the decrypted
// archive's dictionary. An empty dictionary when the file is missing (silently), or
// when the key does not open it or the archive holds no dictionary (then the file is
// named in the log and "TSLog:参数配置文件读取失败" follows).
platform::Value readTesselChannelConfig(TesselPlainConfig plain = TesselPlainConfig::Marked);

// The settings held by the file's bytes, read as above; an empty dictionary when they
// hold none. Any bytes may be given.
platform::Value decodeTesselChannelConfig(const platform::Bytes& file,
                                          TesselPlainConfig plain = TesselPlainConfig::Marked);

// Decrypts the file's bytes: DES-ECB, PKCS#7, the key's first 8 ASCII bytes. None when
// the key is not ASCII or the bytes do not decrypt.
std::optional<platform::Bytes> DES128DecryptData(const platform::Bytes& data, std::string_view key);

// The value of `key` in the settings, none when absent. `channelCfg` is the slot where
// the settings are kept: when it holds none yet, the file is read into it first (an
// empty dictionary when the file gives nothing, so it is read once). That read logs
// "TSLog:参数配置文件读取失败" whenever it gives nothing, a missing file included.
platform::Value getConfigValue(platform::Value& channelCfg, std::string_view key);

}  // namespace aggregation
