/*
 * Released textures are pooled in mPool under "<hash>-<index>" keys, with mCounts holding each
 * hash's next free index. Release appends at that index, and every Retain overload first asks
 * takePooled for the highest-index texture of the descriptor's hash. Only on a miss does Retain
 * create and initialise a new GLTexture2D. Purge drops every pooled reference and all counts.
 */
#include "rhi/opengl/GLTextureCache.h"

#include "common/Image.h"
#include "common/StringUtils.h"

namespace FennoBeauty {

// Two descriptors share a pool only if width, height, depth, format and usage all match; e.g. 640,
// 480, 1, format 3, usage 2 give "texture_2d-640x480x1-3:2".
std::string GLTextureCache::getHash(const RHITextureDescriptor& desc) {
  return StringUtils::Format("texture_2d-%ux%ux%u-%d:%u", desc.width, desc.height, desc.depth,
                             static_cast<int>(desc.format), static_cast<unsigned>(desc.usage));
}

int GLTextureCache::poolCount(const std::string& key) const {
  auto it = mCounts.find(key);
  return it == mCounts.end() ? 0 : it->second;
}

shared_ref<GLTexture2D> GLTextureCache::takePooled(const std::string& key) {
  auto count = mCounts.find(key);
  if (count == mCounts.end() || count->second < 1) return nullptr;
  shared_ref<GLTexture2D> found;
  // Scans from the top index down, erasing each slot it finds, and stops at the first non-null
  // texture.
  int i = count->second - 1;
  for (; i >= 0; --i) {
    auto entry = mPool.find(StringUtils::Format("%s-%ld", key.c_str(), static_cast<long>(i)));
    if (entry == mPool.end()) continue;
    found = entry->second;
    mPool.erase(entry);
    if (found) break;
  }
  // The count drops to the found index so that slot is reused next; e.g. count 3 with all slots
  // filled takes slot 2 and leaves count 2. A scan that finds nothing resets the count to 0.
  count->second = i < 0 ? 0 : i;
  return found;
}

shared_ref<GLTexture2D> GLTextureCache::Retain(const RHITextureDescriptor& desc) {
  if (shared_ref<GLTexture2D> pooled = takePooled(getHash(desc))) return pooled;
  shared_ref<GLTexture2D> texture(new GLTexture2D(mDevice));
  // A texture whose initialisation fails is dropped and the caller gets null.
  if (!texture->initWithDescriptor(desc)) return nullptr;
  return texture;
}

shared_ref<GLTexture2D> GLTextureCache::Retain(const RHITextureDescriptor& desc, const void* bytes, int rowStride) {
  if (!bytes) return nullptr;
  if (shared_ref<GLTexture2D> pooled = takePooled(getHash(desc))) return pooled;
  shared_ref<GLTexture2D> texture(new GLTexture2D(mDevice));
  if (!texture->initWithBytes(desc, bytes, rowStride)) return nullptr;
  return texture;
}

shared_ref<GLTexture2D> GLTextureCache::Retain(Image* image) {
  if (!image) return nullptr;
  const RHITextureDescriptor desc{image->GetPixelFormat(), image->GetWidth(), image->GetHeight(),
                                  image->GetChannels(), 1};
  if (shared_ref<GLTexture2D> pooled = takePooled(getHash(desc))) return pooled;
  shared_ref<GLTexture2D> texture(new GLTexture2D(mDevice));
  if (!texture->initWithImage(image)) return nullptr;
  return texture;
}

void GLTextureCache::Release(shared_ref<GLTexture2D> texture) {
  if (!texture) return;
  const std::string key = getHash(texture->getDescriptor());
  const int n = poolCount(key);
  // Stored at index n before the count becomes n + 1, so takePooled's top-down scan returns the
  // most recently released texture first.
  mPool[StringUtils::Format("%s-%ld", key.c_str(), static_cast<long>(n))] = texture;
  mCounts[key] = n + 1;
}

void GLTextureCache::Purge() {
  mPool.clear();
  mCounts.clear();
}

}  // namespace FennoBeauty
