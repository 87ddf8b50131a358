/*
 * Routes each log line to one place and shapes its text for the reader. log() picks the target
 * under a global mutex: a live LogCapture, else the sink that was set, else standard error. Sinks
 * are called after that mutex is released and guard their streams with their own. On a terminal
 * the stream sink passes its text through maskLogSecrets, which walks it key by key and cuts out
 * the values findSecretValue locates; the file sink escapes line breaks instead.
 */
#include "platform/foundation/Log.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>

namespace platform {

namespace {

// Guards g_capture and the sink slot. It is taken before a capture's own mutex; the reverse order
// could deadlock.
std::mutex g_logMutex;
LogCapture* g_capture = nullptr;

// Both outlive every static destructor: a thread may still log while the program ends.
std::shared_ptr<LogSink>& setSinkSlot() {  // nullptr: standard error
  static auto* slot = new std::shared_ptr<LogSink>();
  return *slot;
}
const std::shared_ptr<LogSink>& standardErrorSink() {
  static const auto* sink = new std::shared_ptr<LogSink>(std::make_shared<StreamLogSink>(stderr));
  return *sink;
}

bool isLogKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

// The key as compared: lower case, without "_" and "-" (session_id, sessionId, session-id).
bool isSecretLogKey(std::string_view key) {
  std::string folded;
  for (char c : key)
    if (c != '_' && c != '-') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Entries must be in folded form or they never match: "Access-Token" is compared as
  // "accesstoken".
  static constexpr std::array<std::string_view, 10> kSecretKeys = {
      "password",    "passwd",       "pwd",       "sessionid", "token",
      "accesstoken", "refreshtoken", "usertoken", "authtoken", "secret"};
  for (std::string_view secret : kSecretKeys)
    if (folded == secret) return true;
  return false;
}

// Where the value after a secret key at `at` (just past the key) starts and ends, when
// a separator follows the key: `"key": "v"`, `key=v`, `key = v;`, `\"key\":\"v\"`.
struct SecretValueSpan {
  std::size_t begin = 0, end = 0;
};

// In the text "token": "abc", quotes included, the key ends at 6. The quote, colon and space after
// it are skipped and the span is 10 to 13, so the quotes around the value stay.
bool findSecretValue(std::string_view text, std::size_t at, SecretValueSpan& span) {
  std::size_t i = at;
  auto skipQuote = [&] {
    if (i < text.size() && text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"')
      i += 2;
    else if (i < text.size() && text[i] == '"')
      ++i;
  };
  auto skipSpaces = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  skipQuote();
  skipSpaces();
  if (i >= text.size() || (text[i] != ':' && text[i] != '=')) return false;
  ++i;
  skipSpaces();
  if (i >= text.size()) return false;
  // Must come before the unquoted case, whose scan stops at a backslash and would give an empty
  // span.
  if (text.compare(i, 2, "\\\"") == 0) {
    // A quoted value inside a quoted text: it ends at the next escaped quote.
    span.begin = i + 2;
    std::size_t close = text.find("\\\"", span.begin);
    span.end = close == std::string_view::npos ? text.size() : close;
    return true;
  }
  if (text[i] == '"') {
    span.begin = i + 1;
    std::size_t j = span.begin;
    while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
    // Skipping an escaped pair can step one past the end when the text stops at a backslash. A
    // value with no closing quote runs to the end of the text.
    span.end = std::min(j, text.size());
    return true;
  }
  // The caller then resumes just after the key, so keys inside the structure are still looked at.
  if (text[i] == '{' || text[i] == '[' || text[i] == '(') return false;  // a structure, not a value
  span.begin = i;
  std::size_t j = i;
  while (j < text.size() && text[j] != '&' && text[j] != ',' && text[j] != ';' && text[j] != '}' && text[j] != '"' &&
         text[j] != '\\' && !std::isspace(static_cast<unsigned char>(text[j])))
    ++j;
  span.end = j;
  return true;
}

// Entry text for a file line: a line break inside it must not start another entry.
std::string oneLogLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

}  // namespace

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void log(std::string_view tag, std::string_view message) { log(LogLevel::Info, tag, message); }

void log(LogLevel level, std::string_view tag, std::string_view message) {
  std::shared_ptr<LogSink> sink;
  {
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_capture) {
      // Recorded under g_logMutex: ~LogCapture needs that mutex to unhook itself, so the capture
      // cannot go away during the call.
      g_capture->record({std::string(tag), std::string(message), level});
      return;
    }
    // The shared_ptr copy keeps the sink alive for the write even if setLogSink replaces it
    // meanwhile.
    sink = setSinkSlot() ? setSinkSlot() : standardErrorSink();
  }
  // Outside the logger's lock: a sink that logs (its own failure) does not deadlock.
  sink->write({std::string(tag), std::string(message), level});
}

std::shared_ptr<LogSink> setLogSink(std::shared_ptr<LogSink> sink) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  // The old sink leaves with the return value, so its destructor does not run under g_logMutex.
  std::swap(setSinkSlot(), sink);
  return sink;
}

std::shared_ptr<LogSink> logSink() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  return setSinkSlot() ? setSinkSlot() : standardErrorSink();
}

std::string formatLogLine(const LogLine& line) { return line.tag + " " + line.message; }

std::string maskLogSecrets(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Text before this index is already in out. For pwd=abc x the key ends at 3 and the span is 4 to
  // 7: out becomes pwd=***, copied becomes 7, and the tail " x" is added after the loop.
  std::size_t copied = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!isLogKeyChar(text[i])) {
      ++i;
      continue;
    }
    std::size_t keyEnd = i;
    while (keyEnd < text.size() && isLogKeyChar(text[keyEnd])) ++keyEnd;
    SecretValueSpan span;
    if (isSecretLogKey(text.substr(i, keyEnd - i)) && findSecretValue(text, keyEnd, span) && span.end > span.begin) {
      out.append(text.substr(copied, span.begin - copied));
      out += "***";
      copied = span.end;
      i = span.end;
    } else {
      i = keyEnd;
    }
  }
  out.append(text.substr(copied));
  return out;
}

StreamLogSink::StreamLogSink(std::FILE* stream) : stream_(stream), masks_(::isatty(::fileno(stream)) == 1) {}

void StreamLogSink::write(const LogLine& line) {
  std::string text = formatLogLine(line);
  if (masks_) text = maskLogSecrets(text);
  text += '\n';
  std::lock_guard<std::mutex> lock(mutex_);
  std::fwrite(text.data(), 1, text.size(), stream_);
  std::fflush(stream_);
}

Result<std::shared_ptr<FileLogSink>> FileLogSink::open(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "ae");
  if (!file) return posixError(errno, "cannot open the log file " + path.string());
  return std::shared_ptr<FileLogSink>(new FileLogSink(path, file));
}

FileLogSink::~FileLogSink() { std::fclose(file_); }

void FileLogSink::write(const LogLine& line) {
  std::string text =
      std::string(logLevelName(line.level)) + " " + oneLogLine(line.tag) + " " + oneLogLine(line.message) + "\n";
  std::lock_guard<std::mutex> lock(mutex_);
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fflush(file_);
}

LogCapture::LogCapture() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  previous_ = g_capture;
  g_capture = this;
}

// Captures must end in the reverse order of their start. Ending an outer one first would unhook
// the inner one, whose own destructor would then point g_capture at a dead object.
LogCapture::~LogCapture() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_capture = previous_;
}

void LogCapture::record(LogLine line) {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.push_back(std::move(line));
}

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

// Takes no lock itself, because count locks mutex_ and a thread must not lock it twice.
bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

// A line with the fragment in both tag and message counts once; an empty fragment matches every
// line.
std::size_t LogCapture::count(std::string_view fragment) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.tag.find(fragment) != std::string::npos || l.message.find(fragment) != std::string::npos;
  }));
}

}  // namespace platform
