// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small LV2 host for the tests: finds the bundle through LV2_PATH with liblilv, maps URIs,
// and runs one instance with its own port buffers, as a real host does.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

// The process's lilv world with the bundle loaded (from the build's lv2 folder).
struct LilvTestWorld
{
  static LilvTestWorld& Get();
  LilvWorld* world = nullptr;
  const LilvPlugin* plugin = nullptr;
  LV2_URID_Map map{};
  LV2_URID_Unmap unmap{};
  LV2_URID Map(const char* uri) { return map.map(map.handle, uri); }
  // The port index of a symbol, or -1.
  int PortIndex(const std::string& symbol) const;
  // The factory presets' URIs the world knows, in slot order.
  std::vector<std::string> PresetUris() const;
};

// The test's port numbering (the bundle's contract).
namespace LV2TestPorts
{
constexpr int kEnabled = 46;
constexpr int kInL = 47, kInR = 48, kScL = 49, kScR = 50, kOutL = 51, kOutR = 52;
constexpr int kLatency = 53, kGrL = 54, kGrR = 55, kControl = 56;
constexpr int kNumPorts = 57;
} // namespace LV2TestPorts

struct StereoFloat
{
  std::vector<float> l, r;
};

// One state property as a host stores it: its type's URID and its bytes.
struct LV2TestProperty
{
  uint32_t type = 0;
  std::vector<uint8_t> bytes;
};

class LV2TestInstance
{
public:
  // withFeatures false: instantiated with no feature at all (no urid:map, no options).
  explicit LV2TestInstance(double sampleRateHz = 48000.0, bool withFeatures = true, int maxBlock = 0);
  ~LV2TestInstance();
  LV2TestInstance(const LV2TestInstance&) = delete;
  LV2TestInstance& operator=(const LV2TestInstance&) = delete;

  bool Valid() const { return mInstance != nullptr; }
  // The plug-in's instance handle, as a host hands it to a user interface (instance-access).
  void* Handle() const { return lilv_instance_get_handle(mInstance); }
  // The buffer of a control port (inputs 0..46, outputs 53..55).
  float& Control(int port) { return mControls[port]; }
  // A tempo event for the next run, at frame offset frame.
  void QueueTempo(double bpm, int64_t frame);
  // Hands the atom input a buffer 4 bytes off 8-byte alignment, as some hosts do.
  void MisalignControlBuffer();
  // Runs n frames; null side-chain pointers leave those ports unconnected.
  void Run(const float* inL, const float* inR, const float* scL, const float* scR, float* outL, float* outR,
           uint32_t n);
  // Runs a whole signal in blocks of blockSize (side-chain unconnected), returns the output;
  // meters, when given, receives the gain-reduction ports' values after every block.
  StereoFloat Process(const StereoFloat& in, size_t blockSize, std::vector<std::pair<float, float>>* meters = nullptr);

  // Hands the plug-in a buffer for any port index, as a host may.
  void ConnectPort(uint32_t index, void* data);

  // The saved parameter values (the atom:Chunk property); throws when the plug-in stores anything
  // but that and the preset slot.
  std::vector<uint8_t> SaveState();
  // The same, with the preset slot property (an atom:Int) when the plug-in stored one.
  std::pair<std::vector<uint8_t>, std::optional<int32_t>> SaveStateWithSlot();
  // Restores a state property of the given bytes: throws unless the plug-in accepts it.
  void RestoreState(const std::vector<uint8_t>& chunk);
  // The same, answering the plug-in's status; with a preset slot property beside the chunk when
  // one is given.
  LV2_State_Status TryRestoreState(const std::vector<uint8_t>& chunk,
                                   const std::optional<LV2TestProperty>& presetSlot = std::nullopt);
  // An atom:Int property.
  static LV2TestProperty IntProperty(int32_t value);
  // Restores a state that lilv reads from Turtle text (lilv_state_restore, no port values);
  // false when lilv cannot read the text.
  bool RestoreTurtleState(const std::string& turtle);
  // The parameter values as the saved state holds them.
  std::vector<double> Params();
  // Recalls a preset as a host's preset menu does (lilv_state_restore: state, then ports).
  // portsOneRunLate: the host writes the port values only after one more run, as a host that
  // copies its controls into the port buffers at the start of its next cycle.
  void LoadPreset(const std::string& uri, bool portsOneRunLate = false);

private:
  static void SetPortValue(const char* symbol, void* userData, const void* value, uint32_t size, uint32_t type);
  void BuildControlSequence();

  LilvInstance* mInstance = nullptr;
  std::vector<float> mControls;
  std::vector<float>* mPortValueTarget = &mControls;
  std::vector<std::pair<int64_t, double>> mTempos;
  static constexpr size_t kSequenceBytes = 4096;
  alignas(8) uint8_t mSequenceStorage[kSequenceBytes + 8];
  uint8_t* mSequence = mSequenceStorage;
  int32_t mMaxBlock = 0;
  LV2_Options_Option mOptions[2]{};
  LV2_Feature mOptionsFeature{};
};
