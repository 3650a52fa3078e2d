// The controller object: creation, initialisation and destruction, users and roles, the observers
// and the random sequence of shape ids.
#include <algorithm>
#include <chrono>
#include <cstdint>

#include "controller/COrvaneWbControllerImpl.h"
#include "factory/COvShapeFactory.h"
#include "foundation/LogMessage.h"
#include "foundation/TextForms.h"
#include "text/OvFtFontFactory.h"

// Document id of the board every controller creates in initialize; its first page id is built from
// it and the next sequence number of its file.
const char* const kDefaultDocId = "doc0";
const char* const kExtHtmlFileKey = "lumo-external-html";
// Base download timeout in milliseconds; it is atomic so it can be read and changed from any
// thread.
std::atomic<uint32_t> uDownloadTimeout{10000};

// Scales the base timeout by factor, treating zero or negative factors as 1, and multiplies in 64
// bits so the result can be clamped instead of wrapping: 10000 ms with factor 3 gives 30000, with
// factor 0 gives 10000, and a product above UINT32_MAX gives UINT32_MAX.
uint32_t downloadTimeoutMs(int factor) {
    const uint64_t ms = static_cast<uint64_t>(uDownloadTimeout.load()) * static_cast<uint64_t>(factor > 0 ? factor : 1);
    return static_cast<uint32_t>(std::min<uint64_t>(ms, UINT32_MAX));
}

namespace orvane {

// Returns a fully initialised controller or nullptr; on a failed initialize the half-built object
// is deleted here. The caller owns the result and hands it back through destroyOrvaneWbController.
IOrvaneWbController* createOrvaneWbController(OrvaneWbCtrlConfig config, OrvaneCacheMgr* cache,
                                              IOrvaneWbController::Callback* callback) {
    auto* controller = new COrvaneWbControllerImpl();
    if (controller->initialize(config, cache, callback) != 0) {
        ORVANE_LOG(LS_ERROR) << "createOrvaneWbController initialize engine failed";
        delete controller;
        return nullptr;
    }
    return controller;
}

// Deletes the controller and nulls the caller's pointer so it cannot be used again; always returns
// 0, and a null pointer is simply deleted as null.
int destroyOrvaneWbController(IOrvaneWbController*& controller) {
    delete controller;
    controller = nullptr;
    return 0;
}

}  // namespace orvane

// The random engine is seeded once from std::random_device and then drives randomSeq. renderCtx
// keeps a raw pointer into the owned font factory, which is why the destructor clears that pointer
// before releasing the factory.
COrvaneWbControllerImpl::COrvaneWbControllerImpl()
    : fontFactory(std::make_unique<OvFtFontFactory>()),
      shapeFactory(std::make_unique<COvShapeFactory>()),
      random_(std::random_device{}()) {
    // User "0" with an empty second part gets an empty name from the start, so getUserName finds
    // it.
    userNames[orvane::UserID{"0", ""}] = "";
    renderCtx.scale = {1.0f, 1.0f};
    renderCtx.hitDistance = 10.0f;
    renderCtx.fontFactory = fontFactory.get();
    renderCtx.sink = this;
}

COrvaneWbControllerImpl::~COrvaneWbControllerImpl() {
    // Runs before docMutex is taken, because detaching waits for calls from other threads that may
    // themselves need that lock.
    detachCallers();
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    userNames.clear();
    canvases.clear();
    retiredCanvases.clear();
    currentFile.reset();
    currentCanvas.reset();
    renderCtx.fontFactory = nullptr;
    fontFactory.reset();
    cacheMgr = nullptr;
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::~COrvaneWbControllerImpl";
}

// Everything that may call in from another thread is detached, each waiting for its calls in flight
// with no lock of this controller held: drawing passes, PDF view reports, download completions
// (which from now on touch only the cache).
void COrvaneWbControllerImpl::detachCallers() {
    renderPasses_.set(nullptr);
    // The files are copied out under docMutex, and their views are detached after the lock is
    // released, so a view report blocked on docMutex can finish while detachView waits for it.
    std::vector<std::shared_ptr<OrvaneWbFile>> files;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        fileManager.enumDocFile(
            [](void* out, const std::string&, std::shared_ptr<OrvaneWbFile> file) {
                static_cast<std::vector<std::shared_ptr<OrvaneWbFile>>*>(out)->push_back(std::move(file));
            },
            &files);
    }
    for (const auto& file : files) {
        if (file) file->pdfInfo.detachView();
    }
    files.clear();
    pictureDownloads->detach();
}

// Returns 0 on success and -2 when the default document or its first page cannot be made. Mode 1
// takes the board size from config.width and config.height; any other mode zeroes the aspect size
// and scale mode.
int COrvaneWbControllerImpl::initialize(OrvaneWbCtrlConfig config, orvane::OrvaneCacheMgr* cache, Callback* cb) {
    const std::string id = config.id ? config.id : "";
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::initialize mode=" << config.mode
                             << ",ratioMode=" << config.ratioMode << ",scaleMode=" << config.scaleMode
                             << ",enableZoom=" << config.enableZoom << "," << id;
    std::unique_lock<std::recursive_mutex> lock(docMutex);
    mode = config.mode;
    enableZoom = config.enableZoom;
    whiteboardId = id;
    fileManager.setWhiteboardId(id);

    currentFileId = kDefaultDocId;
    currentFile = fileManager.addDocFile(kDefaultDocId, kDefaultDocId, "", orvane::UserID{"admin", "admin"});
    if (!currentFile) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::initialize create default whiteboard failed";
        return -2;
    }

    ratioMode = config.ratioMode;
    if (mode == 1) {
        scaleMode = config.scaleMode;
        updateAspectRatio(config.width, config.height);
        visionCtx.setBoardSize({aspectWidth, aspectHeight});
        renderCtx.boardWidth = aspectWidth;
        renderCtx.boardHeight = aspectHeight;
    } else {
        scaleMode = 0;
        aspectWidth = 0;
        aspectHeight = 0;
    }
    // Set only when mode is 0, so it stays false for mode 1 and every other mode.
    modeZeroFlag = mode == 0;
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::initialize, w=" << aspectWidth << ",h=" << aspectHeight;

    cacheMgr = cache;
    renderCtx.cacheMgr = cache;
    // The callback hears what follows the set-up of the board size, not the set-up itself.
    lock.unlock();
    callback_.set(cb);
    lock.lock();
    // A wall-clock start in milliseconds, and a steady-clock start in nanoseconds that is
    // unaffected by clock changes.
    startTimeMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
    startSteadyTime = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch()).count();
    messageWriter.clock().initialize();

    // Each page takes a fresh sequence number from its file; toPageID joins it to the document id
    // to form the page id.
    const uint32_t seq = currentFile->takeNextSeq();
    const std::string pageId = orvane::toPageID(kDefaultDocId, seq);
    currentCanvas = createCanvas(pageId, kDefaultDocId, false);
    // createCanvas is expected to add the page to the current file; if the file still has no page,
    // initialize fails.
    if (currentFile->getCurPageNum() == 0) return -2;
    currentFile->setFirstPage(pageId);
    currentFile->initViewInfo(visionCtx.boardSize, mode == 1, false);
    updateDocView(currentFile);
    visionCtx.setToInit(false);
    lock.unlock();
    // The default document as every participant starts with it: a re-send of a state nobody has
    // edited, so it carries the oldest time and any real state of "doc0" wins over it.
    sendDocMessage(kDefaultDocId, resendTimes());
    return 0;
}

// Draws uniformly over the full 32-bit range and redraws any value below 0x10000, so results lie
// in [65536, 4294967295]; one draw in about 65536 is rejected. randomMutex_ serialises use of the
// shared engine.
uint32_t COrvaneWbControllerImpl::randomSeq() {
    std::lock_guard<std::mutex> lock(randomMutex_);
    std::uniform_int_distribution<uint32_t> dist(0, 4294967295u);
    uint32_t value = 0;
    do {
        value = dist(random_);
    } while (value < 0x10000u);
    return value;
}

void COrvaneWbControllerImpl::withCallback(const std::function<void(Callback&)>& fn) {
    callback_.call([&](Callback* c) { fn(*c); });
}

void COrvaneWbControllerImpl::withCmdObserver(const std::function<void(cmdObserver&)>& fn) {
    cmdObserver_.call([&](cmdObserver* o) { fn(*o); });
}

void COrvaneWbControllerImpl::callObjUpdateObserver() {
    objUpdateObserver_.call([](std::function<void()>& observer) { observer(); });
}

void COrvaneWbControllerImpl::setCallback(Callback* cb) { callback_.set(cb); }

// A limited view reports mode 1 whatever the configured mode is.
uint32_t COrvaneWbControllerImpl::getActiveWbMode() {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    return visionCtx.viewLimited ? 1u : mode;
}

void COrvaneWbControllerImpl::setJoinInfo(std::string channel, std::string node) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    channelId = std::move(channel);
    nid = std::move(node);
    messageWriter.setJoinInfo(channelId, nid);
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::setJoinInfo nid = " << nid;
}

// The new user is stored, added to the name map and pushed to every existing canvas; the log shows
// only the name's length.
void COrvaneWbControllerImpl::setUserInfo(orvane::UserID user, std::string name) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    userId = user;
    userName = name;
    userNames[user] = name;
    for (auto& [pageId, canvas] : canvases) {
        if (canvas) canvas->setUserInfo(user);
    }
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::setUserInfo user = " << orvane::userLogRef(user)
                             << ", name length = " << name.size();
}

void COrvaneWbControllerImpl::getUserInfo(orvane::UserID& user, std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    user = userId;
    name = userName;
}

// An unknown user leaves name untouched, so callers see whatever value they passed in.
void COrvaneWbControllerImpl::getUserName(const orvane::UserID& user, std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    auto it = userNames.find(user);
    if (it == userNames.end()) {
        ORVANE_LOG_THIS(LS_WARNING) << "getUserName not find name with user " << orvane::userLogRef(user);
        return;
    }
    name = it->second;
}

// The role is stored before any lock is taken; the command observer hears of it only after
// docMutex is released.
void COrvaneWbControllerImpl::setUserRole(OrvaneRoleType role) {
    userRole = role;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        for (auto& [pageId, canvas] : canvases) {
            if (canvas) canvas->setUserRole(role);
        }
    }
    withCmdObserver([role](cmdObserver& o) { o.onRoleTypeChange(role); });
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::setUserRole " << static_cast<int>(role);
}

// userRole is held as an atomic integer and cast back to the role type on each read.
OrvaneRoleType COrvaneWbControllerImpl::getUserRole() { return static_cast<OrvaneRoleType>(userRole.load()); }

void COrvaneWbControllerImpl::setSyncStatus(bool on) { syncStatus = on; }

void COrvaneWbControllerImpl::setObjUpdateObserver(std::function<void()> observer) {
    objUpdateObserver_.set(std::move(observer));
}

void COrvaneWbControllerImpl::setCmdObserver(cmdObserver* observer) { cmdObserver_.set(observer); }

void COrvaneWbControllerImpl::setHelper(OrvaneWbControllerHelper* h) { helper_.set(h); }

void COrvaneWbControllerImpl::onShapeUpdated() { callObjUpdateObserver(); }

void COrvaneWbControllerImpl::onUndoRedoStatus(bool canUndo, bool canRedo) {
    withCallback([&](Callback& c) { c.onUndoRedoStatus(canUndo, canRedo); });
}

void COrvaneWbControllerImpl::onDrawEvent(OrvaneWbDrawEvent event) {
    withCallback([&](Callback& c) { c.onDrawEvent(event); });
}

// The text is logged here as well as forwarded, so the error is recorded even when no callback is
// set.
void COrvaneWbControllerImpl::onDrawError(std::string text, int code, std::string detail) {
    ORVANE_LOG_THIS(LS_WARNING) << "onDrawError: " << text;
    withCallback([&](Callback& c) { c.onDrawError(text, code, detail); });
}
