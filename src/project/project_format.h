#pragma once
// Constants and small helpers of the project file layout.
#include <string>
#include <string_view>

#include "project/byte_stream.h"
#include "project/project_options.h"

namespace project {

inline constexpr std::string_view kSignature240 = "PGJ2.40";
constexpr size_t kSignatureSize = 7;
constexpr size_t kHeaderSize = 11;  // signature and NextId

// The version a 7-byte signature names: "PGJ2.40" -> 240. `current` tells
// whether the signature has the form of the current format (letters,
// digit, point, digits); otherwise the older reading of characters 4, 6
// and 7 applies (0 when they are not digits).
int SignatureVersion(std::string_view signature, bool& current);

// Exactly `size` bytes from the source (fewer only at its end).
std::string PullExact(TByteSource& source, size_t size);

std::string ScratchPath(const TProjectOptions& options);

}  // namespace project
