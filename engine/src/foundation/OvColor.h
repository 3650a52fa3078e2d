// A colour with components in 0..1; packed as 0xRRGGBBAA by toColor/fromColor.
#pragma once

struct OvColor {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};
