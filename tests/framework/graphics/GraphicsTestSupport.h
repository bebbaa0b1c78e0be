// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the graphics tests share: a small plug-in that records what the editor tells it, a
// resource table of images made in the test and system fonts, and pixel reads from a context.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/EmbeddedResource.h"
#include "framework/graphics/IColor.h"
#include "framework/plug/IPlugAPIBase.h"

// Parameters of the test plug-in.
enum ETestParams
{
  kTestGain,     // double -24..12 dB, default 0, step 0.1, label "dB"; -24 shows "-inf"
  kTestSwitch,   // int 0..1
  kTestMode,     // enum "Fast", "Medium", "Slow"
  kTestSteps,    // int 0..4
  kNumTestParams
};

// A plug-in whose host wrapper records what it hears.
class TestPlug : public IPlugAPIBase, private IHostParamLink
{
public:
  TestPlug();

  struct Event
  {
    std::string what; // "begin", "set", "end", "change"
    int paramIdx;
    double value;
  };
  std::vector<Event> events;

  void OnParamChange(int paramIdx, EParamSource source, int sampleOffset = -1) override;
  // Called from OnParamChange when set (a coupling rule in a test).
  std::function<void(int paramIdx)> onChange;

private:
  void BeginParamChange(int paramIdx) override { events.push_back({"begin", paramIdx, 0.0}); }
  void ParamChanged(int paramIdx, double normalizedValue) override
  {
    events.push_back({"set", paramIdx, normalizedValue});
  }
  void EndParamChange(int paramIdx) override { events.push_back({"end", paramIdx, 0.0}); }
};

// PNG bytes of a w x h image painted by paint(x, y) -> colour.
std::vector<unsigned char> MakePNG(int w, int h, const std::function<IColor(int x, int y)>& paint);
// JPEG bytes of a w x h image of one colour.
std::vector<unsigned char> MakeJPEG(int w, int h, const IColor& color);
// The bytes of a file, empty when it cannot be read.
std::vector<unsigned char> ReadFileBytes(const std::string& path);

inline constexpr const char* kLatoPath = "/usr/share/fonts/truetype/lato/Lato-Bold.ttf";
inline constexpr const char* kRobotoPath = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";

// A resource table that owns its bytes.
class TestResources
{
public:
  void Add(const std::string& name, const std::string& type, std::vector<unsigned char> bytes);
  // Adds the two system fonts as "LATO-BOLD.TTF" and "ROBOTO-REGULAR.TTF"; false if either is missing.
  bool AddSystemFonts();
  ResourceTable Table();

private:
  struct Entry
  {
    std::string name;
    std::string type;
    std::vector<unsigned char> bytes;
  };
  std::vector<std::unique_ptr<Entry>> mEntries;
  std::vector<EmbeddedResource> mTable;
};

class IGraphics;
// The colour of pixel (px, py) of the context's backing store (unpremultiplied).
IColor PixelAt(const IGraphics& g, int px, int py);
