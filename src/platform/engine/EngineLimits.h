#pragma once

// The limits of the engine, which every part of it that reads a file or
// runs a statement keeps.
namespace engine {

// The longest text or record the engine writes or reads, in bytes: far
// above what a dictionary entry holds or a lookup's patterns take, and far
// below what would strain the program's memory. A statement that would
// read or compute a longer one, or a file that stores one, is refused.
constexpr int kMaxValueBytes = 1 << 20;

} // namespace engine
