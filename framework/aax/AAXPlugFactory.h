// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Provided by the plug-in library: what the host layer needs to describe and create it.

#include <memory>

#include "framework/aax/AAXPlugInfo.h"
#include "framework/plug/IPlugAPIBase.h"
#include "framework/plug/IPlugConfig.h"
#include "framework/plug/IPlugProcessor.h"

// One plug-in object seen through both halves of the framework's surface.
struct AAXPlugObject
{
  std::unique_ptr<IPlugAPIBase> plug;
  IPlugProcessor* processor = nullptr; // the same object as plug
};

const IPlugConfig& GetPlugConfig();
const AAXPlugInfo& GetAAXPlugInfo();
// Constructs one plug-in instance. The host layer calls it under the creation lock.
AAXPlugObject MakePlug();
