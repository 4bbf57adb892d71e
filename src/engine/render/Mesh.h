#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/render/Bounds.h"

namespace engine {

// Which colour of the material a vertex takes: the main colour (paint), the wood colour or the
// tip colour. Lets one pencil material colour wood and graphite without a texture.
enum class VertexPart : std::uint8_t { Paint = 0, Wood = 1, Tip = 2 };

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    float part = 0.0f;
    glm::vec4 color{1.0f};
};

// A range of indices drawn with one material slot.
struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// Triangle mesh in memory, with its GL buffers once uploaded. Sub-meshes map to material slots.
class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> subMeshes;

    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    std::size_t triangleCount() const { return indices.size() / 3; }
    std::size_t SubMeshTriangles(std::size_t slot) const;

    // Starts a new sub-mesh at the current end of the index list.
    void BeginSubMesh();
    std::uint32_t AddVertex(const Vertex& v);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    // GL side; needs a current context. Dynamic meshes (trails, text) re-upload on change.
    void Upload();
    void MarkDirty() { dirty_ = true; }
    bool uploaded() const { return vao_ != 0; }
    unsigned vao() const { return vao_; }
    unsigned instanceBuffer() const { return instanceVbo_; }
    void ReleaseGpu();

private:
    Bounds bounds_;
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0, instanceVbo_ = 0;
    bool dirty_ = true;
    unsigned generation_ = 0;
    std::size_t uploadedVertexCapacity_ = 0, uploadedIndexCapacity_ = 0;
};

}  // namespace engine
