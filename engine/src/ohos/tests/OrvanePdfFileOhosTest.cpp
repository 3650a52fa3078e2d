/*
 * Checks how the PDF document lays its pages out and what it tells the host view and its callback.
 * Each test builds a document through the fixture and feeds it page sizes as the host reports
 * them. It then drives scrolling, zooming and snapshots and reads the calls FakeHostViewer
 * recorded and the reports RecordingPdfCallback received. The host gets a page number plus ratios
 * in [0, 1] derived from positions, layout width and visible height, and snapshot requests name a
 * file under the given folder. Bad sizes, scales, pages and ids never reach the host, and a seeded
 * random run checks these bounds together.
 */
#include "ohos/OrvanePdfFileOhos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <sstream>

#include "PdfTestKit.h"

namespace {

// Non-finite values fed in as page sizes and scales that the document has to refuse.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A report of count pages all of the same size, as the host sends after loading.
std::vector<OvSize> pages(size_t count, OvSize size) { return std::vector<OvSize>(count, size); }

// host_ and callback_ live as long as the test, not the document, so their records pile up across
// every make in one test; tests clear them where a count must start at zero.
class PdfFileTest : public ::testing::Test {
 protected:
  // A document of the given limit size, wired to the recording fakes, sized to the view.
  OrvanePdfFileOhos& make(uint32_t limitWidth, uint32_t limitHeight, const std::string& fileId = "doc7") {
    // Assigning pdf_ destroys the previous document before the new one is wired to the same fakes,
    // so a reference returned by an earlier make must not be used after the next one.
    pdf_ = std::make_unique<OrvanePdfFileOhos>(limitWidth, limitHeight);
    pdf_->initialize(fileId, "/files/" + fileId + ".pdf", &callback_);
    pdf_->setViewProxy(&host_);
    return *pdf_;
  }
  // Current page as the document reports it to its callback.
  uint32_t currentPage() {
    // scroll(0, 0) makes the document report its position to the callback; the last report's page
    // is read back, or 0 when nothing was reported, as before any page size.
    pdf_->scroll(0, 0);
    return callback_.scrolls.empty() ? 0 : callback_.scrolls.back().page;
  }

  FakeHostViewer host_;
  RecordingPdfCallback callback_;
  std::unique_ptr<OrvanePdfFileOhos> pdf_;
};

// One layout scenario: the raw sizes the host reports, the rect each page should get, and the
// column's total height.
struct LayoutCase {
  const char* name;
  uint32_t limitWidth;
  uint32_t limitHeight;
  std::vector<OvSize> raw;
  std::vector<OvRect> expected;
  float totalHeight;
};

TEST_F(PdfFileTest, LaysPagesOutAsOneCentredColumn) {
  // Case 2 shows the rule: every page scales by the limit width over the first page's width and is
  // centred on the limit width. Here k = 1280 / 600, page 2 becomes 853.333 wide, so x = (1280 -
  // 853.333) / 2 = 213.333, and its y is page 1's height 800k. In case 3 the factor is 2, page 2
  // is 2000 wide at x = -500, and heights add to 200 + 200 + 100 = 500. A limit width of 0 lays
  // out at 1280.
  const float k = 1280.0f / 600.0f;
  const std::vector<LayoutCase> cases = {
      {"no limit width fits to 1280", 0, 0, {{595, 842}}, {{0, 0, 1280, 842 * 1280.0f / 595}}, 842 * 1280.0f / 595},
      {"narrower second page is centred",
       1280,
       720,
       {{600, 800}, {400, 800}},
       {{0, 0, 1280, 800 * k}, {213.333f, 1706.667f, 853.333f, 800 * k}},
       1600 * k},
      {"wider page hangs over both sides",
       1000,
       1000,
       {{500, 100}, {1000, 100}, {250, 50}},
       {{0, 0, 1000, 200}, {-500, 200, 2000, 200}, {250, 400, 500, 100}},
       500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& pdf = make(c.limitWidth, c.limitHeight);
    pdf.onLoadComplete(c.raw);
    ASSERT_EQ(pdf.getTotalPageNumber(), c.raw.size());
    EXPECT_NEAR(pdf.getTotalHeight(), c.totalHeight, 1e-2);
    // getPageSize is the first page's laid-out size.
    EXPECT_NEAR(pdf.getPageSize().width, c.expected[0].width, 1e-3);
    EXPECT_NEAR(pdf.getPageSize().height, c.expected[0].height, 1e-2);
    for (uint32_t page = 1; page <= c.expected.size(); ++page) {
      const OvRect got = pdf.getPageRect(page);
      const OvRect& want = c.expected[page - 1];
      EXPECT_NEAR(got.x, want.x, 1e-2) << "page " << page;
      EXPECT_NEAR(got.y, want.y, 1e-2) << "page " << page;
      EXPECT_NEAR(got.width, want.width, 1e-2) << "page " << page;
      EXPECT_NEAR(got.height, want.height, 1e-2) << "page " << page;
    }
    // One past the last page yields an empty rect.
    const OvRect beyond = pdf.getPageRect(static_cast<uint32_t>(c.raw.size()) + 1);
    EXPECT_EQ(beyond.width, 0);
    EXPECT_EQ(beyond.height, 0);
    EXPECT_TRUE(pdf.isOpened());
  }
  // The three documents share one callback, which received one load report from each.
  EXPECT_EQ(callback_.loaded, 3);
}

TEST_F(PdfFileTest, NewLimitSizeLaysOutAgainAndReportsOnlyOnChange) {
  PdfLogLines log;
  auto& pdf = make(1280, 720);
  pdf.setLimitSize(640, 360);  // before any page size: recorded, nothing laid out or reported
  EXPECT_EQ(callback_.loaded, 0);
  pdf.onLoadComplete({{600, 800}, {400, 800}});
  pdf.jump(2);
  // Pages now scale by 1200 / 600 = 2: each is 1600 tall, 3200 in all, and page 2 is 800 wide,
  // centred at x = (1200 - 800) / 2 = 200.
  pdf.setLimitSize(1200, 900);
  EXPECT_EQ(callback_.loaded, 2);
  EXPECT_FLOAT_EQ(pdf.getPageSize().width, 1200);
  EXPECT_FLOAT_EQ(pdf.getTotalHeight(), 3200);
  EXPECT_FLOAT_EQ(pdf.getPageRect(2).x, 200);
  EXPECT_EQ(currentPage(), 2u);  // position stays

  const size_t lines = log.count("setLimitSize");
  // The same size again is no change, so there is neither a load report nor a log line.
  pdf.setLimitSize(1200, 900);
  EXPECT_EQ(callback_.loaded, 2);
  EXPECT_EQ(log.count("setLimitSize"), lines);
}

// The visible height as the host's scroll ratio shows it: ratio = y / (total height - visible
// height) at scale 1, so visible = total - y / ratio.
float visibleHeightSeen(OrvanePdfFileOhos& pdf, FakeHostViewer& host) {
  // Ten units into page 2 keeps y above 0, so the ratio is positive and can be inverted.
  const float y = pdf.getPageRect(2).y + 10;
  pdf.scrollTo(2, y);
  const auto scrolls = host.callsOf("scrollPdfView");
  // -1 marks that no usable ratio was sent, so the caller's comparison fails.
  if (scrolls.empty() || scrolls.back().a <= 0) return -1;
  return pdf.getTotalHeight() - y / scrolls.back().a;
}

TEST_F(PdfFileTest, VisibleHeightFollowsTheViewAgainstTheLimitAspect) {
  // The cases fit visible = min(view height, view width * limit height / limit width), with the
  // view height alone when either limit side is 0: for a 1000 x 800 view under 1280 x 720, 1000 *
  // 720 / 1280 = 562.5 is below 800, while for a 1000 x 500 view 562.5 exceeds 500.
  struct Case {
    const char* name;
    uint32_t limitWidth, limitHeight;
    float viewWidth, viewHeight;
    float visible;
  } cases[] = {
      {"view wider than the limit", 1280, 720, 1000, 500, 500},
      {"view narrower than the limit", 1280, 720, 1000, 800, 562.5f},
      {"tall narrow view", 1280, 720, 640, 1000, 360},
      {"same aspect", 1280, 720, 640, 360, 360},
      {"no limit height", 1280, 0, 1000, 800, 800},
      {"no limit width", 0, 720, 1000, 800, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& pdf = make(c.limitWidth, c.limitHeight);
    pdf.setViewSize(c.viewWidth, c.viewHeight);
    // Six square pages give a column far taller than any visible height here, so the ratio's
    // denominator stays positive.
    pdf.onLoadComplete(pages(6, {1280, 1280}));
    EXPECT_NEAR(visibleHeightSeen(pdf, host_), c.visible, 0.05f);
  }
}

TEST_F(PdfFileTest, NewLimitSizeRecomputesTheVisibleHeight) {
  auto& pdf = make(1280, 720);
  pdf.setViewSize(1000, 800);
  pdf.onLoadComplete(pages(6, {1280, 1280}));
  EXPECT_NEAR(visibleHeightSeen(pdf, host_), 562.5f, 0.05f);  // narrower than 16:9
  pdf.setLimitSize(1000, 1000);                               // now the view is the wider one
  EXPECT_NEAR(visibleHeightSeen(pdf, host_), 800, 0.05f);
  // Limit 2000 x 1000 gives 1000 * 1000 / 2000 = 500, below the view's 800.
  pdf.setLimitSize(2000, 1000);
  EXPECT_NEAR(visibleHeightSeen(pdf, host_), 500, 0.05f);
}

TEST_F(PdfFileTest, ZoomUsesTheWidthThePagesWereLaidOutAt) {
  auto& pdf = make(0, 0);  // no limit yet: pages laid out 1280 wide
  pdf.setViewSize(1000, 500);
  pdf.onLoadComplete(pages(3, {640, 480}));
  ASSERT_FLOAT_EQ(pdf.getPageSize().width, 1280);
  pdf.scaleTo(0.5f, {72, 100});
  auto scales = host_.callsOf("scalePdfView");
  ASSERT_EQ(scales.size(), 1u);
  EXPECT_FLOAT_EQ(scales[0].a, 0.64f);  // 1280 * 0.5 / 1000
  EXPECT_FLOAT_EQ(scales[0].b, 0.1f);   // 72 * 0.5 / (1000 - 1280 * 0.5)

  pdf.setLimitSize(800, 450);  // laid out anew at 800
  pdf.scaleTo(1.0f, {20, 100});
  scales = host_.callsOf("scalePdfView");
  ASSERT_EQ(scales.size(), 2u);
  EXPECT_FLOAT_EQ(scales[1].a, 0.8f);
  EXPECT_FLOAT_EQ(scales[1].b, 0.1f);  // 20 / (1000 - 800)
}

TEST_F(PdfFileTest, RefusesScalesThatAreNotPositiveAndFinite) {
  auto& pdf = make(400, 200);
  pdf.setViewSize(1000, 500);
  pdf.onLoadComplete(pages(3, {400, 400}));
  pdf.scaleTo(2.0f, {50, 475});
  ASSERT_EQ(host_.callsOf("scalePdfView").size(), 1u);
  // -0.0 is listed because it compares equal to 0 yet carries a sign.
  for (float bad : {0.0f, -0.0f, -1.0f, kNaN, kInf, -kInf}) {
    SCOPED_TRACE(bad);
    pdf.scaleTo(bad, {300, 1000});
    EXPECT_EQ(host_.callsOf("scalePdfView").size(), 1u);
    float unused = 0;
    OvPoint position;
    // Only the position output is checked; the first output is not read.
    pdf.getWbPos(unused, position);
    EXPECT_FLOAT_EQ(position.x, 50);  // position and page stay those of the last good scale
    EXPECT_FLOAT_EQ(position.y, 475);
    EXPECT_EQ(currentPage(), 2u);
  }
  // The scale kept is the last good one: the scroll ratio still divides the visible height by 2.
  pdf.scrollTo(1, 95);
  EXPECT_FLOAT_EQ(host_.callsOf("scrollPdfView").back().a, 0.1f);  // 95 / (1200 - 500 / 2)
}

TEST_F(PdfFileTest, RefusedSnapshotsAnswerAtOnceWithoutAFile) {
  // Each case breaks one precondition of a snapshot request: a file id that could leave the
  // folder, a page outside 1..count, a page-size report the document refused, or no host view.
  struct Case {
    const char* name;
    std::string fileId;
    std::vector<OvSize> pageSizes;  // as the host reported them
    bool proxy;
    int page;  // -1: the current page's snapshot
  } cases[] = {
      {"unsafe file id", "../up", pages(2, {600, 800}), true, 1},
      {"unsafe file id, current page", "a/b", pages(2, {600, 800}), true, -1},
      {"page past the end", "doc7", pages(2, {600, 800}), true, 3},
      {"page zero", "doc7", pages(2, {600, 800}), true, 0},
      {"refused page-size list", "doc7", {{600, kNaN}}, true, 1},
      {"refused page-size list, current page", "doc7", {{-1, 800}}, true, -1},
      {"no host view", "doc7", pages(2, {600, 800}), false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both fakes outlive each document, so they are cleared to see only this case's request.
    callback_.snapshots.clear();
    host_.calls.clear();
    auto& pdf = make(1280, 720, c.fileId);
    // Dropping the proxy after make leaves the document with no host to ask.
    if (!c.proxy) pdf.setViewProxy(nullptr);
    pdf.onLoadComplete(c.pageSizes);
    if (c.page < 0) {
      pdf.snapshot("/data/x");
    } else {
      pdf.snapshotPage("/data/x", static_cast<uint32_t>(c.page));
    }
    EXPECT_TRUE(host_.callsOf("snapshotPdfPage").empty());
    // The refusal is answered at once with kNoSnapshotFile, so the caller is never left waiting
    // for a completion.
    EXPECT_EQ(callback_.snapshots, std::vector<std::string>{OrvanePdfFileOhos::kNoSnapshotFile});
  }
  // A request the host is sent is answered by the host alone.
  callback_.snapshots.clear();
  auto& pdf = make(1280, 720);
  pdf.onLoadComplete(pages(2, {600, 800}));
  pdf.snapshotPage("/data/x", 2);
  EXPECT_EQ(host_.callsOf("snapshotPdfPage").size(), 1u);
  EXPECT_TRUE(callback_.snapshots.empty());
}

TEST_F(PdfFileTest, FindsThePageOfAPositionFromTheCurrentPage) {
  auto& pdf = make(100, 100);
  pdf.onLoadComplete(pages(5, {100, 100}));
  struct Case {
    uint32_t start;
    float y;
    uint32_t page;
  };
  // Pages are 100 tall, so 200 is both the bottom of page 2 and the top of page 3; the search
  // direction from the current page decides which one it lands in. Positions above the column go
  // to page 1 and past its end to page 5.
  const Case cases[] = {
      {1, 200, 2},  // boundary between pages 2 and 3, searched forward
      {5, 200, 3},  // the same boundary, searched backward
      {1, 250, 3}, {4, 150, 2}, {3, -40, 1}, {2, 1e6f, 5}, {1, 0, 1}, {5, 499, 5},
  };
  for (const auto& c : cases) {
    pdf.jump(c.start);
    EXPECT_EQ(pdf.toPageNumber(c.y), c.page) << "from " << c.start << " at " << c.y;
  }
}

TEST_F(PdfFileTest, ScrollsTheHostByPageAndBoundedRatio) {
  // View 1000 x 500 over a 1000 x 500 limit: the visible height is 500; three pages of 1000.
  auto& pdf = make(1000, 500);
  pdf.setViewSize(1000, 500);
  pdf.onLoadComplete(pages(3, {1000, 1000}));
  struct Case {
    uint32_t page;
    float y;
    float ratio;
  };
  // Total height 3000 minus visible 500 gives ratio = y / 2500: 1250 is 0.5 and 2500 is 1, while
  // 2900, -300 and NaN come out as 1, 0 and 0.
  const Case cases[] = {{2, 1250, 0.5f}, {1, 0, 0}, {3, 2500, 1}, {3, 2900, 1}, {1, -300, 0}, {2, kNaN, 0}};
  for (const auto& c : cases) {
    host_.calls.clear();
    pdf.scrollTo(c.page, c.y);
    const auto scrolls = host_.callsOf("scrollPdfView");
    ASSERT_EQ(scrolls.size(), 1u) << c.y;
    EXPECT_EQ(scrolls[0].id, "doc7");
    EXPECT_EQ(scrolls[0].page, c.page);
    EXPECT_FLOAT_EQ(scrolls[0].a, c.ratio) << c.y;
  }
  pdf.scrollTo(2, 1250);
  // scrollTo moves the position that getWbPos reports but leaves its first output as the caller
  // set it.
  float untouched = 7;
  OvPoint position;
  pdf.getWbPos(untouched, position);
  EXPECT_FLOAT_EQ(position.y, 1250);
  EXPECT_FLOAT_EQ(untouched, 7);

  host_.calls.clear();
  // Pages 0 and 4 are outside 1..3, so none of these four calls reaches the host or the callback.
  pdf.scrollTo(0, 10);
  pdf.scrollTo(4, 10);
  pdf.jump(0);
  pdf.jump(4);
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_TRUE(callback_.scrolls.empty());

  // jump reports the top of page 3, y = 2000, and sends the host 2000 / 2500 = 0.8.
  pdf.jump(3);
  EXPECT_EQ(callback_.scrolls, (std::vector<ScrollReport>{{3, 2000}}));
  ASSERT_EQ(host_.calls.size(), 1u);
  EXPECT_EQ(host_.calls[0].page, 3u);
  EXPECT_FLOAT_EQ(host_.calls[0].a, 0.8f);
}

TEST_F(PdfFileTest, FittedPageGivesRatioZeroInsteadOfDividingByZero) {
  // One page exactly as tall as the visible height: total height - visible height / scale is 0.
  auto& pdf = make(1280, 720);
  pdf.setViewSize(1280, 720);
  pdf.onLoadComplete({{1280, 720}});
  pdf.scrollTo(1, 0);
  pdf.scrollTo(1, 300);
  pdf.scaleTo(1.0f, {0, 300});
  for (const auto& call : host_.calls) {
    // For a scale call the vertical ratio is the third value.
    const float ratio = call.op == "scrollPdfView" ? call.a : call.c;
    EXPECT_EQ(ratio, 0.0f) << call.op;
  }
  // Two scrolls and one scale were sent, each with its ratio at 0.
  EXPECT_EQ(host_.calls.size(), 3u);

  // Nearly fitted: at scale 3 the visible 1000 shows 333.33334 of a 333.3334 column; the few
  // hundred-thousandths left over are rounding, not room to scroll.
  auto& near = make(0, 0);
  // host_ is not cleared, so this document's scale and scroll land at indexes 3 and 4; with no
  // limit the visible height is the view's 1000 and the page keeps height 333.3334 at width 1280.
  near.setViewSize(500, 1000);
  near.onLoadComplete({{1280, 333.3334f}});
  near.scaleTo(3.0f, {0, 5});
  near.scrollTo(1, 5);
  ASSERT_EQ(host_.calls.size(), 5u);
  EXPECT_EQ(host_.calls[3].c, 0.0f);
  EXPECT_EQ(host_.calls[4].a, 0.0f);
}

TEST_F(PdfFileTest, ScalesTheHostWithZoomAndBoundedRatios) {
  // Limit 400 x 200 in a 1000 x 500 view: visible height 500; three pages of 400 x 400.
  auto& pdf = make(400, 200);
  pdf.setViewSize(1000, 500);
  pdf.onLoadComplete(pages(3, {400, 400}));
  pdf.scaleTo(2.0f, {50, 475});
  auto scales = host_.callsOf("scalePdfView");
  ASSERT_EQ(scales.size(), 1u);
  EXPECT_EQ(scales[0].id, "doc7");
  EXPECT_FLOAT_EQ(scales[0].a, 0.8f);  // 400 * 2 / 1000
  EXPECT_FLOAT_EQ(scales[0].b, 0.5f);  // 50 * 2 / (1000 - 800)
  EXPECT_FLOAT_EQ(scales[0].c, 0.5f);  // 475 / (1200 - 500 / 2)
  // 475 lies in page 2, which spans 400 to 800.
  EXPECT_EQ(currentPage(), 2u);
  float unused = 0;
  OvPoint position;
  pdf.getWbPos(unused, position);
  EXPECT_FLOAT_EQ(position.x, 50);
  EXPECT_FLOAT_EQ(position.y, 475);

  // Zoomed past the view width the horizontal denominator is negative: clamped to 0.
  pdf.scaleTo(4.0f, {50, 5000});
  scales = host_.callsOf("scalePdfView");
  ASSERT_EQ(scales.size(), 2u);
  EXPECT_EQ(scales[1].b, 0.0f);
  // 5000 / (1200 - 500 / 4) = 5000 / 1075 is above 1 and is clamped.
  EXPECT_EQ(scales[1].c, 1.0f);
  // 5000 is past the column's end at 1200, so the last page becomes current.
  EXPECT_EQ(currentPage(), 3u);
}

TEST_F(PdfFileTest, ScaleAsksTheHostOnlyWhenLoadedWithAViewWidth) {
  auto& pdf = make(400, 200);
  pdf.scaleTo(2.0f, {10, 450});  // before the first load
  pdf.onLoadComplete(pages(3, {400, 400}));
  pdf.scaleTo(2.0f, {10, 450});  // loaded, but no view size yet: no zoom can be given
  EXPECT_TRUE(host_.callsOf("scalePdfView").empty());

  pdf.setViewSize(1000, 500);
  // close keeps the page count and still records position and page, but no longer asks the host to
  // zoom.
  pdf.close();
  EXPECT_FALSE(pdf.isOpened());
  EXPECT_EQ(pdf.getTotalPageNumber(), 3u);
  pdf.scaleTo(3.0f, {20, 850});
  EXPECT_TRUE(host_.callsOf("scalePdfView").empty());
  float unused = 0;
  OvPoint position;
  pdf.getWbPos(unused, position);
  EXPECT_FLOAT_EQ(position.x, 20);
  EXPECT_FLOAT_EQ(position.y, 850);
  // 850 lies in page 3, which starts at 800.
  EXPECT_EQ(currentPage(), 3u);
}

TEST_F(PdfFileTest, AsksForSnapshotFilesInTheFolderWithZeroBasedPages) {
  auto& pdf = make(1280, 720);
  pdf.onLoadComplete(pages(5, {600, 800}));
  // The file name carries the one-based page, while the host is sent the zero-based index.
  pdf.snapshotPage("/data/x", 3);
  pdf.jump(5);
  pdf.snapshot("/data/x");
  // Pages 0 and 6 fall outside 1..5 and produce no request.
  pdf.snapshotPage("/data/x", 0);
  pdf.snapshotPage("/data/x", 6);
  const auto shots = host_.callsOf("snapshotPdfPage");
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].id, "doc7");
  EXPECT_EQ(shots[0].path, "/data/x/whiteboard_bg_doc7_3.jpg");
  EXPECT_EQ(shots[0].page, 2u);
  EXPECT_EQ(shots[1].path, "/data/x/whiteboard_snapshot_doc7.jpg");
  EXPECT_EQ(shots[1].page, 4u);
}

TEST_F(PdfFileTest, NeverNamesASnapshotFileAfterAnIdThatLeavesTheFolder) {
  // Each id could make the file name leave the folder or carry a control character: parent
  // references, either separator, an embedded NUL, a newline, DEL and an absolute path.
  const std::string unsafe[] = {"../etc",
                                "..",
                                "a/b",
                                "a\\b",
                                std::string("a\0b", 3),
                                "a\nb",
                                "a\x7f"
                                "b",
                                "/abs"};
  for (const auto& id : unsafe) {
    auto& pdf = make(1280, 720, id);
    pdf.onLoadComplete(pages(2, {600, 800}));
    pdf.snapshot("/data/x");
    pdf.snapshotPage("/data/x", 1);
  }
  EXPECT_TRUE(host_.callsOf("snapshotPdfPage").empty());

  // Hyphens, dots and spaces are kept as they are in the file name.
  auto& pdf = make(1280, 720, "doc-3.v2 final");
  pdf.onLoadComplete(pages(2, {600, 800}));
  pdf.snapshotPage("/data/x", 2);
  const auto shots = host_.callsOf("snapshotPdfPage");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].path, "/data/x/whiteboard_bg_doc-3.v2 final_2.jpg");
}

// The engine reads, blends and deletes the file a snapshot completion names: only the path the
// document asked the host to write, once, is passed on; every other path is refused with a log
// line and reported as a snapshot without a file.
TEST_F(PdfFileTest, PassesOnOnlyTheSnapshotPathsItAskedFor) {
  const std::string page2 = "/data/x/whiteboard_bg_doc7_2.jpg";
  const std::string current = "/data/x/whiteboard_snapshot_doc7.jpg";
  struct Case {
    const char* name;
    std::string reported;
    bool passedOn;
  } cases[] = {
      {"the page asked for", page2, true},
      {"the same page again, already answered", page2, false},
      {"the current page's picture asked for", current, true},
      {"a file elsewhere", "/etc/passwd", false},
      {"the same name in another folder", "/data/y/whiteboard_bg_doc7_2.jpg", false},
      {"a page not asked for", "/data/x/whiteboard_bg_doc7_1.jpg", false},
      {"the folder climbed out of and back", "/data/x/../x/whiteboard_bg_doc7_2.jpg", false},
      {"another document's picture", "/data/x/whiteboard_bg_doc8_2.jpg", false},
      {"empty", "", false},
  };
  auto& pdf = make(1280, 720);
  pdf.onLoadComplete(pages(3, {600, 800}));
  // Two requests are pending before any completion arrives.
  pdf.snapshotPage("/data/x", 2);
  pdf.snapshot("/data/x");
  ASSERT_EQ(host_.callsOf("snapshotPdfPage").size(), 2u);
  // The cases run in order against the same pending requests, so the second one finds page 2
  // already answered by the first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh log per case, so each count covers only this completion.
    PdfLogLines log;
    callback_.snapshots.clear();
    pdf.onSnapshoted(c.reported);
    EXPECT_EQ(callback_.snapshots,
              std::vector<std::string>{c.passedOn ? c.reported : OrvanePdfFileOhos::kNoSnapshotFile});
    EXPECT_EQ(log.count("onSnapshoted refused a path that was not asked for"), c.passedOn ? 0u : 1u);
  }
}

TEST_F(PdfFileTest, ForgetsTheOldestRequestsOfAHostThatNeverAnswers) {
  auto& pdf = make(1280, 720);
  // One page more than the pending cap, so one more request than can be remembered.
  pdf.onLoadComplete(pages(OrvanePdfFileOhos::kMaxPendingSnapshots + 1, {600, 800}));
  for (uint32_t page = 1; page <= OrvanePdfFileOhos::kMaxPendingSnapshots + 1; ++page) pdf.snapshotPage("/d", page);
  // Page 1's request was the oldest and was dropped when the cap was passed, so its completion is
  // refused; page 2's is still pending.
  pdf.onSnapshoted("/d/whiteboard_bg_doc7_1.jpg");
  pdf.onSnapshoted("/d/whiteboard_bg_doc7_2.jpg");
  EXPECT_EQ(callback_.snapshots,
            (std::vector<std::string>{OrvanePdfFileOhos::kNoSnapshotFile, "/d/whiteboard_bg_doc7_2.jpg"}));
}

TEST_F(PdfFileTest, RefusesUnusablePageSizes) {
  // Each report is empty or has at least one unusable entry; a single bad page makes the whole
  // report fail.
  const std::vector<std::vector<OvSize>> reports = {
      {},
      {{0, 842}},
      {{595, 0}},
      {{-595, 842}},
      {{kNaN, 842}},
      {{595, kNaN}},
      {{595, kInf}},
      {{595, 842}, {0, 842}},
      {{595, 842}, {595, -1}},
      {{1e-30f, 1e30f}},  // positive but lays out beyond float range
  };
  for (const auto& report : reports) {
    auto& pdf = make(1280, 720);
    pdf.onLoadComplete(report);
    EXPECT_FALSE(pdf.isOpened()) << report.size();
    EXPECT_EQ(pdf.getTotalPageNumber(), 0u);
    EXPECT_EQ(pdf.getTotalHeight(), 0.0f);
  }
  EXPECT_EQ(callback_.loaded, 0);

  // A bad report after a good one leaves the first layout in place.
  auto& pdf = make(1280, 720);
  pdf.onLoadComplete(pages(2, {640, 360}));
  // The second page is not usable, so the whole report is dropped.
  pdf.onLoadComplete({{640, 360}, {kNaN, 1}, {640, 360}});
  EXPECT_EQ(pdf.getTotalPageNumber(), 2u);
  // Two pages of 640 x 360 at factor 1280 / 640 = 2 are 720 tall each.
  EXPECT_FLOAT_EQ(pdf.getTotalHeight(), 1440);
  EXPECT_EQ(callback_.loaded, 1);
}

TEST_F(PdfFileTest, ReloadWithFewerPagesKeepsTheCurrentPageInRange) {
  auto& pdf = make(1280, 720);
  pdf.onLoadComplete(pages(5, {640, 360}));
  pdf.jump(5);
  // Zooming to y = 3000 puts the position in page 5.
  pdf.scaleTo(2.0f, {0, 3000});
  pdf.onLoadComplete(pages(2, {640, 360}));
  EXPECT_EQ(currentPage(), 2u);
  EXPECT_FLOAT_EQ(callback_.scrolls.back().y, 720);  // top of page 2, offset reset
  // Page 0 asks for the current page's rect.
  const OvRect rect = pdf.getPageRect(0);
  EXPECT_FLOAT_EQ(rect.y, 720);
  EXPECT_FLOAT_EQ(rect.height, 720);
  pdf.snapshot("/d");
  const auto shots = host_.callsOf("snapshotPdfPage");
  ASSERT_EQ(shots.size(), 1u);
  // Zero-based 1 is page 2, the current page after the clamp.
  EXPECT_EQ(shots[0].page, 1u);

  // More pages again: the current page is kept as it is.
  pdf.onLoadComplete(pages(4, {640, 360}));
  // Page 2 is still inside 1..4, so it is not moved.
  EXPECT_EQ(currentPage(), 2u);
}

TEST_F(PdfFileTest, WithoutProxyOrCallbackNothingIsSentOrReported) {
  // Built without initialize, so it has neither a callback nor a host view; every call here must
  // return without reporting anything.
  OrvanePdfFileOhos pdf(1280, 720);
  pdf.open();
  pdf.onLoadComplete(pages(3, {640, 360}));
  pdf.jump(2);
  pdf.scroll(1, 1);
  pdf.scaleTo(1.5f, {1, 1});
  pdf.snapshot("/d");
  pdf.onSnapshoted("/d/x.jpg");
  EXPECT_TRUE(pdf.isOpened());
  EXPECT_TRUE(pdf.isContinuous());
  pdf.refresh();

  // Before any page size the document has nothing to scroll to and reports nothing.
  auto& empty = make(1280, 720);
  // There is no layout yet, so there is no page to report or send.
  empty.scroll(0, 0);
  empty.jump(1);
  empty.snapshot("/d");
  EXPECT_TRUE(callback_.scrolls.empty());
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(PdfFileTest, FactoryHoldsIdPathAndCallbackAndLogsLifetime) {
  PdfLogLines log;
  // The factory returns the base type with id, path and callback set; the host is attached
  // afterwards.
  std::unique_ptr<OrvanePdfFile> pdf(OrvaneCreatePdfFile("doc9", "/files/doc9.pdf", 800, 600, &callback_));
  ASSERT_NE(pdf, nullptr);
  std::ostringstream address;
  address << static_cast<const void*>(pdf.get());
  // The creation log line carries the id and the object's address in the form a streamed pointer
  // takes.
  EXPECT_EQ(log.count("OrvaneCreatePdfFile fileId=doc9," + address.str()), 1u);
  pdf->setViewProxy(&host_);
  pdf->open();
  // setUrl changes the path the next open sends; the id stays.
  pdf->setUrl("/files/other.pdf");
  pdf->open();
  ASSERT_EQ(host_.calls.size(), 2u);
  EXPECT_EQ(host_.calls[0].id, "doc9");
  EXPECT_EQ(host_.calls[0].path, "/files/doc9.pdf");
  EXPECT_EQ(host_.calls[1].path, "/files/other.pdf");
  pdf.reset();
  EXPECT_EQ(log.count("~OrvanePdfFileOhos doc9"), 1u);
}

// Random operations with random host answers: every page the host is asked for exists and every
// ratio it receives is finite and within [0, 1].
TEST_F(PdfFileTest, RandomOperationsKeepPagesInRangeAndRatiosFinite) {
  // A fixed seed makes any failing step repeatable.
  std::mt19937 rng(20240527);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto any = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  // Three of the eight answers are unusable: zero width, NaN height and negative width.
  auto hostSize = [&]() -> OvSize {
    switch (pick(8)) {
      case 0: return {0, any(1, 1000)};
      case 1: return {any(1, 1000), kNaN};
      case 2: return {-any(1, 10), any(1, 10)};
      default: return {any(0.5f, 2000), any(0.5f, 3000)};
    }
  };
  // Limits can be 0, which exercises the default layout width and the visible height taken from
  // the view alone.
  auto& pdf = make(static_cast<uint32_t>(pick(2000)), static_cast<uint32_t>(pick(2000)));
  for (int step = 0; step < 4000; ++step) {
    // Only the calls of this step are checked.
    host_.calls.clear();
    switch (pick(11)) {
      case 0: {
        std::vector<OvSize> report(static_cast<size_t>(pick(7)));
        for (auto& size : report) size = hostSize();
        pdf.onLoadComplete(report);
        break;
      }
      case 1: pdf.jump(static_cast<uint32_t>(pick(10))); break;
      case 2: pdf.scrollTo(static_cast<uint32_t>(pick(10)), any(-500, 20000)); break;
      case 3: pdf.scaleTo(pick(6) == 0 ? 0.0f : any(0.1f, 5), {any(-200, 3000), any(-500, 20000)}); break;
      case 4: pdf.setViewSize(pick(5) == 0 ? 0 : any(1, 3000), pick(5) == 0 ? 0 : any(1, 3000)); break;
      case 5: pdf.setLimitSize(static_cast<uint32_t>(pick(3000)), static_cast<uint32_t>(pick(3000))); break;
      case 6: pdf.snapshot("/d"); break;
      case 7: pdf.snapshotPage("/d", static_cast<uint32_t>(pick(10))); break;
      case 8: pdf.close(); break;
      case 9: pdf.getPageRect(static_cast<uint32_t>(pick(10))); break;
      default: pdf.scroll(0, 0); break;
    }
    // The count is read after the operation, since a load can change it.
    const uint32_t count = pdf.getTotalPageNumber();
    for (const auto& call : host_.calls) {
      SCOPED_TRACE(call.op + " at step " + std::to_string(step));
      if (call.op == "scrollPdfView") {
        EXPECT_GE(call.page, 1u);
        EXPECT_LE(call.page, count);
        // Written as a conjunction so that a NaN ratio fails.
        EXPECT_TRUE(call.a >= 0 && call.a <= 1) << call.a;
      } else if (call.op == "scalePdfView") {
        EXPECT_TRUE(std::isfinite(call.a));
        EXPECT_TRUE(call.b >= 0 && call.b <= 1) << call.b;
        EXPECT_TRUE(call.c >= 0 && call.c <= 1) << call.c;
      } else if (call.op == "snapshotPdfPage") {
        // Snapshot pages are zero-based, so the last valid index is count - 1.
        EXPECT_LT(call.page, count);
      }
    }
    if (count > 0) {
      const uint32_t page = currentPage();
      ASSERT_GE(page, 1u) << "step " << step;
      ASSERT_LE(page, count) << "step " << step;
      // getPageRect(0) is the current page's rect, which must have a positive width once pages are
      // laid out.
      EXPECT_GT(pdf.getPageRect(0).width, 0) << "step " << step;
    }
  }
}

}  // namespace
