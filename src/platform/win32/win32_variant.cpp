// Variants of automation calls to and from Quillon's own values. Texts are
// in the ANSI code page, as everywhere in the Windows build.
#include <cstdio>

#include "platform/win32/win32_automation.h"

namespace platform::win32 {

namespace {

// Follows VT_BYREF|VT_VARIANT links through any depth until it reaches a variant that holds its
// value directly, stopping early at a null reference.
const VARIANT& Deref(const VARIANT& in) {
  const VARIANT* v = &in;
  while (V_VT(v) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(v) != nullptr) v = V_VARIANTREF(v);
  return *v;
}

// Reads a one-dimensional array of Variants or BSTRs into byte strings, each element converted to
// text by the system; a null array or one of another dimension count gives an empty list.
std::vector<std::string> FromArray(SAFEARRAY* array) {
  std::vector<std::string> lines;
  if (array == nullptr || SafeArrayGetDim(array) != 1) return lines;
  // These start values make an empty range, 0 to -1, should the bound queries leave them unset.
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array, 1, &low);
  SafeArrayGetUBound(array, 1, &high);
  VARTYPE type = VT_EMPTY;
  SafeArrayGetVartype(array, &type);
  for (LONG i = low; i <= high; ++i) {
    ScopedVariant element, text;
    if (type == VT_VARIANT) {
      SafeArrayGetElement(array, &i, &element.v);
    } else if (type == VT_BSTR) {
      BSTR b = nullptr;
      SafeArrayGetElement(array, &i, &b);
      // Wrapping the BSTR in a variant lets both element types share the conversion below.
      V_VT(&element.v) = VT_BSTR;
      V_BSTR(&element.v) = b;
    }
    // VARIANT_ALPHABOOL turns a Boolean element into words rather than a number; one element that
    // cannot become text throws error 13 for the whole array.
    if (FAILED(VariantChangeType(&text.v, &element.v, VARIANT_ALPHABOOL, VT_BSTR))) {
      throw AutomationError(13, "Automation", "Type mismatch: an array element is no text");
    }
    lines.push_back(FromBstr(V_BSTR(&text.v)));
  }
  return lines;
}

}  // namespace

// Measures the UTF-16 length first, then allocates a BSTR of exactly that many characters and
// converts into it; empty text still gives an allocated empty BSTR rather than null.
BSTR ToBstr(const std::string& text) {
  if (text.empty()) return SysAllocStringLen(L"", 0);
  const int n =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  BSTR b = SysAllocStringLen(nullptr, static_cast<UINT>(n));
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), b, n);
  return b;
}

// SysStringLen is passed instead of -1, so the whole BSTR is converted, embedded nulls included,
// and no terminator is written into the string; null and empty BSTRs both give "".
std::string FromBstr(BSTR text) {
  if (text == nullptr) return "";
  const int length = static_cast<int>(SysStringLen(text));
  if (length == 0) return "";
  const int n = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, length, out.data(), n, nullptr, nullptr);
  return out;
}

// Formats the code as eight hex digits, such as 0x80004005 for E_FAIL, and appends it in
// parentheses to the system's message; without a message the text is "automation error" and the
// code.
std::string HresultText(HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
  char* message = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<char*>(&message), 0, nullptr);
  std::string text;
  if (n > 0 && message != nullptr) {
    text.assign(message, n);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
      text.pop_back();
  }
  // The system allocated this buffer, as FORMAT_MESSAGE_ALLOCATE_BUFFER asks, so it is returned
  // with LocalFree.
  if (message != nullptr) LocalFree(message);
  return text.empty() ? std::string("automation error ") + code : text + " (" + code + ")";
}

// Fills out from whichever alternative the value holds; the empty monostate has no branch, so it
// leaves out as VT_EMPTY after VariantInit.
void ToVariant(const AutoValue& value, VARIANT& out) {
  VariantInit(&out);
  if (std::holds_alternative<AutoNull>(value)) {
    V_VT(&out) = VT_NULL;
  } else if (const bool* b = std::get_if<bool>(&value)) {
    V_VT(&out) = VT_BOOL;
    V_BOOL(&out) = *b ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (const auto* i16 = std::get_if<std::int16_t>(&value)) {
    V_VT(&out) = VT_I2;
    V_I2(&out) = *i16;
  } else if (const auto* i32 = std::get_if<std::int32_t>(&value)) {
    V_VT(&out) = VT_I4;
    V_I4(&out) = *i32;
  } else if (const double* d = std::get_if<double>(&value)) {
    V_VT(&out) = VT_R8;
    V_R8(&out) = *d;
  } else if (const auto* s = std::get_if<std::string>(&value)) {
    V_VT(&out) = VT_BSTR;
    V_BSTR(&out) = ToBstr(*s);
  } else if (const auto* lines = std::get_if<std::vector<std::string>>(&value)) {
    // An array of Variant strings with lower bound 0.
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(lines->size()));
    // SafeArrayPutElement stores a copy of the element, so a temporary variant per line is enough.
    for (LONG i = 0; i < static_cast<LONG>(lines->size()); ++i) {
      ScopedVariant element;
      V_VT(&element.v) = VT_BSTR;
      V_BSTR(&element.v) = ToBstr((*lines)[static_cast<std::size_t>(i)]);
      SafeArrayPutElement(array, &i, &element.v);
    }
    V_VT(&out) = VT_ARRAY | VT_VARIANT;
    V_ARRAY(&out) = array;
  } else if (const auto* object = std::get_if<std::shared_ptr<AutoObject>>(&value)) {
    V_VT(&out) = VT_DISPATCH;
    V_DISPATCH(&out) = nullptr;
    // A null object stays a VT_DISPATCH with a null pointer; only objects wrapping an IDispatch
    // can be passed, and the AddRef gives the variant its own reference.
    if (*object) {
      const auto* holder = dynamic_cast<const DispatchHolder*>(object->get());
      if (holder == nullptr) {
        throw AutomationError(13, "Automation",
                              "Type mismatch: the object cannot be passed to another program");
      }
      V_DISPATCH(&out) = holder->dispatch();
      V_DISPATCH(&out)->AddRef();
    }
  }
}

// Arrays become string lists, empty and null keep their meaning, objects are wrapped through
// IDispatch, listed scalars take their nearest AutoType, and anything else is tried as a double
// and then as text before error 13 is thrown.
AutoValue FromVariant(const VARIANT& in) {
  const VARIANT& v = Deref(in);
  const VARTYPE type = V_VT(&v);
  if (type & VT_ARRAY) {
    // A by-reference array holds a pointer to the SAFEARRAY pointer, hence the extra dereference.
    return FromArray((type & VT_BYREF) ? *V_ARRAYREF(&v) : V_ARRAY(&v));
  }
  switch (type & ~VT_BYREF) {
    case VT_EMPTY:
      return std::monostate{};
    case VT_NULL:
      return AutoNull{};
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      IUnknown* unknown = (type & VT_BYREF) ? *V_UNKNOWNREF(&v) : V_UNKNOWN(&v);
      if (unknown == nullptr) return std::shared_ptr<AutoObject>();
      IDispatch* dispatch = nullptr;
      if (FAILED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) {
        throw AutomationError(13, "Automation", "Type mismatch: the object has no IDispatch");
      }
      return WrapDispatch(dispatch);
    }
    default:
      break;
  }
  // Everything else through the system's own conversions.
  static constexpr struct {
    VARTYPE vt;
    AutoType as;
  } kScalars[] = {
      {VT_BOOL, AutoType::kBool}, {VT_I2, AutoType::kInt16},    {VT_I1, AutoType::kInt16},
      {VT_UI1, AutoType::kInt16}, {VT_I4, AutoType::kInt32},    {VT_UI2, AutoType::kInt32},
      {VT_INT, AutoType::kInt32}, {VT_ERROR, AutoType::kInt32}, {VT_BSTR, AutoType::kString}};
  // Unsigned and narrow types go to a signed type that holds all their values: VT_UI1 (0 to 255)
  // and VT_I1 to Int16, VT_UI2 (0 to 65535) to Int32.
  for (const auto& scalar : kScalars) {
    if ((type & ~VT_BYREF) == scalar.vt) {
      AutoValue out;
      if (SUCCEEDED(Coerce(v, scalar.as, out))) return out;
    }
  }
  // Types missing from the table, or a listed conversion that failed, fall back to double and then
  // text; a VT_DATE value, for one, comes out as a double.
  AutoValue out;
  if (SUCCEEDED(Coerce(v, AutoType::kDouble, out))) return out;
  if (SUCCEEDED(Coerce(v, AutoType::kString, out))) return out;
  throw AutomationError(13, "Automation", "Type mismatch: a value of an unknown type");
}

// Converts a variant to the AutoType asked for and reports failure as an HRESULT instead of
// throwing: kVariant, kObject and kStringArray go through FromVariant with its exceptions mapped
// to DISP_E_TYPEMISMATCH, and the scalar types go through VariantChangeType.
HRESULT Coerce(const VARIANT& in, AutoType type, AutoValue& out) {
  const VARIANT& v = Deref(in);
  switch (type) {
    case AutoType::kVariant:
      try {
        out = FromVariant(v);
      } catch (const AutomationError&) {
        return DISP_E_TYPEMISMATCH;
      }
      return S_OK;
    case AutoType::kObject: {
      const VARTYPE base = V_VT(&v) & ~VT_BYREF;
      // Empty and null both count as a null object reference.
      if (base == VT_EMPTY || base == VT_NULL) {
        out = std::shared_ptr<AutoObject>();
        return S_OK;
      }
      if (base != VT_DISPATCH && base != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
      try {
        out = FromVariant(v);
      } catch (const AutomationError&) {
        return DISP_E_TYPEMISMATCH;
      }
      return S_OK;
    }
    case AutoType::kStringArray:
      if (!(V_VT(&v) & VT_ARRAY)) return DISP_E_TYPEMISMATCH;
      try {
        out = FromVariant(v);
      } catch (const AutomationError&) {
        return DISP_E_TYPEMISMATCH;
      }
      return S_OK;
    default:
      break;
  }
  static constexpr VARTYPE kTargets[] = {VT_EMPTY, VT_BSTR, VT_I2, VT_I4, VT_R8, VT_BOOL};
  // The AutoType's numeric value indexes kTargets, so this table's order has to follow that
  // enumeration's order.
  const VARTYPE target = kTargets[static_cast<int>(type)];
  ScopedVariant converted;
  const HRESULT hr = VariantChangeType(&converted.v, const_cast<VARIANT*>(&v), 0, target);
  // Overflow is kept distinct: 40000 asked for as kInt16, whose range is -32768 to 32767, gives
  // DISP_E_OVERFLOW; every other failure reports a type mismatch.
  if (FAILED(hr)) return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
  switch (type) {
    case AutoType::kString:
      out = FromBstr(V_BSTR(&converted.v));
      break;
    case AutoType::kInt16:
      out = static_cast<std::int16_t>(V_I2(&converted.v));
      break;
    case AutoType::kInt32:
      out = static_cast<std::int32_t>(V_I4(&converted.v));
      break;
    case AutoType::kDouble:
      out = V_R8(&converted.v);
      break;
    case AutoType::kBool:
      // Any nonzero VARIANT_BOOL counts as true, not only VARIANT_TRUE.
      out = V_BOOL(&converted.v) != VARIANT_FALSE;
      break;
    default:
      return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

// Stores a value back into a by-reference argument; a by-value target is left untouched, as its
// caller would never see a change.
void WriteBack(const AutoValue& value, VARIANT& target) {
  if (!(V_VT(&target) & VT_BYREF)) return;
  ScopedVariant fresh;
  ToVariant(value, fresh.v);
  // A Variant reference takes the fresh value with its own type, after its old contents are
  // cleared.
  if (V_VT(&target) == (VT_BYREF | VT_VARIANT)) {
    VariantClear(V_VARIANTREF(&target));
    VariantCopy(V_VARIANTREF(&target), &fresh.v);
    return;
  }
  const VARTYPE base = V_VT(&target) & ~VT_BYREF;
  ScopedVariant typed;
  // A value the target's type cannot hold is dropped, so the caller keeps its old value.
  if (FAILED(VariantChangeType(&typed.v, &fresh.v, 0, base))) return;
  switch (base) {
    case VT_BSTR:
      // The caller's old string is freed before the converted one takes its place.
      SysFreeString(*V_BSTRREF(&target));
      *V_BSTRREF(&target) = V_BSTR(&typed.v);
      V_VT(&typed.v) = VT_EMPTY;  // handed over
      break;
    case VT_BOOL:
      *V_BOOLREF(&target) = V_BOOL(&typed.v);
      break;
    case VT_I2:
      *V_I2REF(&target) = V_I2(&typed.v);
      break;
    case VT_I4:
      *V_I4REF(&target) = V_I4(&typed.v);
      break;
    case VT_R8:
      *V_R8REF(&target) = V_R8(&typed.v);
      break;
    default:
      break;
  }
}

}  // namespace platform::win32
