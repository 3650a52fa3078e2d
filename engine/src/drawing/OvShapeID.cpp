#include "drawing/OvShapeID.h"

bool operator==(const OvShapeID& a, const OvShapeID& b) { return a.user == b.user && a.id == b.id; }

bool operator!=(const OvShapeID& a, const OvShapeID& b) { return !(a == b); }

bool operator<(const OvShapeID& a, const OvShapeID& b) {
  if (a.user < b.user) return true;
  if (a.user != b.user) return false;
  // std::string compares through char_traits<char>, whose order is that of unsigned char.
  return a.id.compare(b.id) < 0;
}
