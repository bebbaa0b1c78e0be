#include "framework/lv2/LV2Turtle.h"

#include <charconv>
#include <cstdint>
#include <span>
#include <vector>

#include "framework/lv2/LV2PortLayout.h"
#include "framework/lv2/LV2Symbol.h"
#include "framework/lv2/LV2Uris.h"

namespace
{
constexpr const char* kPrefixes =
  "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
  "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
  "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
  "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
  "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
  "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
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
constexpr UnitRow kUnits[] = {{"dB", "units:db"}, {"ms", "units:ms"}, {"%", "units:pc"}, {"Hz", "units:hz"}};

// The shortest text that reads back as the same double, always as a decimal or a double.
std::string Number(double v)
{
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), v);
  std::string text(buffer, result.ptr);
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

std::string Base64(std::span<const uint8_t> bytes)
{
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3)
  {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k)
      group = (group << 8) | (k < n ? bytes[i + k] : 0u);
    for (size_t k = 0; k < 4; ++k)
      out += k <= n ? kDigits[(group >> (18 - 6 * k)) & 63u] : '=';
  }
  return out;
}

const char* UnitFor(const char* label)
{
  for (const UnitRow& row : kUnits)
  {
    if (std::string(label) == row.label)
      return row.unit;
  }
  return nullptr;
}

std::string PortHead(const char* kinds, int index, const std::string& symbol, const std::string& name)
{
  return "    [\n        a " + std::string(kinds) + " ;\n        lv2:index " + std::to_string(index) +
         " ;\n        lv2:symbol " + Quoted(symbol) + " ;\n        lv2:name " + Quoted(name) + " ;\n";
}

std::string Range(double def, double lo, double hi)
{
  return "        lv2:default " + Number(def) + " ;\n        lv2:minimum " + Number(lo) + " ;\n        lv2:maximum " +
         Number(hi) + " ;\n";
}

std::string ParamPort(const IParam& param, int index)
{
  std::string port = PortHead("lv2:InputPort , lv2:ControlPort", index, LV2SymbolFromName(param.GetName()),
                              param.GetName());
  port += Range(param.GetDefault(), param.GetMin(), param.GetMax());
  std::vector<std::string> properties;
  const bool isEnum = param.Type() == IParam::kTypeEnum;
  if (param.Type() == IParam::kTypeInt || isEnum)
    properties.push_back("lv2:integer");
  if (param.Type() == IParam::kTypeInt && param.GetMin() == 0.0 && param.GetMax() == 1.0)
    properties.push_back("lv2:toggled");
  if (isEnum)
    properties.push_back("lv2:enumeration");
  if (param.Shape() == IParam::kShapeExponential)
    properties.push_back("pprops:logarithmic");
  if (!param.GetCanAutomate())
    properties.push_back("pprops:notAutomatic");
  for (size_t i = 0; i < properties.size(); ++i)
    port += (i == 0 ? "        lv2:portProperty " : " , ") + properties[i];
  if (!properties.empty())
    port += " ;\n";
  if (const char* unit = UnitFor(param.GetLabel()))
    port += "        units:unit " + std::string(unit) + " ;\n";
  if (isEnum)
  {
    for (int i = 0; i < param.NDisplayTexts(); ++i)
    {
      double value = 0.0;
      const char* text = param.GetDisplayTextAtIdx(i, &value);
      port += (i == 0 ? "        lv2:scalePoint " : " ,\n            ") + std::string("[ rdfs:label ") +
              Quoted(text) + " ; rdf:value " + Number(value) + " ]";
    }
    port += " ;\n";
  }
  return port + "    ]";
}

// The editor embedded in the host's window: the parent window is required; idle calls drive it
// (the host asks for the idle interface); resizing, gestures, port subscriptions and the
// plug-in instance are used when the host offers them. The output values are sent to it.
std::string UiTurtle(const LV2PlugInfo& info, const LV2PortLayout& layout)
{
  std::string ttl = Iri(LV2UiUri(info.uri)) + "\n    a ui:X11UI ;\n";
  ttl += "    ui:binary " + Iri(info.uiBinary) + " ;\n";
  ttl += "    lv2:requiredFeature ui:parent ;\n";
  ttl += "    lv2:optionalFeature ui:idleInterface , ui:resize , ui:touch , ui:portSubscribe , "
         "<http://lv2plug.in/ns/ext/instance-access> ;\n";
  ttl += "    lv2:extensionData ui:idleInterface";
  for (int i = 0; i < layout.nOutputValues; ++i)
    ttl += std::string(i == 0 ? " ;\n    ui:portNotification " : " ,\n        ") + "[ ui:plugin " + Iri(info.uri) +
           " ; lv2:symbol " + Quoted(info.outputValues[i].symbol) + " ; ui:protocol ui:floatProtocol ]";
  return ttl + " .\n";
}

std::string PluginTurtle(const IPluginBase& plug, const LV2PlugInfo& info)
{
  const IPlugConfig& config = plug.GetConfig();
  const LV2PortLayout layout{plug.NParams(), static_cast<int>(info.outputValues.size())};
  std::vector<std::string> ports;
  for (int i = 0; i < plug.NParams(); ++i)
    ports.push_back(ParamPort(*plug.GetParam(i), i));
  ports.push_back(PortHead("lv2:InputPort , lv2:ControlPort", layout.Enabled(), "enabled", "Enabled") +
                  "        lv2:designation lv2:enabled ;\n" + Range(1.0, 0.0, 1.0) +
                  "        lv2:portProperty lv2:integer , lv2:toggled ;\n    ]");
  static constexpr const char* kSides[LV2PortLayout::kNumChannels][2] = {{"l", "L"}, {"r", "R"}};
  for (int ch = 0; ch < LV2PortLayout::kNumChannels; ++ch)
    ports.push_back(PortHead("lv2:InputPort , lv2:AudioPort", layout.MainIn(ch), std::string("in_") + kSides[ch][0],
                             std::string("In ") + kSides[ch][1]) + "    ]");
  for (int ch = 0; ch < LV2PortLayout::kNumChannels; ++ch)
    ports.push_back(PortHead("lv2:InputPort , lv2:AudioPort", layout.SideChainIn(ch),
                             std::string("sc_") + kSides[ch][0], std::string("Side-chain ") + kSides[ch][1]) +
                    "        lv2:portProperty lv2:isSideChain , lv2:connectionOptional ;\n    ]");
  for (int ch = 0; ch < LV2PortLayout::kNumChannels; ++ch)
    ports.push_back(PortHead("lv2:OutputPort , lv2:AudioPort", layout.Out(ch), std::string("out_") + kSides[ch][0],
                             std::string("Out ") + kSides[ch][1]) + "    ]");
  ports.push_back(PortHead("lv2:OutputPort , lv2:ControlPort", layout.Latency(), "latency", "Latency") +
                  "        lv2:designation lv2:latency ;\n" + Range(0.0, 0.0, 0.0) +
                  "        lv2:portProperty lv2:reportsLatency , lv2:integer , pprops:notOnGUI ;\n"
                  "        units:unit units:frame ;\n    ]");
  for (int i = 0; i < layout.nOutputValues; ++i)
  {
    const LV2OutputValue& value = info.outputValues[i];
    std::string port = PortHead("lv2:OutputPort , lv2:ControlPort", layout.OutputValue(i), value.symbol, value.name) +
                       Range(value.maximum, value.minimum, value.maximum);
    if (const char* unit = UnitFor(value.label))
      port += "        units:unit " + std::string(unit) + " ;\n";
    ports.push_back(port + "    ]");
  }
  ports.push_back(PortHead("lv2:InputPort , atom:AtomPort", layout.Control(), "control", "Control") +
                  "        atom:bufferType atom:Sequence ;\n        atom:supports time:Position ;\n"
                  "        lv2:designation lv2:control ;\n        lv2:portProperty lv2:connectionOptional ;\n    ]");

  std::string ttl = kPrefixes;
  ttl += Iri(LV2StateKeyUri(info.uri)) + "\n    a rdf:Property ;\n    rdfs:label " +
         Quoted(std::string(config.pluginName) + " parameter values") + " ;\n    rdfs:range atom:Chunk .\n\n";
  ttl += Iri(LV2PresetSlotKeyUri(info.uri)) + "\n    a rdf:Property ;\n    rdfs:label " +
         Quoted(std::string(config.pluginName) + " preset slot") + " ;\n    rdfs:range atom:Int .\n\n";
  ttl += Iri(info.uri) + "\n    a lv2:Plugin , doap:Project , lv2:" + info.pluginClass + " ;\n";
  ttl += "    doap:name " + Quoted(config.pluginName) + " ;\n";
  ttl += "    doap:maintainer [ foaf:name " + Quoted(config.mfrName) + " ] ;\n";
  ttl += "    lv2:minorVersion " + std::to_string((config.vendorVersion >> 8) & 0xFF) + " ;\n";
  ttl += "    lv2:microVersion " + std::to_string(config.vendorVersion & 0xFF) + " ;\n";
  ttl += "    lv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options ;\n";
  ttl += "    opts:supportedOption bufsz:maxBlockLength ;\n";
  ttl += "    lv2:extensionData state:interface ;\n";
  if (info.uiBinary)
    ttl += "    ui:ui " + Iri(LV2UiUri(info.uri)) + " ;\n";
  ttl += "    lv2:port\n";
  for (size_t i = 0; i < ports.size(); ++i)
    ttl += ports[i] + (i + 1 < ports.size() ? " ,\n" : " .\n");
  if (info.uiBinary)
    ttl += "\n" + UiTurtle(info, layout);
  return ttl;
}

std::string PresetTurtle(IPluginBase& plug, const LV2PlugInfo& info, int slot)
{
  const IPreset& preset = plug.GetPreset(slot);
  plug.RestorePreset(slot);
  std::string ttl = Iri(LV2PresetUri(info.uri, slot)) + "\n    a pset:Preset ;\n";
  ttl += "    lv2:appliesTo " + Iri(info.uri) + " ;\n";
  ttl += "    rdfs:label " + Quoted(preset.mName) + " ;\n";
  ttl += "    lv2:port\n";
  for (int i = 0; i < plug.NParams(); ++i)
  {
    const IParam& param = *plug.GetParam(i);
    ttl += "        [ lv2:symbol " + Quoted(LV2SymbolFromName(param.GetName())) + " ; pset:value " +
           Number(param.Value()) + " ]" + (i + 1 < plug.NParams() ? " ,\n" : " ;\n");
  }
  ttl += "    state:state [\n        " + Iri(LV2StateKeyUri(info.uri)) + " " + Quoted(Base64(preset.mChunk)) +
         "^^xsd:base64Binary ;\n";
  ttl += "        " + Iri(LV2PresetSlotKeyUri(info.uri)) + " " + Quoted(std::to_string(slot)) +
         "^^xsd:int\n    ] .\n\n";
  return ttl;
}
} // namespace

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
    if (!plug.GetPreset(slot).mInitialized)
      continue;
    files.manifest += Iri(LV2PresetUri(info.uri, slot)) + "\n    a pset:Preset ;\n    lv2:appliesTo " +
                      Iri(info.uri) + " ;\n    rdfs:seeAlso " + Iri(kLV2PresetsFile) + " .\n\n";
    files.presets += PresetTurtle(plug, info, slot);
  }
  return files;
}
