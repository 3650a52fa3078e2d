// The stand-in host viewer on the view-proxy side: a load reports the real page sizes, a snapshot
// writes the requested page as a JPEG at the path and reports it, a file that does not open
// reports an empty page list, answers come at once or on delivery, and completions may call back
// into the viewer.
#include "pdfviewer/pdf_host_viewer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "pdfviewer/test_pdf_writer.h"
#include "resources/ImageUtils.h"
#include "tests/PdfTestFiles.h"

namespace {

using namespace zv::platform;
using pdfviewertest::Folder;

// Gathers what the viewer's two completions report, in arrival order: each load answer as a file
// id with its page sizes, and each snapshot answer as a file id with its path. The mutex guards
// each append.
struct Recorded {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::vector<OvSize>>> loads;
  std::vector<std::pair<std::string, std::string>> snapshots;
};

// Builds the completion pair, load first and snapshot second. Both lambdas hold `r` by reference,
// so `r` must outlive the viewer; each test ensures this by declaring it before the viewer.
PdfHostViewer::Completions recordInto(Recorded& r) {
  return {[&r](const std::string& id, std::vector<OvSize> sizes) {
            std::lock_guard<std::mutex> lock(r.mutex);
            r.loads.emplace_back(id, std::move(sizes));
          },
          [&r](const std::string& id, const std::string& path) {
            std::lock_guard<std::mutex> lock(r.mutex);
            r.snapshots.emplace_back(id, path);
          }};
}

// A picture file read back as RGBA rows.
struct Decoded {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Copies the image at four bytes a pixel, the layout at() reads. When loading fails, an empty
// Decoded with width and height 0 comes back, so the tests' size assertions fail before any pixel
// is read.
Decoded decode(const std::string& path) {
  Decoded d;
  int channels = 0;
  unsigned char* data = orvane::loadImageFromFile(path.c_str(), d.width, d.height, channels);
  if (data == nullptr) return {};
  d.pixels.assign(data, data + static_cast<size_t>(d.width) * d.height * 4);
  orvane::freeImage(data);
  return d;
}

// Compares red, green and blue only, allowing 12 a channel for JPEG's lossy coding. For example, a
// read of (236, 45, 34) still matches a wanted (230, 40, 40).
bool near(const uint8_t* got, TestColour want, int tolerance = 12) {
  return std::abs(got[0] - want.r) <= tolerance && std::abs(got[1] - want.g) <= tolerance &&
         std::abs(got[2] - want.b) <= tolerance;
}

// Two pages of different shape, 320 by 240 then 240 by 320, each with one coloured box, so a wrong
// page or swapped sides shows in both the sizes and the pixels.
std::vector<TestPdfPage> deck() {
  return {testPage(320, 240, {40, 80, 120, 80}, {230, 40, 40}), testPage(240, 320, {100, 160, 100, 100}, {40, 170, 60})};
}

TEST(PdfHostViewer, LoadReportsTheRealPageSizesUnderTheFileId) {
  Folder folder;
  ASSERT_TRUE(writeTestPdf(folder.file("deck.pdf"), deck()));
  Recorded r;
  PdfHostViewer viewer(recordInto(r));
  viewer.openPdfView("wb1-doc3", folder.file("deck.pdf"));
  // The load is already answered when openPdfView returns, because answers come at once unless
  // setAnswerAtOnce(false) is called.
  ASSERT_EQ(r.loads.size(), 1u);
  EXPECT_EQ(r.loads[0].first, "wb1-doc3");
  ASSERT_EQ(r.loads[0].second.size(), 2u);
  EXPECT_FLOAT_EQ(r.loads[0].second[0].width, 320);
  EXPECT_FLOAT_EQ(r.loads[0].second[0].height, 240);
  EXPECT_FLOAT_EQ(r.loads[0].second[1].width, 240);
  EXPECT_FLOAT_EQ(r.loads[0].second[1].height, 320);
  EXPECT_TRUE(viewer.view("wb1-doc3").open);

  viewer.showPdfView("wb1-doc3");
  viewer.scrollPdfView("wb1-doc3", 2, 0.5f);
  EXPECT_TRUE(viewer.view("wb1-doc3").visible);
  EXPECT_EQ(viewer.view("wb1-doc3").page, 2u);
  viewer.hidePdfView("wb1-doc3");
  EXPECT_FALSE(viewer.view("wb1-doc3").visible);
}

TEST(PdfHostViewer, SnapshotWritesTheRequestedPageAsAJpegAtThePath) {
  Folder folder;
  const auto pages = deck();
  ASSERT_TRUE(writeTestPdf(folder.file("deck.pdf"), pages));
  Recorded r;
  PdfHostViewer viewer(recordInto(r));
  // At scale 0.5 the second page, 240 by 320, gives a 120 by 160 picture. Pixel (75, 105) is page
  // point (150, 210), where the box colour is expected. Pixel (10, 150) is page point (20, 300),
  // expected white.
  viewer.setSnapshotScale(0.5);
  viewer.openPdfView("doc", folder.file("deck.pdf"));
  const std::string path = folder.file("whiteboard_bg_doc_2.jpg");
  viewer.snapshotPdfPage("doc", path, 1);
  ASSERT_EQ(r.snapshots.size(), 1u);
  EXPECT_EQ(r.snapshots[0], std::make_pair(std::string("doc"), path));

  const Decoded picture = decode(path);
  ASSERT_EQ(picture.width, 120);
  ASSERT_EQ(picture.height, 160);
  EXPECT_TRUE(near(picture.at(75, 105), pages[1].boxColour)) << "the second page's box";
  EXPECT_TRUE(near(picture.at(10, 150), {255, 255, 255}));
  // No file with the ".part" suffix may be left beside the picture once the snapshot has been
  // answered.
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));

  // A region of the first page at a size of the caller's choice.
  const std::string region = folder.file("region.jpg");
  // Renders only the first page's box into 30 by 20 pixels, so the centre pixel (15, 10) must
  // carry that box's colour.
  ASSERT_TRUE(viewer.writePageRegion("doc", 0, pages[0].box, 30, 20, region));
  const Decoded cropped = decode(region);
  ASSERT_EQ(cropped.width, 30);
  EXPECT_TRUE(near(cropped.at(15, 10), pages[0].boxColour));
}

TEST(PdfHostViewer, AFileThatDoesNotOpenEndsInAFailedLoad) {
  Folder folder;
  Recorded r;
  PdfHostViewer viewer(recordInto(r));
  // Plain text under a .pdf name does not open. The load is still answered, with an empty size
  // list, and the viewer counts the failure and keeps an error text.
  viewer.openPdfView("doc", folder.write("not.pdf", "plain words, no document"));
  ASSERT_EQ(r.loads.size(), 1u);
  EXPECT_TRUE(r.loads[0].second.empty());
  EXPECT_EQ(viewer.failedLoads(), 1u);
  EXPECT_FALSE(viewer.lastError().empty());
  EXPECT_FALSE(viewer.view("doc").open);

  // Asked for a page anyway: the request is answered, and no file is written.
  viewer.snapshotPdfPage("doc", folder.file("page.jpg"), 0);
  ASSERT_EQ(r.snapshots.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(folder.file("page.jpg")));
}

TEST(PdfHostViewer, HeldAnswersComeOnDeliveryAndMayCallBackIn) {
  Folder folder;
  ASSERT_TRUE(writeTestPdf(folder.file("deck.pdf"), deck()));
  // The completions are built before the viewer exists, so the load completion reaches the viewer
  // through `self`. It is captured by reference and set right after construction.
  PdfHostViewer* self = nullptr;
  std::vector<std::string> order;
  PdfHostViewer viewer({[&](const std::string& id, std::vector<OvSize> sizes) {
                          order.push_back("loaded " + std::to_string(sizes.size()));
                          // A completion that calls straight back in, as the engine's may.
                          self->snapshotPdfPage(id, folder.file("p1.jpg"), 0);
                        },
                        [&](const std::string&, const std::string& path) { order.push_back("written " + path); }});
  self = &viewer;
  viewer.setAnswerAtOnce(false);
  // With held answers nothing runs during openPdfView; each deliver() releases what is waiting.
  // The snapshot asked for inside the load completion therefore shows up only on the second call.
  viewer.openPdfView("doc", folder.file("deck.pdf"));
  EXPECT_TRUE(order.empty());
  viewer.deliver();
  EXPECT_EQ(order, std::vector<std::string>{"loaded 2"});
  viewer.deliver();
  EXPECT_EQ(order, (std::vector<std::string>{"loaded 2", "written " + folder.file("p1.jpg")}));
  // Width 320 is the first page's own width, which is the size expected when no snapshot scale has
  // been set.
  EXPECT_EQ(decode(folder.file("p1.jpg")).width, 320);
}

}  // namespace
