/*
 * Each object owns one share of its weak block and each WeakLink owns another. Whoever drops the
 * last share deletes the block.
 */
#include "common/Ref.h"

namespace FennoBeauty {

namespace {
void dropBlock(WeakBlock* block) {
  if (block && --block->count <= 0) delete block;
}
}  // namespace

Ref::Ref() : mWeakBlock(new WeakBlock{this, 1}) {}

Ref::Ref(const Ref&) : mWeakBlock(new WeakBlock{this, 1}) {}

Ref::~Ref() {
  mWeakBlock->object = nullptr;
  dropBlock(mWeakBlock);
}

void Ref::release() {
  // A new object starts at count 0, so it needs a retain before its first release.
  if (--mReferenceCount <= 0) delete this;
}

void WeakLink::set(const Ref* object) {
  reset();
  if (object) {
    mBlock = object->getWeakBlock();
    ++mBlock->count;
  }
}

void WeakLink::reset() {
  dropBlock(mBlock);
  mBlock = nullptr;
}

}  // namespace FennoBeauty
