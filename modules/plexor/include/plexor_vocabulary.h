// The fixed vocabulary of the scanner interface library and its clients:
// notifications, states and events of the scanner state machines, the names
// of the scanner attributes, and the small enumerations of scan data.
//
// Every constant is a name and an id. The constants have internal linkage:
// each compilation unit that includes this header holds its own copy, so
// constants are compared by id (operator==), never by address. State and
// event ids stay below 256, so state id * 256 + event id is a unique
// transition key.
#pragma once

#include "basekit_objects.h"
#include "pf/cstring.h"
#include "plexor_attribute_table.h"

// A text attribute of a scanner (prefix sa).
class CSStringAttribute {
 public:
  CSStringAttribute(int id, const char* name) : m_name(name), m_id(id) {}

  int GetId() const { return m_id; }
  const char* GetName() const { return m_name; }
  bool operator==(const CSStringAttribute& other) const { return m_id == other.m_id; }
  bool operator!=(const CSStringAttribute& other) const { return m_id != other.m_id; }

 private:
  CString m_name;
  int m_id;
};

// A number attribute of a scanner (prefix na).
class CSNumericAttribute {
 public:
  CSNumericAttribute(int id, const char* name) : m_name(name), m_id(id) {}

  int GetId() const { return m_id; }
  const char* GetName() const { return m_name; }
  bool operator==(const CSNumericAttribute& other) const { return m_id == other.m_id; }
  bool operator!=(const CSNumericAttribute& other) const { return m_id != other.m_id; }

 private:
  CString m_name;
  int m_id;
};

// One constant of internal linkage, named by its own text.
#define PLEXOR_CONSTANT(type, name, id) static const type name(id, #name)

// Notifications sent to the client (id 13 is not used).
PLEXOR_CONSTANT(CXStringEnum, NOTIFY_WARMING_UP, 0);
PLEXOR_CONSTANT(CXStringEnum, NOTIFY_READY, 1);
PLEXOR_CONSTANT(CXStringEnum, NOTIFY_SCAN_STARTED, 2);
PLEXOR_CONSTANT(CXStringEnum, NOTIFY_SCAN_STOPPED, 3);
PLEXOR_CONSTANT(CXStringEnum, NOTIFY_HALT_SCAN_STARTED, 4);
PLEXOR_CONSTANT(CXStringEnum, NOTIFY_HALT_SCAN_STOPPED, 5);
PLEXOR_CONSTANT(CXStringEnum, NOTIFY_PRESCAN_STARTED, 6);
PLEXOR_CONSTANT(CXStringEnum, NOTIFY_PRESCAN_STOPPED, 7);
PLEXOR_CONSTANT(CXStringEnum, NOTIFY_PRESCAN_REACHED_TOP, 8);
PLEXOR_CONSTANT(CXStringEnum, NOTIFY_PRESCAN_REACHED_BOTTOM, 9);
PLEXOR_CONSTANT(CXStringEnum, NOTIFY_FORWARD, 10);
PLEXOR_CONSTANT(CXStringEnum, NOTIFY_BACKWARD, 11);
PLEXOR_CONSTANT(CXStringEnum, NOTIFY_MEDIA_INSERTED, 12);
PLEXOR_CONSTANT(CXStringEnum, NOTIFY_OP_DELAYED, 14);
PLEXOR_CONSTANT(CXStringEnum, NOTIFY_SCSI_ERROR, 15);

// States of the scanner state machines (id 3 is not used).
PLEXOR_CONSTANT(CXStringEnum, S_START, 0);
PLEXOR_CONSTANT(CXStringEnum, S_WARMING_UP, 1);
PLEXOR_CONSTANT(CXStringEnum, S_SCAN_LOAD, 2);
PLEXOR_CONSTANT(CXStringEnum, S_SCAN_READ, 4);
PLEXOR_CONSTANT(CXStringEnum, S_SCAN_READ_PENDING, 5);
PLEXOR_CONSTANT(CXStringEnum, S_READY, 6);
PLEXOR_CONSTANT(CXStringEnum, S_SCAN_LOAD_PENDING, 7);
PLEXOR_CONSTANT(CXStringEnum, S_LOADING, 8);
PLEXOR_CONSTANT(CXStringEnum, S_LOAD_PENDING, 9);
PLEXOR_CONSTANT(CXStringEnum, S_UNLOADING, 10);
PLEXOR_CONSTANT(CXStringEnum, S_UNLOAD_PENDING, 11);
PLEXOR_CONSTANT(CXStringEnum, S_EJECTING, 12);
PLEXOR_CONSTANT(CXStringEnum, S_LOADING_CARD, 13);
PLEXOR_CONSTANT(CXStringEnum, S_REQ_FORWARD_PENDING, 14);
PLEXOR_CONSTANT(CXStringEnum, S_REQ_BACKWARD_PENDING, 15);
PLEXOR_CONSTANT(CXStringEnum, S_REQ_SCAN_FROM_LINE_PENDING, 16);
PLEXOR_CONSTANT(CXStringEnum, S_SCAN_START_PENDING, 17);
PLEXOR_CONSTANT(CXStringEnum, S_WAITING_FOR_MEDIA, 18);

// Events of the scanner state machines.
PLEXOR_CONSTANT(CXStringEnum, E_CMD_INIT, 0);
PLEXOR_CONSTANT(CXStringEnum, E_CMD_LOAD, 1);
PLEXOR_CONSTANT(CXStringEnum, E_CMD_UNLOAD, 2);
PLEXOR_CONSTANT(CXStringEnum, E_CMD_EJECT, 3);
PLEXOR_CONSTANT(CXStringEnum, E_CMD_LOAD_ACS_CARD, 4);
PLEXOR_CONSTANT(CXStringEnum, E_CMD_FORWARD, 5);
PLEXOR_CONSTANT(CXStringEnum, E_CMD_BACKWARD, 6);
PLEXOR_CONSTANT(CXStringEnum, E_CMD_SCAN, 7);
PLEXOR_CONSTANT(CXStringEnum, E_CMD_SCAN_FROM_LINE, 8);
PLEXOR_CONSTANT(CXStringEnum, E_CMD_CONT_PRESCAN, 9);
PLEXOR_CONSTANT(CXStringEnum, E_CMD_WAIT_FOR_MEDIA, 10);
PLEXOR_CONSTANT(CXStringEnum, E_READY, 11);
PLEXOR_CONSTANT(CXStringEnum, E_WARMING_UP, 12);
PLEXOR_CONSTANT(CXStringEnum, E_DATA, 13);
PLEXOR_CONSTANT(CXStringEnum, E_SCSI_ERROR, 14);
PLEXOR_CONSTANT(CXStringEnum, E_READ, 15);
PLEXOR_CONSTANT(CXStringEnum, E_BUFFER_FULL, 16);
PLEXOR_CONSTANT(CXStringEnum, E_BUFFER_SPACE, 17);
PLEXOR_CONSTANT(CXStringEnum, E_FORWARD, 18);
PLEXOR_CONSTANT(CXStringEnum, E_BACKWARD, 19);
PLEXOR_CONSTANT(CXStringEnum, E_END_OF_SCAN, 20);
PLEXOR_CONSTANT(CXStringEnum, E_END_OF_HALT_SCAN, 21);
PLEXOR_CONSTANT(CXStringEnum, E_REACHED_TOP, 22);
PLEXOR_CONSTANT(CXStringEnum, E_REACHED_BOTTOM, 23);
PLEXOR_CONSTANT(CXStringEnum, E_TM_WARMING_UP, 24);
PLEXOR_CONSTANT(CXStringEnum, E_TM_LOAD, 25);
PLEXOR_CONSTANT(CXStringEnum, E_TM_SCAN_START, 26);

// Text and number attributes read from the device, one constant for each row
// of the attribute table.
#define PLEXOR_TEXT_ATTRIBUTE_CONSTANT(name, id, ...) PLEXOR_CONSTANT(CSStringAttribute, name, id);
#define PLEXOR_NUMERIC_ATTRIBUTE_CONSTANT(name, id, ...) PLEXOR_CONSTANT(CSNumericAttribute, name, id);
PLEXOR_TEXT_ATTRIBUTES(PLEXOR_TEXT_ATTRIBUTE_CONSTANT)
PLEXOR_NUMERIC_ATTRIBUTES(PLEXOR_NUMERIC_ATTRIBUTE_CONSTANT)
#undef PLEXOR_TEXT_ATTRIBUTE_CONSTANT
#undef PLEXOR_NUMERIC_ATTRIBUTE_CONSTANT

#undef PLEXOR_CONSTANT

// The enumerations have a fixed underlying type: a value read from outside
// (a stored setting, a device block) may hold any number.

// Scan modes; 0 is no mode.
enum eScanMode : int {
  smNone = 0,
  smBWThreshold = 1,
  smBWAdaptive = 2,
  smBWAdaptiveBS = 3,  // with background suppression
  smBWAdaptiveGray = 4,
  smBWAdaptivePhoto = 5,
  smGraytone = 6,
  smRGB = 7,
  smRGBIndexed = 8,
};

// Kinds of scan data the library produces.
enum eDataType : int {
  dtRunLength = 1,      // run-length bilevel lines, each ended by a 0 byte
  dtBitmap = 2,         // one bit per pixel
  dtRGB = 16,           // three bytes per pixel, R, G, B interleaved
  dtIndexed4 = 64,      // four bits per pixel, palette index
  dtIndexed8 = 128,     // one byte per pixel, palette index
  dtGray = 256,         // one byte per pixel, grey
};

enum eDirection : int {
  dirForward = 0,
  dirBackward = 1,
};

enum eBlockType : int {
  btData = 0,
  btEndOfData = 1,
};

// The library hands the client only rpsStarting: a scan, prescan or halt
// scan is about to start.
enum eReadPipeState : int {
  rpsStarting = 0,
};

enum eScannerCategory : int {
  scOther = 0,               // naType above 2
  scApertureCard = 1,        // naType 2
  scA3 = 2,                  // naType 1
  scWideBW = 3,
  scWideBWFast = 4,          // naFast
  scWideColor = 5,
  scWideColorNewSCU = 6,     // naNewSCU
  scWideBWCopy = 7,          // naCopy
  scWideColorCopy = 8,       // naCopy
  scGeneration5 = 9,         // naGeneration 5
};
