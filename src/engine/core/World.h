#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// Owns every game object and runs their components' lifecycle. Destroy() detaches at once and
// frees at the end of the frame (FlushDestroyed), so code that asked for it can finish its call.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr,
                                 bool rectTransform = false);
    void Destroy(GameObject* go);
    void Destroy(Component* c);
    // Frees at once; only for objects that never ran (failed prefab builds) or where asked for.
    void DestroyImmediate(GameObject* go);
    // Moves the object's whole tree (from its root) to the list that survives scene loads.
    void DontDestroyOnLoad(GameObject* go);
    // Survives scene loads and is listed in no scene.
    void MarkHidden(GameObject* go);

    // Active objects only. "A/B/C" is a path from a root object.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& go : objects_) {
            if (go->destroyed() || (!includeInactive && !go->activeInHierarchy())) continue;
            if (T* p = go->GetComponent<T>()) return p;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& go : objects_) {
            if (go->destroyed() || (!includeInactive && !go->activeInHierarchy())) continue;
            for (T* p : go->GetComponents<T>()) out.push_back(p);
        }
        return out;
    }
    // Root objects of the loaded scene (not persistent, not hidden), in sibling order.
    std::vector<GameObject*> SceneRoots() const;
    const std::vector<GameObject*>& AllRoots() const { return roots_; }
    std::size_t ObjectCount() const { return objects_.size(); }
    // Changes whenever objects or components are created, destroyed or freed, roots change, or an
    // activation changes. Values are never reused, not even by another world, so a cache keyed on it
    // is stale exactly when the number differs.
    std::uint64_t structureVersion() const { return structureVersion_; }
    // The same kind of number, changing only when the list of root objects or its order changes.
    std::uint64_t rootsVersion() const { return rootsVersion_; }

    // While a batch is open, Awake/OnEnable of new components wait; EndBatch(false) frees the
    // batch's objects without any callback (a prefab that failed to build yields nothing).
    void BeginBatch();
    void EndBatch(bool commit);

    // Frame phases, driven by the engine.
    void FixedUpdate();
    void Update();
    void LateUpdate();
    void FlushDestroyed();
    // Destroys every object of the loaded scene now (the start of a scene load).
    void UnloadScene();
    void BroadcastFocus(bool focus);
    void BroadcastPause(bool paused);
    void BroadcastQuit();
    // Tears everything down (engine shutdown), persistent objects included.
    void Clear();

    // Used by Transform/GameObject.
    void AddRoot(GameObject* go);
    void RemoveRoot(GameObject* go);
    int RootSiblingIndex(const GameObject* go) const;
    void SetRootSiblingIndex(GameObject* go, int index);
    void ComponentAdded(Component* c);
    void ComponentsChanged() {
        updateListDirty_ = true;
        phases_ = PhaseLists::Rebuild;
        BumpStructure();
    }
    // Watched transforms that changed since the last TakeChanged (see Transform::Watch). A transform
    // that is freed leaves the list first, so every one handed out can be read (it may be destroyed).
    void QueueChanged(Transform* t) { changed_.push_back(t); }
    void TakeChanged(std::vector<Transform*>& out);
    // Counts rect layout marks that reached the top of their tree, and canvases showing or hiding:
    // the UI lays out again only when it changed.
    void NoteLayoutMark() { ++layoutMarks_; }
    std::uint64_t layoutMarks() const { return layoutMarks_; }
    // A component turned out to do nothing in a phase: the phase lists are rebuilt without it.
    void PhaseListsChanged() { LeaveLists(); }
    // How many components each phase walks (diagnostics, tests).
    std::size_t PhaseListSize(Component::Phase phase);
    void ActivationChanged(GameObject* go, bool nowActive);
    void SetHomeRecursive(GameObject* go, ObjectHome home);

private:
    void BumpStructure();
    void BumpRoots() {
        BumpStructure();
        rootsVersion_ = structureVersion_;
    }
    void RunAwake(Component* c);
    void FreeTree(GameObject* go);
    void CollectTree(GameObject* go, std::vector<GameObject*>& out) const;
    using WalkList = std::vector<std::pair<Component*, ObjectId>>;
    void RebuildUpdateList();
    void RebuildPhaseLists();
    // The phase lists follow changes without a walk over every object where they can: a component
    // that leaves (destroyed, or found to do nothing in a phase) is filtered out, keeping the order;
    // one added to the newest object goes to the end, and an object taking a freed one's place takes
    // its calls along. Anything else (a component added to an older object) rebuilds them.
    void LeaveLists() {
        updateListDirty_ = true;
        if (phases_ == PhaseLists::Clean) phases_ = PhaseLists::Filter;
    }
    void FilterPhaseLists();
    // The last object is about to take the freed place `slot`: its calls move there too.
    void MoveInPhaseLists(const GameObject& moved, std::size_t slot);
    template <class F>
    void Walk(const WalkList& source, F&& f);
    template <class F>
    void ForEachLive(F&& f);
    WalkList& PhaseList(Component::Phase phase);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    // Every live component but transforms (broadcasts), and per phase the ones that implement it.
    WalkList updateList_;
    WalkList fixedList_, frameList_, lateList_;
    enum class PhaseLists : std::uint8_t { Clean, Filter, Rebuild };
    PhaseLists phases_ = PhaseLists::Rebuild;
    std::vector<Component*> phaseAppends_;  // added to the newest object since the lists were made
    WalkList moving_;                       // MoveInPhaseLists' scratch, kept to spare allocations
    // Copies of the lists that walks in progress go over, one per level of nesting, kept between
    // frames so a walk does not allocate.
    std::vector<std::unique_ptr<WalkList>> walkCopies_;
    // Counts frees; a walk that sees it change checks the rest of its copy against the object table.
    std::uint64_t frees_ = 0;
    std::uint64_t layoutMarks_ = 0;
    std::vector<Transform*> changed_;
    std::size_t walkDepth_ = 0;
    bool updateListDirty_ = true;
    std::uint64_t structureVersion_ = 0;
    std::uint64_t rootsVersion_ = 0;
    int batchDepth_ = 0;
    std::vector<GameObject*> batchObjects_;
    std::vector<Component*> batchComponents_;
};

}  // namespace engine
