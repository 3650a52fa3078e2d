#pragma once
// The three lookup-table steps: whitening and rosy tone with tables built into the library, and
// the colour filter with a table file named by the host. They share one shader; "uniAlpha" blends
// between the input and the table colour. Tables are 512 × 512 pixels; a larger header is refused
// before anything is allocated. A step whose table cannot be loaded disables itself; a step runs
// only while |strength| > 0.01.
#include <string>

#include "component/RenderComponent.h"

namespace FennoBeauty {

class Image;

// Shared loading and drawing of a lookup-table step (not a step of its own).
class ColorTableComponent : public SpriteComponent {
 public:
  bool isEnabled() const override;
  float getStrength() const { return mStrength; }
  // Whether the table was loaded; a step whose table failed draws nothing.
  bool tableLoaded() const { return mTableLoaded; }
  // A loaded table step can fold into the pass before it, and take the ones after it into its own.
  const FoldableColor* foldableColor() const override;
  // Whether the step can run inside the pass before it: its table is loaded and it draws its quad
  // unflipped, so that it reads its input at the pixel it writes (the chain gives every step the
  // whole input as its rectangle).
  bool foldsIntoPreviousPass() const;

 protected:
  void setStrength(float strength);
  // Puts the table on unit 1 and builds the pipeline; `name` prefixes the failure messages.
  void loadTable(Image* image, bool decoded, const char* name, const std::string& path);

  float mStrength = 0;
  bool mTableLoaded = false;
};

class SkinWhiteningComponent : public ColorTableComponent {
  FB_DECLARE_CLASS(SkinWhiteningComponent, SpriteComponent)

 public:
  explicit SkinWhiteningComponent(const std::string& resPath) : mResPath(resPath) {}
  void onEngine() override;
  void setSkinWhitening(float strength) { setStrength(strength); }

 private:
  std::string mResPath;
};

class SkinRosyComponent : public ColorTableComponent {
  FB_DECLARE_CLASS(SkinRosyComponent, SpriteComponent)

 public:
  explicit SkinRosyComponent(const std::string& resPath) : mResPath(resPath) {}
  void onEngine() override;
  void setSkinRosy(float strength) { setStrength(strength); }

 private:
  std::string mResPath;
};

class SkinFilterComponent : public ColorTableComponent {
  FB_DECLARE_CLASS(SkinFilterComponent, SpriteComponent)

 public:
  explicit SkinFilterComponent(const std::string& lutPath) : mLutPath(lutPath) {}
  void onEngine() override;
  void setfactor(float strength) { setStrength(strength); }
  std::string getLutPath() const { return mLutPath; }

 private:
  std::string mLutPath = "None";
};

}  // namespace FennoBeauty
