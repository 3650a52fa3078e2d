// A visible area of the board in board units: (x, y) is the board point at the view's top-left
// corner. Views are shared between participants in this form.
#pragma once

struct OvVision {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};
