// The document operations, on the caller's thread, each through one held reference to the engine. The session keeps, under its document mutex,
// the names of the documents it knows and the records getDocInfo hands out: a record and the texts
// it points to stay valid until the session goes (a later getDocInfo for the same id rewrites the
// record in place; removeDoc drops the record but keeps the name).
#include "codes/KelvoConversions.h"
#include "codes/KelvoResultMapping.h"
#include "codes/KelvoTextChecks.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "session/KelvoSessionBase.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace kelvo {

namespace {

// Null and "" count alike here, so each operation that takes a document id refuses both before any
// engine call.
bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }
// Null becomes "" both in log lines and for outputDir, so saveDoc hands the engine an empty
// directory rather than a null pointer.
const char* printable(const char* text) { return text != nullptr ? text : ""; }

// The file type createDoc(KelvoExtDocParam, bool) gives the engine for each document it adds.
constexpr OrvaneWhiteboardFileType kExternalDocument = 5;

}  // namespace

// Gives "" when no engine is held; otherwise it returns the engine's current file id, which may
// itself be empty.
std::string KelvoSessionBase::getCurrentDocId() {
  const KelvoEngineSlot::EngineRef current = engineRef();
  if (current == nullptr) {
    return "";
  }
  std::string docId = current->getCurrentWhiteboardFileId();
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::getCurrentDocId " << docId << " [" << uniqueId_ << "]";
  return docId;
}

// The common path of both save operations: what only names the caller in the log. The call is
// logged before the check, so a refused call with a null or empty docId still leaves a line and
// then returns kKelvoInvalidParam.
int KelvoSessionBase::saveDoc(const char* what, const char* docId, const char* outputDir, uint32_t mode) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::" << what << ", docId: " << printable(docId)
                          << ", outputDir: " << printable(outputDir) << " [" << uniqueId_ << "]";
  if (isEmpty(docId)) {
    return kKelvoInvalidParam;
  }
  return withEngine([docId, outputDir, mode](IOrvaneWbEngine& engine) {
    return mapEngineResult(
        engine.saveWhiteboardFile(docId, printable(outputDir), static_cast<OrvaneSnapshotMode>(mode)));
  });
}

int KelvoSessionBase::saveDocToImages(const char* docId, const char* outputDir) {
  // The snapshot mode is 1 when type_ is 1 or isTavrix_ is set, else 3; for example, type_ 2
  // without isTavrix_ gives 3.
  const uint32_t mode = type_ == 1 || isTavrix_ ? 1 : 3;
  return saveDoc("saveDocToImages", docId, outputDir, mode);
}

int KelvoSessionBase::saveDocToThumbImages(const char* docId, const char* outputDir) {
  // The mode is 2 when type_ is 1, else 4; isTavrix_ plays no part here.
  return saveDoc("saveDocToThumbImages", docId, outputDir, type_ == 1 ? 2 : 4);
}

// Returns nullptr for an empty id or no engine. The engine is asked before the mutex is taken, so
// it is never called under the lock. try_emplace keeps the first name stored for the id, such as
// one from createDoc, over info.name. The returned record points into that stored entry and the
// kept creator text, not into info.
const KelvoDocInfo* KelvoSessionBase::getDocInfo(const char* docId) {
  const KelvoEngineSlot::EngineRef current = engineRef();
  if (isEmpty(docId) || current == nullptr) {
    return nullptr;
  }
  OrvaneWhiteboardFileInfo info = current->getWhiteboardFileInfo(docId);
  std::lock_guard<std::mutex> lock(documentMutex_);
  auto name = documentNames_.try_emplace(docId, info.name).first;
  const std::string& creator = *keptTexts_.insert(info.creatorId).first;
  KelvoDocInfo& record = documentRecords_[docId];
  record = KelvoDocInfo{name->first.c_str(), name->second.c_str(), creator.c_str(),
                        static_cast<int32_t>(fromEngineDocType(info.type))};
  return &record;
}

// A null callback is refused before the engine is touched.
int KelvoSessionBase::getDocIds(KelvoDocIdCallback callback, void* user) {
  if (callback == nullptr) {
    return kKelvoInvalidParam;
  }
  // The ids are gathered first, so the host's callback runs with no engine call in progress.
  std::vector<std::string> ids;
  // Ids the engine reports as empty are skipped. If withEngine gives anything but kKelvoOk, the
  // callback is never run.
  const int gathered = withEngine([&ids](IOrvaneWbEngine& engine) {
    const uint32_t count = engine.getWhiteboardFileCount();
    for (uint32_t index = 0; index < count; ++index) {
      std::string id = engine.getWhiteboardFileId(index);
      if (!id.empty()) {
        ids.push_back(std::move(id));
      }
    }
    return static_cast<int>(kKelvoOk);
  });
  if (gathered != kKelvoOk) {
    return gathered;
  }
  for (const std::string& id : ids) {
    // Each id's pointer is only valid during its own callback, because the vector is local.
    callback(user, id.c_str());
  }
  return kKelvoOk;
}

// Only a new id and its name are recorded here; the engine is not called. A null name stores the
// id itself as the name.
KLString KelvoSessionBase::createDoc(const char* name) {
  if (!isUtf8Text(name)) {
    refuseNotUtf8("createDoc");
    return KLString("");
  }
  std::string docId;
  {
    std::lock_guard<std::mutex> lock(documentMutex_);
    docId = newDocId();
    documentNames_[docId] = name != nullptr ? name : docId;
  }
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::createDoc name=" << printable(name) << ", docId = " << docId << " ["
                          << uniqueId_ << "]";
  return KLString(docId.c_str());
}

KLString KelvoSessionBase::createDoc(KelvoExtDocParam params, bool autoSwitch) {
  // The engine counts pages in 32 bits: a larger count is refused, not narrowed.
  if (!isUtf8Text(params.name)) {
    refuseNotUtf8("createDoc");
    return KLString("");
  }
  const KelvoEngineSlot::EngineRef current = engineRef();
  // A bad size is refused without a log line and before any id is taken.
  if (current == nullptr || params.pages == 0 || params.pages > std::numeric_limits<uint32_t>::max() ||
      params.width == 0 || params.height == 0) {
    return KLString("");
  }
  std::string docId;
  std::string name;
  {
    // The engine is called after the lock is released.
    std::lock_guard<std::mutex> lock(documentMutex_);
    docId = newDocId();
    name = params.name != nullptr ? params.name : docId;
    documentNames_[docId] = name;
  }
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::createDoc name=" << name << ", pages=" << params.pages
                          << ", width = " << params.width << ", height = " << params.height
                          << ", docId = " << docId << " [" << uniqueId_ << "]";
  OrvaneWhiteboardFile file;
  file.type = kExternalDocument;
  // The check above keeps pages within uint32_t, so the cast keeps the value.
  file.pageCount = static_cast<uint32_t>(params.pages);
  file.width = params.width;
  file.height = params.height;
  if (mapEngineResult(current->addWhiteboardFile(docId, name, file)) != kKelvoOk) {
    return KLString("");
  }
  // The switch happens only after the engine has added the file.
  if (autoSwitch) {
    current->switchWhiteboardFile(docId);
  }
  return KLString(docId.c_str());
}

// An empty id is refused before the UTF-8 check, so null never reaches isUtf8Text.
int KelvoSessionBase::removeDoc(const char* docId) {
  if (isEmpty(docId)) {
    return kKelvoInvalidParam;
  }
  if (!isUtf8Text(docId)) {
    return refuseNotUtf8("removeDoc");
  }
  return withEngine([this, docId](IOrvaneWbEngine& engine) {
    {
      std::lock_guard<std::mutex> lock(documentMutex_);
      // The record is dropped under the document mutex before the engine removes the file. The
      // name stays in documentNames_.
      documentRecords_.erase(docId);
    }
    return mapEngineResult(engine.removeWhiteboardFile(docId));
  });
}

// The same checks and order as removeDoc; the log line is written only once an engine is in use.
int KelvoSessionBase::switchDoc(const char* docId) {
  if (isEmpty(docId)) {
    return kKelvoInvalidParam;
  }
  if (!isUtf8Text(docId)) {
    return refuseNotUtf8("switchDoc");
  }
  return withEngine([this, docId](IOrvaneWbEngine& engine) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::switchDoc docId " << docId << " [" << uniqueId_ << "]";
    return mapEngineResult(engine.switchWhiteboardFile(docId));
  });
}

int KelvoSessionBase::copyDocPage(const char* srcFileId, uint32_t srcPageNum, const char* dstFileId,
                                  uint32_t dstPageNum, bool clearDstPage) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::copyDocPage srcFileId: " << printable(srcFileId)
                          << ", srcPageNum: " << srcPageNum << "dstFileId: " << printable(dstFileId)
                          << ", dstPageNum: " << dstPageNum << ", clearDstPage: " << clearDstPage << " ["
                          << uniqueId_ << "]";
  // Page numbers start at 1: a 0 on either side is refused, as is a null or empty id. The log line
  // above is written even for refused calls.
  if (isEmpty(srcFileId) || isEmpty(dstFileId) || srcPageNum == 0 || dstPageNum == 0) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::copyDocPage invalid params [" << uniqueId_ << "]";
    return kKelvoInvalidParam;
  }
  if (!allUtf8Texts({srcFileId, dstFileId})) {
    return refuseNotUtf8("copyDocPage");
  }
  return withEngine([=](IOrvaneWbEngine& engine) {
    return mapEngineResult(engine.copyWhiteboardFilePage(srcFileId, srcPageNum, dstFileId, dstPageNum, clearDstPage));
  });
}

}  // namespace kelvo
