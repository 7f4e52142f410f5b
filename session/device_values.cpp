// The device's values in the host: its parameters and table rows, read as a frame reads them
// when it connects.
#include "device_values.hpp"

#include "refhost/device_profile.hpp"
#include "run_view.hpp"

namespace ddhost {

void read_device_values(Session& s, Online& online) {
  auto& host = s.host;
  auto& master = online.master();
  // The guard lives until the function returns, so every transfer below runs under it.
  const refhost::HartMaster::Mute quiet(master);
  auto read = [&](std::int32_t transaction) {
    auto t = master.transfer(refhost::profile::kReadParameterCommand, transaction);
    // A failed transfer, or one with a nonzero communication status or response code, leaves the
    // host's values as they were and raises nothing; the next index is still read.
    if (t.failed || t.comm_status != 0 || t.response_code != 0) return;
    for (const auto& f : t.reply)
      if (f.name != "response_code" && f.name != "device_status") host.set_value(f.name, f.value);
  };
  // Each index is put in the host before its read, so the transaction fetches that element; the
  // table rows go by the indices of the first column.
  for (std::int32_t n : array_indices(s, std::string(refhost::profile::kParameterArray))) {
    host.set_value(refhost::profile::kParameterIndex, platform::Variant::i16(static_cast<std::int16_t>(n)));
    read(refhost::profile::kParameterTransaction);
  }
  for (std::int32_t n : array_indices(s, std::string(refhost::profile::kTableColumns[0]))) {
    host.set_value(refhost::profile::kTableIndex, platform::Variant::i16(static_cast<std::int16_t>(n)));
    read(refhost::profile::kTableTransaction);
  }
}

}  // namespace ddhost
