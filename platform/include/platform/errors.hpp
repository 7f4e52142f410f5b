#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// Status codes of the platform, in the usual 32-bit form (negative = failure).
namespace status {
inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kFalse = 1;
inline constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005u);
inline constexpr std::int32_t kNotImplemented = static_cast<std::int32_t>(0x80004001u);
inline constexpr std::int32_t kInvalidArg = static_cast<std::int32_t>(0x80070057u);
inline constexpr std::int32_t kPointer = static_cast<std::int32_t>(0x80004003u);
inline constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002u);
inline constexpr std::int32_t kClassNotAvailable = static_cast<std::int32_t>(0x80040111u);
inline constexpr std::int32_t kClassNotRegistered = static_cast<std::int32_t>(0x80040154u);
inline constexpr std::int32_t kResourceNotFound = static_cast<std::int32_t>(0x80070716u);
inline constexpr std::int32_t kTypeMismatch = static_cast<std::int32_t>(0x80020005u);
inline constexpr std::int32_t kOverflow = static_cast<std::int32_t>(0x800A0006u);
inline constexpr std::int32_t kDivisionByZero = static_cast<std::int32_t>(0x800A000Bu);
inline constexpr std::int32_t kNotFound = static_cast<std::int32_t>(0x80070490u);
}  // namespace status

std::string format_status(std::int32_t code);  // "0x80070057"

// The error types cross the boundary between host and component: their type information lives
// once, in the platform library (each has a key function there, and default visibility even
// where the component hides its own symbols), so that a catch in the host matches a throw in
// the component with any standard library.
#define PLATFORM_SHARED_TYPE __attribute__((visibility("default")))

// Base of every error that crosses a boundary of the platform.
class PLATFORM_SHARED_TYPE Error : public std::runtime_error {
 public:
  Error(std::int32_t code, const std::string& what) : std::runtime_error(what), code_(code) {}
  ~Error() override;
  std::int32_t code() const noexcept { return code_; }

 private:
  std::int32_t code_;
};

// A host call that failed. The component never catches it: it ends the whole request.
class PLATFORM_SHARED_TYPE HostError : public Error {
 public:
  HostError(std::int32_t code, const std::string& description)
      : Error(code, description + " (" + format_status(code) + ")"), description_(description) {}
  ~HostError() override;
  const std::string& description() const noexcept { return description_; }

 private:
  std::string description_;
};

// An error raised by the component itself: code, source and description.
class PLATFORM_SHARED_TYPE ComponentError : public Error {
 public:
  ComponentError(std::int32_t code, std::string source, std::string description)
      : Error(code, source + ": " + description + " (" + format_status(code) + ")"),
        source_(std::move(source)),
        description_(std::move(description)) {}
  ~ComponentError() override;
  const std::string& source() const noexcept { return source_; }
  const std::string& description() const noexcept { return description_; }

 private:
  std::string source_;
  std::string description_;
};

}  // namespace platform
