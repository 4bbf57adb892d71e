/*
 * Keeps the GL context's state in plain file-level variables, without locking, and drains GL's
 * error queue.
 */
#include "engine/render/Gl.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {
bool gAvailable = false;
bool gEs = false;
bool gS3tc = false;
unsigned gGeneration = 0;
}  // namespace

bool Gl::Available() {
    return gAvailable;
}
void Gl::SetAvailable(bool on) {
    // Only a change from off to on counts as a new context, so a replaced context must be switched
    // off first for Generation() to move.
    if (on && !gAvailable) ++gGeneration;
    gAvailable = on;
}
unsigned Gl::Generation() {
    return gGeneration;
}
bool Gl::isEs() {
    return gEs;
}
void Gl::SetEs(bool es) {
    gEs = es;
}
bool Gl::hasS3tc() {
    return gS3tc;
}
void Gl::SetS3tc(bool on) {
    gS3tc = on;
}

bool Gl::Check(std::string_view where) {
    if (!gAvailable) return true;
    bool ok = true;
    // GL may hold several error flags and returns one a call, so read until none is left.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        Log::Error("GL error 0x" +
                   [&] {
                       char buf[16];
                       std::snprintf(buf, sizeof buf, "%04x", e);
                       return std::string(buf);
                   }() +
                   " at " + std::string(where));
        ok = false;
    }
    return ok;
}

}  // namespace engine
