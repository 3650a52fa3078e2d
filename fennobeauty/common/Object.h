#pragma once
// Light run-time type information: every class with its own declaration gets a process-wide class
// id on first use and a record pointing at its declared parent's record, so `isDerivedFrom` walks a
// short chain of static records instead of using the language's RTTI.
#include <cstdint>

#include "common/Ref.h"

namespace FennoBeauty {

class Engine;

struct ObjectRTTI {
  const ObjectRTTI* parent;
  uint32_t classId;
};

class Object : public Ref {
 public:
  // Hands out the next class id, starting at 1.
  static uint32_t getObjectId();

  static const char* getClassNameStatic() { return "Object"; }
  static uint32_t getClassIdStatic() { return 0; }
  static const ObjectRTTI* getRTTIStatic();

  virtual const char* getClassName() const { return getClassNameStatic(); }
  virtual uint32_t getClassId() const { return getClassIdStatic(); }
  virtual const ObjectRTTI* getRTTI() const { return getRTTIStatic(); }

  bool isDerivedFrom(uint32_t classId) const;
  static bool isDerivedFrom(const Object* object, uint32_t classId);
};

// Gives a class its own name, id and type record with `Parent` as declared parent.
#define FB_DECLARE_CLASS(Class, Parent)                                                   \
 public:                                                                                  \
  static const char* getClassNameStatic() { return #Class; }                              \
  static uint32_t getClassIdStatic() {                                                    \
    static const uint32_t id = ::FennoBeauty::Object::getObjectId();                      \
    return id;                                                                            \
  }                                                                                       \
  static const ::FennoBeauty::ObjectRTTI* getRTTIStatic() {                               \
    static const ::FennoBeauty::ObjectRTTI record{Parent::getRTTIStatic(), getClassIdStatic()}; \
    return &record;                                                                       \
  }                                                                                       \
  const char* getClassName() const override { return getClassNameStatic(); }             \
  uint32_t getClassId() const override { return getClassIdStatic(); }                    \
  const ::FennoBeauty::ObjectRTTI* getRTTI() const override { return getRTTIStatic(); }   \
                                                                                          \
 private:

// Binding to the engine: the engine pointer is not counted (the engine outlives what is bound to
// it); `onEngine` runs right after binding and is where objects create their GPU resources.
class ProtocolEngine {
 public:
  virtual ~ProtocolEngine() = default;
  virtual void onEngine() {}
  void setEngine(Engine* engine) { mEngine = engine; }
  Engine* getEngine() const { return mEngine; }

 protected:
  Engine* mEngine = nullptr;
};

}  // namespace FennoBeauty
