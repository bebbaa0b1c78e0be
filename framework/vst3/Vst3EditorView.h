// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plug-in's editor as a VST3 view: an X11 window embedded in the host's window
// ("X11EmbedWindowID"), driven by the host's run loop: a timer handler every user-interface tick
// (the plug-in's tick and the frames) and an event handler on the X connection's descriptor (the
// window's events as they come); the view starts no thread of its own. The editor works on the
// instance's own plug-in object, so its gestures reach the host through the instance's component
// handler. The host may resize the view: the editor keeps its aspect and draws at the scale that
// fits (within its scale limits); a size the editor sets itself (its corner resizer, its scale
// menu) is asked of the host's frame.

#include <travesty/view.h>

class IPlugAPIBase;

// Main thread: a new view of the plug-in's editor (referenced once), or null when the plug-in has
// no editor. keepAlive is referenced for the view's lifetime (the instance that owns plug).
v3_plugin_view** CreateVst3EditorView(IPlugAPIBase& plug, v3_funknown** keepAlive);
