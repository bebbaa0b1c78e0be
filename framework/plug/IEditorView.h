// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the framework tells an attached editor. Implemented by the editor and by test editors.
// Every call arrives on the user-interface thread, or on the thread of a state restore.

class IEditorView
{
public:
  virtual ~IEditorView() = default;
  // Set the controls bound to a parameter to its current normalized value.
  virtual void OnParamValueFromDelegate(int paramIdx, double normalizedValue) = 0;
  // The user-interface change notification that follows a parameter's new value.
  virtual void OnParamChangeUI(int paramIdx) { (void)paramIdx; }
  // A control message (for example a meter value) for the control with this tag.
  virtual void OnControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* data) = 0;
  // The editor's current draw scale.
  virtual double GetDrawScale() const { return 1.0; }
};
