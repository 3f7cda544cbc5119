#include "platform/Object.h"

namespace engine {
namespace {

using detail::ObjectSlot;

struct Table {
  std::vector<ObjectSlot> slots{ObjectSlot{}};  // slot 0 stays empty so {0,0} is none
  std::vector<uint32_t> freeList;
  uint64_t nextSerial = 1;
};

// Never destroyed: objects that statics hold (the prototype world, a component kept by
// a static record) are destroyed during exit, possibly after this file's statics.
Table& table() {
  static Table* t = new Table;
  return *t;
}

}  // namespace

Object::Object() {
  Table& t = table();
  uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(ObjectSlot{});
    detail::g_objectSlots = t.slots.data();
    detail::g_objectSlotCount = static_cast<uint32_t>(t.slots.size());
  }
  t.slots[index].object = this;
  handle_ = {index, t.slots[index].generation};
  serial_ = t.nextSerial++;
}

Object::~Object() {
  Table& t = table();
  ObjectSlot& s = t.slots[handle_.index];
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;
  t.freeList.push_back(handle_.index);
}

}  // namespace engine
