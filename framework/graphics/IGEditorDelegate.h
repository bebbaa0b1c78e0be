// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor side of the plug-in connection. A plug-in holds one: it stores the graphics
// factory and the layout function, opens the editor (a new context from the factory, the
// layout, every current value sent to the controls), closes it (every control destroyed),
// forwards parameter values and control messages from the plug-in to the controls, and
// carries the controls' changes to the plug-in as gestures (begin, change, end), so the
// plug-in's coupling rules run and the host hears of them.
//
// User-interface thread only.

#include <functional>
#include <memory>

#include "framework/plug/IEditorView.h"

class IGraphics;
class IParam;
class IPlugAPIBase;

class IGEditorDelegate : public IEditorView
{
public:
  // Makes a new, empty graphics context for this delegate (see MakeGraphics).
  using GraphicsFactory = std::function<std::unique_ptr<IGraphics>(IGEditorDelegate& delegate)>;
  // Attaches the editor's controls to a new context.
  using LayoutFunction = std::function<void(IGraphics& graphics)>;
  // Told of every gesture's begin (true) and end (false) on a parameter, after the plug-in is:
  // a host layer that reports gestures to its host (touch, automation recording) sets one.
  using GestureFunction = std::function<void(int paramIdx, bool begin)>;

  explicit IGEditorDelegate(IPlugAPIBase& plug);
  ~IGEditorDelegate() override;
  IGEditorDelegate(const IGEditorDelegate&) = delete;
  IGEditorDelegate& operator=(const IGEditorDelegate&) = delete;

  void SetGraphicsFactory(GraphicsFactory factory) { mFactory = std::move(factory); }
  void SetLayoutFunction(LayoutFunction layout) { mLayout = std::move(layout); }
  void SetGestureFunction(GestureFunction gesture) { mGesture = std::move(gesture); }
  bool HasEditor() const { return mFactory != nullptr; }

  // Builds the editor: factory, layout, attach to the plug-in, current values to the controls.
  // Returns the context (owned here) or null without a factory. An open editor is returned as it is.
  IGraphics* OpenEditor();
  // Destroys every control and the context and detaches from the plug-in. Nothing when closed.
  void CloseEditor();
  IGraphics* GetUI() const { return mGraphics.get(); }
  IPlugAPIBase& GetPlug() const { return mPlug; }

  int NParams() const;
  const IParam* GetParam(int paramIdx) const;

  // From controls: a gesture on a parameter (mouse down .. mouse up) and the changes within it.
  void BeginInformHostOfParamChangeFromUI(int paramIdx);
  void SendParameterValueFromUI(int paramIdx, double normalizedValue);
  void EndInformHostOfParamChangeFromUI(int paramIdx);

  // IEditorView: what the plug-in sends to the open editor.
  void OnParamValueFromDelegate(int paramIdx, double normalizedValue) override;
  void OnControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* data) override;
  double GetDrawScale() const override;

private:
  IPlugAPIBase& mPlug;
  GraphicsFactory mFactory;
  LayoutFunction mLayout;
  GestureFunction mGesture;
  std::unique_ptr<IGraphics> mGraphics;
};

// The plug-in's graphics editor: installed once (by the plug-in's editor step, which then sets the
// factory and layout) and owned by the plug-in; hosts and tools find it again to open the editor.
IGEditorDelegate& InstallGraphicsEditor(IPlugAPIBase& plug);
// The installed graphics editor, or null for a plug-in built without one.
IGEditorDelegate* GetGraphicsEditor(const IPlugAPIBase& plug);

// The usual factory body: a context of width x height points at the given rate and draw scale.
std::unique_ptr<IGraphics> MakeGraphics(IGEditorDelegate& delegate, int width, int height, int fps, float scale);
