#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"
#include "engine/render/TextLayout.h"

namespace engine {

class Material;
class Mesh;
class Renderer;

// Text in the 3D world ("X1" on a finish step), in the object's x/y plane, readable from a
// camera looking along the object's +z. JSON fields: "text", "characterSize" (height of a line
// in world units, 1), "color", "anchor" (0..8 as for UI text; 4 = centred on the object),
// "fontSize" (raster pixels of a line, 64).
class TextMesh : public Component {
public:
    std::string text;
    float characterSize = 1.0f;
    Color color{1.0f};
    TextAnchor anchor = TextAnchor::MiddleCenter;
    int fontSize = 64;

    TextMesh();
    ~TextMesh() override;
    void BindFields(FieldBinder& b) override;
    void SetText(std::string t) { text = std::move(t); }

    // The glyph quads (rebuilt when the text changes); null when there is no font or no text.
    Mesh* mesh();
    void Submit(Renderer& renderer);

private:
    std::unique_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
    std::string built_;
    float builtSize_ = -1;
    int builtFont_ = -1, builtGen_ = -1;
    TextAnchor builtAnchor_ = TextAnchor::MiddleCenter;
};

}  // namespace engine
