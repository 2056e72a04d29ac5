#pragma once
// Points and sizes of glyphs, in pixels.
namespace document {

struct TPoint {
    int x = 0, y = 0;
};

struct TSize {
    int Width = 0, Height = 0;
    bool operator==(const TSize&) const = default;
};

// Mouse cursors the glyphs ask for over a grabbed object.
enum class TCursorKind { Arrow, SizeNS, SizeWE, SizeNWSE, SizeNESW, Drag };

}  // namespace document
