#pragma once
namespace uploader {
inline constexpr const char* kProgramName = "Skyferry";
inline constexpr const char* kVersionText = "1.30";
}  // namespace uploader
