/*
 * Paints a picture file, then replays the image's own recorded drawing commands over it.
 */
#include "widgets/Image.h"

namespace vd {

void TImage::SetPictureFile(const std::string& path) {
  if (path == pictureFile_) return;
  pictureFile_ = path;
  ++generation_;
  Invalidate();
}

void TImage::ClearPicture() {
  // With nothing to clear, the generation stays and no repaint happens.
  if (pictureFile_.empty() && canvas_.Commands().empty()) return;
  pictureFile_.clear();
  canvas_.Clear();
  ++generation_;
  Invalidate();
}

void TImage::Draw(const std::function<void(TCanvas&)>& draw) {
  draw(canvas_);
  Invalidate();
}

void TImage::Paint(TCanvas& canvas) {
  if (!pictureFile_.empty()) canvas.DrawPicture({0, 0, Width(), Height()}, pictureFile_);
  for (const TDrawCommand& c : canvas_.Commands()) canvas.Replay(c);
}

}  // namespace vd
