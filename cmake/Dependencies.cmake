# Every outside library comes from a Debian package; scripts/corv installs them.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
# libcurl's TLS library: the HTTP client reads a file of CAs with it, as libcurl will.
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# The real web engine for game pages (platform/webengine); it runs under xvfb-run.
if(NOT CORV_FUZZ)
  pkg_check_modules(WEBKITGTK REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
endif()

find_path(MBEDTLS_INCLUDE_DIR mbedtls/version.h REQUIRED)
find_library(MBEDCRYPTO_LIBRARY mbedcrypto REQUIRED)
add_library(corv_mbedcrypto INTERFACE)
target_include_directories(corv_mbedcrypto INTERFACE ${MBEDTLS_INCLUDE_DIR})
target_link_libraries(corv_mbedcrypto INTERFACE ${MBEDCRYPTO_LIBRARY})

# The benchmarks (bench/) are built on demand only; without the library they are left out.
find_package(benchmark QUIET)
