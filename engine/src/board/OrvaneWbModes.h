// Small numeric modes of the whiteboard model. Only the numbers matter; they travel through the
// engine's options and the controller's configuration unchanged.
#pragma once

#include <cstdint>

// Aspect-ratio mode: 0 and 1 normalise the aspect size to a longer side of 1280, 2 and above keep it.
using OrvaneWbRatioMode = uint32_t;
// How a document's home position fits the view: 0 fit, 1 fill, 2 centred, 3 stretch, 4 auto.
using OrvaneWbScalingMode = uint32_t;
using OrvaneWbScalingBase = uint32_t;
// How a page background is fitted: 0 whole, 1 fill, 2 width, 3 height, 4 whole and centred.
using OrvaneBGRenderMode = int32_t;

// Scale range of every document and of the view transform unless a document narrows it.
extern const float kMinZoomScale;
extern const float kMaxZoomScale;
