// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's side of a CLAP instance as the wrapper sees it: made when the instance is
// initialised, its gui, timer-support and posix-fd-support extensions offered while it exists, destroyed before the
// plug-in object. One implementation per build: CLAPGui.cpp (the X11 editor, CLAPEditor) in a
// build with the editor; CLAPNoGui.cpp in one without (Windows for now), where an instance has no
// editor and the host is offered no gui extension.
//
// Main thread only (the host's), as the gui, timer-support and posix-fd-support extensions are.

#include <memory>

#include <clap/host.h>
#include <clap/plugin.h>

class CLAPEditor;
class IPlugAPIBase;

struct CLAPEditorDeleter
{
  void operator()(CLAPEditor* editor) const;
};
using CLAPEditorPtr = std::unique_ptr<CLAPEditor, CLAPEditorDeleter>;

// The plug-in's installed editor, or null when it has none or the build has no editor.
CLAPEditorPtr MakeCLAPEditor(IPlugAPIBase& plug, const clap_host_t* host);

// The gui, timer-support or posix-fd-support extension, for an instance that has an editor; null for any other
// id, and in a build without the editor.
const void* CLAPGuiExtension(const char* id);

// The editor of an instance that the host calls the gui, timer-support or posix-fd-support extension of; defined
// beside the instances (CLAPEntry.cpp).
CLAPEditor* CLAPEditorOf(const clap_plugin_t* plugin);
