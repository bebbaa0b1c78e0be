// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plug-in instance with the editor installed, whose editor the test opens and closes like a host.
// The editor's animations run on a clock the test advances.

#include <gtest/gtest.h>

#include <memory>

#include "framework/graphics/IGEditorDelegate.h"
#include "framework/graphics/IGraphics.h"
#include "plugin/Tidelark.h"
#include "ui/TidelarkEditor.h"

class EditorInstance
{
public:
  EditorInstance()
  {
    TidelarkHooks hooks;
    hooks.installEditor = &InstallTidelarkEditor;
    mPlug = std::make_unique<Tidelark>(hooks);
    mEditor = GetGraphicsEditor(*mPlug);
  }
  ~EditorInstance() { Close(); }

  // Opens the editor (closing an open one first) and draws its first frame; null on failure.
  IGraphics* Open()
  {
    Close();
    if (!mEditor)
      return nullptr;
    mG = mEditor->OpenEditor();
    if (mG)
    {
      mG->SetClock([this] { return mNowMs; });
      mG->Frame();
    }
    return mG;
  }
  void Close()
  {
    if (mG)
      mEditor->CloseEditor();
    mG = nullptr;
  }
  // Moves the clock on and draws a frame, which steps the animations.
  void Wait(double ms)
  {
    mNowMs += ms;
    mG->Frame();
  }

  Tidelark& Plug() { return *mPlug; }
  IGEditorDelegate* Editor() const { return mEditor; }
  IGraphics* G() const { return mG; }

private:
  std::unique_ptr<Tidelark> mPlug;
  IGEditorDelegate* mEditor = nullptr;
  IGraphics* mG = nullptr;
  double mNowMs = 1000.0;
};
