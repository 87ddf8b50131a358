/*
 * Joins a relative path to the compiled-in CORV_SOURCE_DIR.
 */
#include "tests/support/SourceTree.h"

namespace corvtest {

std::filesystem::path sourcePath(std::string_view relative) { return std::filesystem::path(CORV_SOURCE_DIR) / relative; }

}  // namespace corvtest
