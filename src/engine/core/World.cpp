/*
 * Owns the game objects, keeps the list of roots and runs component callbacks phase by phase.
 * Destroy only marks, unlinks and queues; FlushDestroyed and DestroyImmediate run the last
 * callbacks and free the memory. The phase lists follow the order of objects_ and are brought up
 * to date when a phase asks for them, by filtering, appending or a full rebuild as phases_ says.
 * Walks go over copies so that callbacks may change the world, and frees_ tells a running walk
 * when its pointers must be checked by id.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"

namespace engine {

World::World() = default;

World::~World() {
    // Last callbacks may call back into the world, so they run while its members still exist.
    Clear();
}

void World::BumpStructure() {
    // One counter for every world, so two worlds never show the same version.
    static std::uint64_t next = 0;
    structureVersion_ = ++next;
}

GameObject* World::CreateGameObject(std::string name, Transform* parent, bool rectTransform) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name), rectTransform);
    GameObject* go = owned.get();
    // The object's place in objects_, which lets FreeTree find it without a search. It must be
    // updated whenever the object moves.
    go->worldIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    BumpStructure();
    // Noted so that activation changes stay silent until the batch ends, and so that a cancelled
    // batch knows what to free.
    if (batchDepth_ > 0) batchObjects_.push_back(go);
    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
        go->home_ = parent->gameObject().home_;
        go->RefreshActiveInHierarchy();
    } else {
        roots_.push_back(go);
        BumpRoots();
    }
    // A new rect is laid out with the tree it joins.
    if (auto* rt = dynamic_cast<RectTransform*>(go->transform_)) rt->MarkLayout(RectTransform::Resized);
    return go;
}

void World::ComponentAdded(Component* c) {
    updateListDirty_ = true;
    GameObject& owner = c->gameObject();
    // Appending keeps the lists in object order only for the last component of the last object.
    // One added to an older object belongs somewhere in the middle, which takes a rebuild.
    const bool newest =
        !objects_.empty() && objects_.back().get() == &owner && owner.components_.back().get() == c;
    if (phases_ != PhaseLists::Rebuild && newest)
        phaseAppends_.push_back(c);
    else
        phases_ = PhaseLists::Rebuild;
    BumpStructure();
    if (batchDepth_ > 0) {
        batchComponents_.push_back(c);
        return;
    }
    // On an inactive object Awake waits until ActivationChanged reports it active.
    if (c->gameObject().activeInHierarchy()) RunAwake(c);
}

void World::RunAwake(Component* c) {
    if (c->destroyed()) return;
    if (!c->awoken_) {
        // Set before the call, so activation changes made inside Awake do not run it a second
        // time.
        c->awoken_ = true;
        c->Awake();
    }
    // Tested afresh, because Awake may have destroyed or disabled the component or deactivated its
    // object.
    if (!c->destroyed() && c->enabled_ && !c->enableCalled_ && c->gameObject().activeInHierarchy()) {
        c->enableCalled_ = true;
        c->OnEnable();
    }
}

void World::ActivationChanged(GameObject* go, bool nowActive) {
    BumpStructure();
    if (batchDepth_ > 0 && std::find(batchObjects_.begin(), batchObjects_.end(), go) != batchObjects_.end())
        return;  // the batch runs the callbacks when it commits
    // Copy: a callback may add components.
    std::vector<Component*> comps;
    for (auto& c : go->components_) comps.push_back(c.get());
    for (Component* c : comps) {
        if (c->destroyed() || c == go->transform_) continue;
        if (nowActive) {
            RunAwake(c);
        } else if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
    }
}

void World::BeginBatch() {
    ++batchDepth_;
}

void World::EndBatch(bool commit) {
    if (batchDepth_ == 0) return;
    // Batches nest. Only the outermost call goes on, and its commit value decides for everything
    // collected.
    if (--batchDepth_ > 0) return;
    std::vector<GameObject*> objs;
    // Swapped out first, so a batch begun by one of the callbacks below starts with empty lists.
    objs.swap(batchObjects_);
    std::vector<Component*> comps;
    comps.swap(batchComponents_);
    if (!commit) {
        // Free the roots of the batch; children go with them. No callbacks ran, none will.
        // Find the batch's top objects first: freeing one frees its children too.
        std::vector<GameObject*> tops;
        for (GameObject* go : objs) {
            const Transform* p = go->transform_->parent_;
            const bool parentInBatch =
                p && std::find(objs.begin(), objs.end(), &p->gameObject()) != objs.end();
            if (!parentInBatch) tops.push_back(go);
        }
        for (GameObject* go : tops) {
            go->MarkTreeDestroyed();
            go->transform_->Detach();
            RemoveRoot(go);
            FreeTree(go);
        }
        updateListDirty_ = true;
        return;
    }
    // Components wake in the order they were added. The test is made at each turn because an
    // earlier Awake may have destroyed or deactivated a later one.
    for (Component* c : comps)
        if (!c->destroyed() && c->gameObject().activeInHierarchy()) RunAwake(c);
}

// The tree leaves its parent or the roots at once, so searches from there no longer reach it, but
// its memory stays until the queue is flushed. A second call on the same object does nothing.
void World::Destroy(GameObject* go) {
    if (!go || go->destroyed()) return;
    go->MarkTreeDestroyed();
    if (go->transform_->parent_)
        go->transform_->Detach();
    else
        RemoveRoot(go);
    destroyQueue_.push_back(go);
    LeaveLists();
    BumpStructure();
}

void World::Destroy(Component* c) {
    if (!c || c->destroyed()) return;
    if (c == c->gameObject().transform_) {
        Log::Error("a Transform cannot be destroyed on its own; destroy its game object");
        return;
    }
    c->MarkDestroyed();
    // Lets a system that watches this object learn that one of its components is going.
    c->gameObject().transform_->NoteChanged();
    componentDestroyQueue_.push_back(c);
    LeaveLists();
    BumpStructure();
}

void World::DestroyImmediate(GameObject* go) {
    if (!go) return;
    Destroy(go);
    // Taken off the queue because the tree is freed right here, and a later flush would free it
    // again. This also covers an object that an earlier Destroy had queued.
    destroyQueue_.erase(std::remove(destroyQueue_.begin(), destroyQueue_.end(), go), destroyQueue_.end());
    FreeTree(go);
}

// Lists parents before their children; FreeTree goes through the result backwards to reach
// children first.
void World::CollectTree(GameObject* go, std::vector<GameObject*>& out) const {
    out.push_back(go);
    for (Transform* c : go->transform_->children_) CollectTree(&c->gameObject(), out);
}

void World::FreeTree(GameObject* root) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // The tree is marked destroyed: its components leave the lists before they are freed.
    LeaveLists();
    // Filtering reads flags through the raw pointers in the lists, so it must happen while the
    // components are still in memory.
    FilterPhaseLists();
    // Last callbacks, children first, while every object of the tree is still readable.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* go = *it;
        for (auto& c : go->components_) {
            if (c->destroyCalled_) continue;
            // Set before the callbacks, so a nested free or flush cannot run them twice.
            c->destroyCalled_ = true;
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
            // OnDestroy is paired with Awake: a component that never woke is freed without it.
            if (c->awoken_ && c.get() != go->transform_) c->OnDestroy();
        }
    }
    // A freed transform must not stay on the changed list, or TakeChanged would hand out a
    // dangling pointer. The flag saves the search for those not on it.
    for (GameObject* go : tree)
        if (go->transform_->queued_) {
            go->transform_->queued_ = false;
            changed_.erase(std::remove(changed_.begin(), changed_.end(), go->transform_), changed_.end());
        }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* go = *it;
        // Links are cut first, so the transform is freed with neither a parent nor children to
        // follow.
        go->transform_->children_.clear();
        go->transform_->parent_ = nullptr;
        const std::size_t idx = go->worldIndex_;
        if (idx < objects_.size() && objects_[idx].get() == go) {
            // Held in a local so that the destructors run at the end of this block, once objects_
            // and the indices agree again.
            std::unique_ptr<GameObject> dead = std::move(objects_[idx]);
            if (idx + 1 != objects_.size()) {
                // The last object takes the freed place, and its calls move with it.
                if (objects_.back()->components_.size() > 1) MoveInPhaseLists(*objects_.back(), idx);
                // Filling the gap from the end avoids shifting the rest: freeing B from A B C D
                // leaves A D C.
                objects_[idx] = std::move(objects_.back());
                objects_[idx]->worldIndex_ = idx;
            }
            objects_.pop_back();
            ++frees_;
            // `dead` frees the object and its components here.
        }
    }
    updateListDirty_ = true;
    BumpStructure();
}

// Hands the list over by swapping, which also leaves the caller's old storage for the next
// changes. Clearing the flags lets each transform be queued again.
void World::TakeChanged(std::vector<Transform*>& out) {
    out.clear();
    out.swap(changed_);
    for (Transform* t : out) t->queued_ = false;
}

void World::FlushDestroyed() {
    // Callbacks may destroy more; keep going until both queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> comps;
        // Swapped out, so components destroyed by these callbacks wait for the next round instead
        // of changing the list being walked.
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            GameObject& go = c->gameObject();
            if (c->destroyCalled_) continue;
            c->destroyCalled_ = true;
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
            if (c->awoken_) c->OnDestroy();
            LeaveLists();
            FilterPhaseLists();
            // Erasing frees the component, so the phase lists had to drop it first.
            auto& list = go.components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
            go.RefreshContactCalls();
            ++frees_;
            BumpStructure();
        }
        // Objects come after single components: both a component and its object may be queued, and
        // the component must still be readable above.
        std::vector<GameObject*> objs;
        objs.swap(destroyQueue_);
        for (GameObject* go : objs) FreeTree(go);
    }
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    GameObject* root = &go->transform_->root()->gameObject();
    // A hidden tree stays hidden; being made persistent would not change that.
    if (root->home_ == ObjectHome::Hidden) return;
    SetHomeRecursive(root, ObjectHome::Persistent);
}

void World::MarkHidden(GameObject* go) {
    if (!go) return;
    SetHomeRecursive(&go->transform_->root()->gameObject(), ObjectHome::Hidden);
}

void World::SetHomeRecursive(GameObject* go, ObjectHome home) {
    go->home_ = home;
    for (Transform* c : go->transform_->children_) SetHomeRecursive(&c->gameObject(), home);
}

void World::AddRoot(GameObject* go) {
    if (std::find(roots_.begin(), roots_.end(), go) == roots_.end()) roots_.push_back(go);
    BumpRoots();
}

void World::RemoveRoot(GameObject* go) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), go), roots_.end());
    BumpRoots();
}

// An object that is not a root gives the number of roots, one past the last index.
int World::RootSiblingIndex(const GameObject* go) const {
    return static_cast<int>(std::find(roots_.begin(), roots_.end(), go) - roots_.begin());
}

void World::SetRootSiblingIndex(GameObject* go, int index) {
    // Removed first, so the index counts among the remaining roots: moving A to 1 in A B C gives B
    // A C. Anything past the end means last.
    RemoveRoot(go);
    index = std::clamp(index, 0, static_cast<int>(roots_.size()));
    roots_.insert(roots_.begin() + index, go);
    BumpRoots();
}

// A plain name is looked for among all active objects at any depth, even with a leading slash. A
// path must begin at a root: for "A/B/C" the root is A and "B/C" is searched below it. Among equal
// names the first in storage order wins, and that order can change when objects are freed.
GameObject* World::Find(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    if (slash == std::string_view::npos) {
        for (const auto& go : objects_)
            if (!go->destroyed() && go->activeInHierarchy() && go->name() == first) return go.get();
        return nullptr;
    }
    for (GameObject* r : roots_) {
        if (r->destroyed() || !r->activeInHierarchy() || r->name() != first) continue;
        Transform* t = r->transform_->Find(path.substr(slash + 1));
        // If the rest of the path is not found here, another root of the same name may still have
        // it.
        if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& go : objects_)
        if (!go->destroyed() && go->activeInHierarchy() && go->tag() == tag) return go.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (!go->destroyed() && go->activeInHierarchy() && go->tag() == tag) out.push_back(go.get());
    return out;
}

// Returns a copy, so UnloadScene can destroy the roots while roots_ shrinks.
std::vector<GameObject*> World::SceneRoots() const {
    std::vector<GameObject*> out;
    for (GameObject* r : roots_)
        if (!r->destroyed() && r->home_ == ObjectHome::Scene) out.push_back(r);
    return out;
}

void World::RebuildUpdateList() {
    updateList_.clear();
    for (const auto& go : objects_)
        for (const auto& c : go->components_)
            if (c.get() != go->transform_ && !c->destroyed()) updateList_.emplace_back(c.get(), c->id());
    updateListDirty_ = false;
}

void World::RebuildPhaseLists() {
    fixedList_.clear();
    frameList_.clear();
    lateList_.clear();
    for (const auto& go : objects_)
        for (const auto& c : go->components_) {
            if (c.get() == go->transform_ || c->destroyed()) continue;
            const std::pair<Component*, ObjectId> entry(c.get(), c->id());
            // Until it has started a component stays in the frame list: Start runs from there.
            if (!(c->unusedPhases_ & Component::FixedUpdatePhase)) fixedList_.push_back(entry);
            if (!(c->unusedPhases_ & Component::UpdatePhase) || !c->started_) frameList_.push_back(entry);
            if (!(c->unusedPhases_ & Component::LateUpdatePhase)) lateList_.push_back(entry);
        }
    phaseAppends_.clear();
    phases_ = PhaseLists::Clean;
}

void World::FilterPhaseLists() {
    if (phases_ == PhaseLists::Rebuild) {
        // Made anew from the objects at the next walk; nothing in them is read before.
        fixedList_.clear();
        frameList_.clear();
        lateList_.clear();
        phaseAppends_.clear();
        return;
    }
    if (phases_ == PhaseLists::Filter) {
        auto drop = [](WalkList& list, auto&& out) {
            list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& e) { return out(*e.first); }),
                       list.end());
        };
        drop(fixedList_, [](const Component& c) {
            return c.destroyed() || (c.unusedPhases_ & Component::FixedUpdatePhase);
        });
        drop(frameList_, [](const Component& c) {
            return c.destroyed() || ((c.unusedPhases_ & Component::UpdatePhase) && c.started_);
        });
        drop(lateList_, [](const Component& c) {
            return c.destroyed() || (c.unusedPhases_ & Component::LateUpdatePhase);
        });
        phaseAppends_.erase(std::remove_if(phaseAppends_.begin(), phaseAppends_.end(),
                                           [](const Component* c) { return c->destroyed(); }),
                            phaseAppends_.end());
        phases_ = PhaseLists::Clean;
    }
}

// Follows FreeTree's move of the last object into a freed slot. If the calls stand as a, c, d1, d2
// and D moves into slot 1, they become a, d1, d2, c, without a rebuild.
void World::MoveInPhaseLists(const GameObject& moved, std::size_t slot) {
    if (phases_ == PhaseLists::Rebuild) return;
    auto owns = [&moved](const Component* c) {
        for (const auto& p : moved.components_)
            if (p.get() == c) return true;
        return false;
    };
    // Calls still waiting to be appended would land after objects that now come later.
    for (const Component* c : phaseAppends_)
        if (owns(c)) {
            phases_ = PhaseLists::Rebuild;
            return;
        }
    // The lists go in the order of the objects, so the moved object's calls are their tail; they
    // go in front of the first call of an object past the slot.
    for (WalkList* list : {&fixedList_, &frameList_, &lateList_}) {
        auto tail = list->end();
        while (tail != list->begin() && owns(std::prev(tail)->first)) --tail;
        if (tail == list->end()) continue;
        // The binary search works because the calls before the tail are sorted by object index.
        // The tail is left out, as its object still has the old index.
        const auto at = std::partition_point(
            list->begin(), tail, [slot](const auto& e) { return e.first->gameObject_->worldIndex_ < slot; });
        // A block copy: the calls in between only shift by the tail's length.
        moving_.assign(tail, list->end());
        // Kept as an index because `at` can equal the tail, and the erase makes that iterator
        // invalid.
        const auto atIndex = at - list->begin();
        list->erase(tail, list->end());
        list->insert(list->begin() + atIndex, moving_.begin(), moving_.end());
    }
}

World::WalkList& World::PhaseList(Component::Phase phase) {
    if (phases_ == PhaseLists::Rebuild) {
        RebuildPhaseLists();
    } else {
        FilterPhaseLists();
        // Added to all three lists whichever phase asked, since the waiting components are cleared
        // afterwards.
        for (Component* c : phaseAppends_) {
            const std::pair<Component*, ObjectId> entry(c, c->id());
            if (!(c->unusedPhases_ & Component::FixedUpdatePhase)) fixedList_.push_back(entry);
            if (!(c->unusedPhases_ & Component::UpdatePhase) || !c->started_) frameList_.push_back(entry);
            if (!(c->unusedPhases_ & Component::LateUpdatePhase)) lateList_.push_back(entry);
        }
        phaseAppends_.clear();
    }
    switch (phase) {
        case Component::FixedUpdatePhase:
            return fixedList_;
        case Component::UpdatePhase:
            return frameList_;
        case Component::LateUpdatePhase:
            return lateList_;
    }
    return updateList_;
}

std::size_t World::PhaseListSize(Component::Phase phase) {
    return PhaseList(phase).size();
}

template <class F>
void World::Walk(const WalkList& source, F&& f) {
    if (source.empty()) return;
    // Walk a copy: callbacks may add or destroy components. Destroyed ones are skipped by their flag;
    // only when something was freed during the walk are the ids checked against the object table.
    if (walkDepth_ == walkCopies_.size()) walkCopies_.push_back(std::make_unique<WalkList>());
    // One copy for each nesting depth: a callback that starts another walk gets its own list and
    // does not overwrite this one. The storage is reused by later walks.
    WalkList& list = *walkCopies_[walkDepth_];
    list = source;
    struct Nest {
        std::size_t& depth;
        explicit Nest(std::size_t& d) : depth(d) { ++depth; }
        // Runs on every way out, so the depth is restored even when a callback throws.
        ~Nest() { --depth; }
    } nest(walkDepth_);
    const std::uint64_t frees = frees_;
    const ObjectTable& table = ObjectTable::Instance();
    for (const auto& [c, id] : list) {
        // After a free the pointer may dangle, so the id is looked up before anything is read
        // through it.
        if (frees_ != frees && !table.Find(id)) continue;
        // Read at each turn, so a component disabled or deactivated earlier in the same walk is
        // skipped.
        if (c->destroyed() || !c->enabled_ || !c->awoken_ || !c->gameObject_->activeInHierarchy()) continue;
        f(c);
    }
}

template <class F>
void World::ForEachLive(F&& f) {
    // Broadcasts use this list of all components, as those calls do not belong to a phase.
    if (updateListDirty_) RebuildUpdateList();
    Walk(updateList_, f);
}

void World::FixedUpdate() {
    Walk(PhaseList(Component::FixedUpdatePhase), [](Component* c) {
        // Start runs from Update, so a new component gets no fixed steps before its first Update.
        if (c->started_) c->FixedUpdate();
    });
}

void World::Update() {
    Walk(PhaseList(Component::UpdatePhase), [this](Component* c) {
        if (!c->started_) {
            // Set before Start, so a filter that runs during it already sees the component as
            // started and can drop it.
            c->started_ = true;
            // Its place in the frame list was kept for Start; without an Update it leaves now.
            if (c->unusedPhases_ & Component::UpdatePhase) LeaveLists();
            c->Start();
            // Start may have destroyed, disabled or deactivated it; then there is no Update this
            // frame.
            if (c->destroyed() || !c->enabled_ || !c->gameObject_->activeInHierarchy()) return;
        }
        if (!(c->unusedPhases_ & Component::UpdatePhase)) c->Update();
    });
}

void World::LateUpdate() {
    Walk(PhaseList(Component::LateUpdatePhase), [](Component* c) {
        // A component created during this frame's Update has not started yet and waits for the
        // next one.
        if (c->started_) c->LateUpdate();
    });
}

void World::UnloadScene() {
    for (GameObject* r : SceneRoots()) Destroy(r);
    // Destroy only queues, so the flush makes the scene's objects gone on return. Persistent and
    // hidden roots stay.
    FlushDestroyed();
}

void World::BroadcastFocus(bool focus) {
    ForEachLive([focus](Component* c) { c->OnApplicationFocus(focus); });
}

void World::BroadcastPause(bool paused) {
    ForEachLive([paused](Component* c) { c->OnApplicationPause(paused); });
}

void World::BroadcastQuit() {
    ForEachLive([](Component* c) { c->OnApplicationQuit(); });
}

void World::Clear() {
    // A copy, because Destroy takes each root out of roots_.
    const auto roots = roots_;
    for (GameObject* r : roots) Destroy(r);
    FlushDestroyed();
    objects_.clear();
    changed_.clear();
    // Clearing objects_ bypasses FreeTree, so the count is raised here to make a walk in progress
    // check its ids.
    ++frees_;
    updateListDirty_ = true;
    phases_ = PhaseLists::Rebuild;
    roots_.clear();
    BumpRoots();
}

}  // namespace engine
