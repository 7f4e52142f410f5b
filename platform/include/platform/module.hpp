#pragma once
#include <string>

namespace platform {

// The location of the loaded library that contains the given address (a function or object of
// that library): its full file path, with symbolic links resolved. Empty when unknown.
std::string module_file(const void* address);
// The directory part of a file path, without a trailing separator.
std::string directory_of(const std::string& path);

}  // namespace platform
