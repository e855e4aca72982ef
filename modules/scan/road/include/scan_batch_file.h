// Opening the output file of the next sheet of a batch scan: its name by
// counter or from the aperture card, the question before overwriting, the
// batch log's columns, and the reasons a batch stops (the counter past 999,
// a file not to be overwritten, a file that cannot be made, no free name).
#pragma once

#include <string>

// What opening a batch file needs of the control.
class CBatchFileOwner {
 public:
  virtual ~CBatchFileOwner() = default;
  // The card's Hollerith text ("Aperture card type"); false when unread.
  virtual bool ReadHollerith(std::string& text) = 0;
  // The text of a string with its "%s" filled.
  virtual std::string FormatText(int stringId, const std::string& argument) = 0;
  // A warning box with OK and Cancel; true for OK.
  virtual bool AskWarning(const std::string& text) = 0;
  // The file can be opened for reading.
  virtual bool FileExists(const std::string& path) = 0;
  // Makes the output file of the public format for the scan's lines; on
  // success the control keeps it as its output device (its finished
  // callback set), names it its output file, clears the file-name-valid
  // flag and fires FilenameChanged.
  virtual bool CreateOutputFile(const std::string& path, int format) = 0;
  // A column of the batch log's current line (called only with logging on).
  virtual void LogColumn(int column, const std::string& text) = 0;
};

struct BatchFileSettings {
  bool cardNaming = false;           // "Batch file naming method" nonzero
  std::string cardTemplate = "Image.bmp";
  std::string cardFolder = ".";      // the folder card names stay in
  int cardFormat = 0;                // "ACS batch scan file format"
  std::string cardExtension = "bmp";
  std::string baseName;              // "Batch file name"
  int batchFormat = 0;               // "Batch file image format"
  bool overwrite = false;            // "Overwrite existing files"
  bool logToFile = false;
  bool logFileName = false;
};

class CBatchFileOpener {
 public:
  explicit CBatchFileOpener(CBatchFileOwner& owner) : m_owner(owner) {}

  // 1 when the sheet's file was made, 0 when the batch stops.
  int Open(const BatchFileSettings& settings, int counter);

 private:
  // The card name, its fallback or nothing (batch stops); sets the format.
  bool CardName(const BatchFileSettings& settings, std::string& path, int& format);
  // Shows the text with the path and logs it as the file status.
  void CannotCreate(const BatchFileSettings& settings, const std::string& path);

  CBatchFileOwner& m_owner;
};
