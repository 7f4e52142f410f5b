#pragma once
// The commands of ddhost. Each declares itself on ddhost's command line, with its options and
// positionals, and returns what runs it (see Command in cli.hpp); main.cpp lists them.
#include "cli.hpp"

namespace ddhost {

Command add_info(CLI::App& ddhost);
Command add_items(CLI::App& ddhost);
Command add_describe(CLI::App& ddhost);
Command add_menu(CLI::App& ddhost);
Command add_methods(CLI::App& ddhost);
Command add_trace(CLI::App& ddhost);
Command add_run(CLI::App& ddhost);
Command add_read(CLI::App& ddhost);
Command add_write(CLI::App& ddhost);
Command add_status(CLI::App& ddhost);
Command add_upload(CLI::App& ddhost);
Command add_download(CLI::App& ddhost);
Command add_recover(CLI::App& ddhost);
Command add_diff(CLI::App& ddhost);
Command add_set(CLI::App& ddhost);
Command add_sheet(CLI::App& ddhost);
Command add_simulate(CLI::App& ddhost);
Command add_serve(CLI::App& ddhost);
Command add_identify(CLI::App& ddhost);
Command add_scan(CLI::App& ddhost);
Command add_history(CLI::App& ddhost);

}  // namespace ddhost
