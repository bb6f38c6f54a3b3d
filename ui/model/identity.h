#pragma once

// Who the product is, as every generated file, title bar and document names it.
namespace veilcast::identity {

inline constexpr const char *kPackageName = "veilcast";
inline constexpr const char *kVersion = "1.17.0";
inline constexpr const char *kVersionBadge = "v1.17.0";
inline constexpr const char *kFullName = "Veilcast Studio v1.17.0";
inline constexpr const char *kWindowTitle = "Veilcast Studio";
inline constexpr const char *kPageTitle = "Veilcast - Smart Video & Audio Censorship Studio";
inline constexpr const char *kApplicationId = "studio.veilcast.desktop";
inline constexpr const char *kWebAddress = "https://veilcast.studio";
inline constexpr const char *kSchemaUrl = "https://veilcast.studio/schema/v1.json";

} // namespace veilcast::identity
