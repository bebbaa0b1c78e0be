// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A typed text to a parameter value: a display text of the parameter gives its value ("-inf",
// "FR"), otherwise the leading number (its unit may follow, "12.5 dB"), negated for a parameter
// shown negated. False for a text with neither, which leaves the parameter unchanged.

class IParam;

bool ParamValueFromText(const IParam& param, const char* text, double& value);
