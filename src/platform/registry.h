// The registry as Quillon's configuration store sees it: the handful of
// calls of the Windows registry API it needs, with the same status codes,
// so that the registry key class is written once for every platform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

using RegKey = std::uint32_t;  // an open key; 0 is "no key"
using RegStatus = long;        // 0 on success, a Windows error code otherwise

inline constexpr RegKey kHkeyClassesRoot = 0x80000000u;
inline constexpr RegKey kHkeyLocalMachine = 0x80000002u;

inline constexpr RegStatus kRegSuccess = 0;
inline constexpr RegStatus kRegFileNotFound = 2;
inline constexpr RegStatus kRegAccessDenied = 5;
inline constexpr RegStatus kRegInvalidHandle = 6;
inline constexpr RegStatus kRegInvalidParameter = 87;
inline constexpr RegStatus kRegMoreData = 234;
inline constexpr RegStatus kRegNoMoreItems = 259;
inline constexpr RegStatus kRegBadDatabase = 1009;  // the store cannot be read
inline constexpr RegStatus kRegKeyDeleted = 1018;   // the open key was deleted
inline constexpr RegStatus kRegNoResources = 1450;  // the store would grow past its limit

inline constexpr std::uint32_t kKeyReadWrite = 0x2001F;  // KEY_READ | KEY_WRITE

enum RegType : std::uint32_t {
  kRegNone = 0,
  kRegSz = 1,
  kRegExpandSz = 2,
  kRegBinary = 3,
  kRegDword = 4,
  kRegMultiSz = 7,
  kRegQword = 11,
};

// Buffers follow the Windows convention: `*size` holds the capacity on the
// way in and the size of the data (names: without their NUL) on the way out.
// A buffer that is too small gives kRegMoreData.
class Registry {
 public:
  virtual ~Registry() = default;

  virtual RegStatus OpenKey(RegKey parent, const std::string& subkey, std::uint32_t access,
                            RegKey* result) = 0;
  virtual RegStatus CreateKey(RegKey parent, const std::string& subkey, std::uint32_t access,
                              RegKey* result) = 0;
  virtual RegStatus CloseKey(RegKey key) = 0;

  // Reads a value's type and raw data (text values include their NUL).
  virtual RegStatus QueryValue(RegKey key, const std::string& name, std::uint32_t* type, char* data,
                               std::uint32_t* size) = 0;
  // Reads the default value of `subkey` as text (RegQueryValueA).
  virtual RegStatus QueryDefaultValue(RegKey key, const std::string& subkey, char* data,
                                      std::uint32_t* size) = 0;
  virtual RegStatus SetValue(RegKey key, const std::string& name, std::uint32_t type,
                             const char* data, std::uint32_t size) = 0;
  virtual RegStatus DeleteValue(RegKey key, const std::string& name) = 0;
  // Deletes a subkey that has no subkeys of its own.
  virtual RegStatus DeleteKey(RegKey key, const std::string& subkey) = 0;

  // Enumeration by index, in a stable order.
  virtual RegStatus EnumKey(RegKey key, std::uint32_t index, char* name,
                            std::uint32_t* name_size) = 0;
  virtual RegStatus EnumValue(RegKey key, std::uint32_t index, char* name, std::uint32_t* name_size,
                              std::uint32_t* type, char* data, std::uint32_t* data_size) = 0;

  // For messages to the operator: where the registry is kept ("" when it
  // has no file of its own), and why it cannot be read or why the last
  // change was not saved ("" when neither happened).
  virtual std::string Location() const { return ""; }
  virtual std::string Problem() const { return ""; }
};

}  // namespace platform
