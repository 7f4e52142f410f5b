// ddhost items and describe: the registered items, and their attributes as the host holds them
// after asking the component.
#include <cstdio>
#include <iostream>

#include "commands.hpp"
#include "documents.hpp"
#include "refhost/describe.hpp"
#include "refhost/language.hpp"
#include "variable_view.hpp"
#include "session.hpp"
#include "text_view.hpp"

namespace ddhost {

namespace {

// Help text shared by the --kind option of items and describe; both turn the word into a kind code
// through kind_value.
constexpr const char* kKindHelp =
    "only items of kind K: variable, command, menu, method, refresh, unit, array, collection, or a kind code";

// Lists the registered items in registration order, either as aligned text lines or as one "items"
// JSON document; a wanted value of -1 keeps every kind.
int run_items(const std::string& library, std::int32_t wanted, bool json) {
  Session s(library);
  std::size_t n = 0;
  auto list = refhost::Json::array();
  for (const auto& item : s.host.items().all()) {
    // The position counts every item, including those the kind filter skips, so positions stay
    // registration positions: with --kind the list may read 3, 7, 12.
    ++n;
    if (wanted >= 0 && item->kind() != wanted) continue;
    if (json)
      list.push(refhost::Json::object()
                    .set("position", static_cast<std::int64_t>(n))
                    .set("kind", item->kind())
                    .set("kindName", kind_word(item->kind()))
                    .set("name", item->name()));
    else
      std::printf("%4zu  %d  %-16s %s\n", n, item->kind(), kind_word(item->kind()).c_str(), item->name().c_str());
  }
  if (json) std::cout << json_document("items").set("items", std::move(list)).dump() << "\n";
  return kExitOk;
}

// A description's texts in one language: every label, help and description (the enumeration
// values', bits', response codes') with its language sections resolved.
refhost::Json localised(const refhost::Json& j, const std::string& language) {
  // Walks objects and arrays recursively; only members named label, help or description whose
  // value is a string are reduced with pick_language, every other value is copied through, and
  // scalars come back unchanged.
  if (auto* o = j.as_object()) {
    auto out = refhost::Json::object();
    for (const auto& [k, v] : *o) {
      if ((k == "label" || k == "help" || k == "description") && v.as_string())
        out.set(k, refhost::pick_language(*v.as_string(), language));
      else
        out.set(k, localised(v, language));
    }
    return out;
  }
  if (auto* a = j.as_array()) {
    auto out = refhost::Json::array();
    for (const auto& v : *a) out.push(localised(v, language));
    return out;
  }
  return j;
}

// Options of the describe command, filled in by CLI11 during parsing and read by run_describe
// afterwards.
struct DescribeOptions {
  std::vector<std::string> names;  // none: every item (of the kind wanted)
  std::int32_t kind = -1;          // -1: every kind
  std::string language = "en";
  // Set by --unit-names and passed on to variable_view.
  bool unit_names = false;
  // Applied to the session before any item is chosen or computed.
  std::vector<Setting> settings;
  bool json = false;
};

// Opens a session, applies the --set values and picks the items, either by name in the given order
// or every registered item of the wanted kind; it then computes each one and prints them, streamed
// as JSON or as text views.
int run_describe(const std::string& library, const DescribeOptions& o) {
  const auto& names = o.names;
  const std::int32_t wanted = o.kind;
  Session s(library);
  s.apply(o.settings);
  std::vector<host::Ptr<refhost::RefItem>> items;
  if (names.empty()) {
    for (const auto& item : s.host.items().all())
      if (wanted < 0 || item->kind() == wanted) items.push_back(item);
  } else {
    // Each name is looked up with the kind filter; a name given twice is described twice.
    for (const auto& name : names) items.push_back(s.require(name, wanted));
  }
  // Recording is switched off before any item is computed here.
  s.host.recorder().recording = false;
  // Computes the item, then asks the host for its validity; only variables and methods have one,
  // and every other kind yields nullopt.
  auto ask = [&](refhost::RefItem& item) -> std::optional<host::VBool> {
    s.host.compute(item);
    if (item.kind() == host::kind::kVariable) return s.host.variable_validity(item.name());
    if (item.kind() == host::kind::kMethod) return s.host.method_validity(item.name());
    return std::nullopt;
  };
  if (o.json) {
    // Written straight into the text as each item is asked for: no tree of the whole document.
    std::string text;
    // One mebibyte (1 << 20 = 1048576 bytes) is reserved up front, so a long description rarely
    // makes the string grow.
    text.reserve(std::size_t{1} << 20);
    refhost::JsonWriter w(text);
    w.begin_object();
    const auto head = json_document("describe");
    // The head members come from json_document, so this streamed document starts like every other
    // one.
    for (const auto& [key, value] : *head.as_object()) w.member(key, value);
    w.key("items");
    w.begin_array();
    for (const auto& item : items) {
      const auto valid = ask(*item);
      refhost::write_item(w, s.host, *item, valid);
    }
    w.end();
    // Messages are written after all the items, so they include whatever the host recorded while
    // computing them.
    w.key("messages");
    w.begin_array();
    for (const auto& m : s.host.messages()) w.put(m);
    w.end();
    w.end();
    text += '\n';
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    return kExitOk;
  }
  // The text form first builds the whole JSON description, then prints from it item by item.
  auto out = json_document("describe");
  auto list = refhost::Json::array();
  for (const auto& item : items) {
    const auto valid = ask(*item);
    list.push(refhost::describe_item(s.host, *item, valid));
  }
  out.set("items", std::move(list));
  auto messages = refhost::Json::array();
  for (const auto& m : s.host.messages()) messages.push(m);
  out.set("messages", std::move(messages));
  // Widths come from the variables' type descriptions: a size where one is set, four bytes
  // for a real.
  auto width_of = [&](const std::string& name) -> std::optional<int> {
    auto var = s.host.find_as<refhost::RefVariable>(name);
    if (!var) return std::nullopt;
    // A variable not yet computed is computed first, so that its type description is present.
    if (!var->computed) s.host.compute_variable(name);
    auto type = std::dynamic_pointer_cast<refhost::RefTypeDesc>(var->type_desc_);
    if (!type) return std::nullopt;
    if (type->size_) return *type->size_;
    // For example, a float variable with no size set reports 4, while one with a size of 2 reports
    // 2 whatever its type.
    if (type->type_code_ == host::type_code::kFloat) return 4;
    return std::nullopt;
  };
  // Variables read as parameters, in one language; other items attribute by attribute.
  auto all = out.get("items")->as_array();
  // The indexes match because the JSON list was filled in the same order as items.
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Variables skip their JSON entry and are shown through variable_view, which reads the session
    // itself.
    if (items[i]->kind() == host::kind::kVariable) {
      std::cout << variable_view(s, items[i]->name(), o.language, o.unit_names);
      continue;
    }
    // Each other item is wrapped as a one-item document with no messages, so text_view prints just
    // that item; the messages are printed once, at the end.
    auto one = refhost::Json::object();
    auto list_of_one = refhost::Json::array();
    list_of_one.push(localised((*all)[i], o.language));
    one.set("items", std::move(list_of_one));
    one.set("messages", refhost::Json::array());
    std::cout << text_view(one, width_of);
  }
  // The messages section appears only when the host holds at least one message.
  if (!s.host.messages().empty()) {
    auto only_messages = refhost::Json::object();
    only_messages.set("items", refhost::Json::array());
    only_messages.set("messages", *out.get("messages"));
    std::cout << text_view(only_messages, width_of);
  }
  return kExitOk;
}

}  // namespace

// The options sit behind shared pointers, so the run function, called after parsing, reads the
// values CLI11 stored.
Command add_items(CLI::App& ddhost) {
  auto kind = std::make_shared<std::int32_t>(-1);
  auto* cmd = ddhost.add_subcommand("items", "registered items in registration order, with kind codes");
  cmd->footer("Lists every registered item: position, kind code, kind and name.\n");
  cmd->add_option("--kind", *kind, kKindHelp)->type_name("K")->transform(kind_value());
  auto json = std::make_shared<bool>(false);
  cmd->add_flag("--json", *json, "the list as one JSON document");
  return {cmd, [kind, json](const std::string& library) { return run_items(library, *kind, *json); }};
}

// Registers describe; --lang and --set come from add_language and add_settings, and the options
// object is shared with the returned run function.
Command add_describe(CLI::App& ddhost) {
  auto o = std::make_shared<DescribeOptions>();
  auto* cmd = ddhost.add_subcommand("describe", "attributes of items as the host holds them");
  cmd->footer(
      "Asks the component for the attributes (and, for variables and methods, the validity)\n"
      "of the named items, or of every item (of kind K), and shows them. A variable reads as\n"
      "a parameter: label, value with unit and format, range, access and why, validity,\n"
      "enumeration or bit texts, actions and help, in one language (--lang en|de|fr|es|it|nl).\n"
      "A status byte lists its bits, the set ones marked [x] with what they mean for the\n"
      "outputs (--set device_status=u8:80).\n");
  cmd->add_option("NAME", o->names, "an item; without one, every item");
  cmd->add_option("--kind", o->kind, kKindHelp)->type_name("K")->transform(kind_value());
  add_language(*cmd, o->language);
  cmd->add_flag("--unit-names", o->unit_names, "unit codes with their full names (\"m (Meters)\")");
  add_settings(*cmd, o->settings);
  cmd->add_flag("--json", o->json, "the JSON description instead of text");
  return {cmd, [o](const std::string& library) { return run_describe(library, *o); }};
}

}  // namespace ddhost
