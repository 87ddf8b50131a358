// TesselSDKShareInfo: a share request that the game hands, unchanged, to the channel
// adapter (which may offer no share at all). Plain value.
#pragma once

#include <string>

namespace aggregation {

class TesselSDKShareInfo {
 public:
  std::string type;
  std::string title;
  std::string content;
  std::string imgPath;
  std::string filePath;
  std::string imgUrl;
  std::string sencetype;
  std::string url;
  std::string shareTo;
  std::string extenal;
  float width = 0;
  float height = 0;
};

}  // namespace aggregation
