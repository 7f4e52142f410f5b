// Fuzz target: data-set files. Malformed input must end in a clear error; a file that is taken
// must write back as the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dataset/data_set.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  namespace ds = ddhost::dataset;
  try {
    const auto set = ds::parse_data_set(text, "fuzz");
    const auto written = ds::to_json(set);
    if (ds::to_json(ds::parse_data_set(written, "fuzz again")) != written) std::abort();
  } catch (const ds::DataSetError&) {
  }
  return 0;
}
