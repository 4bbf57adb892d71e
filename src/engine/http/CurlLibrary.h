#pragma once
#include <curl/curl.h>

#include <memory>

namespace engine {

// libcurl, loaded when a request needs it and let go when none is left. With its TLS, Kerberos,
// LDAP and SSH libraries it takes about 7 MB of the game's memory just by being mapped, and the
// game asks the web a few times a session, so it holds them only while it does.
class CurlLibrary {
public:
    // The loaded library, loading and initialising it first; null, with one log line, when it
    // cannot be loaded. Every holder shares the one library; the last one to let go unloads it.
    static std::shared_ptr<CurlLibrary> Acquire();
    ~CurlLibrary();
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    // Keeps the library for the rest of the process: a transfer was dropped or timed out while
    // libcurl may still run a name lookup on a thread of its own, inside its code.
    static void Pin();
    static bool pinned();

    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;

private:
    CurlLibrary() = default;
    void* handle_ = nullptr;
    decltype(&curl_global_cleanup) globalCleanup_ = nullptr;
};

}  // namespace engine
