// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the editor's frames: an 899 x 500 editor with a background and about a hundred bitmap
// controls. Meters: at scale 1, the two needles and two readouts change every frame and only their
// rectangles are redrawn (frames per CPU second as items per second). Full repaint: the whole editor
// at scale 2, as after opening or a resize. Both are measured on a synthetic editor and on the
// plug-in's own editor (its layout and embedded artwork, opened on a plug-in instance).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/graphics/IGEditorDelegate.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/ISenderData.h"
#include "framework/graphics/controls/IBKnobRotaterControl.h"
#include "framework/graphics/controls/IBSwitchControl.h"
#include "framework/graphics/controls/IBitmapControl.h"
#include "framework/graphics/controls/IRTTextControl.h"
#include "plugin/MeterPublisher.h"
#include "plugin/Tidelark.h"
#include "tests/framework/graphics/GraphicsTestSupport.h"
#include "ui/TidelarkEditor.h"

namespace
{
constexpr int kWidth = 899;
constexpr int kHeight = 500;
constexpr int kMeterTagL = 0;
constexpr int kMeterTagR = 1;
constexpr int kReadoutTagL = 2;
constexpr int kReadoutTagR = 3;

// A needle from below its bounds, at a position 0..1 it is given; redrawn every frame.
class BenchNeedle : public IControl
{
public:
  explicit BenchNeedle(const IRECT& r) : IControl(r) {}
  void OnMsgFromDelegate(int, int dataSize, const void* data) override
  {
    if (dataSize >= static_cast<int>(sizeof(ISenderData<1, float>)))
      mPos = static_cast<const ISenderData<1, float>*>(data)->vals[0];
  }
  void Draw(IGraphics& g) override
  {
    const float cx = mRECT.MW();
    const float cy = mRECT.B + mRECT.H() * 0.25f - 2.f;
    const float angle = -44.f + 88.f * mPos;
    g.DrawRadialLine(IColor(255, 207, 12, 12), cx, cy, angle, 0.f, mRECT.W() * 0.63f, 1.5f);
    g.DrawRadialLine(IColor(255, 206, 206, 206), cx, cy, angle, 0.f, mRECT.W() * 0.45f, 1.5f);
    SetDirty(false);
  }

private:
  float mPos = 0.f;
};

TestResources& Resources()
{
  static TestResources res = [] {
    TestResources r;
    r.AddSystemFonts();
    r.Add("BACKGROUND@2X.JPG", "JPG", MakeJPEG(kWidth * 2, kHeight * 2, IColor(255, 40, 44, 52)));
    r.Add("NUPPI@2X.PNG", "PNG", MakePNG(200, 200, [](int x, int y) {
            const double d = std::hypot(x - 99.5, y - 99.5);
            return d < 98.0 ? IColor(255, 120, 120, 130) : COLOR_TRANSPARENT;
          }));
    r.Add("TRIM@2X.PNG", "PNG", MakePNG(42, 42, [](int x, int) { return x < 21 ? COLOR_GRAY : COLOR_WHITE; }));
    r.Add("BYPASS@2X.PNG", "PNG", MakePNG(92, 184, [](int, int y) { return y < 92 ? COLOR_DARK_GRAY : COLOR_RED; }));
    return r;
  }();
  return res;
}

// The editor: background, 30 large and 30 small rotating knobs, 40 switches, two needles, two readouts.
std::unique_ptr<IGraphics> MakeEditor(float scale)
{
  auto g = std::make_unique<IGraphics>(nullptr, kWidth, kHeight, 60, scale);
  g->SetResourceTable(Resources().Table());
  g->LoadFont("Lato", "Lato-Bold.ttf");
  g->AttachControl(new IBitmapControl(0, 0, g->LoadBitmap("background.jpg", 1, false, 0)));
  const IBitmap knob = g->LoadBitmap("Nuppi.png", 1, false, 2);
  const IBitmap trim = g->LoadBitmap("Trim.png", 1, false, 2);
  const IBitmap bypass = g->LoadBitmap("Bypass.png", 2, false, 2);
  for (int i = 0; i < 30; ++i)
  {
    auto* c = new IBKnobRotaterControl(static_cast<float>((i % 10) * 85), static_cast<float>((i / 10) * 110), knob, kNoParameter);
    c->SetValue(i / 30.0);
    g->AttachControl(c);
  }
  for (int i = 0; i < 30; ++i)
    g->AttachControl(new IBKnobRotaterControl(static_cast<float>(10 + i * 29), 340.f, trim, kNoParameter));
  for (int i = 0; i < 40; ++i)
  {
    auto* c = new IBSwitchControl(static_cast<float>(5 + (i % 20) * 44), static_cast<float>(380 + (i / 20) * 50), bypass);
    c->SetValue(i % 2);
    g->AttachControl(c);
  }
  g->AttachControl(new BenchNeedle(IRECT(325.1f, 93, 442, 164)), kMeterTagL);
  g->AttachControl(new BenchNeedle(IRECT(460, 93, 576.9f, 164)), kMeterTagR);
  const IText readout(16, IColor(255, 183, 183, 183), "Lato");
  g->AttachControl(new IRTTextControl<1, float>(IRECT(365, 131, 402, 151), "%0.2f", "", "", readout), kReadoutTagL);
  g->AttachControl(new IRTTextControl<1, float>(IRECT(500, 131, 537, 151), "%0.2f", "", "", readout), kReadoutTagR);
  g->Frame();
  return g;
}

void Send(IGraphics& g, int tag, float value)
{
  ISenderData<1, float> record;
  record.ctrlTag = tag;
  record.vals[0] = value;
  g.GetControlWithTag(tag)->OnMsgFromDelegate(kUpdateMessage, sizeof(record), &record);
}

void BM_MeterFrames(benchmark::State& state)
{
  auto g = MakeEditor(1.f);
  int frame = 0;
  for (auto _ : state)
  {
    const float pos = 0.5f + 0.5f * std::sin(0.05f * static_cast<float>(frame++));
    Send(*g, kMeterTagL, pos);
    Send(*g, kMeterTagR, 1.f - pos);
    Send(*g, kReadoutTagL, -20.f * pos);
    Send(*g, kReadoutTagR, -20.f * (1.f - pos));
    benchmark::DoNotOptimize(g->Frame().size());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["draws/frame"] = static_cast<double>(g->GetDrawStats().controlDraws) / static_cast<double>(g->GetDrawStats().frames);
}
BENCHMARK(BM_MeterFrames)->Unit(benchmark::kMicrosecond);

void BM_FullRepaintScale2(benchmark::State& state)
{
  auto g = MakeEditor(2.f);
  for (auto _ : state)
  {
    g->SetAllControlsDirty();
    benchmark::DoNotOptimize(g->Frame().size());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullRepaintScale2)->Unit(benchmark::kMillisecond);

// The plug-in's own editor, opened on an instance as a host opens it, at the given draw scale.
struct RealEditor
{
  explicit RealEditor(float scale)
  {
    TidelarkHooks hooks;
    hooks.installEditor = &InstallTidelarkEditor;
    plug = std::make_unique<Tidelark>(hooks);
    editor = GetGraphicsEditor(*plug);
    g = editor->OpenEditor();
    g->Resize(kWidth, kHeight, scale);
    g->Frame();
  }
  ~RealEditor() { editor->CloseEditor(); }
  RealEditor(const RealEditor&) = delete;
  RealEditor& operator=(const RealEditor&) = delete;

  // A meter record as the plug-in's meter publisher sends it, through the plug-in to the control.
  void SendMeter(int tag, float value)
  {
    ISenderData<1, float> record;
    record.ctrlTag = tag;
    record.vals[0] = value;
    plug->SendControlMsgFromDelegate(tag, kUpdateMessage, sizeof(record), &record);
  }

  std::unique_ptr<Tidelark> plug;
  IGEditorDelegate* editor = nullptr;
  IGraphics* g = nullptr;
};

void BM_RealEditorMeterFrames(benchmark::State& state)
{
  RealEditor e(1.f);
  e.g->ResetDrawStats();
  int frame = 0;
  for (auto _ : state)
  {
    const float pos = 0.5f + 0.5f * std::sin(0.05f * static_cast<float>(frame++));
    e.SendMeter(kCtrlTagVUMeterL, pos);
    e.SendMeter(kCtrlTagVUMeterR, 1.f - pos);
    e.SendMeter(kCtrlTagReductionTextL, -20.f * pos);
    e.SendMeter(kCtrlTagReductionTextR, -20.f * (1.f - pos));
    benchmark::DoNotOptimize(e.g->Frame().size());
  }
  state.SetItemsProcessed(state.iterations());
  const IDrawStats& stats = e.g->GetDrawStats();
  state.counters["draws/frame"] = static_cast<double>(stats.controlDraws) / static_cast<double>(std::max(1L, stats.frames));
}
BENCHMARK(BM_RealEditorMeterFrames)->Unit(benchmark::kMicrosecond);

void BM_RealEditorFullRepaintScale2(benchmark::State& state)
{
  RealEditor e(2.f);
  for (auto _ : state)
  {
    e.g->SetAllControlsDirty();
    benchmark::DoNotOptimize(e.g->Frame().size());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealEditorFullRepaintScale2)->Unit(benchmark::kMillisecond);

// Two sets of values for every parameter, taking turns: each turn moves every knob to another angle.
void SetAllValues(RealEditor& e, bool odd)
{
  for (int i = 0; i < e.plug->NParams(); ++i)
  {
    const double v = 0.1 + 0.8 * static_cast<double>((i * 7) % 11) / 10.0;
    e.plug->GetParam(i)->SetNormalized(odd ? 1.0 - v : v);
  }
  e.plug->SendCurrentParamValuesFromDelegate();
}

// A full repaint at scale 2 in which every knob shows an angle it was not drawn at before, as in the
// first frame after the editor opens or changes scale: nothing drawn earlier can be reused.
void BM_RealEditorFullRepaintNewAnglesScale2(benchmark::State& state)
{
  RealEditor e(2.f);
  int round = 0;
  for (auto _ : state)
  {
    SetAllValues(e, (round++ % 2) != 0);
    e.g->SetAllControlsDirty();
    benchmark::DoNotOptimize(e.g->Frame().size());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealEditorFullRepaintNewAnglesScale2)->Unit(benchmark::kMillisecond);

// Every parameter changes at once (a preset recalled) at scale 2: every knob turns, so nothing
// drawn before can be reused for them; two sets of values take turns.
void BM_RealEditorAllValuesChangeScale2(benchmark::State& state)
{
  RealEditor e(2.f);
  int round = 0;
  for (auto _ : state)
  {
    SetAllValues(e, (round++ % 2) != 0);
    benchmark::DoNotOptimize(e.g->Frame().size());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealEditorAllValuesChangeScale2)->Unit(benchmark::kMillisecond);
} // namespace
