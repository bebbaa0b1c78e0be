// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/lv2/IPlugLV2UI.h"

#include "framework/graphics/IGEditorDelegate.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/x11/IGraphicsX11Window.h"
#include "framework/lv2/IPlugLV2.h"
#include "framework/lv2/LV2PlugFactory.h"
#include "framework/plug/IPlugAPIBase.h"
#include "framework/plug/IPlugConstants.h"

std::unique_ptr<IPlugLV2UI> IPlugLV2UI::Create(LV2UI_Write_Function write, LV2UI_Controller controller,
                                               const LV2_Feature* const* features, LV2UI_Widget* widget,
                                               std::string& error)
{
  const LV2UIHostFeatures found = ReadLV2UIHostFeatures(features);
  if (!found.parent)
  {
    error = "the host gives no parent window (ui:parent)";
    return nullptr;
  }
  if (!write)
  {
    error = "the host gives no write function";
    return nullptr;
  }
  const auto* lv2Instance = static_cast<const IPlugLV2*>(found.instance);
  std::unique_ptr<LV2UIPlug> plug = MakeLV2UIPlug(lv2Instance ? &lv2Instance->GetPlug() : nullptr);
  if (!plug)
  {
    error = "the plug-in has no editor";
    return nullptr;
  }
  // With the instance, the editor's object starts from its values and the host's ports are
  // taken to hold what the instance last took from them: a port that lacks a coupled value the
  // instance holds is then no host change that would undo it.
  std::vector<float> portValues;
  for (int i = 0; lv2Instance && i < plug->Plug().NParams(); ++i)
    portValues.push_back(lv2Instance->TakenPortValue(i));
  std::unique_ptr<IPlugLV2UI> ui(new IPlugLV2UI(std::move(plug), found, write, controller, portValues));
  if (!ui->Open(error))
    return nullptr;
  *widget = reinterpret_cast<LV2UI_Widget>(static_cast<uintptr_t>(ui->mWindow->WindowId()));
  return ui;
}

IPlugLV2UI::IPlugLV2UI(std::unique_ptr<LV2UIPlug> plug, const LV2UIHostFeatures& features,
                       LV2UI_Write_Function write, LV2UI_Controller controller, std::span<const float> portValues)
  : mPlug(std::move(plug))
  , mFeatures(features)
  , mLayout{mPlug->Plug().NParams(), static_cast<int>(GetLV2PlugInfo().outputValues.size())}
  , mSync(mPlug->Plug(), write, controller, features.touch, portValues)
{
}

bool IPlugLV2UI::Open(std::string& error)
{
  IPlugAPIBase& plug = mPlug->Plug();
  mEditor = GetGraphicsEditor(plug);
  IGraphics* g = mEditor ? mEditor->OpenEditor() : nullptr;
  if (!g)
  {
    error = "the plug-in has no editor";
    return false;
  }
  mEditor->SetGestureFunction([this](int paramIdx, bool begin) { mSync.Gesture(paramIdx, begin); });
  const auto parent = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(mFeatures.parent));
  mWindow = IGraphicsX11Window::Open(*g, nullptr, parent, plug.GetConfig().pluginName, error);
  if (!mWindow)
  {
    mEditor->SetGestureFunction(nullptr);
    mEditor->CloseEditor();
    return false;
  }
  if (const LV2UI_Resize* resize = mFeatures.resize)
  {
    resize->ui_resize(resize->handle, g->WindowWidth(), g->WindowHeight());
    mWindow->SetResizeFunction([resize](int w, int h) { resize->ui_resize(resize->handle, w, h); });
  }
  mWindow->SetTimerFunction([this] { OnTimerTick(); }, kTimerPeriodMs);
  SubscribeOutputValues();
  return true;
}

IPlugLV2UI::~IPlugLV2UI()
{
  // The window refers to the editor's context, the editor to the plug-in object.
  mWindow.reset();
  if (mEditor)
  {
    mEditor->SetGestureFunction(nullptr);
    mEditor->CloseEditor();
  }
}

// Hosts send output values only for the ports the user interface subscribes to or declares in
// its description (ui:portNotification); subscribing covers hosts that go by subscriptions.
void IPlugLV2UI::SubscribeOutputValues()
{
  const LV2UI_Port_Subscribe* subscribe = mFeatures.subscribe;
  if (!subscribe)
    return;
  for (int i = 0; i < mLayout.nOutputValues; ++i)
    subscribe->subscribe(subscribe->handle, static_cast<uint32_t>(mLayout.OutputValue(i)), 0, nullptr);
}

void IPlugLV2UI::PortEvent(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
{
  if (format != 0 || bufferSize != sizeof(float) || !buffer)
    return;
  // A host may pass any index: compared unsigned, so that no index turns negative.
  const float value = *static_cast<const float*>(buffer);
  const auto firstOutput = static_cast<uint32_t>(mLayout.OutputValue(0));
  if (port < static_cast<uint32_t>(mLayout.nParams))
    mSync.FromHost(static_cast<int>(port), value);
  else if (port >= firstOutput && port - firstOutput < static_cast<uint32_t>(mLayout.nOutputValues))
    mPlug->OnOutputValue(static_cast<int>(port - firstOutput), value);
}

// The plug-in's tick (queued values to the controls, its idle work), then the instance-side
// exchange and the output values, then every changed value to the host's ports.
void IPlugLV2UI::OnTimerTick()
{
  mPlug->Plug().OnTimerTick();
  mPlug->OnTimerTick();
  mSync.Flush();
}

int IPlugLV2UI::Idle() { return mWindow->Step() ? 0 : 1; }
