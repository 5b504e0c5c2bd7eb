#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "figure/directions.h"
#include "runtime/random_source.h"

namespace tavelune {

// The key under which a kept file (a PNG's text chunk, a video's metadata) carries its
// figure's code.
inline constexpr char kFigureCodeKey[] = "tavelune:figure";

// A figure code: eighteen letters and digits that hold everything needed to paint one
// figure again, the random source's state at the figure's start and the four directions.
// Crockford's base-32 alphabet (no I, L, O or U, so nothing reads as another character)
// over a version, the directions, the state and a CRC-16 of them: a code with any one
// character changed, or cut short, is refused. A code is read as people type it: in either
// case, with I and L read as 1, O as 0, and dashes and spaces between groups passed over.
// The format is a promise: a code once given paints the same figure in every later version.
inline constexpr std::size_t kFigureCodeLength = 18;

// A figure, named: the state of the random source (PCG32 on its default stream) once the
// figure has reseeded it, and the directions the figure starts from.
struct CodedFigure {
  std::uint64_t state = 0;
  Directions directions;

  std::string Code() const;
  // A source at the figure's start: it gives the figure's draws.
  std::unique_ptr<RandomSource> Random() const;
  friend bool operator==(const CodedFigure&, const CodedFigure&) = default;
};

// Why a code was refused.
enum class CodeFault {
  kNone,
  kLength,     // not 18 characters, once dashes and spaces are passed over
  kCharacter,  // a character that is not in the alphabet
  kCheck,      // the characters do not agree with their check: mistyped, or not a code
};

// The four directions as a code holds them: red, green, blue and the radius from bit 3 down,
// a 1 for +1.
std::uint8_t DirectionBits(const Directions& directions);
Directions DirectionsOfBits(std::uint8_t bits);

std::string EncodeFigure(const CodedFigure& figure);
std::optional<CodedFigure> DecodeFigure(std::string_view code, CodeFault* fault = nullptr);

// The figure that `random` begins from `directions`, where the source is the process's kind
// (PCG32 on its default stream); nothing for any other source, whose figure has no code.
std::optional<CodedFigure> FigureAt(const RandomSource& random, const Directions& directions);

}  // namespace tavelune
