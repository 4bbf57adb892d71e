/*
 * Holds triangle geometry in CPU vectors and mirrors it into GL buffers on demand. Building calls
 * append vertices first, then index triples that refer to them, and each triple extends the last
 * sub-mesh. Upload copies the vectors to the GPU when dirty_ is set or no vertex array exists yet,
 * while ReleaseGpu drops the GL names and sets dirty_ again. The GL names are tied to the context
 * generation they were made in, so both check it before trusting them. Bounds are not kept up to
 * date by the building calls and need RecalculateBounds afterwards.
 */
#include "engine/render/Mesh.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <glm/common.hpp>

#include "engine/render/Gl.h"

namespace engine {

Mesh::~Mesh() {
    ReleaseGpu();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    // Starts from the first vertex rather than zero, so a mesh lying away from the origin doesn't
    // get the origin pulled into its box.
    glm::vec3 lo = vertices[0].position, hi = lo;
    for (const Vertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

std::size_t Mesh::SubMeshTriangles(std::size_t slot) const {
    return slot < subMeshes.size() ? subMeshes[slot].indexCount / 3 : 0;
}

void Mesh::BeginSubMesh() {
    // Ranges follow one another in the index list: after 12 triangles the new range starts at
    // index 36 with a count of 0.
    subMeshes.push_back({static_cast<std::uint32_t>(indices.size()), 0});
}

std::uint32_t Mesh::AddVertex(const Vertex& v) {
    vertices.push_back(v);
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

void Mesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // A mesh that never asked for a sub-mesh gets slot 0 here, so its triangles still belong to a
    // drawable range.
    if (subMeshes.empty()) BeginSubMesh();
    indices.insert(indices.end(), {a, b, c});
    subMeshes.back().indexCount += 3;
    // AddVertex and BeginSubMesh leave this flag alone; code that edits the public vectors
    // directly calls MarkDirty to get them uploaded.
    dirty_ = true;
}

void Mesh::Upload() {
    if (!Gl::Available()) return;
    if (vao_ != 0 && generation_ != Gl::Generation()) {
        // Made in a context that is gone: its names mean nothing now.
        vao_ = vbo_ = ebo_ = instanceVbo_ = 0;
        uploadedVertexCapacity_ = uploadedIndexCapacity_ = 0;
    }
    if (vao_ != 0 && !dirty_) return;
    generation_ = Gl::Generation();
    if (vao_ == 0) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ebo_);
        glGenBuffers(1, &instanceVbo_);
        glBindVertexArray(vao_);
        // An attribute pointer captures the buffer bound at the time of the call, so vbo_ must be
        // bound for locations 0 to 4 and instanceVbo_ for 5 to 9.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, part)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
        // Per-instance model matrix (4 columns) and tint.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // 20 floats per instance: column c starts at float 4 * c, so the tint (c = 4) sits at byte
        // 64 and goes to location 9.
        const GLsizei istride = sizeof(float) * 20;
        for (int c = 0; c < 5; ++c) {
            const GLuint loc = 5 + static_cast<GLuint>(c);
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, istride,
                                  reinterpret_cast<void*>(sizeof(float) * 4 * static_cast<std::size_t>(c)));
            glVertexAttribDivisor(loc, 1);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    } else {
        glBindVertexArray(vao_);
    }
    // The setup above leaves instanceVbo_ bound, and binding a vertex array doesn't restore this
    // target, so both paths bind vbo_ again.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto vbytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex));
    // Storage only grows. After 100 vertices, an upload of 60 overwrites the front and keeps the
    // capacity at 100, while 120 reallocates.
    if (vertices.size() > uploadedVertexCapacity_) {
        glBufferData(GL_ARRAY_BUFFER, vbytes, vertices.data(), GL_DYNAMIC_DRAW);
        uploadedVertexCapacity_ = vertices.size();
    } else if (vbytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, vertices.data());
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    const auto ibytes = static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t));
    if (indices.size() > uploadedIndexCapacity_) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, ibytes, indices.data(), GL_DYNAMIC_DRAW);
        uploadedIndexCapacity_ = indices.size();
    } else if (ibytes > 0) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, indices.data());
    }
    glBindVertexArray(0);
    dirty_ = false;
}

void Mesh::ReleaseGpu() {
    // Names from an older generation are forgotten without deleting, since the same numbers may
    // belong to other objects in the current context.
    if (vao_ != 0 && Gl::Available() && generation_ == Gl::Generation()) {
        glDeleteVertexArrays(1, &vao_);
        const GLuint bufs[3] = {vbo_, ebo_, instanceVbo_};
        glDeleteBuffers(3, bufs);
    }
    vao_ = vbo_ = ebo_ = instanceVbo_ = 0;
    uploadedVertexCapacity_ = uploadedIndexCapacity_ = 0;
    dirty_ = true;
}

}  // namespace engine
