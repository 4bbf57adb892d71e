/*
 * Builds the engine's primitive meshes from code, one fresh Mesh per generator call. Outlines come
 * from Circle or a local loop, V appends vertices, and Tri or Quad4 join them into triangles.
 * Vertices must be in the mesh before a triangle uses them, because Tri reads their positions and
 * normals to pick the winding. Corners are duplicated wherever neighbouring faces need a different
 * normal or vertex part. Finish comes last, as it measures the bounds from the finished vertices.
 * Shared sits on top and keeps one mesh per known name for all its callers.
 */
#include "engine/render/MeshGen.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <map>
#include <numbers>
#include <string>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Adds a triangle whose front face looks along the vertices' normals, whatever order the
// caller listed them in. Keeps every generator free of winding mistakes.
void Tri(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const glm::vec3& pa = m.vertices[a].position;
    const glm::vec3& pb = m.vertices[b].position;
    const glm::vec3& pc = m.vertices[c].position;
    const glm::vec3 n = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
    // The cross product gives the side from which a, b, c run counter-clockwise. With a at the
    // origin, b at +x, c at +z and normals up, it is (0, -1, 0), the dot product is negative, and
    // b and c trade places. The stored normals therefore decide the front face, so they have to be
    // right before this call.
    if (glm::dot(glm::cross(pb - pa, pc - pa), n) < 0.0f) std::swap(b, c);
    m.AddTriangle(a, b, c);
}

std::uint32_t V(Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv, VertexPart part = VertexPart::Paint) {
    return m.AddVertex({p, n, uv, static_cast<float>(part), glm::vec4(1.0f)});
}

// The corners must go round the perimeter, since the split runs along the diagonal from a to c.
// Each half gets its own winding check.
void Quad4(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Tri(m, a, b, c);
    Tri(m, a, c, d);
}

// A flat polygon cap (fan) at height y with the given outward normal.
void Cap(Mesh& m, const std::vector<glm::vec2>& ring, float y, float ny, VertexPart part) {
    const glm::vec3 n(0, ny, 0);
    // The cap makes its own vertices instead of reusing the wall's, because its normal points
    // along y. A ring of n points costs n + 1 vertices and n triangles.
    const std::uint32_t c = V(m, {0, y, 0}, n, {0.5f, 0.5f}, part);
    std::vector<std::uint32_t> idx;
    // Adding 0.5 maps a ring of radius 0.5 onto the full 0 to 1 texture square, with the centre at
    // (0.5, 0.5). A smaller ring covers only the middle of it.
    for (const glm::vec2& p : ring) idx.push_back(V(m, {p.x, y, p.y}, n, p + glm::vec2(0.5f), part));
    // The modulo closes the fan: the last triangle joins the last ring point to the first.
    for (std::size_t i = 0; i < ring.size(); ++i) Tri(m, c, idx[i], idx[(i + 1) % ring.size()]);
}

std::vector<glm::vec2> Circle(int n, float r, float phase = 0.0f) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < n; ++i) {
        // The angle stops one step short of a full turn, so the first point isn't repeated and
        // users of the ring wrap round by index. Six points lie at 0, 60, 120, 180, 240 and 300
        // degrees.
        const float a = phase + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return pts;
}

// Side walls between two heights. Flat: one normal per face; smooth: radial normals.
void Walls(Mesh& m, const std::vector<glm::vec2>& ring, float y0, float y1, bool flat, VertexPart part) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 a = ring[i], b = ring[(i + 1) % n];
        glm::vec3 na, nb;
        if (flat) {
            // In a regular polygon centred on the origin, the direction to an edge's midpoint is
            // also that face's normal. An irregular or off-centre ring would get wrong normals
            // here.
            const glm::vec2 mid = glm::normalize((a + b) * 0.5f);
            na = nb = {mid.x, 0, mid.y};
        } else {
            na = glm::normalize(glm::vec3(a.x, 0, a.y));
            nb = glm::normalize(glm::vec3(b.x, 0, b.y));
        }
        // For the last of 6 sides u runs from 5/6 to 1, although its second corner is ring[0]
        // again. That works because each side has its own four vertices; a shared corner would
        // need u to be both 0 and 1.
        const float u0 = static_cast<float>(i) / static_cast<float>(n);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(n);
        // C++ leaves the evaluation order of these V calls open, so the vertices may be stored in
        // any order. Each index still reaches the right parameter, so the shape doesn't depend on
        // it.
        Quad4(m, V(m, {a.x, y0, a.y}, na, {u0, 0}, part), V(m, {b.x, y0, b.y}, nb, {u1, 0}, part),
              V(m, {b.x, y1, b.y}, nb, {u1, 1}, part), V(m, {a.x, y1, a.y}, na, {u0, 1}, part));
    }
}

// Call this after the last vertex is added, as later ones wouldn't be counted in the bounds. The
// name matters too: MeshRenderer::SetMesh copies it into its meshName field.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, std::string name) {
    m->name = std::move(name);
    m->RecalculateBounds();
    return m;
}

}  // namespace

std::shared_ptr<Mesh> MeshGen::Box() {
    auto m = std::make_shared<Mesh>();
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            glm::vec3 n(0.0f);
            n[axis] = static_cast<float>(sign);
            // The two in-plane axes follow the normal's axis cyclically: for axis 1 (y), u is 2
            // (z) and v is 0 (x). The same corner table serves both signs, since Quad4 turns the
            // winding to fit the normal.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            std::uint32_t id[4];
            static constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int k = 0; k < 4; ++k) {
                glm::vec3 p = n * 0.5f;
                p[u] = kCorners[k][0] * 0.5f;
                p[v] = kCorners[k][1] * 0.5f;
                // Every face has four corners of its own, which keeps the edges hard: 24 vertices
                // for 12 triangles.
                id[k] = V(*m, p, n, {kCorners[k][0] * 0.5f + 0.5f, kCorners[k][1] * 0.5f + 0.5f});
            }
            Quad4(*m, id[0], id[1], id[2], id[3]);
        }
    }
    return Finish(m, "Box");
}

std::shared_ptr<Mesh> MeshGen::Cylinder(int segments) {
    auto m = std::make_shared<Mesh>();
    // Fewer than 3 segments would enclose no area, so smaller, zero and negative counts are raised
    // to 3.
    const auto ring = Circle(std::max(segments, 3), 0.5f);
    Walls(*m, ring, -0.5f, 0.5f, false, VertexPart::Paint);
    Cap(*m, ring, 0.5f, 1.0f, VertexPart::Paint);
    Cap(*m, ring, -0.5f, -1.0f, VertexPart::Paint);
    return Finish(m, "Cylinder");
}

std::shared_ptr<Mesh> MeshGen::Prism(int sides) {
    auto m = std::make_shared<Mesh>();
    const auto ring = Circle(std::max(sides, 3), 0.5f);
    Walls(*m, ring, -0.5f, 0.5f, true, VertexPart::Paint);
    Cap(*m, ring, 0.5f, 1.0f, VertexPart::Paint);
    Cap(*m, ring, -0.5f, -1.0f, VertexPart::Paint);
    // Six sides get the name that Shared uses as its key for this shape. The test looks at the
    // requested count, before the clamp to 3.
    return Finish(m, sides == 6 ? "HexPrism" : "Prism");
}

std::shared_ptr<Mesh> MeshGen::Cone(int segments) {
    auto m = std::make_shared<Mesh>();
    const int n = std::max(segments, 3);
    const auto ring = Circle(n, 0.5f);
    // Slope normal of a cone with radius 0.5 and height 1: (cos a, 0.5, sin a) normalised.
    for (int i = 0; i < n; ++i) {
        const glm::vec2 a = ring[static_cast<std::size_t>(i)];
        const glm::vec2 b = ring[static_cast<std::size_t>((i + 1) % n)];
        const glm::vec3 na = glm::normalize(glm::vec3(a.x * 2.0f, 0.5f, a.y * 2.0f));
        const glm::vec3 nb = glm::normalize(glm::vec3(b.x * 2.0f, 0.5f, b.y * 2.0f));
        // Each segment has its own apex vertex, with the average of its two base normals. One
        // shared apex could hold only a single normal and would spoil the shading round the cone.
        const glm::vec3 nt = glm::normalize(na + nb);
        Tri(*m, V(*m, {a.x, -0.5f, a.y}, na, {0, 0}), V(*m, {b.x, -0.5f, b.y}, nb, {1, 0}),
            V(*m, {0, 0.5f, 0}, nt, {0.5f, 1}));
    }
    Cap(*m, ring, -0.5f, -1.0f, VertexPart::Paint);
    return Finish(m, "Cone");
}

std::shared_ptr<Mesh> MeshGen::Plane(int divisions) {
    auto m = std::make_shared<Mesh>();
    const int d = std::max(divisions, 1);
    const glm::vec3 up(0, 1, 0);
    for (int z = 0; z <= d; ++z) {
        for (int x = 0; x <= d; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(d);
            const float v = static_cast<float>(z) / static_cast<float>(d);
            V(*m, {u - 0.5f, 0, v - 0.5f}, up, {u, v});
        }
    }
    // Relies on the order of the loops above: rows of d + 1 vertices, x running fastest. With d =
    // 2, at(1, 2) is 2 * 3 + 1 = 7.
    const auto at = [d](int x, int z) { return static_cast<std::uint32_t>(z * (d + 1) + x); };
    for (int z = 0; z < d; ++z)
        for (int x = 0; x < d; ++x) Quad4(*m, at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
    return Finish(m, "Plane");
}

std::shared_ptr<Mesh> MeshGen::Sphere(int rings, int segments) {
    auto m = std::make_shared<Mesh>();
    // Two rings and three segments are the least that enclose a volume: with a single ring both
    // triangles of every cell would be skipped below.
    const int r = std::max(rings, 2), s = std::max(segments, 3);
    for (int i = 0; i <= r; ++i) {
        const float phi = kPi * static_cast<float>(i) / static_cast<float>(r);
        // The column j = s repeats the positions of j = 0 so that u can reach 1 at the seam
        // instead of jumping back to 0.
        for (int j = 0; j <= s; ++j) {
            const float th = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(s);
            // The minus sign puts row 0 at the bottom pole, so v grows upwards. The unit normal
            // halved is also the position, which gives the radius of 0.5.
            const glm::vec3 n(std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th));
            V(*m, n * 0.5f, n,
              {static_cast<float>(j) / static_cast<float>(s), static_cast<float>(i) / static_cast<float>(r)});
        }
    }
    const auto at = [s](int i, int j) { return static_cast<std::uint32_t>(i * (s + 1) + j); };
    // This yields 2 * s * (r - 1) triangles: with 12 rings and 20 segments, 440 rather than the
    // 480 of a full grid.
    for (int i = 0; i < r; ++i) {
        for (int j = 0; j < s; ++j) {
            // The pole rows have one degenerate edge each; skip their zero-area halves.
            if (i != 0) Tri(*m, at(i, j), at(i, j + 1), at(i + 1, j + 1));
            if (i != r - 1) Tri(*m, at(i, j), at(i + 1, j + 1), at(i + 1, j));
        }
    }
    return Finish(m, "Sphere");
}

std::shared_ptr<Mesh> MeshGen::SawWheel(int teeth) {
    auto m = std::make_shared<Mesh>();
    const int n = std::max(teeth, 3);
    const float outer = 0.5f, root = 0.41f, half = 0.03f;
    // Two outline points per tooth: the root, then the tip a little further round (a ripsaw
    // profile: a steep face and a long back).
    std::vector<glm::vec2> outline;
    for (int i = 0; i < n; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        // The tip lies 15% of a tooth's angle past its root. With 16 teeth of 22.5 degrees each,
        // that is 3.375 degrees of steep face, and the remaining 19.125 form the back.
        const float a1 = a0 + 2.0f * kPi * 0.15f / static_cast<float>(n);
        outline.push_back({root * std::cos(a0), root * std::sin(a0)});
        outline.push_back({outer * std::cos(a1), outer * std::sin(a1)});
    }
    const std::size_t count = outline.size();
    // Both faces use the same outline; the opposite normals make Tri reverse the winding of one. A
    // fan from the centre works for this jagged outline because its angles only ever increase.
    for (float z : {-half, half}) {
        const glm::vec3 nz(0, 0, z < 0 ? -1.0f : 1.0f);
        const std::uint32_t c = V(*m, {0, 0, z}, nz, {0.5f, 0.5f});
        std::vector<std::uint32_t> idx;
        for (const glm::vec2& p : outline) idx.push_back(V(*m, {p.x, p.y, z}, nz, p + glm::vec2(0.5f)));
        for (std::size_t i = 0; i < count; ++i) Tri(*m, c, idx[i], idx[(i + 1) % count]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec2 a = outline[i], b = outline[(i + 1) % count];
        const glm::vec2 e = b - a;
        const glm::vec3 n = glm::normalize(glm::vec3(e.y, -e.x, 0));
        // An edge has two perpendiculars in the plane. The one pointing the same way as a + b,
        // which is twice the edge's midpoint, faces away from the centre.
        const glm::vec3 nn = glm::dot(n, glm::vec3(a + b, 0)) < 0 ? -n : n;
        Quad4(*m, V(*m, {a.x, a.y, -half}, nn, {0, 0}), V(*m, {b.x, b.y, -half}, nn, {1, 0}),
              V(*m, {b.x, b.y, half}, nn, {1, 1}), V(*m, {a.x, a.y, half}, nn, {0, 1}));
    }
    return Finish(m, "SawWheel");
}

std::shared_ptr<Mesh> MeshGen::PencilBody() {
    auto m = std::make_shared<Mesh>();
    // No sub-mesh is started by hand, so sides and caps end up in slot 0 and are told apart by
    // their vertex part alone.
    const auto hex = Circle(6, 0.5f);
    Walls(*m, hex, 0.0f, 1.0f, true, VertexPart::Paint);
    // Caps: a wood hexagon with the lead in the middle.
    const auto lead = Circle(6, 0.14f);
    for (float y : {0.0f, 1.0f}) {
        const float ny = y > 0.5f ? 1.0f : -1.0f;
        const glm::vec3 n(0, ny, 0);
        Cap(*m, lead, y, ny, VertexPart::Tip);
        for (std::size_t i = 0; i < 6; ++i) {
            // Both hexagons have their corners at the same angles, so a, b, c, d go round one
            // trapezoid. The wood has its own vertices along the lead's edge; sharing them would
            // blend the part value across the faces.
            const glm::vec2 a = hex[i], b = hex[(i + 1) % 6], c = lead[(i + 1) % 6], d = lead[i];
            Quad4(*m, V(*m, {a.x, y, a.y}, n, {0, 0}, VertexPart::Wood),
                  V(*m, {b.x, y, b.y}, n, {1, 0}, VertexPart::Wood),
                  V(*m, {c.x, y, c.y}, n, {1, 1}, VertexPart::Wood),
                  V(*m, {d.x, y, d.y}, n, {0, 1}, VertexPart::Wood));
        }
    }
    return Finish(m, "PencilBody");
}

std::shared_ptr<Mesh> MeshGen::PencilHead() {
    auto m = std::make_shared<Mesh>();
    const float top = kPencilHeadLength;
    const float collar = 0.12f;  // height of the painted band at the corners
    const float leadTop = 0.2f;  // the lead shows from the point up to here
    // The cone's upper edge follows the paint line: low at the hex corners, higher mid-face, so
    // the paint ends in the scallops a sharpener leaves.
    const int edge = 12;
    std::vector<glm::vec3> rim;
    // Even points are hexagon corners at radius 0.5 and height 0.58. Odd ones are face midpoints
    // at radius 0.5 * cos(30°), about 0.433, and height 0.658, so they lie exactly on the flat
    // sides of the body.
    for (int i = 0; i < edge; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(edge);
        const bool corner = i % 2 == 0;
        const float r = corner ? 0.5f : 0.5f * std::cos(kPi / 6.0f);
        const float y = corner ? top - collar : top - collar * 0.35f;
        rim.push_back({r * std::cos(a), y, r * std::sin(a)});
    }
    // Slot 0: the sharpened wood and the lead point.
    m->BeginSubMesh();
    const glm::vec3 tip(0.0f);
    for (int i = 0; i < edge; ++i) {
        const glm::vec3 a = rim[static_cast<std::size_t>(i)];
        // The tip is the origin, so scaling a rim point moves it along the straight line to the
        // tip. A corner at height 0.58 is scaled by 0.2 / 0.58, about 0.345, and lands at height
        // 0.2 and radius 0.17. This needs leadTop to stay below the lowest rim point.
        const glm::vec3 b = rim[static_cast<std::size_t>((i + 1) % edge)];
        // The point where the lead gives way to the wood, on the same generator lines.
        const glm::vec3 la = a * (leadTop / a.y), lb = b * (leadTop / b.y);
        const glm::vec3 n = glm::normalize(glm::cross(b - tip, a - tip));
        const glm::vec3 out = glm::dot(n, a + b) < 0 ? -n : n;
        Tri(*m, V(*m, tip, out, {0.5f, 0}, VertexPart::Tip), V(*m, la, out, {0, 0.2f}, VertexPart::Tip),
            V(*m, lb, out, {1, 0.2f}, VertexPart::Tip));
        // Repeats la and lb with the wood part, so the colour changes sharply at this line instead
        // of fading along the cone.
        Quad4(*m, V(*m, la, out, {0, 0.2f}, VertexPart::Wood), V(*m, lb, out, {1, 0.2f}, VertexPart::Wood),
              V(*m, b, out, {1, 1}, VertexPart::Wood), V(*m, a, out, {0, 1}, VertexPart::Wood));
    }
    // Slot 1: the painted collar between the scalloped edge and the body's hexagon.
    m->BeginSubMesh();
    // Each of the six faces spans three rim points: face 0 takes 0, 1 and 2, and face 5 takes 10,
    // 11 and, through the modulo, 0.
    for (int f = 0; f < 6; ++f) {
        const glm::vec3 c0 = rim[static_cast<std::size_t>(2 * f)];
        const glm::vec3 mid = rim[static_cast<std::size_t>(2 * f + 1)];
        const glm::vec3 c1 = rim[static_cast<std::size_t>((2 * f + 2) % edge)];
        // The rim's midpoint gives the normal for the whole face, since the three points and their
        // raised copies lie in one vertical plane.
        const glm::vec3 n = glm::normalize(glm::vec3(mid.x, 0, mid.z));
        const auto up = [top](glm::vec3 p) { return glm::vec3(p.x, top, p.z); };
        const std::uint32_t a = V(*m, c0, n, {0, 0}), b = V(*m, mid, n, {0.5f, 0.6f}),
                            c = V(*m, c1, n, {1, 0});
        const std::uint32_t ta = V(*m, up(c0), n, {0, 1}), tb = V(*m, up(mid), n, {0.5f, 1}),
                            tc = V(*m, up(c1), n, {1, 1});
        // The middle point splits the face into two quads, which lets its lower edge rise and fall
        // while the upper edge stays level at the joint with the body.
        Quad4(*m, a, b, tb, ta);
        Quad4(*m, b, c, tc, tb);
    }
    return Finish(m, "PencilHead");
}

std::shared_ptr<Mesh> MeshGen::Quad() {
    auto m = std::make_shared<Mesh>();
    const glm::vec3 n(0, 0, -1);
    // In the order given these corners run counter-clockwise as seen from +z. The normal points to
    // -z, so Tri swaps two of them in both halves.
    Quad4(*m, V(*m, {-0.5f, -0.5f, 0}, n, {0, 0}), V(*m, {0.5f, -0.5f, 0}, n, {1, 0}),
          V(*m, {0.5f, 0.5f, 0}, n, {1, 1}), V(*m, {-0.5f, 0.5f, 0}, n, {0, 1}));
    return Finish(m, "Quad");
}

std::shared_ptr<Mesh> MeshGen::Shared(std::string_view name) {
    // The map holds a reference for the rest of the run, so a cached mesh outlives its users.
    // Callers get the same object, and changing it shows everywhere that name is drawn.
    // std::less<> allows lookups by string_view without building a string.
    static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<Mesh> m;
    if (name == "Box")
        m = Box();
    else if (name == "Cylinder")
        m = Cylinder();
    else if (name == "HexPrism")
        m = Prism(6);
    else if (name == "Cone")
        m = Cone();
    else if (name == "Plane")
        m = Plane();
    else if (name == "Sphere")
        m = Sphere();
    else if (name == "SawWheel")
        m = SawWheel();
    else if (name == "PencilBody")
        m = PencilBody();
    else if (name == "PencilHead")
        m = PencilHead();
    else if (name == "Quad")
        m = Quad();
    // An unknown name isn't stored, so the result is null and the next request goes through the
    // comparisons again.
    if (m) cache.emplace(std::string(name), m);
    return m;
}

}  // namespace engine
