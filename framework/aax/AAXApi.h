// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The library's host interface: plain C records and function tables that a host reaches
// through the seven exported entry points. A host loads the library, calls ACFStartup,
// asks ACFRegisterPlugin for the description, ACFRegisterComponent for the class
// identifiers, and ACFGetClassFactory for the function table that creates instances.

#include <stdint.h>

extern "C" {

typedef int32_t AAX_Result;

enum : int32_t
{
  kAAXSuccess = 0,
  kAAXResultFalse = 1, // ACFCanUnloadNow: instances are still alive
  kAAXErrorInvalidChunkIndex = -20006,
  kAAXErrorInvalidChunkID = -20007,
  kAAXErrorNullArgument = -20101,
  kAAXErrorInvalidParameterID = -20102,
  kAAXErrorUnknownClass = -20103,
  kAAXErrorInvalidArgument = -20104,
  kAAXErrorBufferTooSmall = -20105,
  kAAXErrorNotInitialized = -20106,
};

// Version of this interface, reported by ACFGetSDKVersion.
#define AAX_INTERFACE_VERSION 0x0001000000000000ull

enum AAXStemFormat : int32_t { kAAXStemNone = 0, kAAXStemMono = 1, kAAXStemStereo = 2 };
enum AAXCategory : int32_t { kAAXCategoryNone = 0, kAAXCategoryEQ = 1, kAAXCategoryDynamics = 2 };
enum AAXClassKind : int32_t { kAAXClassPlugIn = 0, kAAXClassView = 1 };

#define AAX_MAX_NAME 64
#define AAX_MAX_NAMES 4
#define AAX_MAX_COMPONENTS 8
#define AAX_MAX_CLASSES 2
#define AAX_MAX_ID 128

// Services the host hands to the library.
struct AAXHostServices
{
  void* context;
  // The host's assertion service: a description step failed.
  void (*Assert)(void* context, const char* message);
};

struct AAXComponentRecord
{
  int32_t inputStem;
  int32_t outputStem;
  int32_t sideChainRequested;
  int32_t numAuxOutputStems;
  int32_t numMeters;
  uint32_t plugInTypeCode;
  uint32_t audioSuiteTypeCode;
  uint32_t manufacturerCode;
  uint32_t productCode;
  char midiNodeName[AAX_MAX_NAME]; // named, but no MIDI node is requested below
  int32_t globalMidiRequested;
  int32_t inputMidiRequested;
  int32_t outputMidiRequested;
  int32_t transportRequested;
  int32_t bypassSupported;
  int32_t multiMonoSupported;
  int32_t latency;
};

struct AAXEffectRecord
{
  int32_t numNames;
  char names[AAX_MAX_NAMES][AAX_MAX_NAME];
  int32_t numPackageNames;
  char packageNames[AAX_MAX_NAMES][AAX_MAX_NAME];
  int32_t category;
  int32_t numComponents;
  AAXComponentRecord components[AAX_MAX_COMPONENTS];
  int32_t numClasses; // creation routines, see ACFRegisterComponent
  char classIDs[AAX_MAX_CLASSES][AAX_MAX_ID];
  char effectID[AAX_MAX_ID];
};

struct AAXCollectionRecord
{
  int32_t numEffects; // 0 when the description failed
  AAXEffectRecord effect;
  char manufacturerName[AAX_MAX_NAME];
  uint32_t packageVersion;
};

struct AAXClassRecord
{
  int32_t kind; // AAXClassKind
  char classID[AAX_MAX_ID];
};

struct AAXParameterInfo
{
  char id[32];
  char name[AAX_MAX_NAME];
  double defaultNormalized;
  int32_t numSteps;   // discrete parameters: one per text; continuous: 128
  int32_t discrete;   // 1 for enumerations and the bypass switch
  int32_t automatable;
};

// The host's chunk record: header fields the host owns, a size and the data.
// For GetChunk, size is the capacity of data on entry and the chunk's size on return.
struct AAXChunkRecord
{
  uint32_t chunkID;
  uint32_t hostHeader[7];
  int32_t size;
  uint8_t* data;
};

// The plug-in class's function table; every call takes the instance from Create.
// Parameter, chunk and timer calls run on the host's non-audio threads; Process on its
// audio thread; Initialize never concurrently with Process.
struct AAXInstanceApi
{
  AAX_Result (*Create)(void** instance);
  AAX_Result (*Destroy)(void* instance);
  AAX_Result (*Initialize)(void* instance, double sampleRate, int32_t maxBlockSize, int32_t numMainInputs,
                           int32_t numSideChainInputs, int32_t numOutputs);
  AAX_Result (*GetNumberOfParameters)(void* instance, int32_t* count);
  AAX_Result (*GetParameterInfo)(void* instance, int32_t index, AAXParameterInfo* info);
  AAX_Result (*SetParameterNormalizedValue)(void* instance, const char* id, double normalized);
  AAX_Result (*GetParameterNormalizedValue)(void* instance, const char* id, double* normalized);
  AAX_Result (*GetParameterValueString)(void* instance, const char* id, char* text, int32_t capacity);
  AAX_Result (*GetNumberOfChunks)(void* instance, int32_t* count);
  AAX_Result (*GetChunkIDFromIndex)(void* instance, int32_t index, uint32_t* chunkID);
  AAX_Result (*GetChunkSize)(void* instance, uint32_t chunkID, uint32_t* size);
  AAX_Result (*GetChunk)(void* instance, uint32_t chunkID, AAXChunkRecord* chunk);
  AAX_Result (*SetChunk)(void* instance, uint32_t chunkID, const AAXChunkRecord* chunk);
  AAX_Result (*CompareActiveChunk)(void* instance, const AAXChunkRecord* chunk, int32_t* isEqual);
  AAX_Result (*GetNumberOfChanges)(void* instance, int32_t* changes);
  AAX_Result (*SetTempo)(void* instance, double beatsPerMinute);
  AAX_Result (*Process)(void* instance, const double* const* mainInputs, const double* const* sideChainInputs,
                        double* const* outputs, int32_t numFrames);
  AAX_Result (*TimerTick)(void* instance);
};

// The editor's host-side view object.
struct AAXViewApi
{
  AAX_Result (*Create)(void** view);
  AAX_Result (*Destroy)(void* view);
};

// The exported entry points.
AAX_Result ACFStartup(const AAXHostServices* host);
AAX_Result ACFShutdown(const AAXHostServices* host);
AAX_Result ACFGetSDKVersion(uint64_t* version);
AAX_Result ACFRegisterPlugin(const AAXHostServices* host, AAXCollectionRecord* collection);
AAX_Result ACFRegisterComponent(const AAXHostServices* host, uint32_t index, AAXClassRecord* classRecord);
// For a plug-in class, *factory is a const AAXInstanceApi*; for a view class a const AAXViewApi*.
AAX_Result ACFGetClassFactory(const AAXHostServices* host, const char* classID, const void** factory);
AAX_Result ACFCanUnloadNow(const AAXHostServices* host);

} // extern "C"
