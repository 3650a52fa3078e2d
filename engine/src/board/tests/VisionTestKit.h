/*
 * Shared gtest helpers: point and region checks compare each coordinate with EXPECT_FLOAT_EQ, so
 * one call reports every wrong field, and boundedCtx builds a bounded context on a fixed board.
 */
#pragma once

#include <gtest/gtest.h>

#include "board/OrvaneVisionCtx.h"

inline void expectPoint(OvPoint p, float x, float y) {
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
}

inline void expectRgn(const OvRectRgn& r, float l, float t, float rt, float b) {
    EXPECT_FLOAT_EQ(r.left, l);
    EXPECT_FLOAT_EQ(r.top, t);
    EXPECT_FLOAT_EQ(r.right, rt);
    EXPECT_FLOAT_EQ(r.bottom, b);
}

// A bounded context on a fixed board.
inline OrvaneVisionCtx boundedCtx(OvSize board, OvSize view) {
    OrvaneVisionCtx c;
    c.viewLimited = true;
    c.boardSize = board;
    c.viewSize = view;
    return c;
}
