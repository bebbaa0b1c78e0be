// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/hosts/lv2/LilvHost.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

namespace
{
// Two-way URI table. Ids equal positions in uris, and slot 0 holds an empty string, so mapped ids
// start at 1. The mutex serializes map and unmap calls.
struct UridTable
{
  std::mutex lock;
  std::map<std::string, LV2_URID> ids;
  std::vector<std::string> uris{""};
};

// A new URI is appended to uris before its id is recorded, so unmap can index by id directly.
LV2_URID MapUri(LV2_URID_Map_Handle handle, const char* uri)
{
  auto* table = static_cast<UridTable*>(handle);
  std::lock_guard<std::mutex> guard(table->lock);
  const auto found = table->ids.find(uri);
  if (found != table->ids.end())
    return found->second;
  const auto id = static_cast<LV2_URID>(table->uris.size());
  table->uris.push_back(uri);
  table->ids.emplace(uri, id);
  return id;
}

// Ids past the end return null, and id 0 returns the empty placeholder.
const char* UnmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
  auto* table = static_cast<UridTable*>(handle);
  std::lock_guard<std::mutex> guard(table->lock);
  return urid < table->uris.size() ? table->uris[urid].c_str() : nullptr;
}

// Plug-in URI and the two state property keys the plug-in is expected to store.
constexpr const char* kPluginUri = "urn:com.Quillmere:Tidelark";
constexpr const char* kStateKey = "urn:com.Quillmere:Tidelark#state";
constexpr const char* kPresetSlotKey = "urn:com.Quillmere:Tidelark#presetSlot";

// The properties a save stored, by key, each with its type and bytes.
using StoredState = std::map<LV2_URID, LV2TestProperty>;

// A key stored a second time throws instead of overwriting, so a save that stores a property twice
// fails the test.
LV2_State_Status Store(LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type,
                       uint32_t)
{
  auto* stored = static_cast<StoredState*>(handle);
  const auto* bytes = static_cast<const uint8_t*>(value);
  if (!stored->emplace(key, LV2TestProperty{type, std::vector<uint8_t>(bytes, bytes + size)}).second)
    throw std::runtime_error("a property was stored twice");
  return LV2_STATE_SUCCESS;
}

// Unknown keys return null. Found values are reported as plain-data and portable.
const void* Retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
{
  auto* stored = static_cast<StoredState*>(handle);
  const auto found = stored->find(key);
  if (found == stored->end())
    return nullptr;
  *size = found->second.bytes.size();
  *type = found->second.type;
  *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
  // A stored value of no bytes is still there (null would mean no such property).
  static const uint8_t kNoBytes = 0;
  return found->second.bytes.empty() ? &kNoBytes : found->second.bytes.data();
}

// Throws rather than returning null, so callers can use the interface without a check.
const LV2_State_Interface& StateInterface(LilvInstance* instance)
{
  const auto* iface =
    static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
  if (!iface)
    throw std::runtime_error("no state interface");
  return *iface;
}
} // namespace

// Built once on first use and never freed. LV2_PATH is set before lilv loads the world so it finds
// the bundle. The table is static so the map and unmap handles stay valid. If the plug-in is
// missing, the lambda throws, the static stays uninitialized, and the next call tries again.
LilvTestWorld& LilvTestWorld::Get()
{
  static LilvTestWorld* instance = [] {
    setenv("LV2_PATH", TIDELARK_LV2_PATH, 1);
    auto* w = new LilvTestWorld;
    static UridTable table;
    w->map = {&table, MapUri};
    w->unmap = {&table, UnmapUri};
    w->world = lilv_world_new();
    lilv_world_load_all(w->world);
    LilvNode* uri = lilv_new_uri(w->world, kPluginUri);
    w->plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(w->world), uri);
    lilv_node_free(uri);
    if (!w->plugin)
      throw std::runtime_error("the bundle was not found under " TIDELARK_LV2_PATH);
    return w;
  }();
  return *instance;
}

// Returns -1 for a symbol the plug-in does not declare.
int LilvTestWorld::PortIndex(const std::string& symbol) const
{
  LilvNode* node = lilv_new_string(world, symbol.c_str());
  const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, node);
  lilv_node_free(node);
  return port ? static_cast<int>(lilv_port_get_index(plugin, port)) : -1;
}

// Keeps only preset URIs with the plug-in's preset stem and orders them by the number after it.
// For example, slot 2 comes before slot 10 even though text order would put 10 first. Two presets
// with the same number keep the one seen last.
std::vector<std::string> LilvTestWorld::PresetUris() const
{
  LilvNode* presetClass = lilv_new_uri(world, LV2_PRESETS__Preset);
  LilvNodes* presets = lilv_plugin_get_related(plugin, presetClass);
  std::map<int, std::string> bySlot;
  const std::string stem = std::string(kPluginUri) + ":preset:";
  LILV_FOREACH(nodes, i, presets)
  {
    const std::string uri = lilv_node_as_uri(lilv_nodes_get(presets, i));
    if (uri.rfind(stem, 0) == 0)
      bySlot[std::atoi(uri.c_str() + stem.size())] = uri;
  }
  lilv_nodes_free(presets);
  lilv_node_free(presetClass);
  std::vector<std::string> uris;
  for (const auto& [slot, uri] : bySlot)
    uris.push_back(uri);
  return uris;
}

// Controls start at the defaults the plug-in declares, and ports without a default stay 0. The map
// and unmap features are static and shared by all instances. If instantiation is refused,
// mInstance stays null and nothing is connected or activated.
LV2TestInstance::LV2TestInstance(double sampleRateHz, bool withFeatures, int maxBlock)
  : mControls(LV2TestPorts::kNumPorts, 0.0f)
  , mMaxBlock(maxBlock)
{
  LilvTestWorld& w = LilvTestWorld::Get();
  static LV2_Feature mapFeature;
  static LV2_Feature unmapFeature;
  mapFeature = {LV2_URID__map, &w.map};
  unmapFeature = {LV2_URID__unmap, &w.unmap};
  mOptions[0] = {LV2_OPTIONS_INSTANCE, 0, w.Map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t),
                 w.Map(LV2_ATOM__Int), &mMaxBlock};
  mOptions[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
  mOptionsFeature = {LV2_OPTIONS__options, mOptions};
  // When maxBlock is 0 or less, the null in the third slot ends the list, so no options are
  // offered.
  const LV2_Feature* withMap[] = {&mapFeature, &unmapFeature, maxBlock > 0 ? &mOptionsFeature : nullptr, nullptr};
  const LV2_Feature* none[] = {nullptr};
  mInstance = lilv_plugin_instantiate(w.plugin, sampleRateHz, withFeatures ? withMap : none);
  if (!mInstance)
    return;
  for (int i = 0; i < static_cast<int>(lilv_plugin_get_num_ports(w.plugin)); ++i)
  {
    const LilvPort* port = lilv_plugin_get_port_by_index(w.plugin, static_cast<uint32_t>(i));
    LilvNode* def = nullptr;
    lilv_port_get_range(w.plugin, port, &def, nullptr, nullptr);
    if (def)
      mControls[i] = lilv_node_as_float(def);
    lilv_node_free(def);
  }
  // Connects every port up to kGrR, except the six audio ports, to its mControls slot, so the
  // output meters can be read from mControls. The audio ports are connected in each Run.
  for (int port = 0; port <= LV2TestPorts::kGrR; ++port)
  {
    if (port < LV2TestPorts::kInL || port > LV2TestPorts::kOutR)
      lilv_instance_connect_port(mInstance, static_cast<uint32_t>(port), &mControls[port]);
  }
  lilv_instance_connect_port(mInstance, LV2TestPorts::kControl, mSequence);
  lilv_instance_activate(mInstance);
}

LV2TestInstance::~LV2TestInstance()
{
  if (!mInstance)
    return;
  lilv_instance_deactivate(mInstance);
  lilv_instance_free(mInstance);
}

// Queued tempos go out in the next Run only, with frames counted from the start of that run.
void LV2TestInstance::QueueTempo(double bpm, int64_t frame) { mTempos.emplace_back(frame, bpm); }

// Points the atom port 4 bytes past the start of its storage and reconnects it, so later runs read
// from that address.
void LV2TestInstance::MisalignControlBuffer()
{
  mSequence = mSequenceStorage + 4;
  lilv_instance_connect_port(mInstance, LV2TestPorts::kControl, mSequence);
}

// With nothing queued, this sends an empty sequence. Events keep queue order. Clearing the queue
// means a tempo is never sent twice.
void LV2TestInstance::BuildControlSequence()
{
  LilvTestWorld& w = LilvTestWorld::Get();
  LV2_Atom_Forge forge;
  lv2_atom_forge_init(&forge, &w.map);
  // Built in aligned storage, then copied to where the plug-in reads it (maybe off alignment).
  alignas(8) uint8_t built[4096];
  lv2_atom_forge_set_buffer(&forge, built, sizeof built);
  LV2_Atom_Forge_Frame sequence;
  lv2_atom_forge_sequence_head(&forge, &sequence, 0);
  for (const auto& [frame, bpm] : mTempos)
  {
    lv2_atom_forge_frame_time(&forge, frame);
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_object(&forge, &object, 0, w.Map(LV2_TIME__Position));
    lv2_atom_forge_key(&forge, w.Map(LV2_TIME__beatsPerMinute));
    lv2_atom_forge_float(&forge, static_cast<float>(bpm));
    lv2_atom_forge_pop(&forge, &object);
  }
  lv2_atom_forge_pop(&forge, &sequence);
  // Always copies kSequenceBytes, whatever the sequence's own size.
  std::memcpy(mSequence, built, kSequenceBytes);
  mTempos.clear();
}

// Assumes the six audio ports are consecutive from kInL in this order. Null pointers are passed on
// unchanged.
void LV2TestInstance::Run(const float* inL, const float* inR, const float* scL, const float* scR, float* outL,
                          float* outR, uint32_t n)
{
  const void* buffers[] = {inL, inR, scL, scR, outL, outR};
  for (int k = 0; k < 6; ++k)
    lilv_instance_connect_port(mInstance, static_cast<uint32_t>(LV2TestPorts::kInL + k), const_cast<void*>(buffers[k]));
  BuildControlSequence();
  lilv_instance_run(mInstance, n);
}

// Splits the input into blocks of blockSize with a shorter last block. For example, 4000 frames in
// blocks of 512 gives seven full blocks and one of 416. Meters are read after each block. No side
// chain is connected.
StereoFloat LV2TestInstance::Process(const StereoFloat& in, size_t blockSize,
                                     std::vector<std::pair<float, float>>* meters)
{
  StereoFloat out{std::vector<float>(in.l.size()), std::vector<float>(in.r.size())};
  for (size_t start = 0; start < in.l.size(); start += blockSize)
  {
    const auto n = static_cast<uint32_t>(std::min(blockSize, in.l.size() - start));
    Run(in.l.data() + start, in.r.data() + start, nullptr, nullptr, out.l.data() + start, out.r.data() + start, n);
    if (meters)
      meters->emplace_back(mControls[LV2TestPorts::kGrL], mControls[LV2TestPorts::kGrR]);
  }
  return out;
}

std::vector<uint8_t> LV2TestInstance::SaveState() { return SaveStateWithSlot().first; }

// Accepts exactly one atom:Chunk under the state key plus an optional 4-byte atom:Int slot.
// Anything else throws.
std::pair<std::vector<uint8_t>, std::optional<int32_t>> LV2TestInstance::SaveStateWithSlot()
{
  StoredState stored;
  const LV2_State_Interface& iface = StateInterface(mInstance);
  if (iface.save(lilv_instance_get_handle(mInstance), Store, &stored, 0, nullptr) != LV2_STATE_SUCCESS)
    throw std::runtime_error("save failed");
  LilvTestWorld& w = LilvTestWorld::Get();
  const auto chunk = stored.find(w.Map(kStateKey));
  if (chunk == stored.end() || chunk->second.type != w.Map(LV2_ATOM__Chunk))
    throw std::runtime_error("no state property of type atom:Chunk");
  std::optional<int32_t> slot;
  if (const auto found = stored.find(w.Map(kPresetSlotKey)); found != stored.end())
  {
    if (found->second.type != w.Map(LV2_ATOM__Int) || found->second.bytes.size() != sizeof(int32_t))
      throw std::runtime_error("the preset slot property is not an atom:Int");
    slot.emplace();
    std::memcpy(&*slot, found->second.bytes.data(), sizeof(int32_t));
  }
  if (stored.size() != (slot ? 2u : 1u))
    throw std::runtime_error("a property of another key was stored");
  return {chunk->second.bytes, slot};
}

// Passes the index through with no range check, so tests can send out-of-range indices.
void LV2TestInstance::ConnectPort(uint32_t index, void* data) { lilv_instance_connect_port(mInstance, index, data); }

void LV2TestInstance::RestoreState(const std::vector<uint8_t>& chunk)
{
  if (TryRestoreState(chunk) != LV2_STATE_SUCCESS)
    throw std::runtime_error("restore failed");
}

// Builds an in-memory state holding the chunk and, if given, the slot property of any type. It
// returns the plug-in's status instead of throwing.
LV2_State_Status LV2TestInstance::TryRestoreState(const std::vector<uint8_t>& chunk,
                                                  const std::optional<LV2TestProperty>& presetSlot)
{
  LilvTestWorld& w = LilvTestWorld::Get();
  StoredState stored{{w.Map(kStateKey), {w.Map(LV2_ATOM__Chunk), chunk}}};
  if (presetSlot)
    stored.emplace(w.Map(kPresetSlotKey), *presetSlot);
  const LV2_State_Interface& iface = StateInterface(mInstance);
  return iface.restore(lilv_instance_get_handle(mInstance), Retrieve, &stored, 0, nullptr);
}

// The four bytes are in the machine's own byte order.
LV2TestProperty LV2TestInstance::IntProperty(int32_t value)
{
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return {LilvTestWorld::Get().Map(LV2_ATOM__Int), bytes};
}

// Returns false only when the text does not parse. The restore is called with no port setter.
bool LV2TestInstance::RestoreTurtleState(const std::string& turtle)
{
  LilvTestWorld& w = LilvTestWorld::Get();
  LilvState* state = lilv_state_new_from_string(w.world, &w.map, turtle.c_str());
  if (!state)
    return false;
  lilv_state_restore(state, mInstance, nullptr, nullptr, 0, nullptr);
  lilv_state_free(state);
  return true;
}

// Reads the chunk as little-endian doubles, 8 bytes each, dropping any trailing bytes short of a
// full value. Callers index the result by port number.
std::vector<double> LV2TestInstance::Params()
{
  const std::vector<uint8_t> chunk = SaveState();
  std::vector<double> values(chunk.size() / sizeof(double));
  for (size_t i = 0; i < values.size(); ++i)
  {
    uint64_t bits = 0;
    for (size_t b = 0; b < sizeof(double); ++b)
      bits |= static_cast<uint64_t>(chunk[i * sizeof(double) + b]) << (8 * b);
    std::memcpy(&values[i], &bits, sizeof(double));
  }
  return values;
}

// Called by lilv for each port value in a preset. Anything other than a 4-byte float for a known
// symbol throws.
void LV2TestInstance::SetPortValue(const char* symbol, void* userData, const void* value, uint32_t size,
                                   uint32_t type)
{
  auto* self = static_cast<LV2TestInstance*>(userData);
  LilvTestWorld& w = LilvTestWorld::Get();
  const int index = w.PortIndex(symbol);
  if (index < 0 || type != w.Map(LV2_ATOM__Float) || size != sizeof(float))
    throw std::runtime_error(std::string("unexpected preset port value for ") + symbol);
  std::memcpy(&(*self->mPortValueTarget)[index], value, sizeof(float));
}

// When portsOneRunLate is set, the plug-in state is restored first and the port values go to a
// copy. An empty run then still sees the old controls, and only after it do the controls take the
// preset values.
void LV2TestInstance::LoadPreset(const std::string& uri, bool portsOneRunLate)
{
  LilvTestWorld& w = LilvTestWorld::Get();
  LilvNode* node = lilv_new_uri(w.world, uri.c_str());
  lilv_world_load_resource(w.world, node);
  LilvState* state = lilv_state_new_from_world(w.world, &w.map, node);
  lilv_node_free(node);
  if (!state)
    throw std::runtime_error("no preset " + uri);
  std::vector<float> late = mControls;
  mPortValueTarget = portsOneRunLate ? &late : &mControls;
  lilv_state_restore(state, mInstance, SetPortValue, this, 0, nullptr);
  mPortValueTarget = &mControls;
  lilv_state_free(state);
  if (portsOneRunLate)
  {
    Run(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    mControls = late;
  }
}
