// What the on-disk caches (rendered sounds, rasterised pictures) share: the
// cache folder, the hash their keys are made of, and writing a file whole
// under a temporary name and renaming it, so processes sharing the folder
// never read half a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace engine::cachefiles {

inline constexpr uint64_t kHashStart = 14695981039346656037ull;

// 64-bit FNV-1a of the bytes, continuing from h.
uint64_t Hash(uint64_t h, std::string_view bytes);
// The key as 16 hexadecimal digits (a file name part).
std::string Hex(uint64_t key);

// $XDG_CACHE_HOME/zupi/KIND, else $HOME/.cache/zupi/KIND; empty if neither is set.
std::filesystem::path Folder(const char* kind);

// Writes the file through `write` under a temporary name in its folder
// (created when missing) and renames it into place. Best effort: false when
// anything failed, and then nothing is left behind.
bool WriteWhole(const std::filesystem::path& file, const std::function<void(std::ostream&)>& write);

}  // namespace engine::cachefiles
