// The yardstick of loading: a shared library with nothing in it but one function.
extern "C" __attribute__((visibility("default"))) int ddbench_empty_library() { return 0; }
