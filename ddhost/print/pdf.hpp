#pragma once
// A printable HTML page as a PDF, printed by headless Chromium (the CHROMIUM environment variable
// names it, else chromium or chromium-browser on the PATH). Chromium writes into a private
// temporary folder; the PDF is then written whole to its file.
#include <stdexcept>
#include <string>

namespace ddhost::print {

// Chromium is missing, or did not print: nothing was written.
class PrintError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The bytes of the PDF that Chromium prints of `html` (a whole document with its own styles).
std::string pdf_of_html(const std::string& html);

}  // namespace ddhost::print
