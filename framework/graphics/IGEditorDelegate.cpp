// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/IGEditorDelegate.h"

#include "framework/graphics/IGraphics.h"
#include "framework/plug/IPlugAPIBase.h"

// Holds a reference to the plug-in, so the plug-in must outlive this delegate; nothing opens until
// a factory is set.
IGEditorDelegate::IGEditorDelegate(IPlugAPIBase& plug) : mPlug(plug) {}

// Closing first detaches from the plug-in and removes every control while the context still
// exists.
IGEditorDelegate::~IGEditorDelegate() { CloseEditor(); }

IGraphics* IGEditorDelegate::OpenEditor()
{
  // A second open returns the same context, so the factory and the layout run once per open.
  if (mGraphics)
    return mGraphics.get();
  if (!mFactory)
    return nullptr;
  mGraphics = mFactory(*this);
  if (!mGraphics)
    return nullptr;
  if (mLayout)
    mLayout(*mGraphics);
  // Attached only after the layout, so the current values sent next reach controls that already
  // exist.
  mPlug.AttachEditor(this);
  mPlug.SendCurrentParamValuesFromDelegate();
  return mGraphics.get();
}

void IGEditorDelegate::CloseEditor()
{
  if (!mGraphics)
    return;
  // Detaches only when the plug-in's editor is this delegate, leaving any other attached editor
  // alone.
  if (mPlug.GetEditor() == this)
    mPlug.DetachEditor();
  // Overlays close and every control is removed before the reset destroys the context, whose
  // destructor destroys any removed controls still pending.
  mGraphics->DismissOverlays();
  mGraphics->RemoveAllControls();
  mGraphics.reset();
}

int IGEditorDelegate::NParams() const { return mPlug.NParams(); }

const IParam* IGEditorDelegate::GetParam(int paramIdx) const
{
  // A negative or too-large index gives null without asking the plug-in for it.
  return paramIdx >= 0 && paramIdx < mPlug.NParams() ? mPlug.GetParam(paramIdx) : nullptr;
}

void IGEditorDelegate::BeginInformHostOfParamChangeFromUI(int paramIdx)
{
  // Out-of-range indices are dropped; the plug-in hears of the begin before the gesture function
  // does.
  if (paramIdx >= 0 && paramIdx < mPlug.NParams())
  {
    mPlug.BeginInformHostOfParamChange(paramIdx);
    if (mGesture)
      mGesture(paramIdx, true);
  }
}

void IGEditorDelegate::SendParameterValueFromUI(int paramIdx, double normalizedValue)
{
  mPlug.SetParameterValue(paramIdx, normalizedValue);
}

void IGEditorDelegate::EndInformHostOfParamChangeFromUI(int paramIdx)
{
  if (paramIdx >= 0 && paramIdx < mPlug.NParams())
  {
    // Mirrors the begin: the plug-in first, then the gesture function with false.
    mPlug.EndInformHostOfParamChange(paramIdx);
    if (mGesture)
      mGesture(paramIdx, false);
  }
}

void IGEditorDelegate::OnParamValueFromDelegate(int paramIdx, double normalizedValue)
{
  // Values arriving with no editor open are dropped; the next open sends the current ones again.
  if (!mGraphics)
    return;
  // ForControlWithParam visits each control once, so this inner loop sets every value of the
  // control bound to the parameter, not only the first.
  mGraphics->ForControlWithParam(paramIdx, [&](IControl& control) {
    for (int v = 0; v < control.NVals(); ++v)
    {
      if (control.GetParamIdx(v) == paramIdx)
        control.SetValueFromDelegate(normalizedValue, v);
    }
  });
}

void IGEditorDelegate::OnControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* data)
{
  if (!mGraphics)
    return;
  // An unknown tag, or kNoTag, finds no control and the message is dropped.
  if (IControl* control = mGraphics->GetControlWithTag(ctrlTag))
    control->OnMsgFromDelegate(msgTag, dataSize, data);
}

// Without an open editor the scale is 1.
double IGEditorDelegate::GetDrawScale() const { return mGraphics ? mGraphics->GetDrawScale() : 1.0; }

std::unique_ptr<IGraphics> MakeGraphics(IGEditorDelegate& delegate, int width, int height, int fps, float scale)
{
  return std::make_unique<IGraphics>(&delegate, width, height, fps, scale);
}

IGEditorDelegate& InstallGraphicsEditor(IPlugAPIBase& plug)
{
  // Installing twice returns the editor already there; a plug-in whose editor is of another type
  // gets a new one.
  if (IGEditorDelegate* existing = GetGraphicsEditor(plug))
    return *existing;
  auto editor = std::make_unique<IGEditorDelegate>(plug);
  // The reference is taken before ownership moves to the plug-in.
  IGEditorDelegate& ref = *editor;
  plug.SetEditorUI(std::move(editor));
  return ref;
}

IGEditorDelegate* GetGraphicsEditor(const IPlugAPIBase& plug) { return dynamic_cast<IGEditorDelegate*>(plug.GetEditorUI()); }
