/*
 * Tests the EXIF parser against hand-built JPEG bytes. ExifBuilder writes a segment made of the
 * 6-byte Exif header, the 8-byte TIFF header and the directories, and jpegWith wraps it in an APP1
 * segment between the start and end markers. The cases cover both byte orders, framing errors with
 * their result codes, how the Exif APP1 is found among other segments, entries that are skipped
 * without failing the parse, and every field the parser fills. Byte patches count offsets from
 * that layout: 6 for the Exif header, then 8 for the TIFF header, 2 for the entry count and 12 per
 * entry.
 */
#include <gtest/gtest.h>

#include "TestImages.h"
#include "resources/EXIFInfo.h"

using zvtest::Bytes;
using zvtest::ExifBuilder;
using zvtest::TiffEntry;

namespace {

// A minimal "JPEG": start marker, optional APP1 segment, end marker.
Bytes jpegWith(const Bytes& app1Payload) { return zvtest::withApp1({0xFF, 0xD8, 0xFF, 0xD9}, app1Payload); }

int parse(exif::EXIFInfo& info, const Bytes& bytes) {
  return info.parseFrom(bytes.data(), static_cast<unsigned>(bytes.size()));
}

}  // namespace

TEST(EXIFInfo, OrientationInBothByteOrders) {
  for (bool little : {false, true}) {
    SCOPED_TRACE(little ? "II" : "MM");
    ExifBuilder b(little);
    exif::EXIFInfo info;
    // Tag 0x0112 is the orientation, stored as one SHORT with value 6.
    EXPECT_EQ(exif::kParseSuccess, parse(info, jpegWith(b.segment({b.shorts(0x0112, {6})}))));
    EXPECT_EQ(6, info.orientation);
    // byteAlign records the TIFF byte order: 1 for little-endian II and 0 for big-endian MM.
    EXPECT_EQ(little ? 1 : 0, info.byteAlign);
  }
}

TEST(EXIFInfo, FramingErrors) {
  ExifBuilder b(true);
  const Bytes good = jpegWith(b.segment({b.shorts(0x0112, {3})}));

  Bytes trailing = good;
  trailing.insert(trailing.end(), {0x00, 0x12, 0xFF});
  Bytes noEnd(good.begin(), good.end() - 2);
  Bytes badOrder = good;
  // In the built JPEG, bytes 0-1 are the start marker, 2-3 the APP1 marker, 4-5 its length and
  // 6-11 the Exif header, so byte 13 is the second byte-order letter.
  badOrder[6 + 6 + 1] = 'M';  // "IM"
  Bytes shortSegment = good;
  // The big-endian length at bytes 4-5 becomes 15.
  shortSegment[4] = 0;
  shortSegment[5] = 15;  // segment length below 16
  Bytes overlongSegment = good;
  // A high length byte of 0x7F makes the segment claim over 32000 bytes, far beyond the buffer.
  overlongSegment[4] = 0x7F;
  Bytes noExifHeader = good;
  // Spoils the first letter of the Exif header while the APP1 framing stays intact.
  noExifHeader[6] = 'X';

  struct Case {
    const char* name;
    Bytes bytes;
    int code;
    int orientation;
  } cases[] = {
      {"trailing bytes after FF D9 are ignored", trailing, exif::kParseSuccess, 3},
      {"no APP1", {0xFF, 0xD8, 0xFF, 0xDB, 0, 2, 0xFF, 0xD9}, exif::kParseNoExif, 0},
      {"not a JPEG", {0x89, 'P', 'N', 'G', 0xFF, 0xD9}, exif::kParseNotJpeg, 0},
      {"no end marker", noEnd, exif::kParseNotJpeg, 0},
      {"too short", {0xFF, 0xD8, 0xFF}, exif::kParseNotJpeg, 0},
      {"byte order IM", badOrder, exif::kParseUnknownByteOrder, 0},
      {"segment length below 16", shortSegment, exif::kParseCorrupt, 0},
      {"segment past the end", overlongSegment, exif::kParseCorrupt, 0},
      {"APP1 without Exif header", noExifHeader, exif::kParseNoExif, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    exif::EXIFInfo info;
    // orientation stays 0 whenever the parse does not succeed.
    EXPECT_EQ(c.code, parse(info, c.bytes));
    EXPECT_EQ(c.orientation, info.orientation);
  }
  exif::EXIFInfo info;
  // A null buffer is reported as not a JPEG, even with a non-zero length.
  EXPECT_EQ(exif::kParseNotJpeg, info.parseFrom(nullptr, 10));
}

// Camera and editor files often carry an XMP packet in an APP1 segment of its own, sometimes
// before the Exif one; the orientation must still be found.
TEST(EXIFInfo, FirstApp1WithExifHeaderIsTakenWhateverComesBefore) {
  ExifBuilder b(false);
  const Bytes exif = b.segment({b.shorts(0x0112, {6})});
  const std::string xmpText = "http://ns.adobe.com/xap/1.0/";
  Bytes xmp(xmpText.begin(), xmpText.end());
  xmp.push_back(0);
  xmp.insert(xmp.end(), 40, 'x');
  const Bytes jfif = {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};

  // withApp1 inserts the XMP segment ahead of the Exif APP1, so the parser must pass over an APP1
  // whose header is not Exif.
  Bytes xmpFirst = zvtest::withApp1(jpegWith(exif), xmp);
  Bytes jfifThenXmp = xmpFirst;
  // Offset 2 is just after the start marker, so the JFIF APP0 comes before both APP1 segments.
  jfifThenXmp.insert(jfifThenXmp.begin() + 2, jfif.begin(), jfif.end());
  Bytes fillBytes = xmpFirst;
  // Two extra 0xFF bytes before the first marker, which the marker scan must treat as fill.
  fillBytes.insert(fillBytes.begin() + 2, {0xFF, 0xFF});
  // An Exif block that only appears after the first scan is not the image's.
  Bytes afterScan = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x12, 0x34};
  const Bytes tail = jpegWith(exif);
  // The scan header declares length 2 and is followed by two bytes of scan data. The tail's own
  // start marker is skipped, so its APP1 and end marker come after the scan.
  afterScan.insert(afterScan.end(), tail.begin() + 2, tail.end());

  struct Case {
    const char* name;
    Bytes bytes;
    int code;
    int orientation;
  } cases[] = {
      {"XMP APP1 first", xmpFirst, exif::kParseSuccess, 6},
      {"JFIF APP0 and XMP APP1 first", jfifThenXmp, exif::kParseSuccess, 6},
      {"fill bytes before a marker", fillBytes, exif::kParseSuccess, 6},
      {"only XMP", zvtest::withApp1({0xFF, 0xD8, 0xFF, 0xD9}, xmp), exif::kParseNoExif, 0},
      {"Exif after the first scan", afterScan, exif::kParseNoExif, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    exif::EXIFInfo info;
    EXPECT_EQ(c.code, parse(info, c.bytes));
    EXPECT_EQ(c.orientation, info.orientation);
  }
}

TEST(EXIFInfo, EntriesOfTheWrongFormatOrOutsideTheDataAreIgnored) {
  ExifBuilder b(false);
  exif::EXIFInfo info;
  // Orientation as LONG, empty ASCII make, unknown format 6 for the model.
  TiffEntry unknownFormat = b.ascii(0x0110, "Cam");
  unknownFormat.format = 6;
  // An orientation stored as LONG rather than SHORT is ignored. The parse still returns 0 and
  // leaves these fields at their defaults.
  EXPECT_EQ(0, parse(info, jpegWith(b.segment({b.longs(0x0112, {6}), b.ascii(0x010F, ""), unknownFormat}))));
  EXPECT_EQ(0, info.orientation);
  EXPECT_TRUE(info.make.empty());
  EXPECT_TRUE(info.model.empty());

  // A software string whose offset points past the end is ignored; the rest is read.
  Bytes seg = b.segment({b.ascii(0x0131, "editor 1.0"), b.shorts(0x0112, {8})});
  // The first entry's value field (offset) sits at 6 + 8 + 2 + 8.
  seg[6 + 8 + 2 + 8] = 0x7F;
  EXPECT_EQ(0, parse(info, jpegWith(seg)));
  EXPECT_TRUE(info.software.empty());
  EXPECT_EQ(8, info.orientation);
}

TEST(EXIFInfo, DirectoryRunningPastTheSegmentIsCorrupt) {
  ExifBuilder b(true);
  Bytes seg = b.segment({b.shorts(0x0112, {6}), b.ascii(0x010F, "Maker")});
  seg[6 + 8] = 0x40;  // IFD0 count 64: far past the data
  exif::EXIFInfo info;
  // A directory that cannot fit stops the whole parse, so even the orientation entry that lies
  // inside the data is not kept.
  EXPECT_EQ(exif::kParseCorrupt, parse(info, jpegWith(seg)));
  EXPECT_EQ(0, info.orientation);
  EXPECT_TRUE(info.make.empty());

  Bytes badOffset = b.segment({b.shorts(0x0112, {6})});
  badOffset[6 + 4] = 0xF0;  // IFD0 offset outside the block
  EXPECT_EQ(exif::kParseCorrupt, parse(info, jpegWith(badOffset)));
  Bytes bad42 = b.segment({b.shorts(0x0112, {6})});
  // This is the low byte of the little-endian TIFF magic number 42, now 43.
  bad42[6 + 2] = 43;
  EXPECT_EQ(exif::kParseCorrupt, parse(info, jpegWith(bad42)));
}

TEST(EXIFInfo, ReadsEveryListedValue) {
  ExifBuilder b(true);
  // Judging by their tags, the three lists are IFD0, the Exif sub-directory and the GPS directory.
  // The builder adds the pointer entries, as the GPS test below counts.
  const Bytes seg = b.segment(
      {b.ascii(0x010E, "desc"), b.ascii(0x010F, "Maker"), b.ascii(0x0110, "Model X"), b.shorts(0x0112, {5}),
       b.shorts(0x0102, {8, 8, 8}), b.ascii(0x0131, "soft"), b.ascii(0x0132, "2024:01:02 03:04:05"),
       b.ascii(0x8298, "(c) me")},
      {b.ascii(0x9003, "2024:01:01 10:00:00"), b.ascii(0x9004, "2024:01:01 10:00:01"), b.ascii(0x9291, "123"),
       b.rationals(0x829A, {{1, 250}}), b.rationals(0x829D, {{28, 10}}), b.shorts(0x8822, {2}),
       b.shorts(0x8827, {400}), b.rationals(0x9201, {{8, 1}}), b.rationals(0x9204, {{1, 3}}),
       b.rationals(0x9206, {{5, 0}}), b.rationals(0x920A, {{50, 1}}), b.shorts(0x9207, {5}),
       b.shorts(0x9209, {0x19}), b.longs(0xA002, {4000}), b.shorts(0xA003, {3000}), b.shorts(0xA405, {35}),
       b.rationals(0xA432, {{24, 1}, {70, 1}}), b.rationals(0xA20E, {{3000, 1}}),
       b.rationals(0xA20F, {{2000, 1}}), b.shorts(0xA210, {2}), b.ascii(0xA433, "LensCo"),
       b.ascii(0xA434, "Zoom 24-70")},
      // Values before their reference letters, so the sign must be applied afterwards.
      {b.rationals(2, {{10, 1}, {30, 1}, {36, 1}}), b.rationals(4, {{20, 1}, {15, 1}, {0, 1}}, 10),
       b.byteField(1, 2, 'S'), b.byteField(3, 2, 'W'), b.rationals(6, {{120, 2}}), b.byteField(5, 1, 1),
       b.rationals(11, {{3, 2}})});
  exif::EXIFInfo info;
  ASSERT_EQ(exif::kParseSuccess, parse(info, jpegWith(seg)));
  EXPECT_EQ("desc", info.imageDescription);
  EXPECT_EQ("Maker", info.make);
  EXPECT_EQ("Model X", info.model);
  EXPECT_EQ(5, info.orientation);
  EXPECT_EQ(8, info.bitsPerSample);
  EXPECT_EQ("soft", info.software);
  EXPECT_EQ("2024:01:02 03:04:05", info.dateTime);
  EXPECT_EQ("(c) me", info.copyright);
  EXPECT_EQ("2024:01:01 10:00:00", info.dateTimeOriginal);
  EXPECT_EQ("2024:01:01 10:00:01", info.dateTimeDigitized);
  EXPECT_EQ("123", info.subSecTimeOriginal);
  // Rationals are read as numerator over denominator: 1/250, and 28/10 = 2.8.
  EXPECT_DOUBLE_EQ(1.0 / 250, info.exposureTime);
  EXPECT_DOUBLE_EQ(2.8, info.fNumber);
  EXPECT_EQ(2, info.exposureProgram);
  EXPECT_EQ(400, info.isoSpeed);
  EXPECT_DOUBLE_EQ(8.0, info.shutterSpeed);
  EXPECT_DOUBLE_EQ(1.0 / 3, info.exposureBias);
  EXPECT_DOUBLE_EQ(0.0, info.subjectDistance);  // denominator 0
  EXPECT_DOUBLE_EQ(50.0, info.focalLength);
  EXPECT_EQ(5, info.meteringMode);
  // 0x19 is binary 11001: bit 0 is set, bits 1-2 are zero, and bits 3-4 are both set, giving mode
  // 3.
  EXPECT_TRUE(info.flashUsed);           // 0x19: bit 0
  EXPECT_EQ(0, info.flashReturnedLight);  // bits 1-2
  EXPECT_EQ(3, info.flashMode);           // bits 3-4
  EXPECT_EQ(4000u, info.imageWidth);
  EXPECT_EQ(3000u, info.imageHeight);
  EXPECT_EQ(35, info.focalLength35mm);
  EXPECT_DOUBLE_EQ(24.0, info.lens.focalLengthMin);
  EXPECT_DOUBLE_EQ(70.0, info.lens.focalLengthMax);
  EXPECT_DOUBLE_EQ(0.0, info.lens.fStopMin);  // only two values present
  EXPECT_DOUBLE_EQ(0.0, info.lens.fStopMax);
  EXPECT_DOUBLE_EQ(3000.0, info.lens.focalPlaneXResolution);
  EXPECT_DOUBLE_EQ(2000.0, info.lens.focalPlaneYResolution);
  EXPECT_EQ(2, info.lens.focalPlaneResolutionUnit);
  EXPECT_EQ("LensCo", info.lens.make);
  EXPECT_EQ("Zoom 24-70", info.lens.model);
  EXPECT_EQ('S', info.geo.latComponents.direction);
  EXPECT_EQ('W', info.geo.lonComponents.direction);
  // 10 degrees 30 minutes 36 seconds, negative because the reference letter is S.
  EXPECT_DOUBLE_EQ(-(10 + 30 / 60.0 + 36 / 3600.0), info.geo.latitude);
  EXPECT_DOUBLE_EQ(-(20 + 15 / 60.0), info.geo.longitude);
  // Altitude 120/2 = 60, negated because the altitude reference byte is 1.
  EXPECT_DOUBLE_EQ(-60.0, info.geo.altitude);
  // The DOP value is 3/2.
  EXPECT_DOUBLE_EQ(1.5, info.geo.dop);

  // As checked here, clear empties the strings, zeroes the numbers and puts '?' back in the GPS
  // directions.
  info.clear();
  EXPECT_TRUE(info.make.empty());
  EXPECT_EQ(0, info.orientation);
  EXPECT_EQ('?', info.geo.latComponents.direction);
}

TEST(EXIFInfo, GpsDirectoryOutsideTheDataEndsTheWalkQuietly) {
  ExifBuilder b(false);
  Bytes seg = b.segment({b.shorts(0x0112, {6})}, {}, {b.byteField(1, 2, 'N')});
  // IFD0 has two entries: orientation and the GPS pointer; patch the pointer's value field.
  const size_t gpsField = 6 + 8 + 2 + 12 + 8;
  // In big-endian order this is the offset's high byte, so the GPS directory lies far outside the
  // data.
  seg[gpsField] = 0x7F;
  exif::EXIFInfo info;
  // A bad GPS pointer ends the walk without failing the parse. IFD0's orientation is kept, and the
  // GPS fields keep their defaults.
  EXPECT_EQ(exif::kParseSuccess, parse(info, jpegWith(seg)));
  EXPECT_EQ(6, info.orientation);
  EXPECT_EQ('?', info.geo.latComponents.direction);
}

TEST(EXIFInfo, ParseFromStringAndSegment) {
  ExifBuilder b(true);
  const Bytes seg = b.segment({b.shorts(0x0112, {7})});
  exif::EXIFInfo info;
  // parseFromEXIFSegment takes the segment alone, starting at the Exif header, with no JPEG
  // framing.
  EXPECT_EQ(0, info.parseFromEXIFSegment(seg.data(), static_cast<unsigned>(seg.size())));
  EXPECT_EQ(7, info.orientation);
  const Bytes jpeg = jpegWith(seg);
  exif::EXIFInfo fromText;
  // The std::string overload parses the same bytes as the pointer form.
  EXPECT_EQ(0, fromText.parseFrom(std::string(jpeg.begin(), jpeg.end())));
  EXPECT_EQ(7, fromText.orientation);
  // 13 bytes hold the Exif header but end inside the 8-byte TIFF header, so the parse reports
  // corrupt data.
  EXPECT_EQ(exif::kParseCorrupt, info.parseFromEXIFSegment(seg.data(), 13));
  // 5 bytes are shorter than the Exif header, so the parse reports no EXIF.
  EXPECT_EQ(exif::kParseNoExif, info.parseFromEXIFSegment(seg.data(), 5));
}
