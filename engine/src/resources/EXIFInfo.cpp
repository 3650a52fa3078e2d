/*
 * Extracts camera, lens and GPS metadata from a JPEG held in memory. parseFrom walks the marker
 * segments to the first APP1 that starts with the Exif header, then parseFromEXIFSegment reads the
 * TIFF byte order, walks IFD0, and follows the EXIF and GPS sub-directory offsets that IFD0
 * supplied. BlockReader does reads in the block's byte order, and callers check them with fits
 * first. decodeEntry turns each 12-byte directory entry into an Entry, and the store functions
 * copy recognised tags into EXIFInfo fields. Every offset found in the data counts from the TIFF
 * header, 6 bytes into the block.
 */
#include "resources/EXIFInfo.h"

#include <cstring>

namespace exif {
namespace {

// The TIFF header starts after "Exif\0\0"; every offset inside the block counts from it.
constexpr uint64_t kTiffStart = 6;

enum Format : uint16_t {
  kByte = 1,
  kAscii = 2,
  kShort = 3,
  kLong = 4,
  kRational = 5,
  kUndefined = 7,
  kSLong = 9,
  kSRational = 10,
};

// Bytes per value of a format. A result of 0 marks an unknown format, and decodeEntry rejects that
// entry.
unsigned formatSize(uint16_t format) {
  switch (format) {
    case kByte:
    case kAscii:
    case kUndefined:
      return 1;
    case kShort:
      return 2;
    case kLong:
    case kSLong:
      return 4;
    case kRational:
    case kSRational:
      return 8;
    default:
      return 0;  // invalid format
  }
}

// Bounds-checked reads in the block's byte order.
class BlockReader {
 public:
  BlockReader(const unsigned char* data, uint64_t length, bool littleEndian)
      : data_(data), length_(length), little_(littleEndian) {}

  uint64_t length() const { return length_; }
  // Checking offset first and then comparing size against length - offset keeps the test free of
  // overflow. With length 100, offset 98 and size 4 the check fails, and offset 100 with size 0
  // passes.
  bool fits(uint64_t offset, uint64_t size) const { return offset <= length_ && size <= length_ - offset; }
  const unsigned char* at(uint64_t offset) const { return data_ + offset; }

  // Reads here and in u32 are not bounds-checked. Every caller must first prove the bytes lie
  // inside the block, through fits or directoryCount.
  uint16_t u16(uint64_t offset) const {
    const unsigned char* p = data_ + offset;
    return little_ ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : static_cast<uint16_t>((p[0] << 8) | p[1]);
  }
  uint32_t u32(uint64_t offset) const {
    const unsigned char* p = data_ + offset;
    if (little_) {
      return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
             (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
  }
  // Numerator / denominator of two unsigned 32-bit numbers; 0 for a zero denominator.
  double rational(uint64_t offset) const {
    const uint32_t num = u32(offset);
    const uint32_t den = u32(offset + 4);
    // For example, 1 over 250 gives 0.004.
    return den == 0 ? 0.0 : static_cast<double>(num) / static_cast<double>(den);
  }

 private:
  const unsigned char* data_;
  uint64_t length_;
  bool little_;
};

// One decoded directory entry of IFD0 or the EXIF sub-directory.
struct Entry {
  uint16_t tag = 0;
  uint16_t format = 0;
  uint32_t count = 0;       // number of values usable (0 when the entry carries none)
  uint32_t valueField = 0;  // the raw 32-bit value field
  uint64_t valueStart = 0;  // where the values start within the block
  std::string text;         // ASCII value without its terminating zero
};

bool decodeEntry(const BlockReader& r, uint64_t pos, Entry& e) {
  if (!r.fits(pos, 12)) return false;
  e.tag = r.u16(pos);
  e.format = r.u16(pos + 2);
  e.count = r.u32(pos + 4);
  e.valueField = r.u32(pos + 8);
  const unsigned size = formatSize(e.format);
  if (size == 0) return false;
  // A 32-bit count times at most 8 bytes cannot overflow 64 bits, so the fits check below sees the
  // true size.
  const uint64_t total = static_cast<uint64_t>(e.count) * size;
  // Values of up to 4 bytes sit in the entry's own value field at pos + 8, and larger ones sit at
  // a TIFF-relative offset. One SHORT (2 bytes) is read inline. Twenty ASCII bytes are read at 6 +
  // valueField.
  e.valueStart = total <= 4 ? pos + 8 : kTiffStart + e.valueField;
  if (!r.fits(e.valueStart, total)) return false;
  if (e.format == kUndefined || e.format == kSLong || e.format == kSRational) {
    // Zeroing the count keeps these formats from counting as usable values, while the entry itself
    // still decodes.
    e.count = 0;  // kept nowhere
  } else if (e.format == kAscii) {
    e.text.assign(reinterpret_cast<const char*>(r.at(e.valueStart)), total);
    // Only one trailing zero is dropped. A string that is empty after that rejects the entry, so
    // an empty value never overwrites a field.
    if (!e.text.empty() && e.text.back() == '\0') e.text.pop_back();
    if (e.text.empty()) return false;
  }
  return true;
}

bool isShort(const Entry& e) { return e.format == kShort && e.count >= 1; }
bool isRational(const Entry& e) { return e.format == kRational && e.count >= 1; }
bool isAscii(const Entry& e) { return e.format == kAscii; }

// Checks a directory at `offset` (relative to the TIFF header) and returns its entry count.
// -1: the count field lies outside; -2: the entries or the next-directory link run past the end.
int64_t directoryCount(const BlockReader& r, uint64_t offset) {
  const uint64_t countPos = kTiffStart + offset;
  if (!r.fits(countPos, 2)) return -1;
  const uint16_t count = r.u16(countPos);
  // Each entry takes 12 bytes, followed by a 4-byte link to the next directory. A count of 3 needs
  // 40 bytes after the count field.
  if (!r.fits(countPos + 2, static_cast<uint64_t>(count) * 12 + 4)) return -2;
  return count;
}

struct SubDirs {
  bool hasExif = false;
  uint32_t exifOffset = 0;
  bool hasGps = false;
  uint32_t gpsOffset = 0;
};

void storeIfd0(EXIFInfo& info, const BlockReader& r, const Entry& e, SubDirs& sub) {
  switch (e.tag) {
    case 0x010E: if (isAscii(e)) info.imageDescription = e.text; break;
    case 0x010F: if (isAscii(e)) info.make = e.text; break;
    case 0x0110: if (isAscii(e)) info.model = e.text; break;
    case 0x0112: if (isShort(e)) info.orientation = r.u16(e.valueStart); break;
    case 0x0102: if (isShort(e)) info.bitsPerSample = r.u16(e.valueStart); break;
    case 0x0131: if (isAscii(e)) info.software = e.text; break;
    case 0x0132: if (isAscii(e)) info.dateTime = e.text; break;
    case 0x8298: if (isAscii(e)) info.copyright = e.text; break;
    // Sub-directory offsets come from the raw value field whatever the entry's format. They are
    // followed only after all of IFD0 is read, so the place of the link in IFD0 does not matter.
    case 0x8769: sub.hasExif = true; sub.exifOffset = e.valueField; break;
    case 0x8825: sub.hasGps = true; sub.gpsOffset = e.valueField; break;
    default: break;
  }
}

// Image width and height may be stored as either SHORT or LONG, so the value is read at the width
// its format has.
uint32_t firstShortOrLong(const BlockReader& r, const Entry& e) {
  return e.format == kShort ? r.u16(e.valueStart) : r.u32(e.valueStart);
}

void storeExif(EXIFInfo& info, const BlockReader& r, const Entry& e) {
  switch (e.tag) {
    case 0x9003: if (isAscii(e)) info.dateTimeOriginal = e.text; break;
    case 0x9004: if (isAscii(e)) info.dateTimeDigitized = e.text; break;
    case 0x9291: if (isAscii(e)) info.subSecTimeOriginal = e.text; break;
    case 0x829A: if (isRational(e)) info.exposureTime = r.rational(e.valueStart); break;
    case 0x829D: if (isRational(e)) info.fNumber = r.rational(e.valueStart); break;
    case 0x8822: if (isShort(e)) info.exposureProgram = r.u16(e.valueStart); break;
    case 0x8827: if (isShort(e)) info.isoSpeed = r.u16(e.valueStart); break;
    case 0x9201: if (isRational(e)) info.shutterSpeed = r.rational(e.valueStart); break;
    case 0x9204: if (isRational(e)) info.exposureBias = r.rational(e.valueStart); break;
    case 0x9206: if (isRational(e)) info.subjectDistance = r.rational(e.valueStart); break;
    case 0x920A: if (isRational(e)) info.focalLength = r.rational(e.valueStart); break;
    case 0x9207: if (isShort(e)) info.meteringMode = r.u16(e.valueStart); break;
    case 0x9209:
      if (isShort(e)) {
        const uint16_t flash = r.u16(e.valueStart);
        // Bit 0 says the flash fired, bits 1-2 give returned light and bits 3-4 give the mode. For
        // 0x19: used is true, returned light is 0 and mode is 3.
        info.flashUsed = (flash & 1) != 0;
        info.flashReturnedLight = (flash >> 1) & 3;
        info.flashMode = (flash >> 3) & 3;
      }
      break;
    case 0xA002:
      if ((e.format == kShort || e.format == kLong) && e.count >= 1) info.imageWidth = firstShortOrLong(r, e);
      break;
    case 0xA003:
      if ((e.format == kShort || e.format == kLong) && e.count >= 1) info.imageHeight = firstShortOrLong(r, e);
      break;
    case 0xA405: if (isShort(e)) info.focalLength35mm = r.u16(e.valueStart); break;
    case 0xA432:
      if (isRational(e)) {
        double* targets[] = {&info.lens.focalLengthMin, &info.lens.focalLengthMax, &info.lens.fStopMin,
                             &info.lens.fStopMax};
        // Rationals lie 8 bytes apart. decodeEntry already checked that count * 8 bytes fit, and
        // an entry with fewer than four fills only the leading targets.
        for (uint32_t i = 0; i < e.count && i < 4; ++i) *targets[i] = r.rational(e.valueStart + 8ull * i);
      }
      break;
    case 0xA20E: if (isRational(e)) info.lens.focalPlaneXResolution = r.rational(e.valueStart); break;
    case 0xA20F: if (isRational(e)) info.lens.focalPlaneYResolution = r.rational(e.valueStart); break;
    case 0xA210: if (isShort(e)) info.lens.focalPlaneResolutionUnit = r.u16(e.valueStart); break;
    case 0xA433: if (isAscii(e)) info.lens.make = e.text; break;
    case 0xA434: if (isAscii(e)) info.lens.model = e.text; break;
    default: break;
  }
}

bool isAnyRational(uint16_t format) { return format == kRational || format == kSRational; }

// Reads three rationals (degrees, minutes, seconds) at the entry's offset.
bool readCoordinate(const BlockReader& r, uint16_t format, uint32_t count, uint32_t valueField,
                    EXIFInfo::GeoComponents& out) {
  // Three rationals take 24 bytes, more than the inline field holds, so the values are always read
  // at the TIFF-relative offset.
  if (!isAnyRational(format) || count != 3) return false;
  const uint64_t start = kTiffStart + valueField;
  if (!r.fits(start, 24)) return false;
  out.degrees = r.rational(start);
  out.minutes = r.rational(start + 8);
  out.seconds = r.rational(start + 16);
  return true;
}

bool readOneRational(const BlockReader& r, uint16_t format, uint32_t count, uint32_t valueField, double& out) {
  if (!isAnyRational(format) || count < 1) return false;
  const uint64_t start = kTiffStart + valueField;
  if (!r.fits(start, 8)) return false;
  out = r.rational(start);
  return true;
}

char referenceLetter(const BlockReader& r, uint64_t entryPos) {
  // The reference letter is the first byte of the inline value field, which directoryCount has
  // already bounded. A zero byte becomes '?'.
  const char c = static_cast<char>(*r.at(entryPos + 8));
  return c == 0 ? '?' : c;
}

double decimalDegrees(const EXIFInfo::GeoComponents& c) {
  // For example, 48 degrees, 51 minutes and 30 seconds gives 48 + 0.85 + 0.008333, which is
  // 48.858333.
  return c.degrees + c.minutes / 60.0 + c.seconds / 3600.0;
}

// Entries are read raw here, without decodeEntry. directoryCount has bounded the entry bytes, and
// readCoordinate and readOneRational check their value offsets with fits.
void readGps(EXIFInfo& info, const BlockReader& r, uint64_t firstEntry, int64_t count) {
  bool hasLat = false, hasLon = false, hasAltitude = false;
  for (int64_t i = 0; i < count; ++i) {
    const uint64_t pos = firstEntry + 12ull * static_cast<uint64_t>(i);
    const uint16_t tag = r.u16(pos);
    const uint16_t format = r.u16(pos + 2);
    const uint32_t n = r.u32(pos + 4);
    const uint32_t field = r.u32(pos + 8);
    switch (tag) {
      case 1: info.geo.latComponents.direction = referenceLetter(r, pos); break;
      // Once one coordinate entry has read well, the flag stays true through later failing
      // entries. A later good entry overwrites the components.
      case 2: hasLat = readCoordinate(r, format, n, field, info.geo.latComponents) || hasLat; break;
      case 3: info.geo.lonComponents.direction = referenceLetter(r, pos); break;
      case 4: hasLon = readCoordinate(r, format, n, field, info.geo.lonComponents) || hasLon; break;
      case 5: info.geo.altitudeRef = static_cast<char>(*r.at(pos + 8)); break;
      case 6: hasAltitude = readOneRational(r, format, n, field, info.geo.altitude) || hasAltitude; break;
      case 11: readOneRational(r, format, n, field, info.geo.dop); break;
      default: break;
    }
  }
  // The sign is applied once all entries are read, so the order of reference and value does not matter.
  if (hasLat) {
    info.geo.latitude = decimalDegrees(info.geo.latComponents);
    if (info.geo.latComponents.direction == 'S') info.geo.latitude = -info.geo.latitude;
  }
  if (hasLon) {
    info.geo.longitude = decimalDegrees(info.geo.lonComponents);
    if (info.geo.lonComponents.direction == 'W') info.geo.longitude = -info.geo.longitude;
  }
  // An altitude reference byte of 1 makes the altitude negative. Without a readable altitude, the
  // reference is ignored.
  if (hasAltitude && info.geo.altitudeRef == 1) info.geo.altitude = -info.geo.altitude;
}

}  // namespace

// Assigning a default-constructed object returns every member to its in-class initialiser,
// including the '?' reference letters.
void EXIFInfo::clear() { *this = EXIFInfo(); }

int EXIFInfo::parseFrom(const std::string& text) {
  return parseFrom(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()));
}

int EXIFInfo::parseFrom(const unsigned char* data, unsigned length) {
  // At least the start-of-image marker and 2 more bytes are required.
  if (data == nullptr || length < 4 || data[0] != 0xFF || data[1] != 0xD8) return kParseNotJpeg;
  // Ignore whatever follows the end-of-image marker.
  while (length > 2 && !(data[length - 2] == 0xFF && data[length - 1] == 0xD9)) --length;
  if (length <= 2) return kParseNotJpeg;
  // Earlier results are wiped only here. Calling parseFromEXIFSegment directly leaves fields that
  // the block does not set as they were.
  clear();

  // Walk the marker segments up to the first scan: XMP and other APP1 segments may come before
  // the Exif one, so the first APP1 whose payload starts with "Exif\0\0" is taken.
  static const unsigned char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
  uint64_t pos = 2;
  uint64_t start = 0;
  for (;;) {
    while (pos < length && data[pos] != 0xFF) ++pos;  // stray bytes between segments
    while (pos < length && data[pos] == 0xFF) ++pos;  // fill bytes before the marker code
    if (pos >= length) return kParseNoExif;
    const unsigned char marker = data[pos++];
    if (marker == 0xD9 || marker == 0xDA) return kParseNoExif;  // end of image, start of scan
    // These markers carry no length field. 0x00 follows a data FF byte, and D0-D8 are the restart
    // and start-of-image markers, so scanning resumes at the next FF.
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length field
    if (pos + 2 > length) return kParseNoExif;
    // The big-endian length counts its own two bytes, so the next segment starts at pos +
    // segmentLength. A 16-byte APP0 at pos 4 leads to pos 20.
    const uint64_t segmentLength = (static_cast<uint64_t>(data[pos]) << 8) | data[pos + 1];
    const bool exif = marker == 0xE1 && pos + 2 + sizeof(kExifHeader) <= length &&
                      std::memcmp(data + pos + 2, kExifHeader, sizeof(kExifHeader)) == 0;
    if (exif) {
      // 16 is the smallest useful Exif payload: 2 length bytes, the 6-byte Exif header and the
      // 8-byte TIFF header.
      if (segmentLength < 16 || pos + segmentLength > length) return kParseCorrupt;
      // The block handed on starts at "Exif", right after the two length bytes.
      start = pos + 2;
      break;
    }
    // A length below 2 would move pos backwards or leave it in place, so the scan stops there.
    if (segmentLength < 2) return kParseNoExif;
    pos += segmentLength;
  }
  // Everything from the Exif header to the end-of-image marker is passed on, not just the
  // segment's declared length.
  return parseFromEXIFSegment(data + start, static_cast<unsigned>(length - start));
}

int EXIFInfo::parseFromEXIFSegment(const unsigned char* data, unsigned length) {
  static const unsigned char kHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
  if (data == nullptr || length < 6 || std::memcmp(data, kHeader, 6) != 0) return kParseNoExif;
  // 14 bytes hold the 6-byte header plus the TIFF header: byte order, the value 42 and the IFD0
  // offset.
  if (length < 14) return kParseCorrupt;
  bool little;
  if (data[6] == 'I' && data[7] == 'I') {
    little = true;
  } else if (data[6] == 'M' && data[7] == 'M') {
    little = false;
  } else {
    return kParseUnknownByteOrder;
  }
  // byteAlign is set here, before the header checks below, so it keeps the detected order even
  // when the parse fails later.
  byteAlign = little ? 1 : 0;
  const BlockReader r(data, length, little);
  // 42 after the byte-order mark must read correctly in the chosen order. Otherwise the block
  // counts as corrupt.
  if (r.u16(8) != 42) return kParseCorrupt;

  const uint32_t ifd0 = r.u32(10);
  const int64_t ifd0Count = directoryCount(r, ifd0);
  // IFD0 must be complete. Either failure, a missing count field or entries that overrun the end,
  // rejects the whole block.
  if (ifd0Count < 0) return kParseCorrupt;

  SubDirs sub;
  const uint64_t ifd0Entries = kTiffStart + ifd0 + 2;
  for (int64_t i = 0; i < ifd0Count; ++i) {
    Entry e;
    // An entry that fails to decode is skipped on its own, and the rest of the directory is still
    // read.
    if (decodeEntry(r, ifd0Entries + 12ull * static_cast<uint64_t>(i), e)) storeIfd0(*this, r, e, sub);
  }

  if (sub.hasExif) {
    const int64_t count = directoryCount(r, sub.exifOffset);
    // A count of -1, where the count field lies outside, skips the loop and the parse goes on.
    // Only entries that overrun the end make it corrupt.
    if (count == -2) return kParseCorrupt;
    const uint64_t first = kTiffStart + sub.exifOffset + 2;
    for (int64_t i = 0; i < count; ++i) {
      Entry e;
      if (decodeEntry(r, first + 12ull * static_cast<uint64_t>(i), e)) storeExif(*this, r, e);
    }
  }

  if (sub.hasGps) {
    const int64_t count = directoryCount(r, sub.gpsOffset);
    // A GPS count field outside the block ends the parse as a success, keeping every value read so
    // far.
    if (count == -1) return kParseSuccess;
    if (count == -2) return kParseCorrupt;
    readGps(*this, r, kTiffStart + sub.gpsOffset + 2, count);
  }
  return kParseSuccess;
}

}  // namespace exif
