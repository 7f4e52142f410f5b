#pragma once
// The page's files, built into ddhost (see embed_assets.cmake): nothing is fetched when the
// page runs.
#include <cstddef>
#include <span>
#include <string_view>

namespace ddhost::serve {

struct Asset {
  std::string_view path;  // "/app.js"
  std::string_view content_type;
  const unsigned char* data;
  std::size_t size;
};

std::span<const Asset> page_assets();

}  // namespace ddhost::serve
