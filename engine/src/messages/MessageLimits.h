// Limits applied to every message received from a peer. A value beyond one of them makes the whole
// message unreadable; nothing of it is applied.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane {

// Whole message text (stamp messages carry a whole image as base64).
inline constexpr size_t kMaxMessageBytes = 16u << 20;
// Nesting of objects and arrays in one parsed text. The deepest legal form is a message inside a
// snapshot batch: batch, "objects", message, "zorviMessageIdDTO", "userDTO".
inline constexpr int kMaxJsonDepth = 8;
// Heap the parsed tree of one text may take, estimated before parsing: this many bytes per byte of
// text, plus a floor for short texts. What peers send takes about 6 (a join snapshot of object
// messages, a cursor message); a text of nothing but tiny values would take up to 27 ("[{},{},...]")
// and is refused.
inline constexpr size_t kParseBytesPerTextByte = 8;
inline constexpr size_t kMinParseBudget = 64u << 10;
// Points of one stroke (x, y pairs) and the pieces an eraser leaves of it.
inline constexpr size_t kMaxShapePoints = 100000;
inline constexpr size_t kMaxClipFloats = 4 * kMaxShapePoints;
inline constexpr size_t kMaxClipSegments = kMaxShapePoints;
// Text of a text shape (UTF-8 bytes) and its glyph pack (base64 text).
inline constexpr size_t kMaxTextBytes = 256u << 10;
inline constexpr size_t kMaxGlyphPackBytes = 8u << 20;
// Identifiers, names, order times and URLs.
inline constexpr size_t kMaxIdBytes = 1024;
inline constexpr size_t kMaxUrlBytes = 8192;
// Magnitudes.
inline constexpr float kMaxCoordinate = 1.0e8f;     // board units, either sign
inline constexpr uint32_t kMaxLineWidth = 10000;    // board units
inline constexpr uint32_t kMaxFontSize = 10000;
inline constexpr int32_t kMaxImageSide = 1 << 16;   // pixels
inline constexpr float kMaxMediaTime = 1.0e7f;      // seconds
// Operation times are milliseconds since the epoch. One ceiling for both sides: the reader refuses
// a time beyond it, and the operation clock never stamps one (an identity at the ceiling keeps it
// for later edits). 10^14 is beyond the year 5000, so real clocks leave ample room below it for
// later edits, and it is well clear of overflow when a later time is derived from one.
inline constexpr uint64_t kMaxOperationTime = 100000000000000ull;

}  // namespace orvane
