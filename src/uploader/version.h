#pragma once
namespace uploader {
inline constexpr const char* kProgramName = "Skyferry";
inline constexpr const char* kVersionText = "1.30";
// What the windows show as the version.
inline constexpr const char* kVersionLabel = "version3.05";
// The maker's web page, offered by "ﾊﾞｰｼﾞｮﾝ情報" (the same page the editor offers
// when the uploader is missing).
inline constexpr const char* kHomePage = "https://www.vortane.jp/skyferry/";
}  // namespace uploader
