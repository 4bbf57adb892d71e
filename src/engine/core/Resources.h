#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

// Loads resources by path ("Scrivel/Prefabs/ResultView") under the resource root, trying the
// extensions of the requested kind. Loaded things are cached; UnloadUnused() releases every
// cached entry that nothing outside the cache holds any more.
class Resources {
public:
    using Json = nlohmann::ordered_json;

    explicit Resources(std::string root = "");
    void SetRoot(std::string root);
    const std::string& root() const { return root_; }

    // The file for a path, trying each extension (and the path as given); no ".." or absolute paths.
    std::optional<std::string> ResolveFile(const std::string& path,
                                           const std::vector<std::string>& exts) const;
    std::optional<std::string> LoadText(const std::string& path);
    // Parsed JSON (".json"); a missing or malformed file logs one error naming it and yields null.
    std::shared_ptr<const Json> LoadJson(const std::string& path);
    bool Exists(const std::string& path, const std::vector<std::string>& exts = {".json"}) const;

    template <class T>
    void RegisterLoader(std::vector<std::string> exts,
                        std::function<std::shared_ptr<T>(const std::string& file)> fn) {
        loaders_[std::type_index(typeid(T))] =
            Loader{std::move(exts),
                   [fn = std::move(fn)](const std::string& f) -> std::shared_ptr<void> { return fn(f); }};
    }
    template <class T>
    std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path));
    }

    // Releases cached resources nobody references; returns how many were released.
    int UnloadUnused();
    std::size_t CachedCount() const { return cache_.size(); }

private:
    struct Loader {
        std::vector<std::string> exts;
        std::function<std::shared_ptr<void>(const std::string&)> load;
    };
    std::shared_ptr<void> LoadErased(std::type_index type, const std::string& path);

    std::string root_;
    std::map<std::type_index, Loader> loaders_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache_;
    std::map<std::string, std::shared_ptr<const Json>> jsonCache_;
};

}  // namespace engine
