// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh Tidelark held by the AAX host wrapper with its host parameters registered, and a
// recording editor attached.

#include <bit>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "framework/aax/IPlugAAX.h"
#include "plugin/Tidelark.h"
#include "tests/support/TestEditor.h"

class PlugFixture : public ::testing::Test
{
protected:
  PlugFixture()
  {
    host.RegisterHostParameters();
    plug.AttachEditor(&editor);
  }
  ~PlugFixture() override { plug.DetachEditor(); }

  double V(int idx) const { return plug.Value(idx); }
  // A change as the host makes it: store, then the coupling rules.
  void HostSet(int idx, double value)
  {
    plug.GetParam(idx)->Set(value);
    plug.OnParamChange(idx, kHost);
  }
  std::vector<uint8_t> State() const
  {
    std::vector<uint8_t> chunk;
    plug.SerializeState(chunk);
    return chunk;
  }
  static uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

  Tidelark plug;
  IPlugAAX host{plug, plug};
  TestEditor editor;
};
