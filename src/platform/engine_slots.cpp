// Slots and generations: every object's place in the table references look it up in, and Destroy.
#include "platform/internal/engine_state.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {

struct Registry {
    std::vector<ObjectSlot> slots = std::vector<ObjectSlot>(1);  // slot 0 is "no object"
    std::vector<uint32_t> free;
};

Registry& Slots() {
    static Registry r;
    return r;
}

void PublishTable(const Registry& r) { g_objectTable = {r.slots.data(), r.slots.size()}; }

}  // namespace

Object::Object() {
    static uint64_t made = 0;
    serial_ = ++made;
    auto& r = Slots();
    // A freed slot is reused before the table grows, most recently freed first.
    if (!r.free.empty()) {
        slot_ = r.free.back();
        r.free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(r.slots.size());
        r.slots.push_back({});
        // push_back changes the size and may move the storage, so the published pointer and size
        // are renewed. Reusing a slot changes neither.
        PublishTable(r);
    }
    generation_ = r.slots[slot_].generation;
    r.slots[slot_].ptr = this;
}

Object::~Object() {
    auto& r = Slots();
    r.slots[slot_].ptr = nullptr;
    // The number moves on before the slot can be reused: if the dead object had generation 4, the
    // next one here takes 5, so the two can be told apart.
    r.slots[slot_].generation++;
    r.free.push_back(slot_);
}

ObjectTable g_objectTable;

namespace {
// Destroy and this function call each other, so one call marks and queues the whole subtree,
// parents ahead of their children.
void MarkPending(GameObject& g) {
    for (auto& c : g.components()) {
        if (!c->destroyPending()) Destroy(c.get());
    }
    for (Transform* child : g.transform().children()) Destroy(&child->gameObject());
}
}  // namespace

void NoteStructureChange() { ++StructureCounter(); }

void DeadReference(const char* type) {
    std::fprintf(stderr, "engine: a reference to a %s was used after its object was destroyed\n", type);
    std::abort();
}

void Destroy(Object* object) {
    // The flag makes a repeated Destroy do nothing, so an object is queued once.
    if (!object || object->destroyPending_) return;
    object->destroyPending_ = true;
    NoteStructureChange();
    Frame().pendingDestroy.push_back(Ref<Object>(object));
    if (auto* g = dynamic_cast<GameObject*>(object)) MarkPending(*g);
}

}  // namespace engine
