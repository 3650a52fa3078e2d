// Words of the whiteboard messages for the engine's enumerations, both directions. Readers compare
// the whole word case-sensitively and map anything else to a default; writers map unknown values
// to a fixed word (often the empty string).
#pragma once

#include "foundation/OvColor.h"
#include "foundation/OvEnums.h"

#include <cstdint>
#include <string>

namespace orvane {

// Vanishing pen and highlighter are written as "pen" and so read back as pen.
OvWbDrawType toShapeType(std::string word);
std::string fromShapeType(OvWbDrawType type);

OrvaneWbCtrlType toWbCtrlType(std::string word);
std::string fromWbCtrlType(OrvaneWbCtrlType type);

OvFillType toFillType(std::string word);
std::string fromFillType(OvFillType type);

OvOrderType toOrderType(std::string word);
std::string fromOrderType(OvOrderType type);

OvFontStyle toFontStyle(std::string word);
std::string fromFontStyle(OvFontStyle style);

OvLineCap toLineCap(std::string word);
std::string fromLineCap(OvLineCap cap);

OrvaneCursorType toCursorType(std::string word);
std::string fromCursorType(OrvaneCursorType type);
// The local cursor kind shown for a drawing tool.
OrvaneCursorType toCursorType(OvWbDrawType tool);

OrvaneAlign toAlign(std::string word);
std::string fromAlign(OrvaneAlign align);

OrvaneClearReqType toClearReqType(std::string word);

// Packed 0xRRGGBBAA <-> components. fromColor clamps each component to 0..1 first, so an
// out-of-range value saturates its own byte instead of spilling into the neighbouring one.
OvColor toColor(uint32_t packed);
uint32_t fromColor(const OvColor& color);

// True for ids starting with "lumo-annotation-share-"; rest then receives what follows.
bool isShareAnnotationId(const std::string& id, std::string& rest);

}  // namespace orvane
