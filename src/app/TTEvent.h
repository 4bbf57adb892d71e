#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "engine/core/Object.h"

namespace scrivel {

// Marker base of every event payload. Payloads belong to the dispatching side.
class ITTEventData {
public:
    virtual ~ITTEventData() = default;
};

struct TTEvent {
    std::string eventType;
    const ITTEventData* data = nullptr;
};

// A callback bound to a target object. Two selectors are the same callback when they name the same
// method (key) on the same target.
class TTListenerSelector {
public:
    using Fn = std::function<void(const TTEvent&)>;

    TTListenerSelector() = default;
    TTListenerSelector(const engine::Object* target, std::string key, Fn fn)
        : target_(target ? target->id() : engine::ObjectId{}),
          hasTarget_(target != nullptr),
          key_(std::move(key)),
          fn_(std::move(fn)) {}

    // Binds a member function: Bind(this, &ScrivelGameView::OnUpdateSkin).
    template <class C>
    static TTListenerSelector Bind(C* target, void (C::*method)(const TTEvent&)) {
        std::array<char, sizeof(method)> bytes{};
        std::memcpy(bytes.data(), &method, sizeof(method));
        return TTListenerSelector(target, std::string(bytes.data(), bytes.size()),
                                  [target, method](const TTEvent& e) { (target->*method)(e); });
    }

    bool SameAs(const TTListenerSelector& o) const {
        return target_ == o.target_ && hasTarget_ == o.hasTarget_ && key_ == o.key_;
    }
    engine::ObjectId target() const { return target_; }
    bool hasTarget() const { return hasTarget_; }
    bool TargetAlive() const {
        return !hasTarget_ || engine::ObjectTable::Instance().Find(target_) != nullptr;
    }
    void operator()(const TTEvent& e) const {
        if (fn_) fn_(e);
    }

private:
    engine::ObjectId target_;
    bool hasTarget_ = false;
    std::string key_;
    Fn fn_;
};

struct TTPairOfListenerAndSelector {
    engine::ObjectId listener;
    TTListenerSelector selector;
};

class TTSimpleEventData : public ITTEventData {
public:
    explicit TTSimpleEventData(int v) : intVal(v) {}
    explicit TTSimpleEventData(float v) : floatVal(v) {}
    explicit TTSimpleEventData(std::string v) : strVal(std::move(v)) {}
    const engine::Object* objVal = nullptr;
    int intVal = 0;
    float floatVal = 0.0f;
    std::string strVal;
};

// Payload of "UpdateDiamonds".
class DiamondsUpdate : public ITTEventData {
public:
    DiamondsUpdate(int total, int change) : diamonds(total), delta(change) {}
    int diamonds = 0;
    int delta = 0;
};

}  // namespace scrivel
