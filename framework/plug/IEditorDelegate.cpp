// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/plug/IEditorDelegate.h"

IEditorDelegate::IEditorDelegate(int nParams)
{
  // Every parameter counts its Sets on the one shared counter, so a single load of
  // ParamChangeCount tells whether any value changed. The counter is declared before mParams, so
  // it outlives them.
  mParams.reserve(nParams);
  for (int i = 0; i < nParams; ++i)
  {
    mParams.push_back(std::make_unique<IParam>());
    mParams.back()->CountChangesOn(&mParamChanges);
  }
}

IEditorDelegate::~IEditorDelegate()
{
  // An open editor closes while the parameters it shows still exist.
  mEditorUI.reset();
  mEditor = nullptr;
}

void IEditorDelegate::SendCurrentParamValuesFromDelegate()
{
  if (!mEditor)
    return;
  // For each parameter, its value reaches the controls before that parameter's change notification
  // runs.
  for (int i = 0; i < NParams(); ++i)
  {
    mEditor->OnParamValueFromDelegate(i, GetParam(i)->GetNormalized());
    OnParamChangeUI(i, kDelegate);
  }
}

void IEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized)
{
  // Out-of-range indices are dropped here, unlike GetParam, which does no check.
  if (!mEditor || paramIdx < 0 || paramIdx >= NParams())
    return;
  // A plain value is constrained to the parameter's range before it is normalized.
  const double n = normalized ? value : GetParam(paramIdx)->ToNormalized(value);
  mEditor->OnParamValueFromDelegate(paramIdx, n);
}

void IEditorDelegate::SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* data)
{
  if (mEditor)
    mEditor->OnControlMsgFromDelegate(ctrlTag, msgTag, dataSize, data);
}

void IEditorDelegate::OnParamChangeUI(int paramIdx, EParamSource)
{
  // The source is not used here; the base version only forwards the notification to the attached
  // editor.
  if (mEditor)
    mEditor->OnParamChangeUI(paramIdx);
}
