// SPDX-License-Identifier: GPL-3.0-or-later
// A build without the editor (Windows for now): no instance has an editor, so the host is offered
// no gui or timer-support extension.

#include "framework/clap/CLAPGui.h"

// Never given an editor: MakeCLAPEditor makes none.
void CLAPEditorDeleter::operator()(CLAPEditor*) const {}

CLAPEditorPtr MakeCLAPEditor(IPlugAPIBase&, const clap_host_t*) { return nullptr; }

const void* CLAPGuiExtension(const char*) { return nullptr; }
