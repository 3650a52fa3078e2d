// Clearing, snapshots, the background colour and image insertion: host-thread operations that
// the engine and its input controller serialise themselves. Each holds the engine it calls for the
// whole call, so an engine re-created meanwhile goes only once the call let go of it.
#include "codes/KelvoClock.h"
#include "codes/KelvoConversions.h"
#include "codes/KelvoPrinters.h"
#include "codes/KelvoResultMapping.h"
#include "codes/KelvoTextChecks.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "input/IOrvaneWbExternalController.h"
#include "session/KelvoSessionWhiteboard.h"
#include "session/KelvoSnapshotFileName.h"

#include <filesystem>
#include <functional>
#include <system_error>

namespace kelvo {

namespace {

bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }

bool isDirectory(const char* path) {
  std::error_code error;
  return path != nullptr && std::filesystem::is_directory(path, error);
}

}  // namespace

int KelvoSessionWhiteboard::clearContents(bool curPage, uint32_t clearType) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionWhiteboard::clearContents, curPage: " << curPage << ", type: " << clearType
                          << " [" << uniqueId() << "]";
  const KelvoEngineSlot::EngineRef current = engineRef();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  const int r = mapEngineResult(current->clearWhiteBoard(curPage, static_cast<OrvaneClearReqType>(clearType)));
  delivery_.deliver([r, clearType](IKelvoWhiteboardCallback& host) { host.onClearResult(r, clearType); });
  return r;
}

void KelvoSessionWhiteboard::deliverFailedSnapshot(int32_t result, const std::string& path) {
  delivery_.deliver([result, path](IKelvoWhiteboardCallback& host) { host.onSnapshotComplete(result, path.c_str()); });
}

int KelvoSessionWhiteboard::snapshot(int32_t kind, const char* outputDir) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionWhiteboard::snapshot, kind: " << kind
                          << ", outputDir: " << kelvoTextOr(outputDir, "") << " [" << uniqueId() << "]";
  return withInputController([this, kind, outputDir](IOrvaneWbExternalController& input) {
    if (!isDirectory(outputDir)) {
      // Nothing could be written there: the host hears of the failure, and no file is made.
      KELVO_LOG_THIS(LS_WARNING) << "KelvoSessionWhiteboard::snapshot, not a directory: "
                                 << kelvoTextOr(outputDir, "(null)") << " [" << uniqueId() << "]";
      deliverFailedSnapshot(kKelvoInvalidParam, "");
      return static_cast<int>(kKelvoInvalidParam);
    }
    const std::string path = std::string(outputDir) + "/" +
                             snapshotFileName(channelIdSlot().copy(), static_cast<uint64_t>(nowSystemUs()));
    const auto mode = static_cast<OrvaneSnapshotMode>(isOne(kind) ? 1 : 0);
    return mapEngineResult(input.snapshot(mode, path));
  });
}

int KelvoSessionWhiteboard::setBackgroundColor(float r, float g, float b, float a) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionWhiteboard::setBackgroundColor, color: " << colorToString(r, g, b, a)
                          << " [" << uniqueId() << "]";
  // The input controller clamps each channel to 0..1 (NaN to 0).
  return withInputController(
      [r, g, b, a](IOrvaneWbExternalController& input) { return mapEngineResult(input.setBgColor(OvColor{r, g, b, a})); });
}

int KelvoSessionWhiteboard::insertImage(const char* path, uint32_t pageIndex, const char* url) {
  return drawImage(path, url, kOvOrderBg, [pageIndex] { return pageIndex; });
}

int KelvoSessionWhiteboard::insertImage(const char* path, const char* url) {
  return drawImage(path, url, kOvOrderNormal, [this] { return static_cast<uint32_t>(getCurrentPage()); });
}

int KelvoSessionWhiteboard::drawImage(const char* path, const char* url, uint32_t order,
                                      const std::function<uint32_t()>& page) {
  if (isEmpty(path)) {
    return kKelvoInvalidParam;
  }
  // The url goes to the other participants; the local path stays here.
  if (!isUtf8Text(url)) {
    return refuseNotUtf8("insertImage");
  }
  return withInputController([this, path, url, order, &page](IOrvaneWbExternalController& input) {
    const uint32_t number = page();
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionWhiteboard::insertImage, path: " << path << ", order: " << order
                            << ", page: " << number << ", url: " << kelvoTextOr(url, "") << " [" << uniqueId() << "]";
    // The input controller takes the local path first, then the url.
    return mapEngineResult(input.onImageDraw(static_cast<OvOrderType>(order), path, kelvoTextOr(url, ""), number));
  });
}

}  // namespace kelvo
