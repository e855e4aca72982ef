// The control channel of a conversion-core job-control language: it keeps
// the language's job-control record, lets the output device choose
// resolution, copies or sets, media source, quality and printable area
// within what the language offers and the profile allows, and opens and
// closes the shared printer output through the core (ci_ctrl_open writes
// the header, ci_ctrl_close the trailer; the format writer's data goes
// between them into the same output).
//
// The record's groups (resolution, copies and sets, media source, quality,
// area) each carry capability bits, a range, a choice and a value. A Dev-
// Set operation answers 1 when the language takes the choice (the choice
// and the capability bits have a bit in common, or are equal).
//
// Resolution: the header carries the value of capability 0. The printer
// puts a profile's resolution there without regard to the range; an
// accepted DevSetResolution puts its value there too. When the use of a
// group is not allowed, opening leaves it out of the header.
//
// A channel deleted while open writes its trailer and ends its open of the
// output first.
#pragma once

#include "rastra_ci.h"
#include "rastra_ctrlchannel.h"
#include "rastra_export.h"

class RASTRA_API CIStdCtrlChannel : public CICtrlChannel {
 public:
  // The language's defaults (ci_ctrl_defaults); capability 0 from the
  // resolution group, capability 6 from the quality group and then from the
  // copies group, each when the language offers it; file mode 2 (queue).
  explicit CIStdCtrlChannel(int language);
  ~CIStdCtrlChannel() override;

  // Null: a standard channel frames no pages inside it.
  CICtrlChannel* CreateSubChannel() override { return nullptr; }

  int GetLanguage() const { return m_options.language; }
  // The job-control record as it stands (after an open: as the header was
  // written).
  const ci_ctrl_options& GetOptions() const { return m_options; }
  // The output given to the last open.
  CXString GetPath() const { return m_path; }
  int GetFileMode() const { return m_fileMode; }
  // Nonzero between a successful open and the close.
  int IsOpen() const { return m_open; }

 protected:
  // The file mode becomes `sink`, then DevOpen(path).
  int DevOpen(const CString& path, int sink) override;
  // Opens the shared output with the header of the record made final: 1;
  // 0 with CI_ERR_OPEN_WRITE when the file cannot be made, or when the
  // channel is open already.
  int DevOpen(const CString& path) override;
  // Writes the trailer and ends this channel's open of the output: 1 when
  // that closed the output, 0 when another open still holds it (or this
  // channel was not open).
  int DevClose() override;
  void DevSetFileMode(int sink) override { m_fileMode = sink; }
  int DevSetResolution(int dpi) override;
  int DevSetCopies(int copies) override;
  int DevSetSets(int sets) override;
  int DevSetMediaSource(int source) override;
  int DevSetQuality(int quality) override;
  int DevSetArea(int area) override;
  int DevCanUseResolution() override;
  int DevCanUseCopies() override;
  int DevCanUseSets() override;
  int DevCanUseMediaSource() override;
  int DevCanUseQuality() override;
  int DevCanUseArea() override;
  int DevCanUseEncapsulation() override;

 private:
  // Copies or sets: `choice` 1 or 2.
  int ChooseCount(int choice, int count);
  // Leaves groups whose use is not allowed out of the record and takes the
  // resolution of capability 0.
  void MakeFinal();

  CXString m_path;
  std::FILE* m_output = nullptr;
  int m_open = 0;
  ci_ctrl_options m_options;
  int m_fileMode = CI_SINK_QUEUE;
};

// The channel of HP PJL (language 1).
class RASTRA_API CIPJLControlChannel : public CIStdCtrlChannel {
 public:
  CIPJLControlChannel() : CIStdCtrlChannel(1) {}
};
