// Value types the whiteboard controller exchanges with the engine, the input controller and the
// render host.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "drawing/OvGeometry.h"
#include "foundation/OrvaneCursor.h"
#include "foundation/OvColor.h"
#include "foundation/OvEnums.h"
#include "foundation/UserID.h"

// Configuration handed to createOrvaneWbController.
struct OrvaneWbCtrlConfig {
    const char* id = nullptr;  // whiteboard id, copied
    uint32_t mode = 0;         // 1: fixed aspect size
    float width = 0;           // aspect size, used with mode 1
    float height = 0;
    uint32_t ratioMode = 0;
    uint32_t scaleMode = 0;    // kept with mode 1 only
    bool enableZoom = false;
};

// Result of getFileInfo.
struct OrvaneWhiteboardFileInfo {
    std::string fileId;
    std::string name;
    std::string url;
    std::string creatorId;   // user id of the creator
    uint64_t pages = 0;      // current page number (low 32 bits), page count (high 32 bits)
    uint32_t type = 0;
};

// Extra strings of a background or PDF document.
struct OrvaneDocAux {
    std::string fileKey;
    std::string host;
    std::string backHost;
};

// Where a picture or medium comes from: a local file, else the URL.
struct OrvaneWbUrlInfo {
    std::string localPath;
    std::string url;
    std::string host;
    std::string backHost;
};

struct OrvaneWbControllerStats {
    uint32_t curLocalCnt = 0;
    uint32_t curTotalCnt = 0;
    uint32_t curVisibleCnt = 0;
    uint32_t objMsgSendCnt = 0;
    uint32_t objMsgRecvCnt = 0;
};

// Kind of an outgoing message; the controller's writers use 0.
using OrvaneMsgSendType = uint32_t;
// Download report: 0 started, 1 stored, 2 failed.
using OrvaneImageStatus = uint32_t;
// Media file report, the media counterpart of OrvaneImageStatus. The controller never downloads
// media files (it finds them in the cache or on the device), so none is ever reported.
using OrvaneMediaStatus = uint32_t;
// Drawing event passed through to the engine unchanged.
using OrvaneWbDrawEvent = int32_t;
// Shape selection of user and document clears (bits: 0x1 shapes, 0x2 background, 0x100 others).
using OrvaneShapeObjType = uint32_t;
// Kind of a local clear sent to peers; 0 names the cleared objects by id.
using OrvaneWbClearType = uint32_t;
constexpr OrvaneWbClearType kOrvaneClearByIds = 0;
// Kind of a received message list: 0 object, 1 resource, 2 clear, 3 snapshot.
using OrvaneWbDataType = uint32_t;

// File id of the document every whiteboard starts with; it is never removed.
extern const char* const kDefaultDocId;
// Key of an external HTML document.
extern const char* const kExtHtmlFileKey;
// Download time-out of every controller in the process, in milliseconds (initially 10000). The
// engine's download time-out option writes it on its caller's thread; each download reads it when
// it is asked for and multiplies it by its factor (downloadTimeoutMs).
extern std::atomic<uint32_t> uDownloadTimeout;
// The time-out of a download asked for now: uDownloadTimeout times factor (a factor below 1
// counts as 1), at most UINT32_MAX.
uint32_t downloadTimeoutMs(int factor);
