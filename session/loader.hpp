#pragma once
// Loads the component library as a host does: dlopen, register, and create both classes
// through their class objects.
#include <memory>
#include <stdexcept>
#include <string>

#include "host/component.hpp"
#include "platform/component.hpp"

namespace ddhost {

class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Component {
 public:
  explicit Component(const std::string& path);
  ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  const std::string& path() const { return path_; }
  host::Ptr<host::IKernelInformation> kernel_information;
  host::Ptr<host::IDDDataModel> data_model;
  platform::ServerRegistration server;
  platform::ClassRegistration kernel_information_class, data_model_class;

 private:
  template <class I>
  host::Ptr<I> create(const std::string& class_name, platform::ClassRegistration& registration);

  std::string path_;
  void* handle_ = nullptr;
  platform::UnregisterServerFn* unregister_ = nullptr;
  platform::GetClassObjectFn* get_class_object_ = nullptr;
};

// The component this ddhost uses unless told otherwise: the one installed with it, or, inside
// the build tree, the one built with it.
std::string default_library();

}  // namespace ddhost
