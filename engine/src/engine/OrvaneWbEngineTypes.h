// Value types of the whiteboard engine's interface: its configuration, the description of a
// document handed to addWhiteboardFile/updateWhiteboardFile and the numbered engine options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "documents/OrvaneWbFile.h"

// Configuration handed to createOrvaneWbEngine; the engine copies it whole and keeps its own copy
// of the whiteboard id text, so the caller may free or reuse its string at once.
struct OrvaneWbEngineConfig {
    const char* id = nullptr;  // whiteboard id, may be null
    uint32_t mode = 0;         // engine mode (1: fixed aspect size)
    bool opaque = false;       // false makes the board background fully transparent
    bool extView = false;      // external-view flag
    bool renderLocal = false;  // local draw mode of the controller
    float width = 0;           // configured size; the initial limit size with ratio mode 4
    float height = 0;
    uint32_t ratioMode = 0;    // OrvaneWbRatioMode
    uint32_t scaleMode = 0;    // scaling mode passed to the controller
    bool enableZoom = false;
};

// A document as the host describes it.
struct OrvaneWhiteboardFile {
    OrvaneWhiteboardFileType type = 0;  // 3 PDF, 5 external document, else background images
    uint32_t pageCount = 0;             // external documents
    std::vector<std::string> urls;      // one URL per page; for a PDF the first is the PDF
    std::vector<std::string> urls2;
    std::string aux0;
    std::string aux1;
    std::string aux2;
    uint32_t width = 0;   // external documents: page width
    uint32_t height = 0;  // external documents: page height
};

// Kind of an error reported to the session's sink.
using OrvaneErrorType = int32_t;

// The numbered options of setOption/getOption.
enum OrvaneEngineOptionType : uint32_t {
    kOptionCurrentPageNum = 1,
    kOptionTotalPageNum = 2,
    kOptionUserRole = 3,
    kOptionDownloadTimeout = 4,
    kOptionBgRenderMode = 5,
    kOptionUIResponse = 6,
    kOptionAspectRatio = 7,
    kOptionWbScalingMode = 8,
    kOptionWbHFlip = 9,
    kOptionRenderLocal = 10,
    kOptionEnableZoom = 11,
    kOptionWindowPos = 12,
    kOptionWbRatioMode = 13,
    kOptionShowDraws = 14,
    kOptionWbWindowShared = 15,
    kOptionScaleMoveGesture = 16,
    kOptionCursorPosSync = 17,
    kOptionShowRemoteCursor = 18,
    kOptionUIEventForward = 19,
    kOptionWorkerThread = 20,
    kOptionLabelAttr = 21,
    kOptionExtView = 22,
    kOptionScalingBase = 23,
    kOptionLocalCursorLabel = 24,
    kOptionEnableMultiSelect = 25,
    kOptionEnableOfflineMode = 26,
    kOptionCursorPosSyncFinalOnly = 27,
    kOptionDrawSyncFinalOnly = 28,
    kOptionEnableSelectLabel = 29,
    kOptionEnableAutoTrackingWindow = 30,
    kOptionEnableTouchScreenMode = 31,
    kOptionSnapshotRgnRatio = 32,
    kOptionMaxDrawDurationMs = 33,
    kOptionMaxPathPointNum = 34,
    kOptionMovePosSync = 35,
    kOptionEnableLaserTrail = 36,
    kOptionEnableEraseTrail = 37,
    kOptionLocalLowRefreshRate = 38,
    kOptionEnableRenderThread = 39,
    kOptionHotZoneSize = 40,
    kOptionTouchPointSize = 41,
    kOptionEnablePalmEraser2 = 42,
    kOptionEraserSize = 43,
    kOptionPalmEraserConfig = 44,
    kOptionSyncCropSize = 45,
};
