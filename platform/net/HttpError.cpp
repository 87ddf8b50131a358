/*
 * Builds HttpError values from a code, pairing each code with a fixed description and keeping the
 * transport's own text separate.
 */
#include "platform/net/HttpError.h"

namespace platform {

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new code. Other, and a value outside the enumeration, reach the final return.
const char* describe(HttpErrorCode code) {
  switch (code) {
    case HttpErrorCode::Cancelled: return "cancelled";
    case HttpErrorCode::BadURL: return "unsupported URL";
    case HttpErrorCode::Timeout: return "The request timed out.";
    case HttpErrorCode::CannotFindHost: return "A server with the specified hostname could not be found.";
    case HttpErrorCode::CannotConnect: return "Could not connect to the server.";
    case HttpErrorCode::ConnectionLost: return "The network connection was lost.";
    case HttpErrorCode::TooManyRedirects: return "too many HTTP redirects";
    case HttpErrorCode::NotConnected: return "The Internet connection appears to be offline.";
    case HttpErrorCode::BadStatus: return "Request failed: bad response status";
    case HttpErrorCode::SecureConnectionFailed:
      return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case HttpErrorCode::Other: break;
  }
  return "An unknown error occurred.";
}

}  // namespace

// Fills everything but domain, which keeps its default, and status, which stays 0; whoever reports
// BadStatus has to set the status afterwards.
HttpError HttpError::make(HttpErrorCode code, std::string failingURL, std::string detail) {
  HttpError e;
  e.code = code;
  e.description = describe(code);
  e.failingURL = std::move(failingURL);
  e.detail = std::move(detail);
  return e;
}

}  // namespace platform
