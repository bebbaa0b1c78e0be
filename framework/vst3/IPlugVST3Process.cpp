// SPDX-License-Identifier: GPL-3.0-or-later
// The audio processor's process call: the host's parameter changes applied at their offsets
// (the block is split at each change point), tempo from the process context, the host's bypass,
// 32- and 64-bit samples, and the silence flags read and written. Never allocates, locks,
// throws or waits.

#include <algorithm>
#include <cstring>

#include "framework/vst3/IPlugVST3.h"

namespace
{
constexpr int kChannels = 2;

// The point's offset within the block, clamped to it: a point outside the block applies at its end.
int32_t PointOffset(v3_param_value_queue** queue, int32_t point, int32_t nFrames, double& value)
{
  int32_t offset = 0;
  value = 0.0;
  if (v3_cpp_obj(queue)->get_point(queue, point, &offset, &value) != V3_OK)
    return nFrames;
  return std::clamp(offset, 0, nFrames);
}

bool Silent(const v3_audio_bus_buffers& bus, int ch) { return ch < 64 && ((bus.channel_silence_bitset >> ch) & 1u) != 0; }

// Channel ch of a bus as the host passes it, or null when it has none.
const void* Channel(const v3_audio_bus_buffers* buses, int32_t nBuses, int32_t bus, int ch)
{
  if (!buses || bus >= nBuses || ch >= buses[bus].num_channels || !buses[bus].channel_buffers_32)
    return nullptr;
  return buses[bus].channel_buffers_32[ch];
}
} // namespace

v3_result IPlugVST3::Process(v3_process_data* data)
{
  if (!data || data->nframes < 0)
    return V3_INVALID_ARG;
  if (data->ctx && (data->ctx->state & V3_PROCESS_CTX_TEMPO_VALID) && data->ctx->bpm > 0.0)
    mPlug.processor->SetTimeInfo(ITimeInfo{data->ctx->bpm});

  mNCursors = 0;
  if (v3_param_changes** changes = data->input_params)
  {
    const int32_t nQueues = std::min(v3_cpp_obj(changes)->get_param_count(changes), kMaxQueues);
    for (int32_t i = 0; i < nQueues; ++i)
    {
      v3_param_value_queue** queue = v3_cpp_obj(changes)->get_param_data(changes, i);
      if (!queue)
        continue;
      const int32_t nPoints = v3_cpp_obj(queue)->get_point_count(queue);
      if (nPoints > 0)
        mCursors[mNCursors++] = {queue, v3_cpp_obj(queue)->get_param_id(queue), nPoints, 0};
    }
  }

  const int32_t nFrames = data->nframes;
  int32_t done = 0;
  for (;;)
  {
    int32_t next = nFrames;
    bool pending = false;
    for (int i = 0; i < mNCursors; ++i)
    {
      const QueueCursor& cursor = mCursors[i];
      if (cursor.next >= cursor.nPoints)
        continue;
      double value = 0.0;
      next = std::min(next, std::max(done, PointOffset(cursor.queue, cursor.next, nFrames, value)));
      pending = true;
    }
    ProcessSpan(*data, done, next);
    done = next;
    if (!pending)
      break;
    ApplyChangesAt(done, nFrames);
  }
  SetOutputSilenceFlags(*data);
  return V3_OK;
}

// Every point at or before offset (a block of nFrames), queue by queue in the host's order.
void IPlugVST3::ApplyChangesAt(int32_t offset, int32_t nFrames)
{
  mParamWrites.BeginGroup();
  for (int i = 0; i < mNCursors; ++i)
  {
    QueueCursor& cursor = mCursors[i];
    while (cursor.next < cursor.nPoints)
    {
      double value = 0.0;
      if (PointOffset(cursor.queue, cursor.next, nFrames, value) > offset)
        break;
      ApplyParamChange(cursor.id, value, offset);
      ++cursor.next;
    }
  }
  mParamWrites.EndGroup();
}

void IPlugVST3::ApplyParamChange(v3_param_id id, double normalized, int32_t offset)
{
  if (id == kBypassParamId)
  {
    mBypass.store(normalized >= 0.5, std::memory_order_relaxed);
    return;
  }
  if (id >= static_cast<v3_param_id>(mPlug.base->NParams()))
    return; // the program selector is taken on the main thread; other IDs are not ours
  const int idx = static_cast<int>(id);
  mPlug.base->GetParam(idx)->SetNormalized(std::clamp(normalized, 0.0, 1.0));
  mPlug.base->OnParamChange(idx, kHost, offset);
  mPlug.base->QueueParamForEditor(idx, mPlug.base->GetParam(idx)->Value());
}

void IPlugVST3::ProcessSpan(const v3_process_data& data, int32_t from, int32_t to)
{
  const bool bypass = mBypass.load(std::memory_order_relaxed);
  for (int32_t start = from; start < to;)
  {
    const int32_t n = std::min(to - start, mMaxBlock);
    if (bypass)
      BypassPiece(data, start, n);
    else
      ProcessPiece(data, start, n);
    start += n;
  }
}

// Every input is read into its double buffer before any output is written, so the host may
// hand the same buffer for an input and an output. An input flagged silent reads as silence.
void IPlugVST3::ProcessPiece(const v3_process_data& data, int32_t start, int32_t nFrames)
{
  const bool wide = data.symbolic_sample_size == V3_SAMPLE_64;
  std::array<const double*, kChannels> mainIn{};
  std::array<const double*, kChannels> sideChainIn{};
  std::array<double*, kChannels> outs{};
  const bool sideChain = mSideChainActive && data.num_input_buses > 1;
  for (int ch = 0; ch < kChannels; ++ch)
  {
    if (ch >= mMainChannels && ch >= mSideChainChannels && ch >= mOutChannels)
      break;
    const auto read = [&](int bus, std::vector<double>& buffer) -> const double*
    {
      const void* src = Channel(data.inputs, data.num_input_buses, bus, ch);
      if (!src || Silent(data.inputs[bus], ch))
        return nullptr;
      if (wide)
        std::copy_n(static_cast<const double*>(src) + start, nFrames, buffer.data());
      else
        std::copy_n(static_cast<const float*>(src) + start, nFrames, buffer.data());
      return buffer.data();
    };
    if (ch < mMainChannels)
      mainIn[ch] = read(0, mMainBuffers[ch]);
    if (sideChain && ch < mSideChainChannels)
      sideChainIn[ch] = read(1, mSideChainBuffers[ch]);
    void* dst = const_cast<void*>(Channel(data.outputs, data.num_output_buses, 0, ch));
    outs[ch] = wide && dst ? static_cast<double*>(dst) + start : mOutBuffers[ch].data();
  }
  mPlug.processor->ProcessBuses(mainIn.data(), mMainChannels, sideChainIn.data(), sideChain ? mSideChainChannels : 0,
                                outs.data(), mOutChannels, nFrames);
  if (wide)
    return;
  for (int ch = 0; ch < mOutChannels; ++ch)
  {
    auto* dst = static_cast<float*>(const_cast<void*>(Channel(data.outputs, data.num_output_buses, 0, ch)));
    if (!dst)
      continue;
    const double* out = mOutBuffers[ch].data();
    for (int32_t i = 0; i < nFrames; ++i)
      dst[start + i] = static_cast<float>(out[i]);
  }
}

// Bypassed by the host: the main input is copied to the output untouched (a mono input to both
// channels of a stereo output); the plug-in's processing and state stand still.
void IPlugVST3::BypassPiece(const v3_process_data& data, int32_t start, int32_t nFrames)
{
  const size_t sampleBytes = data.symbolic_sample_size == V3_SAMPLE_64 ? sizeof(double) : sizeof(float);
  for (int ch = 0; ch < mOutChannels; ++ch)
  {
    auto* dst = static_cast<uint8_t*>(const_cast<void*>(Channel(data.outputs, data.num_output_buses, 0, ch)));
    if (!dst)
      continue;
    const int from = std::min(ch, mMainChannels - 1);
    const auto* src = static_cast<const uint8_t*>(Channel(data.inputs, data.num_input_buses, 0, from));
    dst += static_cast<size_t>(start) * sampleBytes;
    if (src && !Silent(data.inputs[0], from))
      std::memmove(dst, src + static_cast<size_t>(start) * sampleBytes, static_cast<size_t>(nFrames) * sampleBytes);
    else
      std::memset(dst, 0, static_cast<size_t>(nFrames) * sampleBytes);
  }
}

// An output channel that holds only zeros is flagged silent; others are not.
void IPlugVST3::SetOutputSilenceFlags(const v3_process_data& data)
{
  if (!data.outputs || data.num_output_buses < 1)
    return;
  v3_audio_bus_buffers& bus = data.outputs[0];
  uint64_t flags = 0;
  for (int ch = 0; ch < std::min({bus.num_channels, kChannels, mOutChannels}); ++ch)
  {
    const void* buffer = Channel(data.outputs, data.num_output_buses, 0, ch);
    if (!buffer)
      continue;
    bool zero = true;
    if (data.symbolic_sample_size == V3_SAMPLE_64)
      zero = std::all_of(static_cast<const double*>(buffer), static_cast<const double*>(buffer) + data.nframes,
                         [](double v) { return v == 0.0; });
    else
      zero = std::all_of(static_cast<const float*>(buffer), static_cast<const float*>(buffer) + data.nframes,
                         [](float v) { return v == 0.0f; });
    if (zero)
      flags |= uint64_t{1} << ch;
  }
  bus.channel_silence_bitset = flags;
}
