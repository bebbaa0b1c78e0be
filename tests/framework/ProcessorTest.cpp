// SPDX-License-Identifier: GPL-3.0-or-later
#include <vector>

#include <gtest/gtest.h>

#include "framework/plug/IPlugProcessor.h"

namespace
{
// Records the first sample of every input and writes a marker to every output.
class RecordingProcessor : public IPlugProcessor
{
public:
  // The base is given 4 and 2, matching the four input channels ProcessBlock reads and the two
  // outputs it writes.
  RecordingProcessor()
    : IPlugProcessor(4, 2)
  {
  }
  // Each call appends its frame count to blocks and every input sample to seen; output 0 becomes
  // 100 plus input 0 and output 1 becomes 200 plus input 1, so a value in an output tells which
  // input reached it.
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    blocks.push_back(nFrames);
    for (int i = 0; i < nFrames; ++i)
    {
      for (int ch = 0; ch < 4; ++ch)
        seen[ch].push_back(inputs[ch][i]);
      outputs[0][i] = 100 + inputs[0][i];
      outputs[1][i] = 200 + inputs[1][i];
    }
  }
  std::vector<int> blocks;
  std::vector<double> seen[4];
};
} // namespace

TEST(Processor, BusesMapOntoFourInputsAndTwoOutputs)
{
  struct Case
  {
    const char* what;
    int nMain, nSideChain, nOut;
    double expectedIn[4]; // first sample seen on inputs 0..3
  };
  // Main channels read 1 and 2 and side-chain channels read 3 and 4, so expectedIn shows which bus
  // feeds each input; a 0 marks an input whose bus channel was absent.
  const Case cases[] = {
    {"stereo with stereo side-chain", 2, 2, 2, {1, 2, 3, 4}},
    {"mono main leaves input 1 silent", 1, 2, 2, {1, 0, 3, 4}},
    {"mono side-chain leaves input 3 silent", 2, 1, 2, {1, 2, 3, 0}},
    {"no side-chain reads silence", 2, 0, 2, {1, 2, 0, 0}},
    {"mono track", 1, 0, 1, {1, 0, 0, 0}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    RecordingProcessor proc;
    proc.SetBlockSize(4);
    // out1 starts at -1 so that an output the processor never writes stays visible.
    std::vector<double> main0(10, 1), main1(10, 2), sc0(10, 3), sc1(10, 4), out0(10), out1(10, -1);
    const double* mainIn[] = {main0.data(), main1.data()};
    const double* scIn[] = {sc0.data(), sc1.data()};
    double* outs[] = {out0.data(), out1.data()};
    proc.ProcessBuses(mainIn, c.nMain, scIn, c.nSideChain, outs, c.nOut, 10);
    // Ten frames at block size 4 arrive as 4, 4 and then the remaining 2.
    EXPECT_EQ(proc.blocks, (std::vector<int>{4, 4, 2})); // longer than the block size: in pieces
    for (int ch = 0; ch < 4; ++ch)
    {
      // ASSERT stops the case before back() can be called on an empty vector.
      ASSERT_EQ(proc.seen[ch].size(), 10u);
      EXPECT_EQ(proc.seen[ch].back(), c.expectedIn[ch]) << "input " << ch;
    }
    EXPECT_EQ(out0[9], 101);
    // With stereo output, output 1 holds 200 plus input 1, for example 200 for a mono main bus.
    EXPECT_EQ(out1[9], c.nOut == 2 ? 200 + c.expectedIn[1] : -1); // a mono track takes output 0 only
  }
}

TEST(Processor, ZeroFramesStillCallsTheBlockOnce)
{
  RecordingProcessor proc;
  // With zero frames, ProcessBlock's loop never runs, so the null buffers are never touched.
  proc.ProcessBuses(nullptr, 0, nullptr, 0, nullptr, 0, 0);
  EXPECT_EQ(proc.blocks, std::vector<int>{0});
}
