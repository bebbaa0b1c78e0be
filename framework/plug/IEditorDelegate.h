// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plug-in's side of the editor connection: owns the parameters that the editor
// shows and forwards values and control messages to an attached editor. While no
// editor is attached every message is dropped.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/plug/IEditorView.h"
#include "framework/plug/IParam.h"
#include "framework/plug/IPlugConstants.h"

class IEditorDelegate
{
public:
  explicit IEditorDelegate(int nParams);
  virtual ~IEditorDelegate();
  IEditorDelegate(const IEditorDelegate&) = delete;
  IEditorDelegate& operator=(const IEditorDelegate&) = delete;

  int NParams() const { return static_cast<int>(mParams.size()); }
  // Any thread: how many times a parameter value was set (any parameter, any thread). When it
  // reads the same as before, no value was set in between (values set with their count visible).
  uint64_t ParamChangeCount() const { return mParamChanges.load(std::memory_order_acquire); }
  IParam* GetParam(int paramIdx) { return mParams[paramIdx].get(); }
  const IParam* GetParam(int paramIdx) const { return mParams[paramIdx].get(); }

  // User-interface thread: attach or detach the editor that receives the messages below.
  void AttachEditor(IEditorView* editor) { mEditor = editor; }
  void DetachEditor() { mEditor = nullptr; }
  IEditorView* GetEditor() const { return mEditor; }

  // The editor library's side of the connection (its graphics factory, layout and open editor),
  // installed by the plug-in's editor step and owned here, so the headless core needs no graphics.
  // Destroyed before the parameters. Null when no editor library installed one.
  void SetEditorUI(std::unique_ptr<IEditorView> ui) { mEditorUI = std::move(ui); }
  IEditorView* GetEditorUI() const { return mEditorUI.get(); }

  // For every parameter in index order: hand its normalized value to the editor's
  // controls, then run the user-interface change notification. Not for the audio thread.
  void SendCurrentParamValuesFromDelegate();
  // One parameter's value (plain or normalized) to the editor's controls.
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized);
  // A control message to the control with this tag. User-interface thread.
  void SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* data);

protected:
  // The framework's user-interface change notification for one parameter.
  virtual void OnParamChangeUI(int paramIdx, EParamSource source);

private:
  std::atomic<uint64_t> mParamChanges{0};
  std::vector<std::unique_ptr<IParam>> mParams;
  IEditorView* mEditor = nullptr;
  std::unique_ptr<IEditorView> mEditorUI;
};
