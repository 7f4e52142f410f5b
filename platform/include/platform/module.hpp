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
// The path the library was loaded under, made absolute from the current directory when the
// loader knows it by a relative one; links are left as they are (no system call for a library
// loaded by its full path). Empty when unknown.
std::string module_path(const void* address);
// The file a path names, with every link resolved; the path itself when that fails.
std::string real_file(const std::string& path);
// The directory part of a file path, without a trailing separator.
std::string directory_of(const std::string& path);

}  // namespace platform
