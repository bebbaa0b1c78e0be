#include "framework/clap/CLAPEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "framework/graphics/IGEditorDelegate.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/x11/IGraphicsX11Window.h"
#include "framework/plug/IPlugAPIBase.h"
#include "framework/plug/IPlugConstants.h"

std::unique_ptr<CLAPEditor> CLAPEditor::Make(IPlugAPIBase& plug, const clap_host_t* host)
{
  IGEditorDelegate* editor = GetGraphicsEditor(plug);
  if (!editor || !editor->HasEditor())
    return nullptr;
  return std::unique_ptr<CLAPEditor>(new CLAPEditor(plug, host, *editor));
}

CLAPEditor::CLAPEditor(IPlugAPIBase& plug, const clap_host_t* host, IGEditorDelegate& editor)
  : mPlug(plug)
  , mHost(host)
  , mEditor(editor)
{
  if (mHost->get_extension)
  {
    mTimers = static_cast<const clap_host_timer_support_t*>(mHost->get_extension(mHost, CLAP_EXT_TIMER_SUPPORT));
    mHostGui = static_cast<const clap_host_gui_t*>(mHost->get_extension(mHost, CLAP_EXT_GUI));
  }
}

CLAPEditor::~CLAPEditor() { Destroy(); }

bool CLAPEditor::IsApiSupported(const char* api, bool isFloating)
{
  return !isFloating && api && std::strcmp(api, CLAP_WINDOW_API_X11) == 0;
}

bool CLAPEditor::Create(const char* api, bool isFloating)
{
  Destroy();
  if (!IsApiSupported(api, isFloating) || !mTimers || !mTimers->register_timer)
    return false;
  clap_id timerId = CLAP_INVALID_ID;
  if (!mTimers->register_timer(mHost, kTimerPeriodMs, &timerId))
    return false;
  mTimerId = timerId;
  mGraphics = mEditor.OpenEditor();
  if (!mGraphics)
  {
    Destroy();
    return false;
  }
  return true;
}

// The window refers to the editor's context: it goes first.
void CLAPEditor::Destroy()
{
  if (mTimerId != CLAP_INVALID_ID && mTimers && mTimers->unregister_timer)
    mTimers->unregister_timer(mHost, mTimerId);
  mTimerId = CLAP_INVALID_ID;
  mWindow.reset();
  if (mGraphics)
    mEditor.CloseEditor();
  mGraphics = nullptr;
  mShown = false;
}

bool CLAPEditor::GetSize(uint32_t& width, uint32_t& height) const
{
  if (!mGraphics)
    return false;
  width = static_cast<uint32_t>(mGraphics->WindowWidth());
  height = static_cast<uint32_t>(mGraphics->WindowHeight());
  return true;
}

bool CLAPEditor::GetResizeHints(clap_gui_resize_hints_t& hints) const
{
  if (!mGraphics)
    return false;
  hints.can_resize_horizontally = true;
  hints.can_resize_vertically = true;
  hints.preserve_aspect_ratio = true;
  hints.aspect_ratio_width = static_cast<uint32_t>(mGraphics->Width());
  hints.aspect_ratio_height = static_cast<uint32_t>(mGraphics->Height());
  return true;
}

// The draw scale of the largest size of the editor's aspect within width x height. A width of k
// points is drawn at k / W when the context's pixel rounding gives k back (so the editor's own
// size is drawn at 1 exactly), else at (k + 0.5) / W, which always does: set_size of an adjusted
// size keeps it. Within the context's scale limits, however small or large the host's window.
float CLAPEditor::ScaleFor(uint32_t width, uint32_t height) const
{
  const float screen = mGraphics->GetScreenScale();
  const double pointsW = mGraphics->Width();
  const double pointsH = mGraphics->Height();
  const auto clamp = [&](double scale) {
    return std::clamp(static_cast<float>(scale), mGraphics->GetMinScale(), mGraphics->GetMaxScale());
  };
  const double byWidth = std::floor(static_cast<double>(width) / screen);
  const double byHeight = std::floor(static_cast<double>(height) * pointsW / pointsH / screen) + 1.0;
  for (double k = std::min(byWidth, byHeight); k >= 1.0; k -= 1.0)
  {
    const float exact = clamp(k / pointsW);
    const float above = clamp((k + 0.5) / pointsW);
    uint32_t w = 0, h = 0, wAbove = 0, hAbove = 0;
    SizeAt(exact, w, h);
    SizeAt(above, wAbove, hAbove);
    if (hAbove > height || wAbove > width)
      continue;
    return w == wAbove && h == hAbove ? exact : above;
  }
  return clamp(0.0);
}

// As IGraphics::WindowWidth and WindowHeight compute the pixel size at a draw scale.
void CLAPEditor::SizeAt(float scale, uint32_t& width, uint32_t& height) const
{
  const float screen = mGraphics->GetScreenScale();
  const auto pixels = [&](int points) {
    return static_cast<uint32_t>(screen * static_cast<float>(static_cast<int>(static_cast<float>(points) * scale)));
  };
  width = pixels(mGraphics->Width());
  height = pixels(mGraphics->Height());
}

bool CLAPEditor::AdjustSize(uint32_t& width, uint32_t& height) const
{
  if (!mGraphics)
    return false;
  SizeAt(ScaleFor(width, height), width, height);
  return true;
}

// The draw scale changes; the window follows, and the plug-in's idle work stores the new scale
// as it does for the editor's own corner resizer.
bool CLAPEditor::SetSize(uint32_t width, uint32_t height)
{
  if (!mGraphics || width == 0 || height == 0)
    return false;
  mHostSizing = true;
  mGraphics->Resize(mGraphics->Width(), mGraphics->Height(), ScaleFor(width, height), true);
  mHostSizing = false;
  return true;
}

bool CLAPEditor::SetParent(const clap_window_t& window)
{
  if (!mGraphics || !window.api || std::strcmp(window.api, CLAP_WINDOW_API_X11) != 0 || window.x11 == 0)
    return false;
  mWindow.reset();
  std::string error;
  mWindow = IGraphicsX11Window::Open(*mGraphics, nullptr, window.x11, mPlug.GetConfig().pluginName, error);
  if (!mWindow)
    return false;
  mWindow->SetResizeFunction([this](int w, int h) { OnWindowResized(w, h); });
  mShown = true;
  return true;
}

// A resize the editor made itself (its corner resizer, a reset of its scale): the host is asked
// to follow.
void CLAPEditor::OnWindowResized(int pixelWidth, int pixelHeight)
{
  if (mHostSizing || !mHostGui || !mHostGui->request_resize)
    return;
  mHostGui->request_resize(mHost, static_cast<uint32_t>(pixelWidth), static_cast<uint32_t>(pixelHeight));
}

bool CLAPEditor::Show()
{
  if (!mGraphics)
    return false;
  mShown = true;
  return true;
}

bool CLAPEditor::Hide()
{
  if (!mGraphics)
    return false;
  mShown = false;
  return true;
}

// The plug-in's tick first (host changes reach the controls), then the window: its events and a
// frame when due. A window whose parent went away tells the host the editor is gone.
void CLAPEditor::OnTimer(clap_id timerId)
{
  if (timerId != mTimerId || !mGraphics)
    return;
  mPlug.OnTimerTick();
  if (!mWindow || !mShown)
    return;
  if (!mWindow->Step())
  {
    mWindow.reset();
    if (mHostGui && mHostGui->closed)
      mHostGui->closed(mHost, true);
  }
}
