/*
 * Keeps each linked GL program as one file: a fixed header, then the driver's binary. Key hashes
 * the driver's strings and both sources, Store writes header and binary under that key, and Load
 * hands the binary to GL once header, size and checksum all agree. A failure gives 0 or false, so
 * the caller can fall back to compiling. Key, Load and Store make GL calls and need a current
 * context; Has reads just the file.
 */
#include "engine/render/ProgramCache.h"

#include <epoxy/gl.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'S', 'C', 'R', 'V', 'P', 'R', 'G', '1'};

// Written and read as raw memory, so a change to the fields or their order calls for a new kMagic.
struct FileHeader {
    char magic[8];
    std::uint64_t key;
    std::uint64_t check;  // of the binary that follows
    std::uint32_t format;
    std::uint32_t size;
};

// FNV-1a, with the running hash passed in so that several pieces can be chained into one key.
std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

std::string GlString(GLenum e) {
    const auto* s = reinterpret_cast<const char*>(glGetString(e));
    return s ? s : "";
}

}  // namespace

std::uint64_t ProgramCache::Key(std::string_view vertex, std::string_view fragment) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // The + 1 hashes the closing zero too, so "ab" then "c" gives other input than "a" then "bc".
    for (const std::string& s : {GlString(GL_VENDOR), GlString(GL_RENDERER), GlString(GL_VERSION)})
        h = Fnv(h, s.data(), s.size() + 1);
    h = Fnv(h, vertex.data(), vertex.size());
    // A separator for the same reason: text moved from one source to the other changes the key.
    h = Fnv(h, "\n--\n", 4);
    return Fnv(h, fragment.data(), fragment.size());
}

std::string ProgramCache::PathOf(std::string_view name) const {
    return (std::filesystem::path(dir_) / (std::string(name) + ".bin")).string();
}

unsigned ProgramCache::Load(std::string_view name, std::uint64_t key) const {
    if (!enabled()) return 0;
    std::ifstream in(PathOf(name), std::ios::binary);
    if (!in) return 0;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    FileHeader h{};
    if (bytes.size() < sizeof h) {
        Log::Warning("render: program binary " + PathOf(name) + " is cut short; compiling");
        return 0;
    }
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key) return 0;  // another build
    const char* binary = bytes.data() + sizeof h;
    // The size is compared first, so the checksum never runs past the bytes that were read.
    if (bytes.size() - sizeof h != h.size || Fnv(0xcbf29ce484222325ull, binary, h.size) != h.check) {
        Log::Warning("render: program binary " + PathOf(name) + " is damaged; compiling");
        return 0;
    }
    const GLuint p = glCreateProgram();
    glProgramBinary(p, h.format, binary, static_cast<GLsizei>(h.size));
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Warning("render: the driver refuses program binary " + PathOf(name) + "; compiling");
        glDeleteProgram(p);
        // Empties GL's error queue, or the next error check would blame some unrelated call for
        // this refusal.
        while (glGetError() != GL_NO_ERROR) {
        }
        return 0;
    }
    return p;
}

bool ProgramCache::Has(std::string_view name, std::uint64_t key) const {
    if (!enabled()) return false;
    std::ifstream in(PathOf(name), std::ios::binary);
    FileHeader h{};
    // A file shorter than the header fails the read and counts as absent.
    return in.read(reinterpret_cast<char*>(&h), sizeof h) &&
           std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.key == key;
}

bool ProgramCache::Store(std::string_view name, std::uint64_t key, unsigned program) const {
    if (!enabled()) return false;
    GLint formats = 0, length = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) return false;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    // No length means that GL has no binary to give for this program.
    if (length <= 0) return false;
    std::vector<char> binary(static_cast<std::size_t>(length));
    GLsizei got = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &got, &format, binary.data());
    if (got <= 0) return false;
    FileHeader h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key;
    h.format = format;
    h.size = static_cast<std::uint32_t>(got);
    // Covers the bytes GL returned (got), which may be fewer than the length it announced.
    h.check = Fnv(0xcbf29ce484222325ull, binary.data(), h.size);
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    // Written aside and renamed, so a run cut short never leaves half a file under the name.
    const std::string path = PathOf(name), temp = path + ".new";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(binary.data(), got);
        if (!out) {
            Log::Warning("render: cannot write " + temp + "; the program is compiled again next time");
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) Log::Warning("render: cannot write " + path + " (" + ec.message() + ")");
    return !ec;
}

}  // namespace engine
