// ddhost upload, download, diff, set and sheet.
#include "dataset/commands.hpp"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "files/atomic_file.hpp"
#include "files/file_lock.hpp"
#include "documents.hpp"
#include "links/factory.hpp"
#include "refhost/device_profile.hpp"
#include "usage.hpp"
#include "dataset/offline_edit.hpp"
#include "dataset/recovery.hpp"
#include "dataset/recovery_plan.hpp"
#include "dataset/transfer.hpp"
#include "online.hpp"
#include "access.hpp"
#include "print/pdf.hpp"
#include "refhost/describe.hpp"
#include "refhost/language.hpp"
#include "simdevice/parameter_table.hpp"
#include "variable_view.hpp"
#include "history_view.hpp"

namespace ddhost::dataset {

namespace {

// The second argument tells Progress whether standard error is a terminal.
Progress progress_on_stderr() { return Progress(&std::cerr, isatty(STDERR_FILENO) != 0); }

std::string label_of(Session& s, const std::string& name, const std::string& language) {
  // The label is computed under whatever values the host holds now, that is, the set hold() last
  // put in. A variable without a label gives an empty text.
  auto var = s.host.compute_variable(name);
  return var->label_ ? refhost::pick_language(*var->label_, language) : std::string();
}

// Puts a data set's values into the host, as the description is computed under them.
void hold(Session& s, const DataSet& set) {
  // Each value of the set overwrites the host's. Names the set lacks keep the value they had, so
  // holding a second set layers it over the first.
  for (const auto& [n, v] : set.values) s.host.set_value(n, v);
}

// The simulated device's state file that the link names (sim:FILE), if it names one.
std::optional<std::string> sim_file(const DeviceOptions& d) {
  // A sim: link with an empty path, as in the bare "sim:", names no file and gives nullopt, and so
  // does every other scheme.
  const auto url = links::parse_url(d.link);
  if (url.scheme != links::LinkUrl::Scheme::Sim || url.path.empty()) return std::nullopt;
  return url.path;
}

// A data set its owner made read-only is refused before anything is read or sent.
void check_writable(const std::string& file) {
  try {
    // The FileError's message is kept, and only its type becomes DataSetError.
    files::check_not_read_only(files::writable_target(file));
  } catch (const files::FileError& e) {
    throw DataSetError(e.what());
  }
}

// A past state of a device (history:TAG@TIME), from the device's history, checked as a file is.
DataSet past_state(Session& s, const std::string& side) {
  // The history switch is checked first, so a history side fails with a usage message instead of a
  // failure to open the store.
  if (s.history->off) throw UsageError(side + ": --no-history leaves no history to read");
  auto store = history::open_store(s.history->location());
  auto set = state_at(side, *store);
  check_against_component(s, set, side);
  return set;
}

DataSet from_device(Session& s, const DeviceOptions& d) {
  // The Online object is local to this call, so it lasts only as long as the upload.
  Online online(s, links::parse_url(d.link), {.frames = d.frames, .addressing = d.addressing, .pcap = d.pcap});
  auto progress = progress_on_stderr();
  return upload(s, online, progress, online.where());
}

// SIGINT and SIGTERM while a download runs: the first asks the download to stop between two
// exchanges and give the device back what it held (while the link lives); a second ends the
// process at once, leaving the recovery record for `ddhost recover`.
std::atomic<int> stop_signal{0};
// The second signal's message lives in a fixed buffer filled in advance, because the handler may
// use only calls that are safe in a signal handler. StopSignals writes the record's path into it.
char second_signal_text[512] = "ddhost: stopped at once\n";

extern "C" void on_stop_signal(int signal) {
  // exchange stores this signal and returns the previous one. The first time that is 0, so the
  // handler just returns and reason() reports the signal later. A later signal finds it non-zero,
  // writes the prepared text and exits with 128 plus the signal number, for example 130 for
  // SIGINT.
  if (stop_signal.exchange(signal) != 0) {
    const auto n = ::write(STDERR_FILENO, second_signal_text, std::strlen(second_signal_text));
    (void)n;
    ::_exit(128 + signal);
  }
}

class StopSignals {
 public:
  explicit StopSignals(const std::string& record) {
    // The text is built here, outside any handler, and names the record when there is one.
    // snprintf cuts it to fit the 512-byte buffer and always ends it with a NUL.
    const std::string text = "ddhost: a second signal: stopped at once" +
                             (record.empty() ? std::string(" (the device may still be open)")
                                             : "; the device may still be open, to give it back what it held: ddhost recover " + record) +
                             "\n";
    std::snprintf(second_signal_text, sizeof second_signal_text, "%s", text.c_str());
    // A signal left over from an earlier download is cleared, so the first signal from now on only
    // asks the download to stop.
    stop_signal = 0;
    // The flags stay zero and the mask stays empty. The previous dispositions of SIGINT and
    // SIGTERM are saved in int_ and term_ for the destructor.
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &int_);
    ::sigaction(SIGTERM, &action, &term_);
  }
  // Restores the dispositions the constructor saved, so the handler applies only while this object
  // lives.
  ~StopSignals() {
    ::sigaction(SIGINT, &int_, nullptr);
    ::sigaction(SIGTERM, &term_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  // Empty while no signal has come. Only SIGINT and SIGTERM are installed, so any other non-zero
  // value is reported as SIGTERM.
  static std::string reason() {
    switch (stop_signal.load()) {
      case 0: return {};
      case SIGINT: return "SIGINT";
      default: return "SIGTERM";
    }
  }

 private:
  struct sigaction int_ {}, term_ {};
};

}  // namespace

int upload_command(const std::string& library, const std::string& file, const DeviceOptions& d) {
  // A target that cannot be written is refused before the device is asked anything; standard
  // output ("-") takes the data set alone, and the report goes to standard error.
  const bool to_stdout = file == kStandardStream;
  // The lock is taken before the writability check and held until return, across the whole upload
  // and the write. Standard output takes neither the lock nor the check.
  std::optional<files::FileLock> lock;
  if (!to_stdout) {
    lock.emplace(file);
    check_writable(file);
  }
  Session s(library);
  auto set = from_device(s, d);
  // The target is written only after the upload returned a data set. A failure on the device
  // throws before this line and leaves the target as it was.
  write_data_set(file, set);
  (to_stdout ? std::cerr : std::cout) << "wrote " << (to_stdout ? std::string("standard output") : file) << ": "
                                       << set.values.size() << " values of \"" << printable_text(set.device.tag)
                                       << "\" (device id " << set.device.device_id << ", device type "
                                       << set.device.device_type << ")\n";
  // What the device holds outside its bounds is kept in the file as such: download does not send it.
  for (const auto& [n, why] : set.outside_bounds)
    std::cerr << "ddhost: the device holds " << n << " = " << printable_text(set.find(n)->to_text()) << ", " << why
              << ": recorded as outside its bounds on the device; download does not send it\n";
  return kExitOk;
}

int download_command(const std::string& library, const std::string& file, const DeviceOptions& d) {
  const bool from_stdin = file == kStandardStream;
  std::optional<files::FileLock> lock;
  // Only a named file is locked, not standard input. The lock is held until the download and its
  // report are done.
  if (!from_stdin) lock.emplace(file);
  Session s(library);
  auto set = read_data_set(file);
  // The file's values are checked against the component before any link is opened.
  check_against_component(s, set, file);
  Online online(s, links::parse_url(d.link), {.frames = d.frames, .addressing = d.addressing, .pcap = d.pcap});
  auto progress = progress_on_stderr();
  // A record of what the device held, for as long as the device is open: a download that is
  // killed leaves it for `ddhost recover`.
  DownloadHooks hooks;
  // plan_recovery may return no plan, and then hooks keep their defaults with an empty record.
  // Whether the source is standard input decides both the name passed and the last argument.
  if (const auto plan = plan_recovery(online, links::parse_url(d.link), d.addressing,
                                      from_stdin ? std::string("standard input") : file, !from_stdin)) {
    // refuse_if_recorded can stop the command here, before keep_recovery builds the hooks from the
    // plan and anything is sent.
    refuse_if_recorded(*plan);
    hooks = keep_recovery(*plan);
  }
  // The handlers are installed only once hooks.record is known, so a second signal's message can
  // name the record. Declared after online, this object is destroyed first, which restores the
  // handlers before the link object goes away.
  StopSignals signals(hooks.record);
  // The download can call this hook: it returns the signal's name once one has come, or empty
  // before that, and prints the stopping notice on each call that finds a signal.
  hooks.interrupted = [] {
    auto why = StopSignals::reason();
    if (!why.empty()) std::cerr << "\nddhost: " << why << ": stopping the download, the device is given back what it held (a second signal stops at once)\n";
    return why;
  };
  auto report = download(s, online, set, progress, hooks);
  if (!report.note.empty()) std::cout << "note: " << report.note << "\n";
  // Each written name is shown with the value the host holds for it after the download.
  for (const auto& n : report.written) std::cout << "wrote " << n << " = " << printable_text(s.host.value(n).to_text()) << "\n";
  std::cout << report.written.size() << " value" << (report.written.size() == 1 ? "" : "s") << " written";
  if (report.written.empty()) std::cout << " (the device held the file's values, or none was open for writing)";
  std::cout << "\n";
  if (!report.not_written.empty()) {
    std::cout << "not written (the device holds other values than the file):\n";
    for (const auto& [n, why] : report.not_written) std::cout << "  " << n << ": " << why << "\n";
  }
  // On a refusal, the written and not-written lists are still printed first, and the exit status
  // comes from the report.
  if (!report.refusal.empty()) {
    std::cerr << "ddhost: the download stopped: " << report.refusal << "\n";
    return report.refusal_status;
  }
  return kExitOk;
}

std::vector<Difference> compare(Session& s, const DataSet& left, const DataSet& right, bool all,
                                const std::string& language) {
  // Names are gathered in first-seen order, left's first and then those only in right. Left {A, B}
  // and right {B, C} give A, B, C.
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const auto* set : {&left, &right})
    for (const auto& [n, v] : set->values)
      if (seen.insert(n).second) names.push_back(n);
  std::vector<std::string> differ;
  for (const auto& n : names) {
    const auto *l = left.find(n), *r = right.find(n);
    // A name on both sides with equal values is skipped. A name missing from either side always
    // counts as a difference.
    if (l != nullptr && r != nullptr && *l == *r) continue;
    if (!all && is_measured(s, n) && !is_dynamic_setting(s, n)) continue;  // what a user edits always shows
    differ.push_back(n);
  }
  // Each side's value as it reads under that side's own units.
  auto texts = [&](const DataSet& set) {
    // Each side is held before its texts are made, so value_text reads a name under that side's
    // own units.
    hold(s, set);
    std::map<std::string, std::string> out;
    for (const auto& n : differ)
      out[n] = set.find(n) == nullptr            ? "(not in it)"
               : set.outside_why(n) != nullptr ? value_text(s, n, language) + " (outside its bounds on the device)"
                                               : value_text(s, n, language);
    return out;
  };
  // Left is formatted before right, so afterwards the host holds right's values over left's, and
  // label_of below computes labels under that state.
  const auto lt = texts(left), rt = texts(right);
  std::vector<Difference> out;
  for (const auto& n : differ) out.push_back({n, label_of(s, n, language), lt.at(n), rt.at(n)});
  return out;
}

int diff_command(const std::string& library, const std::string& a, const std::string& b, const DeviceOptions& d,
                 bool all, const std::string& language, bool json) {
  try {
    Session s(library);
    // A side is the word device, a history reference or a file name. A history state or a file is
    // checked against the component; the device's upload is used as it comes.
    auto load = [&](const std::string& side) {
      if (side == "device") return from_device(s, d);
      if (is_history_side(side)) return past_state(s, side);
      auto set = read_data_set(side);
      check_against_component(s, set, side);
      return set;
    };
    // Two sides of "-" are refused before either side is read.
    if (a == kStandardStream && b == kStandardStream) throw DataSetError("standard input can be one side of a comparison, not both");
    // Both sides are loaded, left first. When either is a history side, without_codes is applied
    // to both, so access codes never count as differences against a past state.
    auto left = load(a), right = load(b);
    // The history keeps no access code: a past state is compared without them.
    if (is_history_side(a) || is_history_side(b)) left = without_codes(std::move(left)), right = without_codes(std::move(right));
    const auto differ = compare(s, left, right, all, language);
    if (json) {
      using refhost::Json;
      Json list = Json::array();
      // A side that lacks the name gives JSON null; otherwise the object holds the described value
      // and its text.
      auto side = [&](const DataSet& set, const std::string& n, const std::string& text) {
        const auto* v = set.find(n);
        if (v == nullptr) return Json();
        return Json::object().set("value", refhost::describe_variant(*v)).set("text", text);
      };
      for (const auto& x : differ)
        list.push(Json::object()
                      .set("name", x.name)
                      .set("label", x.label)
                      .set("a", side(left, x.name, x.left))
                      .set("b", side(right, x.name, x.right)));
      std::cout << json_document("diff")
                       .set("a", a)
                       .set("b", b)
                       .set("measuredLeftOut", !all)
                       .set("equal", differ.empty())
                       .set("differences", std::move(list))
                       .dump()
                << "\n";
      // The exit status tells equality: kExitOk when nothing differs and kExitFailure otherwise,
      // the same as the text output.
      return differ.empty() ? kExitOk : kExitFailure;
    }
    // Both side names are padded to the longer one plus two spaces, so the values line up. With a
    // "x.ds" and b "device", width is 6: "x.ds:" gets four spaces and "device:" gets two.
    const auto width = std::max(a.size(), b.size());
    for (const auto& x : differ) {
      std::cout << x.name << (x.label.empty() ? "" : "  \"" + x.label + "\"") << "\n"
                << "  " << a << ":" << std::string(width - a.size() + 2, ' ') << x.left << "\n"
                << "  " << b << ":" << std::string(width - b.size() + 2, ' ') << x.right << "\n";
    }
    if (differ.empty()) return kExitOk;
    std::cout << differ.size() << " parameter" << (differ.size() == 1 ? " differs" : "s differ")
              << (all ? "" : " (measured values left out; --all shows them)") << "\n";
    return kExitFailure;
  } catch (const UsageError&) {
    throw;
  } catch (const std::exception& e) {
    if (json)
      std::cerr << error_document(kExitUsage, e.what()).dump(0) << "\n";
    else
      std::cerr << "ddhost: " << e.what() << "\n";
    return kExitUsage;  // as diff: 2 for trouble
  }
}

int set_command(const std::string& library, const std::string& file,
                const std::vector<std::pair<std::string, std::string>>& assignments) {
  // Standard input is refused because the file is both read and rewritten.
  if (file == kStandardStream)
    throw UsageError("set edits a data-set file in place: give a file, not -");
  // The whole read, edit and write under the file's lock: two edits at once both count.
  files::FileLock lock(file);
  // Writability is checked under the lock and before the library is loaded, so a read-only data
  // set is refused before any other work.
  check_writable(file);
  Session s(library);
  auto set = read_data_set(file);
  // edit_checked changes set in place and returns each change with its before and after values,
  // which are printed below.
  auto changes = edit_checked(s, set, assignments, file);
  // The edit is recorded before the file is written, so an exception while recording leaves the
  // file unchanged.
  record_offline_edit(s, file, set, changes);
  write_data_set(file, set);
  for (const auto& c : changes) {
    std::cout << c.name << ": " << printable_text(c.before.to_text()) << " -> " << printable_text(c.after.to_text()) << "\n";
    // A change that download would not send gets a note right under it.
    if (const auto why = not_downloaded_because(s, c.name); !why.empty())
      std::cout << "  note: download will not send " << c.name << ": " << why << "\n";
  }
  std::cout << "wrote " << file << ": " << changes.size() << " value" << (changes.size() == 1 ? "" : "s") << " changed\n";
  return kExitOk;
}

namespace {

// The device a record names, reached as the record says unless the command line says otherwise
// (--link, --device, --address, --tag); a device on a link must then identify itself as the one
// the record names before anything is written.
std::unique_ptr<Online> open_recorded(Session& s, const Recovery& record, const std::string& record_path,
                                      const DeviceOptions& d) {
  const OnlineOptions options{.frames = d.frames, .addressing = d.addressing, .pcap = d.pcap, .offer_recovery = false};
  // Any link other than the bare "sim:" counts as given by the command line, and that includes the
  // sim:FILE that --device produces.
  const bool link_given = d.link != "sim:";
  if (!record.link.empty()) {
    if (sim_file(d)) throw UsageError(record_path + " is the record of a device on a link: give --link URL, not --device");
    auto url = links::parse_url(link_given ? d.link : record.link);
    auto o = options;
    // The record's tag or polling address is used only when the command line kept address 0 and
    // gave no tag, and the tag wins when the record has both. An explicit --address 0 therefore
    // looks the same as giving no address.
    if (d.addressing.address == 0 && d.addressing.tag.empty()) {
      if (!record.tag.empty()) o.addressing.tag = record.tag;
      else if (!record.polling_address.empty()) o.addressing.address = std::stoi(record.polling_address);
    }
    auto online = std::make_unique<Online>(s, url, o);
    // The device that answers must identify as the one the record names before give_back writes
    // anything. On a mismatch the exception drops the Online object.
    const auto found = identity_key(online->master().identify());
    if (found != record.device)
      throw OnlineError(record_path + " is the record of the " + record.device + ", not of the " + found + " at " +
                        online->where() + "; nothing was written to it");
    return online;
  }
  // A simulated device's record accepts only --device, so a link that is not sim: is refused.
  if (link_given && !sim_file(d))
    throw UsageError(record_path + " is the record of the simulated device " + record.device + ": give --device FILE, not --link");
  // The state file comes from --device, or else from the record, and its device_key must equal the
  // recorded device.
  const std::string device = sim_file(d).value_or(record.device);
  if (device_key(device) != record.device)
    throw OnlineError(record_path + " is the record of the device " + record.device + ", not of " + device_key(device));
  // The sim: link is built directly from the file path rather than parsed from a string.
  return std::make_unique<Online>(s, links::LinkUrl{.scheme = links::LinkUrl::Scheme::Sim, .text = "sim:" + device, .path = device},
                                  options);
}

}  // namespace

int recover_command(const std::string& library, const std::string& record_path, const DeviceOptions& d) {
  // The record is read before the library is loaded, so a missing or unreadable record fails
  // first.
  auto record = read_recovery(record_path);
  Session s(library);
  auto opened = open_recorded(s, record, record_path, d);
  Online& online = *opened;
  // These three recorded values are what give_back returns to the device.
  const DeviceHolds held{record.access_code, record.linearisation, record.level_ullage_mode};
  HistoryActivity activity(*s.history, "recover");
  auto problems = give_back(s, online, held);
  // Any problem keeps the record so that recover can be run again, and the state the device was
  // left in is still shown.
  if (!problems.empty()) {
    std::cerr << "ddhost: " << problems << "; the record is kept\n";
    std::cout << "device left: " << online.left_state() << "\n";
    return kExitFailure;
  }
  ::unlink(record_path.c_str());
  // The record file is removed only after a give-back with no problems.
  std::cout << "gave the device back its access code ("
            << shown_held(s, online, std::string(refhost::profile::kUnlockVariable), record.access_code) << "), parLinearisation " << record.linearisation
            << ", parLevelUllageMode " << record.level_ullage_mode << " (removed " << record_path << ")\n"
            << "device left: " << online.left_state() << "\n";
  return kExitOk;
}

namespace {

// A text padded to `width` characters as a terminal shows them (UTF-8: a character is one
// lead byte and its continuation bytes).
std::string padded(std::string text, std::size_t width) {
  std::size_t characters = 0;
  // Every byte counts except UTF-8 continuation bytes (10xxxxxx). "Gerät" is six bytes but five
  // characters, so padded to 18 it gets 13 spaces; a text already longer than width is left as it
  // is, never cut.
  for (unsigned char c : text) characters += (c & 0xC0) != 0x80 ? 1 : 0;
  if (characters < width) text.append(width - characters, ' ');
  return text;
}

std::string trimmed(const std::string& text) {
  // Only spaces are trimmed, and a text of spaces alone gives empty.
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The sheet's own words in the six languages of the description (en, de, fr, es, it, nl).
struct Word {
  const char* en;
  // Holds the translations in the order de, fr, es, it, nl, which is also the order of kOthers in
  // sheet_word.
  const char* other[5];
};
constexpr Word kSheetWords[] = {
    {"tag", {"Messstelle", "repère", "etiqueta", "tag", "tag"}},
    {"device id", {"Geräte-ID", "ID appareil", "ID del equipo", "ID dispositivo", "apparaat-ID"}},
    {"device type", {"Gerätetyp", "type d'appareil", "tipo de equipo", "tipo dispositivo", "apparaattype"}},
    {"maker", {"Hersteller", "fabricant", "fabricante", "produttore", "fabrikant"}},
    {"revisions", {"Revisionen", "révisions", "revisiones", "revisioni", "revisies"}},
    {"universal", {"universell", "universelle", "universal", "universale", "universeel"}},
    {"device", {"Gerät", "appareil", "equipo", "dispositivo", "apparaat"}},
    {"software", {"Software", "logiciel", "software", "software", "software"}},
    {"hardware", {"Hardware", "matériel", "hardware", "hardware", "hardware"}},
    {"taken", {"aufgenommen", "relevé", "tomado", "rilevato", "opgenomen"}},
    {"from", {"von", "depuis", "desde", "da", "van"}},
    {"(not in the data set)", {"(nicht im Datensatz)", "(absent du jeu de données)", "(no está en el conjunto de datos)", "(non nel set di dati)", "(niet in de dataset)"}},
    {"linearisation table", {"Linearisierungstabelle", "table de linéarisation", "tabla de linealización", "tabella di linearizzazione", "linearisatietabel"}},
    {"row", {"Zeile", "ligne", "fila", "riga", "rij"}},
    {"level", {"Füllstand", "niveau", "nivel", "livello", "niveau"}},
    {"volume", {"Volumen", "volume", "volumen", "volume", "volume"}},
    {"outside its bounds on the device", {"auf dem Gerät außerhalb seiner Grenzen", "hors de ses limites dans l'appareil",
                                          "fuera de sus límites en el equipo", "fuori dai suoi limiti nel dispositivo",
                                          "buiten zijn grenzen in het apparaat"}},
    {"parameter sheet", {"Parameterblatt", "fiche de paramètres", "hoja de parámetros", "scheda parametri", "parameterblad"}},
    {"parameter", {"Parameter", "paramètre", "parámetro", "parametro", "parameter"}},
    {"value", {"Wert", "valeur", "valor", "valore", "waarde"}},
    {"access", {"Zugriff", "accès", "acceso", "accesso", "toegang"}},
    {"name", {"Name", "nom", "nombre", "nome", "naam"}},
    {"group", {"Gruppe", "groupe", "grupo", "gruppo", "groep"}},
    {"date", {"Datum", "date", "fecha", "data", "datum"}},
    {"printed by", {"gedruckt von", "imprimé par", "impreso por", "stampato da", "afgedrukt door"}},
    {"signature", {"Unterschrift", "signature", "firma", "firma", "handtekening"}},
    {"checked by", {"geprüft von", "vérifié par", "revisado por", "verificato da", "gecontroleerd door"}},
};

}  // namespace

std::string sheet_word(const std::string& english, const std::string& language) {
  // The position of language in kOthers picks the translation. en and any language not listed give
  // the English word, and a word not in the table comes back unchanged.
  static constexpr const char* kOthers[] = {"de", "fr", "es", "it", "nl"};
  for (const auto& w : kSheetWords) {
    if (english != w.en) continue;
    for (std::size_t i = 0; i < std::size(kOthers); ++i)
      if (language == kOthers[i]) return w.other[i];
    return w.en;
  }
  return english;
}

namespace {

// One line of the sheet: a group (menu) or a parameter in it.
struct SheetRow {
  int depth = 0;
  bool group = false;
  std::string name, label, text, access;
  // Points into the DataSet, so a row stays valid only while that set lives.
  const platform::Variant* value = nullptr;  // in the data set; null when not in it
};

// Walks the description's menus from the root and collects rows in the order a reader meets them.
// path holds the menus currently being expanded, which stops a menu that contains itself.
struct SheetWriter {
  Session& s;
  const DataSet& set;
  std::string language;
  settings::AccessCodes codes;
  std::vector<std::string> path;
  std::vector<SheetRow> rows;

  std::string label(const std::optional<std::string>& l, const std::string& name) const {
    auto text = l ? trimmed(refhost::pick_language(*l, language)) : std::string();
    return text.empty() ? name : text;
  }
  std::string word(const char* english) const { return sheet_word(english, language); }

  // Who may change the value: writable as the data set stands, else the least access code that
  // opens it, else nobody.
  std::string access(const std::string& name, bool listed_read_only) {
    return access::access_words(s, name, language, listed_read_only);
  }

  void menu(const std::string& name, int depth) {
    auto m = s.host.compute_menu(name);
    // The root, at depth 0, gets no group row of its own, so its parameters come before any group.
    if (depth > 0) rows.push_back({.depth = depth, .group = true, .name = name, .label = label(m->label_, name), .text = {}, .access = {}, .value = nullptr});
    // A menu already on path gets its group row but is not expanded again, so a cycle ends after
    // one repeat. A menu reached by two separate routes is still listed under each.
    if (std::find(path.begin(), path.end(), name) != path.end()) return;
    path.push_back(name);
    auto list = std::dynamic_pointer_cast<refhost::RefMenuItemList>(m->items_);
    // When the items are not a RefMenuItemList, the walk sees an empty list.
    for (const auto& entry : list ? list->items_ : std::vector<host::Ptr<host::IDDMenuItem>>{}) {
      auto item = std::dynamic_pointer_cast<refhost::RefMenuItem>(entry);
      if (!item || !item->ref_) continue;
      const auto ref = refhost::ref_name_of(item->ref_);
      const auto kind = refhost::ref_kind(item->ref_);
      // A submenu recurses one level deeper. Items that are neither menus nor variables are
      // skipped.
      if (kind == host::kind::kMenu) {
        menu(ref, depth + 1);
        continue;
      }
      if (kind != host::kind::kVariable) continue;
      auto var = s.host.compute_variable(ref);
      // The read-only mark comes from this menu item and is passed to access() with the name.
      const bool ro = marked_read_only(*item);
      const auto* value = set.find(ref);
      // The text is the translated "(not in the data set)" when the set lacks the name. When the
      // device held the value outside its bounds, it is the value with the reason. Otherwise it is
      // the value alone.
      rows.push_back({.depth = depth,
                      .name = ref,
                      .label = label(var->label_, ref),
                      .text = value == nullptr ? word("(not in the data set)")
                              : set.outside_why(ref) != nullptr
                                  ? value_text(s, ref, language) + " (" + word("outside its bounds on the device") + ": " + *set.outside_why(ref) + ")"
                                  : value_text(s, ref, language),
                      .access = access(ref, ro),
                      .value = value});
    }
    path.pop_back();
  }

  // The linearisation table held in the data set: the rows whose level or volume it holds.
  struct TableRow {
    int row;
    std::string level, volume;
  };
  std::vector<TableRow> table() {
    std::vector<TableRow> out;
    // Every row index below kTableRows is tried. A row appears when the set holds its level or its
    // volume, and the one it lacks is shown empty.
    for (int n = 0; n < static_cast<int>(simdevice::kTableRows); ++n) {
      const auto x = "LEInputLevelManual_1_" + std::to_string(n), y = "LE_InputVolume_1_" + std::to_string(n);
      if (set.find(x) == nullptr && set.find(y) == nullptr) continue;
      out.push_back({n, set.find(x) ? value_text(s, x, language) : "", set.find(y) ? value_text(s, y, language) : ""});
    }
    return out;
  }
};

std::string html_escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      // Escapes the characters that matter in element text and in double-quoted attributes, the
      // only attribute quoting the sheet uses.
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string csv_field(const std::string& text) {
  // A field is quoted only when it holds a comma, a quote, CR or LF. Inside, each quote is
  // doubled, so a"b becomes "a""b".
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

namespace {

// Declared here because sheet_command and sheet_pdf call them before their definitions below.
int sheet_to_stdout(const std::string& library, const std::optional<std::string>& file, const DeviceOptions& d,
                    const std::string& language, const std::string& format);
int write_sheet(Session& s, const DataSet& set, const std::string& library, const std::string& language,
                const std::string& format, std::ostream& out);

// Today's date as the printed header shows it, and the user who printed.
std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills a local struct. The 16-byte buffer fits YYYY-MM-DD and its NUL.
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

std::string user_name() {
  // The name comes from the password entry of the effective uid, then from $USER, and last from
  // the bare uid number.
  if (const auto* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr) return pw->pw_name;
  if (const char* user = std::getenv("USER"); user != nullptr) return user;
  return "uid " + std::to_string(::geteuid());
}

// Standard output goes into a string while this lives.
struct CapturedOutput {
  std::ostringstream text;
  // Members are initialised in declaration order, so text exists before cout is pointed at its
  // buffer. The destructor points cout back.
  std::streambuf* before = std::cout.rdbuf(text.rdbuf());
  ~CapturedOutput() { std::cout.rdbuf(before); }
};

}  // namespace

int sheet_command(const std::string& library, const std::optional<std::string>& file, const DeviceOptions& d,
                  const std::string& language, const std::string& format, const std::optional<std::string>& output) {
  // Where it goes is checked before the device is asked anything.
  if (output) files::writable_target(*output);
  // A PDF is refused on a terminal when no -o is given. With -o, standard output is not written.
  if (format == "pdf" && !output && isatty(STDOUT_FILENO) != 0)
    throw std::runtime_error("a PDF is not shown on a terminal: give -o FILE, or send standard output to a file");
  std::optional<CapturedOutput> captured;
  // Output is captured when it goes to a file or must become a PDF; otherwise the sheet goes
  // straight to standard output.
  if (output || format == "pdf") captured.emplace();
  const int status = sheet_to_stdout(library, file, d, language, format);
  if (!captured) return status;
  std::string bytes = captured->text.str();
  // Resetting restores cout before the bytes go out, so the write below reaches the real standard
  // output.
  captured.reset();
  if (format == "pdf") bytes = print::pdf_of_html(bytes);
  if (output) {
    // The file is written only after the whole sheet was made, and the notice goes to standard
    // error.
    files::write_atomically(*output, bytes);
    std::cerr << "ddhost: wrote the sheet to " << *output << "\n";
  } else {
    std::cout << bytes << std::flush;
  }
  return status;
}

// Uses its own session from library and writes the HTML straight into a string instead of
// capturing standard output.
std::string sheet_pdf(const std::string& library, const DataSet& set, const std::string& language) {
  Session s(library);
  check_against_component(s, set, "the device's data set");
  std::ostringstream html;
  write_sheet(s, set, library, language, "pdf", html);
  return print::pdf_of_html(html.str());
}

namespace {

int sheet_to_stdout(const std::string& library, const std::optional<std::string>& file, const DeviceOptions& d,
                    const std::string& language, const std::string& format) {
  Session s(library);
  DataSet set;
  // The data set is a history state, a file checked against the component, or, with no file, an
  // upload from the device.
  if (file && is_history_side(*file)) {
    set = past_state(s, *file);
  } else if (file) {
    set = read_data_set(*file);
    check_against_component(s, set, *file);
  } else {
    set = from_device(s, d);
  }
  return write_sheet(s, set, library, language, format, std::cout);
}

// The sheet of `set` (checked against the component) in FORMAT.
int write_sheet(Session& s, const DataSet& set, const std::string& library, const std::string& language,
                const std::string& format, std::ostream& out) {
  // The set's values are put into the host first, so every label, value text and access word below
  // is computed under them.
  hold(s, set);
  s.host.recorder().recording = false;
  auto& ki = *s.component.kernel_information;
  const auto& id = set.device;
  // Access codes come from simulator_access_codes for library, and the walk starts at root_menu at
  // depth 0.
  SheetWriter writer{s, set, language, simulator_access_codes(library), {}, {}};
  writer.menu("root_menu", 0);
  const auto table = writer.table();
  auto w = [&](const char* english) { return sheet_word(english, language); };
  // For example, "universal 7, device 1, software 2, hardware 3", with the words translated.
  const std::string revisions = w("universal") + " " + std::to_string(id.universal_revision) + ", " + w("device") + " " +
                                std::to_string(id.transmitter_revision) + ", " + w("software") + " " +
                                std::to_string(id.software_revision) + ", " + w("hardware") + " " +
                                std::to_string(id.hardware_revision);
  const std::string type = std::to_string(id.device_type) + ", " + w("maker") + " " + std::to_string(id.manufacturer_id);
  // What the file says is shown, never obeyed: a control character in it is shown escaped.
  const std::string taken = printable_text(set.taken_at) + " " + w("from") + " " + printable_text(set.taken_from);
  // The identity rows are shared by the HTML and text formats.
  const std::pair<std::string, std::string> identity[] = {{w("tag"), printable_text(id.tag)},
                                                          {w("device id"), std::to_string(id.device_id)},
                                                          {w("device type"), type},
                                                          {w("revisions"), revisions},
                                                          {w("taken"), taken}};
  if (format == "json") {
    using refhost::Json;
    Json groups = Json::array();
    for (const auto& r : writer.rows)
      if (r.group) groups.push(Json::object().set("name", r.name).set("label", r.label).set("depth", r.depth));
    // Every parameter, flat, naming its group.
    Json flat = Json::array();
    // current is the name of the last group row seen. Parameters before any group row get a null
    // group.
    std::string current;
    for (const auto& r : writer.rows) {
      if (r.group) {
        current = r.name;
        continue;
      }
      flat.push(Json::object()
                    .set("group", current.empty() ? Json() : Json(current))
                    .set("name", r.name)
                    .set("label", r.label)
                    .set("value", r.value ? refhost::describe_variant(*r.value) : Json())
                    .set("text", r.text)
                    .set("access", r.access));
    }
    Json rows = Json::array();
    for (const auto& t : table) rows.push(Json::object().set("row", t.row).set("level", t.level).set("volume", t.volume));
    out << json_document("sheet")
                     .set("language", language)
                     .set("device", Json::object()
                                        .set("name", ki.DeviceName())
                                        .set("manufacturer", ki.ManufacturerName())
                                        .set("tag", id.tag)
                                        .set("deviceId", id.device_id)
                                        .set("deviceType", id.device_type)
                                        .set("manufacturerId", id.manufacturer_id)
                                        .set("universalRevision", id.universal_revision)
                                        .set("transmitterRevision", id.transmitter_revision)
                                        .set("softwareRevision", id.software_revision)
                                        .set("hardwareRevision", id.hardware_revision))
                     .set("takenAt", set.taken_at)
                     .set("takenFrom", set.taken_from)
                     .set("groups", std::move(groups))
                     .set("parameters", std::move(flat))
                     .set("linearisationTable", std::move(rows))
                     .dump()
              << "\n";
    return kExitOk;
  }
  if (format == "csv") {
    out << csv_field(w("group")) << "," << csv_field(w("name")) << "," << csv_field(w("parameter")) << ","
              << csv_field(w("value")) << "," << csv_field(w("access")) << "\r\n";
    // CSV names a group by its label, not its name, and ends every line with CRLF.
    std::string current;
    for (const auto& r : writer.rows) {
      if (r.group) {
        current = r.label;
        continue;
      }
      out << csv_field(current) << "," << csv_field(r.name) << "," << csv_field(r.label) << "," << csv_field(r.text) << ","
                << csv_field(r.access) << "\r\n";
    }
    // Table rows fill the five columns with the level and volume joined by " / " and an empty
    // access field.
    for (const auto& t : table)
      out << csv_field(w("linearisation table")) << "," << csv_field(w("row") + " " + std::to_string(t.row)) << ","
                << csv_field(w("level") + " / " + w("volume")) << "," << csv_field(t.level + " / " + t.volume) << ",\r\n";
    return kExitOk;
  }
  // PDF gets this same HTML; sheet_command and sheet_pdf convert it afterwards.
  if (format == "html" || format == "pdf") {
    auto& o = out;
    o << "<!DOCTYPE html>\n<html lang=\"" << language << "\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
      << html_escaped(w("parameter sheet") + " " + id.tag) << "</title>\n"
      << "<style>\n@page { size: A4; margin: 15mm; }\nbody { font-family: sans-serif; font-size: 10pt; }\n"
         "table { border-collapse: collapse; width: 100%; margin-bottom: 8pt; }\n"
         "th, td { border: 1px solid #999; padding: 2pt 4pt; text-align: left; vertical-align: top; }\n"
         "h2 { font-size: 12pt; margin: 10pt 0 4pt; page-break-after: avoid; }\ntr { page-break-inside: avoid; }\n"
         "code { font-size: 8pt; color: #555; }\n"
         "header { display: grid; grid-template-columns: 1fr 1fr; gap: 2pt 16pt; border-bottom: 2px solid #333;"
         " padding-bottom: 6pt; margin-bottom: 8pt; }\n"
         ".sign { display: grid; grid-template-columns: 1fr 1fr; gap: 16pt; margin: 8pt 0 12pt; }\n"
         ".sign div { border-bottom: 1px solid #333; height: 26pt; font-size: 8pt; color: #555; display: flex;"
         " align-items: flex-end; }\n</style>\n</head>\n<body>\n";
    // The header of a printed sheet: what device, which tag, when, by whom, and room to sign.
    o << "<header>\n<div><b>" << html_escaped(ki.DeviceName()) << "</b> (" << html_escaped(ki.ManufacturerName())
      << ")</div>\n<div>" << html_escaped(w("tag")) << ": <b>" << html_escaped(printable_text(id.tag)) << "</b></div>\n<div>"
      << html_escaped(w("date")) << ": " << today() << "</div>\n<div>" << html_escaped(w("printed by")) << ": "
      << html_escaped(printable_text(user_name())) << "</div>\n</header>\n";
    o << "<div class=\"sign\"><div>" << html_escaped(w("signature")) << "</div><div>" << html_escaped(w("checked by"))
      << "</div></div>\n";
    o << "<h1>" << html_escaped(w("parameter sheet")) << ": " << html_escaped(ki.DeviceName()) << " ("
      << html_escaped(ki.ManufacturerName()) << ")</h1>\n<table>\n";
    for (const auto& [k, v] : identity) o << "<tr><th>" << html_escaped(k) << "</th><td>" << html_escaped(v) << "</td></tr>\n";
    o << "</table>\n";
    // A parameter table opens at the first parameter after a heading and closes at the next group,
    // so a group with no parameters leaves only its heading.
    bool open = false;
    auto close = [&] {
      if (open) o << "</table>\n";
      open = false;
    };
    for (const auto& r : writer.rows) {
      if (r.group) {
        close();
        o << "<h2>" << html_escaped(r.label) << " <code>" << html_escaped(r.name) << "</code></h2>\n";
        continue;
      }
      if (!open) {
        o << "<table>\n<tr><th>" << html_escaped(w("parameter")) << "</th><th>" << html_escaped(w("value")) << "</th><th>"
          << html_escaped(w("access")) << "</th><th>" << html_escaped(w("name")) << "</th></tr>\n";
        open = true;
      }
      o << "<tr><td>" << html_escaped(r.label) << "</td><td>" << html_escaped(r.text) << "</td><td>" << html_escaped(r.access)
        << "</td><td><code>" << html_escaped(r.name) << "</code></td></tr>\n";
    }
    close();
    if (!table.empty()) {
      o << "<h2>" << html_escaped(w("linearisation table")) << "</h2>\n<table>\n<tr><th>" << html_escaped(w("row"))
        << "</th><th>" << html_escaped(w("level")) << "</th><th>" << html_escaped(w("volume")) << "</th></tr>\n";
      for (const auto& t : table)
        o << "<tr><td>" << t.row << "</td><td>" << html_escaped(t.level) << "</td><td>" << html_escaped(t.volume) << "</td></tr>\n";
      o << "</table>\n";
    }
    o << "</body>\n</html>\n";
    return kExitOk;
  }
  // Any other format falls through to aligned text, where groups and their parameters are indented
  // two spaces per depth.
  out << ki.DeviceName() << "  (" << ki.ManufacturerName() << ")\n";
  for (const auto& [k, v] : identity) out << "  " << padded(k, 18) << v << "\n";
  for (const auto& r : writer.rows) {
    const std::string pad(static_cast<std::size_t>(r.depth * 2), ' ');
    if (r.group) {
      out << "\n" << pad << r.label << "  (" << r.name << ")\n";
      continue;
    }
    // Columns are padded by characters rather than bytes, so translated labels with accents still
    // line up.
    out << pad << "  " << padded(r.label, 18) << "  " << padded(r.text, 22) << "  " << padded(r.access, 26) << r.name << "\n";
  }
  if (!table.empty()) {
    out << "\n" << w("linearisation table") << "\n";
    for (const auto& t : table)
      out << "  " << padded(w("row") + " " + std::to_string(t.row), 10) << padded(t.level, 22) << t.volume << "\n";
  }
  return kExitOk;
}

}  // namespace

}  // namespace ddhost::dataset
