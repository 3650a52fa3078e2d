/*
 * Declares an abstract sized-buffer interface, its owning array implementation and an istream over
 * such a buffer. DataPtr keeps the size and whether storage exists. UniqueDataPtr owns a new[]
 * array through unique_ptr and is move-only. imemstream takes a buffer over by move and serves its
 * bytes for sequential reading.
 */
#pragma once
// Owning byte buffers and an input stream over one.
#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>

namespace FennoBeauty {

template <class T>
class DataPtr {
 public:
  virtual ~DataPtr() = default;
  virtual T* Get(uint64_t offset = 0) = 0;
  virtual T* GetLast() = 0;
  virtual void Resize(uint64_t size) = 0;
  virtual void Reset() = 0;
  virtual void Reset(T* data, uint64_t size) = 0;
  uint64_t Size() const { return mSize; }
  // Reset(nullptr, 10) counts as empty even though Size then returns 10.
  bool Empty() const { return mSize == 0 || !mHasData; }

 protected:
  uint64_t mSize = 0;
  bool mHasData = false;
};

template <class T>
class UniqueDataPtr : public DataPtr<T> {
 public:
  UniqueDataPtr() = default;
  // After a move the source has no storage and size 0.
  UniqueDataPtr(UniqueDataPtr&& other) noexcept { *this = std::move(other); }
  UniqueDataPtr& operator=(UniqueDataPtr&& other) noexcept {
    mData = std::move(other.mData);
    this->mSize = other.mSize;
    this->mHasData = other.mHasData;
    other.mSize = 0;
    other.mHasData = false;
    return *this;
  }
  T* Get(uint64_t offset = 0) override { return mData ? mData.get() + offset : nullptr; }
  const T* Get(uint64_t offset = 0) const { return mData ? mData.get() + offset : nullptr; }
  T* GetLast() override { return Get(this->mSize - 1); }
  // New storage of `size` elements; the old contents are dropped, not copied.
  void Resize(uint64_t size) override {
    mData.reset(size ? new T[size] : nullptr);
    this->mSize = size;
    this->mHasData = size != 0;
  }
  void Reset() override {
    mData.reset();
    this->mSize = 0;
    this->mHasData = false;
  }
  void Reset(T* data, uint64_t size) override {
    mData.reset(data);
    this->mSize = size;
    this->mHasData = data != nullptr;
  }

 private:
  std::unique_ptr<T[]> mData;
};

// Input stream whose read area is exactly the bytes of a buffer it takes over.
class imemstream : private std::streambuf, public std::istream {
 public:
  // Bases are built before members, so the read area can only be set in the body, once mData holds
  // the bytes.
  explicit imemstream(UniqueDataPtr<unsigned char>&& data)
      : std::istream(static_cast<std::streambuf*>(this)), mData(std::move(data)) {
    char* begin = reinterpret_cast<char*>(mData.Get());
    setg(begin, begin, begin + mData.Size());
  }

 private:
  UniqueDataPtr<unsigned char> mData;
};

}  // namespace FennoBeauty
