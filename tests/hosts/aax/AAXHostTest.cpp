// SPDX-License-Identifier: GPL-3.0-or-later
// A test host: loads the built plug-in library with dlopen and uses only its exported
// entry points and the function tables they hand out.

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "framework/aax/AAXApi.h"

namespace
{
// Packs four characters into a 32-bit code, the first in the highest byte, so "ABCD" gives
// 0x41424344. The array has five elements because the literal includes its terminator, and c[4] is
// ignored.
constexpr uint32_t Code(const char (&c)[5])
{
  return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) | (uint32_t(uint8_t(c[2])) << 8) |
         uint32_t(uint8_t(c[3]));
}

// One pointer per exported entry point. Each is typed with decltype of the header's declaration,
// so calls through them are checked against the declared signatures.
struct Library
{
  void* handle = nullptr;
  decltype(&ACFStartup) startup = nullptr;
  decltype(&ACFShutdown) shutdown = nullptr;
  decltype(&ACFGetSDKVersion) sdkVersion = nullptr;
  decltype(&ACFRegisterPlugin) registerPlugin = nullptr;
  decltype(&ACFRegisterComponent) registerComponent = nullptr;
  decltype(&ACFGetClassFactory) getClassFactory = nullptr;
  decltype(&ACFCanUnloadNow) canUnloadNow = nullptr;
};

// Looks up a symbol in the loaded library and fails the test with its name when it is absent.
template <typename T>
void Resolve(void* handle, const char* name, T& fn)
{
  fn = reinterpret_cast<T>(dlsym(handle, name));
  ASSERT_NE(fn, nullptr) << name;
}

class AAXHost : public ::testing::Test
{
protected:
  // The temporary folder must exist and XDG_DATA_HOME must be set before dlopen and startup, so
  // that every instance created later reads from it. RTLD_NOW resolves all symbols at load.
  // RTLD_LOCAL keeps the library's symbols out of the global scope, so dlsym on this handle sees
  // only what the library itself exports. Startup runs once for the whole suite with the shared
  // services.
  static void SetUpTestSuite()
  {
    // New instances read the user's start-up preset: point them at an empty folder.
    char folder[] = "/tmp/tidelark-aax-host-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place, so folder then holds the real path.
    ASSERT_NE(mkdtemp(folder), nullptr);
    dataHome = folder;
    setenv("XDG_DATA_HOME", folder, 1);
    lib.handle = dlopen(TIDELARK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    Resolve(lib.handle, "ACFStartup", lib.startup);
    Resolve(lib.handle, "ACFShutdown", lib.shutdown);
    Resolve(lib.handle, "ACFGetSDKVersion", lib.sdkVersion);
    Resolve(lib.handle, "ACFRegisterPlugin", lib.registerPlugin);
    Resolve(lib.handle, "ACFRegisterComponent", lib.registerComponent);
    Resolve(lib.handle, "ACFGetClassFactory", lib.getClassFactory);
    Resolve(lib.handle, "ACFCanUnloadNow", lib.canUnloadNow);
    ASSERT_EQ(lib.startup(&services), kAAXSuccess);
  }
  // Shutdown must come before dlclose, because its function pointer points into the library. Each
  // step is guarded, so a failed set-up still tears down what did load.
  static void TearDownTestSuite()
  {
    if (lib.shutdown)
      lib.shutdown(&services);
    if (lib.handle)
      dlclose(lib.handle);
    std::filesystem::remove_all(dataHome);
  }

  // Component index 0 registers the plug-in class. Its class ID then yields the factory, which is
  // the instance function table. Each call repeats the registration.
  static const AAXInstanceApi* Api()
  {
    AAXClassRecord record{};
    EXPECT_EQ(lib.registerComponent(&services, 0, &record), kAAXSuccess);
    EXPECT_EQ(record.kind, kAAXClassPlugIn);
    const void* factory = nullptr;
    EXPECT_EQ(lib.getClassFactory(&services, record.classID, &factory), kAAXSuccess);
    return static_cast<const AAXInstanceApi*>(factory);
  }

  // The host's assertion callback. The library passes back the context, here the address of
  // assertions, and each call increments that count.
  static void Assert(void* context, const char*) { ++*static_cast<int*>(context); }

  static inline Library lib;
  static inline std::string dataHome;
  static inline int assertions = 0;
  // The services pair the counter with the callback, so any assertion the library raises shows up
  // as a non-zero count.
  static inline AAXHostServices services = {&assertions, &AAXHost::Assert};
};
} // namespace

TEST_F(AAXHost, OnlyTheEntryPointsAreExported)
{
  // Neither a mangled C++ constructor name nor an internal factory name resolves, so only the
  // entry points are visible.
  EXPECT_EQ(dlsym(lib.handle, "_ZN8TidelarkC1ERK13TidelarkHooks"), nullptr);
  EXPECT_EQ(dlsym(lib.handle, "MakePlug"), nullptr);
  uint64_t version = 0;
  EXPECT_EQ(lib.sdkVersion(&version), kAAXSuccess);
  EXPECT_NE(version, 0u);
  // A null output pointer is refused instead of written through.
  EXPECT_EQ(lib.sdkVersion(nullptr), kAAXErrorNullArgument);
}

TEST_F(AAXHost, DescribesOneDynamicsEffectWithMonoAndStereoComponents)
{
  AAXCollectionRecord collection{};
  ASSERT_EQ(lib.registerPlugin(&services, &collection), kAAXSuccess);
  // Registration must not have triggered any host assertion.
  EXPECT_EQ(assertions, 0);
  ASSERT_EQ(collection.numEffects, 1);
  EXPECT_STREQ(collection.manufacturerName, "QLMR");
  EXPECT_EQ(collection.packageVersion, 66312u);

  const AAXEffectRecord& effect = collection.effect;
  ASSERT_EQ(effect.numNames, 2);
  EXPECT_STREQ(effect.names[0], "Tidelark");
  EXPECT_STREQ(effect.names[1], "RIDA");
  ASSERT_EQ(effect.numPackageNames, 2);
  EXPECT_STREQ(effect.packageNames[0], "Tidelark");
  EXPECT_STREQ(effect.packageNames[1], "RIDA");
  EXPECT_EQ(effect.category, 2);
  EXPECT_STREQ(effect.effectID, "com.Quillmere.aax.Tidelark");
  EXPECT_EQ(effect.numClasses, 2);

  ASSERT_EQ(effect.numComponents, 2);
  // Component 0 is mono and component 1 is stereo. Each uses the same stem for input and output,
  // plus its own type codes.
  const struct
  {
    int32_t stem;
    uint32_t typeCode, audioSuiteCode;
  } expected[] = {{kAAXStemMono, Code("IEF1"), Code("IEA1")}, {kAAXStemStereo, Code("IEF2"), Code("IEA2")}};
  for (int k = 0; k < 2; ++k)
  {
    SCOPED_TRACE(k);
    const AAXComponentRecord& c = effect.components[k];
    EXPECT_EQ(c.inputStem, expected[k].stem);
    EXPECT_EQ(c.outputStem, expected[k].stem);
    EXPECT_EQ(c.sideChainRequested, 1);
    EXPECT_EQ(c.plugInTypeCode, expected[k].typeCode);
    EXPECT_EQ(c.audioSuiteTypeCode, expected[k].audioSuiteCode);
    EXPECT_EQ(c.manufacturerCode, Code("QLMR"));
    EXPECT_EQ(c.productCode, Code("KVTi"));
    EXPECT_STREQ(c.midiNodeName, "KVT Tidelark v1.3 Midi");
    EXPECT_EQ(c.globalMidiRequested + c.inputMidiRequested + c.outputMidiRequested, 0);
    EXPECT_EQ(c.numAuxOutputStems, 0);
    EXPECT_EQ(c.numMeters, 0);
    EXPECT_EQ(c.transportRequested, 1);
    EXPECT_EQ(c.bypassSupported, 1);
    EXPECT_EQ(c.multiMonoSupported, 1);
    EXPECT_EQ(c.latency, 0);
  }
}

TEST_F(AAXHost, ClassFactoriesAndUnknownClasses)
{
  AAXClassRecord view{};
  // Component index 1 is the view class. Index 2, checked below, is refused, so there are only two
  // classes.
  ASSERT_EQ(lib.registerComponent(&services, 1, &view), kAAXSuccess);
  EXPECT_EQ(view.kind, kAAXClassView);
  const void* factory = nullptr;
  ASSERT_EQ(lib.getClassFactory(&services, view.classID, &factory), kAAXSuccess);
  const auto* viewApi = static_cast<const AAXViewApi*>(factory);
  void* v = nullptr;
  ASSERT_EQ(viewApi->Create(&v), kAAXSuccess);
  // Unloading is refused while the view object is alive and allowed again once it is destroyed, so
  // the library counts the objects it has handed out.
  EXPECT_EQ(lib.canUnloadNow(&services), kAAXResultFalse);
  ASSERT_EQ(viewApi->Destroy(v), kAAXSuccess);
  EXPECT_EQ(lib.canUnloadNow(&services), kAAXSuccess);

  AAXClassRecord none{};
  EXPECT_EQ(lib.registerComponent(&services, 2, &none), kAAXErrorInvalidArgument);
  EXPECT_EQ(lib.getClassFactory(&services, "com.example.other", &factory), kAAXErrorUnknownClass);
}

TEST_F(AAXHost, ParametersStateAndAudioThroughTheInstanceApi)
{
  const AAXInstanceApi* api = Api();
  void* inst = nullptr;
  ASSERT_EQ(api->Create(&inst), kAAXSuccess);
  // The middle one of the last three counts matches the number of side-chain buffers given to
  // Process. It is 2 here, 1 and 0 in later tests, with null pointers for 0.
  ASSERT_EQ(api->Initialize(inst, 48000, 256, 2, 2, 2), kAAXSuccess);

  int32_t count = 0;
  ASSERT_EQ(api->GetNumberOfParameters(inst, &count), kAAXSuccess);
  EXPECT_EQ(count, 47);
  AAXParameterInfo info{};
  ASSERT_EQ(api->GetParameterInfo(inst, 46, &info), kAAXSuccess);
  EXPECT_STREQ(info.id, "46");
  EXPECT_STREQ(info.name, "R Sidechain blend");
  // "0" and "47" are refused even though index 46 carries ID "46".
  EXPECT_EQ(api->SetParameterNormalizedValue(inst, "0", 1), kAAXErrorInvalidParameterID);
  EXPECT_EQ(api->SetParameterNormalizedValue(inst, "47", 1), kAAXErrorInvalidParameterID);
  ASSERT_EQ(api->SetParameterNormalizedValue(inst, "1", 0), kAAXSuccess); // "Power" off
  char text[32];
  ASSERT_EQ(api->GetParameterValueString(inst, "1", text, sizeof(text)), kAAXSuccess);
  EXPECT_STREQ(text, "0");

  // Power off returns the input bit for bit.
  const int n = 300;
  // Both side-chain channels point at one buffer of constant 0.25.
  std::vector<double> in0(n), in1(n), sc(n, 0.25), out0(n), out1(n);
  for (int i = 0; i < n; ++i)
  {
    in0[i] = std::sin(i * 0.05) * 0.5;
    in1[i] = std::cos(i * 0.07) * 0.5;
  }
  const double* mainIn[] = {in0.data(), in1.data()};
  const double* scIn[] = {sc.data(), sc.data()};
  double* outs[] = {out0.data(), out1.data()};
  // With Power off, the vector comparisons below demand an exact match, element for element.
  ASSERT_EQ(api->Process(inst, mainIn, scIn, outs, n), kAAXSuccess);
  EXPECT_EQ(out0, in0);
  EXPECT_EQ(out1, in1);
  ASSERT_EQ(api->TimerTick(inst), kAAXSuccess);

  // Save the state, restore it into a second instance, compare.
  uint32_t size = 0;
  ASSERT_EQ(api->GetChunkSize(inst, Code("KVTi"), &size), kAAXSuccess);
  // The state chunk has a fixed size of 368 bytes for this instance.
  ASSERT_EQ(size, 368u);
  std::vector<uint8_t> bytes(size);
  // The record must carry the ID, the size and a buffer before GetChunk writes the state into
  // bytes.
  AAXChunkRecord chunk{};
  chunk.chunkID = Code("KVTi");
  chunk.size = static_cast<int32_t>(size);
  chunk.data = bytes.data();
  ASSERT_EQ(api->GetChunk(inst, Code("KVTi"), &chunk), kAAXSuccess);
  EXPECT_EQ(api->GetChunk(inst, Code("KVTx"), &chunk), kAAXErrorInvalidChunkID);
  uint32_t id = 0;
  // Index 1 is refused, so only index 0 names a chunk.
  EXPECT_EQ(api->GetChunkIDFromIndex(inst, 1, &id), kAAXErrorInvalidChunkIndex);

  void* other = nullptr;
  ASSERT_EQ(api->Create(&other), kAAXSuccess);
  int32_t equal = 1;
  // The fresh second instance reports no match with the saved state. After SetChunk it matches,
  // and it counts exactly one change.
  ASSERT_EQ(api->CompareActiveChunk(other, &chunk, &equal), kAAXSuccess);
  EXPECT_EQ(equal, 0);
  ASSERT_EQ(api->SetChunk(other, Code("KVTi"), &chunk), kAAXSuccess);
  ASSERT_EQ(api->CompareActiveChunk(other, &chunk, &equal), kAAXSuccess);
  EXPECT_EQ(equal, 1);
  int32_t changes = 0;
  ASSERT_EQ(api->GetNumberOfChanges(other, &changes), kAAXSuccess);
  EXPECT_EQ(changes, 1);

  EXPECT_EQ(api->Destroy(other), kAAXSuccess);
  EXPECT_EQ(api->Destroy(inst), kAAXSuccess);
  EXPECT_EQ(lib.canUnloadNow(&services), kAAXSuccess);
  // Even after every instance is gone, a null instance is refused with an error.
  EXPECT_EQ(api->Process(nullptr, mainIn, scIn, outs, n), kAAXErrorNullArgument);
}

TEST_F(AAXHost, MonoTrackWithoutSideChain)
{
  const AAXInstanceApi* api = Api();
  void* inst = nullptr;
  ASSERT_EQ(api->Create(&inst), kAAXSuccess);
  // Three main inputs are refused for this component.
  EXPECT_EQ(api->Initialize(inst, 44100, 64, 3, 0, 1), kAAXErrorInvalidArgument);
  ASSERT_EQ(api->Initialize(inst, 44100, 64, 1, 0, 1), kAAXSuccess);
  // The output starts at 9 so that the final check proves Process wrote the buffer.
  std::vector<double> in(200, 0.1), out(200, 9);
  const double* mainIn[] = {in.data()};
  double* outs[] = {out.data()};
  ASSERT_EQ(api->Process(inst, mainIn, nullptr, outs, 200), kAAXSuccess);
  for (double v : out)
    ASSERT_TRUE(std::isfinite(v));
  EXPECT_NE(out.back(), 9);
  api->Destroy(inst);
}

TEST_F(AAXHost, InitializeRefusesSampleRatesThePlugInCannotProcess)
{
  const AAXInstanceApi* api = Api();
  std::vector<double> in(64, 0.1), out(64, 9);
  const double* mainIn[] = {in.data(), in.data()};
  double* outs[] = {out.data(), out.data()};
  const double inf = std::numeric_limits<double>::infinity();
  // Every listed rate is refused: not-a-number, infinities, zero, negative rates, rates below 2500
  // and absurdly high ones. The next test accepts 2500, so the lower limit lies between 2499 and
  // 2500.
  for (double rate : {std::numeric_limits<double>::quiet_NaN(), inf, -inf, -44100.0, 0.0, 1.0, 2499.0, 1e300})
  {
    SCOPED_TRACE(rate);
    void* inst = nullptr;
    ASSERT_EQ(api->Create(&inst), kAAXSuccess);
    EXPECT_EQ(api->Initialize(inst, rate, 64, 2, 0, 2), kAAXErrorInvalidArgument);
    EXPECT_EQ(api->Process(inst, mainIn, nullptr, outs, 64), kAAXErrorNotInitialized);
    // Also after a good initialisation: the instance does not go on at the rate the host has left.
    ASSERT_EQ(api->Initialize(inst, 48000, 64, 2, 0, 2), kAAXSuccess);
    // A refused rate also undoes an earlier good Initialize, so Process reports the instance as
    // not initialised.
    EXPECT_EQ(api->Initialize(inst, rate, 64, 2, 0, 2), kAAXErrorInvalidArgument);
    EXPECT_EQ(api->Process(inst, mainIn, nullptr, outs, 64), kAAXErrorNotInitialized);
    api->Destroy(inst);
  }
}

TEST_F(AAXHost, AcceptedSampleRatesGiveFiniteOutputAtExtremeSettings)
{
  const AAXInstanceApi* api = Api();
  // By name: every gain at its maximum, the fastest attack, the deepest threshold, saturation, tone stage,
  // mid/side, the fastest synchronised release, half the key; no clipper to hide a runaway state.
  const std::pair<const char*, double> extremes[] = {
    {"Input Gain", 1},      {"Output Gain", 1},       {"L Wet Gain", 1},        {"R Wet Gain", 1},
    {"L Dry Gain", 1},      {"R Dry Gain", 1},        {"Level Calibration", 0}, {"L Attack", 0},
    {"R Attack", 0},        {"L Threshold", 1},       {"R Threshold", 1},       {"L Wet Sat", 1},
    {"L Dry Sat", 1},       {"Temph", 1},             {"Mid Side Mode", 1},     {"L Auto Release", 1},
    {"L Sync Release", 1},  {"L Sidechain blend", 0.5}};
  // The input is 2-amplitude sines with a spike of 30 every 97 samples. The key is 5.0 for 3 of
  // every 40 samples. The test runs four rates times five oversampling settings, 20 instances in
  // all.
  constexpr int kFrames = 2048;
  std::vector<double> in0(kFrames), in1(kFrames), key(kFrames), out0(kFrames), out1(kFrames);
  for (int i = 0; i < kFrames; ++i)
  {
    in0[i] = 2.0 * std::sin(i * 0.05) + (i % 97 == 0 ? 30.0 : 0.0);
    in1[i] = 2.0 * std::cos(i * 0.07);
    key[i] = i % 40 < 3 ? 5.0 : 0.0;
  }
  const double* mainIn[] = {in0.data(), in1.data()};
  const double* keyIn[] = {key.data()};
  double* outs[] = {out0.data(), out1.data()};
  for (double rate : {2500.0, 8000.0, 44100.0, 192000.0})
    for (int os = 0; os <= 4; ++os)
    {
      SCOPED_TRACE("rate " + std::to_string(rate) + " OverSampling " + std::to_string(os));
      void* inst = nullptr;
      ASSERT_EQ(api->Create(&inst), kAAXSuccess);
      ASSERT_EQ(api->Initialize(inst, rate, 512, 2, 1, 2), kAAXSuccess);
      int32_t count = 0;
      ASSERT_EQ(api->GetNumberOfParameters(inst, &count), kAAXSuccess);
      std::size_t applied = 0;
      for (int32_t index = 0; index < count; ++index)
      {
        AAXParameterInfo info{};
        ASSERT_EQ(api->GetParameterInfo(inst, index, &info), kAAXSuccess);
        // -1 marks a parameter that matches no listed name and is left untouched.
        double normalized = -1.0;  // none: left at its default
        for (const auto& [name, value] : extremes)
          if (std::strcmp(info.name, name) == 0)
            normalized = value;
        if (std::strcmp(info.name, "OverSampling") == 0)
          normalized = os / 4.0;
        if (normalized >= 0.0)
        {
          ASSERT_EQ(api->SetParameterNormalizedValue(inst, info.id, normalized), kAAXSuccess) << info.name;
          ++applied;
        }
      }
      // Each listed name plus OverSampling must match exactly one parameter. A renamed or
      // duplicated name changes the count.
      ASSERT_EQ(applied, std::size(extremes) + 1);
      // A tempo of 1000 makes the synchronised release as short as the test can push it.
      ASSERT_EQ(api->SetTempo(inst, 1000), kAAXSuccess);
      ASSERT_EQ(api->Process(inst, mainIn, keyIn, outs, kFrames), kAAXSuccess);
      for (int i = 0; i < kFrames; ++i)
        ASSERT_TRUE(std::isfinite(out0[i]) && std::isfinite(out1[i])) << i;
      api->Destroy(inst);
    }
}

TEST_F(AAXHost, InstancesCreatedFromManyThreadsAtOnce)
{
  const AAXInstanceApi* api = Api();
  constexpr int kThreads = 8;
  std::vector<void*> instances(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] { api->Create(&instances[t]); });
  for (auto& th : threads)
    th.join();
  for (void* inst : instances)
  {
    ASSERT_NE(inst, nullptr);
    int32_t count = 0;
    // Initialisation and the count check run on one thread after every thread has joined.
    api->Initialize(inst, 48000, 128, 2, 0, 2);
    api->GetNumberOfParameters(inst, &count);
    EXPECT_EQ(count, 47);
  }
  for (void* inst : instances)
    api->Destroy(inst);
  EXPECT_EQ(lib.canUnloadNow(&services), kAAXSuccess);
}
