// Linked into every program of a sanitizer build, so that running a test or
// the game by hand behaves as scripts/test does. Leak reports are off: the
// system's font, sound and GL libraries keep memory until exit, which is not
// ours to fix; growth while running is watched by the soak instead.
// The runtimes look these up by name; declared first, as every function with
// external linkage is.
extern "C" const char* __asan_default_options();
extern "C" const char* __ubsan_default_options();

extern "C" const char* __asan_default_options() { return "detect_leaks=0:abort_on_error=1"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
