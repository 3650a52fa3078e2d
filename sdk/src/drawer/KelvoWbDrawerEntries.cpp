// The drawer's public calls: each runs its body guarded, so an exception becomes an error line
// and -1, never an exception in the host.
#include "common/KelvoApiGuard.h"
#include "drawer/KelvoWbDrawerImpl.h"

namespace kelvo {

// Each public call hands its do-prefixed body to guardApiCode under the name its error line
// carries. The body's own result passes through unchanged, including kKelvoNoEngine or -1 for a
// missing input controller; only an escaping exception becomes kKelvoFailed.
int KelvoWbDrawerImpl::touchBegin(float x, float y) {
  return guardApiCode("KelvoWbDrawer::touchBegin", [&] { return doTouchBegin(x, y); });
}

int KelvoWbDrawerImpl::actionClicked(float x, float y) {
  return guardApiCode("KelvoWbDrawer::actionClicked", [&] { return doActionClicked(x, y); });
}

int KelvoWbDrawerImpl::focusPoint(float x, float y) {
  return guardApiCode("KelvoWbDrawer::focusPoint", [&] { return doFocusPoint(x, y); });
}

// The deltas reach the body as given, and doTouchMove subtracts them from a selected shape's rect
// rather than adding them.
int KelvoWbDrawerImpl::touchMove(float x, float y, float dx, float dy) {
  return guardApiCode("KelvoWbDrawer::touchMove", [&] { return doTouchMove(x, y, dx, dy); });
}

int KelvoWbDrawerImpl::pan(float x, float y, float dx, float dy) {
  return guardApiCode("KelvoWbDrawer::pan", [&] { return doPan(x, y, dx, dy); });
}

int KelvoWbDrawerImpl::scale(float factor, float cx, float cy) {
  return guardApiCode("KelvoWbDrawer::scale", [&] { return doScale(factor, cx, cy); });
}

int KelvoWbDrawerImpl::touchEnd(float x, float y) {
  return guardApiCode("KelvoWbDrawer::touchEnd", [&] { return doTouchEnd(x, y); });
}

int KelvoWbDrawerImpl::touchCancel() {
  return guardApiCode("KelvoWbDrawer::touchCancel", [&] { return doTouchCancel(); });
}

int KelvoWbDrawerImpl::drawText(const KelvoTextFormat* format, const char* text, const KelvoRect* rect) {
  return guardApiCode("KelvoWbDrawer::drawText", [&] { return doDrawText(format, text, rect); });
}

int KelvoWbDrawerImpl::editText(const KelvoTextFormat* format, const char* text, const KelvoRect* rect) {
  return guardApiCode("KelvoWbDrawer::editText", [&] { return doEditText(format, text, rect); });
}

// The body writes the out-parameters rect, format and text in that order as it goes. A body that
// throws partway can leave some of them filled and others untouched while the call answers
// kKelvoFailed.
int KelvoWbDrawerImpl::selectText(KelvoTextFormat* format, KLString* text, KelvoRect* rect, float x, float y) {
  return guardApiCode("KelvoWbDrawer::selectText", [&] { return doSelectText(format, text, rect, x, y); });
}

int KelvoWbDrawerImpl::eraseBegin(float x, float y, float size) {
  return guardApiCode("KelvoWbDrawer::eraseBegin", [&] { return doEraseBegin(x, y, size); });
}

int KelvoWbDrawerImpl::eraseMove(float x, float y) {
  return guardApiCode("KelvoWbDrawer::eraseMove", [&] { return doEraseMove(x, y); });
}

int KelvoWbDrawerImpl::eraseEnd(float x, float y) {
  return guardApiCode("KelvoWbDrawer::eraseEnd", [&] { return doEraseEnd(x, y); });
}

// release has no result to report, so guardApiVoid only logs an exception. The drawer object stays
// allocated until destroyKelvoWbDrawer deletes it.
void KelvoWbDrawerImpl::release() {
  guardApiVoid("KelvoWbDrawer::release", [&] { doRelease(); });
}

}  // namespace kelvo
