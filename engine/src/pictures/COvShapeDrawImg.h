#pragma once
// Drawer of the picture shapes: the cached bitmap as a textured quad over a box in board
// coordinates. The pixels are locked in the cached image from their first upload until the drawer
// is cleared, given another picture or destroyed. Only RGBA pictures are drawn.
#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/COvShapeDrawBase.h"
#include "resources/IOrvaneImage.h"

class COvShapeDrawImg : public COvShapeDrawBase {
 public:
  COvShapeDrawImg();
  ~COvShapeDrawImg() override;

  void draw(void* frame) override;
  void clear(void* frame) override;
  void updatePoints(OvPoint start, OvPoint end) override;
  using COvShapeDrawBase::updatePoints;
  void setImgData(std::shared_ptr<orvane::IOrvaneImage> image) override;

  // The quad's four corners with their texture coordinates.
  virtual bool setupVertex();
  // Vertices and texture for the bound frame; false when there is nothing to draw.
  virtual bool prepareDraw(bool force);

  // Read access for the tests.
  bool hasImage();
  bool textureUploaded();

 protected:
  std::vector<float> quadTexCoords_;
  std::shared_ptr<orvane::IOrvaneImage> image_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  struct Box {
    float left = 0, yHigh = 0, right = 0, yLow = 0;
  } box_;
  bool textureUploaded_ = false;
  bool textureStale_ = false;

 private:
  void releaseImage();
};
