#pragma once
// Intrusive reference counting for every object of the beauty library: `Ref` carries the count and
// a small weak block that outlives the object so owners can notice its death; `shared_ref` is the
// smart pointer that holds a count. Single-threaded: counts are plain integers.
#include <cstddef>
#include <cstdint>
#include <utility>

namespace FennoBeauty {

class Ref;

// Lets others notice an object's death: `object` is cleared when the object dies, the block itself
// lives until the object and every weak holder are gone.
struct WeakBlock {
  Ref* object;
  int32_t count;
};

class Ref {
 public:
  Ref();
  Ref(const Ref&);
  Ref& operator=(const Ref&) { return *this; }
  virtual ~Ref();

  void retain() { ++mReferenceCount; }
  // Drops one count and destroys the object when none is left.
  void release();
  int32_t getReferenceCount() const { return mReferenceCount; }
  WeakBlock* getWeakBlock() const { return mWeakBlock; }

 private:
  int32_t mReferenceCount = 0;
  WeakBlock* mWeakBlock;
};

// A counted reference to an object's weak block: `get()` is null once the object has died.
class WeakLink {
 public:
  WeakLink() = default;
  ~WeakLink() { reset(); }
  WeakLink(const WeakLink&) = delete;
  WeakLink& operator=(const WeakLink&) = delete;

  void set(const Ref* object);
  void reset();
  Ref* get() const { return mBlock ? mBlock->object : nullptr; }

 private:
  WeakBlock* mBlock = nullptr;
};

template <class T>
class shared_ref {
 public:
  shared_ref() = default;
  shared_ref(std::nullptr_t) {}
  explicit shared_ref(T* object) : mObject(object) { acquire(); }
  shared_ref(const shared_ref& other) : mObject(other.mObject) { acquire(); }
  shared_ref(shared_ref&& other) noexcept : mObject(other.mObject) { other.mObject = nullptr; }
  template <class U>
  shared_ref(const shared_ref<U>& other) : mObject(other.get()) { acquire(); }
  ~shared_ref() { drop(); }

  shared_ref& operator=(const shared_ref& other) { return assign(other.mObject); }
  shared_ref& operator=(shared_ref&& other) noexcept {
    if (this != &other) {
      drop();
      mObject = other.mObject;
      other.mObject = nullptr;
    }
    return *this;
  }
  template <class U>
  shared_ref& operator=(const shared_ref<U>& other) { return assign(other.get()); }
  shared_ref& operator=(std::nullptr_t) { return assign(nullptr); }

  void reset(T* object = nullptr) { assign(object); }
  T* get() const { return mObject; }
  T* operator->() const { return mObject; }
  T& operator*() const { return *mObject; }
  explicit operator bool() const { return mObject != nullptr; }
  bool operator==(std::nullptr_t) const { return mObject == nullptr; }
  template <class U>
  bool operator==(const shared_ref<U>& other) const { return mObject == other.get(); }

 private:
  shared_ref& assign(T* object) {
    if (object == mObject) return *this;
    T* old = mObject;
    mObject = object;
    acquire();
    if (old) static_cast<Ref*>(old)->release();
    return *this;
  }
  void acquire() {
    if (mObject) static_cast<Ref*>(mObject)->retain();
  }
  void drop() {
    if (mObject) {
      T* old = mObject;
      mObject = nullptr;
      static_cast<Ref*>(old)->release();
    }
  }
  T* mObject = nullptr;
};

// Casts between shared_refs of related classes (the count is shared, as with raw pointers).
template <class T, class U>
shared_ref<T> static_ref_cast(const shared_ref<U>& ref) {
  return shared_ref<T>(static_cast<T*>(ref.get()));
}
template <class T, class U>
shared_ref<T> dynamic_ref_cast(const shared_ref<U>& ref) {
  return shared_ref<T>(dynamic_cast<T*>(ref.get()));
}

}  // namespace FennoBeauty
