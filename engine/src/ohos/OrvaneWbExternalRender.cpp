#include "ohos/OrvaneWbExternalRender.h"

IOrvaneWbExternalRender* createOrvaneWbExternalRender(IOrvaneWbRenderSink*) { return nullptr; }

void destroyOrvaneWbExternalRender(IOrvaneWbExternalRender*&) {}
