// SPDX-License-Identifier: GPL-3.0-or-later
// The bundle as lilv reads it: every parameter's port against the parameter table and the
// parameter descriptions, the other ports of the contract, the groups, the name, the features and
// the factory presets' names.

#include <cctype>
#include <cmath>
#include <cstring>
#include <elf.h>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/units/units.h>
#include <lv2/urid/urid.h>

#include "plugin/ParameterDescriptions.h"
#include "plugin/ParameterTable.h"
#include "plugin/StripTable.h"
#include "plugin/Tidelark.h"
#include "tests/hosts/lv2/LilvHost.h"

namespace
{
constexpr const char* kRdfsLabel = "http://www.w3.org/2000/01/rdf-schema#label";
constexpr const char* kRdfsComment = "http://www.w3.org/2000/01/rdf-schema#comment";
constexpr const char* kIsSideChain = LV2_CORE_PREFIX "isSideChain";
constexpr const char* kPortGroups = "http://lv2plug.in/ns/ext/port-groups#";
constexpr const char* kPluginUri = "urn:com.Quillmere:Tidelark";

// Owns one LilvNode and frees it when it goes out of scope. Copying is deleted so that no node is
// freed twice. Uri can still return it by value because C++17 guarantees copy elision for a
// returned prvalue.
struct Node
{
  explicit Node(LilvNode* n) : node(n) {}
  ~Node() { lilv_node_free(node); }
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  LilvNode* node;
};

Node Uri(const char* uri) { return Node(lilv_new_uri(LilvTestWorld::Get().world, uri)); }

const LilvPort* Port(int index)
{
  return lilv_plugin_get_port_by_index(LilvTestWorld::Get().plugin, static_cast<uint32_t>(index));
}

// The Node made by Uri is a temporary that lives until the end of the full expression. The lilv
// call therefore sees a live node, and the node is freed right after the call.
bool Is(int index, const char* classUri) { return lilv_port_is_a(LilvTestWorld::Get().plugin, Port(index), Uri(classUri).node); }

bool Has(int index, const char* propertyUri)
{
  return lilv_port_has_property(LilvTestWorld::Get().plugin, Port(index), Uri(propertyUri).node);
}

std::string Symbol(int index)
{
  // The symbol node belongs to the port and is not freed here. Name, below, wraps its node in Node
  // because lilv_port_get_name returns a new node that the caller owns.
  return lilv_node_as_string(lilv_port_get_symbol(LilvTestWorld::Get().plugin, Port(index)));
}

std::string Name(int index)
{
  Node name(lilv_port_get_name(LilvTestWorld::Get().plugin, Port(index)));
  return lilv_node_as_string(name.node);
}

// The first value of a port's property, or "" when it has none.
std::string PortValue(int index, const char* predicateUri)
{
  // Only the first value is read, so a port with several values for the predicate is judged by one
  // of them.
  LilvNodes* values = lilv_port_get_value(LilvTestWorld::Get().plugin, Port(index), Uri(predicateUri).node);
  std::string text = values ? lilv_node_as_string(lilv_nodes_get_first(values)) : "";
  lilv_nodes_free(values);
  return text;
}

std::string PortValue(int index, const std::string& predicateUri) { return PortValue(index, predicateUri.c_str()); }

// The first value of a resource's property, or "" when it has none; the plug-in's description is
// loaded first (lilv loads it when a plug-in's data is first asked for).
std::string ResourceValue(const std::string& subjectUri, const std::string& predicateUri)
{
  // The return value is discarded; the call exists only for the loading it triggers.
  lilv_plugin_get_num_ports(LilvTestWorld::Get().plugin);
  // A null object acts as a wildcard, and lilv_world_get returns one matching object node, or null
  // when none matches.
  LilvNode* value =
    lilv_world_get(LilvTestWorld::Get().world, Uri(subjectUri.c_str()).node, Uri(predicateUri.c_str()).node, nullptr);
  std::string text = value ? lilv_node_as_string(value) : "";
  lilv_node_free(value);
  return text;
}

// For example, "in" gives "urn:com.Quillmere:Tidelark#group_in", the form every group check below
// compares against.
std::string GroupUri(const char* symbol) { return std::string(kPluginUri) + "#group_" + symbol; }

// The display name lower-cased, every run of characters other than a-z0-9 turned into one "_".
std::string ExpectedSymbol(const std::string& name)
{
  std::string symbol;
  // Trace "Gain (dB)": "gain", then the space becomes "_", "(" is skipped because the last
  // character is already "_", then "db", then ")" adds "_", giving "gain_db_". Separators at the
  // start or end of the name are kept as a "_".
  for (const char c : name)
  {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9'))
      symbol += lower;
    else if (symbol.empty() || symbol.back() != '_')
      symbol += '_';
  }
  return symbol;
}

// The names of the symbols a 64-bit shared library defines in its dynamic symbol table.
std::set<std::string> ExportedSymbols(const std::string& path)
{
  // The whole file is read into memory. A missing or short file gives an empty set, which then
  // fails the comparison in the test.
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  if (bytes.size() < sizeof(Elf64_Ehdr))
    return names;
  Elf64_Ehdr header;
  // Headers and symbols are copied out with memcpy rather than read through casts, because
  // positions inside a char buffer carry no alignment guarantee.
  std::memcpy(&header, bytes.data(), sizeof(header));
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  std::memcpy(sections.data(), bytes.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
  for (const Elf64_Shdr& section : sections)
  {
    if (section.sh_type != SHT_DYNSYM)
      continue;
    // sh_link is the index of the string table that belongs to the dynamic symbol section, and
    // st_name is an offset into that table.
    const char* strings = bytes.data() + sections[section.sh_link].sh_offset;
    for (size_t k = 0; k < section.sh_size / sizeof(Elf64_Sym); ++k)
    {
      Elf64_Sym symbol;
      std::memcpy(&symbol, bytes.data() + section.sh_offset + k * sizeof(Elf64_Sym), sizeof(symbol));
      // Undefined entries are imports that the library needs, not definitions it offers. st_name 0
      // marks the unnamed entry, so both kinds are skipped.
      if (symbol.st_shndx != SHN_UNDEF && symbol.st_name != 0)
        names.insert(strings + symbol.st_name);
    }
  }
  return names;
}

// Any label not listed here, including an empty one, expects a port with no units:unit value at
// all, because PortValue then returns "".
std::string ExpectedUnit(const std::string& label)
{
  if (label == "dB")
    return LV2_UNITS__db;
  if (label == "ms")
    return LV2_UNITS__ms;
  if (label == "%")
    return LV2_UNITS__pc;
  if (label == "Hz")
    return LV2_UNITS__hz;
  return "";
}
} // namespace

TEST(LV2Ports, SymbolsFollowTheDisplayNames)
{
  const std::pair<const char*, const char*> cases[] = {
    {"L Wet Gain", "l_wet_gain"}, {"OverSampling", "oversampling"}, {"L Sidechain blend", "l_sidechain_blend"},
    {"Comparison slot", "comparison_slot"}, {"R Sidechain Feedback Mode", "r_sidechain_feedback_mode"},
  };
  for (const auto& [name, symbol] : cases)
    EXPECT_EQ(ExpectedSymbol(name), symbol) << name;
}

TEST(LV2Ports, EveryParameterIsAControlInputDescribedByItsTableRow)
{
  LilvTestWorld& w = LilvTestWorld::Get();
  const Tidelark plug;
  for (const ParamSpec& row : kParamTable)
  {
    SCOPED_TRACE(row.name);
    const int i = row.index;
    const IParam& param = *plug.GetParam(i);
    EXPECT_TRUE(Is(i, LV2_CORE__InputPort));
    EXPECT_TRUE(Is(i, LV2_CORE__ControlPort));
    EXPECT_EQ(Symbol(i), ExpectedSymbol(row.name));
    EXPECT_EQ(Name(i), row.name);
    // lilv_port_get_range allocates new nodes that the caller owns, which is why def, min and max
    // are freed further down.
    LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
    lilv_port_get_range(w.plugin, Port(i), &def, &min, &max);
    ASSERT_TRUE(def && min && max);
    // An exact float comparison treats -0 and +0 as equal. The sign bit is therefore checked on
    // its own line, so a default of -0 in the table must also be -0 in the bundle.
    EXPECT_EQ(lilv_node_as_float(def), static_cast<float>(param.GetDefault()));
    EXPECT_EQ(std::signbit(lilv_node_as_float(def)), std::signbit(param.GetDefault()));
    EXPECT_EQ(lilv_node_as_float(min), static_cast<float>(param.GetMin()));
    EXPECT_EQ(lilv_node_as_float(max), static_cast<float>(param.GetMax()));
    lilv_node_free(def);
    lilv_node_free(min);
    lilv_node_free(max);
    EXPECT_EQ(PortValue(i, LV2_UNITS__unit), ExpectedUnit(row.label));

    // A switch, "OverSampling" and a value list are enumerations whose scale points name each value
    // (a host then shows the names); no parameter is a bare toggle.
    const ParamDescription& description = DescribeParam(i);
    // Int and enum parameters must be both integer and enumeration, and every other type must be
    // neither.
    const bool stepped = row.type == IParam::kTypeInt || row.type == IParam::kTypeEnum;
    EXPECT_EQ(Has(i, LV2_CORE__integer), stepped);
    EXPECT_FALSE(Has(i, LV2_CORE__toggled));
    EXPECT_EQ(Has(i, LV2_CORE__enumeration), stepped);
    EXPECT_EQ(Has(i, LV2_PORT_PROPS__logarithmic), row.shape == IParam::kShapeExponential);
    EXPECT_EQ(Has(i, LV2_PORT_PROPS__notAutomatic), description.editorState);
    EXPECT_FALSE(Has(i, LV2_PORT_PROPS__expensive));
    EXPECT_EQ(PortValue(i, kRdfsComment), description.comment);
    const StripParamSpec* strip = FindStripRow(i);
    EXPECT_EQ(PortValue(i, std::string(kPortGroups) + "group"),
              GroupUri(strip == nullptr ? "shared" : strip->ChannelOf(i) == 0 ? "left_strip" : "right_strip"));

    LilvScalePoints* points = lilv_port_get_scale_points(w.plugin, Port(i));
    std::set<std::pair<float, std::string>> found;
    LILV_FOREACH(scale_points, p, points)
    {
      const LilvScalePoint* point = lilv_scale_points_get(points, p);
      found.emplace(lilv_node_as_float(lilv_scale_point_get_value(point)),
                    lilv_node_as_string(lilv_scale_point_get_label(point)));
    }
    lilv_scale_points_free(points);
    std::set<std::pair<float, std::string>> expected;
    // The expected points combine the table's texts with the description's value names, each keyed
    // by its index as a float. Because they go into a set, an entry that appears in both lists
    // with the same label counts once.
    for (size_t k = 0; k < row.texts.size(); ++k)
      expected.emplace(static_cast<float>(k), row.texts[k]);
    for (size_t k = 0; k < description.valueNames.size(); ++k)
      expected.emplace(static_cast<float>(k), description.valueNames[k]);
    // A stepped parameter with maxVal 2 must have exactly 3 scale points (0, 1 and 2). Any other
    // parameter must have none.
    EXPECT_EQ(found.size(), stepped ? static_cast<size_t>(row.maxVal) + 1 : 0u);
    EXPECT_EQ(found, expected);
  }
}

TEST(LV2Ports, TheOtherPortsFollowTheContract)
{
  struct Row
  {
    int index;
    const char* symbol;
    const char* direction;
    const char* kind;
    std::vector<const char*> properties;
    std::string designation;
    std::string group; // the group's symbol, or ""
  };
  const char* in = LV2_CORE__InputPort;
  const char* out = LV2_CORE__OutputPort;
  const std::string left = std::string(kPortGroups) + "left";
  const std::string right = std::string(kPortGroups) + "right";
  // These indices are the ones in LV2TestPorts, from kEnabled (46) to kControl (56). Each group
  // value is a group symbol that GroupUri expands.
  const std::vector<Row> rows = {
    {46, "enabled", in, LV2_CORE__ControlPort, {LV2_CORE__toggled, LV2_CORE__integer}, LV2_CORE__enabled, ""},
    {47, "in_l", in, LV2_CORE__AudioPort, {}, left, "in"},
    {48, "in_r", in, LV2_CORE__AudioPort, {}, right, "in"},
    {49, "sc_l", in, LV2_CORE__AudioPort, {kIsSideChain, LV2_CORE__connectionOptional}, left, "sidechain"},
    {50, "sc_r", in, LV2_CORE__AudioPort, {kIsSideChain, LV2_CORE__connectionOptional}, right, "sidechain"},
    {51, "out_l", out, LV2_CORE__AudioPort, {}, left, "out"},
    {52, "out_r", out, LV2_CORE__AudioPort, {}, right, "out"},
    {53, "latency", out, LV2_CORE__ControlPort, {LV2_CORE__reportsLatency}, LV2_CORE__latency, ""},
    {54, "gr_l_db", out, LV2_CORE__ControlPort, {}, "", "left_strip"},
    {55, "gr_r_db", out, LV2_CORE__ControlPort, {}, "", "right_strip"},
    {56, "control", in, LV2_ATOM__AtomPort, {LV2_CORE__connectionOptional}, LV2_CORE__control, ""},
  };
  // 57 ports are expected: the parameter ports below 46 plus the 11 listed rows, matching
  // LV2TestPorts::kNumPorts.
  EXPECT_EQ(lilv_plugin_get_num_ports(LilvTestWorld::Get().plugin), 57u);
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.symbol);
    EXPECT_EQ(Symbol(row.index), row.symbol);
    EXPECT_TRUE(Is(row.index, row.direction));
    EXPECT_TRUE(Is(row.index, row.kind));
    for (const char* property : row.properties)
      EXPECT_TRUE(Has(row.index, property)) << property;
    EXPECT_EQ(PortValue(row.index, LV2_CORE__designation), row.designation);
    EXPECT_EQ(PortValue(row.index, std::string(kPortGroups) + "group"),
              row.group.empty() ? "" : GroupUri(row.group.c_str()));
    // Every port in the contract must carry a non-empty rdfs:comment, though its text is not
    // checked.
    EXPECT_NE(PortValue(row.index, kRdfsComment), "");
  }
  // The comparison is against lilv's string form of the default, so the literal "1.0" has to match
  // exactly, not just the number.
  EXPECT_EQ(PortValue(46, LV2_CORE__default), "1.0");
  EXPECT_EQ(PortValue(54, LV2_UNITS__unit), LV2_UNITS__db);
  EXPECT_EQ(PortValue(56, LV2_ATOM__bufferType), LV2_ATOM__Sequence);
  EXPECT_EQ(PortValue(56, LV2_ATOM__supports), LV2_TIME__Position);
}

TEST(LV2Plugin, GroupsItsPortsForAHostToShowTogether)
{
  const std::string pg = kPortGroups;
  const std::string lv2Name = LV2_CORE__name;
  const std::string lv2Symbol = LV2_CORE__symbol;
  // The plug-in names its main input and output groups, and the side-chain group is declared as
  // the side chain of the main input.
  EXPECT_EQ(ResourceValue(kPluginUri, pg + "mainInput"), GroupUri("in"));
  EXPECT_EQ(ResourceValue(kPluginUri, pg + "mainOutput"), GroupUri("out"));
  EXPECT_EQ(ResourceValue(GroupUri("sidechain"), pg + "sideChainOf"), GroupUri("in"));
  struct Group
  {
    const char* symbol;
    const char* name;
    std::vector<const char*> classes;
  };
  const Group groups[] = {
    {"left_strip", "Left (mid) strip", {"Group"}},
    {"right_strip", "Right (side) strip", {"Group"}},
    {"shared", "Shared controls", {"Group"}},
    {"in", "Main input", {"StereoGroup", "InputGroup"}},
    {"sidechain", "Side-chain input", {"StereoGroup", "InputGroup"}},
    {"out", "Output", {"StereoGroup", "OutputGroup"}},
  };
  for (const Group& group : groups)
  {
    SCOPED_TRACE(group.symbol);
    EXPECT_EQ(ResourceValue(GroupUri(group.symbol), lv2Symbol), group.symbol);
    EXPECT_EQ(ResourceValue(GroupUri(group.symbol), lv2Name), group.name);
    for (const char* cls : group.classes)
    {
      Node type = Uri((pg + cls).c_str());
      Node rdfType = Uri("http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
      // lilv_world_ask only reports whether the triple (group, rdf:type, class) exists, so each
      // class a group should have is checked separately.
      EXPECT_TRUE(lilv_world_ask(LilvTestWorld::Get().world, Uri(GroupUri(group.symbol).c_str()).node, rdfType.node,
                                 type.node))
        << cls;
    }
  }
}

TEST(LV2Plugin, HostsListItUnderItsNameWithoutTheVersion)
{
  Node name(lilv_plugin_get_name(LilvTestWorld::Get().plugin));
  EXPECT_STREQ(lilv_node_as_string(name.node), "KVT Tidelark");
  const int version = TidelarkConfig().vendorVersion;
  // The packed version keeps the minor number in bits 8 to 15 and the micro number in bits 0 to 7.
  // For example, 0x010203 must give minorVersion "2" and microVersion "3". The name check above
  // requires that no version appears in the name.
  EXPECT_EQ(ResourceValue(kPluginUri, LV2_CORE__minorVersion), std::to_string((version >> 8) & 0xFF));
  EXPECT_EQ(ResourceValue(kPluginUri, LV2_CORE__microVersion), std::to_string(version & 0xFF));
}

TEST(LV2Plugin, DeclaresOnlyOptionalFeaturesAndTheStateInterface)
{
  const LilvPlugin* plugin = LilvTestWorld::Get().plugin;
  EXPECT_STREQ(lilv_node_as_uri(lilv_plugin_get_uri(plugin)), "urn:com.Quillmere:Tidelark");
  LilvNodes* required = lilv_plugin_get_required_features(plugin);
  EXPECT_EQ(lilv_nodes_size(required), 0u);
  lilv_nodes_free(required);
  LilvNodes* optional = lilv_plugin_get_optional_features(plugin);
  std::set<std::string> found;
  LILV_FOREACH(nodes, i, optional)
  found.insert(lilv_node_as_uri(lilv_nodes_get(optional, i)));
  lilv_nodes_free(optional);
  EXPECT_EQ(found, (std::set<std::string>{LV2_CORE__hardRTCapable, LV2_URID__map, LV2_OPTIONS__options}));
  EXPECT_TRUE(lilv_plugin_has_extension_data(plugin, Uri(LV2_STATE__interface).node));
}

TEST(LV2Plugin, TheLibraryExportsOnlyTheDescriptor)
{
  // The path is built by literal concatenation with TIDELARK_LV2_PATH. The test passes only when
  // lv2_descriptor is the single defined, named dynamic symbol in the library.
  EXPECT_EQ(ExportedSymbols(TIDELARK_LV2_PATH "/tidelark.lv2/tidelark.so"), std::set<std::string>{"lv2_descriptor"});
}

TEST(LV2Presets, TheBundleOffersEveryFactoryPresetUnderItsName)
{
  LilvTestWorld& w = LilvTestWorld::Get();
  const Tidelark plug;
  const std::vector<std::string> uris = w.PresetUris();
  // PresetUris returns the presets in slot order, so index i must be the URI that ends in
  // ":preset:" followed by i.
  ASSERT_EQ(uris.size(), 21u);
  for (int slot = 0; slot < 21; ++slot)
  {
    EXPECT_EQ(uris[slot], "urn:com.Quillmere:Tidelark:preset:" + std::to_string(slot));
    Node preset = Uri(uris[slot].c_str());
    // The preset's own data is loaded first, so that its rdfs:label is in the world before it is
    // searched for.
    lilv_world_load_resource(w.world, preset.node);
    LilvNodes* labels = lilv_world_find_nodes(w.world, preset.node, Uri(kRdfsLabel).node, nullptr);
    // Exactly one label is required, because a preset with two labels could show either name in a
    // host.
    ASSERT_TRUE(labels && lilv_nodes_size(labels) == 1) << uris[slot];
    EXPECT_STREQ(lilv_node_as_string(lilv_nodes_get_first(labels)), plug.GetPresetName(slot));
    lilv_nodes_free(labels);
  }
}
