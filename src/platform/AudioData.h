#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"

namespace scrivel {

// Marks a sound's scene object with the name it was played by ("Sounds/" + key), so the audio
// player can find its sources again by key.
class AudioData : public engine::Component {
public:
    std::string name;

    void BindFields(engine::FieldBinder& b) override { b.Field("name", name); }
};

}  // namespace scrivel
