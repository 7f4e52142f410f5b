#pragma once
// The frame that every method body runs in: the services object of this run, the status buffer
// of bodies that use Send, and the abort check.
#include "base/routines.hpp"

namespace kernel {

class MethodRun {
 public:
  MethodRun(const KernelPtr& kernel, const ModelPtr& model, const std::string& name, Ptr<host::IDDMethod>& obj,
            host::VBool& in_abort, bool uses_send);

  host::IDDBuiltins& services() { return *services_; }
  const Ptr<host::IDDByteBuffer>& status_buffer() const { return status_; }

  // The abort check, made after every exchange and only there: true when the body must end now
  // (the abort methods have then already run). While an abort method runs it never fires.
  bool aborted();
  // Makes the assigned values visible to the host; the result is not examined.
  void save() { services_->SaveValues(); }

 private:
  void run_abort_methods();

  const KernelPtr& kernel_;
  const ModelPtr& model_;
  Ptr<host::IDDMethod>& obj_;
  host::VBool& in_abort_;
  Ptr<host::IDDByteBuffer> status_;
  Ptr<host::IDDBuiltins> services_;
};

}  // namespace kernel
