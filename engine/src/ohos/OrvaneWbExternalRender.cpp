// The external render's factories: this platform provides no external render.
#include "ohos/IOrvaneWbRender.h"

IOrvaneWbExternalRender* createOrvaneWbExternalRender(IOrvaneWbRenderSink*) { return nullptr; }

void destroyOrvaneWbExternalRender(IOrvaneWbExternalRender*&) {}
