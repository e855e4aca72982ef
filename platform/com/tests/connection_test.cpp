// Connection points: events reach every advised sink; Unadvise, by-reference
// arguments written by a sink, re-entry during an event.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pf/com_all.h"

namespace {

// {0F8C9B6A-1E2D-4C3B-8A79-6D5E4F3A2B1C}
constexpr IID kEvents = {0x0F8C9B6A, 0x1E2D, 0x4C3B, {0x8A, 0x79, 0x6D, 0x5E, 0x4F, 0x3A, 0x2B, 0x1C}};
// Both numbers are the 1-based places of the entries in Sink's table: StateChanged is added first
// and Progress second. Reordering that table means changing these too.
constexpr DISPID kStateChanged = 1;
constexpr DISPID kProgress = 2;

// A sink with an event table: StateChanged(I4) records; Progress(I4, BOOL*)
// sets the stop flag at a threshold and may call back into the source.
class Sink final : public PfDispatchObject {
 public:
  std::vector<LONG> states;
  LONG stopAt = 1000;
  // Called from the StateChanged handler after the state is recorded, and skipped while empty. A
  // test sets it to call back into the source in the middle of an event.
  std::function<void()> during;

 protected:
  const IID& PrimaryIID() const override { return kEvents; }
  const PfDispTable& DispTable() const override {
    // Built at the first call and shared by every Sink, so the handlers capture nothing and find
    // their object through `self`.
    static const PfDispTable table =
        PfDispTable()
            .Method("StateChanged", VT_EMPTY, {VT_I4},
                    [](void* self, PfDispCall& c) {
                      // The void pointer is first taken back as PfDispatchObject and then cast
                      // down. Going straight to Sink would skip the step where the compiler can
                      // adjust the address between base and derived class.
                      auto* me = static_cast<Sink*>(static_cast<PfDispatchObject*>(self));
                      // Recording comes before the callback, so a nested event appends its state
                      // after the outer one.
                      me->states.push_back(c.I4(0));
                      if (me->during) me->during();
                      return S_OK;
                    })
            .Method("Progress", VT_EMPTY, {VT_I4, VT_BYREF | VT_BOOL}, [](void* self, PfDispCall& c) {
              auto* me = static_cast<Sink*>(static_cast<PfDispatchObject*>(self));
              // Writes through the reference into the source's own flag. Below the threshold the
              // flag is left alone, so one sink cannot clear a stop that another has set.
              if (c.I4(0) >= me->stopAt) *c.BoolRef(1) = VARIANT_TRUE;
              return S_OK;
            });
    return table;
  }
};

// A source object with one connection point.
class Source final : public IConnectionPointContainer, public PfRefCounted {
 public:
  // The source keeps one reference to the point for its whole life and gives it back in the
  // destructor.
  Source() : point_(new PfConnectionPoint(this, kEvents)) { point_->AddRef(); }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IConnectionPointContainer) {
      *object = static_cast<IConnectionPointContainer*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return InternalAddRef(); }
  ULONG Release() override { return InternalRelease(); }
  HRESULT EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
    *point = nullptr;
    // The out pointer is already null here, so a caller asking for another interface gets an error
    // and no stale pointer.
    if (riid != kEvents) return CONNECT_E_NOCONNECTION;
    *point = point_;
    // The caller receives a reference of its own and must release it, unlike with Point(), which
    // adds none.
    point_->AddRef();
    return S_OK;
  }
  PfConnectionPoint* Point() { return point_; }
  void FireState(LONG state) {
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = state;
    point_->Fire(kStateChanged, &arg, 1);
  }
  // Runs a loop of `steps` that the sinks may stop; gives the steps done.
  LONG Run(LONG steps) {
    VARIANT_BOOL stop = VARIANT_FALSE;
    LONG i = 0;
    // The flag is tested after the increment, so the step that set it still counts. With stopAt 3
    // the events carry 0, 1, 2 and 3, then i becomes 4 and the loop ends.
    for (; i < steps && stop == VARIANT_FALSE; ++i) {
      VARIANT args[2];
      VariantInit(&args[0]);
      VariantInit(&args[1]);
      args[0].vt = VT_I4;
      args[0].lVal = i;
      args[1].vt = VT_BYREF | VT_BOOL;
      // Each step passes the address of the same `stop`, so a sink's write is seen by the loop
      // condition with no copying back.
      args[1].pboolVal = &stop;
      point_->Fire(kProgress, args, 2);
    }
    return i;
  }

 private:
  ~Source() override {
    // Detach must come before Release: someone else may still hold the point, which was given this
    // object's address and would otherwise outlive it.
    point_->Detach();
    point_->Release();
  }
  PfConnectionPoint* point_;
};

template <class T>
T* Make() {
  // A new object starts with no references, so this AddRef makes the caller the owner of the first
  // one, to be ended with Release, not delete.
  T* t = new T;
  t->AddRef();
  return t;
}

TEST(ConnectionPoint, EventReachesEverySinkThenOneAfterUnadvise) {
  Source* source = Make<Source>();
  Sink* a = Make<Sink>();
  Sink* b = Make<Sink>();
  IConnectionPoint* point = nullptr;
  ASSERT_EQ(source->FindConnectionPoint(kEvents, &point), S_OK);
  DWORD ca = 0, cb = 0;
  ASSERT_EQ(point->Advise(a, &ca), S_OK);
  ASSERT_EQ(point->Advise(b, &cb), S_OK);
  EXPECT_NE(ca, cb);
  source->FireState(1);
  EXPECT_EQ(a->states, std::vector<LONG>{1});
  EXPECT_EQ(b->states, std::vector<LONG>{1});
  ASSERT_EQ(point->Unadvise(ca), S_OK);
  // A cookie is good for one Unadvise; the second use finds no connection.
  EXPECT_EQ(point->Unadvise(ca), CONNECT_E_NOCONNECTION);
  source->FireState(2);
  EXPECT_EQ(a->states, std::vector<LONG>{1});
  EXPECT_EQ(b->states, (std::vector<LONG>{1, 2}));
  EXPECT_EQ(a->RefCount(), 1u) << "Unadvise gives back the sink's reference";
  IConnectionPointContainer* back = nullptr;
  ASSERT_EQ(point->GetConnectionPointContainer(&back), S_OK);
  EXPECT_EQ(back, static_cast<IConnectionPointContainer*>(source));
  // The container came back with its own reference, which has to be dropped or the source would
  // survive its last Release below.
  back->Release();
  point->Unadvise(cb);
  point->Release();
  source->Release();
  a->Release();
  b->Release();
}

TEST(ConnectionPoint, StopFlagSetBySinkStopsTheSource) {
  Source* source = Make<Source>();
  Sink* sink = Make<Sink>();
  sink->stopAt = 3;
  DWORD cookie = 0;
  ASSERT_EQ(source->Point()->Advise(sink, &cookie), S_OK);
  EXPECT_EQ(source->Run(100), 4) << "the loop ends after the step whose event set the flag";
  source->Point()->Unadvise(cookie);
  source->Release();
  sink->Release();
}

TEST(ConnectionPoint, SinkMayCallBackAndUnadviseDuringTheEvent) {
  Source* source = Make<Source>();
  Sink* a = Make<Sink>();
  Sink* b = Make<Sink>();
  DWORD ca = 0, cb = 0;
  ASSERT_EQ(source->Point()->Advise(a, &ca), S_OK);
  ASSERT_EQ(source->Point()->Advise(b, &cb), S_OK);
  int reentered = 0;
  a->during = [&] {
    // The nested event runs this same lambda again. The counter makes that inner run do nothing;
    // without it, FireState would recurse without end.
    if (reentered++ == 0) {
      source->FireState(99);                // a nested event during the first
      source->Point()->Unadvise(ca);        // and leaving in the middle of one
    }
  };
  source->FireState(1);
  EXPECT_EQ(a->states, (std::vector<LONG>{1, 99}));
  // Sink a is called first and fires 99 from its handler, which reaches both sinks. Then a leaves,
  // and the outer event goes on to b with 1, so b sees 99 before 1.
  EXPECT_EQ(b->states, (std::vector<LONG>{99, 1})) << "the nested event ran inside the first";
  EXPECT_EQ(source->Point()->SinkCount(), 1u);
  source->Point()->Unadvise(cb);
  source->Release();
  a->Release();
  b->Release();
}

TEST(ConnectionPoint, AdviseRefusesSinkWithoutDispatch) {
  Source* source = Make<Source>();
  // A sink on the stack that refuses every interface. Its fixed reference counts are harmless
  // because nothing deletes it.
  struct Plain final : IUnknown {
    HRESULT QueryInterface(REFIID, void** o) override { *o = nullptr; return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
  } plain;
  // Starts at a nonzero value so that the zero checked below proves a refused Advise clears the
  // cookie.
  DWORD cookie = 7;
  EXPECT_EQ(source->Point()->Advise(&plain, &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(source->Point()->Advise(nullptr, &cookie), E_POINTER);
  source->Release();
}

}  // namespace

namespace {

TEST(ConnectionPoint, AdviseFromAnotherThreadIsRefused) {
  // Makes the test's thread the apartment's thread, which is what turns the Advise from the second
  // thread into a refused call.
  ASSERT_TRUE(AfxOleInit());
  Source* source = Make<Source>();
  Sink* sink = Make<Sink>();
  HRESULT advised = S_OK;
  DWORD cookie = 5;
  std::thread other([&] { advised = source->Point()->Advise(sink, &cookie); });
  other.join();
  EXPECT_EQ(advised, RPC_E_WRONG_THREAD);
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(source->Point()->SinkCount(), 0u);
  source->Release();
  sink->Release();
  // The apartment is shared by the process, so it is reset here to keep it from reaching the tests
  // that run next.
  PfComResetApartment();
}

}  // namespace
