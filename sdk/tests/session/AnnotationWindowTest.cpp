// The annotation session on the real engine, shown in stand-in XComponents "ann-view" and
// "ann-view-2" (native windows of 1280 x 720, the EGL window shim): opening its first window asks
// the engine to remove nothing, so the engine writes no error line; and the engine's local drawing
// follows the receive mode, with the gray switch "tavrix" keeping it on in receive mode.
#include "session/KelvoSessionAnnotation.h"

#include "SdkLogLines.h"
#include "gray/KelvoGrayConfig.h"
#include "ohos/tests/XComponentHostKit.h"
#include "resources/OrvaneCacheMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace kelvo::testing {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr const char* kLocalDrawLine = "COrvaneWbControllerImpl::enableLocalDrawMode ";

// A stand-in XComponent with its overlay, both with live surfaces.
struct ShownComponent {
  explicit ShownComponent(const std::string& id) : view(id, kWidth, kHeight), overlay(id + "-kelvo-label", kWidth, kHeight) {
    view.init();
    overlay.init();
    view.create();
    overlay.create();
  }
  xctest::HostComponent view;
  xctest::HostComponent overlay;
};

std::unique_ptr<KelvoSessionAnnotation> annotationOnTheEngine(bool recvMode) {
  auto session = std::make_unique<KelvoSessionAnnotation>("ann-real", recvMode, 1);
  session->init(1, std::make_shared<orvane::OrvaneCacheMgr>());
  return session;
}

TEST(AnnotationSessionWindow, OpeningWindowsWritesNoEngineErrorLine) {
  ShownComponent first("ann-view");
  ShownComponent second("ann-view-2");
  SdkLogLines errors(LS_ERROR);
  auto session = annotationOnTheEngine(false);
  ASSERT_NE(session->engine(), nullptr);
  EXPECT_EQ(session->open("ann-view"), 0);
  // The second open removes the first window, which the engine holds.
  EXPECT_EQ(session->open("ann-view-2"), 0);
  EXPECT_EQ(session->close(), 0);
  session.reset();
  EXPECT_EQ(errors.lines(), std::vector<std::string>{});
}

TEST(AnnotationSessionWindow, LocalDrawingIsOffInReceiveModeOnly) {
  KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, false);
  const std::pair<bool, std::string> rows[] = {{false, "1"}, {true, "0"}};
  for (const auto& [recvMode, drawMode] : rows) {
    SdkLogLines lines;
    auto session = annotationOnTheEngine(recvMode);
    EXPECT_EQ(lines.count(kLocalDrawLine + drawMode), 1u) << "recv " << recvMode;
  }
}

// Gray values stay process-wide, so "tavrix" is switched on in a process of its own.
TEST(AnnotationSessionWindow, ATavrixAnnotationDrawsLocallyInReceiveMode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, true);
        SdkLogLines lines;
        auto session = annotationOnTheEngine(true);
        const bool drawsLocally = lines.count(std::string(kLocalDrawLine) + "1") == 1 &&
                                  lines.count(std::string(kLocalDrawLine) + "0") == 0;
        session.reset();
        std::exit(drawsLocally ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kelvo::testing
