#include <filesystem>

#include "ProgramFixture.h"
#include "X11Screen.h"
#include "support/XTestInput.h"

namespace vd {
namespace {

// Where the pressure test lies in the panel's window.
constexpr int kBarX = 18 + 44 + 10, kBarTop = 221 + 1, kBarBottom = 221 + 216;  // pbPressure's middle
constexpr int kLabelLeft = 18 + 2, kLabelTop = 221 + 100, kLabelWidth = 38, kLabelHeight = 16;
constexpr int kChartLeft = 18 + 64, kChartTop = 221, kChartWidth = 281, kChartHeight = 217;
// The stroke, across the draw area clear of its button and notice.
constexpr int kStrokeLeft = 500, kStrokeY = 300, kStrokeStep = 10, kStrokeSteps = 27;

int Red(uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
int Green(uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }
bool Bluish(uint32_t c) { return Blue(c) - Red(c) > 100; }
bool TraceRed(uint32_t c) { return Red(c) > 200 && Green(c) < 80 && Blue(c) < 80; }

// The share of the bar that is filled, 0..1.
double BarFill(const TScreenPicture& shot) {
  int filled = 0;
  for (int y = kBarTop; y < kBarBottom; ++y) filled += Bluish(shot.At(kBarX, y));
  return static_cast<double>(filled) / (kBarBottom - kBarTop);
}
// How wide lblPressure's text is: "0" is a few pixels, "8192" four digits.
int LabelTextWidth(const TScreenPicture& shot) {
  int left = kLabelWidth, right = -1;
  for (int x = 0; x < kLabelWidth; ++x) {
    for (int y = 0; y < kLabelHeight; ++y) {
      const uint32_t c = shot.At(kLabelLeft + x, kLabelTop + y);
      if (Red(c) + Green(c) + Blue(c) < 300) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  return right < left ? 0 : right - left + 1;
}
// The trace's newest value, at the chart's right edge, is at its top edge.
bool TraceNewestAtTop(const TScreenPicture& shot) {
  for (int x = kChartLeft + kChartWidth - 8; x < kChartLeft + kChartWidth; ++x) {
    if (TraceRed(shot.At(x, kChartTop))) return true;
  }
  return false;
}
// How thick the ink is in a column of the draw area.
int InkThickness(const TScreenPicture& shot, int x) {
  int n = 0;
  for (int y = kStrokeY - 20; y < kStrokeY + 20; ++y) n += Bluish(shot.At(x, y));
  return n;
}
double MeanInkThickness(const TScreenPicture& shot, int fromX, int toX) {
  int sum = 0;
  for (int x = fromX; x < toX; ++x) sum += InkThickness(shot, x);
  return static_cast<double>(sum) / (toX - fromX);
}

// The program with the tablet found and its panel open.
class PressurePanel : public ProgramE2e {
 protected:
  void SetUp() override {
    ProgramE2e::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    StartTablet();
    StartProgram();
    ASSERT_TRUE(WaitForConnection(1));
    TX11Windows x11;
    const unsigned long main = x11.Find(pen::kMainWindowClass, pen::kMainWindowText);
    ASSERT_NE(main, 0u);
    x11.SendNumbered(main, 1124, 0, 0);
    ASSERT_TRUE(
        WaitUntil([&] { return (panel = x11.Find(kPanelClass, kPanelTitle)) != 0 && x11.Viewable(panel); }));
    screen = std::make_unique<TX11Screen>();
    input = std::make_unique<TXTestInput>();
    ASSERT_TRUE(input->Usable());
  }
  // The connection before the server it talks to.
  void TearDown() override {
    input.reset();
    screen.reset();
    ProgramE2e::TearDown();
  }

  // Sends the pen's reports at a pressure until the panel shows the
  // readout condition; what the panel shows then.
  TScreenPicture PenUntil(uint16_t pressure, const std::function<bool(const TScreenPicture&)>& shows) {
    TScreenPicture shot;
    WaitUntil([&] {
      emulator->Send("pen 2048 2048 " + std::to_string(pressure));
      shot = screen->Capture(panel);
      return !shot.Empty() && shows(shot);
    });
    return shot;
  }

  // On the panel's window, in its pixels.
  void MoveTo(int x, int y) {
    const std::optional<TScreenPoint> origin = input->Origin(panel);
    ASSERT_TRUE(origin);
    input->MoveTo({origin->X + x, origin->Y + y});
  }

  unsigned long panel = 0;
  std::unique_ptr<TX11Screen> screen;
  std::unique_ptr<TXTestInput> input;
};

TEST_F(PressurePanel, AStrokeOfRisingPressureShowsInTheReadoutAndDrawsInkAsWideAsThePressure) {
  // The pen hovers: the readout rests at 0 (once the panel is drawn).
  const auto showsZero = [](const TScreenPicture& s) {
    const int label = LabelTextWidth(s);
    return BarFill(s) < 0.03 && label > 0 && label <= 8;
  };
  TScreenPicture shot = PenUntil(0, showsZero);
  ASSERT_TRUE(showsZero(shot));

  // Down on the draw area; at each step the bar follows the pen before the
  // pointer moves on, as both arrive from the tablet at once on a desktop.
  MoveTo(kStrokeLeft, kStrokeY);
  input->Button(true);
  for (int i = 0; i < kStrokeSteps; ++i) {
    const auto pressure = static_cast<uint16_t>(100 + i * 1947 / (kStrokeSteps - 1));
    const double fill = (4.0 * pressure + 100) / 8292;
    PenUntil(pressure, [&](const TScreenPicture& s) { return std::abs(BarFill(s) - fill) < 0.04; });
    ASSERT_NEAR(BarFill(screen->Capture(panel)), fill, 0.04) << "at pressure " << pressure;
    MoveTo(kStrokeLeft + kStrokeStep * i, kStrokeY);
  }
  input->Button(false);

  // Full pressure held, long enough for the smoothing to settle at the top:
  // a full bar, four digits, the trace at the top edge.
  const auto showsFull = [](const TScreenPicture& s) {
    return BarFill(s) > 0.97 && LabelTextWidth(s) >= 18 && TraceNewestAtTop(s);
  };
  for (int i = 0; i < 10; ++i) emulator->Send("pen 2048 2048 2047");
  shot = PenUntil(2047, showsFull);
  ASSERT_TRUE(showsFull(shot));
  const auto picture = std::filesystem::path(TProcess::Locate("videdadozavor")).parent_path().parent_path() /
                       "pressure-panel.png";
  EXPECT_TRUE(shot.SavePng(picture.string())) << picture;

  // The trace rose to the top from the lower half, where the stroke began.
  bool lower = false;
  for (int x = kChartLeft; x < kChartLeft + kChartWidth; ++x) {
    for (int y = kChartTop + kChartHeight / 2; y < kChartTop + kChartHeight; ++y) {
      lower = lower || TraceRed(shot.At(x, y));
    }
  }
  EXPECT_TRUE(lower);
  // The ink: a hairline where the pen touched lightly, thick where it pressed hard.
  const int strokeEnd = kStrokeLeft + kStrokeStep * (kStrokeSteps - 1);
  const double light = MeanInkThickness(shot, kStrokeLeft + 5, kStrokeLeft + 45);
  const double hard = MeanInkThickness(shot, strokeEnd - 45, strokeEnd - 5);
  EXPECT_GE(light, 1);
  EXPECT_LE(light, 3);
  EXPECT_GE(hard, light + 3);

  // The pen lifted: the readout falls back.
  EXPECT_TRUE(showsZero(PenUntil(0, showsZero)));
}

}  // namespace
}  // namespace vd
