// Value types of the Kelvo SDK: result codes, enumerations and the plain records that cross the
// public interfaces. Records hold pointers that belong to whoever passes them: a pointer the
// library hands to the host is valid only for the duration of that call, unless the operation
// says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvo {

// Result codes of every operation that returns int: 0 or one of these negative values.
enum KelvoResult : int32_t {
  kKelvoOk = 0,
  kKelvoFailed = -1,            // failure without a more specific code
  kKelvoInvalidParam = -3,      // null pointer, empty text, wrong value size or out-of-range value
  kKelvoMissing = -4,           // the object or state the operation needs is not there
  kKelvoAlreadyDone = -6,       // e.g. opening the window that is already open
  kKelvoNoInputController = -7,
  kKelvoUnsupported = -9,       // unknown option id, or an operation this object does not offer
  kKelvoNotImplemented = -10,   // not offered by this kind of session
  kKelvoNoEngine = -11,         // the whiteboard engine of the session does not exist
  kKelvoNoPrivilege = -13,      // the local participant's role does not allow the operation
  kKelvoEngineRefused = -101,   // the engine refused the operation in its current state
  kKelvoEngineBusy = -103,      // the engine reported that the operation is still pending
  kKelvoEngineNetwork = -301,   // the engine reported a transport failure
};

// Log level of configKelvoLog; numerically the engine's severity. Values outside 0..6 are clamped.
enum LogLevel : int32_t {
  kLogVerbose = 0,
  kLogDebug = 1,
  kLogInfo = 2,
  kLogWarning = 3,
  kLogError = 4,
  kLogFatal = 5,
  kLogNone = 6,
};

// Drawing tool. Unknown values are taken as kToolSelect.
enum KelvoToolType : int32_t {
  kToolNone = 0,
  kToolSelect = 1,
  kToolClick = 2,
  kToolHand = 3,
  kToolPen = 4,
  kToolLine = 5,
  kToolRectangle = 6,
  kToolEllipse = 7,
  kToolImage = 8,
  kToolText = 9,
  kToolEraserTool = 10,  // erases without making a shape
  kToolEraser = 11,
  kToolArrow = 12,
  kToolPolyline = 13,
  kToolPolygon = 14,
  kToolArc = 15,
  kToolCurve = 16,
  kToolLaser = 17,
  kToolStamp = 18,
  kToolVanishingPen = 19,
  kToolHighlighter = 20,
  kToolEraser2 = 21,  // erases without making a shape
};

enum KelvoFillType : int32_t {
  kFillNone = 0,
  kFillColor = 1,
  kFillColorBorder = 2,
};

enum KelvoFontStyle : int32_t {
  kFontNormal = 0,
  kFontBold = 1,
  kFontItalic = 2,
  kFontBoldItalic = 3,
};

// Scaling of the board in its view; values other than 1..4 mean kScalingNone.
enum KelvoScalingMode : int32_t {
  kScalingNone = 0,
  kScalingMode1 = 1,
  kScalingMode2 = 2,
  kScalingMode3 = 3,
  kScalingMode4 = 4,
};

// Kind of a document as reported by getDocInfo.
// Unknown engine kinds are reported as kDocTypeDefault.
enum KelvoDocType : int32_t {
  kDocTypeDefault = 1,
  kDocTypeAlternate = 2,
  kDocTypePdf = 3,
  kDocTypeKind4 = 4,
  kDocTypeExternal = 5,
};

// Outcome of an image download reported to the whiteboard callback.
enum KelvoDownloadResult : int32_t {
  kDownloadResult0 = 0,      // the engine's image status 0
  kDownloadResult1 = 1,      // the engine's image status 1
  kDownloadResultOther = 2,  // every other engine status
};

// Whose drawings a clear removes.
enum KelvoClearType : uint32_t {
  kClearAll = 0,
  kClearOthers = 1,
  kClearSelf = 2,
  kClearSpecific = 3,
};

// Creation record of a whiteboard; the id is copied, the record may be freed after the call.
struct WBConfig {
  const char* whiteboardId;
  uint32_t width;
  uint32_t height;
};

// Creation record of an annotation; the id is copied.
struct AnnoConfig {
  const char* annotationId;
  bool recvMode;
  int32_t layoutMode;
};

// A whiteboard view made inside one of the host's node containers.
struct KelvoView {
  void* container;
  void* reserved;  // always null
};

// The local participant (setUserInfo).
struct KelvoUserParam {
  const char* appId;
  const char* userId;
  const char* userName;
};

// A stamp picture (addStamp).
struct KelvoStampParam {
  const char* stampId;
  const char* image;
  bool flag;
};

// An external document made of blank pages (createDoc with parameters).
struct KelvoExtDocParam {
  const char* name;
  size_t pages;
  uint32_t width;
  uint32_t height;
};

// A document given by its pages (the whiteboard's createDoc with an id).
struct KelvoDocDesc {
  uint32_t type;             // 3 PDF, 5 external document, others image pages
  const char* name;          // null: the document id
  const char* const* urls;   // page entries
  size_t count;              // number of page entries
  const char* extra;         // null: ""
};

// Answer of getDocInfo; the texts stay valid until the object is destroyed.
struct KelvoDocInfo {
  const char* docId;
  const char* name;
  const char* creator;
  int32_t type;  // KelvoDocType
};

// Colour channels are 0..1.
struct KelvoTextFormat {
  int32_t fontStyle;  // KelvoFontStyle
  uint32_t fontSize;
  float color[4];     // red, green, blue, alpha
};

struct KelvoRect {
  float left;
  float top;
  float right;
  float bottom;
};

// An engine error reported to onErrorReport.
struct KelvoErrorInfo {
  const char* code;
  const char* description;
};

// An error answer of a signalling request (onException); absent texts are empty, never null.
struct SignalException {
  const char* code;
  const char* reason;
};

// One participant of a user-information push; the second word is the host channel's.
struct KelvoUserInfo {
  const char* userId;
  const void* data;
};

// The callback of getDocIds, called once per document id.
using KelvoDocIdCallback = void (*)(void* user, const char* docId);

}  // namespace kelvo
