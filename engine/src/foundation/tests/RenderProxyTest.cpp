/*
 * Checks the render proxy factory: it creates a proxy that stores and returns a view-proxy
 * pointer, and the destroy function logs its work and nulls the caller's pointer. The fixture
 * collects the "Orvane"-tagged lines those calls produce, with file and line prefixes cut away, so
 * the sequence of log texts can be compared exactly.
 */
#include "LogTestSupport.h"
#include "foundation/OrvaneWbRenderProxy.h"

#include <sstream>

// An empty polymorphic definition is enough, because the proxy only stores and returns the
// pointer.
class IOrvaneViewProxy {
public:
    virtual ~IOrvaneViewProxy() = default;
};

namespace {

class RenderProxyTest : public LoggingFixture {
protected:
    // The base SetUp runs first so platform-log capture is in place before any logging. The sink
    // takes info and above.
    void SetUp() override {
        LoggingFixture::SetUp();
        LogMessage::LogTimestamps(false);
        LogMessage::LogThreads(false);
        addSink(&sink_, LS_INFO);
    }
    std::vector<std::string> texts() {
        std::vector<std::string> result;
        for (const RecordedLine& line : sink_.lines()) {
            // Every line from these calls must carry the "Orvane" tag.
            EXPECT_EQ(line.tag, "Orvane");
            const size_t at = line.text.find("[Orvane] ");
            // Text before "[Orvane] " depends on the source file and line, so it is cut off. Lines
            // without the marker are kept whole, so the comparison still shows them.
            result.push_back(at == std::string::npos ? line.text : line.text.substr(at));
        }
        return result;
    }
    RecordingSink sink_;
};

TEST_F(RenderProxyTest, KeepsTheViewProxyAndLogsItsLife) {
    IOrvaneRenderProxy* proxy = createOrvaneWbRenderProxy("", "");
    ASSERT_NE(proxy, nullptr);
    // A new proxy holds no view proxy until one is set, and each set replaces the previous
    // pointer.
    EXPECT_EQ(proxy->getProxyObj(), nullptr);
    IOrvaneViewProxy first;
    IOrvaneViewProxy second;
    proxy->setProxyObj(&first);
    EXPECT_EQ(proxy->getProxyObj(), &first);
    proxy->setProxyObj(&second);
    EXPECT_EQ(proxy->getProxyObj(), &second);
    EXPECT_TRUE(proxy->startup("a", "b"));
    EXPECT_TRUE(static_cast<OrvaneWbRenderProxy*>(proxy)->init("a", "b"));

    // The address is taken before destroying, since the cleanup line names the object by it.
    std::ostringstream address;
    address << static_cast<const void*>(static_cast<OrvaneWbRenderProxy*>(proxy));
    destroyOrvaneWbRenderProxy(proxy);
    // Destroy sets the caller's pointer to null.
    EXPECT_EQ(proxy, nullptr);
    // Only create, destroy and cleanup log at info or above, in that order. The setters, startup
    // and init log nothing here.
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "[Orvane] createOrvaneWbRenderProxy\n",
                           "[Orvane] destroyOrvaneWbRenderProxy\n",
                           "[Orvane] [" + address.str() + "] OrvaneWbRenderProxy::cleanup\n",
                       }));
}

TEST_F(RenderProxyTest, DestroyingNullOnlyLogs) {
    IOrvaneRenderProxy* proxy = nullptr;
    // With a null proxy there is nothing to clean up, so only the destroy line appears.
    destroyOrvaneWbRenderProxy(proxy);
    EXPECT_EQ(proxy, nullptr);
    EXPECT_EQ(texts(), (std::vector<std::string>{"[Orvane] destroyOrvaneWbRenderProxy\n"}));
}

}  // namespace
