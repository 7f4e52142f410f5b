// ddhost items and describe: the registered items, and their attributes as the host holds them
// after asking the component.
#include <cstdio>
#include <iostream>

#include "commands.hpp"
#include "refhost/describe.hpp"
#include "variable_view.hpp"
#include "session.hpp"
#include "text_view.hpp"

namespace ddhost {

int run_items(const std::string& library, Args& args) {
  auto kind = args.take("--kind");
  if (!args.positionals().empty()) throw UsageError("items takes no item names");
  std::int32_t wanted = kind ? parse_kind(*kind) : -1;
  Session s(library);
  std::size_t n = 0;
  for (const auto& item : s.host.items().all()) {
    ++n;
    if (wanted >= 0 && item->kind() != wanted) continue;
    std::printf("%4zu  %d  %-16s %s\n", n, item->kind(), kind_word(item->kind()).c_str(), item->name().c_str());
  }
  return kExitOk;
}

int run_describe(const std::string& library, Args& args) {
  auto kind = args.take("--kind");
  bool json = args.take_flag("--json");
  auto language = args.take("--lang");
  bool unit_names = args.take_flag("--unit-names");
  auto settings = parse_settings(args);
  auto names = args.positionals();
  std::int32_t wanted = kind ? parse_kind(*kind) : -1;
  Session s(library);
  s.apply(settings);
  std::vector<host::Ptr<refhost::RefItem>> items;
  if (names.empty()) {
    for (const auto& item : s.host.items().all())
      if (wanted < 0 || item->kind() == wanted) items.push_back(item);
  } else {
    for (const auto& name : names) items.push_back(s.require(name, wanted));
  }
  s.host.recorder().recording = false;
  auto out = refhost::Json::object();
  out.set("component", "ZEKQMH_H7E550301");
  auto list = refhost::Json::array();
  for (const auto& item : items) {
    s.host.compute(*item);
    std::optional<host::VBool> valid;
    if (item->kind() == host::kind::kVariable) valid = s.host.variable_validity(item->name());
    if (item->kind() == host::kind::kMethod) valid = s.host.method_validity(item->name());
    list.push(refhost::describe_item(s.host, *item, valid));
  }
  out.set("items", std::move(list));
  auto messages = refhost::Json::array();
  for (const auto& m : s.host.messages()) messages.push(m);
  out.set("messages", std::move(messages));
  if (json) {
    std::cout << out.dump() << "\n";
    return kExitOk;
  }
  // Widths come from the variables' type descriptions: a size where one is set, four bytes
  // for a real.
  auto width_of = [&](const std::string& name) -> std::optional<int> {
    auto var = s.host.find_as<refhost::RefVariable>(name);
    if (!var) return std::nullopt;
    if (!var->computed) s.host.compute_variable(name);
    auto type = std::dynamic_pointer_cast<refhost::RefTypeDesc>(var->type_desc_);
    if (!type) return std::nullopt;
    if (type->size_) return *type->size_;
    if (type->type_code_ && *type->type_code_ == 0) return 4;
    return std::nullopt;
  };
  // Variables read as parameters, in one language; other items attribute by attribute.
  if (language && !is_language(*language)) throw UsageError("unknown language \"" + *language + "\": use en, de, fr, es, it or nl");
  auto all = out.get("items")->as_array();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i]->kind() == host::kind::kVariable) {
      std::cout << variable_view(s, items[i]->name(), language.value_or("en"), unit_names);
      continue;
    }
    auto one = refhost::Json::object();
    auto list_of_one = refhost::Json::array();
    list_of_one.push((*all)[i]);
    one.set("items", std::move(list_of_one));
    one.set("messages", refhost::Json::array());
    std::cout << text_view(one, width_of);
  }
  if (!s.host.messages().empty()) {
    auto only_messages = refhost::Json::object();
    only_messages.set("items", refhost::Json::array());
    only_messages.set("messages", *out.get("messages"));
    std::cout << text_view(only_messages, width_of);
  }
  return kExitOk;
}

}  // namespace ddhost
