/*
 * Copies text or a figure to the Windows clipboard and reads text back. Each call opens the
 * clipboard, fills or reads it, and closes it again. Global and Put hand memory to the clipboard
 * and free it themselves only when SetClipboardData refuses it.
 */
#include "windows/clipboard.h"

#include <cstring>
#include <vector>

#include "image/print_png.h"

namespace {

// Memory the clipboard takes over once it holds it.
HGLOBAL Global(const void* bytes, std::size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!memory) return nullptr;
  std::memcpy(GlobalLock(memory), bytes, size);
  GlobalUnlock(memory);
  return memory;
}

bool Put(UINT format, HGLOBAL memory) {
  if (memory && SetClipboardData(format, memory)) return true;
  if (memory) GlobalFree(memory);
  return false;
}

std::vector<char> Dib(const tavelune::RasterSurface& surface) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = surface.Width();
  // A negative height makes the DIB top-down, so the surface's rows are copied in their own order,
  // first row on top.
  header.biHeight = -surface.Height();
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  // Four bytes per pixel; for example, 512 by 512 gives 1,048,576 bytes after the header.
  const std::size_t pixels = std::size_t(surface.Width()) * std::size_t(surface.Height()) * 4;
  std::vector<char> dib(sizeof header + pixels);
  std::memcpy(dib.data(), &header, sizeof header);
  std::memcpy(dib.data() + sizeof header, surface.Bits(), pixels);
  return dib;
}

}  // namespace

bool CopyText(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  // The size includes the terminating null that CF_UNICODETEXT expects.
  const bool put = Put(CF_UNICODETEXT, Global(text.c_str(), (text.size() + 1) * sizeof(wchar_t)));
  CloseClipboard();
  return put;
}

std::optional<std::wstring> PastedText(HWND owner) {
  if (!OpenClipboard(owner)) return std::nullopt;
  std::optional<std::wstring> text;
  if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(memory))) {
      // wcsnlen, bounded by the block's size, stops at the first null or at the end of the block,
      // whichever comes first.
      text = std::wstring(chars, wcsnlen(chars, GlobalSize(memory) / sizeof(wchar_t)));
      GlobalUnlock(memory);
    }
  }
  CloseClipboard();
  return text;
}

bool CopyFigure(HWND owner, const tavelune::RasterSurface& surface, const std::string& code) {
  const std::vector<char> dib = Dib(surface);
  const std::string png = tavelune::SurfacePngBytes(surface, code);
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  const bool put = Put(CF_DIB, Global(dib.data(), dib.size()));
  // The PNG, made with the code, is offered as well under the registered format "PNG", but only
  // the DIB's success decides the result.
  if (put && !png.empty()) Put(RegisterClipboardFormatW(L"PNG"), Global(png.data(), png.size()));
  CloseClipboard();
  return put;
}
