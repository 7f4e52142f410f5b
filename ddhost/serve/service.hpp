#pragma once
// What ddhost serve does with the device, in JSON: the functions the command line uses
// (describe, read, write, run, upload, download, diff), on one session and one link shared by
// every page. Requests to the device are served one at a time; a method run holds the device
// until it ends, and its questions wait for an answer from a page.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/variant.hpp"
#include "connections.hpp"
#include "refhost/json.hpp"
#include "usage.hpp"

namespace ddhost {
class Session;
class DeviceSession;
}

namespace ddhost::serve {

// A request that cannot be served: the HTTP status and the message the page shows.
// `exit_status` is the kind of failure as the command line would exit with it (a malformed
// request is a usage error, a busy device a refusal).
class ApiError : public std::runtime_error {
 public:
  ApiError(int status, const std::string& message, int exit_status = -1)
      : std::runtime_error(message),
        status(status),
        exit_status(exit_status >= 0 ? exit_status : status == 400 || status == 404 || status == 413 ? kExitUsage : kExitRefused) {}
  int status;
  int exit_status;
};

// The route and the browser's address of the request this thread serves: what the device's
// history records as having asked for a change.
struct RequestOrigin {
  std::string route, client;
};
RequestOrigin& current_request();

struct ServiceOptions {
  std::string library;
  std::optional<std::string> device_file;  // the simulated device's state file
  std::optional<std::string> link;         // a link URL (sim:, hart-ip://, serial:) instead
  Addressing addressing;                   // --address or --tag, in place of the URL's address
  std::chrono::milliseconds poll{1000};    // how often the live values are read
  std::chrono::seconds question_wait{600};  // an unanswered question is cancelled after this
  std::string recent_file;  // where the connections last made from a page are kept (empty: nowhere)
};

class Service {
 public:
  explicit Service(ServiceOptions options);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Where live events go: name and data as JSON text (the server sends them to every open page).
  std::function<void(const std::string& event, const std::string& data)> publish;

  // Reads live values (trend, status) every poll period until the service ends.
  void start_polling();

  // Each takes the device for its request (ApiError 409 while a method runs, 503 when the
  // device stays busy) and answers with the document the command line prints with --json.
  // The device served now (its link without secrets, its address or tag) and the connections
  // last made from a page.
  nlohmann::json connection();
  // Serves the device at the connection instead (a link as a page may open it); when it cannot
  // be opened, the device served before is opened again. Refused while a method runs.
  refhost::Json connect(const Connection& c, const std::string& language);
  // Which polling addresses of the link answer (the link served now, or another one opened for it).
  refhost::Json scan(const std::string& link);

  refhost::Json identity(const std::string& language);
  refhost::Json status(const std::string& language);
  refhost::Json menu(const std::string& language);
  refhost::Json methods(const std::string& language);
  refhost::Json read(const std::vector<std::string>& names, const std::string& language);
  refhost::Json write(const std::string& name, const std::string& value, const std::string& language);
  // Pending changes: each checked by the device session's write plan under those before it
  // (nothing sent), and applied together in one plan; the write document says what each did.
  refhost::Json check_changes(const std::vector<std::pair<std::string, std::string>>& changes, const std::string& language);
  refhost::Json apply_changes(const std::vector<std::pair<std::string, std::string>>& changes, const std::string& language);
  // The linearisation table as the host holds it; a table (level and volume of each row, as
  // typed) checked by the device session; and written through the device's own write procedure
  // (a run, as start_run) when every row passes, else ApiError 422 with the check's document.
  refhost::Json table(const std::string& language);
  refhost::Json check_table(const std::vector<std::pair<std::string, std::string>>& rows);
  nlohmann::json write_table(const std::vector<std::pair<std::string, std::string>>& rows, const std::string& language);
  // The trend: the process values it follows (and those it can), its points and their units.
  nlohmann::json trend(const std::string& language);
  // Follows `names` from now on (each one of those trend() lists as available): a new series.
  nlohmann::json follow(const std::vector<std::string>& names, const std::string& language);
  // The data set read from the device, as the file ddhost upload writes; and a file name for it.
  std::pair<std::string, std::string> upload();
  nlohmann::json download(const std::string& file_text, const std::string& language);
  nlohmann::json diff(const std::string& file_text, const std::string& language);
  // A data-set file opened in the page, without the device: checked against the component and
  // described as data_set_document does (ApiError 400 for a file that cannot be taken).
  nlohmann::json open_file(const std::string& file_text, const std::string& language);
  // The file edited as `ddhost set` edits one: {"file": the edited file's text, "changes": [{"name",
  // "label", "from", "to", "note"}], "dataSet": the edited set's document}. A refused value is an
  // ApiError 422 with its reason; nothing of the file changes.
  nlohmann::json edit_file(const std::string& file_text, const std::vector<std::pair<std::string, std::string>>& changes,
                           const std::string& language);
  // The device's parameter sheet as a PDF (as `ddhost sheet --format pdf` prints it), and a file name.
  std::pair<std::string, std::string> sheet_pdf(const std::string& language);
  // The connected device's changes on record: the document `ddhost history --json` prints.
  nlohmann::json history(const std::optional<std::string>& since, const std::optional<std::string>& until);

  // Starts a method run; its events reach `publish` as "run" (one event of the run's JSON
  // schema), "question" (a question waiting for an answer) and "run-end" (the whole run).
  nlohmann::json start_run(const std::string& method, const std::string& language);
  // Answers the waiting question (true: cancel); false when no question waits under that id.
  bool answer(int question, bool cancel);
  // Raises the abort at the run's next exchange (and cancels a waiting question).
  bool abort();
  nlohmann::json run_state();

  static bool known_language(const std::string& language);

 private:
  struct Sample {
    std::int64_t t;  // milliseconds since the epoch
    std::vector<std::optional<double>> values;  // of trend_names_, in their order
  };
  // The device for one request; with `need_device`, refused when none is served.
  std::unique_lock<std::timed_mutex> take_device(bool need_device = true);
  void known_variable(const std::string& name);  // ApiError 404 for a name the component does not have
  // The document a request of the device session gives, or its failure as the page is answered.
  template <class Request>
  refhost::Json answered(Request request);
  nlohmann::json points_json(const Sample& p, const std::vector<std::string>& names);
  void poll_once();
  void restore_device_values();
  void run_body(std::string method, std::string language, std::vector<std::pair<std::string, platform::Variant>> preset,
                RequestOrigin origin);
  nlohmann::json start_run_with(const std::string& method, const std::string& language,
                                std::vector<std::pair<std::string, platform::Variant>> preset);
  void asked_by(const RequestOrigin& origin);
  // A device opened on its own session, and made the one served.
  struct Served {
    std::unique_ptr<Session> session;
    std::unique_ptr<DeviceSession> device;
  };
  Served open_device(const Connection& c);
  void serve(Served d, const Connection& c);
  std::optional<std::string> own_state_file() const;

  ServiceOptions options_;
  std::mutex current_mutex_;  // guards current_ and where_, which the device's lock also covers
  Connection current_;
  std::string where_;  // the served link in words; empty: no device served
  RecentConnections recent_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<DeviceSession> device_session_;
  std::timed_mutex device_;

  // The trend, the last minutes of it.
  std::mutex trend_mutex_;
  std::deque<Sample> samples_;
  std::string trend_units_;  // the units of the samples kept
  std::vector<std::string> trend_names_;  // the process values followed
  nlohmann::json trend_available_ = nlohmann::json::array();  // what the trend could follow, as last described

  // The method run.
  std::mutex run_mutex_;
  std::condition_variable run_changed_;
  bool running_ = false;
  std::string run_method_;
  int question_id_ = 0;
  std::optional<std::string> question_;  // waiting for an answer
  std::optional<bool> answer_;
  std::atomic<bool> abort_{false};
  std::mutex thread_mutex_;  // guards run_thread_
  std::thread run_thread_;

  std::atomic<bool> stopping_{false};
  std::mutex poll_mutex_;
  std::condition_variable poll_wake_;
  std::thread poll_thread_;
};

}  // namespace ddhost::serve
