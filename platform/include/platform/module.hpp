#pragma once
#include <cstddef>
#include <string>

namespace platform {

// The location of the loaded library that contains the given address (a function or object of
// that library): its full file path, with symbolic links resolved. Empty when unknown.
std::string module_file(const void* address);
// The same into a buffer of `size` bytes (PATH_MAX is always enough), without allocating:
// the path's length, or 0 when unknown or when it does not fit.
std::size_t module_file(const void* address, char* out, std::size_t size);
// The directory part of a file path, without a trailing separator.
std::string directory_of(const std::string& path);

}  // namespace platform
