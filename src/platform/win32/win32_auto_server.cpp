// Objects of Quillon's that other programs call through IDispatch, the class
// factories that make them, and the system's automation as a whole. There is
// no type library: members are found by name (any letter case) and their
// arguments coerced here, as a late-bound caller expects.
#include <algorithm>
#include <cwctype>

#include "platform/platform.h"
#include "platform/win32/win32_automation.h"

namespace platform::win32 {

namespace {

// "ActiveX component can't create object", as the runtime numbers it.
constexpr std::int32_t kCannotCreateObject = 429;

// Compares ignoring letter case, widening each byte of `ours` to a wide character on its own.
// Lengths must match: "Run" matches L"RUN" but not L"Runs" (stopped by the size check) or L"Ru"
// (stopped by the final test).
bool SameName(const std::string& ours, const wchar_t* theirs) {
  std::size_t i = 0;
  for (; theirs[i] != L'\0'; ++i) {
    if (i >= ours.size()) return false;
    if (std::towlower(static_cast<wint_t>(static_cast<unsigned char>(ours[i]))) !=
        std::towlower(static_cast<wint_t>(theirs[i]))) {
      return false;
    }
  }
  return i == ours.size();
}

// A null EXCEPINFO is accepted and ignored. wCode stays 0, so the number travels in scode alone:
// 438 becomes a control-facility code whose low word is 438, which the client's ErrorNumber turns
// back into 438. Only the low 16 bits of the number are kept.
void FillException(EXCEPINFO* exception, std::int32_t number, const std::string& source,
                   const std::string& description) {
  if (exception == nullptr) return;
  *exception = EXCEPINFO{};
  exception->bstrSource = ToBstr(source);
  exception->bstrDescription = ToBstr(description);
  exception->scode = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, number & 0xFFFF);
}

// IUnknown of an object with one interface, counted on the program's thread.
template <typename Interface>
class ComObject : public Interface {
 public:
  // The count starts at 1, so whoever creates the object with new holds its first reference and
  // must Release it. Release deletes the object when the count reaches 0.
  explicit ComObject(const IID& iid) : iid_(iid) {}
  virtual ~ComObject() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    // Only IUnknown and the one interface given at construction are answered, and each success
    // adds a reference for the caller.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_)) {
      *out = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  IID iid_;
  ULONG refs_ = 1;
};

// DISPIDs are member positions plus one, so the first member is 1 and neither 0 nor DISPID_UNKNOWN
// names a member. The constructor and destructor keep ServerState::live_objects equal to the
// number of these objects alive.
class ServedDispatch final : public ComObject<IDispatch> {
 public:
  ServedDispatch(std::shared_ptr<Served> served, std::shared_ptr<ServerState> state)
      : ComObject(IID_IDispatch), served_(std::move(served)), state_(std::move(state)) {
    ++state_->live_objects;
  }
  ~ServedDispatch() override { --state_->live_objects; }

  // --- IDispatch ---
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count != nullptr) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
    const auto& members = served_->Members();
    HRESULT hr = S_OK;
    ids[0] = DISPID_UNKNOWN;
    for (std::size_t m = 0; m < members.size(); ++m) {
      // The loop does not stop at a match, so if two members differ only in letter case, the later
      // one gets the id. With members Open and Close, L"close" gives 2.
      if (SameName(members[m].name, names[0])) ids[0] = static_cast<DISPID>(m + 1);
    }
    if (ids[0] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    // No member takes named arguments.
    for (UINT i = 1; i < count; ++i) {
      // Names after the first are argument names, which no member accepts, so the whole lookup
      // fails even when the member itself was found.
      ids[i] = DISPID_UNKNOWN;
      hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception,
                                   UINT* bad_argument) override {
    const auto& members = served_->Members();
    if (id < 1 || static_cast<std::size_t>(id) > members.size()) return DISP_E_MEMBERNOTFOUND;
    const std::size_t member = static_cast<std::size_t>(id) - 1;
    const MemberInfo& info = members[member];
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (params == nullptr) params = &none;

    InvokeKind kind = InvokeKind::kCall;
    UINT first_positional = 0;  // in rgvarg, which holds the last argument first
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      if (info.kind != MemberKind::kPropertyGetPut) return DISP_E_MEMBERNOTFOUND;
      // A put must carry exactly one named argument, DISPID_PROPERTYPUT, which is the new value at
      // rgvarg[0]. The positional arguments then start at index 1.
      if (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
        return DISP_E_PARAMNOTOPTIONAL;
      kind = InvokeKind::kPut;
      first_positional = 1;
    } else {
      if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
      // The call kind follows the member, not the flags: a method invoked with
      // DISPATCH_PROPERTYGET alone is still called, and a property invoked as a method is read.
      if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
      kind = info.kind == MemberKind::kMethod ? InvokeKind::kCall : InvokeKind::kGet;
    }
    const UINT positional = params->cArgs - first_positional;
    // No member has optional arguments, so the count must match exactly. A put of a property with
    // two index parameters arrives with cArgs 3 and gives positional 2.
    if (positional != info.params.size()) return DISP_E_BADPARAMCOUNT;

    std::vector<AutoValue> args(info.params.size());
    for (UINT i = 0; i < positional; ++i) {
      // Reverses rgvarg: with cArgs 3 in a put, parameter 0 is at slot 2, parameter 1 at slot 1,
      // and the value at slot 0.
      const UINT slot = params->cArgs - 1 - i;
      const HRESULT hr = Coerce(params->rgvarg[slot], info.params[i], args[i]);
      if (FAILED(hr)) {
        if (bad_argument != nullptr) *bad_argument = slot;
        return hr;
      }
    }
    if (kind == InvokeKind::kPut) {
      AutoValue value;
      const HRESULT hr = Coerce(params->rgvarg[0], AutoType::kVariant, value);
      if (FAILED(hr)) {
        if (bad_argument != nullptr) *bad_argument = 0;
        return hr;
      }
      // The new value goes after the positional arguments, so a served put sees the indexes first
      // and the value last.
      args.push_back(std::move(value));
    }

    // Keep this object alive through a call that may release the last
    // outside reference.
    AddRef();
    HRESULT outcome = S_OK;
    try {
      // Only what the member changed goes back: a caller's variable keeps
      // its own type otherwise.
      const std::vector<AutoValue> given(args.begin(), args.begin() + positional);
      AutoValue answer = served_->Invoke(member, kind, args);
      for (UINT i = 0; i < positional; ++i) {
        if (!(args[i] == given[i])) WriteBack(args[i], params->rgvarg[params->cArgs - 1 - i]);
      }
      // With a null `result`, the member's answer is dropped.
      if (result != nullptr) {
        VariantInit(result);
        ToVariant(answer, *result);
      }
    } catch (const ProgramEnd& end) {
      // The caller gets its answer first: the program ends from its own
      // loop once this call has returned.
      const int status = end.exit_status;
      // The outcome stays S_OK, so the caller sees the call succeed. The posted function rethrows
      // ProgramEnd on the program's loop.
      state_->platform->PostMessage([status] { throw ProgramEnd{status}; });
    } catch (const AutomationError& error) {
      FillException(exception, error.number(), error.source(), error.description());
      outcome = DISP_E_EXCEPTION;
    } catch (const std::exception& error) {
      // Any other std::exception becomes error 440, with the member's name as its source.
      FillException(exception, 440, info.name, error.what());
      outcome = DISP_E_EXCEPTION;
    }
    // Balances the AddRef above and may delete this object, which is why the result is kept in the
    // local `outcome` and no member is read afterwards.
    Release();
    return outcome;
  }

 private:
  std::shared_ptr<Served> served_;
  std::shared_ptr<ServerState> state_;
};

class ClassFactory final : public ComObject<IClassFactory> {
 public:
  ClassFactory(std::function<std::shared_ptr<Served>()> factory, std::shared_ptr<ServerState> state)
      : ComObject(IID_IClassFactory), factory_(std::move(factory)), state_(std::move(state)) {}

  // ServeDispatch hands over one reference, QueryInterface adds the caller's, and the Release
  // below drops the first. When QueryInterface fails, that Release deletes the new object. A
  // factory that throws or returns null gives E_FAIL, and aggregation is refused.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    std::shared_ptr<Served> served;
    try {
      served = factory_();
    } catch (...) {
      return E_FAIL;
    }
    if (!served) return E_FAIL;
    IDispatch* dispatch = ServeDispatch(std::move(served), state_);
    const HRESULT hr = dispatch->QueryInterface(iid, out);
    dispatch->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  std::function<std::shared_ptr<Served>()> factory_;
  std::shared_ptr<ServerState> state_;
};

// One of our served objects as an AutoObject, so that it can be handed to
// another program as an object argument.
class ExposedObject final : public DispatchHolder {
 public:
  // Takes over the reference that ServeDispatch returns and releases it on destruction.
  explicit ExposedObject(IDispatch* dispatch) : dispatch_(dispatch) {}
  ~ExposedObject() override { dispatch_->Release(); }
  ExposedObject(const ExposedObject&) = delete;
  ExposedObject& operator=(const ExposedObject&) = delete;
  IDispatch* dispatch() const override { return dispatch_; }
  AutoValue Call(const std::string& name, std::vector<AutoArg>& args) override {
    // WrapDispatch takes over a reference, so one is added first, and the temporary client's
    // release leaves this object's own reference in place. Each call builds a fresh client, so the
    // member name is looked up again every time.
    IDispatch* self = dispatch_;
    self->AddRef();
    return WrapDispatch(self)->Call(name, args);
  }
  AutoValue Get(const std::string& name, const std::vector<AutoValue>& index) override {
    dispatch_->AddRef();
    return WrapDispatch(dispatch_)->Get(name, index);
  }
  void Put(const std::string& name, const std::vector<AutoValue>& index,
           const AutoValue& value) override {
    dispatch_->AddRef();
    WrapDispatch(dispatch_)->Put(name, index, value);
  }

 private:
  IDispatch* dispatch_;
};

class SystemAutomation final : public Automation {
 public:
  // `initialized_` records whether COM was initialised here, so that CoUninitialize is called only
  // to pair a successful CoInitializeEx.
  explicit SystemAutomation(Platform& platform) {
    state_->platform = &platform;
    // One apartment on the program's thread: incoming calls arrive as window
    // messages, which every wait of the program handles.
    initialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  }
  ~SystemAutomation() override {
    // Class objects are revoked while COM is still initialised.
    RevokeClasses();
    if (initialized_) CoUninitialize();
  }
  SystemAutomation(const SystemAutomation&) = delete;
  SystemAutomation& operator=(const SystemAutomation&) = delete;

  std::shared_ptr<AutoObject> CreateObject(const std::string& prog_id) override {
    BSTR wide = ToBstr(prog_id);
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(wide, &clsid);
    SysFreeString(wide);
    if (FAILED(hr)) {
      throw AutomationError(kCannotCreateObject, "CreateObject",
                            "ActiveX component can't create object: " + prog_id +
                                " is not registered on this computer");
    }
    IDispatch* dispatch = nullptr;
    // Either an out-of-process or an in-process server may answer. The one reference received is
    // handed to the client wrapper.
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER | CLSCTX_INPROC_SERVER, IID_IDispatch,
                          reinterpret_cast<void**>(&dispatch));
    if (FAILED(hr) || dispatch == nullptr) {
      throw AutomationError(
          kCannotCreateObject, "CreateObject",
          "ActiveX component can't create object: " + prog_id + ": " + HresultText(hr));
    }
    return WrapDispatch(dispatch);
  }

  std::shared_ptr<AutoObject> Expose(std::shared_ptr<Served> served) override {
    return std::make_shared<ExposedObject>(ServeDispatch(std::move(served), state_));
  }

  void OfferClass(const ServedClass& served_class) override {
    BSTR wide = ToBstr(served_class.clsid);
    CLSID clsid{};
    HRESULT hr = CLSIDFromString(wide, &clsid);
    SysFreeString(wide);
    if (FAILED(hr)) {
      // The text must be in the form CLSIDFromString parses; anything else is error 5.
      throw AutomationError(5, "Automation", "Not a class identifier: " + served_class.clsid);
    }
    IClassFactory* factory = MakeClassFactory(served_class.factory, state_);
    DWORD cookie = 0;
    hr = CoRegisterClassObject(clsid, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    // When CoRegisterClassObject succeeds it holds its own reference, so ours is dropped either
    // way. On failure this Release deletes the factory.
    factory->Release();
    if (FAILED(hr)) {
      throw AutomationError(kCannotCreateObject, "Automation",
                            "Cannot offer " + served_class.prog_id + ": " + HresultText(hr));
    }
    cookies_.push_back(cookie);
  }

  void RevokeClasses() override {
    for (const DWORD cookie : cookies_) CoRevokeClassObject(cookie);
    // Cleared so that a later call, such as the destructor's after an explicit one, revokes
    // nothing twice.
    cookies_.clear();
  }

  int ServedObjects() const override { return state_->live_objects; }

 private:
  // Shared with the served objects, which other programs may release after
  // this object is gone.
  std::shared_ptr<ServerState> state_ = std::make_shared<ServerState>();
  bool initialized_ = false;
  std::vector<DWORD> cookies_;
};

}  // namespace

IDispatch* ServeDispatch(std::shared_ptr<Served> served, std::shared_ptr<ServerState> state) {
  return new ServedDispatch(std::move(served), state);
}

IClassFactory* MakeClassFactory(std::function<std::shared_ptr<Served>()> factory,
                                std::shared_ptr<ServerState> state) {
  return new ClassFactory(std::move(factory), state);
}

}  // namespace platform::win32

namespace platform {

bool SystemHasAutomation() { return true; }

std::unique_ptr<Automation> MakeSystemAutomation(Platform& platform) {
  return std::make_unique<win32::SystemAutomation>(platform);
}

}  // namespace platform
