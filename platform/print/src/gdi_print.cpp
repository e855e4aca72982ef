// Printer device contexts: documents and pages on Qt's printer surfaces.
//
// A printer DC draws on a PrinterSurface. The surface keeps the page layout
// it was made with (so GetDeviceCaps answers the same before, during and
// after a document), and, while a document is open, the Qt paint device of
// that document (a QPrinter on a CUPS queue or a QPdfWriter writing a PDF
// file) with one painter that stays active from the first StartPage to
// EndDoc. Every GDI drawing call locks the surface; the lock polls the
// abort procedure first and hands out the painter only while a page is
// open.
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "pf/gdi_qt.h"
#include "pf/gdiprint.h"
#include "pf/system_info.h"
#include "pf/win_errors.h"

namespace pf::print {
namespace {

std::atomic<unsigned> g_jobSerial{0};
std::atomic<int> g_openDCs{0};

std::mutex& FileOutputMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::string& LastFileOutput() {
  static auto* path = new std::string;
  return *path;
}

// The recording surface's unprintable border: 1/6 inch, in whole dots.
int RecordBorderDots(int dpi) { return std::max(1, (dpi + 3) / 6); }

QPageSize PageSizeOf(const PfPageSetup& page) {
  switch (page.paper) {
    case DMPAPER_LETTER: return QPageSize(QPageSize::Letter);
    case DMPAPER_TABLOID: return QPageSize(QPageSize::Tabloid);
    case DMPAPER_LEDGER: return QPageSize(QPageSize::Ledger);
    case DMPAPER_LEGAL: return QPageSize(QPageSize::Legal);
    case DMPAPER_A3: return QPageSize(QPageSize::A3);
    case DMPAPER_A4: return QPageSize(QPageSize::A4);
    case DMPAPER_A5: return QPageSize(QPageSize::A5);
    case DMPAPER_B4: return QPageSize(QPageSize::B4);
    case DMPAPER_B5: return QPageSize(QPageSize::B5);
    case DMPAPER_A2: return QPageSize(QPageSize::A2);
    case DMPAPER_A1: return QPageSize(QPageSize::A1);
    case DMPAPER_A0: return QPageSize(QPageSize::A0);
    default:
      return QPageSize(QSizeF(page.widthTenthsMm / 10.0, page.heightTenthsMm / 10.0), QPageSize::Millimeter, QString(),
                       QPageSize::ExactMatch);
  }
}

// A file "<prefix>-<process>-<serial>.pdf" of `folder`.
std::string JobFileName(const std::string& folder, const char* prefix, unsigned serial) {
  char name[64];
  std::snprintf(name, sizeof name, "%s-%d-%06u.pdf", prefix, static_cast<int>(getpid()), serial);
  return folder + "/" + name;
}

std::string TempFolder() {
  char buffer[4096];
  const DWORD n = GetTempPathA(sizeof buffer, buffer);
  if (n == 0 || n >= sizeof buffer) return "/tmp";
  std::string folder(buffer, n);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

class PrinterSurface : public PfDrawSurface {
 public:
  // `recordFolder` empty: the CUPS queue `printer`, which must exist.
  PrinterSurface(std::string printer, std::string recordFolder, const PfPageSetup& page)
      : printer_(std::move(printer)), recordFolder_(std::move(recordFolder)), page_(page) {
    ++g_openDCs;
  }
  ~PrinterSurface() override {
    {
      std::lock_guard<std::recursive_mutex> guard(mutex_);
      DropDocument();
    }
    --g_openDCs;
  }

  // Works out the page layout; false (with the last error) for an unknown queue.
  bool Prepare() {
    dpi_ = std::max(page_.xDpi, 1);
    const QPageLayout::Orientation orientation = page_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (recordFolder_.empty()) {
      const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromUtf8(printer_.c_str()));
      if (info.isNull()) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return false;
      }
      QPrinter probe(info, QPrinter::HighResolution);
      probe.setResolution(dpi_);
      probe.setPageSize(PageSizeOf(page_));
      probe.setPageOrientation(orientation);
      layout_ = probe.pageLayout();
    } else {
      const double border = RecordBorderDots(dpi_) * 72.0 / dpi_;
      layout_ =
          QPageLayout(PageSizeOf(page_), orientation, QMarginsF(border, border, border, border), QPageLayout::Point);
    }
    return true;
  }

  void SetHandle(HDC dc) { dc_ = dc; }

  Access Lock() override {
    ABORTPROC proc = nullptr;
    {
      std::lock_guard<std::recursive_mutex> guard(mutex_);
      if (state_ == State::Document) proc = abortProc_;
    }
    // The procedure may pump messages or call back into this DC: it runs
    // without the surface's lock.
    if (proc && !proc(dc_, 0)) {
      std::lock_guard<std::recursive_mutex> guard(mutex_);
      if (state_ == State::Document) Abort();
    }
    mutex_.lock();
    if (state_ != State::Document || !pageOpen_ || !painter_.isActive()) return Access{};
    return Access{nullptr, &painter_};
  }

  void Unlock(const QRect&) override { mutex_.unlock(); }

  int DeviceCaps(int index) const override {
    const QRect full = layout_.fullRectPixels(dpi_);
    const QRect paint = layout_.paintRectPixels(dpi_);
    switch (index) {
      case TECHNOLOGY: return DT_RASPRINTER;
      case HORZSIZE: return static_cast<int>(std::lround(paint.width() * 25.4 / dpi_));
      case VERTSIZE: return static_cast<int>(std::lround(paint.height() * 25.4 / dpi_));
      case HORZRES: return paint.width();
      case VERTRES: return paint.height();
      case DESKTOPHORZRES: return paint.width();
      case DESKTOPVERTRES: return paint.height();
      case BITSPIXEL: return 24;
      case PLANES: return 1;
      case NUMCOLORS: return -1;
      case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
      case ASPECTX:
      case ASPECTY: return dpi_;
      case ASPECTXY: return static_cast<int>(std::lround(dpi_ * std::sqrt(2.0)));
      case LOGPIXELSX:
      case LOGPIXELSY: return dpi_;
      case PHYSICALWIDTH: return full.width();
      case PHYSICALHEIGHT: return full.height();
      case PHYSICALOFFSETX: return paint.left();
      case PHYSICALOFFSETY: return paint.top();
      case SCALINGFACTORX:
      case SCALINGFACTORY: return 0;
      case VREFRESH: return 0;
      default: return PfDrawSurface::DeviceCaps(index);
    }
  }

  int StartDoc(const DOCINFOA* info) {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    if (state_ == State::Document) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return SP_ERROR;
    }
    DropDocument();
    const std::string document = info && info->lpszDocName ? info->lpszDocName : "";
    const bool toFile = info && info->lpszOutput && std::strcmp(info->lpszOutput, "FILE:") == 0;
    const unsigned serial = ++g_jobSerial;
    if (!recordFolder_.empty() || toFile) {
      // A PDF file: written under a hidden temporary name and renamed into
      // place by EndDoc, so a job file is always complete.
      const std::string folder = recordFolder_.empty() ? TempFolder() : recordFolder_;
      filePath_ = folder + "/.job-XXXXXX";
      const int fd = mkostemp(filePath_.data(), O_CLOEXEC);
      if (fd < 0) {
        SetLastError(PfErrorFromErrno(errno));
        filePath_.clear();
        return SP_OUTOFDISK;
      }
      close(fd);
      finalPath_ = JobFileName(folder, recordFolder_.empty() ? "print" : "job", serial);
      auto writer = std::make_unique<QPdfWriter>(QString::fromStdString(filePath_));
      writer->setResolution(dpi_);
      writer->setPageLayout(layout_);
      writer->setTitle(QString::fromUtf8(document.c_str()));
      writer->setCreator(QString::fromUtf8(printer_.c_str()));
      device_ = std::move(writer);
    } else {
      auto printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(QString::fromUtf8(printer_.c_str())),
                                                QPrinter::HighResolution);
      printer->setResolution(dpi_);
      printer->setPageLayout(layout_);
      printer->setCopyCount(page_.copies);
      // The page goes to the queue as it is drawn, in colour: a queue
      // without a driver description (a raw queue) would otherwise get it
      // in grey, and a monochrome printer's own filters make the grey.
      printer->setColorMode(QPrinter::Color);
      printer->setDocName(QString::fromUtf8(document.c_str()));
      printer->setCreator(QStringLiteral("QIV"));
      cupsPrinter_ = printer.get();
      device_ = std::move(printer);
    }
    state_ = State::Document;
    pageOpen_ = false;
    pages_ = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<int>(serial & 0x7FFFFFFFu) ? static_cast<int>(serial & 0x7FFFFFFFu) : 1;
  }

  int StartPage() {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    if (state_ != State::Document || pageOpen_) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return SP_ERROR;
    }
    if (pages_ == 0) {
      if (!painter_.begin(device_.get())) {
        SetLastError(ERROR_GEN_FAILURE);
        Abort();
        return SP_ERROR;
      }
      // Images keep their exact pixels (no lossy compression) and are not
      // smoothed: a row enlarged by GDI is printed dot for dot.
      painter_.setRenderHint(QPainter::LosslessImageRendering, true);
      painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    } else if (!device_->newPage()) {
      SetLastError(ERROR_GEN_FAILURE);
      Abort();
      return SP_ERROR;
    }
    ++pages_;
    pageOpen_ = true;
    return 1;
  }

  int EndPage() {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    if (state_ != State::Document || !pageOpen_) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return SP_ERROR;
    }
    pageOpen_ = false;
    return 1;
  }

  int EndDoc() {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    if (state_ != State::Document) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return SP_ERROR;
    }
    pageOpen_ = false;
    bool ok = true;
    if (pages_ > 0) ok = painter_.end();
    if (ok && !filePath_.empty() && pages_ > 0) {
      if (std::rename(filePath_.c_str(), finalPath_.c_str()) != 0) {
        SetLastError(PfErrorFromErrno(errno));
        ok = false;
      } else {
        filePath_.clear();
        if (recordFolder_.empty()) {
          std::lock_guard<std::mutex> files(FileOutputMutex());
          LastFileOutput() = finalPath_;
        }
      }
    }
    cupsPrinter_ = nullptr;
    DropDocument();
    state_ = State::Idle;
    if (!ok) return SP_ERROR;
    SetLastError(ERROR_SUCCESS);
    return 1;
  }

  int AbortDocument() {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    if (state_ == State::Idle) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return SP_ERROR;
    }
    if (state_ == State::Document) Abort();
    return 1;
  }

  void SetAbortProc(ABORTPROC proc) {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    abortProc_ = proc;
  }

 private:
  enum class State { Idle, Document, Aborted };

  // Drops the open document: nothing reaches the queue or the folder.
  void Abort() {
    if (cupsPrinter_ && painter_.isActive()) cupsPrinter_->abort();
    cupsPrinter_ = nullptr;
    DropDocument();
    state_ = State::Aborted;
  }

  void DropDocument() {
    if (painter_.isActive()) painter_.end();
    device_.reset();
    cupsPrinter_ = nullptr;
    if (!filePath_.empty()) {
      unlink(filePath_.c_str());
      filePath_.clear();
    }
    pageOpen_ = false;
    if (state_ == State::Document) state_ = State::Aborted;
  }

  const std::string printer_;
  const std::string recordFolder_;
  const PfPageSetup page_;
  QPageLayout layout_;
  int dpi_ = 600;
  HDC dc_ = nullptr;

  std::recursive_mutex mutex_;
  State state_ = State::Idle;
  ABORTPROC abortProc_ = nullptr;
  std::unique_ptr<QPagedPaintDevice> device_;
  QPrinter* cupsPrinter_ = nullptr;  // device_ when it is a CUPS queue's printer
  QPainter painter_;
  bool pageOpen_ = false;
  int pages_ = 0;
  std::string filePath_;   // the hidden file being written
  std::string finalPath_;  // its name once complete
};

std::mutex& SurfacesMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::map<HDC, std::weak_ptr<PrinterSurface>>& Surfaces() {
  static auto* surfaces = new std::map<HDC, std::weak_ptr<PrinterSurface>>;
  return *surfaces;
}

std::shared_ptr<PrinterSurface> FindSurface(HDC dc) {
  std::lock_guard<std::mutex> guard(SurfacesMutex());
  auto& surfaces = Surfaces();
  auto it = surfaces.find(dc);
  if (it == surfaces.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::shared_ptr<PrinterSurface> surface = it->second.lock();
  if (!surface) {
    // The DC was deleted; its handle may since name another DC.
    surfaces.erase(it);
    SetLastError(ERROR_INVALID_HANDLE);
  }
  return surface;
}

HDC CreatePrinterDC(LPCSTR, LPCSTR device, LPCSTR, const void* initData) {
  const char* folder = std::getenv("PF_SPOOL_RECORD");
  const std::string recordFolder = folder && *folder ? folder : "";
  if (!device || !*device) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  const PfPageSetup page = PfPageSetupFromDevMode(static_cast<const DEVMODEA*>(initData));
  auto surface = std::make_shared<PrinterSurface>(device, recordFolder, page);
  if (!surface->Prepare()) return nullptr;
  HDC dc = PfCreateSurfaceDC(surface);
  if (!dc) return nullptr;
  surface->SetHandle(dc);
  std::lock_guard<std::mutex> guard(SurfacesMutex());
  auto& surfaces = Surfaces();
  // Forget deleted DCs before recording the new one.
  for (auto it = surfaces.begin(); it != surfaces.end();)
    it = it->second.expired() ? surfaces.erase(it) : std::next(it);
  surfaces[dc] = surface;
  return dc;
}

// The GDI layer's CreateDCA reaches printers through this factory, installed
// when the library is loaded.
const bool kFactoryInstalled = [] {
  PfSetDeviceDCFactory(CreatePrinterDC);
  return true;
}();

}  // namespace
}  // namespace pf::print

using namespace pf::print;

int StartDocA(HDC dc, const DOCINFOA* info) {
  auto surface = FindSurface(dc);
  return surface ? surface->StartDoc(info) : SP_ERROR;
}

int EndDoc(HDC dc) {
  auto surface = FindSurface(dc);
  return surface ? surface->EndDoc() : SP_ERROR;
}

int AbortDoc(HDC dc) {
  auto surface = FindSurface(dc);
  return surface ? surface->AbortDocument() : SP_ERROR;
}

int StartPage(HDC dc) {
  auto surface = FindSurface(dc);
  return surface ? surface->StartPage() : SP_ERROR;
}

int EndPage(HDC dc) {
  auto surface = FindSurface(dc);
  return surface ? surface->EndPage() : SP_ERROR;
}

int SetAbortProc(HDC dc, ABORTPROC proc) {
  auto surface = FindSurface(dc);
  if (!surface) return SP_ERROR;
  surface->SetAbortProc(proc);
  return 1;
}

std::vector<std::string> PfPrintListRecordedPdfs(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::pair<fs::file_time_type, std::string>> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("job-", 0) != 0 || entry.path().extension() != ".pdf") continue;
    found.emplace_back(entry.last_write_time(error), entry.path().string());
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (auto& item : found) paths.push_back(std::move(item.second));
  return paths;
}

std::string PfPrintLastFileOutput() {
  std::lock_guard<std::mutex> guard(FileOutputMutex());
  return LastFileOutput();
}

int PfPrintOpenDCs() { return g_openDCs.load(); }
