#include "canvas/ShapeOrder.h"

#include <iterator>
#include <utility>

#include "shapes/IOvShapeObj.h"

namespace {

// Reads into an existing key so its string keeps its buffer.
void readKey(const ShapeObjElement& e, ShapeOrderKey& key) {
  if (e.shape) {
    e.shape->getOrderInfo(key.order, key.time);
  } else {
    key.order = kOvOrderNormal;
    key.time.clear();
  }
}

ShapeOrderKey keyOf(const ShapeObjElement& e) {
  ShapeOrderKey key;
  readKey(e, key);
  return key;
}

// Byte-wise comparison, a proper prefix first.
int compareTimes(const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// True when some entry compares less than an earlier entry. Within one class the comparator is a
// strict weak ordering, so it is enough to compare each entry with the previous one of its class.
bool hasInversion(const std::vector<ShapeOrderKey>& keys, size_t n) {
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t lastOfKnown[4] = {kNone, kNone, kNone, kNone};  // bg, back, normal, front
  std::vector<std::pair<OvOrderType, size_t>> lastOfClass;  // any other class value
  for (size_t i = 0; i < n; ++i) {
    if (keys[i].order <= kOvOrderFront) {
      size_t& last = lastOfKnown[keys[i].order];
      if (last != kNone && orderKeyLess(keys[i], keys[last])) return true;
      last = i;
      continue;
    }
    bool seen = false;
    for (auto& [order, last] : lastOfClass) {
      if (order != keys[i].order) continue;
      if (orderKeyLess(keys[i], keys[last])) return true;
      last = i;
      seen = true;
      break;
    }
    if (!seen) lastOfClass.emplace_back(keys[i].order, i);
  }
  return false;
}

using Index = std::vector<size_t>;

// Top-down merge sort of idx[begin, end) into out (appended).
void mergeSort(const std::vector<ShapeOrderKey>& keys, const size_t* first, size_t n, Index& out) {
  if (n <= 1) {
    if (n == 1) out.push_back(first[0]);
    return;
  }
  if (n == 2) {
    if (orderKeyLess(keys[first[1]], keys[first[0]])) {
      out.push_back(first[1]);
      out.push_back(first[0]);
    } else {
      out.push_back(first[0]);
      out.push_back(first[1]);
    }
    return;
  }
  const size_t half = n / 2;
  Index a, b;
  a.reserve(half);
  b.reserve(n - half);
  mergeSort(keys, first, half, a);
  mergeSort(keys, first + half, n - half, b);
  // Walk the first half; every run of second-half entries that compare less than the current
  // first-half entry goes in front of it. What is left of either half keeps its place at the end.
  size_t j = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    while (j < b.size() && orderKeyLess(keys[b[j]], keys[a[i]])) out.push_back(b[j++]);
    out.push_back(a[i]);
  }
  for (; j < b.size(); ++j) out.push_back(b[j]);
}

}  // namespace

bool orderKeyLess(const ShapeOrderKey& a, const ShapeOrderKey& b) {
  if (a.order != b.order) return false;
  const int c = compareTimes(a.time, b.time);
  return a.order == kOvOrderBack ? c > 0 : c < 0;
}

bool orderElementCmp(const ShapeObjElement& a, const ShapeObjElement& b) { return orderKeyLess(keyOf(a), keyOf(b)); }

bool lastEntryInOrder(const ShapeObjList& list) {
  if (list.size() < 2) return true;
  auto it = std::prev(list.end());
  const ShapeOrderKey last = keyOf(*it);
  ShapeOrderKey key;
  while (it != list.begin()) {
    --it;
    readKey(*it, key);
    if (key.order == last.order) return !orderKeyLess(last, key);
  }
  return true;
}

std::vector<size_t> sortOrderKeys(const std::vector<ShapeOrderKey>& keys) {
  Index identity(keys.size());
  for (size_t i = 0; i < identity.size(); ++i) identity[i] = i;
  Index out;
  out.reserve(keys.size());
  mergeSort(keys, identity.data(), identity.size(), out);
  return out;
}

bool sortShapeList(ShapeObjList& list) {
  std::vector<ShapeOrderKey> scratch;
  return sortShapeList(list, scratch);
}

bool sortShapeList(ShapeObjList& list, std::vector<ShapeOrderKey>& keys) {
  if (list.size() < 2) return false;
  // Read every entry's order once; the comparisons then work on the copies.
  if (keys.size() < list.size()) keys.resize(list.size());
  size_t n = 0;
  for (const ShapeObjElement& e : list) readKey(e, keys[n++]);
  if (!hasInversion(keys, n)) return false;
  keys.resize(n);

  std::vector<ShapeObjList::iterator> at;
  at.reserve(list.size());
  for (auto it = list.begin(); it != list.end(); ++it) at.push_back(it);
  ShapeObjList sorted;
  for (size_t i : sortOrderKeys(keys)) sorted.splice(sorted.end(), list, at[i]);
  list.swap(sorted);
  return true;
}
