// The product's name and version, as the program reports them.
#pragma once

namespace platform {

inline constexpr char kProductName[] = "Quillon";
inline constexpr int kVersionMajor = 6;
inline constexpr int kVersionMinor = 50;

}  // namespace platform
