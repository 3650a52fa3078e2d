/*
 * Decodes the overlay's embedded PNGs into pixel maps and owns the results. load() first frees any
 * earlier set. It then decodes indices 0 to 4 into the cursor slots and index 5 into the laser,
 * logging a failure only when an image source was made. Lookups return the owned pointers without
 * passing ownership. release(), which the destructor also runs, frees them and nulls every slot.
 */
#include "ohos/OrvaneCursorPictures.h"

#include "foundation/LogMessage.h"
#include "multimedia/image_framework/image/image_source_native.h"
#include "multimedia/image_framework/image/pixelmap_native.h"
#include "ohos/OrvaneCursorPictureData.h"

namespace {

// Decodes one embedded PNG. Returns the decoder's code (IMAGE_SUCCESS with a picture in `out`);
// a source that cannot be created gives no picture and no error report.
Image_ErrorCode decodePicture(int index, OH_PixelmapNative*& out, bool& sourceMade) {
  // Both outputs are reset first, because load() reuses one sourceMade flag across all six calls.
  out = nullptr;
  sourceMade = false;
  const OrvaneEmbeddedPicture picture = orvaneEmbeddedPicture(index);
  OH_ImageSourceNative* source = nullptr;
  // Missing data or a source that cannot be made returns IMAGE_SUCCESS with no picture and
  // sourceMade false, so load() logs nothing and the slot stays null.
  if (picture.data == nullptr ||
      OH_ImageSourceNative_CreateFromData(const_cast<uint8_t*>(picture.data), picture.size, &source) != IMAGE_SUCCESS ||
      source == nullptr)
    return IMAGE_SUCCESS;
  sourceMade = true;
  OH_DecodingOptions* options = nullptr;
  Image_ErrorCode code = OH_DecodingOptions_Create(&options);
  // The pixel map is tried only when the options were made; the code of whichever step failed
  // first is returned.
  if (code == IMAGE_SUCCESS) code = OH_ImageSourceNative_CreatePixelmap(source, options, &out);
  // A partial result is freed, so out is null whenever the code is not IMAGE_SUCCESS.
  if (code != IMAGE_SUCCESS && out != nullptr) {
    OH_PixelmapNative_Release(out);
    out = nullptr;
  }
  if (options != nullptr) OH_DecodingOptions_Release(options);
  // The source and the options go on every path that made them; the decoded pixel map is kept
  // after its source is released.
  OH_ImageSourceNative_Release(source);
  return code;
}

}  // namespace

OrvaneCursorPictures::~OrvaneCursorPictures() { release(); }

void OrvaneCursorPictures::load() {
  release();
  bool sourceMade = false;
  for (int type = 1; type <= 5; ++type) {
    // Cursor type t lands in slot t - 1; for example, type 3 decodes index 2 into cursors_[2].
    const Image_ErrorCode code = decodePicture(type - 1, cursors_[type - 1], sourceMade);
    if (sourceMade && code != IMAGE_SUCCESS)
      ORVANE_LOG(LS_ERROR) << "create cursor pixelmap failed " << code << ", index " << type;
  }
  const Image_ErrorCode code = decodePicture(5, laser_, sourceMade);
  if (sourceMade && code != IMAGE_SUCCESS) ORVANE_LOG(LS_ERROR) << "create laser pixelmap failed " << code;
  ORVANE_LOG(LS_INFO) << "initCursorBitmap end";
}

void OrvaneCursorPictures::release() {
  for (OH_PixelmapNative*& picture : cursors_) {
    if (picture != nullptr) OH_PixelmapNative_Release(picture);
    picture = nullptr;
  }
  if (laser_ != nullptr) OH_PixelmapNative_Release(laser_);
  laser_ = nullptr;
}

OH_PixelmapNative* OrvaneCursorPictures::cursor(uint32_t type) const {
  // The type is unsigned, so only 0 and values above 5 fall outside and give null.
  return type >= 1 && type <= 5 ? cursors_[type - 1] : nullptr;
}

OrvaneCursorPictures::Hotspot OrvaneCursorPictures::hotspot(uint32_t type) {
  switch (type) {
    case kOrvaneCursorDraw:
    case kOrvaneCursorErase:
    // (0, 24) is the bottom-left corner of a 24 by 24 picture; the select and polygon hotspot (12,
    // 12) is its centre.
    case kOrvaneCursorText: return {0, 24};
    case kOrvaneCursorSelect:
    case kOrvaneCursorPolygon: return {12, 12};
    default: return {};
  }
}
