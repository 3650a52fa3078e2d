// Saves of a two-page document to page pictures and to thumbnails, by the participant that drew on
// it (A) and by the one that only received it (B), each in a window of its own on the real engine,
// joined through the fake signalling server. What each host hears (progress per page, then the
// completion, on the slots of its kind of save, and nothing of the other's saves) and what is
// written: one readable picture per page, A's red stroke on the first page and not on the second.
#include "HostParticipant.h"
#include "HostPicture.h"
#include "HostXComponentWindow.h"
#include "twoengines/HostReportLog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace kelvo::testing {
namespace {

using host::HostParticipant;
using host::HostXComponentWindow;
using host::Picture;
using host::Point;
using host::Rgb;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr Rgb kRed{255, 0, 0};
constexpr Point kFrom{200, 200};
constexpr Point kTo{600, 400};

std::filesystem::path scratch(const std::string& name) {
  return std::filesystem::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
}

// True when some pixel of the picture is clearly red (the stroke, whatever the picture's scale).
bool showsRed(const Picture& picture) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Rgb pixel = picture.at(x, y);
      if (pixel.r > 180 && pixel.g < 90 && pixel.b < 90) return true;
    }
  }
  return false;
}

// The files of a directory, sorted by name.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

struct Side {
  Side(fakeserver::FakeSignalServer& server, const std::string& user)
      : participant(server, user, scratch("saves_" + user)),
        window("saves" + user, kWidth, kHeight),
        reports(&participant.whiteboardCallbacks()) {}
  HostParticipant participant;
  HostXComponentWindow window;
  HostReportLog reports;  // passes leave results on to the harness, which waits for them
  IKelvoWhiteboard& board() { return *participant.whiteboard(); }
};

class SavesOnTwoEngines : public ::testing::Test {
 public:
  void SetUp() override {
    a = std::make_unique<Side>(server, "alice");
    b = std::make_unique<Side>(server, "bob");
    for (Side* side : {a.get(), b.get()}) {
      ASSERT_NE(side->participant.makeWhiteboard(), nullptr);
      side->window.show();
      ASSERT_EQ(side->window.openOn(side->board()), 0);
      ASSERT_EQ(side->participant.join("room-saves"), 0);
      ASSERT_EQ(side->board().setCallback(&side->reports), 0);
    }
    const KLString id = a->board().createDoc(KelvoExtDocParam{"Saved", 2, kWidth, kHeight}, true);
    ASSERT_NE(id.data, nullptr);
    docId = id.data;
    ASSERT_TRUE(a->reports.waitFor("add 0 " + docId));
    ASSERT_TRUE(b->reports.waitFor("add 0 " + docId));
    ASSERT_TRUE(b->reports.waitFor("switch 0 " + docId));

    // A red stroke on the first page, drawn by touch on A's board once A's style calls have run
    // (setToolType waits for the posted setters before it).
    ASSERT_EQ(a->board().setColor(1, 0, 0, 1), 0);
    ASSERT_EQ(a->board().setLineWidth(8), 0);
    ASSERT_EQ(a->board().setToolType(kToolPen), 0);
    ASSERT_GT(a->window.play(host::strokeScript(kFrom.x, kFrom.y, kTo.x, kTo.y, 30)), 0);
    // B has the stroke once B's own window shows it.
    const auto on = host::pointsOnPath(kFrom, kTo, 9);
    const Picture shown = host::waitForFrame(b->window.window(), 0, [&](const Picture& p) {
      return host::probeFailures(p, on, kRed, 60).empty();
    });
    ASSERT_FALSE(shown.empty()) << "B never showed A's stroke";
  }

  void TearDown() override {
    for (Side* side : {a.get(), b.get()}) {
      if (side == nullptr) continue;
      side->board().close();
      side->window.hide();
      side->participant.finish();
    }
    b.reset();
    a.reset();
    std::error_code ignored;
    for (const std::filesystem::path& dir : made) std::filesystem::remove_all(dir, ignored);
  }

  // A directory of this test's, removed at the end.
  std::filesystem::path madeDir(const std::string& name) {
    made.push_back(scratch(name));
    std::filesystem::create_directories(made.back());
    return made.back();
  }

  fakeserver::FakeSignalServer server;
  std::unique_ptr<Side> a;
  std::unique_ptr<Side> b;
  std::string docId;
  std::vector<std::filesystem::path> made{scratch("saves_alice"), scratch("saves_bob")};
};

struct SaveCase {
  const char* name;
  bool byA;
  bool thumbnails;
};

TEST_F(SavesOnTwoEngines, EachSaveReportsItsPagesToItsOwnHostAndWritesReadablePictures) {
  const SaveCase cases[] = {
      {"A to pictures", true, false},
      {"A to thumbnails", true, true},
      {"B to pictures", false, false},
      {"B to thumbnails", false, true},
  };
  for (const SaveCase& row : cases) {
    SCOPED_TRACE(row.name);
    Side& saver = row.byA ? *a : *b;
    Side& other = row.byA ? *b : *a;
    const std::string kind = row.thumbnails ? "thumbs" : "save";
    const std::filesystem::path dir = madeDir(std::string("saved_") + (row.byA ? "a" : "b") + "_" + kind);

    const int started = row.thumbnails ? saver.board().saveDocToThumbImages(docId.c_str(), dir.c_str())
                                       : saver.board().saveDocToImages(docId.c_str(), dir.c_str());
    ASSERT_EQ(started, 0);
    ASSERT_TRUE(saver.reports.waitFor(kind + " done 0 " + docId + " " + dir.string()));
    // Progress for each page in order, then the completion; nothing on the other kind's slots.
    EXPECT_EQ(saver.reports.linesStartingWith(kind + " "),
              (std::vector<std::string>{kind + " progress " + docId + " 1/2", kind + " progress " + docId + " 2/2",
                                        kind + " done 0 " + docId + " " + dir.string()}));
    EXPECT_TRUE(saver.reports.linesStartingWith(row.thumbnails ? "save " : "thumbs ").empty());

    const std::vector<std::filesystem::path> files = filesIn(dir);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(files[0].filename().string().find(docId + "_1."), std::string::npos) << files[0];
    EXPECT_NE(files[1].filename().string().find(docId + "_2."), std::string::npos) << files[1];
    const Picture first = host::readPictureFile(files[0].string());
    const Picture second = host::readPictureFile(files[1].string());
    ASSERT_FALSE(first.empty()) << files[0];
    ASSERT_FALSE(second.empty()) << files[1];
    EXPECT_TRUE(showsRed(first)) << "A's stroke is missing from the first page";
    EXPECT_FALSE(showsRed(second)) << "the second page is blank";
    // Thumbnails are pictures of the whole page at a smaller size.
    EXPECT_EQ(first.width < kWidth, row.thumbnails) << first.width;

    // The other host hears nothing of this save.
    EXPECT_TRUE(other.reports.linesStartingWith("save ").empty());
    EXPECT_TRUE(other.reports.linesStartingWith("thumbs ").empty());
    // Reports of the next row start from nothing.
    saver.reports.clear();
  }
}

// A save of a document the saver does not have is refused on the engine's thread: the host hears a
// failed completion on the slot of its kind of save, with no progress before it, and nothing is written.
TEST_F(SavesOnTwoEngines, ASaveOfAnUnknownDocumentEndsInAFailedCompletionAndWritesNothing) {
  for (const bool thumbnails : {false, true}) {
    SCOPED_TRACE(thumbnails ? "thumbnails" : "pictures");
    const std::string kind = thumbnails ? "thumbs" : "save";
    const std::filesystem::path dir = madeDir("unsaved_" + kind);
    const int started = thumbnails ? b->board().saveDocToThumbImages("docmissing", dir.c_str())
                                   : b->board().saveDocToImages("docmissing", dir.c_str());
    ASSERT_EQ(started, 0);
    const std::string failed = kind + " done " + std::to_string(kKelvoFailed) + " docmissing " + dir.string();
    ASSERT_TRUE(b->reports.waitFor(failed));
    EXPECT_EQ(b->reports.linesStartingWith(kind + " "), std::vector<std::string>{failed});
    EXPECT_TRUE(filesIn(dir).empty());
    b->reports.clear();
  }
}

// B closes its board, leaves and is destroyed while its save may still be running: whatever B's
// host heard by then is the start of the save's reports, in order, and A goes on unharmed.
TEST_F(SavesOnTwoEngines, ASaverTornDownWhileItsSaveRunsReportsOnlyAPrefixOfTheSave) {
  const std::filesystem::path dir = madeDir("torn_b");
  ASSERT_EQ(b->board().saveDocToImages(docId.c_str(), dir.c_str()), 0);
  EXPECT_EQ(b->board().close(), 0);
  b->window.hide();
  EXPECT_EQ(b->participant.leave(), 0);
  b->participant.finish();
  const std::vector<std::string> full{"save progress " + docId + " 1/2", "save progress " + docId + " 2/2",
                                      "save done 0 " + docId + " " + dir.string()};
  const std::vector<std::string> heard = b->reports.linesStartingWith("save ");
  ASSERT_LE(heard.size(), full.size());
  EXPECT_TRUE(std::equal(heard.begin(), heard.end(), full.begin()));
  b.reset();
  // A still saves.
  const std::filesystem::path mine = madeDir("after_b");
  ASSERT_EQ(a->board().saveDocToImages(docId.c_str(), mine.c_str()), 0);
  EXPECT_TRUE(a->reports.waitFor("save done 0 " + docId + " " + mine.string()));
  EXPECT_EQ(filesIn(mine).size(), 2u);
}

}  // namespace
}  // namespace kelvo::testing
