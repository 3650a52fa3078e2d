/*
 * Draws one cached picture as a textured quad over a box. setImgData checks the image and holds
 * it, marking the texture stale. updatePoints normalises the box and drops the vertices. draw
 * binds the frame, and prepareDraw rebuilds the quad and (re)creates the texture. The first draw
 * after that locks the pixels and uploads them; clear destroys the texture and unlocks. One
 * recursive mutex guards all of this state, and it has to be recursive because draw and
 * prepareDraw lock it and call each other.
 */
#include "pictures/COvShapeDrawImg.h"

#include <algorithm>
#include <utility>

#include "foundation/LogMessage.h"

// The picture drawers' log lines: the engine's pattern under their own source name.
#define OV_IMG_LOG(sev)                                                                         \
  !LogMessage::Loggable(sev) ? (void)0                                                          \
                             : LogMessageVoidify() &                                            \
                                   LogMessage("src/OvShapeImg", __LINE__, sev, "Orvane").stream() \
                                       << "[Orvane] [" << static_cast<const void*>(this) << "] "

namespace {
// The only format type setImgData accepts; the upload assumes four bytes per pixel.
constexpr int32_t kRgbaType = 4;
}

// One (u,v) pair per corner in setupVertex's order: top-left (0,1), top-right (1,1), bottom-left
// (0,0), bottom-right (1,0).
COvShapeDrawImg::COvShapeDrawImg() : quadTexCoords_{0, 1, 1, 1, 0, 0, 1, 0} {}

COvShapeDrawImg::~COvShapeDrawImg() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  releaseImage();
}

void COvShapeDrawImg::releaseImage() {
  // The unlock names this drawer as owner, matching the lockData(this) made at upload time.
  if (image_) image_->unlockData(this);
  image_.reset();
}

bool COvShapeDrawImg::hasImage() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return image_ != nullptr;
}

bool COvShapeDrawImg::textureUploaded() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return textureUploaded_;
}

void COvShapeDrawImg::updatePoints(OvPoint s, OvPoint e) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // yHigh takes the larger y: s (10,5) and e (2,9) give left 2, yHigh 9, right 10, yLow 5.
  box_ = {std::min(s.x, e.x), std::max(s.y, e.y), std::max(s.x, e.x), std::min(s.y, e.y)};
  vertices_.clear();
  verticesValid_ = false;
}

bool COvShapeDrawImg::setupVertex() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  vertices_.clear();
  texCoords_.clear();
  // Corners go top-left, top-right, bottom-left, bottom-right, each with its matching pair from
  // quadTexCoords_.
  addPointWithCoord(box_.left, box_.yHigh, quadTexCoords_[0], quadTexCoords_[1]);
  addPointWithCoord(box_.right, box_.yHigh, quadTexCoords_[2], quadTexCoords_[3]);
  addPointWithCoord(box_.left, box_.yLow, quadTexCoords_[4], quadTexCoords_[5]);
  addPointWithCoord(box_.right, box_.yLow, quadTexCoords_[6], quadTexCoords_[7]);
  return true;
}

void COvShapeDrawImg::setImgData(std::shared_ptr<orvane::IOrvaneImage> image) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The old picture is released before any check, so a null or rejected image leaves the drawer
  // with none and draw does nothing.
  releaseImage();
  width_ = height_ = 0;
  textureUploaded_ = false;
  verticesValid_ = false;
  if (!image) return;
  const orvane::OvImgFormat fmt = image->format();
  if (fmt.type != kRgbaType) {
    // The texture upload reads four bytes a pixel: a picture of another layout is not held.
    OV_IMG_LOG(LS_ERROR) << "COvShapeDrawImg::setImgData only support RGBA now " << fmt.type;
    return;
  }
  // Rows must be packed with no padding: a picture 100 pixels wide needs a stride of exactly 400.
  if (fmt.width <= 0 || fmt.height <= 0 || fmt.stride != fmt.width * 4) {
    OV_IMG_LOG(LS_ERROR) << "COvShapeDrawImg::setImgData bad size " << fmt.width << "x" << fmt.height
                         << " stride " << fmt.stride;
    return;
  }
  image_ = std::move(image);
  width_ = static_cast<uint32_t>(fmt.width);
  height_ = static_cast<uint32_t>(fmt.height);
  OV_IMG_LOG(LS_INFO) << "COvShapeDrawImg::setImgData w=" << width_ << ",h=" << height_;
  // The next prepareDraw destroys the previous texture before creating one for the new size.
  textureStale_ = true;
}

bool COvShapeDrawImg::prepareDraw(bool force) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Unless forced, a valid quad skips the rebuild and texture creation.
  if (!force && verticesValid_) return true;
  if (!image_) return false;
  setupVertex();
  if (!setupDraw()) return false;  // no frame bound: nothing can be prepared yet
  auto* g = static_cast<IOvGraphicsDraw*>(frame_);
  if (textureStale_) {
    g->destroyTexture(vertexBuffer_);
    textureStale_ = false;
  }
  // Called on every rebuild, so a box change re-creates the texture along with the vertices.
  g->createTexture(vertexBuffer_, static_cast<int>(width_), static_cast<int>(height_));
  g->setVertexData(vertexBuffer_, vertices_, texCoords_);
  verticesValid_ = true;
  return true;
}

void COvShapeDrawImg::draw(void* frame) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  frame_ = frame;
  if (frame_ == nullptr || !prepareDraw(false)) return;
  auto* g = static_cast<IOvGraphicsDraw*>(frame_);
  // Pixels are uploaded once per texture; the lock taken here is held until clear, setImgData or
  // the destructor releases it.
  if (!textureUploaded_) {
    if (!image_) return;
    unsigned char** pixels = image_->lockData(this);
    // On a failed lock the flag stays false, so the next draw tries the upload again.
    if (pixels == nullptr || *pixels == nullptr) return;
    g->setTextureData(vertexBuffer_, static_cast<int>(width_), static_cast<int>(height_), *pixels);
    textureUploaded_ = true;
  }
  // Four vertices, the quad built by setupVertex.
  g->drawImgTexture(vertexBuffer_, 4, model_.get());
}

void COvShapeDrawImg::clear(void* frame) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  frame_ = frame;
  if (frame_ != nullptr) static_cast<IOvGraphicsDraw*>(frame_)->destroyTexture(vertexBuffer_);
  textureUploaded_ = false;
  // textureUploaded_ is false again, so the next draw locks and uploads afresh.
  if (image_) image_->unlockData(this);
  COvShapeDrawBase::clear(frame);
}
