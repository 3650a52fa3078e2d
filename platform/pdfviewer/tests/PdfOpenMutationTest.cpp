// A brief fuzz of the viewer's open path, seeded so every run opens the same files: a document
// made with Cairo and the hand-written damaged ones, each cut short, with bytes overwritten, and
// with the numbers of its cross-reference table and page count changed. Every file either opens
// with usable page sizes or is refused with a reason; none crashes (ASan watches the run).
#include <gtest/gtest.h>

#include <cctype>
#include <random>

#include "pdfviewer/handmade_pdf.h"
#include "pdfviewer/pdf_document_file.h"
#include "pdfviewer/test_pdf_writer.h"
#include "tests/PdfTestFiles.h"

namespace {

using namespace zv::platform;

constexpr int kMutantsPerSeed = 60;

// One damage of the kinds a broken download or a hostile peer leaves.
std::string mutate(const std::string& seed, std::mt19937& random) {
  std::string out = seed;
  if (out.empty()) return out;
  std::uniform_int_distribution<size_t> anywhere(0, out.size() - 1);
  switch (random() % 4) {
    case 0:  // cut short
      out.resize(anywhere(random));
      break;
    case 1:  // bytes overwritten
      for (int i = 0; i < 8; ++i) out[anywhere(random)] = static_cast<char>(random());
      break;
    case 2: {  // a digit changed: cross-reference offsets, object numbers, counts, sizes
      for (int tries = 0; tries < 64; ++tries) {
        const size_t at = anywhere(random);
        if (std::isdigit(static_cast<unsigned char>(out[at]))) {
          out[at] = static_cast<char>('0' + random() % 10);
          break;
        }
      }
      break;
    }
    default: {  // a huge number where a page count stands
      const size_t count = out.find("/Count ");
      if (count != std::string::npos) out.insert(count + 7, "99999999");
      break;
    }
  }
  return out;
}

TEST(PdfOpenMutation, DamagedFilesOpenWithUsableSizesOrAreRefusedWithAReason) {
  pdfviewertest::Folder folder;
  TestPdfPage page;
  page.width = 300;
  page.height = 200;
  ASSERT_TRUE(writeTestPdf(folder.file("made.pdf"), {page, page, page}));
  const std::vector<std::string> seeds = {
      pdfviewertest::readAll(folder.file("made.pdf")),
      handmadePdfClaimingPages("1"),
      handmadePdfClaimingPages("2000000000"),
      handmadeEncryptedPdf(),
  };
  std::mt19937 random(20261213);
  int opened = 0, refused = 0;
  for (const std::string& seed : seeds) {
    for (int i = 0; i < kMutantsPerSeed; ++i) {
      const std::string bytes = mutate(seed, random);
      std::string error;
      auto file = PdfDocumentFile::open(folder.write("mutant.pdf", bytes), error);
      if (!file) {
        EXPECT_FALSE(error.empty());
        ++refused;
        continue;
      }
      ++opened;
      ASSERT_FALSE(file->pageSizes().empty());
      ASSERT_LE(file->pageSizes().size(), PdfDocumentFile::kMaxPages);
      for (const PdfPageSize& size : file->pageSizes()) {
        EXPECT_GT(size.width, 0);
        EXPECT_GT(size.height, 0);
      }
      RgbPicture picture;
      file->render(0, {0, 0, file->pageSizes()[0].width, file->pageSizes()[0].height}, 16, 16, picture);
    }
  }
  // Both outcomes were met, so the damage was neither all fatal nor all harmless.
  EXPECT_GT(opened, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
