// Connection points (events from an object to the sinks advised on it) and
// the property page list of a control.
#pragma once

#include <mutex>
#include <vector>

#include "pf/com.h"
#include "pf/oleauto.h"
#include "pf_com_export.h"

struct IConnectionPointContainer;
struct IEnumConnections;      // enumeration is not offered (E_NOTIMPL)
struct IEnumConnectionPoints;

struct IConnectionPoint : IUnknown {
  virtual HRESULT GetConnectionInterface(IID* iid) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
  virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
  virtual HRESULT Unadvise(DWORD cookie) = 0;
  virtual HRESULT EnumConnections(IEnumConnections** connections) = 0;

 protected:
  ~IConnectionPoint() = default;
};

struct IConnectionPointContainer : IUnknown {
  virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) = 0;
  virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

// A counted array of GUIDs, allocated with CoTaskMemAlloc (the caller frees it).
struct CAUUID {
  ULONG cElems;
  GUID* pElems;
};

struct ISpecifyPropertyPages : IUnknown {
  virtual HRESULT GetPages(CAUUID* pages) = 0;

 protected:
  ~ISpecifyPropertyPages() = default;
};

inline constexpr IID IID_IConnectionPoint = {0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IConnectionPointContainer = {
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_ISpecifyPropertyPages = {
    0xB196B28B, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

// A connection point of one event interface. Advise takes any sink that
// answers the event interface's IID or IDispatch; Fire calls Invoke on every
// sink advised when it starts (a sink advised or unadvised during an event
// takes effect for the next one). Cookies start at 1 and are not reused.
// The owner keeps one reference and calls Detach before it goes away, after
// which GetConnectionPointContainer answers E_UNEXPECTED.
class PF_COM_API PfConnectionPoint final : public IConnectionPoint, public PfRefCounted {
 public:
  PfConnectionPoint(IConnectionPointContainer* owner, REFIID eventIid);
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return InternalAddRef(); }
  ULONG Release() override { return InternalRelease(); }
  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;
  HRESULT EnumConnections(IEnumConnections** connections) override;

  // Fires an event with arguments in declaration order (by-reference
  // arguments let sinks write back). S_OK, or the first failure of a sink
  // (every sink is still called).
  HRESULT Fire(DISPID id, const VARIANT* args, UINT count);
  UINT SinkCount() const;
  void Detach();
  const IID& EventIID() const { return iid_; }

 private:
  ~PfConnectionPoint() override;
  struct Sink {
    DWORD cookie;
    IDispatch* dispatch;
  };
  IConnectionPointContainer* owner_;
  IID iid_;
  mutable std::mutex lock_;
  std::vector<Sink> sinks_;
  DWORD nextCookie_ = 1;
};
