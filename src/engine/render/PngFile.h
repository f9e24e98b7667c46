#pragma once

#include <filesystem>
#include <string>

#include "engine/render/Bitmap.h"

namespace Engine::Render {

// Writes an RGB or RGBA bitmap as a PNG; false with `error` when it cannot.
bool WritePng(const Bitmap& image, const std::filesystem::path& path, std::string& error);
// Reads a PNG as RGB; empty with `error` when it cannot.
Bitmap ReadPng(const std::filesystem::path& path, std::string& error);

}  // namespace Engine::Render
