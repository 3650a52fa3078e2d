/*
 * Backs the light type records. Class ids come from one atomic counter. isDerivedFrom compares the
 * object's own id, then each parent record's id, up to Object's record, whose parent is null.
 */
#include "common/Object.h"

#include <atomic>

namespace FennoBeauty {

uint32_t Object::getObjectId() {
  static std::atomic<uint32_t> counter{0};
  return ++counter;
}

const ObjectRTTI* Object::getRTTIStatic() {
  // Object keeps id 0, which the counter, starting at 1, never hands out.
  static const ObjectRTTI record{nullptr, 0};
  return &record;
}

bool Object::isDerivedFrom(uint32_t classId) const {
  if (getClassId() == classId) return true;
  for (const ObjectRTTI* record = getRTTI()->parent; record; record = record->parent) {
    if (record->classId == classId) return true;
  }
  return false;
}

bool Object::isDerivedFrom(const Object* object, uint32_t classId) {
  return object != nullptr && object->isDerivedFrom(classId);
}

}  // namespace FennoBeauty
