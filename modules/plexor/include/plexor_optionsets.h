// Option sets: the client's description of one scan in one scan mode. Every
// setting but the gamma curves, the saturation, the black and white point
// and the LUT is a restricted value whose limits and default come from the
// scanner (CSScannerInterface::CreateOptionSet), so the client can only put
// values into a set that the scanner accepts. Sets are plain data: they hold
// no reference to a scanner, and own their LUT and gamma data.
#pragma once

#include <memory>

#include "basekit_restricted.h"
#include "basekit_value.h"
#include "plexor_export.h"
#include "plexor_gamma.h"

class CSScannerInterface;

// The window, resolutions, limits, inverse, blur and sharpen of every mode.
class PLEXOR_API CSBasicOptionSet {
 public:
  CSBasicOptionSet();
  CSBasicOptionSet(const CSBasicOptionSet& other);
  CSBasicOptionSet& operator=(const CSBasicOptionSet& other);
  // Sets are deleted through pointers of their base classes as well.
  virtual ~CSBasicOptionSet();

  // Applies the set to the scanner (CSScannerInterface::ApplyOptionSet of
  // the set's own class); the basic set itself gives 0.
  virtual int Apply(CSScannerInterface* scanner);

  CXRestricted<CXValue>& GetX() { return m_X; }
  CXRestricted<CXValue>& GetY() { return m_Y; }
  CXRestricted<CXValue>& GetWidth() { return m_Width; }
  CXRestricted<CXValue>& GetLength() { return m_Length; }
  CXRestricted<int>& GetXResolution() { return m_XResolution; }
  CXRestricted<int>& GetYResolution() { return m_YResolution; }
  CXRestricted<int>& GetLineLimit() { return m_LineLimit; }
  CXRestricted<int>& GetBufferLimit() { return m_BufferLimit; }
  CXRestricted<int>& GetPreScanLineLimit() { return m_PreScanLineLimit; }
  CXRestricted<int>& GetPreScanBufferLimit() { return m_PreScanBufferLimit; }
  CXRestricted<int>& GetInverse() { return m_Inverse; }
  CXRestricted<int>& GetBlur() { return m_Blur; }
  CXRestricted<int>& GetSharpen() { return m_Sharpen; }
  const CXRestricted<CXValue>& GetX() const { return m_X; }
  const CXRestricted<CXValue>& GetY() const { return m_Y; }
  const CXRestricted<CXValue>& GetWidth() const { return m_Width; }
  const CXRestricted<CXValue>& GetLength() const { return m_Length; }
  const CXRestricted<int>& GetXResolution() const { return m_XResolution; }
  const CXRestricted<int>& GetYResolution() const { return m_YResolution; }
  const CXRestricted<int>& GetLineLimit() const { return m_LineLimit; }
  const CXRestricted<int>& GetBufferLimit() const { return m_BufferLimit; }
  const CXRestricted<int>& GetPreScanLineLimit() const { return m_PreScanLineLimit; }
  const CXRestricted<int>& GetPreScanBufferLimit() const { return m_PreScanBufferLimit; }
  const CXRestricted<int>& GetInverse() const { return m_Inverse; }
  const CXRestricted<int>& GetBlur() const { return m_Blur; }
  const CXRestricted<int>& GetSharpen() const { return m_Sharpen; }

  // Each setter: 1 and the value taken when the field allows it, else 0
  // and nothing changes.
  int SetX(const CXValue& value) { return Take(m_X, value); }
  int SetY(const CXValue& value) { return Take(m_Y, value); }
  int SetWidth(const CXValue& value) { return Take(m_Width, value); }
  int SetLength(const CXValue& value) { return Take(m_Length, value); }
  int SetXResolution(int value) { return Take(m_XResolution, value); }
  int SetYResolution(int value) { return Take(m_YResolution, value); }
  int SetLineLimit(int value) { return Take(m_LineLimit, value); }
  int SetBufferLimit(int value) { return Take(m_BufferLimit, value); }
  int SetPreScanLineLimit(int value) { return Take(m_PreScanLineLimit, value); }
  int SetPreScanBufferLimit(int value) { return Take(m_PreScanBufferLimit, value); }
  int SetInverse(int value) { return Take(m_Inverse, value); }
  int SetBlur(int value) { return Take(m_Blur, value); }
  int SetSharpen(int value) { return Take(m_Sharpen, value); }
  // Both resolutions, or neither when one of them refuses the value.
  int SetResolution(int value);

  // The thirteen basic fields, each by the restricted value's copy.
  void CopyBasicOptions(const CSBasicOptionSet& other);

 protected:
  template <class T, class V>
  static int Take(CXRestricted<T>& field, const V& value) {
    if (!field.IsAllowed(value)) return 0;
    field.m_Value = value;
    return 1;
  }

 private:
  CXRestricted<CXValue> m_X;
  CXRestricted<CXValue> m_Y;
  CXRestricted<CXValue> m_Width;
  CXRestricted<CXValue> m_Length;
  CXRestricted<int> m_XResolution;
  CXRestricted<int> m_YResolution;
  CXRestricted<int> m_LineLimit;
  CXRestricted<int> m_BufferLimit;
  CXRestricted<int> m_PreScanLineLimit;
  CXRestricted<int> m_PreScanBufferLimit;
  CXRestricted<int> m_Inverse;
  CXRestricted<int> m_Blur;
  CXRestricted<int> m_Sharpen;
};

class PLEXOR_API CSBWThresholdOptionSet : public CSBasicOptionSet {
 public:
  CSBWThresholdOptionSet();
  CSBWThresholdOptionSet(const CSBWThresholdOptionSet& other);
  CSBWThresholdOptionSet& operator=(const CSBWThresholdOptionSet& other);
  ~CSBWThresholdOptionSet() override;

  int Apply(CSScannerInterface* scanner) override;

  CXRestricted<int>& GetThreshold() { return m_Threshold; }
  const CXRestricted<int>& GetThreshold() const { return m_Threshold; }
  int SetThreshold(int value) { return Take(m_Threshold, value); }

  void CopyOptions(const CSBWThresholdOptionSet& other);

 private:
  CXRestricted<int> m_Threshold;
};

// The adaptive modes: a level the client chooses, added to a base that
// tells the scanner which adaptive kind runs.
class PLEXOR_API CSBasicAdaptiveOptionSet : public CSBasicOptionSet {
 public:
  explicit CSBasicAdaptiveOptionSet(int adaptiveBase = 0);
  CSBasicAdaptiveOptionSet(const CSBasicAdaptiveOptionSet& other);
  CSBasicAdaptiveOptionSet& operator=(const CSBasicAdaptiveOptionSet& other);
  ~CSBasicAdaptiveOptionSet() override;

  int Apply(CSScannerInterface* scanner) override;
  // 1 when the level passes AdaptiveLevel's rules.
  virtual int IsAdaptiveLevelAllowed(int value);

  // Basic fields, level and base.
  void CopyAdaptiveOptions(const CSBasicAdaptiveOptionSet& other);

  CXRestricted<int> AdaptiveLevel;
  int AdaptiveBase;
};

class PLEXOR_API CSBWAdaptiveOptionSet : public CSBasicAdaptiveOptionSet {
 public:
  CSBWAdaptiveOptionSet();
  CSBWAdaptiveOptionSet(const CSBWAdaptiveOptionSet& other);
  CSBWAdaptiveOptionSet& operator=(const CSBWAdaptiveOptionSet& other);
  ~CSBWAdaptiveOptionSet() override;
  int Apply(CSScannerInterface* scanner) override;
};

class PLEXOR_API CSBWAdaptiveGrayOptionSet : public CSBasicAdaptiveOptionSet {
 public:
  CSBWAdaptiveGrayOptionSet();
  CSBWAdaptiveGrayOptionSet(const CSBWAdaptiveGrayOptionSet& other);
  CSBWAdaptiveGrayOptionSet& operator=(const CSBWAdaptiveGrayOptionSet& other);
  ~CSBWAdaptiveGrayOptionSet() override;
  int Apply(CSScannerInterface* scanner) override;
};

class PLEXOR_API CSBWAdaptivePhotoOptionSet : public CSBasicAdaptiveOptionSet {
 public:
  CSBWAdaptivePhotoOptionSet();
  CSBWAdaptivePhotoOptionSet(const CSBWAdaptivePhotoOptionSet& other);
  CSBWAdaptivePhotoOptionSet& operator=(const CSBWAdaptivePhotoOptionSet& other);
  ~CSBWAdaptivePhotoOptionSet() override;
  int Apply(CSScannerInterface* scanner) override;
};

// Adaptive with background suppression.
class PLEXOR_API CSBWAdaptiveBSOptionSet : public CSBasicAdaptiveOptionSet {
 public:
  CSBWAdaptiveBSOptionSet();
  CSBWAdaptiveBSOptionSet(const CSBWAdaptiveBSOptionSet& other);
  CSBWAdaptiveBSOptionSet& operator=(const CSBWAdaptiveBSOptionSet& other);
  ~CSBWAdaptiveBSOptionSet() override;
  int Apply(CSScannerInterface* scanner) override;

  CXRestricted<int>& GetBackgroundLevel() { return m_BackgroundLevel; }
  const CXRestricted<int>& GetBackgroundLevel() const { return m_BackgroundLevel; }
  int SetBackgroundLevel(int value) { return Take(m_BackgroundLevel, value); }

  void CopyOptions(const CSBWAdaptiveBSOptionSet& other);

 private:
  CXRestricted<int> m_BackgroundLevel;
};

class PLEXOR_API CSGraytoneOptionSet : public CSBasicOptionSet {
 public:
  CSGraytoneOptionSet();
  CSGraytoneOptionSet(const CSGraytoneOptionSet& other);
  CSGraytoneOptionSet& operator=(const CSGraytoneOptionSet& other);
  ~CSGraytoneOptionSet() override;
  int Apply(CSScannerInterface* scanner) override;

  void SetGammaTable(const unsigned char* data, int length) { m_Gamma.SetGammaTable(data, length); }
  void GetGammaTable(unsigned char* buffer, int length) const { m_Gamma.GetGammaTable(buffer, length); }
  int IsGammaChanged() const { return m_Gamma.IsChanged(); }
  void SetGammaChanged() { m_Gamma.SetChanged(); }
  void ClearGammaChanged() { m_Gamma.ClearChanged(); }

 private:
  CSGammaTable m_Gamma;
};

class PLEXOR_API CSRGBOptionSet : public CSBasicOptionSet {
 public:
  CSRGBOptionSet();
  CSRGBOptionSet(const CSRGBOptionSet& other);
  CSRGBOptionSet& operator=(const CSRGBOptionSet& other);
  ~CSRGBOptionSet() override;
  int Apply(CSScannerInterface* scanner) override;

  void SetRedGammaTable(const unsigned char* data, int length) { m_Red.SetGammaTable(data, length); }
  void SetGreenGammaTable(const unsigned char* data, int length) { m_Green.SetGammaTable(data, length); }
  void SetBlueGammaTable(const unsigned char* data, int length) { m_Blue.SetGammaTable(data, length); }
  void GetRedGammaTable(unsigned char* buffer, int length) const { m_Red.GetGammaTable(buffer, length); }
  void GetGreenGammaTable(unsigned char* buffer, int length) const { m_Green.GetGammaTable(buffer, length); }
  void GetBlueGammaTable(unsigned char* buffer, int length) const { m_Blue.GetGammaTable(buffer, length); }
  // 1 when any of the three curves is marked.
  int IsGammaChanged() const { return m_Red.IsChanged() || m_Green.IsChanged() || m_Blue.IsChanged(); }
  void SetGammaChanged();
  void ClearGammaChanged();

  void SetSaturation(double saturation) { m_Saturation = saturation; }
  double GetSaturation() const { return m_Saturation; }

  // Basic fields, black and white point (marked again only when it changed
  // or was still unsent), saturation and the three curves.
  void CopyRGBOptions(const CSRGBOptionSet& other);

  // The black and white point, channel order as CSBasicScanner::SetBWPoint
  // takes them; the client sets the points and the mark together.
  int BWPointChanged;
  int BlackPoint[3];
  int WhitePoint[3];

 private:
  double m_Saturation;
  CSGammaTable m_Red;
  CSGammaTable m_Green;
  CSGammaTable m_Blue;
};

// RGB scanned to palette indexes through a LUT the client sends with the
// set (as a rule the 32768-byte map of 15-bit colours).
class PLEXOR_API CSRGBIndexedOptionSet : public CSRGBOptionSet {
 public:
  CSRGBIndexedOptionSet();
  CSRGBIndexedOptionSet(const CSRGBIndexedOptionSet& other);
  CSRGBIndexedOptionSet& operator=(const CSRGBIndexedOptionSet& other);
  ~CSRGBIndexedOptionSet() override;
  int Apply(CSScannerInterface* scanner) override;

  // Replaces the LUT by a copy of `size` bytes, marked changed: 1, or 0 (no
  // LUT left) when it cannot be stored.
  int SetLUT(const unsigned char* data, int size, int paletteSize);
  // Drops the LUT; the palette size stays.
  void DeleteLUT();
  int IsLUTChanged() const { return m_LUTChanged; }
  const unsigned char* GetLUTBuffer() const { return m_LUT.get(); }
  int GetLUTSize() const { return m_LUTSize; }
  int GetPaletteSize() const { return m_PaletteSize; }

  // The RGB options and the LUT: a target with a LUT keeps it when the
  // source has none; otherwise it takes the source's (its own copy).
  void CopyOptions(const CSRGBIndexedOptionSet& other);

 private:
  int m_LUTSize;
  int m_PaletteSize;
  int m_LUTChanged;
  std::unique_ptr<unsigned char[]> m_LUT;
};
