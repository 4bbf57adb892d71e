// The sanitized build's leak check at exit must survive what the game does on every request: load
// a library with thread-local data and use it from threads.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
// New threads touch the module's slot until one gets its block 16 bytes past a page boundary,
// where an unfixed runtime reads a glibc 2.19 header that is not there; with that thread alive the
// leak check walks every thread's TLS, as it does at exit. Exit codes: 0 the check ran, 2 no
// module, 3 no block landed there (the case proves nothing then).
[[noreturn]] void LeakCheckWithABlockOnAPageBoundary() {
    void* module = dlopen(SCRIVEL_TLS_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!module) std::_Exit(2);
    const auto slot = reinterpret_cast<void* (*)()>(dlsym(module, "scrivel_tls_slot_address"));
    if (!slot) std::_Exit(2);
    for (int i = 0; i < 20000; ++i) {
        std::atomic<int> seen{0};  // 1: elsewhere, 2: at the boundary
        std::atomic<bool> release{false};
        std::thread t([&] {
            const bool boundary = reinterpret_cast<std::uintptr_t>(slot()) % 4096 == 16;
            seen = boundary ? 2 : 1;
            while (boundary && !release) std::this_thread::yield();
        });
        while (seen == 0) std::this_thread::yield();
        if (seen == 2) {
            __lsan_do_recoverable_leak_check();
            release = true;
            t.join();
            std::_Exit(0);
        }
        t.join();
    }
    std::_Exit(3);
}

TEST(SanitizerDefaults, LeakCheckSurvivesADynamicTlsBlockOnAPageBoundary) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LeakCheckWithABlockOnAPageBoundary(), testing::ExitedWithCode(0), "")
        << "killed by a signal: the leak check's tracer died (see cmake/SanitizerDefaults.cpp)";
}
#else
TEST(SanitizerDefaults, LeakCheckSurvivesADynamicTlsBlockOnAPageBoundary) {
    GTEST_SKIP() << "only the sanitized build checks for leaks";
}
#endif

}  // namespace
