// The Win32 automation layer's own parts: Variant conversion, the client
// object over another program's IDispatch, and the IDispatch that serves
// one of ours. Included only by this folder's sources (it needs
// <windows.h> and the OLE headers).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation.h"
#include "platform/win32/windows_api.h"

// After <windows.h>.
#include <objbase.h>
#include <oleauto.h>

namespace platform::win32 {

// An AutoObject with an IDispatch behind it, so that it can travel as an
// object argument.
class DispatchHolder : public AutoObject {
 public:
  // Not AddRef'd: the holder keeps its own reference.
  virtual IDispatch* dispatch() const = 0;
};

// A Variant that clears itself.
struct ScopedVariant {
  VARIANT v;
  ScopedVariant() { VariantInit(&v); }
  ~ScopedVariant() { VariantClear(&v); }
  ScopedVariant(const ScopedVariant&) = delete;
  ScopedVariant& operator=(const ScopedVariant&) = delete;
};

// --- Text ------------------------------------------------------------------
BSTR ToBstr(const std::string& text);
std::string FromBstr(BSTR text);
std::string HresultText(HRESULT hr);

// --- Variants --------------------------------------------------------------
// Fills `out` (initialised, empty) from `value`; AppError for an object that
// has no IDispatch.
void ToVariant(const AutoValue& value, VARIANT& out);
// The value of `in`, references followed.
AutoValue FromVariant(const VARIANT& in);
// `in` coerced to `type` as a late-bound callee takes it; S_OK or the
// failure (DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW).
HRESULT Coerce(const VARIANT& in, AutoType type, AutoValue& out);
// Writes `value` into the by-reference argument `target` in its own type.
void WriteBack(const AutoValue& value, VARIANT& target);

// --- Client ------------------------------------------------------------------
// Takes over one reference of `dispatch`.
std::shared_ptr<AutoObject> WrapDispatch(IDispatch* dispatch);

// --- Server ----------------------------------------------------------------
// What served objects share: the live count and the way a ProgramEnd raised
// inside an incoming call reaches the program's loop.
struct ServerState {
  Platform* platform = nullptr;
  int live_objects = 0;
};
// A new IDispatch (one reference) serving `served`.
IDispatch* ServeDispatch(std::shared_ptr<Served> served, std::shared_ptr<ServerState> state);
// The IClassFactory of a class (one reference).
IClassFactory* MakeClassFactory(std::function<std::shared_ptr<Served>()> factory,
                                std::shared_ptr<ServerState> state);

}  // namespace platform::win32
