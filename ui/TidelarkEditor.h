// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plug-in's editor step: installs the graphics editor on a plug-in instance, with its factory
// (a context of 899 x 500 points at 60 frames per second, at the draw scale stored in "Plugin
// Scale", loading from the embedded artwork and fonts) and its layout function.

class Tidelark;

void InstallTidelarkEditor(Tidelark& plug);
