#pragma once
// How far a transfer has come: a bar redrawn in place on a terminal, a line at each quarter
// otherwise (a log or a pipe keeps no carriage returns). Written to standard error, so that
// the output of the command stays its own.
#include <iosfwd>
#include <string>
#include <string_view>

namespace ddhost::dataset {

class Progress {
 public:
  // `out` null: silent.
  Progress(std::ostream* out, bool terminal) : out_(out), terminal_(terminal) {}
  ~Progress() { finish(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void begin(std::string_view phase, int total);
  void step(std::string_view item);
  void finish();

 private:
  void draw(std::string_view item);
  std::ostream* out_;
  bool terminal_;
  std::string phase_;
  int total_ = 0, done_ = 0, quarter_ = 0;
  bool open_ = false;
};

}  // namespace ddhost::dataset
