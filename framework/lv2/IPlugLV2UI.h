// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One LV2 user interface (ui:X11UI): the plug-in's editor embedded in the host's window. The
// editor runs on an object of its own (see LV2UIPlug) whose parameters follow the host's ports
// and whose changes are written back to them; the output ports' values reach the plug-in's
// meters. The host's idle callback drives everything: the window's events, the 20 ms timer of
// the plug-in and the editor's frames.
//
// User-interface thread only (the host's).

#include <memory>
#include <span>
#include <string>

#include <lv2/ui/ui.h>

#include "framework/lv2/LV2PortLayout.h"
#include "framework/lv2/LV2UIHostFeatures.h"
#include "framework/lv2/LV2UIParamSync.h"
#include "framework/lv2/LV2UIPlugFactory.h"

class IGEditorDelegate;
class IGraphicsX11Window;

class IPlugLV2UI
{
public:
  // The editor opened inside the host's parent window, whose id goes into widget. Null, with the
  // reason in error, without a parent window, an editor or a display.
  static std::unique_ptr<IPlugLV2UI> Create(LV2UI_Write_Function write, LV2UI_Controller controller,
                                            const LV2_Feature* const* features, LV2UI_Widget* widget,
                                            std::string& error);
  ~IPlugLV2UI();
  IPlugLV2UI(const IPlugLV2UI&) = delete;
  IPlugLV2UI& operator=(const IPlugLV2UI&) = delete;

  // A port's value from the host: a parameter's control port or an output value (format 0, a float).
  void PortEvent(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);
  // The host's idle call: 0 while the editor is open, 1 once its window is gone.
  int Idle();

private:
  IPlugLV2UI(std::unique_ptr<LV2UIPlug> plug, const LV2UIHostFeatures& features, LV2UI_Write_Function write,
             LV2UI_Controller controller, std::span<const float> portValues);
  bool Open(std::string& error);
  void OnTimerTick();
  void SubscribeOutputValues();

  std::unique_ptr<LV2UIPlug> mPlug;
  LV2UIHostFeatures mFeatures;
  LV2PortLayout mLayout;
  LV2UIParamSync mSync;
  IGEditorDelegate* mEditor = nullptr;
  std::unique_ptr<IGraphicsX11Window> mWindow;
};
