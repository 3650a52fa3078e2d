// The document commands: checks on the caller, then the work on the work thread (the call moves
// there with copies of its arguments and runs its checks again), the controller's document
// operation, and the report to the sink.
//
// Which outcomes are reported: setWhiteboardFile always; addWhiteboardFile and removeWhiteboardFile
// on success only; switchWhiteboardFile and saveWhiteboardFile on failure only (their successes come
// through the controller's notifications); copyWhiteboardFilePage and updateWhiteboardFile never.
// Reports are made on the thread that does the work, with no engine lock held.
#include "engine/COrvaneWbEngineImpl.h"

#include "foundation/LogMessage.h"

namespace {
constexpr OrvaneWhiteboardFileType kPdfFile = 3;
constexpr OrvaneWhiteboardFileType kExternalFile = 5;
const char* const kDefaultDocument = "doc0";

bool isThumbnailMode(OrvaneSnapshotMode mode) {
    return mode == kOrvaneSnapshotThumbnail || mode == kOrvaneSnapshotFitBoardSmall;
}

// One or two entries, the first containing the extension.
bool singleFileWith(const std::vector<std::string>& urls, const char* extension) {
    if (urls.empty() || urls.size() > 2) return false;
    return urls.front().find(extension) != std::string::npos;
}
}  // namespace

struct COrvaneWbEngineImpl::Documents {
    // The controller, or null after the error line "<operation> controller invalid".
    static std::shared_ptr<IOrvaneWbController> controllerFor(COrvaneWbEngineImpl& engine, const char* operation) {
        auto controller = engine.controller_;
        if (!controller) {
            ORVANE_LOG(LS_ERROR) << "[" << static_cast<const void*>(&engine) << "] COrvaneWbEngineImpl::" << operation
                                 << " controller invalid";
        }
        return controller;
    }
    // True, with the error line "<operation> view only", when the local user is a viewer.
    static bool viewOnly(COrvaneWbEngineImpl& engine, IOrvaneWbController& controller, const char* operation) {
        if (controller.getUserRole() != kOrvaneRoleViewer) return false;
        ORVANE_LOG(LS_ERROR) << "[" << static_cast<const void*>(&engine) << "] COrvaneWbEngineImpl::" << operation
                             << " view only";
        return true;
    }
    // The controller and role checks; 0 or the refusal.
    static int checkChange(COrvaneWbEngineImpl& engine, const char* operation,
                           std::shared_ptr<IOrvaneWbController>& controller) {
        controller = controllerFor(engine, operation);
        if (!controller) return -5;
        return viewOnly(engine, *controller, operation) ? -121 : 0;
    }
    // Queues again() on the work thread when the call must move there; true when it did.
    template <class Fn>
    static bool handedOff(COrvaneWbEngineImpl& engine, Fn&& again) {
        if (!engine.needSwitchThread()) return false;
        engine.workThread_.async(std::forward<Fn>(again));
        return true;
    }
    template <class Fn>
    static void report(COrvaneWbEngineImpl& engine, Fn&& fn) {
        engine.sink_.call(fn);
    }
    static int addDocument(IOrvaneWbController& controller, const std::string& fileId, const std::string& name,
                           const OrvaneWhiteboardFile& file) {
        const OrvaneDocAux aux{file.aux0, file.aux1, file.aux2};
        switch (file.type) {
            case kPdfFile:
                // The PDF's URL is both the document's URL and where it is downloaded from.
                return controller.addPdfFile(fileId, file.urls.front(), file.urls.front(), file.urls2, name, aux);
            case kExternalFile:
                return controller.addExternalFile(fileId, file.pageCount, file.width, file.height, name);
            default:
                return controller.addBgImageFiles(fileId, file.urls, file.urls2, name, aux);
        }
    }
};

int COrvaneWbEngineImpl::setWhiteboardFile(std::vector<std::string> urls) {
    const EngineCalls::Scope inCall(calls_);
    auto controller = controller_;
    if (!controller || urls.empty()) return -5;
    if (Documents::viewOnly(*this, *controller, "setWhiteboardFile")) return -121;
    if (Documents::handedOff(*this, [this, urls] { setWhiteboardFile(urls); })) return 0;
    const std::string current = controller->getCurrentFileId();
    const int result = controller->setBgImageFiles(urls);
    Documents::report(*this, [&](IOrvaneWbEngineSink& sink) { sink.onSetWhiteboardFileComplete(result, current); });
    return result;
}

int COrvaneWbEngineImpl::addWhiteboardFile(std::string fileId, std::string name, OrvaneWhiteboardFile file) {
    const EngineCalls::Scope inCall(calls_);
    std::shared_ptr<IOrvaneWbController> controller;
    if (const int refused = Documents::checkChange(*this, "addWhiteboardFile", controller)) return refused;
    if (file.type == kPdfFile && file.urls.empty()) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::addWhiteboardFile pdf file " << fileId << " has no url";
        return -4;
    }
    if (Documents::handedOff(*this, [this, fileId, name, file] { addWhiteboardFile(fileId, name, file); })) return 0;
    const int result = Documents::addDocument(*controller, fileId, name, file);
    if (result == 0)
        Documents::report(*this, [&](IOrvaneWbEngineSink& sink) { sink.onAddWhiteboardFileComplete(0, fileId); });
    return result;
}

int COrvaneWbEngineImpl::removeWhiteboardFile(std::string fileId) {
    const EngineCalls::Scope inCall(calls_);
    std::shared_ptr<IOrvaneWbController> controller;
    if (const int refused = Documents::checkChange(*this, "removeWhiteboardFile", controller)) return refused;
    if (fileId == kDefaultDocument) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::removeWhiteboardFile cannot remove default whiteboard";
        return -2;
    }
    if (Documents::handedOff(*this, [this, fileId] { removeWhiteboardFile(fileId); })) return 0;
    const int result = controller->removeWhiteboardFile(fileId);
    if (result == 0)
        Documents::report(*this, [&](IOrvaneWbEngineSink& sink) { sink.onRemoveWhiteboardFileComplete(0, fileId); });
    return result;
}

// Documents are not changed in place: the caller learns 0 when the call moved to the work thread
// and -2 wherever it runs.
int COrvaneWbEngineImpl::updateWhiteboardFile(std::string fileId, OrvaneWhiteboardFile file) {
    const EngineCalls::Scope inCall(calls_);
    std::shared_ptr<IOrvaneWbController> controller;
    if (const int refused = Documents::checkChange(*this, "updateWhiteboardFile", controller)) return refused;
    if (Documents::handedOff(*this, [this, fileId, file] { updateWhiteboardFile(fileId, file); })) return 0;
    return -2;
}

int COrvaneWbEngineImpl::switchWhiteboardFile(std::string fileId) {
    const EngineCalls::Scope inCall(calls_);
    std::shared_ptr<IOrvaneWbController> controller;
    if (const int refused = Documents::checkChange(*this, "switchWhiteboardFile", controller)) return refused;
    if (Documents::handedOff(*this, [this, fileId] { switchWhiteboardFile(fileId); })) return 0;
    const int result = controller->switchWhiteboardFile(fileId);
    if (result != 0)
        Documents::report(*this,
                          [&](IOrvaneWbEngineSink& sink) { sink.onSwitchWhiteboardFileComplete(result, fileId); });
    return result;
}

int COrvaneWbEngineImpl::saveWhiteboardFile(std::string fileId, std::string dir, OrvaneSnapshotMode mode) {
    const EngineCalls::Scope inCall(calls_);
    auto controller = Documents::controllerFor(*this, "saveWhiteboardFile");
    if (!controller) return -5;
    if (Documents::handedOff(*this, [this, fileId, dir, mode] { saveWhiteboardFile(fileId, dir, mode); })) return 0;
    const int result = controller->saveWhiteboardFile(fileId, dir, mode);
    if (result != 0) {
        Documents::report(*this, [&](IOrvaneWbEngineSink& sink) {
            sink.onSaveWhiteboardFileComplete(result, fileId, dir, isThumbnailMode(mode));
        });
    }
    return result;
}

int COrvaneWbEngineImpl::copyWhiteboardFilePage(std::string srcFileId, uint32_t srcPage, std::string dstFileId,
                                                uint32_t dstPage, bool send) {
    const EngineCalls::Scope inCall(calls_);
    auto controller = Documents::controllerFor(*this, "copyWhiteboardFilePage");
    if (!controller) return -5;
    if (Documents::handedOff(*this, [this, srcFileId, srcPage, dstFileId, dstPage, send] {
            copyWhiteboardFilePage(srcFileId, srcPage, dstFileId, dstPage, send);
        }))
        return 0;
    return controller->copyPageShapeObjs(srcFileId, srcPage, dstFileId, dstPage, send);
}

// The host viewer's completions move to the work thread before any check, so an off-thread caller
// always gets 0; there they reach the render of the moment through its slot.
int COrvaneWbEngineImpl::onPdfLoadComplete(const std::string& fileId, std::vector<OvSize> pageSizes) {
    const EngineCalls::Scope inCall(calls_);
    if (Documents::handedOff(*this, [this, fileId, pageSizes] { onPdfLoadComplete(fileId, pageSizes); })) return 0;
    if (!render_.use([&](IOrvaneWbRender& render) { render.onPdfLoadComplete(fileId, pageSizes); })) {
        ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbEngineImpl::onPdfLoadComplete fail";
        return -5;
    }
    return 0;
}

int COrvaneWbEngineImpl::onPdfSnapshotComplete(const std::string& fileId, const std::string& path) {
    const EngineCalls::Scope inCall(calls_);
    if (Documents::handedOff(*this, [this, fileId, path] { onPdfSnapshotComplete(fileId, path); })) return 0;
    if (!render_.use([&](IOrvaneWbRender& render) { render.onPdfSnapshotComplete(fileId, path); })) {
        ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbEngineImpl::onPdfSnapshotComplete fail";
        return -5;
    }
    return 0;
}

bool COrvaneWbEngineImpl::isHtmlFile(const std::vector<std::string>& urls) { return singleFileWith(urls, ".html"); }

bool COrvaneWbEngineImpl::isPdfFile(const std::vector<std::string>& urls) { return singleFileWith(urls, ".pdf"); }
