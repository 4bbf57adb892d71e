/*
 * Turns root-relative resource paths into files and loads them as text, JSON or typed objects.
 * Each load resolves its path first; JSON and typed results are then kept in two caches, while
 * text is read anew on each call. Failures are not cached, so a later call tries again.
 */
#include "engine/core/Resources.h"

#include <filesystem>
#include "engine/core/Log.h"
#include "engine/core/SafeJson.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

bool SafeRelative(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    // Compares whole path components, so a name such as "a..b" passes while "a/../b" is refused.
    for (const auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

std::optional<std::string> ReadFile(const std::string& file) {
    std::string error;
    auto text = SafeJson::ReadFile(file, error);
    if (!text) Log::Error("resource unreadable: " + file + " (" + error + ")");
    return text;
}

}  // namespace

Resources::Resources(std::string root) : root_(std::move(root)) {}

void Resources::SetRoot(std::string root) {
    root_ = std::move(root);
    // Cache keys are paths relative to the root, so old entries would answer for the wrong files.
    // Holders of earlier results keep them alive through their own shared_ptr.
    cache_.clear();
    jsonCache_.clear();
}

std::optional<std::string> Resources::ResolveFile(const std::string& path,
                                                  const std::vector<std::string>& exts) const {
    if (!SafeRelative(path)) return std::nullopt;
    const fs::path base = fs::path(root_) / path;
    for (const auto& ext : exts) {
        fs::path p = base;
        // Appends the text instead of replacing an extension: "ui/panel.v2" with ".json" becomes
        // "ui/panel.v2.json". The extensions are tried in order before the bare path.
        p += ext;
        std::error_code ec;
        // The error_code overload makes a filesystem error count as no match here instead of
        // throwing.
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    std::error_code ec;
    if (fs::is_regular_file(base, ec)) return base.string();
    return std::nullopt;
}

bool Resources::Exists(const std::string& path, const std::vector<std::string>& exts) const {
    return ResolveFile(path, exts).has_value();
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    const auto file = ResolveFile(path, {".json", ".txt"});
    if (!file) {
        Log::Error("resource not found: " + path);
        return std::nullopt;
    }
    return ReadFile(*file);
}

std::shared_ptr<const Resources::Json> Resources::LoadJson(const std::string& path) {
    if (auto it = jsonCache_.find(path); it != jsonCache_.end()) return it->second;
    const auto file = ResolveFile(path, {".json"});
    if (!file) {
        Log::Error("resource not found: " + path);
        return nullptr;
    }
    const auto text = ReadFile(*file);
    if (!text) return nullptr;
    std::string error;
    auto parsed = SafeJson::Parse<Json>(*text, error);
    if (!parsed) {
        Log::Error("malformed JSON in " + *file + " at " + error);
        return nullptr;
    }
    auto j = std::make_shared<const Json>(std::move(*parsed));
    // Keyed by the path as asked for, so "a" and "a.json" can hold separate copies of one file.
    jsonCache_[path] = j;
    return j;
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, const std::string& path) {
    // The type is part of the key, so one path can be cached as several kinds, and the cast in
    // Load gets back the type its loader made.
    const auto key = std::make_pair(type, path);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto lit = loaders_.find(type);
    if (lit == loaders_.end()) {
        Log::Error(std::string("no loader for resource kind ") + type.name() + " (" + path + ")");
        return nullptr;
    }
    const auto file = ResolveFile(path, lit->second.exts);
    if (!file) {
        Log::Error("resource not found: " + path);
        return nullptr;
    }
    std::shared_ptr<void> res;
    try {
        res = lit->second.load(*file);
    } catch (const std::exception& e) {
        Log::Error("resource " + *file + " failed to load: " + e.what());
        return nullptr;
    }
    // A loader may return null without throwing; that result is neither cached nor logged here.
    if (!res) return nullptr;
    cache_[key] = res;
    return res;
}

int Resources::UnloadUnused() {
    int n = 0;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // A count of one means the cache is the sole owner. An entry held by another cached
        // resource stays if it is visited before its holder is erased, and goes on a later call.
        if (it->second.use_count() == 1) {
            it = cache_.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    for (auto it = jsonCache_.begin(); it != jsonCache_.end();) {
        if (it->second.use_count() == 1) {
            it = jsonCache_.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

}  // namespace engine
