#pragma once
// The side bar and the handwriting window on the sim platform, with scripted
// recognisers and a collector the test draws strokes into.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/sim/SimInkRecognizer.h"
#include "backends/sim/SimText.h"
#include "handwriting/FormSideBar.h"
#include "handwriting/FormWrite.h"
#include "platform/Ink.h"
#include "support/SimPlatform.h"

namespace vd {

// Strokes as the user completes them; drawn by the test.
class TTestCollector final : public InkCollector {
 public:
  void SetDrawingAttributes(const TInkDrawingAttributes& a) override { attributes_ = a; }
  TInkDrawingAttributes DrawingAttributes() const override { return attributes_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool Enabled() const override { return enabled_; }
  bool CollectingInk() const override { return false; }
  const TInkStrokes& Strokes() const override { return strokes_; }
  void DeleteStroke(size_t index) override {
    if (index < strokes_.size()) strokes_.erase(strokes_.begin() + static_cast<std::ptrdiff_t>(index));
  }
  void DeleteStrokes() override { strokes_.clear(); }

  // A stroke from x to x + 20 at y, as the user draws it.
  void Draw(int x, int y = 50) {
    ASSERT_TRUE(enabled_);
    strokes_.push_back({{x, y, 500, 0}, {x + 20, y, 500, 10}});
    if (OnStroke) OnStroke();
  }

 private:
  TInkDrawingAttributes attributes_;
  bool enabled_ = false;
  TInkStrokes strokes_;
};

class TTestInk final : public Ink {
 public:
  std::unique_ptr<InkCollector> CreateCollector(TControl& surface) override {
    if (collectorFails) return nullptr;
    this->surface = &surface;
    auto c = std::make_unique<TTestCollector>();
    collector = c.get();
    return c;
  }
  size_t RecognizerCount() const override { return recognizers.size(); }
  InkRecognizer* Recognizer(size_t index) override {
    return index < recognizers.size() ? recognizers[index] : nullptr;
  }

  std::vector<InkRecognizer*> recognizers;
  bool collectorFails = false;
  TTestCollector* collector = nullptr;
  TControl* surface = nullptr;
};

// One character per stroke, from "中文字..." for the Chinese recogniser and
// "abc..." for the English one.
inline std::string CharactersFor(const TInkStrokes& strokes, const std::vector<std::string>& characters) {
  std::string text;
  for (size_t i = 0; i < strokes.size() && i < characters.size(); ++i) text += characters[i];
  return text;
}

class HandwritingRig : public ::testing::Test {
 protected:
  void SetUp() override {
    sim.platform.text = &text;
    sim.platform.ink = &ink;
  }
  // The recognisers installed, the side bar and the window created, the area
  // the whole primary monitor.
  void Create(std::vector<InkRecognizer*> recognizers = {}) {
    ink.recognizers = recognizers.empty() ? std::vector<InkRecognizer*>{&chinese, &english} : recognizers;
    sideBar = std::make_unique<TFormSideBar>(sim.platform);
    sideBar->FormCreate();
    form = std::make_unique<TFormWrite>(sim.platform, sideBar.get());
    form->FormCreate();
    sideBar->SetWriteForm(form.get());
    int32_t w = 0, h = 0;
    sim.desktop.PrimaryScreenSize(w, h);
    sideBar->SetWorkArea(0, 0, w, h);
  }
  TTestCollector& Collector() { return *ink.collector; }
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
  TTestInk ink;
  SimInkRecognizer chinese{sim.loop, "中文 (简体)", [](const TInkStrokes& s) {
                             return CharactersFor(s, {"中", "文", "字"});
                           }};
  SimInkRecognizer english{sim.loop, "English", [](const TInkStrokes& s) {
                             return CharactersFor(s, {"a", "b", "c"});
                           }};
  std::unique_ptr<TFormSideBar> sideBar;
  std::unique_ptr<TFormWrite> form;
};

}  // namespace vd
