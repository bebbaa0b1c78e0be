// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the commands that show the editor (editor, snapshot, live) share: the --input and settings
// options, the refusal of an output over a file they read, and a new instance with its settings
// whose editor opens without a window or in a window of its own. The window and the editor close
// when the session ends.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "hosts/cli/Commands.h"
#include "hosts/cli/InstanceSettings.h"
#include "hosts/cli/PathClash.h"
#include "hosts/cli/SettingsOptions.h"

class IGEditorDelegate;
class IGraphics;
class IGraphicsX11Window;
class Tidelark;

struct EditorSessionOptions
{
  std::string inputPath; // --input; empty: the command's default
  SettingsOptions settings;
};

// Defines --input and the settings options on parser, filling options.
void AddEditorSessionOptions(CLI::App& parser, EditorSessionOptions& options);

// The first clash of an output with a file the session reads (--input, --state), as FindPathClash
// words it; nothing when there is none.
std::optional<std::string> FindSessionClash(const EditorSessionOptions& options, const std::vector<NamedPath>& writes);

class EditorSession
{
public:
  // A new hosted instance with the settings checked and applied, for command. On failure returns
  // nothing and says why in error, with its kind.
  static std::unique_ptr<EditorSession> Start(InstanceSettings settings, const char* command, EError& kind,
                                              std::string& error);
  ~EditorSession();
  EditorSession(const EditorSession&) = delete;
  EditorSession& operator=(const EditorSession&) = delete;

  Tidelark& Plug() { return *mPlug; }

  // Opens the editor without a window; null (with the reason in error) when it has none.
  IGraphics* OpenEditor(std::string& error);
  // Shows the open editor in a window of its own titled "Tidelark" that Control+Q or Control+W
  // closes. On failure returns false with the window system's reason in error.
  bool OpenWindow(std::string& error);
  // Runs the window until it closes or tick, called every timer period, returns false.
  void RunWindow(const std::function<bool()>& tick);
  // Closes the window, then the editor; also done when the session ends.
  void Close();

private:
  explicit EditorSession(std::unique_ptr<Tidelark> plug);

  std::unique_ptr<Tidelark> mPlug;
  IGraphics* mGraphics = nullptr;
  IGEditorDelegate* mEditor = nullptr; // set while the editor is open
  std::unique_ptr<IGraphicsX11Window> mWindow;
};
