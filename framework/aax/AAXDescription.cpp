// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/aax/AAXDescription.h"

#include <cstring>
#include <string>
#include <string_view>

#include "framework/plug/ChannelIO.h"

namespace
{
// Copies text into a fixed field; fails when it does not fit or is empty.
AAX_Result CopyText(char* field, size_t capacity, std::string_view text)
{
  // A terminator must fit, so at most capacity - 1 characters pass; an empty text fails as well.
  if (text.empty() || text.size() >= capacity)
    return kAAXErrorInvalidArgument;
  std::memcpy(field, text.data(), text.size());
  field[text.size()] = '\0';
  return kAAXSuccess;
}

// Keeps the first failure and ignores later results, so every step still runs and fills its
// fields.
void Combine(AAX_Result& combined, AAX_Result step)
{
  if (combined == kAAXSuccess)
    combined = step;
}

AAX_Result AddNames(AAXEffectRecord& effect, std::string_view names)
{
  AAX_Result result = kAAXSuccess;
  size_t start = 0;
  // Uses <= so a trailing newline yields an empty last piece, which CopyText rejects: "A\nB" gives
  // two names, "A\n" fails.
  while (start <= names.size())
  {
    const size_t end = names.find('\n', start);
    const std::string_view piece = names.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Names and package names share one count because each piece is written to both; counters
    // advance even when the copy fails.
    if (effect.numNames >= AAX_MAX_NAMES)
      return kAAXErrorInvalidArgument;
    Combine(result, CopyText(effect.names[effect.numNames++], AAX_MAX_NAME, piece));
    Combine(result, CopyText(effect.packageNames[effect.numPackageNames++], AAX_MAX_NAME, piece));
    if (end == std::string_view::npos)
      break;
    start = end + 1;
  }
  return result;
}

AAX_Result StemFromChannels(int nChannels, int32_t& stem)
{
  if (nChannels == 1)
    stem = kAAXStemMono;
  else if (nChannels == 2)
    stem = kAAXStemStereo;
  else
    return kAAXErrorInvalidArgument;
  return kAAXSuccess;
}

AAX_Result AddComponents(AAXEffectRecord& effect, const IPlugConfig& config, const AAXPlugInfo& info)
{
  // A null channel string parses as empty; a parse failure or no configurations fails the whole
  // description.
  const auto configs = ParseChannelIOStr(config.channelIOStr ? config.channelIOStr : "");
  if (!configs || configs->empty())
    return kAAXErrorInvalidArgument;

  bool anySideChain = false;
  for (const IOConfig& io : *configs)
    anySideChain = anySideChain || io.inBuses.size() > 1;

  const std::string midiName = std::string(config.pluginName) + " Midi";
  AAX_Result result = kAAXSuccess;
  for (const IOConfig& io : *configs)
  {
    // With a side-chain bus anywhere, only single-bus configurations become components,
    // each asking for the side-chain input.
    if (anySideChain && io.inBuses.size() != 1)
      continue;
    const size_t k = static_cast<size_t>(effect.numComponents);
    // k indexes both type-code lists, so each accepted configuration needs its own plug-in and
    // AudioSuite type code.
    if (k >= AAX_MAX_COMPONENTS || k >= info.plugInTypeCodes.size() || k >= info.audioSuiteTypeCodes.size())
      return kAAXErrorInvalidArgument;
    AAXComponentRecord& c = effect.components[effect.numComponents++];
    Combine(result, StemFromChannels(io.NInChannels(), c.inputStem));
    Combine(result, StemFromChannels(io.NOutChannels(), c.outputStem));
    // Every component asks for the side chain once any configuration has one.
    c.sideChainRequested = anySideChain ? 1 : 0;
    c.numAuxOutputStems = 0;
    c.numMeters = 0;
    c.plugInTypeCode = info.plugInTypeCodes[k];
    c.audioSuiteTypeCode = info.audioSuiteTypeCodes[k];
    c.manufacturerCode = config.mfrID;
    c.productCode = config.uniqueID;
    Combine(result, CopyText(c.midiNodeName, AAX_MAX_NAME, midiName));
    c.globalMidiRequested = 0;
    c.inputMidiRequested = config.plugDoesMidiIn ? 1 : 0;
    c.outputMidiRequested = config.plugDoesMidiOut ? 1 : 0;
    c.transportRequested = 1;
    c.bypassSupported = 1;
    c.multiMonoSupported = 1;
    c.latency = config.latency;
  }
  return result;
}

AAX_Result AddClasses(AAXEffectRecord& effect, const AAXPlugInfo& info)
{
  AAX_Result result = kAAXSuccess;
  const std::string id = info.effectID ? info.effectID : "";
  // Adds exactly two classes, the plug-in then the view, filling AAX_MAX_CLASSES; each ID is
  // effectID plus its suffix.
  for (const char* suffix : {kAAXPlugInClassSuffix, kAAXViewClassSuffix})
    Combine(result, CopyText(effect.classIDs[effect.numClasses++], AAX_MAX_ID, id + suffix));
  return result;
}
} // namespace

AAX_Result DescribePlugin(const IPlugConfig& config, const AAXPlugInfo& info, const AAXHostServices* host,
                          AAXCollectionRecord& collection)
{
  // Cleared first so a failed description leaves numEffects at 0.
  collection = AAXCollectionRecord{};
  AAXEffectRecord effect{};

  AAX_Result result = kAAXSuccess;
  Combine(result, AddNames(effect, info.names ? info.names : ""));
  effect.category = info.category;
  Combine(result, info.category > kAAXCategoryNone ? kAAXSuccess : kAAXErrorInvalidArgument);
  Combine(result, AddComponents(effect, config, info));
  Combine(result, AddClasses(effect, info));

  // The effect ID is copied only if every earlier step succeeded.
  if (result == kAAXSuccess)
    result = CopyText(effect.effectID, AAX_MAX_ID, info.effectID ? info.effectID : "");

  if (result == kAAXSuccess)
  {
    // The effect is built in a local and published only on success, so the host never sees a
    // partial one.
    collection.effect = effect;
    collection.numEffects = 1;
  }
  else if (host && host->Assert)
  {
    host->Assert(host->context, "the effect description failed; the effect is not added");
  }

  // Written even after a failure; the result is ignored, so an empty or too-long name leaves the
  // cleared field.
  CopyText(collection.manufacturerName, AAX_MAX_NAME, info.manufacturerName ? info.manufacturerName : "");
  collection.packageVersion = static_cast<uint32_t>(config.vendorVersion);
  return result;
}
