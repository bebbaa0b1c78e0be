// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/lv2/LV2Turtle.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "framework/lv2/LV2PortLayout.h"
#include "framework/lv2/LV2Symbol.h"
#include "framework/lv2/LV2Uris.h"

namespace
{
// Each file written starts with these prefixes, so the prefixed names used below resolve in the
// manifest, the plug-in file and the presets file alike.
constexpr const char* kPrefixes =
  "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
  "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
  "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
  "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
  "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
  "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
  "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
  "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
  "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
  "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
  "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
  "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
  "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
  "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
  "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
  "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
  "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n";

struct UnitRow
{
  const char* label;
  const char* unit;
};
// A label outside this table gets no units:unit line. Matching is exact and case-sensitive, so
// "db" gets none.
constexpr UnitRow kUnits[] = {{"dB", "units:db"}, {"ms", "units:ms"}, {"%", "units:pc"}, {"Hz", "units:hz"}};

// The shortest text that reads back as the same double, always as a decimal or a double.
std::string Number(double v)
{
  // std::to_chars without a format writes the shortest text that reads back to the same double. 64
  // bytes is far more than such text needs.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), v);
  std::string text(buffer, result.ptr);
  // An integral value such as 2.0 prints as "2", which Turtle would read as an integer; appending
  // ".0" makes "2.0". Text with an exponent such as "1e+20" already reads as a double.
  if (text.find_first_of(".e") == std::string::npos)
    text += ".0";
  return text;
}

// An IRI reference: <uri>.
std::string Iri(const std::string& uri)
{
  std::string out;
  out += '<';
  out += uri;
  out += '>';
  return out;
}

// A string literal by the Turtle grammar: the quote and the backslash escaped, the control
// characters as ECHAR (\t \b \n \r \f) or else as UCHAR (\u00XX); every other byte, UTF-8
// included, as it is.
std::string Quoted(const std::string& text)
{
  std::string out = "\"";
  for (const char c : text)
  {
    switch (c)
    {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\f': out += "\\f"; break;
      default:
        // The cast to unsigned char keeps UTF-8 bytes (0x80 and up) from reading as negative,
        // which would make them fall below 0x20. The escape writes the high nibble, then the low.
        if (const auto byte = static_cast<unsigned char>(c); byte < 0x20 || byte == 0x7F)
        {
          static constexpr char kHex[] = "0123456789ABCDEF";
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xF];
        }
        else
          out += c;
    }
  }
  return out + "\"";
}

// Standard Base64 with "=" padding: each group of up to three input bytes becomes four characters.
std::string Base64(std::span<const uint8_t> bytes)
{
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3)
  {
    // n is the number of real bytes in this group (1 to 3). Missing bytes are shifted in as zero,
    // so the group always holds 24 bits.
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k)
      group = (group << 8) | (k < n ? bytes[i + k] : 0u);
    for (size_t k = 0; k < 4; ++k)
      out += k <= n ? kDigits[(group >> (18 - 6 * k)) & 63u] : '=';
  }
  return out;
}

// label must not be null, because it is turned into a std::string for each comparison.
const char* UnitFor(const char* label)
{
  for (const UnitRow& row : kUnits)
  {
    if (std::string(label) == row.label)
      return row.unit;
  }
  return nullptr;
}

// The port's opening: kinds, index, symbol, name, and the sentence a host shows for it.
std::string PortHead(const char* kinds, int index, const std::string& symbol, const std::string& name,
                     const char* comment)
{
  // The head leaves the port's blank node open. Each caller appends its own property lines and
  // closes the node with "    ]".
  std::string head = "    [\n        a " + std::string(kinds) + " ;\n        lv2:index " + std::to_string(index) +
                     " ;\n        lv2:symbol " + Quoted(symbol) + " ;\n        lv2:name " + Quoted(name) + " ;\n";
  // A null or empty comment writes no rdfs:comment line.
  if (comment != nullptr && *comment != '\0')
    head += "        rdfs:comment " + Quoted(comment) + " ;\n";
  return head;
}

// All three values pass through Number, so a default of 1 is written as "1.0".
std::string Range(double def, double lo, double hi)
{
  return "        lv2:default " + Number(def) + " ;\n        lv2:minimum " + Number(lo) + " ;\n        lv2:maximum " +
         Number(hi) + " ;\n";
}

// The audio ports' groups (pg:StereoGroup): the main input, the side-chain input beside it and
// the output, each with a left and a right port (pg:left, pg:right).
struct AudioGroup
{
  const char* symbol;
  const char* name;
  const char* kinds;           // the group's classes
  const char* toMainInput;     // the property that relates it to the main input, or null
  const char* portKinds;
  const char* portSymbol;      // the ports' symbols: portSymbol + "_l" or "_r"
  const char* portName;        // the ports' names: portName + " L" or " R"
  const char* portComment;     // the ports' sentence after "Left" or "Right"
  const char* portProperties;  // the ports' properties, or ""
  // A pointer to the LV2PortLayout member that gives this group's port index for a channel. It
  // lets one loop write the ports of all three groups.
  int (LV2PortLayout::*port)(int ch) const;
};
// This order sets the order in which audio ports are listed and groups are written. kMainInput and
// kMainOutput pick entries by position, so they must change with any reordering.
constexpr AudioGroup kAudioGroups[] = {
  {"in", "Main input", "pg:StereoGroup , pg:InputGroup", nullptr, "lv2:InputPort , lv2:AudioPort", "in", "In",
   " channel of the main input.", "", &LV2PortLayout::MainIn},
  {"sidechain", "Side-chain input", "pg:StereoGroup , pg:InputGroup", "pg:sideChainOf",
   "lv2:InputPort , lv2:AudioPort", "sc", "Side-chain",
   " channel of the side-chain input, which the plug-in may take its key signal from.",
   "        lv2:portProperty lv2:isSideChain , lv2:connectionOptional ;\n", &LV2PortLayout::SideChainIn},
  {"out", "Output", "pg:StereoGroup , pg:OutputGroup", "pg:source", "lv2:OutputPort , lv2:AudioPort", "out", "Out",
   " channel of the output.", "", &LV2PortLayout::Out},
};
constexpr const AudioGroup& kMainInput = kAudioGroups[0];
constexpr const AudioGroup& kMainOutput = kAudioGroups[2];

// For example, plug-in URI U and symbol "in" give <U#group_in>. Control and audio groups share
// this name space, which is why GroupsTurtle rejects duplicates.
std::string GroupUri(const LV2PlugInfo& info, const std::string& symbol)
{
  return Iri(std::string(info.uri) + "#group_" + symbol);
}

// Accepts ASCII letters, digits and "_", but not a leading digit. Unlike LV2SymbolFromName's
// output, capitals are allowed here.
bool IsLV2Symbol(const std::string& symbol)
{
  if (symbol.empty() || (symbol[0] >= '0' && symbol[0] <= '9'))
    return false;
  for (const char c : symbol)
  {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  }
  return true;
}

// The group a port names (pg:group), or nothing for -1; any other index is the plug-in's fault.
std::string GroupLine(const LV2PlugInfo& info, int group, const std::string& port)
{
  if (group == -1)
    return "";
  // Any index other than -1 that lies outside controlGroups throws, so generation stops instead of
  // writing a group that is never defined.
  if (group < 0 || static_cast<size_t>(group) >= info.controlGroups.size())
    throw std::invalid_argument("port \"" + port + "\" names control group " + std::to_string(group) +
                                ", which does not exist");
  return "        pg:group " + GroupUri(info, info.controlGroups[static_cast<size_t>(group)].symbol) + " ;\n";
}

// The names of a parameter's values 0, 1, ...: the plug-in's, else an enumeration's display texts.
std::vector<std::string> ValueNames(const IParam& param, const LV2ParamDescription& description)
{
  std::vector<std::string> names;
  // Without names from the plug-in, only an enum parameter gets names (its display texts). An int
  // parameter then has none and is not declared an enumeration.
  if (description.valueNames.empty())
  {
    if (param.Type() == IParam::kTypeEnum)
    {
      for (int i = 0; i < param.NDisplayTexts(); ++i)
        names.emplace_back(param.GetDisplayTextAtIdx(i));
    }
    return names;
  }
  // The plug-in's names must cover every whole value exactly, from a minimum of 0 to the maximum.
  // For example, a stepped parameter from 0 to 3 needs four names; five names, or a minimum of 1,
  // throws.
  const bool stepped = param.Type() == IParam::kTypeInt || param.Type() == IParam::kTypeEnum;
  const double count = param.GetMax() - param.GetMin() + 1.0;
  if (!stepped || param.GetMin() != 0.0 || count != static_cast<double>(description.valueNames.size()))
    throw std::invalid_argument("parameter \"" + std::string(param.GetName()) + "\" has " +
                                std::to_string(description.valueNames.size()) +
                                " value names, but they must name each of its whole values from 0 to its maximum");
  for (const char* name : description.valueNames)
    names.emplace_back(name);
  return names;
}

std::string ParamPort(const IParam& param, int index, const LV2ParamDescription& description, const LV2PlugInfo& info)
{
  // PresetTurtle derives the symbol from the same name in the same way, which is how a preset's
  // values find this port.
  const std::string symbol = LV2SymbolFromName(param.GetName());
  std::string port = PortHead("lv2:InputPort , lv2:ControlPort", index, symbol, param.GetName(), description.comment);
  port += GroupLine(info, description.group, symbol);
  port += Range(param.GetDefault(), param.GetMin(), param.GetMax());
  const std::vector<std::string> valueNames = ValueNames(param, description);
  // A stepped parameter whose values have names is an enumeration: a host shows the names, not a
  // number or a tick box.
  const bool isEnum = !valueNames.empty();
  std::vector<std::string> properties;
  if (param.Type() == IParam::kTypeInt || param.Type() == IParam::kTypeEnum)
    properties.push_back("lv2:integer");
  // An int parameter from 0 to 1 with no value names becomes a switch. With names it becomes an
  // enumeration instead.
  if (param.Type() == IParam::kTypeInt && param.GetMin() == 0.0 && param.GetMax() == 1.0 && !isEnum)
    properties.push_back("lv2:toggled");
  if (isEnum)
    properties.push_back("lv2:enumeration");
  // An exponential shape is declared logarithmic, so a host lays the control out on a log scale.
  if (param.Shape() == IParam::kShapeExponential)
    properties.push_back("pprops:logarithmic");
  // Either the parameter's own flag or its description can withdraw it from automation.
  if (!param.GetCanAutomate() || description.notAutomatic)
    properties.push_back("pprops:notAutomatic");
  // All properties share one lv2:portProperty line separated by commas. The " ;" ending is added
  // only when at least one property was written.
  for (size_t i = 0; i < properties.size(); ++i)
    port += (i == 0 ? "        lv2:portProperty " : " , ") + properties[i];
  if (!properties.empty())
    port += " ;\n";
  if (const char* unit = UnitFor(param.GetLabel()))
    port += "        units:unit " + std::string(unit) + " ;\n";
  // Scale points take the values 0, 1, ... in name order, and only the last ends with " ;". For
  // example, names "Off" and "On" give two points with rdf:value 0.0 and 1.0.
  for (size_t i = 0; i < valueNames.size(); ++i)
    port += (i == 0 ? "        lv2:scalePoint " : " ,\n            ") + std::string("[ rdfs:label ") +
            Quoted(valueNames[i]) + " ; rdf:value " + Number(static_cast<double>(i)) + " ]" +
            (i + 1 == valueNames.size() ? " ;\n" : "");
  return port + "    ]";
}

// The groups: the plug-in's control groups, then the audio groups.
std::string GroupsTurtle(const LV2PlugInfo& info)
{
  // The audio group symbols are reserved first. So a control group cannot reuse "in", "sidechain"
  // or "out", and no two control groups can share a symbol.
  std::vector<std::string> symbols;
  for (const AudioGroup& group : kAudioGroups)
    symbols.emplace_back(group.symbol);
  std::string ttl;
  for (const LV2ControlGroup& group : info.controlGroups)
  {
    const std::string symbol = group.symbol;
    if (!IsLV2Symbol(symbol) || std::find(symbols.begin(), symbols.end(), symbol) != symbols.end())
      throw std::invalid_argument("control group symbol \"" + symbol + "\" is not a symbol or is used twice");
    symbols.push_back(symbol);
    ttl += GroupUri(info, symbol) + "\n    a pg:Group ;\n    lv2:symbol " + Quoted(symbol) + " ;\n    lv2:name " +
           Quoted(group.name);
    if (group.comment != nullptr && *group.comment != '\0')
      ttl += " ;\n    rdfs:comment " + Quoted(group.comment);
    ttl += " .\n\n";
  }
  for (const AudioGroup& group : kAudioGroups)
  {
    ttl += GroupUri(info, group.symbol) + "\n    a " + group.kinds + " ;\n    lv2:symbol " + Quoted(group.symbol) +
           " ;\n    lv2:name " + Quoted(group.name);
    // The side-chain group points to the main input through pg:sideChainOf, and the output group
    // through pg:source. The main input group itself has no such line.
    if (group.toMainInput != nullptr)
      ttl += " ;\n    " + std::string(group.toMainInput) + " " + GroupUri(info, kMainInput.symbol);
    ttl += " .\n\n";
  }
  return ttl;
}

// The editor embedded in the host's window: the parent window is required; idle calls drive it
// (the host asks for the idle interface); resizing, gestures, port subscriptions and the
// plug-in instance are used when the host offers them. The output values are sent to it.
std::string UiTurtle(const LV2PlugInfo& info, const LV2PortLayout& layout)
{
  // The UI description repeats the URI and binary from the manifest and adds the UI's features.
  std::string ttl = Iri(LV2UiUri(info.uri)) + "\n    a ui:X11UI ;\n";
  ttl += "    ui:binary " + Iri(info.uiBinary) + " ;\n";
  ttl += "    lv2:requiredFeature ui:parent ;\n";
  ttl += "    lv2:optionalFeature ui:idleInterface , ui:resize , ui:touch , ui:portSubscribe , "
         "<http://lv2plug.in/ns/ext/instance-access> ;\n";
  ttl += "    lv2:extensionData ui:idleInterface";
  // One ui:portNotification is written per output value, so the host sends each published value to
  // the editor as a float.
  for (int i = 0; i < layout.nOutputValues; ++i)
    ttl += std::string(i == 0 ? " ;\n    ui:portNotification " : " ,\n        ") + "[ ui:plugin " + Iri(info.uri) +
           " ; lv2:symbol " + Quoted(info.outputValues[i].symbol) + " ; ui:protocol ui:floatProtocol ]";
  return ttl + " .\n";
}

std::string PluginTurtle(const IPluginBase& plug, const LV2PlugInfo& info)
{
  const IPlugConfig& config = plug.GetConfig();
  const std::string name = info.name != nullptr ? info.name : config.pluginName;
  // This is the same layout the instance uses, built from the parameter and output counts, so
  // every port index here matches the running instance.
  const LV2PortLayout layout{plug.NParams(), static_cast<int>(info.outputValues.size())};
  std::vector<std::string> ports;
  for (int i = 0; i < plug.NParams(); ++i)
    ports.push_back(ParamPort(*plug.GetParam(i), i, info.describeParam ? info.describeParam(i) : LV2ParamDescription{},
                              info));
  // The enable port is an integer on/off switch that defaults to 1 (enabled). Its lv2:enabled
  // designation lets a host use it as bypass.
  ports.push_back(PortHead("lv2:InputPort , lv2:ControlPort", layout.Enabled(), "enabled", "Enabled",
                           "The host's bypass switch: off passes the input through unprocessed.") +
                  "        lv2:designation lv2:enabled ;\n" + Range(1.0, 0.0, 1.0) +
                  "        lv2:portProperty lv2:integer , lv2:toggled ;\n    ]");
  struct Side
  {
    const char* symbolEnd;
    const char* nameEnd;
    const char* word;
    const char* designation;
  };
  // Channel 0 is left and channel 1 is right. The table's size is tied to kNumChannels.
  static constexpr Side kSides[LV2PortLayout::kNumChannels] = {{"_l", " L", "Left", "pg:left"},
                                                               {"_r", " R", "Right", "pg:right"}};
  for (const AudioGroup& group : kAudioGroups)
  {
    for (int ch = 0; ch < LV2PortLayout::kNumChannels; ++ch)
    {
      const Side& side = kSides[ch];
      const std::string comment = side.word + std::string(group.portComment);
      // For example, the side-chain's right channel gets symbol "sc_r", name "Side-chain R" and a
      // sentence beginning "Right channel of the side-chain input".
      ports.push_back(PortHead(group.portKinds, (layout.*group.port)(ch), group.portSymbol + std::string(side.symbolEnd),
                               group.portName + std::string(side.nameEnd), comment.c_str()) +
                      "        pg:group " + GroupUri(info, group.symbol) + " ;\n        lv2:designation " +
                      side.designation + " ;\n" + group.portProperties + "    ]");
    }
  }
  // The latency output is an integer port with range 0 to 0, measured in frames and hidden from
  // generic UIs.
  ports.push_back(PortHead("lv2:OutputPort , lv2:ControlPort", layout.Latency(), "latency", "Latency",
                           "The latency the plug-in reports to the host, in frames.") +
                  "        lv2:designation lv2:latency ;\n" + Range(0.0, 0.0, 0.0) +
                  "        lv2:portProperty lv2:reportsLatency , lv2:integer , pprops:notOnGUI ;\n"
                  "        units:unit units:frame ;\n    ]");
  for (int i = 0; i < layout.nOutputValues; ++i)
  {
    const LV2OutputValue& value = info.outputValues[i];
    // An output value's default is written as its maximum.
    std::string port = PortHead("lv2:OutputPort , lv2:ControlPort", layout.OutputValue(i), value.symbol, value.name,
                                value.comment) +
                       GroupLine(info, value.group, value.symbol) + Range(value.maximum, value.minimum, value.maximum);
    if (const char* unit = UnitFor(value.label))
      port += "        units:unit " + std::string(unit) + " ;\n";
    ports.push_back(port + "    ]");
  }
  // The atom input is optional to connect and supports time:Position, which is the object
  // ReadTempoEvent reads.
  ports.push_back(PortHead("lv2:InputPort , atom:AtomPort", layout.Control(), "control", "Control",
                           "The host's transport, whose tempo the plug-in follows.") +
                  "        atom:bufferType atom:Sequence ;\n        atom:supports time:Position ;\n"
                  "        lv2:designation lv2:control ;\n        lv2:portProperty lv2:connectionOptional ;\n    ]");

  std::string ttl = kPrefixes;
  // The two state properties are declared before the plug-in: an atom:Chunk for the parameter
  // values and an atom:Int for the preset slot.
  ttl += Iri(LV2StateKeyUri(info.uri)) + "\n    a rdf:Property ;\n    rdfs:label " +
         Quoted(name + " parameter values") + " ;\n    rdfs:range atom:Chunk .\n\n";
  ttl += Iri(LV2PresetSlotKeyUri(info.uri)) + "\n    a rdf:Property ;\n    rdfs:label " +
         Quoted(name + " preset slot") + " ;\n    rdfs:range atom:Int .\n\n";
  ttl += Iri(info.uri) + "\n    a lv2:Plugin , doap:Project , lv2:" + info.pluginClass + " ;\n";
  ttl += "    doap:name " + Quoted(name) + " ;\n";
  ttl += "    doap:maintainer [ foaf:name " + Quoted(config.mfrName) + " ] ;\n";
  // The second byte of vendorVersion is the minor version and the low byte is the micro version.
  // For example, 0x010203 gives minor 2 and micro 3; the upper bits are not written.
  ttl += "    lv2:minorVersion " + std::to_string((config.vendorVersion >> 8) & 0xFF) + " ;\n";
  ttl += "    lv2:microVersion " + std::to_string(config.vendorVersion & 0xFF) + " ;\n";
  ttl += "    lv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options ;\n";
  ttl += "    opts:supportedOption bufsz:maxBlockLength ;\n";
  ttl += "    lv2:extensionData state:interface ;\n";
  ttl += "    pg:mainInput " + GroupUri(info, kMainInput.symbol) + " ;\n";
  ttl += "    pg:mainOutput " + GroupUri(info, kMainOutput.symbol) + " ;\n";
  // The ui:ui link and the UI description below are both written only when a UI binary is given.
  if (info.uiBinary)
    ttl += "    ui:ui " + Iri(LV2UiUri(info.uri)) + " ;\n";
  ttl += "    lv2:port\n";
  for (size_t i = 0; i < ports.size(); ++i)
    ttl += ports[i] + (i + 1 < ports.size() ? " ,\n" : " .\n");
  ttl += "\n" + GroupsTurtle(info);
  if (info.uiBinary)
    ttl += UiTurtle(info, layout);
  return ttl;
}

std::string PresetTurtle(IPluginBase& plug, const LV2PlugInfo& info, int slot)
{
  const IPreset& preset = plug.GetPreset(slot);
  // The slot is restored before the loop, so the parameter values read below are taken after the
  // restore. The parameters are left in that state afterwards.
  plug.RestorePreset(slot);
  std::string ttl = Iri(LV2PresetUri(info.uri, slot)) + "\n    a pset:Preset ;\n";
  ttl += "    lv2:appliesTo " + Iri(info.uri) + " ;\n";
  ttl += "    rdfs:label " + Quoted(preset.mName) + " ;\n";
  ttl += "    lv2:port\n";
  for (int i = 0; i < plug.NParams(); ++i)
  {
    const IParam& param = *plug.GetParam(i);
    // The symbol is derived exactly as in ParamPort, so each value names its matching port.
    ttl += "        [ lv2:symbol " + Quoted(LV2SymbolFromName(param.GetName())) + " ; pset:value " +
           Number(param.Value()) + " ]" + (i + 1 < plug.NParams() ? " ,\n" : " ;\n");
  }
  // The preset's state holds its chunk as base64 and its slot as an int, under the same two keys
  // the plug-in maps at instantiation.
  ttl += "    state:state [\n        " + Iri(LV2StateKeyUri(info.uri)) + " " + Quoted(Base64(preset.mChunk)) +
         "^^xsd:base64Binary ;\n";
  ttl += "        " + Iri(LV2PresetSlotKeyUri(info.uri)) + " " + Quoted(std::to_string(slot)) +
         "^^xsd:int\n    ] .\n\n";
  return ttl;
}
} // namespace

// Builds all three files as text. The manifest lists the plug-in, the UI when there is one, and
// each initialized preset, and points each to the file that describes it.
LV2TurtleFiles MakeLV2Turtle(IPluginBase& plug, const LV2PlugInfo& info)
{
  LV2TurtleFiles files;
  files.manifest = kPrefixes;
  files.manifest += Iri(info.uri) + "\n    a lv2:Plugin ;\n    lv2:binary " + Iri(info.binary) +
                    " ;\n    rdfs:seeAlso " + Iri(info.turtleFile) + " .\n\n";
  if (info.uiBinary)
    files.manifest += Iri(LV2UiUri(info.uri)) + "\n    a ui:X11UI ;\n    ui:binary " + Iri(info.uiBinary) +
                      " ;\n    rdfs:seeAlso " + Iri(info.turtleFile) + " .\n\n";
  files.plugin = PluginTurtle(plug, info);
  files.presets = kPrefixes;
  for (int slot = 0; slot < plug.NPresets(); ++slot)
  {
    // An uninitialized slot is left out of both the manifest and the presets file. With no
    // initialized slots, the presets file holds only the prefixes.
    if (!plug.GetPreset(slot).mInitialized)
      continue;
    files.manifest += Iri(LV2PresetUri(info.uri, slot)) + "\n    a pset:Preset ;\n    lv2:appliesTo " +
                      Iri(info.uri) + " ;\n    rdfs:seeAlso " + Iri(kLV2PresetsFile) + " .\n\n";
    files.presets += PresetTurtle(plug, info, slot);
  }
  return files;
}
