// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/lv2/IPlugLV2.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <lv2/atom/util.h>

#include "framework/lv2/LV2TempoEvent.h"
#include "framework/lv2/LV2Uris.h"

std::unique_ptr<IPlugLV2> IPlugLV2::Create(double sampleRate, const LV2_Feature* const* features)
{
  LV2PlugObject plug = MakeLV2Plug();
  if (!plug.base || !plug.processor)
    return nullptr;
  if (!AcceptsSampleRate(plug.base->GetConfig(), sampleRate))
    return nullptr;
  const char* uri = GetLV2PlugInfo().uri;
  const LV2HostFeatures found =
    ReadLV2HostFeatures(features, LV2StateKeyUri(uri).c_str(), LV2PresetSlotKeyUri(uri).c_str());
  return std::unique_ptr<IPlugLV2>(new IPlugLV2(std::move(plug), found, sampleRate));
}

IPlugLV2::IPlugLV2(LV2PlugObject plug, const LV2HostFeatures& features, double sampleRate)
  : mPlug(std::move(plug))
  , mLayout{mPlug.base->NParams(), static_cast<int>(GetLV2PlugInfo().outputValues.size())}
  , mFeatures(features)
  , mParamPorts(*mPlug.base)
  , mTap(GetLV2PlugInfo().outputValues)
  , mMaxBlock(std::clamp(features.maxBlockLength > 0 ? features.maxBlockLength : kDefaultMaxBlock, 1, kLargestBlock))
  , mOutputValues(static_cast<size_t>(mLayout.nOutputValues), nullptr)
{
  for (auto* buffers : {&mMainBuffers, &mSideChainBuffers, &mOutBuffers})
  {
    for (auto& buffer : *buffers)
      buffer.assign(static_cast<size_t>(mMaxBlock), 0.0);
  }
  mPlug.processor->PrepareAllChannels(sampleRate, mMaxBlock);
  mPlug.base->AttachEditor(&mTap);
}

IPlugLV2::~IPlugLV2() { mPlug.base->DetachEditor(); }

void IPlugLV2::ConnectPort(uint32_t port, void* data)
{
  // A host may pass any index: one outside the ports is ignored, compared unsigned so that no
  // index turns negative.
  if (port >= static_cast<uint32_t>(mLayout.NPorts()))
    return;
  if (port < static_cast<uint32_t>(mLayout.nParams))
  {
    mParamPorts.Connect(port, static_cast<const float*>(data));
    return;
  }
  const int p = static_cast<int>(port);
  for (int ch = 0; ch < LV2PortLayout::kNumChannels; ++ch)
  {
    if (p == mLayout.MainIn(ch))
      mMainIn[ch] = static_cast<const float*>(data);
    else if (p == mLayout.SideChainIn(ch))
      mSideChainIn[ch] = static_cast<const float*>(data);
    else if (p == mLayout.Out(ch))
      mOut[ch] = static_cast<float*>(data);
  }
  if (p == mLayout.Enabled())
    mEnabled = static_cast<const float*>(data);
  else if (p == mLayout.Latency())
    mLatency = static_cast<float*>(data);
  else if (p == mLayout.Control())
    mControl = static_cast<const LV2_Atom_Sequence*>(data);
  else if (p >= mLayout.OutputValue(0) && p < mLayout.OutputValue(mLayout.nOutputValues))
    mOutputValues[static_cast<size_t>(p - mLayout.OutputValue(0))] = static_cast<float*>(data);
}

void IPlugLV2::Activate() { mPlug.processor->OnReset(); }

void IPlugLV2::Run(uint32_t nFrames)
{
  if (mPlug.takeEditorHandover)
    mPlug.takeEditorHandover(*mPlug.base);
  ApplyHostChanges();
  // The enable switch reads like a toggled host value: below 0.5 bypasses, NaN keeps the default (on).
  const bool enabled = !mEnabled || !(*mEnabled < 0.5f);
  uint32_t done = 0;
  if (const LV2_Atom_Sequence* control = AlignedControlSequence(); control && mFeatures.hasMap)
  {
    // A tempo takes effect at its event's frame: the frames before it are processed first.
    LV2_ATOM_SEQUENCE_FOREACH(control, event)
    {
      double bpm = 0.0;
      if (!ReadTempoEvent(*event, mFeatures.urids, bpm))
        continue;
      const auto at = static_cast<uint32_t>(std::clamp<int64_t>(event->time.frames, done, nFrames));
      ProcessSpan(done, at, enabled);
      done = at;
      mPlug.processor->SetTimeInfo(ITimeInfo{bpm});
    }
  }
  ProcessSpan(done, nFrames, enabled);
  PublishOutputs();
}

// The host's atom sequence copied into aligned storage. Hosts must hand over 64-bit aligned
// buffers, but some do not (jalv 1.6.6 is 4 bytes off), and the atoms' fields are read in place;
// a copy reads the same events from any host without a misaligned access. A sequence larger than
// the storage is cut at the last whole event that fits.
const LV2_Atom_Sequence* IPlugLV2::AlignedControlSequence()
{
  if (!mControl)
    return nullptr;
  LV2_Atom header;
  std::memcpy(&header, mControl, sizeof header);
  const size_t bytes = std::min(sizeof(LV2_Atom) + header.size, sizeof mControlCopy);
  if (bytes < sizeof(LV2_Atom_Sequence))
    return nullptr;
  std::memcpy(mControlCopy.data(), mControl, bytes);
  auto* copy = reinterpret_cast<LV2_Atom_Sequence*>(mControlCopy.data());
  copy->atom.size = static_cast<uint32_t>(bytes - sizeof(LV2_Atom));
  // Only whole events count: the sequence ends after the last one that lies within the copy.
  const auto* body = reinterpret_cast<const uint8_t*>(&copy->body);
  const auto* limit = reinterpret_cast<const uint8_t*>(copy) + bytes;
  uint32_t kept = sizeof(LV2_Atom_Sequence_Body);
  LV2_ATOM_SEQUENCE_FOREACH(copy, event)
  {
    const auto* start = reinterpret_cast<const uint8_t*>(event);
    if (start + sizeof(LV2_Atom_Event) > limit || start + sizeof(LV2_Atom_Event) + event->body.size > limit)
      break;
    kept = static_cast<uint32_t>(start + sizeof(LV2_Atom_Event) + event->body.size - body);
  }
  copy->atom.size = kept;
  return copy;
}

// Every port the host changed since the last run is a host change, with its coupling. After a
// restore, a changed port that holds the value the restore applied starts nothing (the host's
// port values of the restored state); any other value the host set, before or after the
// restore, is applied. A port the host left alone keeps the restored value.
void IPlugLV2::ApplyHostChanges()
{
  if (mRestoredPending.load(std::memory_order_relaxed) && mRestoredPending.exchange(false, std::memory_order_acquire))
    mParamPorts.TakeRestoredValues(*mPlug.base);
  if (!mParamPorts.HasChanges())
    return;
  const uint32_t count = mParamWrites.load(std::memory_order_relaxed);
  mParamWrites.store(count + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  mParamPorts.ApplyChanges(*mPlug.base);
  mParamWrites.store(count + 2, std::memory_order_release);
}

void IPlugLV2::ProcessSpan(uint32_t from, uint32_t to, bool enabled)
{
  for (uint32_t start = from; start < to;)
  {
    const uint32_t n = std::min<uint32_t>(to - start, static_cast<uint32_t>(mMaxBlock));
    if (enabled)
      ProcessPiece(start, n);
    else
      BypassPiece(start, n);
    start += n;
  }
}

// Every input is read into its double buffer before any output is written, so the host may
// hand the same buffer for an input and an output.
void IPlugLV2::ProcessPiece(uint32_t start, uint32_t nFrames)
{
  constexpr int kChannels = LV2PortLayout::kNumChannels;
  std::array<const double*, kChannels> mainIn{};
  std::array<const double*, kChannels> sideChainIn{};
  std::array<double*, kChannels> outs{};
  for (int ch = 0; ch < kChannels; ++ch)
  {
    if (mMainIn[ch])
    {
      std::copy_n(mMainIn[ch] + start, nFrames, mMainBuffers[ch].data());
      mainIn[ch] = mMainBuffers[ch].data();
    }
    if (mSideChainIn[ch])
    {
      std::copy_n(mSideChainIn[ch] + start, nFrames, mSideChainBuffers[ch].data());
      sideChainIn[ch] = mSideChainBuffers[ch].data();
    }
    outs[ch] = mOutBuffers[ch].data();
  }
  // An input left unconnected (null) reads silence.
  mPlug.processor->ProcessBuses(mainIn.data(), kChannels, sideChainIn.data(), kChannels, outs.data(), kChannels,
                                static_cast<int>(nFrames));
  for (int ch = 0; ch < kChannels; ++ch)
  {
    if (!mOut[ch])
      continue;
    const double* out = mOutBuffers[ch].data();
    float* dst = mOut[ch] + start;
    for (uint32_t i = 0; i < nFrames; ++i)
      dst[i] = static_cast<float>(out[i]);
  }
}

// Disabled by the host: the main input is copied to the output untouched; the plug-in's
// processing and state stand still.
void IPlugLV2::BypassPiece(uint32_t start, uint32_t nFrames)
{
  for (int ch = 0; ch < LV2PortLayout::kNumChannels; ++ch)
  {
    if (!mOut[ch])
      continue;
    if (mMainIn[ch])
      std::memmove(mOut[ch] + start, mMainIn[ch] + start, nFrames * sizeof(float));
    else
      std::fill_n(mOut[ch] + start, nFrames, 0.0f);
  }
}

// The plug-in's idle tick publishes its values through the attached tap. LV2 gives this
// wrapper no user-interface thread, so the tick runs here, never concurrently with itself.
void IPlugLV2::PublishOutputs()
{
  mPlug.base->OnIdle();
  if (mLatency)
    *mLatency = static_cast<float>(mPlug.base->GetConfig().latency);
  // Each value within its port's declared range (a published rest value may lie just outside
  // it); a NaN becomes the maximum.
  const std::span<const LV2OutputValue> outputs = GetLV2PlugInfo().outputValues;
  for (size_t i = 0; i < mOutputValues.size(); ++i)
  {
    if (!mOutputValues[i])
      continue;
    const double value = mTap.Value(static_cast<int>(i));
    *mOutputValues[i] = static_cast<float>(std::fmax(outputs[i].minimum, std::fmin(outputs[i].maximum, value)));
  }
}
