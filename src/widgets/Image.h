#pragma once
// A picture control: an image file scaled to its bounds, with a canvas on top
// that the window draws into (lines drawn with the mouse, fills). Clearing
// drops both.

#include <cstdint>
#include <functional>
#include <string>

#include "widgets/Control.h"

namespace vd {

class TImage : public TControl {
 public:
  using TControl::TControl;
  TControlKind Kind() const override { return TControlKind::Image; }

  const std::string& PictureFile() const { return pictureFile_; }
  void SetPictureFile(const std::string& path);
  // Drops the picture and everything drawn on the canvas.
  void ClearPicture();
  // Draws on the image's canvas; the view repaints afterwards. The canvas
  // keeps its pen, brush and pen position between calls.
  void Draw(const std::function<void(TCanvas&)>& draw);
  const TCanvas& Canvas() const { return canvas_; }
  // Changes when the picture is replaced or dropped: what was drawn before is
  // gone. Between changes the canvas only grows, so a view may draw just the
  // commands it has not drawn yet.
  uint32_t Generation() const { return generation_; }

  bool OwnerDrawn() const override { return true; }
  void Paint(TCanvas& canvas) override;

 private:
  std::string pictureFile_;
  TCanvas canvas_;
  uint32_t generation_ = 0;
};

}  // namespace vd
