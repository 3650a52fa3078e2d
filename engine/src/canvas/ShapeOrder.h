#pragma once
// Drawing order of a page's shapes. Entries are compared by their order class and order time
// (getOrderInfo): entries of different classes never compare less; within the back class the later
// time sorts first (a newly sent-back shape goes to the bottom), within every other class the
// earlier time sorts first. Because entries of different classes are unordered, this is not a strict
// weak ordering, and the result depends on the exact sorting procedure: sortShapeList is a top-down
// merge sort (first half n / 2 entries) whose merge moves a second-half entry in front of a
// first-half entry only when it compares less. Peers run the same procedure, so every participant
// ends with the same order; it must not be replaced by another sort.
#include <string>
#include <vector>

#include "canvas/ShapeObjElement.h"
#include "drawing/OvShapeTypes.h"

// The order information of one entry as the comparator reads it.
struct ShapeOrderKey {
  OvOrderType order = kOvOrderNormal;
  std::string time;
};

// True when a sorts before b (same class; see above). Shapes are read through getOrderInfo.
bool orderElementCmp(const ShapeObjElement& a, const ShapeObjElement& b);
bool orderKeyLess(const ShapeOrderKey& a, const ShapeOrderKey& b);

// Sorts the list in place with the procedure above. Returns false when nothing had to move: the
// list is then left untouched (a list in which no entry compares less than an entry before it is
// already its own result, which the procedure detects in one pass before doing any sorting work).
// `scratch` holds the entries' order information between calls so that reading it allocates
// nothing once the buffers have grown: a change on a long page then costs one pass over the list.
bool sortShapeList(ShapeObjList& list, std::vector<ShapeOrderKey>& scratch);
bool sortShapeList(ShapeObjList& list);

// For a list whose entries before the last were in order (none compares less than an earlier one):
// true when the last entry keeps it so, i.e. it does not compare less than the last earlier entry
// of its class (within a class the order is a strict weak ordering, so that entry is a largest).
bool lastEntryInOrder(const ShapeObjList& list);

// The procedure on keys alone: returns the permutation (indices into keys) it produces.
std::vector<size_t> sortOrderKeys(const std::vector<ShapeOrderKey>& keys);
