// Win32Registry: the Windows registry behind the Registry calls. The status
// codes are Windows' own, which the seam's codes copy.
#pragma once

#include <map>
#include <string>

#include "platform/registry.h"

namespace platform {

class Win32Registry : public Registry {
 public:
  Win32Registry() = default;
  ~Win32Registry() override;  // closes the keys left open
  Win32Registry(const Win32Registry&) = delete;
  Win32Registry& operator=(const Win32Registry&) = delete;

  RegStatus OpenKey(RegKey parent, const std::string& subkey, std::uint32_t access,
                    RegKey* result) override;
  RegStatus CreateKey(RegKey parent, const std::string& subkey, std::uint32_t access,
                      RegKey* result) override;
  RegStatus CloseKey(RegKey key) override;
  RegStatus QueryValue(RegKey key, const std::string& name, std::uint32_t* type, char* data,
                       std::uint32_t* size) override;
  RegStatus QueryDefaultValue(RegKey key, const std::string& subkey, char* data,
                              std::uint32_t* size) override;
  RegStatus SetValue(RegKey key, const std::string& name, std::uint32_t type, const char* data,
                     std::uint32_t size) override;
  RegStatus DeleteValue(RegKey key, const std::string& name) override;
  RegStatus DeleteKey(RegKey key, const std::string& subkey) override;
  RegStatus EnumKey(RegKey key, std::uint32_t index, char* name, std::uint32_t* name_size) override;
  RegStatus EnumValue(RegKey key, std::uint32_t index, char* name, std::uint32_t* name_size,
                      std::uint32_t* type, char* data, std::uint32_t* data_size) override;

 private:
  // The system's key of a handle or root; nullptr when there is none.
  void* Resolve(RegKey key) const;
  RegKey Remember(void* key);

  std::map<RegKey, void*> open_;  // our handles -> the system's keys
  RegKey next_handle_ = 0x100;
};

}  // namespace platform
