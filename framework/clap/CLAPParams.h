// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plug-in's parameters as CLAP describes them: one CLAP parameter per IParam (its index as
// its id, plain values in the parameter's own range), plus the wrapper's bypass switch.

#include <cstdint>
#include <string>

#include <clap/ext/params.h>

class IPluginBase;

namespace CLAPParams
{
// The bypass switch's id, apart from the parameters' indices so that it stays when parameters
// are added.
constexpr clap_id kBypassId = 0x42595053; // 'BYPS'

// Parameters plus the bypass switch.
uint32_t Count(const IPluginBase& plug);
// The description of the parameter at a list position (the bypass switch last); false beyond the list.
bool GetInfo(const IPluginBase& plug, uint32_t index, clap_param_info_t& info);
// Whether an id names a parameter or the bypass switch.
bool IsKnownId(const IPluginBase& plug, clap_id id);
// The text shown for a value: the parameter's display text with its unit label; "On"/"Off" for
// the bypass switch. Empty for an unknown id.
std::string ValueToText(const IPluginBase& plug, clap_id id, double value);
// A typed text back to a value: a display text (without or with its label), or a number as the
// display shows it (with or without the label); false when the text is neither.
bool TextToValue(const IPluginBase& plug, clap_id id, const char* text, double& value);
} // namespace CLAPParams
