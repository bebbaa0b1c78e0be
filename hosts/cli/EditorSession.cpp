// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/EditorSession.h"

#include "framework/graphics/IGEditorDelegate.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/x11/IGraphicsX11Window.h"
#include "framework/plug/IPlugConstants.h"
#include "hosts/cli/CommandLine.h"
#include "hosts/cli/HostedInstance.h"
#include "plugin/Tidelark.h"

// --input is checked as a file name, so CLI11 refuses a bad value at parse time, before any
// instance exists.
void AddEditorSessionOptions(CLI::App& parser, EditorSessionOptions& options)
{
  parser.add_option("--input", options.inputPath)->check(kFileName);
  AddSettingsOptions(parser, options.settings);
}

std::optional<std::string> FindSessionClash(const EditorSessionOptions& options, const std::vector<NamedPath>& writes)
{
  return FindPathClash({{"--input", options.inputPath}, {"--state", options.settings.statePath}}, writes);
}

// The kind that MakeSettledInstance sets is passed back unchanged, so a refused setting stays a
// usage error and a failed apply stays a plain failure.
std::unique_ptr<EditorSession> EditorSession::Start(InstanceSettings settings, const char* command, EError& kind,
                                                    std::string& error)
{
  auto plug = MakeSettledInstance(std::move(settings), command, kind, error);
  if (!plug)
    return nullptr;
  // The constructor is private, so std::make_unique cannot reach it; new is called here, inside
  // the class.
  return std::unique_ptr<EditorSession>(new EditorSession(std::move(plug)));
}

EditorSession::EditorSession(std::unique_ptr<Tidelark> plug) : mPlug(std::move(plug)) {}

EditorSession::~EditorSession() { Close(); }

IGraphics* EditorSession::OpenEditor(std::string& error)
{
  mGraphics = OpenInstanceEditor(*mPlug, error);
  // mEditor is set only when a graphics context came back, so Close calls CloseEditor only on an
  // editor that opened.
  if (mGraphics)
    mEditor = GetGraphicsEditor(*mPlug);
  return mGraphics;
}

bool EditorSession::OpenWindow(std::string& error)
{
  // mGraphics is dereferenced, so OpenEditor must have succeeded first.
  mWindow = IGraphicsX11Window::Open(*mGraphics, nullptr, 0, "Tidelark", error);
  if (!mWindow)
    return false;
  mWindow->SetCloseShortcuts(true); // the tool's own window: Control+Q or Control+W closes it
  return true;
}

void EditorSession::RunWindow(const std::function<bool()>& tick)
{
  // tick is captured by reference and must outlive Run; a false from it quits the window, which
  // ends Run.
  mWindow->SetTimerFunction(
    [this, &tick] {
      if (!tick())
        mWindow->Quit();
    },
    kTimerPeriodMs);
  mWindow->Run();
}

void EditorSession::Close()
{
  // The window goes before the editor is closed; all three members are cleared, so a second Close
  // (the destructor after an explicit call) does nothing more.
  mWindow.reset();
  if (mEditor)
    mEditor->CloseEditor();
  mEditor = nullptr;
  mGraphics = nullptr;
}
