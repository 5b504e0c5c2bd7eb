/*
 * Turns a figure, a 64-bit random-source state and four ±1 directions, into an 18-character code
 * and back. Encoding packs a version nibble and a direction nibble into one byte and the state,
 * big-endian, into eight more. It appends a CRC-16 of those nine bytes and reads the 88 bits off
 * five at a time into 18 symbols, the last two bits zero. Decoding drops dashes and spaces, maps
 * each typed character to a symbol and rebuilds the bytes. It refuses a code for a wrong length,
 * an unknown character, nonzero padding, a CRC mismatch or another version.
 */
#include "figure/figure_code.h"

#include <array>


namespace tavelune {
namespace {

// A symbol's value is its index: '0' is 0 and 'Z' is 31.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::uint8_t kVersion = 1;
constexpr int kPayloadBytes = 9;  // version and directions, then the state, big-endian
constexpr int kBytes = kPayloadBytes + 2;
constexpr int kBits = 5 * static_cast<int>(kFigureCodeLength);  // the last two are zero
// 18 symbols hold 90 bits for the 88 of the bytes; fewer than 5 spare bits means no symbol is all
// padding.
static_assert(kBits >= 8 * kBytes && kBits - 8 * kBytes < 5);

using Bytes = std::array<std::uint8_t, kBytes>;

// CRC-16/CCITT-FALSE. It detects every error burst of up to 16 bits, and one changed
// character changes at most 5 consecutive bits.
std::uint16_t Crc16(const std::uint8_t* data, int n) {
  // Starts at 0xffff, takes each byte high bit first and applies no final XOR.
  std::uint16_t crc = 0xffff;
  for (int i = 0; i < n; ++i) {
    crc ^= static_cast<std::uint16_t>(data[i] << 8);
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

// Bit i counts from the high bit of byte 0; past the 88 real bits it gives 0, which fills the last
// symbol's two low bits.
int Bit(const Bytes& bytes, int i) { return i < 8 * kBytes ? (bytes[i / 8] >> (7 - i % 8)) & 1 : 0; }


// The symbol a typed character stands for, as Crockford's base 32 reads it; -1 for none.
int SymbolOf(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // U is left as it is and, being absent from the alphabet, gives -1.
  if (c == 'I' || c == 'L') c = '1';
  if (c == 'O') c = '0';
  const std::size_t symbol = kAlphabet.find(c);
  return symbol == std::string_view::npos ? -1 : static_cast<int>(symbol);
}

bool IsSeparator(char c) { return c == '-' || c == ' '; }

std::optional<CodedFigure> Refuse(CodeFault why, CodeFault* fault) {
  if (fault) *fault = why;
  return std::nullopt;
}

}  // namespace

std::uint8_t DirectionBits(const Directions& d) {
  // Any value not above 0 encodes as 0 and decodes as -1; for example {1, -1, 1, -1} gives 0b1010.
  return static_cast<std::uint8_t>((d.fre > 0) << 3 | (d.fgr > 0) << 2 | (d.fbl > 0) << 1 | (d.fr > 0));
}

Directions DirectionsOfBits(std::uint8_t bits) {
  auto of = [bits](int shift) { return static_cast<std::int16_t>((bits >> shift) & 1 ? 1 : -1); };
  return {of(3), of(2), of(1), of(0)};
}

std::string EncodeFigure(const CodedFigure& figure) {
  Bytes bytes{};
  // Version 1 in the high nibble and the directions in the low nibble: all +1 gives 0x1F.
  bytes[0] = static_cast<std::uint8_t>(kVersion << 4 | DirectionBits(figure.directions));
  for (int i = 0; i < 8; ++i) bytes[1 + i] = static_cast<std::uint8_t>(figure.state >> (56 - 8 * i));
  const std::uint16_t crc = Crc16(bytes.data(), kPayloadBytes);
  bytes[kPayloadBytes] = static_cast<std::uint8_t>(crc >> 8);
  bytes[kPayloadBytes + 1] = static_cast<std::uint8_t>(crc);
  std::string code;
  for (int c = 0; c < kBits; c += 5) {
    int symbol = 0;
    for (int i = 0; i < 5; ++i) symbol = symbol << 1 | Bit(bytes, c + i);
    code += kAlphabet[symbol];
  }
  return code;
}

std::optional<CodedFigure> DecodeFigure(std::string_view typed, CodeFault* fault) {
  std::string code;
  for (const char c : typed) {
    if (!IsSeparator(c)) code += c;
  }
  if (code.size() != kFigureCodeLength) return Refuse(CodeFault::kLength, fault);
  std::array<int, kFigureCodeLength> symbols{};
  for (std::size_t c = 0; c < code.size(); ++c) {
    if ((symbols[c] = SymbolOf(code[c])) < 0) return Refuse(CodeFault::kCharacter, fault);
  }
  Bytes bytes{};
  for (std::size_t c = 0; c < code.size(); ++c) {
    for (int i = 0; i < 5; ++i) {
      const int at = static_cast<int>(5 * c) + i;
      const int bit = (symbols[c] >> (4 - i)) & 1;
      // Bits 88 and 89 are padding; a mistyped last character can set them, and that is refused as
      // a failed check.
      if (at >= 8 * kBytes) {
        if (bit) return Refuse(CodeFault::kCheck, fault);  // the padding must be zero
        continue;
      }
      bytes[at / 8] = static_cast<std::uint8_t>(bytes[at / 8] | bit << (7 - at % 8));
    }
  }
  const std::uint16_t crc = Crc16(bytes.data(), kPayloadBytes);
  // Both CRC bytes and the version must agree; a code of another version is refused as kCheck.
  if (bytes[kPayloadBytes] != (crc >> 8) || bytes[kPayloadBytes + 1] != (crc & 0xff) || bytes[0] >> 4 != kVersion) {
    return Refuse(CodeFault::kCheck, fault);
  }
  CodedFigure figure;
  figure.directions = DirectionsOfBits(bytes[0] & 0x0f);
  for (int i = 0; i < 8; ++i) figure.state = figure.state << 8 | bytes[1 + i];
  if (fault) *fault = CodeFault::kNone;
  return figure;
}

std::string CodedFigure::Code() const { return EncodeFigure(*this); }

std::unique_ptr<RandomSource> CodedFigure::Random() const {
  return std::make_unique<Pcg32Source>(state, Pcg32Source::kDefaultStream);
}

std::optional<CodedFigure> FigureAt(const RandomSource& random, const Directions& directions) {
  const auto* pcg = dynamic_cast<const Pcg32Source*>(&random);
  // Only a PCG32 source on its default stream has a code, because Random rebuilds sources on that
  // stream.
  if (pcg == nullptr || pcg->Stream() != Pcg32Source::kDefaultStream) return std::nullopt;
  return CodedFigure{pcg->State(), directions};
}

}  // namespace tavelune
