#pragma once
#include <string>
#include <vector>

#include "cli.hpp"

namespace ddhost {

struct Command {
  const char* name;
  const char* summary;
  const char* usage;  // the help text of the command
  int (*run)(const std::string& library, Args& args);
};

int run_info(const std::string& library, Args& args);
int run_items(const std::string& library, Args& args);
int run_describe(const std::string& library, Args& args);
int run_trace(const std::string& library, Args& args);
int run_menu(const std::string& library, Args& args);
int run_method(const std::string& library, Args& args);
int run_read(const std::string& library, Args& args);
int run_write(const std::string& library, Args& args);

}  // namespace ddhost
