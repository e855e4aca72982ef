// Control channels of the conversion core's job-control languages.
#include "rastra_stdctrlchannel.h"

namespace {

// A choice the language takes: it shares a bit with the capability bits,
// or both are the same (0 and 0 for a language that offers nothing).
int Takes(int choice, int supported) { return (choice & supported) != 0 || choice == supported ? 1 : 0; }

}  // namespace

CIStdCtrlChannel::CIStdCtrlChannel(int language) : m_options{} {
  m_options.language = language;
  ci_ctrl_defaults(&m_options);
  CICtrlFmtCapDesc* caps = GetCapabilities();
  const ci_ctrl_group& resolution = m_options.resolution;
  if (resolution.supported)
    caps->AddCap(CICapDesc::kResolution, resolution.minimum, resolution.maximum, resolution.value);
  const ci_ctrl_group& quality = m_options.quality;
  if (quality.supported) caps->AddCap(CICapDesc::kQuality, quality.minimum, quality.maximum, quality.value);
  const ci_ctrl_group& copies = m_options.copies;
  if (copies.supported) caps->AddCap(CICapDesc::kQuality, copies.minimum, copies.maximum, copies.value);
}

CIStdCtrlChannel::~CIStdCtrlChannel() {
  // The job keeps its end: the trailer goes out before the channel does.
  if (m_open) DevClose();
}

int CIStdCtrlChannel::DevOpen(const CString& path, int sink) {
  DevSetFileMode(sink);
  return DevOpen(path);
}

void CIStdCtrlChannel::MakeFinal() {
  ci_ctrl_group& resolution = m_options.resolution;
  int dpi = 0;
  if (!AllowsResolution()) {
    resolution.mode = 0;
  } else if (GetCapabilities()->GetValue(CICapDesc::kResolution, &dpi)) {
    resolution.mode |= 1;
    resolution.value = dpi;
  }
  if (m_options.copies.mode == 1 && !AllowsCopies()) m_options.copies.mode = 0;
  if (m_options.copies.mode == 2 && !AllowsSets()) m_options.copies.mode = 0;
  if (!AllowsMediaSource()) m_options.media.mode = 0;
  if (!AllowsQuality()) m_options.quality.mode = 0;
  if (!AllowsArea()) m_options.area.mode = 0;
}

int CIStdCtrlChannel::DevOpen(const CString& path) {
  if (m_open) {
    SetLastError(CI_ERR_OPEN_WRITE);
    return 0;
  }
  m_path = path;
  MakeFinal();
  const int kind = m_fileMode;
  if (kind != CI_SINK_FILE && kind != CI_SINK_QUEUE && kind != CI_SINK_SCSI) {
    SetLastError(CI_ERR_OPEN_WRITE);
    return 0;
  }
  std::FILE* output = ci_ctrl_open(static_cast<const char*>(m_path), kind, &m_options);
  // Printer outputs have no stream; a file output without one was not made
  // (unless this open nests inside a printer output opened before).
  if (!output && kind == CI_SINK_FILE && !ci_printer_sink) {
    SetLastError(CI_ERR_OPEN_WRITE);
    return 0;
  }
  m_output = output;
  m_open = 1;
  return 1;
}

int CIStdCtrlChannel::DevClose() {
  // Closing a channel that is not open must not end another's open of the
  // shared output.
  if (!m_open) return 0;
  const unsigned closed = ci_ctrl_close(m_output, m_fileMode, &m_options);
  m_output = nullptr;
  m_open = 0;
  return closed ? 1 : 0;
}

int CIStdCtrlChannel::DevSetResolution(int dpi) {
  if (!AllowsResolution()) return 0;
  ci_ctrl_group& resolution = m_options.resolution;
  if (dpi > 0 && dpi <= resolution.maximum) {
    resolution.mode |= 1;
    resolution.value = dpi;
    // The header takes capability 0's value: keep it in step.
    GetCapabilities()->Set(CICapDesc::kResolution, dpi);
  }
  return Takes(resolution.mode, resolution.supported);
}

int CIStdCtrlChannel::ChooseCount(int choice, int count) {
  ci_ctrl_group& copies = m_options.copies;
  if (count > 0 && count <= copies.maximum) {
    copies.mode = choice;
    copies.value = count;
  }
  return Takes(copies.mode, copies.supported);
}

int CIStdCtrlChannel::DevSetCopies(int copies) {
  if (!AllowsCopies()) return 0;
  if (!ChooseCount(1, copies)) return 0;
  AllowUseOfSets(0);
  return 1;
}

int CIStdCtrlChannel::DevSetSets(int sets) {
  if (!AllowsSets()) return 0;
  if (!ChooseCount(2, sets)) return 0;
  AllowUseOfCopies(0);
  return 1;
}

int CIStdCtrlChannel::DevSetMediaSource(int source) {
  if (!AllowsMediaSource()) return 0;
  ci_ctrl_group& media = m_options.media;
  if (source == 0) {
    media.mode = 4;
  } else if (source < 0 || source > media.maximum) {
    media.mode = 2;
  } else {
    media.mode = 1;
    media.value = source;
  }
  return Takes(media.mode, media.supported);
}

int CIStdCtrlChannel::DevSetQuality(int quality) {
  if (!AllowsQuality()) return 0;
  m_options.quality.mode = quality;
  return Takes(quality, m_options.quality.supported);
}

int CIStdCtrlChannel::DevSetArea(int area) {
  if (!AllowsArea()) return 0;
  m_options.area.mode = area;
  return Takes(area, m_options.area.supported);
}

int CIStdCtrlChannel::DevCanUseResolution() { return AllowsResolution() && (m_options.resolution.supported & 1) ? 1 : 0; }
int CIStdCtrlChannel::DevCanUseCopies() { return AllowsCopies() && (m_options.copies.supported & 1) ? 1 : 0; }
int CIStdCtrlChannel::DevCanUseSets() { return AllowsSets() && (m_options.copies.supported & 2) ? 1 : 0; }
int CIStdCtrlChannel::DevCanUseMediaSource() { return AllowsMediaSource() && m_options.media.supported ? 1 : 0; }
int CIStdCtrlChannel::DevCanUseQuality() { return AllowsQuality() && m_options.quality.supported ? 1 : 0; }
int CIStdCtrlChannel::DevCanUseArea() { return AllowsArea() && m_options.area.supported ? 1 : 0; }
int CIStdCtrlChannel::DevCanUseEncapsulation() { return AllowsEncapsulation() ? 1 : 0; }
