// The scanner models: the model core and the six model classes over it.
#include <new>

#include "modelcore.h"
#include "plexor_models.h"

// ---------------------------------------------------------------------------
// The model core.

CSModelCore::CSModelCore(CSScannerInterface* scanner, PlexorModel model) : m_scanner(scanner), m_model(model) {
  // Each case makes exactly one grey handler, m_grey or m_colourGrey, and exactly one of
  // m_adaptive and m_backgroundSuppression; m_rgb comes only with m_colourGrey. The grey branches
  // of the other methods rest on this: when m_grey is null they use m_colourGrey without a test,
  // so a new model must have one of the two.
  switch (model) {
    case PlexorModel::BWFast4G:
      m_adaptive = std::make_unique<CSBWAdaptiveMode>();
      m_grey = std::make_unique<CSGraytoneMode>();
      break;
    case PlexorModel::BW4G:
      m_backgroundSuppression = std::make_unique<CSBWAdaptiveBSMode>(CSBWAdaptiveBSMode::kGeneration4);
      m_grey = std::make_unique<CSGraytoneMode>();
      break;
    case PlexorModel::ColorFast4G:
    case PlexorModel::Ferrox:
      m_adaptive = std::make_unique<CSBWAdaptiveMode>();
      m_colourGrey = std::make_unique<CSColorGraytoneMode>();
      m_rgb = std::make_unique<CSRGBMode>();
      break;
    case PlexorModel::Color4G:
      m_backgroundSuppression = std::make_unique<CSBWAdaptiveBSMode>(CSBWAdaptiveBSMode::kGeneration4);
      m_colourGrey = std::make_unique<CSColorGraytoneMode>();
      m_rgb = std::make_unique<CSRGBMode>();
      break;
    case PlexorModel::Acs:
      m_backgroundSuppression = std::make_unique<CSBWAdaptiveBSMode>(CSBWAdaptiveBSMode::kApertureCard);
      m_grey = std::make_unique<CSGraytoneMode>();
      break;
  }
  // The table starts as the identity, so PreprocessScanData leaves grey data unchanged until a
  // Take has filled in a client's curve.
  for (int i = 0; i < 256; ++i) m_lookup[i] = static_cast<unsigned char>(i);
}

// The answer follows from the handlers the constructor made, so there is no list of models to keep
// in step. A BW4G core gives 1 for smBWThreshold, smGraytone and smBWAdaptiveBS, and 0 for the
// other adaptive modes and both RGB modes.
int CSModelCore::IsScanModeSupported(eScanMode mode) const {
  switch (mode) {
    case smBWThreshold:
    case smGraytone:
      return 1;
    case smBWAdaptive:
    case smBWAdaptiveGray:
    case smBWAdaptivePhoto:
      return m_adaptive ? 1 : 0;
    case smBWAdaptiveBS:
      return m_backgroundSuppression ? 1 : 0;
    case smRGB:
    case smRGBIndexed:
      return m_rgb ? 1 : 0;
    default:
      return 0;
  }
}

// The conditional operator binds more loosely than ||, so 1 or 0 is chosen for the whole test. For
// Color4G, smRGB gives 1 and smBWThreshold gives 0.
int CSModelCore::IsBlurFilterAvailable(eScanMode mode) const {
  switch (m_model) {
    case PlexorModel::Ferrox:
      return 1;
    case PlexorModel::Color4G:
    case PlexorModel::ColorFast4G:
      return mode == smGraytone || mode == smRGB || mode == smRGBIndexed ? 1 : 0;
    default:
      return 0;
  }
}

int CSModelCore::IsSharpenFilterAvailable(eScanMode) const { return m_model == PlexorModel::Ferrox ? 1 : 0; }

// Only a Ferrox is asked which adaptive kinds it has. Its attribute is a bit set: 2 for
// smBWAdaptive, 4 for smBWAdaptiveGray and 8 for whatever else is passed in. A value of 6 thus
// offers the first two and refuses smBWAdaptivePhoto.
bool CSModelCore::OffersAdaptiveKind(eScanMode mode) const {
  if (m_model != PlexorModel::Ferrox) return true;
  const int bits = m_scanner->GetAttribute(naThresholdModeSupport);
  const int bit = mode == smBWAdaptive ? 2 : mode == smBWAdaptiveGray ? 4 : 8;
  return (bits & bit) != 0;
}

// Writes the mode window and then the options under one lock, so that a Take cannot change the
// handler between the two. m_pending is cleared at the end because the options have just gone out;
// ApplyScanModeAdjustments would otherwise write them again. A mode without a handler writes
// nothing, but the flag is cleared all the same.
void CSModelCore::ApplyScanModeWindow(int preScan, int further) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  const eScanMode mode = GetCurrentScanMode();
  switch (mode) {
    case smBWThreshold:
      m_threshold.WriteModeWindow(m_scanner);
      m_threshold.ApplyOptions(m_scanner, preScan, further);
      break;
    case smBWAdaptive:
    case smBWAdaptiveGray:
    case smBWAdaptivePhoto:
      if (m_adaptive) {
        m_adaptive->WriteModeWindow(m_scanner, mode);
        m_adaptive->ApplyOptions(m_scanner, preScan, further);
      }
      break;
    case smBWAdaptiveBS:
      if (m_backgroundSuppression) {
        m_backgroundSuppression->WriteModeWindow(m_scanner);
        m_backgroundSuppression->ApplyOptions(m_scanner, preScan, further);
      }
      break;
    case smGraytone: {
      // CSGraytoneMode and CSColorGraytoneMode are different types, so one side needs the cast to
      // their shared base for ?: to have a common type. The pointer is not null, as the
      // constructor made one of the two.
      CSGraytoneModeBase* grey = m_grey ? static_cast<CSGraytoneModeBase*>(m_grey.get()) : m_colourGrey.get();
      grey->WriteModeWindow(m_scanner);
      grey->ApplyOptions(m_scanner, preScan, further);
      break;
    }
    case smRGB:
    case smRGBIndexed:
      if (m_rgb) {
        m_rgb->WriteModeWindow(m_scanner, mode);
        m_rgb->ApplyOptions(m_scanner, mode, preScan, further);
      }
      break;
    default:
      break;
  }
  m_pending.store(0);
}

// Does nothing and returns 0 unless m_pending is set. The test, the writes and the clearing share
// one lock with Take, so options that arrive meanwhile wait and are picked up by the next call
// instead of losing their flag. A result of 1 means that the flag was set, not that something was
// written: an Acs in smGraytone returns 1 without a write.
int CSModelCore::ApplyScanModeAdjustments(int further) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!m_pending.load()) return 0;
  const eScanMode mode = GetCurrentScanMode();
  switch (mode) {
    case smBWThreshold:
      m_threshold.WriteAdjustments(m_scanner, further);
      break;
    case smBWAdaptive:
    case smBWAdaptiveGray:
    case smBWAdaptivePhoto:
      if (m_adaptive) m_adaptive->WriteAdjustments(m_scanner, further);
      break;
    case smBWAdaptiveBS:
      if (m_backgroundSuppression) m_backgroundSuppression->WriteAdjustments(m_scanner, further);
      break;
    case smGraytone:
      // The card scanner applies its grey curve to the data itself.
      if (m_model == PlexorModel::Acs) break;
      if (m_grey) m_grey->WriteAdjustments(m_scanner, further);
      else m_colourGrey->WriteAdjustments(m_scanner, further);
      break;
    case smRGB:
    case smRGBIndexed:
      if (m_rgb) m_rgb->WriteAdjustments(m_scanner, mode, further);
      break;
    default:
      break;
  }
  m_pending.store(0);
  return 1;
}

// Take only stores the options in the handler and sets m_pending; the scanner is not touched here.
// The flag is a single one for all modes, and the writing methods look at the current mode alone.
int CSModelCore::Take(CSBWThresholdOptionSet* set) {
  if (!set) return 0;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_pending.store(1);
  return m_threshold.TakeOptions(*set);
}

// The mode argument is unnamed and unused: the type of the set alone selects the handler's
// TakeOptions.
template <class Set>
int CSModelCore::TakeAdaptive(Set* set, eScanMode) {
  if (!set || !m_adaptive) return 0;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_pending.store(1);
  return m_adaptive->TakeOptions(*set);
}

// On a model without this handler the call returns 0 and leaves m_pending as it was, so it does
// not start a write.
int CSModelCore::Take(CSBWAdaptiveBSOptionSet* set) {
  if (!set || !m_backgroundSuppression) return 0;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_pending.store(1);
  return m_backgroundSuppression->TakeOptions(*set);
}

// For the Acs the curve goes into m_lookup under the lock that PreprocessScanData holds while it
// maps a block, so one block is not mapped partly through the old curve and partly through the
// new.
int CSModelCore::Take(CSGraytoneOptionSet* set) {
  if (!set) return 0;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // The card scanner maps grey data through the client's curve itself.
  if (m_model == PlexorModel::Acs) set->GetGammaTable(m_lookup, 256);
  m_pending.store(1);
  return m_grey ? m_grey->TakeOptions(*set) : m_colourGrey->TakeOptions(*set);
}

int CSModelCore::Take(CSRGBOptionSet* set) {
  if (!set || !m_rgb) return 0;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_pending.store(1);
  return m_rgb->TakeOptions(*set);
}

int CSModelCore::Take(CSRGBIndexedOptionSet* set) {
  if (!set || !m_rgb) return 0;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_pending.store(1);
  return m_rgb->TakeOptions(*set);
}

namespace {

// Clears the caller's pointer, so that a caller who ignores the 0 finds null and not an
// uninitialised value. A null argument is accepted.
template <class Set>
int NoSet(Set** set) {
  if (set) *set = nullptr;
  return 0;
}

}  // namespace

int CSModelCore::Create(CSBWThresholdOptionSet** set) { return m_threshold.CreateOptions(m_scanner, set); }

// The handler is tested first, because OffersAdaptiveKind returns true for models other than
// Ferrox, even those without m_adaptive.
template <class Set>
int CSModelCore::CreateAdaptive(Set** set, eScanMode mode) {
  if (!m_adaptive) return NoSet(set);
  if (!OffersAdaptiveKind(mode)) return 0;
  return m_adaptive->CreateOptions(m_scanner, set);
}

int CSModelCore::Create(CSBWAdaptiveBSOptionSet** set) {
  return m_backgroundSuppression ? m_backgroundSuppression->CreateOptions(m_scanner, set) : NoSet(set);
}

int CSModelCore::Create(CSGraytoneOptionSet** set) {
  return m_grey ? m_grey->CreateOptions(m_scanner, set) : m_colourGrey->CreateOptions(m_scanner, set);
}

int CSModelCore::Create(CSRGBOptionSet** set) { return m_rgb ? m_rgb->CreateOptions(m_scanner, set) : NoSet(set); }

int CSModelCore::Create(CSRGBIndexedOptionSet** set) {
  return m_rgb ? m_rgb->CreateOptions(m_scanner, set) : NoSet(set);
}

// Maps the block in place, and only in smGraytone; in other modes the bytes are not grey values
// and must stay as they are. If m_lookup[10] is 40, a byte of 10 becomes 40. The direction is
// ignored, since each byte is mapped by itself. The result is 0 whether or not data was changed.
int CSModelCore::PreprocessScanData(unsigned char* data, int count, int) {
  if (!data || GetCurrentScanMode() != smGraytone) return 0;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (int i = 0; i < count; ++i) data[i] = m_lookup[data[i]];
  return 0;
}

// ---------------------------------------------------------------------------
// The model classes.

#define PLEXOR_DEFINE_MODEL_OPERATIONS(Model)                                                          \
  eScanMode Model::GetCurrentScanMode() { return m_core->GetCurrentScanMode(); }                        \
  void Model::SetCurrentScanMode(eScanMode mode) { m_core->SetCurrentScanMode(mode); }                  \
  int Model::IsBlurFilterAvailable(eScanMode mode) { return m_core->IsBlurFilterAvailable(mode); }      \
  int Model::IsSharpenFilterAvailable(eScanMode mode) { return m_core->IsSharpenFilterAvailable(mode); } \
  void Model::ApplyScanModeWindow(int preScan, int further) { m_core->ApplyScanModeWindow(preScan, further); } \
  int Model::ApplyScanModeAdjustments(int further) { return m_core->ApplyScanModeAdjustments(further); } \
  int Model::SetBWThresholdOptions(CSBWThresholdOptionSet* set) { return m_core->Take(set); }          \
  int Model::SetBWAdaptiveOptions(CSBWAdaptiveOptionSet* set) { return m_core->Take(set); }            \
  int Model::SetBWAdaptiveBSOptions(CSBWAdaptiveBSOptionSet* set) { return m_core->Take(set); }        \
  int Model::SetBWAdaptiveGrayOptions(CSBWAdaptiveGrayOptionSet* set) { return m_core->Take(set); }    \
  int Model::SetBWAdaptivePhotoOptions(CSBWAdaptivePhotoOptionSet* set) { return m_core->Take(set); }  \
  int Model::SetGraytoneOptions(CSGraytoneOptionSet* set) { return m_core->Take(set); }                \
  int Model::SetRGBOptions(CSRGBOptionSet* set) { return m_core->Take(set); }                          \
  int Model::SetRGBIndexedOptions(CSRGBIndexedOptionSet* set) { return m_core->Take(set); }            \
  int Model::CreateBWThresholdOptions(CSBWThresholdOptionSet** set) { return m_core->Create(set); }    \
  int Model::CreateBWAdaptiveOptions(CSBWAdaptiveOptionSet** set) { return m_core->Create(set); }      \
  int Model::CreateBWAdaptiveBSOptions(CSBWAdaptiveBSOptionSet** set) { return m_core->Create(set); }  \
  int Model::CreateBWAdaptiveGrayOptions(CSBWAdaptiveGrayOptionSet** set) { return m_core->Create(set); } \
  int Model::CreateBWAdaptivePhotoOptions(CSBWAdaptivePhotoOptionSet** set) { return m_core->Create(set); } \
  int Model::CreateGraytoneOptions(CSGraytoneOptionSet** set) { return m_core->Create(set); }          \
  int Model::CreateRGBOptions(CSRGBOptionSet** set) { return m_core->Create(set); }                    \
  int Model::CreateRGBIndexedOptions(CSRGBIndexedOptionSet** set) { return m_core->Create(set); }      \
  int Model::IsScanModeSupported(eScanMode mode) { return m_core->IsScanModeSupported(mode); }

// Construction: the generation base, the handlers, then the base's state
// machine on the device. Destruction: the scanner thread ends before the
// handlers go.
#define PLEXOR_DEFINE_MODEL(Model, kind)                                                     \
  Model::Model(int device) : m_core(std::make_unique<CSModelCore>(this, PlexorModel::kind)) { \
    BuildStateMachine(device);                                                               \
  }                                                                                          \
  Model::~Model() { StopScannerThread(); }                                                   \
  PLEXOR_DEFINE_MODEL_OPERATIONS(Model)

// The core receives this while the model is still being constructed. That works because
// CSModelCore's constructor only stores the pointer and calls nothing on it.
PLEXOR_DEFINE_MODEL(CS4GBWScanner, BW4G)
PLEXOR_DEFINE_MODEL(CS4GBWFastScanner, BWFast4G)
PLEXOR_DEFINE_MODEL(CS4GColorScanner, Color4G)
PLEXOR_DEFINE_MODEL(CS4GColorFastScanner, ColorFast4G)
PLEXOR_DEFINE_MODEL(CSAcsScanner, Acs)

CSFerroxScanner::CSFerroxScanner(int device) : m_core(std::make_unique<CSModelCore>(this, PlexorModel::Ferrox)) {
  // This class is written out because it has one step more than PLEXOR_DEFINE_MODEL: the
  // generation mode is set once the state machine has been built.
  BuildStateMachine(device);
  SetWindowParm(wpGenerationMode, gmFromGeneration5);
}
// Members are destroyed after the destructor's body, so m_core still exists while the thread is
// being stopped. A stop left to a base class destructor would come too late.
CSFerroxScanner::~CSFerroxScanner() { StopScannerThread(); }
PLEXOR_DEFINE_MODEL_OPERATIONS(CSFerroxScanner)

int CSAcsScanner::PreprocessScanData(unsigned char* data, int count, int direction) {
  return m_core->PreprocessScanData(data, count, direction);
}

#undef PLEXOR_DEFINE_MODEL
#undef PLEXOR_DEFINE_MODEL_OPERATIONS

// ---------------------------------------------------------------------------
// Factories.

CSScannerInterface* CreatePlexorModel(PlexorModel model, int device) {
  // Only a failed allocation is turned into null; other exceptions from a constructor reach the
  // caller. A value outside the enumeration also falls through to null, so callers must test the
  // result.
  try {
    switch (model) {
      case PlexorModel::Acs: return new CSAcsScanner(device);
      case PlexorModel::BW4G: return new CS4GBWScanner(device);
      case PlexorModel::BWFast4G: return new CS4GBWFastScanner(device);
      case PlexorModel::Color4G: return new CS4GColorScanner(device);
      case PlexorModel::ColorFast4G: return new CS4GColorFastScanner(device);
      case PlexorModel::Ferrox: return new CSFerroxScanner(device);
    }
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

namespace {

// The factories' device 0 is the simulated scanner.
int FactoryDevice(int device) { return device == 0 ? CSBasicScanner::kSimulatedDevice : device; }

}  // namespace

// The mapping of device 0 happens only in these factories. CreateAcsScanner(0) opens the simulated
// scanner, while CreatePlexorModel hands a 0 on to the model's constructor as it is.
CSScannerInterface* CreateAcsScanner(int device) { return CreatePlexorModel(PlexorModel::Acs, FactoryDevice(device)); }
CSScannerInterface* Create4GBWScanner(int device) { return CreatePlexorModel(PlexorModel::BW4G, FactoryDevice(device)); }
CSScannerInterface* Create4GBWFastScanner(int device) {
  return CreatePlexorModel(PlexorModel::BWFast4G, FactoryDevice(device));
}
CSScannerInterface* Create4GColorScanner(int device) {
  return CreatePlexorModel(PlexorModel::Color4G, FactoryDevice(device));
}
CSScannerInterface* Create4GColorFastScanner(int device) {
  return CreatePlexorModel(PlexorModel::ColorFast4G, FactoryDevice(device));
}
CSScannerInterface* CreateFerroxScanner(int device) {
  return CreatePlexorModel(PlexorModel::Ferrox, FactoryDevice(device));
}
