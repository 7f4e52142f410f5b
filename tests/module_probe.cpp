// A library with nothing in it but a function to find it by: loaded through links in tests.
extern "C" __attribute__((visibility("default"))) int module_probe_anchor() { return 7; }
