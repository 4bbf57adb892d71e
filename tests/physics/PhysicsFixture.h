/*
 * Gives physics tests a recording component and a fixture to build scenes with. A test creates
 * objects through the fixture's helpers, adds a ContactLog where it wants to listen, and advances
 * the engine with Steps. The contact callbacks raised meanwhile all pass through Note, which
 * appends to one shared list, and Count and Story read that list afterwards. A test can also hook
 * onContact to act from inside a callback.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../support/TestSupport.h"
#include "engine/core/Contact.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

// Writes down every contact callback its object receives.
class ContactLog : public engine::Component {
public:
    // Holds copies, not pointers, so an entry can still be read after the other object has been
    // destroyed.
    struct Entry {
        std::string what;  // "CollisionEnter", "TriggerExit", ...
        std::string other;
        std::string otherTag;
        std::vector<glm::vec3> points;
        glm::vec3 normal{0.0f};
    };
    std::vector<Entry> entries;
    int emptyOther = 0;  // calls whose other side was already gone
    // Runs after the entry is written; may destroy anything (this object too).
    std::function<void(ContactLog&, const std::string&, const engine::Contact&)> onContact;

    // The kind must match exactly, while an empty `other` matches every name. After
    // CollisionEnter:Floor, CollisionStay:Floor and CollisionEnter:Wall, Count("CollisionEnter")
    // gives 2 and Count("CollisionEnter", "Floor") gives 1.
    int Count(std::string_view what, std::string_view other = {}) const {
        int n = 0;
        for (const auto& e : entries)
            if (e.what == what && (other.empty() || e.other == other)) ++n;
        return n;
    }
    // The calls in order, "What:Other", leaving out Stay.
    std::vector<std::string> Story() const {
        std::vector<std::string> out;
        for (const auto& e : entries)
            if (e.what.find("Stay") == std::string::npos) out.push_back(e.what + ":" + e.other);
        return out;
    }
    void OnCollisionEnter(const engine::Contact& c) override { Note("CollisionEnter", c); }
    void OnCollisionStay(const engine::Contact& c) override { Note("CollisionStay", c); }
    void OnCollisionExit(const engine::Contact& c) override { Note("CollisionExit", c); }
    void OnTriggerEnter(const engine::Contact& c) override { Note("TriggerEnter", c); }
    void OnTriggerStay(const engine::Contact& c) override { Note("TriggerStay", c); }
    void OnTriggerExit(const engine::Contact& c) override { Note("TriggerExit", c); }

private:
    void Note(const std::string& what, const engine::Contact& c) {
        // Such a call leaves no entry and never reaches onContact, so Count and Story miss it and
        // only emptyOther shows it.
        if (!c.other || !c.otherCollider) {
            ++emptyOther;
            return;
        }
        // Stored before the hook runs, because the hook may destroy this object; nothing after the
        // hook touches a member.
        entries.push_back({what, c.other->name(), c.other->tag(), c.points, c.normal});
        if (onContact) onContact(*this, what, c);
    }
};

// A headless engine with the physics system and one physics step per frame.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() : PhysicsTest(engine::Settings()) {}
    explicit PhysicsTest(engine::Settings settings) : fx(std::move(settings)) {
        engine::RegisterPhysicsComponents(fx.engine().registry());
        fx.engine().registry().Register<ContactLog>("ContactLog");
        physics = &fx.engine().AddSystem<engine::PhysicsSystem>();
    }

    engine::World& world() { return fx.engine().world(); }
    // Each frame lasts 0.02 s, so Steps(50) covers one second.
    void Steps(int n) { fx.Frames(n, 0.02f); }

    engine::GameObject* Build(const std::string& json) {
        // Malformed JSON throws here, which fails the test before anything is instantiated.
        auto doc = std::make_shared<const nlohmann::ordered_json>(nlohmann::ordered_json::parse(json));
        return engine::Prefab::InstantiateJson(doc, "test prefab");
    }
    // Gets a collider but no Rigidbody, unlike Ball.
    engine::GameObject* StaticBox(const std::string& name, const glm::vec3& pos, const glm::vec3& size,
                                  bool trigger = false, const std::string& tag = "Untagged") {
        engine::GameObject* go = world().CreateGameObject(name);
        go->SetTag(tag);
        go->transform().SetPosition(pos);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return go;
    }
    engine::GameObject* Ball(const std::string& name, const glm::vec3& pos, float radius = 0.5f) {
        engine::GameObject* go = world().CreateGameObject(name);
        go->transform().SetPosition(pos);
        go->AddComponent<engine::SphereCollider>()->SetRadius(radius);
        go->AddComponent<engine::Rigidbody>();
        return go;
    }

    testing_support::EngineFixture fx;
    // Not owned: it points at the system AddSystem returned, and is set before SetUp or a test
    // body runs.
    engine::PhysicsSystem* physics = nullptr;
};

}  // namespace physics_test
