// A colour with components in 0..1; packed as 0xRRGGBBAA by toColor/fromColor.
#pragma once

struct OvColor {
    float r;
    float g;
    float b;
    float a;
};
