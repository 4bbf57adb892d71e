/*
 * Turns a vertex and a fragment body into a linked GL program, and sets uniforms on it by name.
 * The same header goes in front of both bodies, and the full text gives the key under which a
 * program cache is asked for a ready binary before anything is compiled. Prepare fills that cache
 * without keeping a program, IsStored only asks it, and Build keeps the program in the object.
 * Call Use before Set, since the glUniform calls write to whichever program is current.
 */
#include "engine/render/Shader.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/ProgramCache.h"

namespace engine {

namespace {
// Returns 0 on failure, after logging the driver's message and deleting the shader object, so the
// caller has nothing to free.
GLuint Compile(GLenum type, const std::string& src, std::string_view name) {
    const GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed char, so an empty log (length 0) still reads as a terminated string.
        std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::Error("shader " + std::string(name) + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// 0 (and the compiler's messages in the log) when it does not build.
GLuint Link(std::string_view name, const std::string& vertex, const std::string& fragment, bool retrievable) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, name);
    // Both stages are compiled before this test, so one run logs the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    // The hint takes effect at link time, so it must come before glLinkProgram.
    if (retrievable) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Detached, the shader objects (and the compiler's trees the driver keeps in them) go now,
    // not when the program does.
    glDetachShader(p, vs);
    glDetachShader(p, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        // A longer message is cut to 2047 characters plus the terminator.
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error("shader " + std::string(name) + " does not link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}
}  // namespace

Shader::~Shader() {
    // Program names belong to a context. After a change of generation the same number could name
    // another object, so it is left alone.
    if (program_ && Gl::Available() && generation_ == Gl::Generation()) glDeleteProgram(program_);
}

std::string Shader::Header(bool es) {
    // The version directive must come first, so bodies must not bring their own. ES fragment
    // shaders have no default float precision, hence the extra lines.
    return es ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n"
              : "#version 330 core\n";
}

bool Shader::Prepare(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                     bool es, const ProgramCache& cache) {
    if (!Gl::Available() || !cache.enabled()) return false;
    const std::string head = Header(es);
    const std::string vertex = head + std::string(vertexBody), fragment = head + std::string(fragmentBody);
    const GLuint p = Link(name, vertex, fragment, true);
    if (!p) return false;
    // The key must come from the same header and bodies as in Build and IsStored, or the stored
    // binary would not be found.
    const bool stored = cache.Store(name, ProgramCache::Key(vertex, fragment), p);
    glDeleteProgram(p);
    return stored;
}

bool Shader::IsStored(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                      bool es, const ProgramCache& cache) {
    if (!Gl::Available() || !cache.enabled()) return false;
    const std::string head = Header(es);
    return cache.Has(name,
                     ProgramCache::Key(head + std::string(vertexBody), head + std::string(fragmentBody)));
}

// On failure program_ keeps its earlier value, though name_ and fromCache_ have already changed.
bool Shader::Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody, bool es,
                   const ProgramCache* cache) {
    name_ = name;
    fromCache_ = false;
    if (!Gl::Available()) return false;
    const std::string head = Header(es);
    const std::string vertex = head + std::string(vertexBody), fragment = head + std::string(fragmentBody);
    const std::uint64_t key = cache && cache->enabled() ? ProgramCache::Key(vertex, fragment) : 0;
    if (cache) {
        if (const unsigned p = cache->Load(name, key)) {
            program_ = p;
            generation_ = Gl::Generation();
            locations_.clear();
            fromCache_ = true;
            return true;
        }
    }
    const GLuint p = Link(name, vertex, fragment, cache != nullptr);
    if (!p) return false;
    program_ = p;
    generation_ = Gl::Generation();
    locations_.clear();
    // The result is ignored: a failed store does not fail the build.
    if (cache) cache->Store(name, key, p);
    return true;
}

void Shader::Use() const {
    if (program_) glUseProgram(program_);
}

// Misses are remembered too: an unknown name gives -1 once from the driver, then from the map.
// Build clears the map because locations hold for one linked program only.
int Shader::Location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    const int loc = program_ ? glGetUniformLocation(program_, name) : -1;
    locations_.emplace(name, loc);
    return loc;
}

void Shader::Set(const char* n, int v) {
    // A uniform that is absent or optimised away has location -1 and is skipped silently, here and
    // in the other overloads.
    if (int l = Location(n); l >= 0) glUniform1i(l, v);
}
void Shader::Set(const char* n, float v) {
    if (int l = Location(n); l >= 0) glUniform1f(l, v);
}
void Shader::Set(const char* n, const glm::vec2& v) {
    if (int l = Location(n); l >= 0) glUniform2fv(l, 1, glm::value_ptr(v));
}
void Shader::Set(const char* n, const glm::vec3& v) {
    if (int l = Location(n); l >= 0) glUniform3fv(l, 1, glm::value_ptr(v));
}
void Shader::Set(const char* n, const glm::vec4& v) {
    if (int l = Location(n); l >= 0) glUniform4fv(l, 1, glm::value_ptr(v));
}
void Shader::Set(const char* n, const glm::mat4& v) {
    // GL_FALSE means no transpose: glm stores matrices by column, as GL expects.
    if (int l = Location(n); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace engine
