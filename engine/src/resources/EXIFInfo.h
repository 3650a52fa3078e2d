// Reader of the EXIF block (APP1 segment) of a JPEG image held in memory.
#pragma once

#include <cstdint>
#include <string>

namespace exif {

// Result codes of the parse functions.
constexpr int kParseSuccess = 0;
constexpr int kParseNotJpeg = 1982;        // no FF D8 start or no FF D9 end marker
constexpr int kParseNoExif = 1983;         // no APP1 marker or no "Exif\0\0" header
constexpr int kParseUnknownByteOrder = 1984;
constexpr int kParseCorrupt = 1985;        // a length, offset or count points outside the data

// Camera and image values of one EXIF block. Strings start empty, numbers 0,
// GPS reference letters '?'.
class EXIFInfo {
 public:
  EXIFInfo() = default;  // every value starts cleared

  // Parses a whole JPEG file image.
  int parseFrom(const unsigned char* data, unsigned length);
  int parseFrom(const std::string& text);
  // Parses an APP1 payload that starts with "Exif" and two zero bytes.
  int parseFromEXIFSegment(const unsigned char* data, unsigned length);
  void clear();

  struct GeoComponents {
    double degrees = 0;
    double minutes = 0;
    double seconds = 0;
    char direction = '?';
  };
  struct Geolocation {
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
    char altitudeRef = 0;
    double dop = 0;  // dilution of precision
    GeoComponents latComponents;
    GeoComponents lonComponents;
  };
  struct Lens {
    double focalLengthMin = 0;
    double focalLengthMax = 0;
    double fStopMin = 0;
    double fStopMax = 0;
    double focalPlaneXResolution = 0;
    double focalPlaneYResolution = 0;
    uint16_t focalPlaneResolutionUnit = 0;
    std::string make;
    std::string model;
  };

  int byteAlign = 0;  // 0 big-endian "MM", 1 little-endian "II"
  std::string imageDescription;
  std::string make;
  std::string model;
  uint16_t orientation = 0;
  uint16_t bitsPerSample = 0;
  std::string software;
  std::string dateTime;
  std::string dateTimeOriginal;
  std::string dateTimeDigitized;
  std::string subSecTimeOriginal;
  std::string copyright;
  double exposureTime = 0;
  double fNumber = 0;
  uint16_t exposureProgram = 0;
  uint16_t isoSpeed = 0;
  double shutterSpeed = 0;
  double exposureBias = 0;
  double subjectDistance = 0;
  double focalLength = 0;
  uint16_t focalLength35mm = 0;
  bool flashUsed = false;
  uint16_t flashReturnedLight = 0;
  uint16_t flashMode = 0;
  uint16_t meteringMode = 0;
  uint32_t imageWidth = 0;
  uint32_t imageHeight = 0;
  Geolocation geo;
  Lens lens;
};

}  // namespace exif
