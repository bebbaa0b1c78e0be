// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds the host's description of the effect from the configuration record.

#include "framework/aax/AAXApi.h"
#include "framework/aax/AAXPlugInfo.h"
#include "framework/plug/IPlugConfig.h"

// Class identifiers of the two creation routines: the plug-in object and the editor's view.
inline constexpr const char* kAAXPlugInClassSuffix = ".plugin";
inline constexpr const char* kAAXViewClassSuffix = ".view";

// Describes the effect into collection. The result codes of the naming, category,
// component and creation-routine steps are combined (first failure wins); on failure the
// host's assertion service hears of it and the effect is not added. The manufacturer name
// and package version are set in any case. Returns the combined code.
AAX_Result DescribePlugin(const IPlugConfig& config, const AAXPlugInfo& info, const AAXHostServices* host,
                          AAXCollectionRecord& collection);
