#pragma once
// ddhost online: the session's HART master on a link to a device (the simulated transmitter by
// default, kept in a state file with --device FILE; any link with --link URL), reads and writes
// of variables through the commands that carry them, and a log of the frames (--frames).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/file_lock.hpp"
#include "links/factory.hpp"
#include "refhost/hart_master.hpp"
#include "exit_status.hpp"
#include "history_recording.hpp"
#include "session.hpp"
#include "simdevice/device.hpp"

namespace ddhost {

// What an online command says of its device beyond the link's URL.
struct OnlineOptions {
  bool frames = false;          // --frames: every frame shown
  Addressing addressing = {};   // --address or --tag, in place of the address in the URL
  // --pcap FILE: the session's traffic as a capture file, written whole when the session ends,
  // also when it fails (a target that cannot be written is refused before anything is sent).
  std::string pcap = {};
  // The device is found first, and one this component does not describe is refused.
  bool require_described = true;
  // Changes the simulated transmitter's state first (kept in its file, if any).
  std::function<void(simdevice::State&)> prepare = {};
  // A download that was killed left a recovery record: the user is told how to give it back.
  bool offer_recovery = true;
};

// The command that carries each variable, as the description's commands give it: found once
// per session (they do not change while the component is loaded), whatever Online asks.
struct OnlineRoutes {
  struct Route {
    std::int32_t command = -1;
    std::int32_t transaction = -1;
    std::string index_variable;  // set to `index` before the send
    std::int32_t index = 0;
  };
  std::map<std::string, Route> read, write;
  // The description's commands in registration order, and how many of them have been looked at:
  // routes are found as far as a look-up needs them (a read of one variable looks at the
  // commands up to the first that carries it).
  std::vector<std::string> commands;
  std::size_t commands_seen = 0;
};

// The key file and the key log of secured links (--psk-file, --keylog), for every link this
// process opens: the key file "" is the default one; a key log "" keeps none.
struct SecureLinkFiles {
  std::string psk_file, keylog;
};
SecureLinkFiles& secure_link_files();
// -v: what a link reports beyond its failures (a server's warning, the inactivity timer it set,
// every session in use, the secured session's suite) goes to standard error.
bool& link_notices_shown();
// Told each line of a secured session's secrets: kept in the key log, written whole (mode 0600)
// with each line; warns once that whoever holds the file can read the captured sessions.
void keep_keylog_line(const std::string& line);

class Online {
 public:
  // Connects the session's host to a simulated device: the factory state, or the one kept in
  // `device_file` (a damaged file is refused). Every change of the device is kept there, and
  // the file is locked against other commands for as long as this lives. `prepare`, when given,
  // changes the state first (and the change is kept in the file).
  // A download that was killed left a recovery record: unless `offer_recovery` is false, the
  // user is told on standard error how to give the device back what it held.
  Online(Session& session, const std::optional<std::string>& device_file, bool frames, const Addressing& addressing = {},
         const std::function<void(simdevice::State&)>& prepare = {}, bool offer_recovery = true);
  // Connects the session's host to the device a link URL names (sim: as above), as the
  // options say.
  Online(Session& session, const links::LinkUrl& url, const OnlineOptions& options);
  // Connects the session's host to the device at the end of a link (at this polling address);
  // the host keeps the link, and the link what it talks to, as long as the session lives.
  // Unless told otherwise, the device is found first, and one this component does not describe
  // is refused (OnlineError, naming its maker and device type) before anything is written.
  Online(Session& session, std::unique_ptr<hart::FrameLink> link, bool frames, const Addressing& addressing = {},
         bool require_described = true);
  ~Online();
  Online(const Online&) = delete;
  Online& operator=(const Online&) = delete;
  refhost::HartMaster& master() { return link_->master(); }
  // The device's history: told of every transfer that changes the device.
  HistoryRecorder* history() { return history_.get(); }
  // Where the link goes ("simulated transmitter (factory state)", "hart-ip://...").
  std::string where() { return link_->master().link().describe(); }

  // Reads a variable from the device through the command that carries it; throws a clear
  // error when the device refuses or the exchange fails.
  void read(const std::string& name);
  // Checks type, range and write access as the component describes them now, then writes
  // through the command that carries the variable. Throws, saying why, when the value is
  // refused here (nothing sent) or by the device.
  void write(const std::string& name, const std::string& value_text);
  // The same checks and exchange for a value already typed, without reading its operands from
  // the device first (the caller holds them). `shown` is the value as the user gave it.
  // A warning of the device (a response code of a warning kind: it took the value, perhaps
  // another one, which the host then holds) is returned in words; empty when there was none.
  // Without `checked`, the value goes as it is (an edit action's value: the device decides).
  std::string put(const std::string& name, const platform::Variant& value, const std::string& shown, bool checked = true);
  // The variables a command of the description writes to the device (not the index variables
  // that select a parameter).
  std::vector<std::string> device_variables();
  // The access codes in force for the device (the component's settings).
  const settings::AccessCodes& access_codes();
  // Whether a command's response code is of a warning kind in the command's table.
  bool is_warning(std::int32_t command, std::int32_t code);
  // What the device holds now of what a transfer may leave changed, read through its commands, as
  // "access code N (user code), parLinearisation 242 \"...\", parLevelUllageMode 0 \"...\"", N the
  // code in the unlock variable and its level named by the access-code settings in force.
  std::string left_state();
  // The value a user typed for the variable: a number, a text, or an enumeration's label
  // ("ft", "feet") as well as its number. Throws OnlineError naming the allowed values.
  platform::Variant parse_value(const std::string& name, const std::string& value_text);
  // The checks of put without the exchange: write access, and (with `bounds`) range and
  // enumeration as the component describes them under the host's values now. Throws
  // OnlineError saying why, with the bound's unit and the variable it comes from.
  void check(const std::string& name, const platform::Variant& value, const std::string& shown, bool bounds = true);
  // Device status bytes: of the first reply and of the latest.
  std::optional<std::uint8_t> first_status, last_status;
  // The bits a device reports in one reply only (the cold start), from any reply since the last
  // call (command 0's that found the device included); taken, they are no longer held.
  std::uint8_t take_reported_once() { return reported_once_->exchange(0); }
  // Whether a command of the description reads the variable.
  bool readable(const std::string& name);
  // The variables whose values replies have brought since this was last cleared.
  std::set<std::string> received;
  // Reads from the device the values that the variable's attributes depend on (its write
  // condition, bounds, format), so that they follow the device as it is.
  void refresh_operands(const std::string& name);

 private:
  std::shared_ptr<std::atomic<std::uint8_t>> reported_once_ = std::make_shared<std::atomic<std::uint8_t>>(0);
  using Route = OnlineRoutes::Route;
  // --pcap FILE: the capture the link records into, written to FILE when this ends (the link
  // closed first, so that a TCP connection's close is in it), however the session went.
  class CaptureFile {
   public:
    CaptureFile() = default;
    CaptureFile(std::shared_ptr<hart::pcap::Capture> capture, std::string path)
        : capture_(std::move(capture)), path_(std::move(path)) {}
    CaptureFile(CaptureFile&&) noexcept = default;
    CaptureFile& operator=(CaptureFile&&) noexcept = default;
    ~CaptureFile();
    hart::FrameLink* link = nullptr;

   private:
    std::shared_ptr<hart::pcap::Capture> capture_;
    std::string path_;
  };
  // The simulated device's state file locked, then its link (in this order), and the capture.
  struct Opened {
    files::FileLock lock;
    std::unique_ptr<hart::FrameLink> link;
    CaptureFile capture = {};
  };
  static Opened open_simulated(Session& session, const std::optional<std::string>& device_file,
                               const std::function<void(simdevice::State&)>& prepare, bool offer_recovery,
                               const std::shared_ptr<hart::pcap::Capture>& capture = {});
  static Opened open(Session& session, const links::LinkUrl& url, const OnlineOptions& options);
  Online(Session& session, Opened opened, bool frames, const Addressing& addressing, bool require_described);
  Route route(const std::string& name, bool for_write);
  // The routes found so far (those of the arrays at least); the next command's added to them, or
  // false when every command has been looked at.
  OnlineRoutes& routes();
  bool add_next_command_routes();
  refhost::Transfer send(std::int32_t command, std::int32_t transaction, const std::string& about);
  std::string quoted_response(std::int32_t command, std::int32_t code);
  std::vector<std::string> request_variables(std::int32_t command, std::int32_t transaction);

  // Response-code kinds of a command's table that are warnings.
  static constexpr std::int32_t kMiscellaneousWarning = 1, kDataEntryWarning = 2;
  std::optional<settings::AccessCodes> codes_;
  files::FileLock lock_;  // first: held while the device is in use
  CaptureFile capture_;   // written before the lock is given up
  Session& session_;
  refhost::MasterLink* link_ = nullptr;  // owned by the host
  std::unique_ptr<HistoryRecorder> history_;
};

// The value a user typed for a variable, in its type: a text that the wire can carry, or a
// number that fits. A UsageError naming the variable otherwise; nothing is sent.
platform::Variant typed_value(Session& session, const std::string& name, const std::string& value_text);
// Where a variable's lower and upper bounds come from: the variable the component read for each,
// empty for a constant bound.
std::pair<std::string, std::string> bound_sources(Session& session, const std::string& name);
// A numeric value that lies outside the bounds the component describes under the host's values
// now: which bound, the bound with its unit, and the variable it comes from (with its label).
struct BoundBreach {
  std::string name;
  platform::Variant value;
  bool below = false;
  platform::Variant bound;
  std::string unit;
  std::string from, from_label;  // empty for a constant bound
  // "above the upper bound 10 m (from parAbsMaxMessDist "Max. distance")"
  std::string text() const;
};
std::optional<BoundBreach> outside_bounds(Session& session, const std::string& name, const platform::Variant& value);
// The same for each of `names` (in order) under `values` held by the host instead of its own;
// the host's values are as they were afterwards.
std::vector<BoundBreach> outside_bounds_under(Session& session,
                                              const std::vector<std::pair<std::string, platform::Variant>>& values,
                                              const std::vector<std::string>& names);
// Whether a capture (--pcap) could not be written at the end of a session: the command then
// fails, whatever else it did.
bool capture_unwritten();

// "Acme (17)", or "maker 24576 (not in the manufacturers table)".
std::string maker_text(std::uint16_t code);
// Whether this component describes the device that identified itself so (its maker and one of
// its device types; in universal revision 7 the expanded device type may carry the maker's
// code in its high byte).
bool describes(Session& session, const hart::Identity& id);
// Why not, for messages: "this component describes maker Acme (17), device type 18".
std::string described_text(Session& session);

// What `ddhost identify` shows of the device at the end of the online's link: what command 0
// says (by its universal revision), the tag and long tag, and whether this component describes it.
std::string identify_text(Session& session, Online& online);

// The access codes the simulated device compares with: the component's settings file (named by
// the environment, or beside the library), else the defaults.
settings::AccessCodes simulator_access_codes(const std::string& library);

}  // namespace ddhost
