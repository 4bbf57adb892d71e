#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// Deployment and run settings: a JSON file merged over built-in defaults, then command-line
// overrides. Keys are dotted paths into the JSON object ("sdk.videoPolicy").
class Settings {
public:
    // Keys are looked up, never listed in order: a plain map reads a file of many keys in
    // n log n where an ordered one takes n².
    using Json = nlohmann::json;
    // A dotted key of more parts than this is refused (each part is one level of nesting).
    static constexpr int kMaxKeyParts = 16;

    Settings();
    // Merges a settings file over what is there; false (and an error line) when unreadable.
    bool LoadFile(const std::string& path);
    void Merge(const Json& patch);
    void Set(const std::string& key, Json value);
    // Set from outside input (a flag): a value of the wrong type, or a key of too many parts, is
    // refused with a warning.
    bool SetChecked(const std::string& key, Json value);
    const Json* Find(const std::string& key) const;
    bool Has(const std::string& key) const { return Find(key) != nullptr; }

    std::string GetString(const std::string& key, const std::string& def = "") const;
    int GetInt(const std::string& key, int def = 0) const;
    double GetDouble(const std::string& key, double def = 0.0) const;
    bool GetBool(const std::string& key, bool def = false) const;
    const Json& root() const { return root_; }

    // The defaults every key falls back to, documented in the README.
    static Json Defaults();

private:
    Json root_;
};

}  // namespace engine
