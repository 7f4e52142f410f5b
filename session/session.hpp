#pragma once
// One run of ddhost: the loaded component driven by a reference host, with every item
// registered.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "usage.hpp"
#include "loader.hpp"
#include "history_recording.hpp"
#include "refhost/host.hpp"

namespace ddhost {

struct OnlineRoutes;

class Session {
 public:
  // Registers the component with a fresh host. The host keeps no trace of the calls: a command
  // that shows them switches the recorder on.
  explicit Session(const std::string& library);
  // Sets host values; every name must be a registered variable, and every value of its type
  // (see typed), unless `checked` says another session has checked them: the check computes the
  // variables, which a traced request must not find done already.
  void apply(const std::vector<Setting>& settings, bool checked = false);
  // `value` as the host keeps variable `name`: a text for a text or a date, a number for any other
  // (a whole number within the type's range for an integer, within single precision for a real).
  // Anything else is a UsageError that names the variable and `shown`, the value as typed.
  platform::Variant typed(const std::string& name, const platform::Variant& value, const std::string& shown);
  // Why the device could not be sent `value` as variable `name`: a text longer than its size,
  // or with characters packed ASCII cannot carry when a universal command carries it; empty
  // when it can.
  std::string unsendable_text(const std::string& name, const platform::Variant& value);
  // The registered item of that name; a usage error for any other name (the component itself
  // ignores unknown names, so the command line has to tell the user).
  host::Ptr<refhost::RefItem> require(const std::string& name, std::int32_t kind = -1);

  // The variables whose values the component reads to describe `name` (its write condition,
  // bounds, unit, format), other than `name` itself.
  std::set<std::string> operands(const std::string& name);

  Component component;
  refhost::RefHost host;
  // The variables' routes over the description's commands (online.hpp), once found.
  std::shared_ptr<OnlineRoutes> routes;
  // Where the changes this session makes are recorded, and what asks for them.
  std::shared_ptr<HistorySettings> history = std::make_shared<HistorySettings>(history_settings());

 private:
  std::optional<std::set<std::string>> packed_;  // the variables universal commands carry
};

}  // namespace ddhost
