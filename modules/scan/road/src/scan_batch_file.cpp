/*
 * Picks the name of a batch's next output file, from the counter or from the text of a punched
 * card, and has the owner create it. Open returns 1 once the file is made. On each path that
 * returns 0 the operator has already been shown a warning or question, so the caller need not add
 * one.
 */
#include "scan_batch_file.h"

#include <cstdio>

#include "batch_scan_log.h"
#include "scan_batch_naming.h"
#include "scan_road_resource.h"
#include "scan_resource.h"

namespace {

// The last name the fallback tried, for the operator's message.
std::string LastFallbackName(const BatchFileSettings& settings) {
  char name[32];
  std::snprintf(name, sizeof name, "/File%03d.", kBatchCounterLimit);
  return settings.cardFolder + name + settings.cardExtension;
}

}  // namespace

int CBatchFileOpener::Open(const BatchFileSettings& settings, int counter) {
  std::string path;
  // Replaced by the card format when CardName picks the name.
  int format = settings.batchFormat;
  if (settings.cardNaming) {
    if (!CardName(settings, path, format)) return 0;
  } else {
    const auto name = CounterBatchName(settings.baseName, counter);
    if (!name) {
      const std::string text = m_owner.FormatText(IDS_ROAD_BATCH_COUNT_LIMIT, std::to_string(kBatchCounterLimit));
      // The answer is ignored, since there is no further number to go on with.
      m_owner.AskWarning(text);
      if (settings.logToFile) m_owner.LogColumn(kLogScanStatus, text);
      return 0;
    }
    path = *name;
  }
  // Asked before the file is created, because afterwards it would exist in any case; the answer
  // also selects the status text logged below.
  const bool existed = m_owner.FileExists(path);
  if (existed && !settings.overwrite) {
    if (!m_owner.AskWarning(m_owner.FormatText(IDS_ROAD_FILE_EXISTS, path))) {
      if (settings.logToFile) m_owner.LogColumn(kLogScanStatus, m_owner.FormatText(IDS_ROAD_BATCH_NOT_OVERWRITTEN, ""));
      return 0;
    }
  }
  if (!m_owner.CreateOutputFile(path, format)) {
    CannotCreate(settings, path);
    return 0;
  }
  if (settings.logToFile && settings.logFileName) {
    m_owner.LogColumn(kLogFileName, path);
    m_owner.LogColumn(kLogFileStatus, m_owner.FormatText(existed ? IDS_ROAD_FILE_OVERWRITTEN : IDS_LOG_SCAN_OK, ""));
  }
  return 1;
}

// Falls back to a numbered name when the card cannot be read, the template does not fit its text,
// or the filled name has no usable part. A card name whose folders cannot be made is final: it
// ends in a message, not in the fallback.
bool CBatchFileOpener::CardName(const BatchFileSettings& settings, std::string& path, int& format) {
  format = settings.cardFormat;
  std::string card;
  if (m_owner.ReadHollerith(card)) {
    if (const auto filled = FillCardTemplate(settings.cardTemplate, card)) {
      if (const auto inFolder = CardPathInFolder(settings.cardFolder, *filled)) {
        path = *inFolder;
        if (!CreateCardFolders(settings.cardFolder, path)) {
          CannotCreate(settings, path);
          return false;
        }
        return true;
      }
    }
  }
  const auto fallback =
      FallbackCardPath(settings.cardFolder, settings.cardExtension, [&](const std::string& p) { return m_owner.FileExists(p); });
  if (!fallback) {
    // Every fallback name is taken: the batch stops.
    CannotCreate(settings, LastFallbackName(settings));
    return false;
  }
  path = *fallback;
  // A folder that cannot be made leaves the file to fail with its name.
  CreateBatchFolder(settings.cardFolder);
  // The file is not created yet here; Open still does that and may fail.
  if (settings.logToFile) m_owner.LogColumn(kLogFileStatus, m_owner.FormatText(IDS_ROAD_CARD_NAME_FALLBACK, path));
  return true;
}

// Shared by the name search and the creation step, so both failures read alike to the operator and
// in the log.
void CBatchFileOpener::CannotCreate(const BatchFileSettings& settings, const std::string& path) {
  const std::string text = m_owner.FormatText(IDS_ROAD_CANNOT_CREATE_FILE, path);
  m_owner.AskWarning(text);
  if (settings.logToFile) m_owner.LogColumn(kLogFileStatus, text);
}
