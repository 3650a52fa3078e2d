/*
 * Describes the engine's numbered options as one table, so a raw option buffer can be looked up,
 * decoded, checked and logged. findOptionRow maps an id to its row; optionSize gives how many
 * bytes that row's form needs, readOptionValue decodes that many bytes, optionValueAcceptable
 * applies the row's check, and optionValueText renders the value for logs. The order is fixed: the
 * buffer must hold at least optionSize(row.form) bytes before readOptionValue reads it. Both
 * static_asserts keep the table dense and ordered, which is what lets lookup be a plain index.
 */
#include "engine/EngineOptionTable.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <sstream>

namespace {

using F = OptionForm;
using C = OptionCheck;

// Ordered by id, from 3 to 45 without gaps.
constexpr OptionRow kRows[] = {
    {kOptionUserRole, "kOptionUserRole", F::kInt32, C::kAny, ", role = "},
    {kOptionDownloadTimeout, "kOptionDownloadTimeout", F::kUint32, C::kAny, ", timeout = "},
    {kOptionBgRenderMode, "kOptionBgRenderMode", F::kInt32, C::kAny, ", mode = "},
    {kOptionUIResponse, "kOptionUIResponse", F::kBool, C::kAny, ", enable = "},
    {kOptionAspectRatio, "kOptionAspectRatio", F::kTwoFloats, C::kFiniteNonNegative, nullptr},
    {kOptionWbScalingMode, "kOptionWbScalingMode", F::kInt32, C::kAny, ", mode="},
    {kOptionWbHFlip, "kOptionWbHFlip", F::kBool, C::kAny, ", enable = "},
    {kOptionRenderLocal, "kOptionRenderLocal", F::kBool, C::kAny, ", enable = "},
    {kOptionEnableZoom, "kOptionEnableZoom", F::kBool, C::kAny, ", enable = "},
    {kOptionWindowPos, "kOptionWindowPos", F::kRect, C::kAny, nullptr},
    {kOptionWbRatioMode, "kOptionWbRatioMode", F::kUint32, C::kAny, ", mode = "},
    {kOptionShowDraws, "kOptionShowDraws", F::kBool, C::kAny, ", enable = "},
    {kOptionWbWindowShared, "kOptionWbWindowShared", F::kBool, C::kAny, " "},
    {kOptionScaleMoveGesture, "kOptionScaleMoveGesture", F::kBool, C::kAny, " "},
    {kOptionCursorPosSync, "kOptionCursorPosSync", F::kBool, C::kAny, " "},
    {kOptionShowRemoteCursor, "kOptionShowRemoteCursor", F::kBool, C::kAny, " "},
    {kOptionUIEventForward, "kOptionUIEventForward", F::kBool, C::kAny, " "},
    {kOptionWorkerThread, "kOptionWorkerThread", F::kBool, C::kAny, " "},
    {kOptionLabelAttr, "kOptionLabelAttr", F::kTwoUint32, C::kAny, " "},
    {kOptionExtView, "kOptionExtView", F::kBool, C::kAny, " "},
    {kOptionScalingBase, "kOptionScalingBase", F::kInt32, C::kAny, " "},
    {kOptionLocalCursorLabel, "kOptionLocalCursorLabel", F::kBool, C::kAny, " "},
    {kOptionEnableMultiSelect, "kOptionEnableMultiSelect", F::kBool, C::kAny, " "},
    {kOptionEnableOfflineMode, "kOptionEnableOfflineMode", F::kBool, C::kAny, " "},
    {kOptionCursorPosSyncFinalOnly, "kOptionCursorPosSyncFinalOnly", F::kBool, C::kAny, " "},
    {kOptionDrawSyncFinalOnly, "kOptionDrawSyncFinalOnly", F::kBool, C::kAny, " "},
    {kOptionEnableSelectLabel, "kOptionEnableSelectLabel", F::kBool, C::kAny, " "},
    {kOptionEnableAutoTrackingWindow, "kOptionEnableAutoTrackingWindow", F::kBool, C::kAny, " "},
    {kOptionEnableTouchScreenMode, "kOptionEnableTouchScreenMode", F::kBool, C::kAny, " "},
    {kOptionSnapshotRgnRatio, "kOptionSnapshotRgnRatio", F::kFloat, C::kFiniteNonNegative, " "},
    {kOptionMaxDrawDurationMs, "kOptionMaxDrawDurationMs", F::kUint32, C::kNonZero, " "},
    {kOptionMaxPathPointNum, "kOptionMaxPathPointNum", F::kUint32, C::kNonZero, " "},
    {kOptionMovePosSync, "kOptionMovePosSync", F::kBool, C::kAny, " "},
    {kOptionEnableLaserTrail, "kOptionEnableLaserTrail", F::kBool, C::kAny, " "},
    {kOptionEnableEraseTrail, "kOptionEnableEraseTrail", F::kBool, C::kAny, " "},
    {kOptionLocalLowRefreshRate, "kOptionLocalLowRefreshRate", F::kBool, C::kAny, " "},
    {kOptionEnableRenderThread, "kOptionEnableRenderThread", F::kBool, C::kAny, " "},
    {kOptionHotZoneSize, "kOptionHotZoneSize", F::kFloat, C::kFiniteNonNegative, " "},
    {kOptionTouchPointSize, "kOptionTouchPointSize", F::kUint32, C::kAny, " "},
    {kOptionEnablePalmEraser2, "kOptionEnablePalmEraser2", F::kBool, C::kAny, " "},
    {kOptionEraserSize, "kOptionEraserSize", F::kFloat, C::kFiniteNonNegative, " "},
    {kOptionPalmEraserConfig, "kOptionPalmEraserConfig", F::kPalmEraser, C::kAny, " "},
    {kOptionSyncCropSize, "kOptionSyncCropSize", F::kBool, C::kAny, " "},
};
// Row i holds id kFirstId + i, which the two static_asserts below enforce at compile time.
constexpr uint32_t kFirstId = kOptionUserRole;
constexpr uint32_t kRowCount = sizeof(kRows) / sizeof(kRows[0]);
static_assert(kRowCount == kOptionSyncCropSize - kOptionUserRole + 1, "one row per id from 3 to 45");

// Walks every row at compile time; a row out of order or a missing id fails the build rather than
// misdirecting findOptionRow.
constexpr bool rowsInIdOrder() {
    for (uint32_t i = 0; i < kRowCount; ++i)
        if (kRows[i].id != kFirstId + i) return false;
    return true;
}
static_assert(rowsInIdOrder(), "row i holds the id 3 + i");

// memcpy reads the value byte by byte, so the buffer needs no alignment for T and no aliasing rule
// is broken.
template <class T>
T readAt(const void* buffer, size_t offset) {
    T out;
    std::memcpy(&out, static_cast<const unsigned char*>(buffer) + offset, sizeof(T));
    return out;
}

// NaN and ±infinity fail isfinite; -0.0f passes, since it compares equal to 0.
bool finiteNonNegative(float value) { return std::isfinite(value) && value >= 0.0f; }

// A stream rather than std::to_string, so 1.5f prints as "1.5", not "1.500000".
std::string numberText(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

const OptionRow* findOptionRow(uint32_t id) {
    // The first test runs before the subtraction, so an id below kFirstId cannot wrap around to a
    // huge index. With the first id at 3, id 3 gives row 0, id 45 gives row 42, and 2 or 46 give
    // nullptr.
    if (id < kFirstId || id - kFirstId >= kRowCount) return nullptr;
    return &kRows[id - kFirstId];
}

// Bytes a caller must supply for each form: a bool is one byte, a rect four floats. The trailing 0
// is reached only for a value outside the enum.
uint32_t optionSize(OptionForm form) {
    switch (form) {
        case F::kBool:
            return 1;
        case F::kInt32:
        case F::kUint32:
        case F::kFloat:
            return 4;
        case F::kTwoFloats:
        case F::kTwoUint32:
            return 8;
        case F::kRect:
            return 16;
        case F::kPalmEraser:
            // The palm eraser block is the whole struct, padding included, because its fields are
            // read at their offsetof positions.
            return sizeof(OrvanePalmEraserConfig);
    }
    return 0;
}

OptionValue readOptionValue(const OptionRow& row, const void* buffer) {
    OptionValue value;
    switch (row.form) {
        case F::kBool:
            // Any non-zero byte counts as true, not only 1.
            value.flag = readAt<unsigned char>(buffer, 0) != 0;
            break;
        case F::kInt32:
            value.int32 = readAt<int32_t>(buffer, 0);
            break;
        case F::kUint32:
            value.uint32 = readAt<uint32_t>(buffer, 0);
            break;
        case F::kFloat:
            value.floats[0] = readAt<float>(buffer, 0);
            break;
        case F::kTwoFloats:
            value.floats[0] = readAt<float>(buffer, 0);
            value.floats[1] = readAt<float>(buffer, 4);
            break;
        case F::kTwoUint32:
            value.uints[0] = readAt<uint32_t>(buffer, 0);
            value.uints[1] = readAt<uint32_t>(buffer, 4);
            break;
        case F::kRect:
            value.rect = {readAt<float>(buffer, 0), readAt<float>(buffer, 4), readAt<float>(buffer, 8),
                          readAt<float>(buffer, 12)};
            break;
        case F::kPalmEraser: {
            using P = OrvanePalmEraserConfig;
            // Read field by field at the struct's own offsets, so the buffer is laid out as an
            // OrvanePalmEraserConfig.
            value.palmEraser.enable = readAt<unsigned char>(buffer, offsetof(P, enable)) != 0;
            value.palmEraser.value1 = readAt<float>(buffer, offsetof(P, value1));
            value.palmEraser.value2 = readAt<float>(buffer, offsetof(P, value2));
            value.palmEraser.smallEraserSize = readAt<float>(buffer, offsetof(P, smallEraserSize));
            value.palmEraser.largeEraserSize = readAt<float>(buffer, offsetof(P, largeEraserSize));
            break;
        }
    }
    return value;
}

bool optionValueAcceptable(const OptionRow& row, const OptionValue& value) {
    switch (row.check) {
        case C::kAny:
            return true;
        case C::kFiniteNonNegative:
            // The check reads floats[0] for single floats and pairs alike, and floats[1] only for
            // the two-float form; e.g. an aspect ratio of 16,-9 fails on its second value.
            return finiteNonNegative(value.floats[0]) &&
                   (row.form != F::kTwoFloats || finiteNonNegative(value.floats[1]));
        case C::kNonZero:
            // Read as uint32: every row given kNonZero has the kUint32 form.
            return value.uint32 != 0;
    }
    // Reached only for a check value outside the enum, which is refused.
    return false;
}

std::string optionValueText(const OptionRow& row, const OptionValue& value) {
    switch (row.form) {
        case F::kBool:
            // Text only for logs: bools print as 1 or 0, and pairs and rects are joined with
            // commas, e.g. a two-float ratio of 16 and 9 prints "16,9".
            return value.flag ? "1" : "0";
        case F::kInt32:
            return std::to_string(value.int32);
        case F::kUint32:
            return std::to_string(value.uint32);
        case F::kFloat:
            return numberText(value.floats[0]);
        case F::kTwoFloats:
            return numberText(value.floats[0]) + "," + numberText(value.floats[1]);
        case F::kTwoUint32:
            return std::to_string(value.uints[0]) + "," + std::to_string(value.uints[1]);
        case F::kRect:
            return numberText(value.rect.x) + "," + numberText(value.rect.y) + "," + numberText(value.rect.width) +
                   "," + numberText(value.rect.height);
        case F::kPalmEraser:
            // Prints the enable flag and the two eraser sizes; value1 and value2 are left out of
            // the text.
            return std::string(value.palmEraser.enable ? "1" : "0") +
                   ", smallEraserSize:" + numberText(value.palmEraser.smallEraserSize) +
                   ", largeEraserSize:" + numberText(value.palmEraser.largeEraserSize);
    }
    return {};
}
