#pragma once
// How ddhost run shows a method run: a transcript a person follows as it happens, a summary at
// the end, and the run as JSON.
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "refhost/host.hpp"
#include "refhost/json.hpp"
#include "session.hpp"

namespace ddhost {

// How a run names the link it ran on: "simulated" for the simulated transmitter (sim:), else
// the link's URL.
std::string run_link_name(const std::string& url);

// The element indices of an array of the description, in order.
std::vector<std::int32_t> array_indices(Session& s, const std::string& array);

class RunView {
 public:
  RunView(Session& s, std::string method, std::string link, bool terminal)
      : s_(s), method_(std::move(method)), link_(std::move(link)), terminal_(terminal),
        messages_before_(s.host.messages().size()) {}
  // One event, as it happens.
  void print(const refhost::RunEvent& e, std::ostream& out);
  // What was saved, which abort methods ran, the messages.
  void summary(std::ostream& out);
  // The run in the schema of "ddhost run --json".
  refhost::Json json();
  // One event in that schema.
  refhost::Json event_json(const refhost::RunEvent& e);

 private:
  std::string unit_of(const std::string& variable);
  std::string enum_text(const std::string& variable, const platform::Variant& value);
  std::string fields(const std::vector<refhost::FieldValue>& fields);
  std::string shown(const std::string& name, const platform::Variant& value, bool typed);
  refhost::Json variant_json(const std::string& name, const platform::Variant& value);
  std::vector<std::string> run_messages();
  std::int32_t transaction_of(const refhost::RunEvent& e);

  Session& s_;
  std::string method_, link_;
  bool terminal_;
  std::size_t messages_before_;  // the log's lines from before the run are not the run's
  int exchanges_ = 0;
  bool bar_open_ = false;  // the last line on the terminal is the progress bar
  std::map<std::string, std::string> units_;
};

}  // namespace ddhost
