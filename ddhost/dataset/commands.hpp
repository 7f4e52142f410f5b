#pragma once
// The data-set commands of ddhost: upload, download, diff, set and sheet.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dataset/data_set.hpp"
#include "session.hpp"
#include "usage.hpp"

namespace ddhost::dataset {

// A parameter whose value differs between two data sets, each side's value as it reads under
// that side's own units ("(not in it)" where a side lacks it).
struct Difference {
  std::string name, label, left, right;
};
// The differences in the order of the left set, then the right; measured values only with
// `all`. The host holds the right set's values afterwards.
std::vector<Difference> compare(Session& s, const DataSet& left, const DataSet& right, bool all,
                                const std::string& language);

struct DeviceOptions {
  std::string link = "sim:";  // the device's link URL (sim:FILE for --device FILE)
  bool frames = false;
  Addressing addressing = {};
  std::string pcap = {};  // --pcap FILE: the session's traffic as a capture file
};

int upload_command(const std::string& library, const std::string& file, const DeviceOptions& d);
int download_command(const std::string& library, const std::string& file, const DeviceOptions& d);
// Each side a data-set file or "device". Exit status as diff's: 0 equal, 1 different, 2 trouble.
int diff_command(const std::string& library, const std::string& a, const std::string& b, const DeviceOptions& d,
                 bool all, const std::string& language, bool json = false);
int set_command(const std::string& library, const std::string& file,
                const std::vector<std::pair<std::string, std::string>>& assignments);
// Gives the device of a download's recovery record back what the record holds.
int recover_command(const std::string& library, const std::string& record, const DeviceOptions& d);
// From a data-set file, or uploaded from the device when `file` is empty.
// FORMAT: text, html (a printable page with a header for the signature), pdf (that page printed
// by headless Chromium), csv or json. `output`: the file written whole with it (else standard
// output; a PDF is not written to a terminal).
int sheet_command(const std::string& library, const std::optional<std::string>& file, const DeviceOptions& d,
                  const std::string& language, const std::string& format = "text",
                  const std::optional<std::string>& output = std::nullopt);
// The sheet of a data set as the PDF sheet --format pdf writes (header with device, tag, date,
// the user and lines to sign). Throws print::PrintError when Chromium cannot print it.
std::string sheet_pdf(const std::string& library, const DataSet& set, const std::string& language);
// A fixed word of the sheet ("read-only", "with the service code" ...) in one language.
std::string sheet_word(const std::string& english, const std::string& language);

}  // namespace ddhost::dataset
