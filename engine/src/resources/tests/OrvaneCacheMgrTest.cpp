/*
 * Unit tests for OrvaneCacheMgr, which keeps decoded images, downloaded files and media in a local
 * directory, with each file named by the hash of its converted key. The CacheTest fixture gives
 * each test a fresh cache directory and a separate scratch directory, and builds its JPEG and PNG
 * inputs through the zvtest helpers. The tests register data through addImageFromMem,
 * addImageFromFile and addFileFromMem or its async form. They then check the files on disk, the
 * lookups from this cache or from a second cache on the same directory, and the lock and unlock
 * cycle that loads and frees pixels. Other tests cover full disks, recording copies, destructor
 * cleanup, log redaction and threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/stat.h>

#include <cstdio>
#include <functional>

#include "FileSizeLimit.h"
#include "TestImages.h"
#include "foundation/LogMessage.h"
#include "foundation/StringUtils.h"
#include "resources/ImageUtils.h"
#include "resources/OrvaneCacheMgr.h"
#include "resources/OrvaneCacheMgrImpl.h"

using namespace orvane;
using zvtest::Bytes;
using zvtest::Rgba;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kRed = 0xFF0000FF, kBlue = 0x0000FFFF;

class CacheTest : public testing::Test {
 protected:
  // Each test gets its own empty cache directory, so the directory-listing checks only see files
  // that the test itself produced.
  void SetUp() override { cache.setLocalTempPath(dir.path().c_str()); }

  // Fills the whole image with one colour, so that any pixel read back can be compared with that
  // colour despite JPEG loss.
  Bytes opaqueJpeg(int w, int h, uint32_t color = kRed) {
    Rgba img(w, h);
    img.fill(0, 0, w, h, color);
    return zvtest::encodeJpeg(scratch, img);
  }
  Bytes png(const Rgba& img) { return zvtest::encodePng(scratch, img); }
  // The byte count is narrowed to int because addImageFromMem takes an int size; the default kind
  // registers the bytes under a URL key.
  std::shared_ptr<IOrvaneImage> add(const std::string& url, const Bytes& b, OrvaneImageKeyKind kind = OrvaneImageKeyKind::kUrl) {
    return cache.addImageFromMem(url, b.data(), static_cast<int>(b.size()), kind);
  }
  // Builds the path the cache is expected to use: the cache directory, then the hash of
  // convertUrl(key), then the extension.
  std::string cachePath(const std::string& key, const char* ext) {
    return (dir.path() / (sha1(OrvaneCacheMgr::Impl::convertUrl(key)) + ext)).string();
  }
  // Sorted so that a listing can be compared with an expected vector no matter what order the
  // directory iterator returns.
  std::vector<std::string> filesIn(const fs::path& p) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(p)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Created and removed by the fixture, so nothing one test writes is seen by the next.
  zvtest::TempDir dir;      // the cache directory
  zvtest::TempDir scratch;  // fixtures
  OrvaneCacheMgr cache;
};

// Reads the image's pixels between a lock and an unlock.
struct Locked {
  // Locks in the constructor and unlocks in the destructor, so an ASSERT that returns early still
  // releases the owner's lock. The pixel pointer is read once, right after lockData.
  Locked(IOrvaneImage& img, void* owner) : image(img), owner(owner), pixels(*img.lockData(owner)) {}
  ~Locked() { image.unlockData(owner); }
  // Offsets use width * 4 rather than the stride; other tests assert that the stride equals width
  // * 4. For example, at(3, 3) on an 8-wide image is byte (3 * 8 + 3) * 4 = 108.
  const uint8_t* at(int x, int y) const { return pixels + (static_cast<size_t>(y) * image.format().width + x) * 4; }
  IOrvaneImage& image;
  void* owner;
  unsigned char* pixels;
};

}  // namespace

// The longer side is clamped to 2048 and the other side is scaled down with it.
TEST_F(CacheTest, ImagesAreClampedAndStoredUnderTheirHash) {
  struct Case {
    int w, h, wantW, wantH;
  } cases[] = {{4100, 10, 2048, 4}, {10, 3000, 6, 2048}, {2048, 100, 2048, 100}, {4097, 1, 2048, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const std::string url = "https://img.example/" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".jpg";
    auto image = add(url, opaqueJpeg(c.w, c.h));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(c.wantW, image->format().width);
    EXPECT_EQ(c.wantH, image->format().height);
    EXPECT_EQ(c.wantW * 4, image->format().stride);
    EXPECT_EQ(cachePath(url, ".jpg"), image->localUrl());
    EXPECT_TRUE(fs::exists(image->localUrl()));
    EXPECT_EQ(44u, fs::path(image->localUrl()).filename().string().size());  // 40 hex + ".jpg"
  }
}

// A file registration must write the cache file under the key's hash and let the pixels go until
// the next lock.
TEST_F(CacheTest, FileRegistrationWritesTheCacheFileAndFreesThePixels) {
  const std::string src = scratch.file("local.jpg");
  zvtest::writeFile(src, opaqueJpeg(16, 8, kBlue));
  // "local-image" is not a URL, yet it is hashed the same way as one, as cachePath shows.
  auto image = cache.addImageFromFile("local-image", src);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(cachePath("local-image", ".jpg"), image->localUrl());
  ASSERT_TRUE(fs::exists(image->localUrl()));
  // The registration's own unlock wrote the file and gave up the pixels; a lock decodes them again.
  int owner;
  Locked locked(*image, &owner);
  ASSERT_NE(nullptr, locked.pixels);
  EXPECT_TRUE(zvtest::near(locked.at(8, 4), kBlue, 24));
  // A source file that does not exist gives no image, and nothing is left registered under its
  // key.
  EXPECT_EQ(nullptr, cache.addImageFromFile("missing", scratch.file("nothing.png")));
  EXPECT_EQ(nullptr, cache.getImageInfo("missing"));
}

// A PNG with four channels, a grey-and-alpha PNG with two channels, and a fully opaque PNG must
// all be stored as .png. The last case shows that the choice rests on the input format as well as
// on transparency.
TEST_F(CacheTest, AnyTransparencyIsStoredAsPng) {
  Rgba rgba(8, 8);
  rgba.fill(0, 0, 8, 8, 0x11223380);  // half transparent, four channels
  Rgba grey(8, 8);
  grey.fill(0, 0, 8, 8, 0x40404000);  // grey with alpha: the decoder reports two channels
  const std::string greyPath = scratch.file("grey.png");
  Bytes greyAlpha(8 * 8 * 2);
  // Writes raw grey-and-alpha pairs straight through writeImage, because the Rgba helper only
  // produces four channels; every alpha byte is 0.
  for (size_t i = 0; i < greyAlpha.size(); i += 2) greyAlpha[i] = 0x40, greyAlpha[i + 1] = 0x00;
  ASSERT_NE(0, writeImage(greyPath.c_str(), 8, 8, 2, greyAlpha.data(), 0, kOrvaneImagePng, false));
  Rgba opaque(8, 8);
  opaque.fill(0, 0, 8, 8, kRed);

  // A stamp key goes through the same format choice as a URL key.
  auto stamp = add("stamp-a", png(rgba), OrvaneImageKeyKind::kStamp);
  auto icon = add("https://x.example/icon.png", zvtest::readFile(greyPath));
  auto solid = add("https://x.example/solid.png", png(opaque));
  for (const auto& image : {stamp, icon, solid}) {
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(".png", fs::path(image->localUrl()).extension());
    const Bytes head = zvtest::readFile(image->localUrl());
    ASSERT_GE(head.size(), 4u);
    // 0x89 is the first byte of the PNG signature, so the cache file holds PNG data whatever its
    // extension.
    EXPECT_EQ(0x89, head[0]);
  }
  int owner;
  Locked a(*icon, &owner);
  ASSERT_NE(nullptr, a.pixels);
  EXPECT_EQ(0, a.at(3, 3)[3]);  // still transparent after the round trip
  Locked b(*stamp, &owner);
  ASSERT_NE(nullptr, b.pixels);
  EXPECT_EQ(0x80, b.at(3, 3)[3]);
}

// Conversion URLs that differ only in their path prefix and signature must share one cache file,
// so a second cache on the same directory can find the first one's image.
TEST_F(CacheTest, FoundAgainByUrlAndConversionUrl) {
  const std::string marker = kConvertHostMarker;
  const std::string conv1 = "https://" + marker + "tenant/a/convert/doc/page1.png?sig=AAA";
  const std::string conv2 = "https://" + marker + "other/path/convert/doc/page1.png?sig=BBB";
  ASSERT_NE(nullptr, add(conv1, opaqueJpeg(8, 8)));
  ASSERT_NE(nullptr, add("https://plain.example/p.jpg?v=1", opaqueJpeg(8, 8)));

  // A fresh manager has no registrations of its own, so these lookups can only succeed by finding
  // the files on disk.
  OrvaneCacheMgr second;  // another SDK engine over the same directory
  second.setLocalTempPath(dir.path().c_str());
  EXPECT_NE(nullptr, second.getImageFromCache(conv2));
  EXPECT_NE(nullptr, second.getImageFromCache("https://plain.example/p.jpg?v=1"));
  EXPECT_EQ(nullptr, second.getImageFromCache("https://plain.example/p.jpg?v=2"));  // query is part of the key
  EXPECT_NE(nullptr, second.getImageInfo(conv2));
  // Once registered, a lookup returns the registered object.
  EXPECT_EQ(second.getImageInfo(conv2), second.getImageFromCache(conv2));
}

// convertUrl only rewrites URLs that contain kConvertHostMarker and "convert/": it drops whatever
// lies between the marker and "convert/", and then the query. urlForLog removes user info, query
// and fragment for logging.
TEST(CacheKeys, ConvertUrl) {
  const std::string m = kConvertHostMarker;
  struct Case {
    std::string url, key;
  } cases[] = {
      {"https://" + m + "x/convert/a.png?q=1", "https://" + m + "convert/a.png"},
      {"https://" + m + "x/convert/a.png", "https://" + m + "convert/a.png"},
      {"https://" + m + "x/a.png?q=1", "https://" + m + "x/a.png?q=1"},               // no "convert/"
      {"https://other.example/convert/a.png?q=1", "https://other.example/convert/a.png?q=1"},  // no marker
      {"https://" + m + "x?q=1/convert/a.png", "https://" + m + "convert/a.png"},     // '?' before convert/
      {"", ""},
  };
  // In the case where '?' comes before "convert/", the search for "convert/" is not stopped by the
  // '?', so the key loses that query as part of the removed prefix.
  for (const auto& c : cases) EXPECT_EQ(c.key, OrvaneCacheMgr::Impl::convertUrl(c.url)) << c.url;
  // The user info ends at the last '@' before the first '/', '?' or '#'. An '@' in the path, as in
  // "/a@b", or in the query is kept or dropped along with that part. A URL with no scheme is
  // handled too.
  const std::pair<const char*, const char*> logged[] = {
      {"https://h/p.png?X-Signature=secret", "https://h/p.png"},
      {"http://alice:token@h/p.png", "http://h/p.png"},
      {"https://alice@h:8443/a@b/p.png#x", "https://h:8443/a@b/p.png"},
      {"https://a:b@c@h?u=x@y", "https://h"},
      {"https://h/a@b", "https://h/a@b"},
      {"alice:pw@h/p", "h/p"},
  };
  for (const auto& [url, shown] : logged) EXPECT_EQ(shown, OrvaneCacheMgr::Impl::urlForLog(url)) << url;
}

// Locks are counted per owner pointer: locking twice with the same owner still needs only one
// unlock.
TEST_F(CacheTest, LockUnlockFreeAndRedecode) {
  auto image = add("https://x.example/r.jpg", opaqueJpeg(8, 8));
  ASSERT_NE(nullptr, image);
  int a, b;
  // lockData returns the address of the image's pixel slot, so *slot shows later whether the
  // pixels are loaded or freed.
  unsigned char** slot = image->lockData(&a);
  ASSERT_NE(nullptr, *slot);
  image->lockData(&a);  // the same owner twice counts once
  image->lockData(&b);
  image->unlockData(&a);
  EXPECT_NE(nullptr, *slot);
  image->unlockData(&b);
  // The file exists, so the last unlock keeps the pixels in memory.
  EXPECT_NE(nullptr, *slot);
  // Returns 0 here, which the save-failure test contrasts with kImageFailed.
  EXPECT_EQ(0, image->saveImageToCache());

  // Without its file, the last unlock writes it again and frees the pixels.
  fs::remove(image->localUrl());
  // A second unlock by an owner that no longer holds a lock still takes the last-unlock path: the
  // file is missing, so the pixels are written out and then freed.
  image->unlockData(&a);
  EXPECT_EQ(nullptr, *slot);
  EXPECT_TRUE(fs::exists(image->localUrl()));

  // The empty URL's image has neither file nor pixels.
  auto empty = cache.getImageInfo("");
  ASSERT_NE(nullptr, empty);
  EXPECT_EQ(nullptr, *empty->lockData(&a));
  empty->unlockData(&a);
}

// The cache compares the decoded size of its file with the registered format, so a file replaced
// by a 4x4 picture under a 16x16 image must not load.
TEST_F(CacheTest, ACacheFileOfAnotherSizeIsALoadFailure) {
  auto image = add("https://x.example/s.jpg", opaqueJpeg(16, 16));
  ASSERT_NE(nullptr, image);
  Rgba smaller(4, 4);
  smaller.fill(0, 0, 4, 4, kRed);
  zvtest::writeFile(image->localUrl(), zvtest::encodeJpeg(scratch, smaller));
  int owner;
  // A lock that failed must still be matched by an unlock, as here.
  EXPECT_EQ(nullptr, *image->lockData(&owner));
  image->unlockData(&owner);
}

// A save that cannot write must keep the pixels in memory, or the picture would be lost.
TEST_F(CacheTest, SaveFailureKeepsThePixels) {
  auto image = add("https://x.example/keep.jpg", opaqueJpeg(8, 8));
  ASSERT_NE(nullptr, image);
  int owner;
  unsigned char** slot = image->lockData(&owner);
  ASSERT_NE(nullptr, *slot);
  fs::remove(image->localUrl());
  // localUrl() returns a reference, so the test can point the image at a directory that does not
  // exist; the original file is removed first.
  image->localUrl() = dir.file("no/such/dir/x.jpg");
  EXPECT_EQ(kImageFailed, image->saveImageToCache());
  image->unlockData(&owner);
  EXPECT_NE(nullptr, *slot);
}

// Pixels no encoder can squeeze much: the cache file of this picture is far larger than 4 KiB.
Rgba noise(int w, int h) {
  // Fixed seed, so the picture and its encoded size are the same on every run.
  Rgba img(w, h);
  uint32_t x = 12345;
  // Takes the higher bits of each state, which vary more than the low ones.
  for (uint8_t& b : img.pixels) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  // Sets alpha to full on every pixel, so the picture stays opaque and only the noisy colour
  // channels make the file large.
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < w; ++i) img.at(i, y)[3] = 0xFF;
  return img;
}

// A full disk while a picture's cache file is written: no part of the file is left under its
// name, and the picture keeps its pixels (it is written once there is room).
TEST_F(CacheTest, FullDiskKeepsThePictureInMemoryAndLeavesNoPartialFile) {
  // The picture is far larger than the 4096-byte limit, so its cache file cannot be completed
  // while the limit is in scope.
  const std::string url = "https://x.example/full.png";
  const Bytes bytes = png(noise(96, 64));
  std::shared_ptr<IOrvaneImage> image;
  {
    // The limit applies only inside this block, so the later unlock can write the file.
    zvtest::FileSizeLimit full(4096);
    image = add(url, bytes);
  }
  ASSERT_NE(nullptr, image);
  // An empty listing shows that a write cut short by the limit left no file, partial or renamed,
  // in the cache directory.
  EXPECT_EQ(std::vector<std::string>{}, filesIn(dir.path()));
  int owner;
  unsigned char** slot = image->lockData(&owner);
  ASSERT_NE(nullptr, *slot);
  EXPECT_EQ(96, image->format().width);
  // This last unlock finds no file, writes one, and must do so with the full 96x64 picture, which
  // loadImageFromFile then checks.
  image->unlockData(&owner);  // room again: the file is written now
  int w = 0, h = 0, c = 0;
  unsigned char* pixels = loadImageFromFile(image->localUrl().c_str(), w, h, c);
  EXPECT_NE(nullptr, pixels);
  freeImage(pixels);
  EXPECT_EQ(96, w);
  EXPECT_EQ(64, h);
}

// Downloaded files stored on a full disk: the store fails without leaving a part of the file
// under its name, and the same store succeeds once there is room.
TEST_F(CacheTest, FullDiskStoresNoPartOfADownloadedFile) {
  // Waits up to 20 seconds for the completion callback. The mutex and the condition variable make
  // the result written on the writer thread visible here.
  const auto storeAsync = [this](const std::string& url, const Bytes& b) {
    std::mutex mutex;
    std::condition_variable cv;
    std::optional<bool> result;
    cache.addFileFromMemAsync(url, b.data(), static_cast<int>(b.size()), ".pdf", [&](bool ok) {
      std::lock_guard<std::mutex> lock(mutex);
      result = ok;
      cv.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return result.has_value(); }));
    // A timeout yields true, so the EXPECT_FALSE under the size limit fails visibly instead of
    // passing by accident.
    return result.value_or(true);
  };
  const auto storeNow = [this](const std::string& url, const Bytes& b) {
    cache.addFileFromMem(url, b.data(), static_cast<int>(b.size()), ".pdf");
    return !cache.getPdfFromCache(url).empty();
  };
  // Both store paths run through the same checks: storeNow first, then storeAsync. The counter n
  // gives each a distinct URL.
  const std::function<bool(const std::string&, const Bytes&)> stores[] = {storeNow, storeAsync};
  const Bytes pdf(70000, 'p');
  int n = 0;
  for (const auto& store : stores) {
    SCOPED_TRACE(n);
    const std::string url = "https://x.example/doc" + std::to_string(n++) + ".pdf";
    {
      zvtest::FileSizeLimit full(4096);
      EXPECT_FALSE(store(url, pdf));
    }
    EXPECT_EQ("", cache.getPdfFromCache(url));
    EXPECT_EQ(std::vector<std::string>{}, filesIn(dir.path()));
    EXPECT_TRUE(store(url, pdf));
    EXPECT_EQ(pdf, zvtest::readFile(cachePath(url, ".pdf")));
    // Removing the file lets the next store start from an empty directory, which its empty-listing
    // check needs.
    fs::remove(cachePath(url, ".pdf"));
  }
}

// URL, stamp and built-in keys live in separate spaces: the same text under each kind gives three
// objects and three files.
TEST_F(CacheTest, KeyKindsNeverCollide) {
  const std::string key = "ovlaser";
  auto url = add(key, opaqueJpeg(8, 8, kRed));
  auto stamp = add(key, opaqueJpeg(8, 8, kBlue), OrvaneImageKeyKind::kStamp);
  auto builtIn = add(key, opaqueJpeg(4, 4, kBlue), OrvaneImageKeyKind::kBuiltIn);
  ASSERT_TRUE(url && stamp && builtIn);
  EXPECT_NE(url, stamp);
  EXPECT_NE(url, builtIn);
  EXPECT_NE(stamp, builtIn);
  EXPECT_NE(url->localUrl(), stamp->localUrl());
  EXPECT_NE(stamp->localUrl(), builtIn->localUrl());
  EXPECT_EQ(stamp, cache.getImageInfo(key, OrvaneImageKeyKind::kStamp));
  EXPECT_EQ(builtIn, cache.getImageInfo(key, OrvaneImageKeyKind::kBuiltIn));
  EXPECT_EQ(url, cache.getImageInfo(key));

  // A peer's stamp id equal to an image URL neither replaces that image nor its file.
  const std::string imageUrl = "https://x.example/photo.jpg";
  auto photo = add(imageUrl, opaqueJpeg(8, 8, kRed));
  auto spoof = add(imageUrl, opaqueJpeg(8, 8, kBlue), OrvaneImageKeyKind::kStamp);
  ASSERT_TRUE(photo && spoof);
  EXPECT_EQ(photo, cache.getImageInfo(imageUrl));
  int owner;
  Locked shown(*photo, &owner);
  EXPECT_TRUE(zvtest::near(shown.at(4, 4), kRed, 24));

  // A URL holding a NUL byte is refused rather than hashed into another kind's space.
  EXPECT_EQ(nullptr, add(std::string("\0stamp\0ovlaser", 14), opaqueJpeg(8, 8)));
}

// Registering a URL a second time returns the first object and ignores the new bytes, so the width
// stays 8.
TEST_F(CacheTest, RegisteredUrlKeepsItsImage) {
  auto first = add("https://x.example/same.jpg", opaqueJpeg(8, 8, kRed));
  auto second = add("https://x.example/same.jpg", opaqueJpeg(6, 6, kBlue));
  EXPECT_EQ(first, second);
  EXPECT_EQ(8, second->format().width);
  // The empty URL maps to its preset entry, so adding data under "" returns that same entry.
  auto empty = cache.getImageInfo("");
  EXPECT_EQ(empty, add("", opaqueJpeg(8, 8)));
  // Three bytes that are not an image give no registration.
  EXPECT_EQ(nullptr, add("https://x.example/bad.jpg", Bytes{1, 2, 3}));
}

// With a null or empty temp path the cache must neither write nor find anything, and must not fall
// back to the working directory.
TEST(CacheNoDirectory, WritesNothingAndFindsNothing) {
  zvtest::TempDir cwd;
  zvtest::TempDir scratch;
  const fs::path saved = fs::current_path();
  // Moves the working directory into a temp dir, so a cache that treated "" as the current
  // directory would touch or find the planted files. The directory is restored at the end.
  fs::current_path(cwd.path());
  const std::string url = "https://x.example/doc.pdf";
  // Files a cache rooted in the working directory would find.
  zvtest::writeFile(sha1(url) + ".pdf", {1});
  zvtest::writeFile(sha1(url) + ".mp4", {1});
  Rgba img(4, 4);
  img.fill(0, 0, 4, 4, kRed);
  const Bytes jpg = zvtest::encodeJpeg(scratch, img);
  zvtest::writeFile(sha1(url) + ".jpg", jpg);
  const auto before = fs::directory_iterator(cwd.path());
  // The entry count is taken before the loop and compared after it, so any file the cache writes
  // in the working directory is caught.
  size_t countBefore = std::distance(fs::begin(before), fs::end(before));

  // The cast gives the initializer list a single element type of const char*, so both nullptr and
  // "" can be tried.
  for (const char* path : {static_cast<const char*>(nullptr), ""}) {
    OrvaneCacheMgr cache;
    cache.setLocalTempPath(path);
    const Bytes bytes = {1, 2, 3};
    cache.addFileFromMem(url, bytes.data(), 3, ".bin");
    bool called = false, result = true;
    // With no directory the callback runs before addFileFromMemAsync returns and reports false.
    cache.addFileFromMemAsync(url, bytes.data(), 3, ".bin", [&](bool ok) { called = true, result = ok; });
    EXPECT_TRUE(called);
    EXPECT_FALSE(result);
    EXPECT_EQ("", cache.getPdfFromCache(url));
    EXPECT_EQ("", cache.getMediaFromCache(url));
    EXPECT_EQ(nullptr, cache.getImageFromCache(url));
    auto image = cache.addImageFromMem("https://x.example/i.jpg", jpg.data(), static_cast<int>(jpg.size()));
    ASSERT_NE(nullptr, image);
    // With no file to write, the image keeps its pixels in memory and has an empty local path.
    EXPECT_EQ("", image->localUrl());
    int owner;
    EXPECT_NE(nullptr, *image->lockData(&owner));  // kept in memory
    image->unlockData(&owner);
  }
  const auto after = fs::directory_iterator(cwd.path());
  EXPECT_EQ(countBefore, static_cast<size_t>(std::distance(fs::begin(after), fs::end(after))));
  fs::current_path(saved);
}

// Lookups probe fixed extensions under the key's hash; they find files that were never registered,
// and prefer one extension to another.
TEST_F(CacheTest, MediaPdfAndFileLookups) {
  const std::string url = "https://x.example/media?id=1";
  const std::string hash = sha1(url);
  zvtest::writeFile(dir.file(hash + ".mp3"), {1});
  EXPECT_EQ(dir.file(hash + ".mp3"), cache.getMediaFromCache(url));
  // Once a .mp4 exists beside the .mp3, the .mp4 is the one returned.
  zvtest::writeFile(dir.file(hash + ".mp4"), {1});
  EXPECT_EQ(dir.file(hash + ".mp4"), cache.getMediaFromCache(url));

  // A ".jpg" wins over a ".png" of the same hash.
  Rgba img(4, 4);
  img.fill(0, 0, 4, 4, kRed);
  zvtest::writeFile(dir.file(hash + ".png"), png(img));
  zvtest::writeFile(dir.file(hash + ".jpg"), zvtest::encodeJpeg(scratch, img));
  auto image = cache.getImageFromCache(url);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(".jpg", fs::path(image->localUrl()).extension());

  const Bytes pdf = {'%', 'P', 'D', 'F'};
  EXPECT_EQ("", cache.getPdfFromCache(url));
  cache.addFileFromMem(url, pdf.data(), 4, ".pdf");
  EXPECT_EQ(dir.file(hash + ".pdf"), cache.getPdfFromCache(url));
  EXPECT_EQ(pdf, zvtest::readFile(dir.file(hash + ".pdf")));
}

// Archives stored while recording are unpacked twice, once into the cache and once into the record
// directory, through the host's unzip function, and the archive itself is not copied.
TEST_F(CacheTest, AddFileFromMemRecordsAndUnzips) {
  zvtest::TempDir record;
  const std::string recordPath = record.path().string() + "/";
  cache.setRecordPath(recordPath.c_str());
  std::vector<std::pair<std::string, std::string>> unzips;
  cache.setUnZipFileFunc([&](const std::string& zip, const std::string& dest) {
    unzips.emplace_back(zip, dest);
    return true;
  });
  const Bytes bytes = {'P', 'K', 3, 4};
  const std::string url = "https://x.example/pack.zip";
  const std::string hash = sha1(url);
  cache.addFileFromMem(url, bytes.data(), 4, ".zip");
  EXPECT_TRUE(fs::exists(dir.file(hash + ".zip")));
  // Only the unpacked contents reach the record directory.
  EXPECT_FALSE(fs::exists(recordPath + hash + ".zip"));  // archives get no record copy
  ASSERT_EQ(2u, unzips.size());
  EXPECT_EQ(dir.file(hash + ".zip"), unzips[0].first);
  // The destination of each unzip is a directory named after the hash, with a trailing '/'.
  EXPECT_EQ(dir.file(hash) + "/", unzips[0].second);
  EXPECT_EQ(recordPath + hash + "/", unzips[1].second);

  unzips.clear();
  // Only the lower-case ".zip" counts as an archive. ".ZIP" is stored like any other file and
  // copied to the record directory instead.
  cache.addFileFromMem(url, bytes.data(), 4, ".ZIP");  // letter case matters
  EXPECT_TRUE(unzips.empty());
  EXPECT_TRUE(fs::exists(recordPath + hash + ".ZIP"));

  // Images registered while recording get a copy in the record directory.
  auto image = add("https://x.example/rec.jpg", opaqueJpeg(4, 4));
  ASSERT_NE(nullptr, image);
  EXPECT_TRUE(fs::exists(recordPath + fs::path(image->localUrl()).filename().string()));
}

// Starting to record copies the images that were already registered, byte for byte. The path is
// joined with '/' even though it has no trailing slash.
TEST_F(CacheTest, SetRecordPathCopiesRegisteredImages) {
  auto image = add("https://x.example/before.jpg", opaqueJpeg(4, 4));
  ASSERT_NE(nullptr, image);
  zvtest::TempDir record;
  const std::string recordPath = record.path().string();  // no trailing '/': the file name brings it
  cache.setRecordPath(recordPath.c_str());
  const std::string copy = recordPath + "/" + fs::path(image->localUrl()).filename().string();
  EXPECT_EQ(zvtest::readFile(image->localUrl()), zvtest::readFile(copy));
}

// Copies into the record directory are whole too: a full disk leaves no part of a picture there,
// and the next recording start copies it.
TEST_F(CacheTest, FullDiskCopiesNoPartOfAPictureToTheRecordPath) {
  // The noisy picture makes the copy larger than the 4096-byte limit used below.
  auto image = add("https://x.example/recorded.png", png(noise(96, 64)));
  ASSERT_NE(nullptr, image);
  zvtest::TempDir record;
  const std::string recordPath = record.path().string() + "/";
  {
    // The first recording start runs under the limit, so its copy fails; the second, unlimited,
    // start must then copy the picture in full.
    zvtest::FileSizeLimit full(4096);
    cache.setRecordPath(recordPath.c_str());
  }
  EXPECT_EQ(std::vector<std::string>{}, filesIn(record.path()));
  cache.setRecordPath(recordPath.c_str());
  const std::string copy = recordPath + fs::path(image->localUrl()).filename().string();
  EXPECT_EQ(zvtest::readFile(image->localUrl()), zvtest::readFile(copy));
}

// The async writer receives an OrvaneAsyncFileWrite holding its own copy of the bytes, the target
// path and the completion handlers. Those handlers must still work after the cache that queued
// them is gone.
TEST_F(CacheTest, AsyncWriteUsesTheWriterAndOutlivesTheCache) {
  std::vector<OrvaneAsyncFileWrite> queued;
  auto owned = std::make_unique<OrvaneCacheMgr>();
  owned->setLocalTempPath(dir.path().c_str());
  int unzipped = 0;
  owned->setUnZipFileFunc([&](const std::string&, const std::string&) { return ++unzipped, true; });
  std::vector<bool> results;
  const std::string url = "https://x.example/a.zip";
  {
    Bytes bytes = {9, 8, 7};
    // With the writer cleared, an async store is dropped, and its callback never runs.
    owned->setAsyncFileWriter(nullptr);
    owned->addFileFromMemAsync(url, bytes.data(), 3, ".zip", [&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(results.empty());  // no writer: dropped
    owned->setAsyncFileWriter([&](OrvaneAsyncFileWrite&& w) {
      queued.push_back(std::move(w));
      return true;
    });
    owned->addFileFromMemAsync(url, bytes.data(), 3, ".zip", [&](bool ok) { results.push_back(ok); });
    owned->addFileFromMemAsync(url, bytes.data(), 3, ".zip", [&](bool ok) { results.push_back(ok); });
    // Overwriting the caller's buffer after queueing proves that each queued write carries a copy.
    bytes.assign(3, 0);  // the cache copied the bytes
  }
  ASSERT_EQ(2u, queued.size());
  EXPECT_EQ(dir.file(sha1(url) + ".zip"), queued[0].path);
  EXPECT_EQ((Bytes{9, 8, 7}), queued[0].data);
  // Completing a write successfully triggers the unzip of the .zip file, and it reports true.
  queued[0].onSuccess(queued[0].path);
  EXPECT_EQ(1, unzipped);
  owned.reset();  // the second completion arrives after the cache is gone
  // The failure handler runs after the cache is destroyed and must still deliver false to the
  // callback, which ends results as {true, false}.
  queued[1].onFail(queued[1].path);
  EXPECT_EQ((std::vector<bool>{true, false}), results);
}

// Without a writer set, async stores are written by a default writer on another thread, hence the
// wait with a timeout.
TEST_F(CacheTest, AsyncWriteGoesThroughTheFileWriterByDefault) {
  std::mutex mutex;
  std::condition_variable cv;
  std::optional<bool> result;
  const std::string url = "https://x.example/doc.pdf";
  const Bytes bytes = {1, 2, 3, 4};
  cache.addFileFromMemAsync(url, bytes.data(), 4, ".pdf", [&](bool ok) {
    std::lock_guard<std::mutex> lock(mutex);
    result = ok;
    cv.notify_all();
  });
  std::unique_lock<std::mutex> lock(mutex);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return result.has_value(); }));
  EXPECT_TRUE(*result);
  EXPECT_EQ(bytes, zvtest::readFile(dir.file(sha1(url) + ".pdf")));
}

// Destroying the manager deletes its image files, the PDFs looked up through it, and those PDFs'
// hash-named directories, but leaves every other file.
TEST_F(CacheTest, ClearRemovesWhatItShouldAndNothingElse) {
  auto owned = std::make_unique<OrvaneCacheMgr>();
  owned->setLocalTempPath(dir.path().c_str());
  const Bytes jpg = opaqueJpeg(4, 4);
  auto image = owned->addImageFromMem("https://x.example/c.jpg", jpg.data(), static_cast<int>(jpg.size()));
  ASSERT_NE(nullptr, image);
  const std::string imageFile = image->localUrl();
  // The image is released before the manager is destroyed, so the file is removed on behalf of the
  // cache and not of a still-living image.
  image.reset();

  const std::string pdfUrl = "https://x.example/c.pdf";
  const std::string pdfHash = sha1(pdfUrl);
  const Bytes bytes = {1, 2};
  owned->addFileFromMem(pdfUrl, bytes.data(), 2, ".pdf");
  fs::create_directory(dir.file(pdfHash));
  zvtest::writeFile(dir.file(pdfHash + "/page1.png"), bytes);
  EXPECT_NE("", owned->getPdfFromCache(pdfUrl));
  // Looking the PDF up twice lists it twice for removal; the second removal finds nothing and must
  // not fail.
  EXPECT_NE("", owned->getPdfFromCache(pdfUrl));  // listed twice; the second removal finds nothing

  const std::string otherPdf = sha1("https://x.example/never-looked-up.pdf") + ".pdf";
  zvtest::writeFile(dir.file(otherPdf), bytes);
  owned->addFileFromMem("https://x.example/v.mp4", bytes.data(), 2, ".mp4");
  owned->addFileFromMem("https://x.example/d.bin", bytes.data(), 2, ".bin");
  zvtest::writeFile(dir.file("unrelated.txt"), bytes);

  ASSERT_TRUE(fs::exists(imageFile));
  // The destructor runs here, while the directory still holds every file, so the checks below see
  // only its cleanup.
  owned.reset();
  EXPECT_FALSE(fs::exists(imageFile));
  EXPECT_FALSE(fs::exists(dir.file(pdfHash + ".pdf")));
  EXPECT_FALSE(fs::exists(dir.file(pdfHash)));
  // Media files, other files and PDFs never looked up stay.
  std::vector<std::string> want = {otherPdf, sha1("https://x.example/d.bin") + ".bin",
                                   sha1("https://x.example/v.mp4") + ".mp4", "unrelated.txt"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(want, filesIn(dir.path()));
}

// Whether the temp path is given with or without a trailing '/', exactly one separator comes
// before the file name.
TEST_F(CacheTest, TempPathGetsOneTrailingSlash) {
  OrvaneCacheMgr withSlash;
  withSlash.setLocalTempPath((dir.path().string() + "/").c_str());
  const Bytes jpg = opaqueJpeg(4, 4);
  auto a = withSlash.addImageFromMem("https://x.example/slash.jpg", jpg.data(), static_cast<int>(jpg.size()));
  auto b = add("https://x.example/noslash.jpg", jpg);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(dir.path().string() + "/" + sha1("https://x.example/slash.jpg") + ".jpg", a->localUrl());
  EXPECT_EQ(dir.path().string() + "/" + sha1("https://x.example/noslash.jpg") + ".jpg", b->localUrl());
}

namespace {
// Collects log lines from every thread under a mutex, so the test can search all output once
// logging is removed.
class CapturingSink : public LogSink {
 public:
  void WriteText(const std::string&) override {}
  // Lines are joined without separators; the searches below only look for substrings.
  void WriteLine(const std::string& text, LoggingSeverity, const char*) override {
    std::lock_guard<std::mutex> lock(mutex);
    lines += text;
  }
  std::mutex mutex;
  std::string lines;
};
}  // namespace

// Every logged URL must have its query removed, so the token in it never reaches the log.
TEST_F(CacheTest, LogLinesCarryNoQueryString) {
  CapturingSink sink;
  LogMessage::AddLogToStream(&sink, LS_VERBOSE);
  const Bytes junk = {1, 2, 3};
  add("https://x.example/p.png?X-Token=SECRET123", junk);
  cache.getImageFromCache("https://x.example/q.png?X-Token=SECRET456");
  cache.getPdfFromCache("https://x.example/d.pdf?X-Token=SECRET789");
  cache.getMediaFromCache("https://x.example/m.mp4?X-Token=SECRETabc");
  LogMessage::RemoveLogToStream(&sink);
  // The three junk bytes fail to decode, and that error is logged with the URL's query already
  // removed.
  EXPECT_NE(std::string::npos, sink.lines.find("invalid image data with url https://x.example/p.png"));
  EXPECT_NE(std::string::npos, sink.lines.find("getImageFromCache:https://x.example/q.png,"));
  EXPECT_NE(std::string::npos, sink.lines.find("OrvaneCacheManager"));
  EXPECT_EQ(std::string::npos, sink.lines.find("SECRET"));
}

// Six threads registering and locking at once must end with one shared object for the common URL,
// and a file for every per-thread URL.
TEST_F(CacheTest, ConcurrentRegistrationsShareOneObjectPerUrl) {
  const Bytes jpg = opaqueJpeg(8, 8);
  constexpr int kThreads = 6;
  std::vector<std::shared_ptr<IOrvaneImage>> shared(kThreads), own(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      shared[t] = add("https://x.example/shared.jpg", jpg);
      own[t] = add("https://x.example/own" + std::to_string(t) + ".jpg", jpg);
      int owner;
      // The test tolerates a null slot here; when pixels are loaded, byte 3 is the first pixel's
      // alpha, 0xFF for an opaque JPEG.
      unsigned char* px = *shared[t]->lockData(&owner);
      if (px != nullptr) {
        EXPECT_EQ(0xFF, px[3]);
      }
      shared[t]->unlockData(&owner);
      // Each thread looks up another thread's URL, which may not be registered yet, to mix lookups
      // in with the registrations.
      cache.getImageFromCache("https://x.example/own" + std::to_string((t + 1) % kThreads) + ".jpg");
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_NE(nullptr, shared[t]);
    // All six threads must get the very same object for the shared URL, not six equal copies.
    EXPECT_EQ(shared[0], shared[t]);
    ASSERT_NE(nullptr, own[t]);
    EXPECT_TRUE(fs::exists(own[t]->localUrl()));
  }
}

// The cache file of a registered image can vanish (another cache on the same directory was
// destroyed, or someone cleaned the directory). Its next lock finds nothing to decode; the cache
// then forgets the image, so registering the picture again gives a working one whose file the
// lost image no longer deletes.
TEST_F(CacheTest, ImageWhoseFileVanishedIsReplacedByTheNextRegistration) {
  // A file that vanished must make the cache drop its registration, so that a new registration
  // replaces the image instead of returning the broken one.
  const std::string url = "https://x.example/gone.jpg";
  const Bytes jpg = opaqueJpeg(8, 8);
  const auto lost = add(url, jpg);
  ASSERT_NE(nullptr, lost);
  const std::string file = lost->localUrl();
  ASSERT_TRUE(fs::exists(file));
  fs::remove(file);
  int owner = 0;
  // Decoding finds no file, so the slot stays null and the entry is forgotten.
  EXPECT_EQ(nullptr, *lost->lockData(&owner));
  lost->unlockData(&owner);
  EXPECT_EQ(nullptr, cache.getImageInfo(url));

  // The fresh image reuses the same path, because the name depends only on the key.
  const auto fresh = add(url, jpg);
  ASSERT_NE(nullptr, fresh);
  EXPECT_NE(lost, fresh);
  EXPECT_EQ(file, fresh->localUrl());
  EXPECT_TRUE(fs::exists(file));
  {
    Locked px(*fresh, &owner);
    ASSERT_NE(nullptr, px.pixels);
    EXPECT_TRUE(zvtest::near(px.at(4, 4), kRed, 24));
  }
  EXPECT_EQ(fresh, cache.getImageInfo(url));
  std::weak_ptr<IOrvaneImage> weakLost = lost;
  // The const_cast lets the test release the const pointer and then prove that destroying the lost
  // image leaves the fresh image's file in place.
  const_cast<std::shared_ptr<IOrvaneImage>&>(lost).reset();
  EXPECT_TRUE(weakLost.expired());
  EXPECT_TRUE(fs::exists(file));  // still the fresh image's
}

// Blocks a helper thread inside a cache call that reads `fifo`, runs `probe` on the test thread
// while it is blocked, then feeds the picture. The probe must not wait for the blocked decode.
void blockedDecodeDoesNotBlock(OrvaneCacheMgr& cache, const std::string& fifo, const Bytes& picture,
                               const std::function<void()>& blockedCall, const std::function<void()>& probe) {
  // A FIFO makes the decoder block in its read until the bytes are written, so the probe runs
  // while a decode is certainly in progress.
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  std::thread decoder(blockedCall);
  // Opening for writing returns once the decoder has opened the pipe for reading: from then on
  // it sits in the decode until the bytes arrive.
  FILE* pipe = std::fopen(fifo.c_str(), "wb");
  // Reaching here means the decoder thread has opened the FIFO for reading.
  ASSERT_NE(nullptr, pipe);
  std::mutex m;
  std::condition_variable cv;
  bool probed = false;
  // The probe runs on its own thread so that the test thread can time out. If the probe blocked on
  // the cache's lock, feeding the bytes afterwards would still let it finish before the joins.
  std::thread prober([&] {
    probe();
    std::lock_guard<std::mutex> lock(m);
    probed = true;
    cv.notify_all();
  });
  {
    std::unique_lock<std::mutex> lock(m);
    // Generous: a probe that waits for the decode would wait for ever.
    EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return probed; }));
  }
  // Closing the pipe after the write gives the decoder end of file, so its decode completes and
  // the joins return.
  std::fwrite(picture.data(), 1, picture.size(), pipe);
  std::fclose(pipe);
  decoder.join();
  prober.join();
}

// A decode must not hold the cache's lock: an image lookup and a media lookup must finish while a
// file registration sits in its decode.
TEST_F(CacheTest, DecodingAFileHoldsNoCacheLock) {
  const Bytes jpg = opaqueJpeg(8, 8, kBlue);
  add("https://x.example/other.jpg", opaqueJpeg(4, 4));
  std::shared_ptr<IOrvaneImage> slow, other;
  std::string media;
  // The blocked call registers an image from the FIFO; the probe touches an existing registration
  // and a media lookup.
  blockedDecodeDoesNotBlock(
      cache, scratch.file("pipe.jpg"), jpg, [&] { slow = cache.addImageFromFile("https://x.example/slow.jpg", scratch.file("pipe.jpg")); },
      [&] {
        other = cache.getImageInfo("https://x.example/other.jpg");
        media = cache.getMediaFromCache("https://x.example/v.mp4");
      });
  EXPECT_NE(nullptr, other);
  ASSERT_NE(nullptr, slow);
  int owner = 0;
  Locked px(*slow, &owner);
  ASSERT_NE(nullptr, px.pixels);
  EXPECT_TRUE(zvtest::near(px.at(4, 4), kBlue, 24));
}

// The host's unzip function runs without the cache's lock: it may call back into the cache, and a
// slow one does not hold up other cache calls.
TEST_F(CacheTest, UnzipFunctionMayCallBackIntoTheCache) {
  // Returns true so the store treats the unpack as successful.
  const Bytes bytes = {'P', 'K', 3, 4};
  std::string seen;
  // The callback re-enters the cache; if the cache held its lock while calling it, the call would
  // deadlock and the test would hang.
  cache.setUnZipFileFunc([&](const std::string&, const std::string&) {
    seen = cache.getMediaFromCache("https://x.example/none.mp4") + "called";
    return true;
  });
  // The store runs on its own thread, and "called" can only be seen if the callback returned. The
  // missing media lookup adds nothing to it.
  std::thread caller([&] { cache.addFileFromMem("https://x.example/pack.zip", bytes.data(), 4, ".zip"); });
  caller.join();
  EXPECT_EQ("called", seen);
}
