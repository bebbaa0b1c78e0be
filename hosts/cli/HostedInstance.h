// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Making a plug-in instance the way a host does.

#include <memory>
#include <string>

#include "hosts/cli/Commands.h"
#include "hosts/cli/InstanceSettings.h"

class IGraphics;
class Tidelark;

// Constructs an instance with every start-up step (the user preset of slot 0 included),
// then registers its host parameters as the host's initialisation does.
std::unique_ptr<Tidelark> MakeHostedInstance();

// A hosted instance with the settings checked and applied, for a command named command. On
// failure returns nothing and says why in error, with its kind: a setting refused (an unknown
// preset or parameter, a value out of range) is a usage error.
std::unique_ptr<Tidelark> MakeSettledInstance(InstanceSettings settings, const char* command, EError& kind,
                                              std::string& error);

// The instance's editor, opened without a window; null (with the reason in error) when it has none.
IGraphics* OpenInstanceEditor(Tidelark& plug, std::string& error);
