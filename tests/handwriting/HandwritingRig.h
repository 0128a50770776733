#pragma once
// The side bar and the handwriting window on the sim platform, with scripted
// recognisers and the sim collector that the test draws strokes with.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/sim/SimInk.h"
#include "backends/sim/SimInkRecognizer.h"
#include "backends/sim/SimText.h"
#include "handwriting/FormSideBar.h"
#include "handwriting/FormWrite.h"
#include "support/SimPlatform.h"

namespace vd {

// One character per stroke, from "中文字..." for the Chinese recogniser and
// "abc..." for the English one.
inline std::string CharactersFor(const TInkStrokes& strokes, const std::vector<std::string>& characters) {
  std::string text;
  for (size_t i = 0; i < strokes.size() && i < characters.size(); ++i) text += characters[i];
  return text;
}

class HandwritingRig : public ::testing::Test {
 protected:
  enum class TRecognizer { Chinese, English, BrokenChinese };

  void SetUp() override { sim.platform.text = &text; }
  // The recognisers installed in this order, the side bar and the window
  // created, the area the whole primary monitor.
  void Create(std::vector<TRecognizer> recognizers = {TRecognizer::Chinese, TRecognizer::English},
              bool collectors = true) {
    form.reset();
    sideBar.reset();
    ink = std::make_unique<SimInk>(sim.clock);
    ink->SetCollectorsAvailable(collectors);
    for (const TRecognizer r : recognizers) {
      const bool english = r == TRecognizer::English;
      auto recognizer = std::make_unique<SimInkRecognizer>(
          sim.loop, english ? "English" : "中文 (简体)", [english](const TInkStrokes& s) {
            return english ? CharactersFor(s, {"a", "b", "c"}) : CharactersFor(s, {"中", "文", "字"});
          });
      recognizer->SetBroken(r == TRecognizer::BrokenChinese);
      ink->AddRecognizer(std::move(recognizer));
    }
    sim.platform.ink = ink.get();
    sideBar = std::make_unique<TFormSideBar>(sim.platform);
    sideBar->FormCreate();
    form = std::make_unique<TFormWrite>(sim.platform, sideBar.get());
    form->FormCreate();
    sideBar->SetWriteForm(form.get());
    int32_t w = 0, h = 0;
    sim.desktop.PrimaryScreenSize(w, h);
    sideBar->SetWorkArea(0, 0, w, h);
  }
  SimInkCollector& Collector() { return *ink->CollectorOn(form->pnlWrite); }
  // A stroke from x to x + 20 at y on the writing panel, as the user draws it.
  void Draw(int x, int y = 50) {
    SimInkCollector& c = Collector();
    ASSERT_TRUE(c.Down(x, y, 500));
    c.Move(x + 20, y, 500);
    c.Up();
  }
  // Typed Unicode text, as the focused application would see it.
  std::u16string Typed() const {
    std::u16string typed;
    for (const TInputEvent& e : sim.input.Events()) {
      if (e.kind == TInputEvent::Kind::Unicode && !(e.flags & InputFlags::KeyUp)) typed += e.unit;
    }
    return typed;
  }
  void Press(TFlatButton& button) { button.MouseDown(TMouseButton::Left, 5, 5); }

  TSimPlatform sim;
  SimText text;
  std::unique_ptr<SimInk> ink;
  std::unique_ptr<TFormSideBar> sideBar;
  std::unique_ptr<TFormWrite> form;
};

}  // namespace vd
