// Received message texts on a whole controller: two ordinary documents and a PDF document, a
// resource cache in a temporary directory. Nothing may crash, throw or leak, whatever the text.
// Each input gets a fresh controller, so a corpus entry replays the same way on its own.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "controller/tests/DocumentSetUpController.h"
#include "foundation/TextForms.h"
#include "resources/OrvaneCacheMgr.h"

namespace {

orvane::OrvaneCacheMgr& cache() {
    static orvane::OrvaneCacheMgr* mgr = [] {
        char dir[] = "/tmp/zv_recv_fuzz_XXXXXX";
        auto* m = new orvane::OrvaneCacheMgr();
        if (mkdtemp(dir) != nullptr) m->setLocalTempPath(dir);
        return m;
    }();
    return *mgr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    OrvaneWbCtrlConfig config;
    config.id = "wb-fuzz";
    config.enableZoom = true;
    DocumentSetUpController c;
    if (c.initialize(config, &cache(), nullptr) != 0) std::abort();
    c.setJoinInfo("ch1", "node-a");
    c.setUserInfo(orvane::UserID{"u1", "app"}, "me");
    c.addDocument("docB", kOrvaneFileNormal);
    c.addDocument("pdf1", kOrvaneFilePdf);
    // Once as a single message outside a sync, then twice within one (own echoes pass there, and
    // the second copy meets the state the first left).
    c.onRecvMsg(text);
    c.setSyncStatus(true);
    c.onRecvMsgList(0, {text, text});
    return 0;
}
