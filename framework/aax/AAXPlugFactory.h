#pragma once
// Provided by the plug-in library: what the host layer needs to describe and create it.

#include "framework/aax/AAXPlugInfo.h"
#include "framework/plug/IPlugConfig.h"

class IPlugAAX;

const IPlugConfig& GetPlugConfig();
const AAXPlugInfo& GetAAXPlugInfo();
// Constructs one plug-in instance. The host layer calls it under the creation lock.
IPlugAAX* MakePlug();
