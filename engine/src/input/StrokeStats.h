// What the input controller counts of what is drawn locally: shapes drawn per kind, for freehand
// paths their durations and point counts, and the lengths of placed texts. A plain value guarded by the statistics lock.
#pragma once

#include <cstdint>
#include <unordered_map>

struct StrokeStats {
    std::unordered_map<uint32_t, uint32_t> drawn;    // by OvWbDrawType
    std::unordered_map<uint32_t, uint32_t> removed;  // selected shapes removed, by OvWbDrawType
    uint32_t pathDurationMs = 0;
    uint32_t pathPoints = 0;
    uint32_t pathCount = 0;
    uint32_t minPathDurationMs = 0;
    uint32_t maxPathDurationMs = 0;
    uint32_t minPathPoints = 0;
    uint32_t maxPathPoints = 0;
    uint32_t textLength = 0;
    uint32_t textCount = 0;
    uint32_t minTextLength = 0;
    uint32_t maxTextLength = 0;

    // Adds one path; a minimum that is 0 takes the first value.
    void addPath(uint32_t durationMs, uint32_t points) {
        pathDurationMs += durationMs;
        pathPoints += points;
        ++pathCount;
        takeMin(minPathDurationMs, durationMs);
        takeMin(minPathPoints, points);
        if (maxPathDurationMs < durationMs) maxPathDurationMs = durationMs;
        if (maxPathPoints < points) maxPathPoints = points;
    }

    // Adds one text of `length` bytes; the minimum and maximum follow the path rules.
    void addText(uint32_t length) {
        textLength += length;
        ++textCount;
        takeMin(minTextLength, length);
        if (maxTextLength < length) maxTextLength = length;
    }

private:
    static void takeMin(uint32_t& field, uint32_t value) {
        if (field == 0 || field > value) field = value;
    }
};
