#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class ProgramCache;

// A GL program built from version-less GLSL: the header for desktop GL 3.3 core or GLES 3.00 is
// put in front, so one source serves both.
class Shader {
public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    static std::string Header(bool es);
    // Compiles and links; logs the compiler's messages and returns false on failure. With a cache,
    // a binary stored by an earlier run is loaded instead, and a freshly linked program stored.
    bool Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody, bool es,
               const ProgramCache* cache = nullptr);
    // For a context made only to compile: links the program, stores its binary in cache and
    // drops it. False when it does not build or nothing could be stored.
    static bool Prepare(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                        bool es, const ProgramCache& cache);
    // cache holds a binary for these sources on the current context's driver.
    static bool IsStored(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                         bool es, const ProgramCache& cache);
    bool valid() const { return program_ != 0; }
    // The last Build loaded a stored binary.
    bool fromCache() const { return fromCache_; }
    void Use() const;

    void Set(const char* name, int v);
    void Set(const char* name, float v);
    void Set(const char* name, const glm::vec2& v);
    void Set(const char* name, const glm::vec3& v);
    void Set(const char* name, const glm::vec4& v);
    void Set(const char* name, const glm::mat4& v);

private:
    int Location(const char* name);
    unsigned program_ = 0;
    unsigned generation_ = 0;
    bool fromCache_ = false;
    std::string name_;
    std::unordered_map<std::string, int> locations_;
};

}  // namespace engine
