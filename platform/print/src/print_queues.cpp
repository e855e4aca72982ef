// The printer queues: CUPS destinations, or the test list of PF_SPOOL_QUEUES.
#include "pf/print_queues.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

// The public records of libcups's destination list.
struct CupsOption {
  char* name;
  char* value;
};
// cupsGetDests2 returns an array of these, which is indexed directly, so the order and types of
// the members must match the libcups record.
struct CupsDest {
  char* name;
  char* instance;
  int is_default;
  int num_options;
  CupsOption* options;
};

// The function pointers may be called only when loaded is true; after a partial bind some of them
// are still null.
struct CupsList {
  bool loaded = false;
  int (*cupsGetDests2)(void* http, CupsDest** dests) = nullptr;
  const char* (*cupsGetOption)(const char* name, int count, CupsOption* options) = nullptr;
  void (*cupsFreeDests)(int count, CupsDest* dests) = nullptr;
  void (*cupsSetServer)(const char* server) = nullptr;
};

// F is deduced from the member being filled, so the cast follows the signature declared in
// CupsList.
template <class F>
bool Bind(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

// Loading is tried once per process, and a failure is remembered too. The library stays open,
// which keeps the bound pointers valid.
const CupsList& Library() {
  static CupsList cups;
  static std::once_flag once;
  std::call_once(once, [] {
    void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    cups.loaded = Bind(library, "cupsGetDests2", cups.cupsGetDests2) &&
                  Bind(library, "cupsGetOption", cups.cupsGetOption) &&
                  Bind(library, "cupsFreeDests", cups.cupsFreeDests) &&
                  Bind(library, "cupsSetServer", cups.cupsSetServer);
  });
  return cups;
}

// Returns a copy, so the text outlives cupsFreeDests. An option the destination lacks reads as
// empty.
std::string Option(const CupsList& cups, const CupsDest& dest, const char* name) {
  const char* value = cups.cupsGetOption(name, dest.num_options, dest.options);
  return value ? value : "";
}

// The state arrives as decimal text: "4" with the message "Low toner" gives "Printing; Low toner".
// An empty or unknown state leaves the message alone, without the separator.
std::string StatusText(const std::string& state, const std::string& message) {
  std::string status;
  switch (std::atoi(state.c_str())) {
    case 3: status = "Ready"; break;
    case 4: status = "Printing"; break;
    case 5: status = "Stopped"; break;
    default: break;
  }
  if (!message.empty()) status += status.empty() ? message : "; " + message;
  return status;
}

std::vector<PfPrintQueue> ListCups() {
  std::vector<PfPrintQueue> queues;
  const CupsList& cups = Library();
  if (!cups.loaded) return queues;
  // libcups keeps the server it chose for the thread: choose again, so the
  // listing follows the environment (CUPS_SERVER) as it is now.
  cups.cupsSetServer(nullptr);
  CupsDest* dests = nullptr;
  const int count = cups.cupsGetDests2(nullptr, &dests);
  for (int i = 0; i < count && dests; ++i) {
    const CupsDest& dest = dests[i];
    if (!dest.name || dest.instance) continue;
    PfPrintQueue queue;
    queue.name = dest.name;
    queue.status = StatusText(Option(cups, dest, "printer-state"), Option(cups, dest, "printer-state-message"));
    queue.type = Option(cups, dest, "printer-make-and-model");
    queue.location = Option(cups, dest, "printer-location");
    queue.comment = Option(cups, dest, "printer-info");
    queue.isDefault = dest.is_default != 0;
    queues.push_back(std::move(queue));
  }
  // Safe to free here because each queue holds its own strings, not pointers into the list.
  if (dests) cups.cupsFreeDests(count, dests);
  return queues;
}

}  // namespace

std::vector<PfPrintQueue> PfParsePrintQueues(const std::string& text) {
  std::vector<PfPrintQueue> queues;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // Done before the empty test, so a line holding only a carriage return is skipped as well.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    // Splits at every tab and keeps empty fields: "a", two tabs and "b" give "a", "" and "b", so
    // later columns stay in place.
    for (;;) {
      const auto tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    // Pads short lines so that indexes up to 4 exist; fields beyond the fifth are kept here but
    // not used.
    fields.resize(std::max<size_t>(fields.size(), 5));
    PfPrintQueue queue;
    queue.name = fields[0];
    if (!queue.name.empty() && queue.name[0] == '*') {
      queue.isDefault = true;
      queue.name.erase(0, 1);
    }
    // Tested after the '*' is removed, so a line naming only "*" is dropped too.
    if (queue.name.empty()) continue;
    queue.status = fields[1];
    queue.type = fields[2];
    queue.location = fields[3];
    queue.comment = fields[4];
    queues.push_back(std::move(queue));
  }
  return queues;
}

// The environment is read on each call, so a change takes effect at the next listing. A file that
// is named but can't be opened gives an empty list and does not fall back to CUPS; an unset or
// empty variable does use CUPS.
std::vector<PfPrintQueue> PfListPrintQueues() {
  const char* list = std::getenv("PF_SPOOL_QUEUES");
  if (list && *list) {
    std::ifstream in(list, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    return PfParsePrintQueues(text.str());
  }
  return ListCups();
}

// Lists the queues afresh on each call. If several are marked default, the first of them wins.
// *queue is left untouched when the result is false, and a null pointer just asks whether there is
// a queue.
bool PfDefaultPrintQueue(PfPrintQueue* queue) {
  const std::vector<PfPrintQueue> queues = PfListPrintQueues();
  if (queues.empty()) return false;
  const PfPrintQueue* chosen = &queues.front();
  for (const auto& q : queues) {
    if (q.isDefault) {
      chosen = &q;
      break;
    }
  }
  if (queue) *queue = *chosen;
  return true;
}
