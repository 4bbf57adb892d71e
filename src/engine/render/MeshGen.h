#pragma once
#include <memory>
#include <string_view>

#include "engine/render/Mesh.h"

namespace engine {

// Meshes built in code. Unless noted, shapes are centred on the origin and fit a 1-unit box.
//   Box          ±0.5 on every axis
//   Cylinder     radius 0.5, y from -0.5 to 0.5, smooth sides
//   Prism(n)     n flat sides (6 = the hexagonal prism), corner radius 0.5, y from -0.5 to 0.5
//   Cone         base radius 0.5 at y = -0.5, apex at y = 0.5
//   Plane        1 x 1 in x/z at y = 0, facing up
//   Sphere       radius 0.5
//   SawWheel(n)  a blade in the x/y plane (spins about z), radius 0.5, n teeth, 0.06 thick
//   PencilBody   hexagonal, corner radius 0.5; its base is the origin and its length runs
//                from y = 0 up to y = 1. Sides are paint, the caps show wood and the lead.
//   PencilHead   the sharpened end, tip down: the lead's point is at the origin and the head
//                meets the body at y = kPencilHeadLength. Slot 0 the tip (wood and lead),
//                slot 1 the painted collar.
//   Quad         1 x 1 in x/y at z = 0, facing -z (towards a camera looking along +z)
class MeshGen {
public:
    static constexpr float kPencilHeadLength = 0.7f;

    static std::shared_ptr<Mesh> Box();
    static std::shared_ptr<Mesh> Cylinder(int segments = 24);
    static std::shared_ptr<Mesh> Prism(int sides);
    static std::shared_ptr<Mesh> Cone(int segments = 24);
    static std::shared_ptr<Mesh> Plane(int divisions = 1);
    static std::shared_ptr<Mesh> Sphere(int rings = 12, int segments = 20);
    static std::shared_ptr<Mesh> SawWheel(int teeth = 16);
    static std::shared_ptr<Mesh> PencilBody();
    static std::shared_ptr<Mesh> PencilHead();
    static std::shared_ptr<Mesh> Quad();

    // The shared mesh of a name used by renderers ("Box", "Cylinder", "HexPrism", "Cone", "Plane",
    // "Sphere", "SawWheel", "PencilBody", "PencilHead", "Quad"); null for an unknown name.
    static std::shared_ptr<Mesh> Shared(std::string_view name);
};

}  // namespace engine
