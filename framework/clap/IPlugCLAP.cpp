// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/clap/IPlugCLAP.h"

#include <algorithm>
#include <cstring>

#include "framework/clap/CLAPParams.h"

namespace
{
// A channel's samples at a frame offset, whichever sample size the host gave; null when the
// port or channel is missing.
struct ChannelSource
{
  // Only one of these two is set: the 64-bit data is preferred whenever the host supplies it.
  const float* f32 = nullptr;
  const double* f64 = nullptr;
  bool constant = false; // every sample equals the first
  bool Present() const { return f32 || f64; }
};

// A null buffer list, a missing port or a channel beyond the port's count gives an empty source,
// whose Present is false.
ChannelSource SourceOf(const clap_audio_buffer_t* buffers, uint32_t count, uint32_t port, int ch)
{
  if (!buffers || port >= count)
    return {};
  const clap_audio_buffer_t& buffer = buffers[port];
  if (static_cast<uint32_t>(ch) >= buffer.channel_count)
    return {};
  ChannelSource source;
  if (buffer.data64)
    source.f64 = buffer.data64[ch];
  else if (buffer.data32)
    source.f32 = buffer.data32[ch];
  // constant_mask holds 64 bits, so only channels 0 to 63 can be flagged; any higher channel is
  // read as varying.
  source.constant = ch < 64 && ((buffer.constant_mask >> ch) & 1u) != 0;
  return source;
}

void ReadInto(const ChannelSource& source, uint32_t start, uint32_t nFrames, double* dst)
{
  // A constant channel is filled from its first sample whatever the start offset, because the flag
  // says every sample is equal.
  if (source.constant)
  {
    const double value = source.f64 ? source.f64[0] : static_cast<double>(source.f32[0]);
    std::fill_n(dst, nFrames, value);
  }
  else if (source.f64)
  {
    std::copy_n(source.f64 + start, nFrames, dst);
  }
  else
  {
    // 32-bit samples are widened one by one, since the plug-in always processes doubles.
    const float* src = source.f32 + start;
    for (uint32_t i = 0; i < nFrames; ++i)
      dst[i] = static_cast<double>(src[i]);
  }
}

// Reports whether an input pointer is also one of the main output's 64-bit channels; such an input
// must be copied before processing writes the output in place.
bool IsOutput64(const clap_process_t& process, const double* data)
{
  if (process.audio_outputs_count == 0 || !process.audio_outputs[0].data64)
    return false;
  const clap_audio_buffer_t& out = process.audio_outputs[0];
  for (uint32_t ch = 0; ch < out.channel_count; ++ch)
  {
    if (out.data64[ch] == data)
      return true;
  }
  return false;
}
} // namespace

std::unique_ptr<IPlugCLAP> IPlugCLAP::Create(const clap_host_t* host)
{
  if (!host)
    return nullptr;
  CLAPPlugObject plug = MakeCLAPPlug();
  // Both halves must exist, so the rest of the wrapper can dereference base and processor without
  // checking.
  if (!plug.base || !plug.processor)
    return nullptr;
  return std::unique_ptr<IPlugCLAP>(new IPlugCLAP(std::move(plug), host));
}

IPlugCLAP::IPlugCLAP(CLAPPlugObject plug, const clap_host_t* host)
  : mPlug(std::move(plug))
  , mHost(host)
  , mReported(static_cast<size_t>(mPlug.base->NParams()), 0.0)
{
  // Seeded with the starting values, so the first ReportCoupledValues sends only parameters that
  // have actually moved.
  for (int i = 0; i < mPlug.base->NParams(); ++i)
    mReported[i] = mPlug.base->GetParam(i)->Value();
}

// The editor goes before the plug-in object it is laid out on.
IPlugCLAP::~IPlugCLAP()
{
  mEditor.reset();
  if (mPlug.editorPlug)
    mPlug.editorPlug->SetHostParamLink(nullptr);
}

bool IPlugCLAP::Init()
{
  // The host's params extension is fetched once, on the main thread; without it PushEditorEvent
  // cannot request a flush, and the events wait for the next process call.
  if (mHost->get_extension)
    mHostParams = static_cast<const clap_host_params_t*>(mHost->get_extension(mHost, CLAP_EXT_PARAMS));
  if (mPlug.editorPlug)
  {
    mEditor = MakeCLAPEditor(*mPlug.editorPlug, mHost);
    // From here on, the editor's parameter gestures reach the host through this wrapper's
    // BeginParamChange, ParamChanged and EndParamChange.
    mPlug.editorPlug->SetHostParamLink(this);
  }
  return true;
}

bool IPlugCLAP::Activate(double sampleRate, uint32_t maxFrames)
{
  // A sample rate the configuration does not accept fails the activation, and mActive stays as it
  // was.
  if (!AcceptsSampleRate(mPlug.base->GetConfig(), sampleRate))
    return false;
  // The lower bound of 1 keeps ProcessSpan's step from being zero; the upper bound caps the
  // scratch buffers, and ProcessSpan cuts every host block into pieces no longer than this.
  mMaxBlock = static_cast<int>(std::clamp<uint32_t>(maxFrames, 1, kLargestBlock));
  // All three scratch sets are resized to the piece size and zeroed.
  for (auto* buffers : {&mMainBuffers, &mSideChainBuffers, &mOutBuffers})
  {
    for (auto& buffer : *buffers)
      buffer.assign(static_cast<size_t>(mMaxBlock), 0.0);
  }
  mPlug.processor->PrepareAllChannels(sampleRate, mMaxBlock);
  // Process returns an error until this flag is set.
  mActive = true;
  return true;
}

void IPlugCLAP::Reset() { mPlug.processor->OnReset(); }

bool IPlugCLAP::AudioPortInfo(uint32_t index, bool isInput, clap_audio_port_info_t& info) const
{
  if (index >= AudioPortCount(isInput))
    return false;
  std::memset(&info, 0, sizeof info);
  info.id = index;
  const bool main = index == 0;
  // Input port 0 is the main input and port 1 the side-chain; output port 0 is the only output.
  std::strncpy(info.name, !isInput ? "Output" : main ? "Input" : "Side-chain", sizeof info.name - 1);
  info.flags = main ? CLAP_AUDIO_PORT_SUPPORTS_64BITS | CLAP_AUDIO_PORT_IS_MAIN : CLAP_AUDIO_PORT_SUPPORTS_64BITS;
  info.channel_count = kNumChannels;
  info.port_type = CLAP_PORT_STEREO;
  // No in-place pair is declared, and ProcessPiece still copies any input that shares a buffer
  // with the output.
  info.in_place_pair = CLAP_INVALID_ID;
  return true;
}

bool IPlugCLAP::ParamValue(clap_id id, double& value) const
{
  if (id == CLAPParams::kBypassId)
  {
    // The bypass flag publishes no other data with it, so relaxed ordering is enough.
    value = mBypassed.load(std::memory_order_relaxed) ? 1.0 : 0.0;
    return true;
  }
  if (!CLAPParams::IsKnownId(*mPlug.base, id))
    return false;
  value = mPlug.base->GetParam(static_cast<int>(id))->Value();
  return true;
}

// The values a state load set are the host's once it rescans them: no coupling report for them.
void IPlugCLAP::Flush(const clap_input_events_t* in, const clap_output_events_t* out)
{
  // The relaxed load skips the atomic exchange in the common case; the exchange lets only one of
  // Flush and Process take the pending load, and passing null records the loaded values as
  // reported without sending them to the host.
  if (mLoadedPending.load(std::memory_order_relaxed) && mLoadedPending.exchange(false, std::memory_order_acquire))
    ReportCoupledValues(0, nullptr);
  // The editor's events go out before the host's input events are applied, keeping the editor's
  // changes ahead of anything they couple with.
  SendEditorEvents(out);
  const uint32_t n = in && in->size ? in->size(in) : 0;
  for (uint32_t i = 0; i < n; ++i)
  {
    if (const clap_event_header_t* header = in->get(in, i))
      ApplyEvent(*header, out);
  }
}

clap_process_status IPlugCLAP::Process(const clap_process_t& process)
{
  if (!mActive)
    return CLAP_PROCESS_ERROR;
  // The block's transport sets the tempo first; a transport event in the list can still change it
  // partway through the block.
  if (process.transport && (process.transport->flags & CLAP_TRANSPORT_HAS_TEMPO))
    mPlug.processor->SetTimeInfo(ITimeInfo{process.transport->tempo});
  if (mLoadedPending.load(std::memory_order_relaxed) && mLoadedPending.exchange(false, std::memory_order_acquire))
    ReportCoupledValues(0, nullptr);
  // Outputs are marked as varying because the plug-in writes every sample and never sets the
  // constant flag.
  for (uint32_t port = 0; port < process.audio_outputs_count; ++port)
    process.audio_outputs[port].constant_mask = 0;
  SendEditorEvents(process.out_events);

  // Each event takes effect at its frame: the frames before it are processed first.
  const uint32_t frames = process.frames_count;
  uint32_t done = 0;
  const clap_input_events_t* in = process.in_events;
  const uint32_t nEvents = in && in->size ? in->size(in) : 0;
  for (uint32_t i = 0; i < nEvents; ++i)
  {
    const clap_event_header_t* header = in->get(in, i);
    if (!header)
      continue;
    // The time is clamped between done and frames: with done at 64, an event at time 10 is applied
    // at 64, and one at 900 in a 512-frame block is applied at 512.
    const uint32_t at = std::clamp(header->time, done, frames);
    ProcessSpan(process, done, at);
    done = at;
    ApplyEvent(*header, process.out_events);
  }
  // Frames after the last event, or the whole block when there are no events, are processed here.
  ProcessSpan(process, done, frames);
  return CLAP_PROCESS_CONTINUE;
}

void IPlugCLAP::ApplyEvent(const clap_event_header_t& header, const clap_output_events_t* out)
{
  if (header.space_id != CLAP_CORE_EVENT_SPACE_ID)
    return;
  // The size check keeps the cast from reading past a shorter event.
  if (header.type == CLAP_EVENT_PARAM_VALUE && header.size >= sizeof(clap_event_param_value_t))
  {
    const auto& event = reinterpret_cast<const clap_event_param_value_t&>(header);
    if (event.param_id == CLAPParams::kBypassId)
    {
      mBypassed.store(event.value >= 0.5, std::memory_order_relaxed);
      return;
    }
    if (!CLAPParams::IsKnownId(*mPlug.base, event.param_id))
      return;
    const int idx = static_cast<int>(event.param_id);
    IParam& param = *mPlug.base->GetParam(idx);
    mParamWrites.BeginGroup();
    param.Set(event.value);
    // The host's own value is recorded as reported, so the ReportCoupledValues call below sends
    // back only other parameters that OnParamChange's coupling moved.
    mReported[idx] = param.Value();
    if (mPlug.editorPlug)
      mPlug.editorPlug->QueueParamForEditor(idx, param.Value());
    mPlug.base->OnParamChange(idx, kHost);
    mParamWrites.EndGroup();
    // Coupled changes carry the event's own time, so the host places them at the same frame.
    ReportCoupledValues(header.time, out);
  }
  else if (header.type == CLAP_EVENT_TRANSPORT && header.size >= sizeof(clap_event_transport_t))
  {
    const auto& event = reinterpret_cast<const clap_event_transport_t&>(header);
    if (event.flags & CLAP_TRANSPORT_HAS_TEMPO)
      mPlug.processor->SetTimeInfo(ITimeInfo{event.tempo});
  }
}

// A parameter whose value differs from what the host last heard was moved by the plug-in's
// coupling; the host hears it as a value event (none when out is null).
void IPlugCLAP::ReportCoupledValues(uint32_t time, const clap_output_events_t* out)
{
  for (int i = 0; i < mPlug.base->NParams(); ++i)
  {
    const double value = mPlug.base->GetParam(i)->Value();
    // The comparison is exact: only values that differ from what the host last heard are sent.
    if (value == mReported[i])
      continue;
    mReported[i] = value;
    if (mPlug.editorPlug)
      mPlug.editorPlug->QueueParamForEditor(i, value);
    // mReported is updated even without an output list, so a later call will not report this value
    // again.
    if (!out || !out->try_push)
      continue;
    clap_event_param_value_t event{};
    event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    event.param_id = static_cast<clap_id>(i);
    // The value -1 for note id, port, channel and key addresses the parameter as a whole.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    out->try_push(out, &event.header);
  }
}

void IPlugCLAP::BeginParamChange(int paramIdx) { PushEditorEvent({CLAPEditorEvent::EKind::kBegin, paramIdx, 0.0}); }

void IPlugCLAP::ParamChanged(int paramIdx, double normalizedValue)
{
  // The editor works in normalized values, while CLAP values are plain values in the parameter's
  // range, so the value is converted first.
  const double value = mPlug.base->GetParam(paramIdx)->FromNormalized(normalizedValue);
  PushEditorEvent({CLAPEditorEvent::EKind::kValue, paramIdx, value});
}

void IPlugCLAP::EndParamChange(int paramIdx) { PushEditorEvent({CLAPEditorEvent::EKind::kEnd, paramIdx, 0.0}); }

// The host is asked for a flush (or takes the events with its next process call).
void IPlugCLAP::PushEditorEvent(const CLAPEditorEvent& event)
{
  // Events for ids the plug-in does not know are dropped before they reach the queue.
  if (!CLAPParams::IsKnownId(*mPlug.base, static_cast<clap_id>(event.paramIdx)))
    return;
  mEditorEvents.Push(event);
  if (mHostParams && mHostParams->request_flush)
    mHostParams->request_flush(mHost);
}

// The editor's events at the start of the block, in the editor's order. A value the editor set is
// what the host hears of it; the coupling's consequences follow as the plug-in's own changes.
void IPlugCLAP::SendEditorEvents(const clap_output_events_t* out)
{
  CLAPEditorEvent event;
  while (mEditorEvents.Pop(event))
  {
    const auto id = static_cast<clap_id>(event.paramIdx);
    if (event.kind == CLAPEditorEvent::EKind::kValue)
    {
      // The editor's value is recorded as reported, so the following ReportCoupledValues sends
      // only the other parameters the coupling moved.
      mReported[event.paramIdx] = event.value;
      if (out && out->try_push)
      {
        clap_event_param_value_t value{};
        // Time 0: every editor event lands at the start of the block.
        value.header = {sizeof value, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
        value.param_id = id;
        value.note_id = -1;
        value.port_index = -1;
        value.channel = -1;
        value.key = -1;
        value.value = event.value;
        out->try_push(out, &value.header);
      }
      // This runs even without an output list, so mReported and the editor stay in step with the
      // plug-in's values.
      ReportCoupledValues(0, out);
    }
    else if (out && out->try_push)
    {
      clap_event_param_gesture_t gesture{};
      const uint16_t type =
        event.kind == CLAPEditorEvent::EKind::kBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END;
      gesture.header = {sizeof gesture, 0, CLAP_CORE_EVENT_SPACE_ID, type, 0};
      gesture.param_id = id;
      out->try_push(out, &gesture.header);
    }
  }
}

void IPlugCLAP::ProcessSpan(const clap_process_t& process, uint32_t from, uint32_t to)
{
  const bool bypassed = mBypassed.load(std::memory_order_relaxed);
  // A span is cut into pieces of at most mMaxBlock frames: 1000 frames with mMaxBlock 256 becomes
  // 256, 256, 256 and 232.
  for (uint32_t start = from; start < to;)
  {
    const uint32_t n = std::min<uint32_t>(to - start, static_cast<uint32_t>(mMaxBlock));
    if (bypassed)
      BypassPiece(process, start, n);
    else
      ProcessPiece(process, start, n);
    start += n;
  }
}

// A 64-bit input is read in place unless the host hands the same buffer as an output; every
// other input is read into its double buffer before any output is written. A 64-bit output is
// written in place, a 32-bit one through its double buffer.
void IPlugCLAP::ProcessPiece(const clap_process_t& process, uint32_t start, uint32_t nFrames)
{
  std::array<const double*, kNumChannels> mainIn{};
  std::array<const double*, kNumChannels> sideChainIn{};
  std::array<double*, kNumChannels> outs{};
  for (int ch = 0; ch < kNumChannels; ++ch)
  {
    for (uint32_t port : {0u, 1u})
    {
      const ChannelSource source = SourceOf(process.audio_inputs, process.audio_inputs_count, port, ch);
      if (!source.Present())
        continue;
      const double*& target = port == 0 ? mainIn[ch] : sideChainIn[ch];
      // Read in place only when the input is 64-bit, varying and not also an output; a constant
      // channel still needs filling.
      if (source.f64 && !source.constant && !IsOutput64(process, source.f64))
      {
        target = source.f64 + start;
        continue;
      }
      double* buffer = (port == 0 ? mMainBuffers : mSideChainBuffers)[ch].data();
      ReadInto(source, start, nFrames, buffer);
      target = buffer;
    }
    // Only output port 0 is written; a channel the host did not supply keeps a null pointer.
    if (process.audio_outputs_count > 0 && static_cast<uint32_t>(ch) < process.audio_outputs[0].channel_count)
    {
      const clap_audio_buffer_t& out = process.audio_outputs[0];
      if (out.data64)
        outs[ch] = out.data64[ch] + start;
      else if (out.data32)
        outs[ch] = mOutBuffers[ch].data();
    }
  }
  // A missing input reads silence; a missing output goes to scratch.
  mPlug.processor->ProcessBuses(mainIn.data(), kNumChannels, sideChainIn.data(), kNumChannels, outs.data(),
                                kNumChannels, static_cast<int>(nFrames));
  if (process.audio_outputs_count == 0 || process.audio_outputs[0].data64 || !process.audio_outputs[0].data32)
    return;
  const clap_audio_buffer_t& out = process.audio_outputs[0];
  // At most kNumChannels channels are converted, because there are only that many scratch buffers.
  for (uint32_t ch = 0; ch < std::min<uint32_t>(out.channel_count, kNumChannels); ++ch)
  {
    const double* src = mOutBuffers[ch].data();
    float* dst = out.data32[ch] + start;
    for (uint32_t i = 0; i < nFrames; ++i)
      dst[i] = static_cast<float>(src[i]);
  }
}

// Bypassed by the host: the main input is copied to the output untouched; the plug-in's
// processing and state stand still.
void IPlugCLAP::BypassPiece(const clap_process_t& process, uint32_t start, uint32_t nFrames)
{
  if (process.audio_outputs_count == 0)
    return;
  const clap_audio_buffer_t& out = process.audio_outputs[0];
  for (uint32_t ch = 0; ch < out.channel_count; ++ch)
  {
    // With more output channels than scratch buffers, channels share a buffer; each one is filled
    // and written out before the next, so sharing is harmless.
    double* buffer = mOutBuffers[ch % kNumChannels].data();
    const ChannelSource source = SourceOf(process.audio_inputs, process.audio_inputs_count, 0, static_cast<int>(ch));
    if (source.Present())
      ReadInto(source, start, nFrames, buffer);
    else
      std::fill_n(buffer, nFrames, 0.0);
    // 64-bit output is copied in place; 32-bit output is narrowed sample by sample.
    if (out.data64)
      std::copy_n(buffer, nFrames, out.data64[ch] + start);
    else if (out.data32)
    {
      for (uint32_t i = 0; i < nFrames; ++i)
        out.data32[ch][start + i] = static_cast<float>(buffer[i]);
    }
  }
}

bool IPlugCLAP::SaveState(const clap_ostream_t& stream) const
{
  std::vector<uint8_t> chunk;
  mParamWrites.SerializeWhole(*mPlug.base, chunk);
  if (!stream.write)
    return false;
  size_t written = 0;
  while (written < chunk.size())
  {
    // A short write continues from where it stopped; a return of 0 or less fails the save.
    const int64_t n = stream.write(&stream, chunk.data() + written, chunk.size() - written);
    if (n <= 0)
      return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

bool IPlugCLAP::LoadState(const clap_istream_t& stream)
{
  if (!stream.read)
    return false;
  // The saved state: one double per parameter. One byte more is asked for, to see longer data.
  const size_t stateBytes = sizeof(double) * static_cast<size_t>(mPlug.base->NParams());
  // With 4 parameters, for example, stateBytes is 32 and 33 bytes are asked for; reading all 33
  // means the data is too long.
  std::vector<uint8_t> chunk(stateBytes + 1);
  size_t got = 0;
  while (got < chunk.size())
  {
    const int64_t n = stream.read(&stream, chunk.data() + got, chunk.size() - got);
    if (n < 0)
      return false;
    // A read of 0 bytes is the end of the stream.
    if (n == 0)
      break;
    got += static_cast<size_t>(n);
  }
  // Data that is too short or too long is refused before anything is loaded, leaving the
  // parameters as they were.
  if (got != stateBytes)
    return false;
  mPlug.base->UnserializeState(chunk.data(), stateBytes, 0);
  // Set before the rescan, so the next Flush or Process records the loaded values as reported
  // instead of echoing them to the host as coupled changes; the release pairs with the acquire in
  // their exchange.
  mLoadedPending.store(true, std::memory_order_release);
  mPlug.base->SendCurrentParamValuesFromDelegate();
  if (mHostParams && mHostParams->rescan)
    mHostParams->rescan(mHost, CLAP_PARAM_RESCAN_VALUES);
  return true;
}
