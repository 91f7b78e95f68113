// Calls to another program's object by member name through its IDispatch.
// Each name is resolved once per object and kept.
#include <algorithm>
#include <map>

#include "platform/win32/win32_automation.h"

namespace platform::win32 {

namespace {

// The number an automation error carries: the low word of a control error
// (as a script raises it), else the whole code.
std::int32_t ErrorNumber(HRESULT hr) {
  // FillException on the serving side builds a control-facility HRESULT from a number, for example
  // 440 as MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 440), and this gives 440 back. Any other
  // HRESULT is returned whole, so a failure code comes out negative.
  if (HRESULT_FACILITY(hr) == FACILITY_CONTROL) return HRESULT_CODE(hr);
  return static_cast<std::int32_t>(hr);
}

// Owns exactly one reference to `dispatch_` (the one WrapDispatch takes over) and releases it once
// on destruction. Copying is deleted so that the release cannot happen twice. Member names are
// resolved through the `ids_` cache.
class DispatchClient final : public DispatchHolder {
 public:
  explicit DispatchClient(IDispatch* dispatch) : dispatch_(dispatch) {}
  ~DispatchClient() override {
    if (dispatch_ != nullptr) dispatch_->Release();
  }
  DispatchClient(const DispatchClient&) = delete;
  DispatchClient& operator=(const DispatchClient&) = delete;

  IDispatch* dispatch() const override { return dispatch_; }

  // GetTypeInfoCount always reaches the other program and costs it nothing.
  bool Reachable() override {
    // Only the listed disconnection codes count as unreachable. Any other result counts as
    // reachable, including a failure such as E_NOTIMPL.
    UINT count = 0;
    const HRESULT hr = dispatch_->GetTypeInfoCount(&count);
    return !(hr == RPC_E_DISCONNECTED || hr == RPC_E_SERVER_DIED || hr == RPC_E_SERVER_DIED_DNE ||
             hr == HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE) ||
             hr == HRESULT_FROM_WIN32(RPC_S_CALL_FAILED) || hr == CO_E_OBJNOTCONNECTED);
  }

  AutoValue Call(const std::string& name, std::vector<AutoArg>& args) override {
    // By-reference arguments point into `storage`, in their own type, as a
    // compiled caller passes a variable.
    std::vector<ScopedVariant> storage(args.size());
    // Neither vector grows after this, so the by-reference pointers into `storage` stay valid
    // through the Invoke below. `passed` holds plain VARIANT copies and is never cleared itself,
    // because `storage` owns every value.
    std::vector<VARIANT> passed(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
      // IDispatch wants the arguments in reverse: with three arguments, args[0] goes to passed[2]
      // and args[2] to passed[0].
      VARIANT& slot = passed[args.size() - 1 - i];  // the last argument first
      VariantInit(&slot);
      ToVariant(args[i].value, storage[i].v);
      if (!args[i].by_ref) {
        slot = storage[i].v;  // borrowed; `storage` clears it
        continue;
      }
      // The slot points at the value inside storage[i].v, so whatever the callee writes there is
      // read back after the call. A type not listed is passed as a reference to the whole Variant.
      V_VT(&slot) = VT_BYREF | V_VT(&storage[i].v);
      switch (V_VT(&storage[i].v)) {
        case VT_BSTR:
          V_BSTRREF(&slot) = &V_BSTR(&storage[i].v);
          break;
        case VT_BOOL:
          V_BOOLREF(&slot) = &V_BOOL(&storage[i].v);
          break;
        case VT_I2:
          V_I2REF(&slot) = &V_I2(&storage[i].v);
          break;
        case VT_I4:
          V_I4REF(&slot) = &V_I4(&storage[i].v);
          break;
        case VT_R8:
          V_R8REF(&slot) = &V_R8(&storage[i].v);
          break;
        default:
          V_VT(&slot) = VT_BYREF | VT_VARIANT;
          V_VARIANTREF(&slot) = &storage[i].v;
          break;
      }
    }
    DISPPARAMS params{passed.data(), nullptr, static_cast<UINT>(passed.size()), 0};
    AutoValue result = Invoke(name, DISPATCH_METHOD, params);
    // Runs only when Invoke returns normally: after a thrown AutomationError the caller's
    // by-reference arguments keep their old values.
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (args[i].by_ref) args[i].value = FromVariant(storage[i].v);
    }
    return result;
  }

  AutoValue Get(const std::string& name, const std::vector<AutoValue>& index) override {
    std::vector<ScopedVariant> storage(index.size());
    std::vector<VARIANT> passed(index.size());
    for (std::size_t i = 0; i < index.size(); ++i) {
      ToVariant(index[i], storage[i].v);
      // Same reverse order as in Call; index arguments are always passed by value.
      passed[index.size() - 1 - i] = storage[i].v;
    }
    DISPPARAMS params{passed.data(), nullptr, static_cast<UINT>(passed.size()), 0};
    return Invoke(name, DISPATCH_PROPERTYGET, params);
  }

  void Put(const std::string& name, const std::vector<AutoValue>& index,
           const AutoValue& value) override {
    // The value is the named argument DISPID_PROPERTYPUT, first in the list.
    std::vector<ScopedVariant> storage(index.size() + 1);
    std::vector<VARIANT> passed(index.size() + 1);
    // With index {i, j}, the value lands in passed[0], i in passed[2] and j in passed[1]. The
    // value is the only named argument, and the indexes are positional and reversed.
    ToVariant(value, storage[0].v);
    passed[0] = storage[0].v;
    for (std::size_t i = 0; i < index.size(); ++i) {
      ToVariant(index[i], storage[i + 1].v);
      passed[index.size() - i] = storage[i + 1].v;
    }
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{passed.data(), &put, static_cast<UINT>(passed.size()), 1};
    Invoke(name, DISPATCH_PROPERTYPUT, params);
  }

 private:
  // Only successful lookups are cached, so a name that failed is asked again on its next use. A
  // failure throws error 438 naming the member.
  DISPID Id(const std::string& name) {
    const auto known = ids_.find(name);
    if (known != ids_.end()) return known->second;
    BSTR wide = ToBstr(name);
    LPOLESTR names[] = {wide};
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    SysFreeString(wide);
    if (FAILED(hr)) {
      throw AutomationError(
          438, name,
          "Object doesn't support this property or method: " + name + " (" + HresultText(hr) + ")");
    }
    ids_.emplace(name, id);
    return id;
  }

  AutoValue Invoke(const std::string& name, WORD flags, DISPPARAMS& params) {
    const DISPID id = Id(name);
    ScopedVariant result;
    EXCEPINFO exception{};
    UINT bad_argument = 0;
    const HRESULT hr = dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                         &result.v, &exception, &bad_argument);
    if (hr == DISP_E_EXCEPTION) {
      // The EXCEPINFO strings are read and then freed here, because the caller owns them. wCode,
      // when set, wins over scode, and an empty source or description falls back to the member's
      // name.
      if (exception.pfnDeferredFillIn != nullptr) exception.pfnDeferredFillIn(&exception);
      const std::string source = FromBstr(exception.bstrSource);
      std::string description = FromBstr(exception.bstrDescription);
      const std::int32_t number =
          exception.wCode != 0 ? exception.wCode : ErrorNumber(exception.scode);
      SysFreeString(exception.bstrSource);
      SysFreeString(exception.bstrDescription);
      SysFreeString(exception.bstrHelpFile);
      if (description.empty()) description = "Automation error in " + name;
      throw AutomationError(number, source.empty() ? name : source, description);
    }
    if (FAILED(hr)) {
      // Any other failure is numbered as ErrorNumber gives it, with the HRESULT's text in the
      // message.
      throw AutomationError(ErrorNumber(hr), name,
                            "The call of " + name + " failed: " + HresultText(hr));
    }
    return FromVariant(result.v);
  }

  IDispatch* dispatch_;
  std::map<std::string, DISPID> ids_;
};

}  // namespace

std::shared_ptr<AutoObject> WrapDispatch(IDispatch* dispatch) {
  return std::make_shared<DispatchClient>(dispatch);
}

}  // namespace platform::win32
