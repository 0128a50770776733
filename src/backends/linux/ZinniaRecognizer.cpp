#include "backends/linux/ZinniaRecognizer.h"

#include <zinnia.h>

#include <algorithm>

#include "backends/linux/BackgroundRecognizerContext.h"
#include "backends/linux/StrokeSegmentation.h"

namespace vd {

namespace {

// The square each character is scaled into, in the model's units. The
// model knows characters that fill it.
constexpr int kCanvas = 1000;
// Empty space kept round a character, as a writing box has.
constexpr double kMargin = 0.3;

}  // namespace

// One loaded model. Zinnia's recogniser is not documented as safe for
// concurrent use: classifications are serialised.
class TZinniaModel {
 public:
  TZinniaModel() : recognizer_(zinnia_recognizer_new()), character_(zinnia_character_new()) {}
  ~TZinniaModel() {
    zinnia_character_destroy(character_);
    zinnia_recognizer_destroy(recognizer_);
  }
  TZinniaModel(const TZinniaModel&) = delete;
  TZinniaModel& operator=(const TZinniaModel&) = delete;

  bool Open(const std::string& path) { return zinnia_recognizer_open(recognizer_, path.c_str()) != 0; }

  // Each character of the ink, left to right.
  std::string Recognize(const TInkStrokes& strokes) {
    std::vector<size_t> all;
    for (size_t i = 0; i < strokes.size(); ++i) {
      if (!strokes[i].empty()) all.push_back(i);
    }
    const TInkBox line = BoxOf(strokes, all);
    std::string text;
    for (const std::vector<size_t>& character : SegmentCharacters(strokes)) {
      text += Classify(strokes, character, line);
    }
    return text;
  }

 private:
  // The best candidate for the strokes at indices, placed in a square of the
  // line's height round their centre so a small or flat character keeps its
  // size and place; empty when there is none.
  std::string Classify(const TInkStrokes& strokes, const std::vector<size_t>& indices, const TInkBox& line) {
    const TInkBox box = BoxOf(strokes, indices);
    const double side = std::max({line.Height(), box.Width(), box.Height(), 1});
    const double left = (box.Left + box.Right) / 2.0 - side / 2;
    const double top = (line.Top + line.Bottom) / 2.0 - side / 2;
    const double scale = kCanvas / side;
    std::lock_guard lock(mutex_);
    zinnia_character_clear(character_);
    zinnia_character_set_width(character_, kCanvas);
    zinnia_character_set_height(character_, kCanvas);
    size_t id = 0;
    for (const size_t i : indices) {
      for (const TInkPoint& p : strokes[i]) {
        const int x = std::clamp(static_cast<int>((p.X - left) * scale), 0, kCanvas);
        const int y = std::clamp(static_cast<int>((p.Y - top) * scale), 0, kCanvas);
        zinnia_character_add(character_, id, x, y);
      }
      ++id;
    }
    zinnia_result_t* result = zinnia_recognizer_classify(recognizer_, character_, 1);
    if (result == nullptr) return {};
    std::string best = zinnia_result_size(result) > 0 ? zinnia_result_value(result, 0) : "";
    zinnia_result_destroy(result);
    return best;
  }

  std::mutex mutex_;
  zinnia_recognizer_t* recognizer_;
  zinnia_character_t* character_;
};

ZinniaRecognizer::ZinniaRecognizer(EventLoop& loop, std::string modelPath)
    : loop_(loop), modelPath_(std::move(modelPath)) {}

ZinniaRecognizer::~ZinniaRecognizer() = default;

std::shared_ptr<TZinniaModel> ZinniaRecognizer::Load() {
  std::lock_guard lock(mutex_);
  if (model_ || loadFailed_) return model_;
  auto model = std::make_shared<TZinniaModel>();
  if (model->Open(modelPath_)) {
    model_ = std::move(model);
  } else {
    loadFailed_ = true;
  }
  return model_;
}

std::unique_ptr<InkRecognizerContext> ZinniaRecognizer::CreateRecognizerContext() {
  std::shared_ptr<TZinniaModel> model = Load();
  if (!model) return nullptr;
  return std::make_unique<TBackgroundRecognizerContext>(
      loop_, [model](const TInkStrokes& strokes) { return model->Recognize(strokes); });
}

std::string ZinniaRecognizer::Recognize(const TInkStrokes& strokes) {
  const std::shared_ptr<TZinniaModel> model = Load();
  return model ? model->Recognize(strokes) : std::string();
}

}  // namespace vd
