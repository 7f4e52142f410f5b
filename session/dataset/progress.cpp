/*
 * Reports a transfer's progress one phase at a time: begin opens a phase, closing any still open;
 * step counts one item; finish writes the closing "done" line. On a terminal each step redraws a
 * 30-column bar in place after a carriage return. Otherwise a line is printed only when the count
 * enters a new quarter below the fourth. With a null stream the counts still advance but nothing
 * is written.
 */
#include "dataset/progress.hpp"

#include <ostream>

namespace ddhost::dataset {

// An open phase is closed first, so it still gets its "done" line before the new one starts.
void Progress::begin(std::string_view phase, int total) {
  finish();
  phase_ = std::string(phase);
  total_ = total;
  done_ = 0;
  quarter_ = 0;
  open_ = true;
  if (out_ == nullptr) return;
  if (terminal_)
    draw("");
  else
    *out_ << phase_ << ": " << total_ << " to go\n" << std::flush;
}

void Progress::step(std::string_view item) {
  if (!open_) return;
  ++done_;
  if (out_ == nullptr) return;
  if (terminal_) {
    draw(item);
    return;
  }
  // Total 10: done 3 gives 12/10 = 1 and prints; done 4 is still quarter 1 and is silent. Quarter
  // 4 is left to finish's line. A total of 0 is quarter 4 from the start, so it prints nothing.
  const int quarter = total_ > 0 ? done_ * 4 / total_ : 4;
  if (quarter > quarter_ && quarter < 4) *out_ << phase_ << ": " << done_ << " of " << total_ << "\n" << std::flush;
  quarter_ = quarter;
}

void Progress::draw(std::string_view item) {
  constexpr int kWidth = 30;
  // 5 done of 20 fills 5*30/20 = 7 columns.
  const int filled = total_ > 0 ? done_ * kWidth / total_ : kWidth;
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(kWidth, ' ');
  // The name is cut or padded to 32 columns, so a short name overwrites the tail of a longer one
  // drawn before it.
  std::string name(item.substr(0, 32));
  name.resize(32, ' ');
  *out_ << "\r" << phase_ << " [" << bar << "] " << done_ << "/" << total_ << " " << name << std::flush;
}

void Progress::finish() {
  if (!open_) return;
  open_ = false;
  if (out_ == nullptr) return;
  if (terminal_)
    *out_ << "\r" << phase_ << ": " << done_ << " of " << total_ << " done" << std::string(52, ' ') << "\n" << std::flush;
  else
    *out_ << phase_ << ": " << done_ << " of " << total_ << " done\n" << std::flush;
}

}  // namespace ddhost::dataset
