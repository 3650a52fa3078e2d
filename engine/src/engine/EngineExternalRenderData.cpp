// The host's pull of an external render's picture. This platform's external render has no picture
// to hand out, so the pull always answers 1 (nothing pulled) and leaves its arguments untouched.
#include "engine/COrvaneWbEngineImpl.h"

namespace {
constexpr int kNothingPulled = 1;
}  // namespace

int COrvaneWbEngineImpl::onPullExtRenderData(orvane::OvImgFormat&, unsigned char*, uint32_t&) { return kNothingPulled; }
