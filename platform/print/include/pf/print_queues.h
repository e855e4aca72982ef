// The printer queues of the machine, as the print dialog lists them: name,
// status, type, location and comment of each.
//
// Normally these are the CUPS destinations (libcups, loaded at run time as
// the raw spooler loads it; without libcups or a scheduler there is no
// queue): the status is "Ready", "Printing" or "Stopped" (the printer's
// state), followed by "; " and the scheduler's message when there is one;
// the type is the make and model, the location and comment are the
// printer's location and description. Instances ("queue/instance") are
// not listed.
//
// While PF_SPOOL_QUEUES names a file, the queues are read from that file
// instead (tests and demonstrations). One queue per line, its fields
// separated by tabs:
//
//   name<TAB>status<TAB>type<TAB>location<TAB>comment
//
// Fields missing at the end of a line are empty; a name written with a
// leading '*' is the default queue (the '*' is not part of the name). Empty
// lines, lines beginning with '#' and lines with an empty name are skipped;
// a carriage return before the line end is dropped. A file that cannot be
// read, or one without a queue, lists no queue.
#pragma once

#include <string>
#include <vector>

#include "pf_print_export.h"

struct PfPrintQueue {
  std::string name;
  std::string status;
  std::string type;
  std::string location;
  std::string comment;
  bool isDefault = false;
};

// The queues in the order of the source (CUPS lists them by name).
PF_PRINT_API std::vector<PfPrintQueue> PfListPrintQueues();
// The default queue: the one marked default, else the first listed. False
// when there is no queue.
PF_PRINT_API bool PfDefaultPrintQueue(PfPrintQueue* queue);
// Reads the text of a PF_SPOOL_QUEUES file (see above).
PF_PRINT_API std::vector<PfPrintQueue> PfParsePrintQueues(const std::string& text);
