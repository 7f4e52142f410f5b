#include "base/host_answers.hpp"
#include "methods/method_run.hpp"

namespace kernel {

MethodRun::MethodRun(const KernelPtr& kernel, const ModelPtr& model, const std::string& name,
                     Ptr<host::IDDMethod>& obj, host::VBool& in_abort, bool uses_send)
    : kernel_(kernel), model_(model), obj_(obj), in_abort_(in_abort) {
  if (uses_send) {
    status_ = platform::create<host::IDDByteBuffer>();
    status_->SetSize(3);
  }
  services_ = model_->CreateBuiltins(obj_, name);
}

bool MethodRun::aborted() {
  host::VBool requested = services_->AbortRequested();
  if (platform::logical_and(requested, platform::logical_not(in_abort_)) == 0) return false;
  run_abort_methods();
  return true;
}

// Each registered abort method runs nested, on this thread, with its own services object and
// with InAbort true, so that it cannot start an abort run of its own.
void MethodRun::run_abort_methods() {
  auto methods = present(services_->AbortMethods(), "the abort methods");
  const std::int32_t count = methods->Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    auto ref = present(methods->Item(i), "an abort method");
    // Fails the call for a method that is not registered.
    present(present(present(model_->Items(), "the item list")->Item(ref), "an abort method")->AsMethod(),
            "an abort method");
    const std::string name = ref->Name();
    host::VBool nested_in_abort = platform::kTrue;
    run_method_body(kernel_, model_, name, obj_, nested_in_abort);
  }
  auto again = present(services_->AbortMethods(), "the abort methods");
  const std::int32_t count_again = again->Count();
  for (std::int32_t i = 1; i <= count_again; ++i) kernel_->Method(again->Item(i));
}

}  // namespace kernel
