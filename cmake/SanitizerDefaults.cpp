// Built into every executable of a sanitized build: what the sanitizer runtime starts with before
// ASAN_OPTIONS (whose own settings still win, key by key).
//
// The runtimes of GCC 12 and 13 and of Clang 16 and older misread a dynamic TLS block that malloc
// happened to place 16 bytes past a page boundary: they take the 16 bytes before it for a header of
// glibc 2.19 and read a made-up address and length from it. The leak check at exit then scans that
// range and its tracer dies ("Tracer caught signal 11 … LeakSanitizer has encountered a fatal
// error"), aborting a process that did nothing wrong. Every library loaded with dlopen that keeps
// thread-local data gets such blocks (libcurl and its TLS libraries, on every request), so a
// sanitized run that made requests often aborted on its way out. Without the interception
// dynamic TLS is not scanned for leaks; static TLS, stacks and the heap still are.
#if defined(__clang__)
#define SCRIVEL_MISREADS_DYNAMIC_TLS (__clang_major__ < 17)
#elif defined(__GNUC__)
#define SCRIVEL_MISREADS_DYNAMIC_TLS (__GNUC__ < 14)
#else
#define SCRIVEL_MISREADS_DYNAMIC_TLS 0
#endif

extern "C" const char* __asan_default_options() {
#if SCRIVEL_MISREADS_DYNAMIC_TLS
    return "intercept_tls_get_addr=0";
#else
    return "";
#endif
}
