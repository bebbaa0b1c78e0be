#pragma once
// The plug-in's editor as a VST3 view: an X11 window embedded in the host's window
// ("X11EmbedWindowID"), driven by the host's run loop (a timer handler every user-interface
// tick; the view starts no thread of its own). The editor works on the instance's own plug-in
// object, so its gestures reach the host through the instance's component handler. The editor
// sets its own size (its scale menu) and asks the host's frame for it; the host cannot resize it.

#include <travesty/view.h>

class IPlugAPIBase;

// Main thread: a new view of the plug-in's editor (referenced once), or null when the plug-in has
// no editor. keepAlive is referenced for the view's lifetime (the instance that owns plug).
v3_plugin_view** CreateVst3EditorView(IPlugAPIBase& plug, v3_funknown** keepAlive);
