/*
 * Loads libcurl at run time with dlopen and fills a table of its functions for callers to use.
 * Acquire() hands out shared ownership through a weak pointer, so a second caller gets the same
 * table, and the last release runs the destructor, which cleans up and closes the library. Pin()
 * sets a process-wide flag that makes that destructor return early.
 */
#include "engine/http/CurlLibrary.h"

#include <dlfcn.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Not owning: the holders own the library.
std::weak_ptr<CurlLibrary> gLoaded;
bool gPinned = false;

template <typename F>
bool Resolve(void* handle, const char* name, F* out) {
    *out = reinterpret_cast<F>(dlsym(handle, name));
    return *out != nullptr;
}

}  // namespace

std::shared_ptr<CurlLibrary> CurlLibrary::Acquire() {
    if (auto loaded = gLoaded.lock()) return loaded;
    void* handle = nullptr;
    // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, and not at some
    // later call.
    for (const char* name : {"libcurl.so.4", "libcurl.so"})
        if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
    if (!handle) {
        const char* why = dlerror();
        Log::Error(std::string("http: libcurl cannot be loaded (") + (why ? why : "?") + "); requests fail");
        return nullptr;
    }
    auto lib = std::shared_ptr<CurlLibrary>(new CurlLibrary());
    // Stored before the checks below, so that a failed return closes the handle through the
    // destructor.
    lib->handle_ = handle;
    decltype(&curl_global_init) globalInit = nullptr;
    const bool all = Resolve(handle, "curl_global_init", &globalInit) &&
                     Resolve(handle, "curl_global_cleanup", &lib->globalCleanup_) &&
                     Resolve(handle, "curl_easy_init", &lib->easy_init) &&
                     Resolve(handle, "curl_easy_cleanup", &lib->easy_cleanup) &&
                     Resolve(handle, "curl_easy_setopt", &lib->easy_setopt) &&
                     Resolve(handle, "curl_easy_getinfo", &lib->easy_getinfo) &&
                     Resolve(handle, "curl_easy_strerror", &lib->easy_strerror) &&
                     Resolve(handle, "curl_multi_init", &lib->multi_init) &&
                     Resolve(handle, "curl_multi_cleanup", &lib->multi_cleanup) &&
                     Resolve(handle, "curl_multi_add_handle", &lib->multi_add_handle) &&
                     Resolve(handle, "curl_multi_remove_handle", &lib->multi_remove_handle) &&
                     Resolve(handle, "curl_multi_perform", &lib->multi_perform) &&
                     Resolve(handle, "curl_multi_info_read", &lib->multi_info_read) &&
                     Resolve(handle, "curl_slist_append", &lib->slist_append) &&
                     Resolve(handle, "curl_slist_free_all", &lib->slist_free_all);
    // The short-circuit keeps globalInit from being called while it may still be null.
    if (!all || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        Log::Error("http: libcurl could not be initialised; requests fail");
        lib->globalCleanup_ = nullptr;  // nothing to clean up
        return nullptr;
    }
    // Published only after success: after a failed load there is nothing to share, and the next
    // Acquire() tries again.
    gLoaded = lib;
    return lib;
}

CurlLibrary::~CurlLibrary() {
    // A later Acquire() opens and initialises the library again; dlopen then finds the copy that
    // is still mapped.
    if (gPinned) return;  // stays loaded, as it is
    if (globalCleanup_) globalCleanup_();
    dlclose(handle_);
}

void CurlLibrary::Pin() {
    gPinned = true;
}

bool CurlLibrary::pinned() {
    return gPinned;
}

}  // namespace engine
