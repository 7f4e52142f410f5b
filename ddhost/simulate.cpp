// ddhost simulate: the simulated transmitter served over HART-IP (TCP and UDP) and on a serial
// line or a pseudo-terminal, until SIGINT or SIGTERM.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <memory>

#include "commands.hpp"
#include "files/atomic_file.hpp"
#include "files/file_lock.hpp"
#include "hart/codec.hpp"
#include "hart/frame.hpp"
#include "links/quiet_log.hpp"
#include "links/secure.hpp"
#include "links/server.hpp"
#include "settings/access_codes.hpp"
#include "online.hpp"
#include "simdevice/state_file.hpp"

namespace ddhost {

namespace {

// The command line's choices, filled by add_simulate's options and read once by run_simulate. An
// empty hart_ip with neither pty nor serial still serves HART-IP, on the default address.
struct SimulateOptions {
  std::string hart_ip;        // ADDRESS[:PORT]
  bool pty = false;
  std::string serial;         // a serial port
  std::string device;         // the state file of the transmitter
  std::vector<std::string> multidrop;  // N[=FILE]
  // The option checks it from 1 to 64, so the server is never asked for zero sessions.
  std::size_t max_sessions = 8;
  bool other_device = false;
  bool verbose = false;
  std::vector<std::string> answer_first;  // COMMAND=CODE[,CODE...]
  std::string psk_file;                   // secured sessions only, with these keys
  std::string keylog;                     // the secured sessions' secrets
  std::string audit_log;                  // the audit log of secured sessions, written whole at each end
  // Only "1.2" lowers the version, to 12; any other text counts as 13, and the option admits only
  // "1.2" and "1.3".
  std::string tls = "1.3";                // the highest TLS version taken
};

// "130=33,34": command 130's next two requests answered 33, then 34.
std::pair<std::uint8_t, std::vector<std::uint8_t>> answer_first_codes(const std::string& text) {
  // Every refusal names the whole --answer-first text, so with several given the user sees which
  // one failed.
  auto refuse = [&](const std::string& why) -> UsageError { return UsageError("--answer-first " + text + ": " + why); };
  auto byte = [&](const std::string& part, const std::string& what) {
    // Length and digits are checked before std::stoi, so stoi cannot throw or overflow here; "256"
    // passes the length test and is refused by the > 255 test.
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos || std::stoi(part) > 255)
      throw refuse(what + " \"" + part + "\" is not 0 to 255");
    return static_cast<std::uint8_t>(std::stoi(part));
  };
  const auto eq = text.find('=');
  if (eq == std::string::npos) throw refuse("give COMMAND=CODE[,CODE...], for example 130=33,34");
  const auto command = byte(text.substr(0, eq), "the command");
  std::vector<std::uint8_t> codes;
  // Each comma-separated part is one code. On the last part find gives npos, and substr takes the
  // rest of the text. "130=33,34" gives command 130 and codes {33, 34}; "130=" or "130=33," leaves
  // an empty part, which byte refuses.
  for (std::size_t at = eq + 1;;) {
    const auto comma = text.find(',', at);
    codes.push_back(byte(text.substr(at, comma - at), "the response code"));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return {command, codes};
}

// One writer of a state file at a time: the lock every command that keeps the file takes
// (files/file_lock.hpp, which a link to the file shares with its target), held for as long as the
// server runs. The simulator does not wait for it: another command holding the file is refused.
files::FileLock lock_state(const std::string& path) {
  try {
    // A zero wait: the lock is taken now or not at all.
    return files::FileLock(path, std::chrono::milliseconds(0));
  } catch (const files::FileError& e) {
    // A file already held becomes an OnlineError for the command line, not a file error.
    throw OnlineError(e.what());
  }
}

// A transmitter on the line: its device, where its state is kept, and the lock on that file.
struct Transmitter {
  std::shared_ptr<simdevice::Device> device;
  std::string file;
  files::FileLock lock;
  // The polling address the transmitter answers at, read back from its state after any override.
  std::uint8_t address = 0;
};

Transmitter make_transmitter(const settings::AccessCodes& codes, const std::string& file, std::optional<std::uint8_t> address,
                             std::uint32_t device_id) {
  Transmitter t;
  t.file = file;
  // The lock is taken before the state is loaded, so the file is read only once it is held.
  // Without a file nothing is locked and the factory state lives in memory only.
  if (!file.empty()) t.lock = lock_state(file);
  auto state = file.empty() ? simdevice::State::factory() : simdevice::load_state(file);
  // Only the extra transmitters of --multidrop pass an address. It overrides both the polling
  // address and the device id kept in their state, while the first transmitter keeps whatever its
  // file holds.
  if (address) {
    state.parameters[simdevice::number::kCommAddress] = static_cast<double>(*address);
    state.parameters[simdevice::number::kDeviceIdNumber] = static_cast<double>(device_id);
  }
  t.device = std::make_shared<simdevice::Device>(codes, std::move(state));
  t.device->set_device_id(device_id);
  const auto polling = t.device->value(simdevice::number::kCommAddress);
  // A polling address that is not a number in the state counts as 0.
  t.address = static_cast<std::uint8_t>(std::holds_alternative<double>(polling) ? std::get<double>(polling) : 0);
  if (!file.empty()) {
    // Saves the whole state at every change; run_simulate later wraps this callback with its
    // change counter and still calls it.
    t.device->on_change = [file](const simdevice::State& s) { simdevice::save_state(file, s); };
    // The overridden address and id are written at once, so the file agrees with the device before
    // any change.
    if (address) simdevice::save_state(file, t.device->state());
  }
  return t;
}

// A device of another maker (universal revision 7) that this component does not describe: it
// tells who it is (commands 0 and 13) and answers every other command "not implemented".
links::Responder other_maker_device() {
  // The manufacturer code is masked to its low six bits before it enters the unique id.
  const hart::UniqueId id{.manufacturer = 41 & 0x3F, .device_type = 0x4D, .device_id = 0x0B0C0D};
  return [id](std::span<const std::uint8_t> request) -> std::vector<std::uint8_t> {
    hart::FrameView f;
    try {
      f = hart::decode(request);
    } catch (const hart::FrameError&) {
      return {};
    }
    if (f.type != hart::FrameType::Request) return {};
    // A long-address frame is answered only when it names this id. A short-address frame is
    // answered only for command 0 at polling address 0, so the device can be found by polling.
    const bool for_me = f.address.is_long ? f.address.same_device(hart::Address::long_address(id))
                                          : (f.command == 0 && f.address.polling == 0);
    // An empty reply lets the next device on the list answer, or leaves the request unanswered.
    if (!for_me) return {};
    hart::Frame reply{.type = hart::FrameType::Reply, .address = f.address, .command = f.command};
    // The reply never claims burst mode, whatever the request's address carried.
    reply.address.burst = false;
    if (f.command == 0) {
      // The identity reply of command 0. The expanded type bytes here match the device_type 0x4D
      // of the id above, and the last three id bytes 0x0B 0x0C 0x0D match its device_id.
      reply.data = {254, 0xE0, 0x4D,  // expanded device type 0xE04D
                    5, 7, 3, 1, (2 << 3) | 0, 0x00, 0x0B, 0x0C, 0x0D,
                    5, 4, 0x00, 0x07,  // response preambles, highest device variable, configuration change counter
                    0x00,              // extended device status
                    0x00, 41,          // manufacturer 41
                    0x00, 41,          // private label distributor
                    1};                // device profile: process automation
    } else if (f.command == 13) {
      // Command 13's 21 bytes: a packed tag in bytes 0 to 5, a packed descriptor in 6 to 17, and a
      // date in 18 to 20.
      reply.data.resize(21);
      hart::codec::pack_ascii(std::span(reply.data).first(6), "OTHER 01");
      hart::codec::pack_ascii(std::span(reply.data).subspan(6, 12), "NOT DESCRIBED");
      hart::codec::put_date(std::span(reply.data).subspan(18, 3), {.day = 1, .month = 6, .year = 2024});
    } else {
      // Every command other than 0 and 13 is refused with a reply, not silence, so the host sees
      // the refusal.
      reply.response_code = 64;  // command not implemented
    }
    return hart::encode(reply, 5);
  };
}

// "ADDRESS[:PORT]" or "[ADDRESS]:PORT"; the port 5094 when none is given.
std::pair<std::string, std::uint16_t> listen_address(const std::string& text) {
  std::string host = text, port;
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string::npos) throw UsageError("--hart-ip " + text + ": the bracketed address is not closed");
    host = text.substr(1, close - 1);
    if (close + 1 < text.size()) {
      // After the closing bracket only ":PORT" is allowed; "[::1]x" is refused.
      if (text[close + 1] != ':') throw UsageError("--hart-ip " + text + ": only :PORT may follow the address");
      port = text.substr(close + 2);
    }
  } else if (const auto colon = text.rfind(':'); colon != std::string::npos && text.find(':') == colon) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (host.empty()) host = "127.0.0.1";
  if (port.empty()) return {host, 5094};
  // The digits and length are checked before std::stoul, so it cannot throw; "99999" passes them
  // and is refused by the range test.
  if (port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5 || std::stoul(port) > 65535)
    throw UsageError("--hart-ip " + text + ": the port \"" + port + "\" is not 0 to 65535");
  return {host, static_cast<std::uint16_t>(std::stoul(port))};
}

int run_simulate(const std::string& library, const SimulateOptions& o) {
  // HART-IP is served when asked for, or when no serial line is asked for. --pty alone therefore
  // serves the serial line only, and --pty with --hart-ip serves both.
  const bool serve_hart_ip = !o.hart_ip.empty() || (!o.pty && o.serial.empty());
  const bool serve_serial = o.pty || !o.serial.empty();
  if (o.pty && !o.serial.empty()) throw UsageError("--pty and --serial: one serial line at a time");
  if (!o.multidrop.empty() && !serve_serial) throw UsageError("--multidrop: needs a serial line (--pty or --serial PATH)");
  // The device of another maker replaces the simulated transmitter, so options that configure that
  // transmitter make no sense with it.
  if (o.other_device && (!o.device.empty() || !o.multidrop.empty() || !o.answer_first.empty()))
    throw UsageError("--other-device: serves that device alone; it takes no --device or --multidrop");

  // Logging never holds up serving: a standard error nobody reads loses lines, counted.
  auto quiet = std::make_shared<links::QuietLog>();
  // All output goes through the quiet log, so a blocked standard error cannot stall the server
  // loop.
  auto log = [quiet](const std::string& line) { quiet->line("ddhost simulate: " + line); };
  std::vector<Transmitter> transmitters;
  std::vector<links::Responder> devices;
  if (o.other_device) {
    devices.push_back(other_maker_device());
  } else {
    const auto codes = simulator_access_codes(library);
    // The first transmitter keeps the address and id its state file holds, or the factory ones.
    transmitters.push_back(make_transmitter(codes, o.device, std::nullopt, simdevice::kIdentity.device_id));
    for (const auto& drop : o.multidrop) {
      const auto eq = drop.find('=');
      const auto number = drop.substr(0, eq);
      // The text before "=" must be one or two digits from 0 to 63. A drop without "=" takes the
      // whole text as the number and keeps its state in memory.
      if (number.empty() || number.size() > 2 || number.find_first_not_of("0123456789") != std::string::npos || std::stoi(number) > 63)
        throw UsageError("--multidrop " + drop + ": the polling address \"" + number + "\" is not 0 to 63");
      const auto address = static_cast<std::uint8_t>(std::stoi(number));
      const auto file = eq == std::string::npos ? std::string() : drop.substr(eq + 1);
      // Two transmitters cannot share a state file, each of which is also locked. The first
      // transmitter's --device file is compared as well, and in-memory transmitters (empty file)
      // never clash.
      for (const auto& t : transmitters) {
        if (!file.empty() && t.file == file) throw UsageError("--multidrop " + drop + ": " + file + " keeps another transmitter already");
      }
      // The device id is the base id plus the address plus one: a drop at address 0 gets base+1,
      // so it never repeats the first transmitter's id.
      transmitters.push_back(make_transmitter(codes, file, address, simdevice::kIdentity.device_id + address + 1));
    }
    // Addresses are checked only once all transmitters exist, because the first one's address
    // comes from its file and may equal a --multidrop address.
    for (std::size_t i = 0; i < transmitters.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (transmitters[i].address == transmitters[j].address)
          throw UsageError("--multidrop: two transmitters at polling address " + std::to_string(transmitters[i].address));
    // The queued response codes go to the first transmitter only.
    for (const auto& given : o.answer_first) {
      auto [command, codes] = answer_first_codes(given);
      transmitters.front().device->answer_first(command, std::move(codes));
    }
    for (const auto& t : transmitters) {
      auto device = t.device;
      // With --verbose, only frames that got a reply are logged, so requests for other
      // transmitters on the line stay out of the log.
      devices.push_back([device, verbose = o.verbose, log](std::span<const std::uint8_t> request) {
        auto reply = device->answer(request);
        if (verbose && !reply.empty()) log("> " + hart::hex(request) + "\n                  < " + hart::hex(reply));
        return reply;
      });
    }
  }

  // Every change of a transmitter's state counts, for the audit log's "configuration changed".
  auto changes = std::make_shared<std::atomic<std::uint64_t>>(0);
  // Each transmitter's save-on-change callback is kept in keep and called after the counting.
  for (auto& t : transmitters) {
    auto keep = t.device->on_change;
    // The state at start, the reference the first change is compared with.
    auto before = std::make_shared<simdevice::State>(t.device->state());
    t.device->on_change = [keep, changes, before](const simdevice::State& state) {
      // The cold-start flag, reported once, is no change of the configuration.
      auto now = state;
      now.cold_start = before->cold_start;
      if (now != *before) ++*changes;
      *before = state;
      if (keep) keep(state);
    };
  }
  links::HartIpServerSettings secured;
  if (!o.psk_file.empty()) {
    try {
      // Key-file or module errors surface now as an OnlineError, before any port is opened.
      secured.keys = std::make_shared<const links::secure::Keys>(links::secure::read_key_file(o.psk_file));
      (void)links::secure::module();  // a missing module is told now, not at the first client
    } catch (const std::runtime_error& e) {
      throw OnlineError(std::string("--psk-file: ") + e.what());
    }
    secured.tls_max_version = o.tls == "1.2" ? 12 : 13;
    // The audit reads the shared counter, which every transmitter's callback increments.
    secured.configuration_changes = [changes] { return changes->load(); };
    auto audit = std::make_shared<std::string>();
    // Every audit line is logged. With --audit-log, the whole log so far is rewritten atomically
    // at each line. A write failure is only logged, and serving goes on.
    secured.audit = [audit, log, path = o.audit_log](const std::string& line) {
      log("audit: " + line);
      if (path.empty()) return;
      *audit += line + "\n";
      try {
        files::write_atomically(path, *audit, true);
      } catch (const files::FileError& e) {
        log(std::string("--audit-log: ") + e.what());
      }
    };
    if (!o.keylog.empty()) {
      log("--keylog " + o.keylog + ": the secrets of the secured sessions go there; anyone who holds it can read their captures");
      auto lines = std::make_shared<std::string>();
      // Like the audit log: the file is rewritten whole at each line, and a failure is logged
      // without stopping the server.
      secured.keylog = [lines, log, path = o.keylog](const std::string& line) {
        *lines += line + "\n";
        try {
          files::write_atomically(path, *lines, true);
        } catch (const files::FileError& e) {
          log(std::string("--keylog: ") + e.what());
        }
      };
    }
  } else if (!o.keylog.empty() || !o.audit_log.empty()) {
    throw UsageError("--keylog and --audit-log: secured sessions only, give --psk-file FILE");
  }
  links::ServerLoop loop;
  std::unique_ptr<links::HartIpServer> hart_ip;
  std::unique_ptr<links::SerialServer> serial;
  try {
    if (serve_hart_ip) {
      auto [host, port] = listen_address(o.hart_ip);
      // The secured settings are carried over field by field. The responder asks each device in
      // list order and returns the first non-empty reply, or an empty one when none answers.
      hart_ip = std::make_unique<links::HartIpServer>(
          loop, links::HartIpServerSettings{.address = host,
                                            .port = port,
                                            .max_sessions = o.max_sessions,
                                            .log = log,
                                            .keys = secured.keys,
                                            .tls_max_version = secured.tls_max_version,
                                            .keylog = secured.keylog,
                                            .audit = secured.audit,
                                            .configuration_changes = secured.configuration_changes},
          [devices](std::span<const std::uint8_t> request) {
            for (const auto& d : devices)
              if (auto reply = d(request); !reply.empty()) return reply;
            return std::vector<std::uint8_t>{};
          });
      // An address with a colon is taken as IPv6 and printed in brackets. The port printed is the
      // one the server reports, so port 0 shows the port actually chosen.
      const bool v6 = host.find(':') != std::string::npos;
      std::cout << "HART-IP: " << (v6 ? "[" + host + "]" : host) << ":" << hart_ip->tcp_port()
                << (secured.keys ? " (TCP and UDP, secured sessions only: TLS and DTLS with " + std::to_string(secured.keys->entries.size()) +
                                       (secured.keys->entries.size() == 1 ? " key)" : " keys)")
                                 : std::string(" (TCP and UDP)"))
                << "\n";
    }
    if (serve_serial) {
      // The serial server gets the same device list, so every transmitter shares one line and
      // answers only its own address.
      serial = std::make_unique<links::SerialServer>(loop, links::SerialServerSettings{.path = o.serial, .pty = o.pty, .log = log}, devices);
      std::cout << "serial line: " << serial->path() << "\n";
    }
  } catch (const std::runtime_error& e) {
    throw OnlineError(e.what());
  }
  for (const auto& t : transmitters)
    std::cout << "transmitter at polling address " << static_cast<int>(t.address) << ", state "
              << (t.file.empty() ? std::string("in memory (factory)") : "in " + t.file) << "\n";
  if (o.other_device) std::cout << "a device of another maker (universal revision 7) at polling address 0\n";
  std::cout << "stop it with Ctrl-C (SIGINT) or SIGTERM" << std::endl;

  loop.stop_on_signals([&](int signal) { log(std::string(signal == SIGINT ? "SIGINT" : "SIGTERM") + ": stopping"); });
  // The access codes follow the settings file: read again when it changed (checked every second)
  // and at once on SIGHUP; a file that cannot be read or holds codes that cannot work keeps the
  // codes in force. The codes themselves are never logged.
  if (!transmitters.empty()) {
    // The codes in force start as the first transmitter's, and all transmitters are updated
    // together. A raw byte comparison decides whether anything changed, and any exception keeps
    // the old codes. With --other-device there are no transmitters, and nothing is checked.
    loop.every_and_on_hangup(std::chrono::seconds(1), [&, in_force = transmitters.front().device->access_codes()]() mutable {
      const auto file = settings::settings_file_for(library);
      try {
        const auto now = simulator_access_codes(library);
        if (std::memcmp(&now, &in_force, sizeof now) == 0) return;
        in_force = now;
        for (auto& t : transmitters) t.device->set_access_codes(now);
        log("settings read again" + (file.empty() ? std::string(" (no settings file: the defaults)") : " from " + file) +
            ": the access codes changed");
      } catch (const std::exception& e) {
        log("settings not read again, the codes in force stay: " + std::string(e.what()));
      }
    });
  }
  // Runs until SIGINT or SIGTERM. The servers are then destroyed before the final saves, so the
  // saved state is the last that any request could leave.
  loop.run();
  hart_ip.reset();
  serial.reset();
  for (const auto& t : transmitters)
    if (!t.file.empty()) simdevice::save_state(t.file, t.device->state());
  // "state saved" reflects only the first transmitter's file, although every transmitter with a
  // file was saved above.
  log("stopped" + std::string(transmitters.size() > 0 && !transmitters.front().file.empty() ? ", state saved" : ""));
  return kExitOk;
}

}  // namespace

Command add_simulate(CLI::App& ddhost) {
  // The options live in a shared pointer held by the returned runner, so they outlive this
  // function until the parsed command runs.
  auto o = std::make_shared<SimulateOptions>();
  auto* cmd = ddhost.add_subcommand("simulate", "serve the simulated transmitter over HART-IP and on a serial line");
  cmd->footer(
      "Serves the simulated transmitter until SIGINT (Ctrl-C) or SIGTERM: over HART-IP, TCP and UDP\n"
      "on the same port (127.0.0.1:5094 unless --hart-ip says otherwise), and on a serial line:\n"
      "a pseudo-terminal it makes (--pty; it prints the path, for a link serial:PATH) or a\n"
      "serial port. Without --pty or --serial it serves HART-IP alone. With --device FILE the\n"
      "transmitter's state is kept in FILE, locked while the simulator runs and saved at every change\n"
      "and at the end. --multidrop N[=FILE] puts one more transmitter on the serial line at polling\n"
      "address N, with its own state (and its own device id), so that polling finds several.\n"
      "--other-device serves a device of another maker instead (universal revision 7, commands 0\n"
      "and 13 only), to try identify and the refusals of commands that need this transmitter.\n"
      "It tells what it serves on standard output and its sessions on standard error.\n");
  cmd->add_option("--hart-ip", o->hart_ip, "serves HART-IP on ADDRESS:PORT (port 5094 if left out; port 0: any free one)")
      ->type_name("ADDRESS[:PORT]")
      ->check(path_value());
  cmd->add_flag("--pty", o->pty, "serves the serial line on a pseudo-terminal it makes, and prints its path");
  cmd->add_option("--serial", o->serial, "serves the serial line on the serial port PATH (1200 bit/s, 8O1)")
      ->type_name("PATH")
      ->check(path_value());
  add_device(*cmd, o->device, "keeps the transmitter's state in FILE (locked while it runs)");
  cmd->add_option("--multidrop", o->multidrop, "one more transmitter on the serial line at polling address N, its state in FILE")
      ->type_name("N[=FILE]")
      ->check(path_value());
  // One session more than this limit is refused with status 15 rather than queued.
  cmd->add_option("--max-sessions", o->max_sessions, "HART-IP sessions served at once; one more is refused (status 15)")
      ->type_name("N")
      ->check(whole_number(1, 64));
  cmd->add_option("--answer-first", o->answer_first,
                  "answers the next requests of COMMAND with these response codes, one each, as a busy gateway "
                  "(32) or one with a delayed response (33 initiated, 34 running, 35 dead) does; the request after "
                  "them is carried out")
      ->type_name("COMMAND=CODE[,CODE...]");
  cmd->add_option("--psk-file", o->psk_file,
                  "serves secured sessions only (HART-IP version 2, TLS over TCP and DTLS 1.2 over UDP) with the keys of FILE (\"IDENTITY KEYHEX\" "
                  "lines, readable by its owner alone); an unsecured session is refused")
      ->type_name("FILE")
      ->check(path_value());
  cmd->add_option("--tls", o->tls, "the highest TLS version a secured session takes: 1.3 (default) or 1.2")
      ->type_name("VERSION")
      ->check(CLI::IsMember({"1.2", "1.3"}));
  cmd->add_option("--keylog", o->keylog, "writes the secured sessions' secrets to FILE (mode 0600) in the key-log format of Wireshark")
      ->type_name("FILE")
      ->check(path_value());
  cmd->add_option("--audit-log", o->audit_log,
                  "keeps the audit log of secured sessions in FILE as well (client address, identity, start, end, whether the "
                  "configuration changed)")
      ->type_name("FILE")
      ->check(path_value());
  cmd->add_flag("--other-device", o->other_device, "serves a device of another maker (universal revision 7) instead");
  cmd->add_flag("-v,--verbose", o->verbose, "logs every request and reply frame on standard error");
  return {cmd, [o](const std::string& library) { return run_simulate(library, *o); }};
}

}  // namespace ddhost
