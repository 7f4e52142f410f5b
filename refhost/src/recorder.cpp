/*
 * Turns host calls into text lines and counts them, so that one chosen call can be made to throw a
 * platform::HostError. call and created build a line and hand it to commit, while count_call only
 * counts. While aside_ is above zero, nothing is counted or kept. fail_at arms one failure a given
 * number of counted calls ahead, and it fires only once.
 */
#include "refhost/recorder.hpp"

namespace refhost {

std::size_t Recorder::call(std::string_view object, std::string_view op, std::string_view args) {
  std::string line;
  // The three extra characters are the dot and the two parentheses.
  line.reserve(object.size() + op.size() + args.size() + 3);
  line.append(object).append(".").append(op).append("(").append(args).append(")");
  return commit(std::move(line));
}

void Recorder::created(std::string_view label) { commit("new " + std::string(label)); }

std::size_t Recorder::count_call() {
  if (aside_ > 0) return kNoLine;
  ++calls_;
  if (fail_call_ && calls_ == *fail_call_) {
    fail_call_.reset();
    throw platform::HostError(fail_code_, fail_description_);
  }
  return kNoLine;
}

std::size_t Recorder::commit(std::string line) {
  if (aside_ > 0) return kNoLine;
  ++calls_;
  if (fail_call_ && calls_ == *fail_call_) {
    fail_call_.reset();
    if (recording) lines_.push_back(line + " -> fails");
    throw platform::HostError(fail_code_, fail_description_);
  }
  if (!recording) return kNoLine;
  lines_.push_back(std::move(line));
  return lines_.size() - 1;
}

void Recorder::result(std::size_t line, std::string_view text) {
  if (line < lines_.size()) lines_[line].append(" -> ").append(text);
}

void Recorder::note(std::string text) {
  if (recording && aside_ == 0) lines_.push_back(std::move(text));
}

void Recorder::fail_at(std::uint64_t k, std::int32_t code, std::string description) {
  // The count starts from the calls already made: with calls_ at 5, fail_at(1, ...) makes the
  // sixth counted call, the very next one, throw.
  fail_call_ = calls_ + k;
  fail_code_ = code;
  fail_description_ = std::move(description);
}

std::string Traced::quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

}  // namespace refhost
