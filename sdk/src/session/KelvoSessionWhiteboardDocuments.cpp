// Documents of the whiteboard: a document made of page entries (image URLs, a PDF, an external
// document), the host PDF viewer's completions, and the board size a join response carries. The
// host-thread calls hold the engine they call, so a re-creation meanwhile cannot destroy it under them.
#include "codes/KelvoResultMapping.h"
#include "codes/KelvoTextChecks.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "session/KelvoSessionWhiteboard.h"

#include <algorithm>

namespace kelvo {

namespace {

bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// The entries that are neither null nor empty, in order.
std::vector<std::string> usableEntries(const KelvoDocDesc& desc) {
  std::vector<std::string> entries;
  for (size_t i = 0; i < desc.count; ++i) {
    if (!isEmpty(desc.urls[i])) {
      entries.emplace_back(desc.urls[i]);
    }
  }
  return entries;
}

}  // namespace

int KelvoSessionWhiteboard::createDoc(const char* docId, KelvoDocDesc desc, bool switchTo) {
  if (isEmpty(docId) || desc.count == 0 || desc.urls == nullptr) {
    return kKelvoInvalidParam;
  }
  if (!allUtf8Texts({docId, desc.name, desc.extra}) ||
      !std::all_of(desc.urls, desc.urls + desc.count, [](const char* url) { return isUtf8Text(url); })) {
    return refuseNotUtf8("createDoc");
  }
  const KelvoEngineSlot::EngineRef current = engineRef();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  OrvaneWhiteboardFile file;
  file.type = desc.type;
  file.urls = usableEntries(desc);
  if (file.urls.empty()) {
    // A document needs a page (a PDF its file): nothing usable is refused here, not in the engine.
    return kKelvoInvalidParam;
  }
  file.urls2 = file.urls;
  file.aux0 = kelvoTextOr(desc.extra, "");

  const std::string id = docId;
  const std::string name = desc.name != nullptr ? desc.name : id;
  {
    // The name is kept under the document mutex; the engine is called after it is released.
    std::lock_guard<std::mutex> lock(documentMutex());
    documentNames()[id] = name;
  }
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionWhiteboard::createDoc name=" << name << ", pages=" << desc.count
                          << ", docId = " << id << " [" << uniqueId() << "]";
  if (mapEngineResult(current->addWhiteboardFile(id, name, std::move(file))) != kKelvoOk) {
    return kKelvoFailed;
  }
  if (switchTo) {
    current->switchWhiteboardFile(id);
  }
  return kKelvoOk;
}

int KelvoSessionWhiteboard::onPdfLoadComplete(const char* fileId, const float* sizes, size_t count) {
  if (isEmpty(fileId) || sizes == nullptr || count == 0) {
    return kKelvoInvalidParam;
  }
  const KelvoEngineSlot::EngineRef current = engineRef();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  // Pairs of width and height; an odd last float is not a page.
  std::vector<OvSize> pages;
  for (size_t i = 0; i + 1 < count; i += 2) {
    pages.push_back(OvSize{sizes[i], sizes[i + 1]});
  }
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionWhiteboard::onPdfLoadComplete, fileId: " << fileId
                          << ", pages: " << pages.size() << " [" << uniqueId() << "]";
  return mapEngineResult(current->onPdfLoadComplete(fileId, std::move(pages)));
}

int KelvoSessionWhiteboard::onPdfSnapshotComplete(const char* fileId, const char* path) {
  if (fileId == nullptr || path == nullptr) {
    return kKelvoInvalidParam;
  }
  const KelvoEngineSlot::EngineRef current = engineRef();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionWhiteboard::onPdfSnapshotComplete, fileId: " << fileId << ", path: " << path
                          << " [" << uniqueId() << "]";
  return mapEngineResult(current->onPdfSnapshotComplete(fileId, path));
}

int KelvoSessionWhiteboard::onJoinConfig(int32_t width, int32_t height) {
  // On the sequence loop, where the engine is re-created from engineConfig_.
  return runOnSequenceWaiting([this, width, height] {
    const auto w = static_cast<uint32_t>(width);
    const auto h = static_cast<uint32_t>(height);
    if (w == wbWidth_ && h == wbHeight_) {
      return static_cast<int>(kKelvoOk);
    }
    if (!createdWithSize_) {
      // The engine of a board without a fixed aspect refuses a board size.
      KELVO_LOG_THIS(LS_INFO) << "KelvoSessionWhiteboard::onJoinConfig, board size " << w << "x" << h
                              << " not applied: the whiteboard was created without a size [" << uniqueId() << "]";
      return static_cast<int>(kKelvoOk);
    }
    wbWidth_ = w;
    wbHeight_ = h;
    const bool sized = w != 0 && h != 0;
    engineConfig_.mode = sized ? 1 : 0;
    engineConfig_.width = sized ? static_cast<float>(w) : 0.0f;
    engineConfig_.height = sized ? static_cast<float>(h) : 0.0f;
    // On the sequence thread, the one that swaps engines: the plain pointer cannot go under it.
    if (IOrvaneWbEngine* current = engine()) {
      float aspect[2] = {engineConfig_.width, engineConfig_.height};
      current->setOption(kOptionAspectRatio, aspect, sizeof(aspect));
    }
    return static_cast<int>(kKelvoOk);
  });
}

}  // namespace kelvo
