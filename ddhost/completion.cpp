// ddhost completion bash: the bash completion script, made from the CLI11 declarations of
// ddhost's commands, so that it offers exactly what the command line takes.
#include <iostream>

#include "cli.hpp"

namespace ddhost {

namespace {

// What a value may be, for the script: "@file", "@dir", the words it is one of, or nothing.
std::string values_of(CLI::Option& o) {
  // one_of and kind_value name their validator "one of" and carry the space-separated word list as
  // its description. When an option has no validator of that name, CLI11's get_validator throws
  // OptionNotFound, and the search falls through to the type name.
  try {
    return o.get_validator("one of")->get_description();
  } catch (const CLI::OptionNotFound&) {
  }
  auto type = o.get_type_name();
  // CLI11 appends each non-empty validator description to the type name after a ':'. So path_value
  // turns "FILE" into "FILE:a path", which is cut back to "FILE" here before comparing.
  type = type.substr(0, type.find(':'));
  if (type == "FILE" || type == "PATH") return "@file";
  if (type == "DIR") return "@dir";
  return {};
}

std::string single_quoted(const std::string& s) {
  std::string out = "'";
  // Each quote closes the quoting, adds an escaped quote and reopens it, so it's becomes
  // 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::string bash_completion(CLI::App& ddhost) {
  std::vector<CLI::App*> apps{&ddhost};
  std::string commands;
  // Only commands with a group are offered. add_completion empties its own group, so "completion"
  // is left out of the script just as it is left out of help.
  for (auto* c : ddhost.get_subcommands([](CLI::App* c) { return !c->get_group().empty(); })) {
    apps.push_back(c);
    commands.append(commands.empty() ? "" : " ").append(c->get_name());
  }
  std::string options_cases, value_cases;
  for (auto* app : apps) {
    const std::string name = app == &ddhost ? std::string() : app->get_name();
    std::string options;
    int position = 0;
    for (auto* o : app->get_options()) {
      const std::string values = values_of(*o);
      // Positionals are numbered in declaration order from 0, whether or not they have values to
      // offer, matching the script's own count. One that takes several values gets the case
      // pattern [0-9]*, which matches any position number.
      if (o->get_positional()) {
        if (!values.empty())
          value_cases.append("  ")
              .append(name)
              .append("/")
              .append(o->get_items_expected_max() > 1 ? "[0-9]*" : std::to_string(position))
              .append(") echo ")
              .append(single_quoted(values))
              .append(" ;;\n");
        ++position;
        continue;
      }
      const bool takes_value = o->get_items_expected_max() > 0;
      // An option that takes a value is listed with a trailing "=". The script uses that mark to
      // skip the next word as the option's value, and strips it before offering option names.
      options.append(options.empty() ? "" : " ").append(o->get_name()).append(takes_value ? "=" : "");
      if (takes_value && !values.empty())
        value_cases.append("  ").append(name).append("/").append(o->get_name()).append(") echo ").append(
            single_quoted(values)).append(" ;;\n");
    }
    // ddhost itself has the empty name, written '' as its case label, so the script's empty
    // $command matches it.
    options_cases.append("  ")
        .append(name.empty() ? "''" : name)
        .append(") echo ")
        .append(single_quoted(options))
        .append(" ;;\n");
  }
  // The script reads the words up to the cursor. The first non-option word is the command, each
  // later non-option word advances position, and the word after an option listed with "=" is taken
  // as its value. For "ddhost read " the command is read and position is 0, so the first
  // positional's values are offered; after "ddhost read X " position is 1.
  return std::string(
             "# bash completion for ddhost, made by \"ddhost completion bash\" from ddhost's own declarations\n"
             "# of its commands and options.\n"
             "\n"
             "# _ddhost_options COMMAND (\"\" for ddhost itself): its options, one that takes a value with \"=\"\n"
             "_ddhost_options() {\n"
             "  case $1 in\n") +
         options_cases +
         "  esac\n"
         "}\n"
         "\n"
         "# _ddhost_value COMMAND OPTION-OR-POSITION: @file, @dir, or the words the value is one of\n"
         "_ddhost_value() {\n"
         "  case $1/$2 in\n" +
         value_cases +
         "  esac\n"
         "}\n"
         "\n"
         "_ddhost() {\n"
         "  local line=${COMP_LINE:0:COMP_POINT} words w i cur command= position=0 valueof= what= prefix=\n"
         "  read -ra words <<<\"$line\"\n"
         "  [[ -z $line || $line == *[[:space:]] ]] && words+=('')\n"
         "  cur=${words[${#words[@]} - 1]}\n"
         "  for ((i = 1; i < ${#words[@]} - 1; i++)); do\n"
         "    w=${words[i]}\n"
         "    if [[ $w == -?* ]]; then\n"
         "      if [[ $w != *=* && \" $(_ddhost_options \"$command\") \" == *\" $w= \"* ]]; then\n"
         "        ((i++))\n"
         "        ((i == ${#words[@]} - 1)) && valueof=$w\n"
         "      fi\n"
         "    elif [[ -z $command ]]; then\n"
         "      command=$w\n"
         "    else\n"
         "      ((position++))\n"
         "    fi\n"
         "  done\n"
         "  if [[ -n $valueof ]]; then\n"
         "    what=$(_ddhost_value \"$command\" \"$valueof\")\n"
         "  elif [[ $cur == -*=* ]]; then\n"
         "    prefix=${cur%%=*}=\n"
         "    what=$(_ddhost_value \"$command\" \"${cur%%=*}\")\n"
         "    cur=${cur#*=}\n"
         "  elif [[ $cur == -* ]]; then\n"
         "    w=$(_ddhost_options \"$command\")\n"
         "    COMPREPLY=($(compgen -W \"${w//=/}\" -- \"$cur\"))\n"
         "    return\n"
         "  elif [[ -z $command ]]; then\n"
         "    COMPREPLY=($(compgen -W " +
         single_quoted(commands) +
         " -- \"$cur\"))\n"
         "    return\n"
         "  else\n"
         "    what=$(_ddhost_value \"$command\" \"$position\")\n"
         "  fi\n"
         "  case $what in\n"
         "  @file) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- \"$cur\")) ;;\n"
         "  @dir) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- \"$cur\")) ;;\n"
         "  *) COMPREPLY=($(compgen -W \"$what\" -- \"$cur\")) ;;\n"
         "  esac\n"
         "  # bash splits --lang=de at \"=\" unless told otherwise; then the value alone is completed\n"
         "  if [[ -n $prefix && $COMP_WORDBREAKS != *=* ]]; then\n"
         "    COMPREPLY=(\"${COMPREPLY[@]/#/$prefix}\")\n"
         "  fi\n"
         "}\n"
         "complete -F _ddhost ddhost\n";
}

Command add_completion(CLI::App& ddhost) {
  // The shared pointer keeps the SHELL string alive after this returns. CLI11 writes into it while
  // parsing, and the runner holds a copy of the pointer.
  auto shell = std::make_shared<std::string>();
  auto* cmd = ddhost.add_subcommand("completion", "prints the bash completion script");
  cmd->group("");  // not listed: the installed script is made with it
  cmd->footer("Prints the bash completion script made from ddhost's own command-line declarations.\n");
  // SHELL is required and must be exactly bash, so the runner can print the bash script without
  // reading it.
  cmd->add_option("SHELL", *shell, "the shell: bash")->required()->check(one_of({"bash"}, "shell"));
  return {cmd, [&ddhost, shell](const std::string&) {
            // The library path goes unused, since the script comes from the declarations alone.
            // ddhost is captured by reference and has to outlive the runner.
            std::cout << bash_completion(ddhost);
            return kExitOk;
          }};
}

}  // namespace ddhost
