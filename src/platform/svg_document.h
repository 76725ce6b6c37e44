// The SVG renderer under pictures (ui_picture.cpp): on the desktop librsvg and cairo, loaded
// when first needed; in a browser the browser's own SVG renderer. Pictures only see this.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/graphics_types.h"
#include "platform/math.h"

namespace engine::svg {

// A read document, ready to be drawn at any size.
class Document;
struct DocumentDeleter {
    void operator()(Document* document) const;
};
using DocumentPtr = std::unique_ptr<Document, DocumentDeleter>;

// Reads a document from its bytes; `file` (may be empty) is where relative references start.
// Null when it cannot be read (or the renderer is missing); otherwise `size` is its own size in
// pixels (its width and height, else its view box).
DocumentPtr Parse(const std::string& bytes, const std::string& file, Vec2& size);
// Draws the document stretched to width x height into straight RGBA, rows top to bottom; false
// when it cannot be drawn (now: a browser may still be reading it, and a later call may draw).
bool Draw(Document& document, Vec2 nativeSize, int width, int height, Bitmap& out);

// Whether the renderer has been loaded, and whether loading it failed (and why, once failed).
bool Loaded();
bool Failed();
const std::string& Failure();

// What the pixels of a document depend on besides its bytes and size (the renderer, its version
// and the fonts it was given): part of every cache key.
std::string& Fingerprint();
// Gives the renderer the fonts of a folder (and adds them to the fingerprint).
void AddFontFolder(const std::filesystem::path& folder);
// The font file the renderer uses for a family ("DejaVu Sans"), bold or not; empty when the
// family is not there.
std::string FontFileFor(const std::string& family, bool bold);
// The whole file; false when it cannot be read.
bool ReadFile(const std::string& file, std::string& bytes);

}  // namespace engine::svg
