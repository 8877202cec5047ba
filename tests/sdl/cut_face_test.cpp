// The face the Windows and browser builds ship, cut down to the game's own
// characters (tools/cut_font.py): every text the game can draw must find
// its glyphs in it, and it must not carry the name of the face it was cut
// from, as that face's licence asks of a derived font.
//
// The texts are read from the game's source, every string literal of every
// file of its folders, as the compiler reads them (escapes decoded, comments
// and character literals skipped): a text that is never drawn in a test is
// checked all the same. What a format can add counts too: a conversion of a
// number draws digits and a sign.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

#ifdef SKORVEL_CUT_FACE
constexpr const char* kCutFace = SKORVEL_CUT_FACE;
#else
constexpr const char* kCutFace = nullptr;
#endif

struct Literal {
  std::string where;  // file:line
  std::string bytes;  // UTF-8, as the compiler stores it
};

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The code points of UTF-8 text; a broken sequence reads as U+FFFD, which no
// cut holds, so that it fails loudly.
std::vector<uint32_t> CodePoints(const std::string& text) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int length = b < 0x80         ? 1
                       : (b >> 5) == 6  ? 2
                       : (b >> 4) == 14 ? 3
                       : (b >> 3) == 30 ? 4
                                        : 0;
    if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    uint32_t c = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(c);
    i += static_cast<size_t>(length);
  }
  return out;
}

// Decodes the escape at text[i] (after the backslash) into `out`; returns
// the index after it.
size_t Escape(const std::string& text, size_t i, std::string& out) {
  const char e = text[i];
  const auto digits = [&](size_t from, size_t most, int base) {
    size_t end = from;
    while (end < text.size() && end - from < most &&
           (base == 16 ? std::isxdigit(static_cast<unsigned char>(text[end])) != 0
                       : text[end] >= '0' && text[end] <= '7')) {
      ++end;
    }
    return end;
  };
  if (e == 'u' || e == 'U') {
    const size_t end = digits(i + 1, e == 'u' ? 4 : 8, 16);
    AppendUtf8(out,
               static_cast<uint32_t>(std::stoul(text.substr(i + 1, end - i - 1), nullptr, 16)));
    return end;
  }
  if (e == 'x') {
    const size_t end = digits(i + 1, 8, 16);
    out += static_cast<char>(std::stoul(text.substr(i + 1, end - i - 1), nullptr, 16));
    return end;
  }
  if (e >= '0' && e <= '7') {
    const size_t end = digits(i, 3, 8);
    out += static_cast<char>(std::stoul(text.substr(i, end - i), nullptr, 8));
    return end;
  }
  static const std::string from = "ntrabfv", to = "\n\t\r\a\b\f\v";
  const size_t simple = from.find(e);
  out += simple != std::string::npos ? to[simple] : e;  // \\ \" \' \?
  return i + 1;
}

// Every string literal of a C++ file.
std::vector<Literal> Literals(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<Literal> out;
  int line = 1;
  const auto where = [&] { return file.filename().string() + ":" + std::to_string(line); };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (text.compare(i, 2, "//") == 0) {
      i = text.find('\n', i);
      i = i == std::string::npos ? text.size() : i;
    } else if (text.compare(i, 2, "/*") == 0) {
      const size_t end = std::min(text.find("*/", i + 2), text.size());
      line += static_cast<int>(std::count(text.begin() + static_cast<long>(i),
                                          text.begin() + static_cast<long>(end), '\n'));
      i = end + 2;
    } else if (c == '\'' && i > 0 && std::isalnum(static_cast<unsigned char>(text[i - 1])) != 0 &&
               std::isdigit(static_cast<unsigned char>(text[i + 1])) != 0) {
      ++i;  // a digit separator: 100'000
    } else if (c == '"' && i > 0 && text[i - 1] == 'R') {
      const size_t open = text.find('(', i);
      std::string close(1, ')');
      close += text.substr(i + 1, open - i - 1);
      close += '"';
      const size_t end = text.find(close, open);
      out.push_back({where(), text.substr(open + 1, end - open - 1)});
      line += static_cast<int>(std::count(out.back().bytes.begin(), out.back().bytes.end(), '\n'));
      i = end + close.size();
    } else if (c == '"' || c == '\'') {
      std::string bytes;
      size_t j = i + 1;
      while (j < text.size() && text[j] != c) {
        j = text[j] == '\\' ? Escape(text, j + 1, bytes) : (bytes += text[j], j + 1);
      }
      if (c == '"') out.push_back({where(), bytes});
      i = j + 1;
    } else {
      ++i;
    }
  }
  return out;
}

// What the printf conversions of a literal can add to it.
std::string ConversionOutput(const std::string& format) {
  std::string out;
  for (size_t i = format.find('%'); i != std::string::npos; i = format.find('%', i + 1)) {
    size_t j = format.find_first_not_of("-+ #0123456789.*hlLqjzt", i + 1);
    if (j == std::string::npos) break;
    switch (format[j]) {
      case 'd':
      case 'i':
      case 'u':
        out += "0123456789-";
        break;
      case 'x':
      case 'X':
        out += "0123456789abcdefABCDEF";
        break;
      case 'e':
      case 'f':
      case 'g':
        out += "0123456789-+.eEinfa";
        break;
      default:  // %s draws another literal; %% draws itself
        break;
    }
    i = j;
  }
  return out;
}

std::vector<Literal> GameLiterals() {
  std::vector<Literal> all;
  for (const char* folder : {"app", "state", "game", "render", "screens"}) {
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(fs::path(SKORVEL_SOURCE_DIR) / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      for (Literal& literal : Literals(entry.path())) {
        literal.bytes += ConversionOutput(literal.bytes);
        all.push_back(std::move(literal));
      }
    }
  }
  return all;
}

// The name table's records, each as (name ID, text); UTF-16 names narrowed
// to their low bytes, which is all the check below needs.
std::vector<std::pair<int, std::string>> Names(const std::vector<uint8_t>& face) {
  const auto u16 = [&](size_t at) { return face.at(at) << 8 | face.at(at + 1); };
  const auto u32 = [&](size_t at) { return static_cast<size_t>(u16(at)) << 16 | u16(at + 2); };
  std::vector<std::pair<int, std::string>> out;
  for (size_t t = 0; t < static_cast<size_t>(u16(4)); ++t) {
    const size_t record = 12 + 16 * t;
    if (face.at(record) != 'n' || face.at(record + 1) != 'a' || face.at(record + 2) != 'm' ||
        face.at(record + 3) != 'e') {
      continue;
    }
    const size_t table = u32(record + 8);
    const size_t strings = table + static_cast<size_t>(u16(table + 4));
    for (size_t n = 0; n < static_cast<size_t>(u16(table + 2)); ++n) {
      const size_t r = table + 6 + 12 * n;
      const bool wide = u16(r) == 0 || u16(r) == 3;
      const size_t at = strings + static_cast<size_t>(u16(r + 10));
      std::string text;
      for (size_t k = wide ? 1 : 0; k < static_cast<size_t>(u16(r + 8)); k += wide ? 2 : 1) {
        text += static_cast<char>(face.at(at + k));
      }
      out.emplace_back(u16(r + 6), text);
    }
  }
  return out;
}

class CutFace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kCutFace == nullptr) GTEST_SKIP() << "this build makes no cut face (no fonttools)";
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    font = TTF_OpenFont(kCutFace, 24);
    ASSERT_NE(font, nullptr) << kCutFace << ": " << TTF_GetError();
  }
  void TearDown() override {
    if (font != nullptr) TTF_CloseFont(font);
    if (TTF_WasInit() != 0) TTF_Quit();
  }
  TTF_Font* font = nullptr;
};

TEST_F(CutFace, HoldsEveryCharacterOfEveryTextTheGameCanDraw) {
  const std::vector<Literal> literals = GameLiterals();
  // The game's own texts are among them, in both scripts.
  const auto has = [&](const std::string& text) {
    return std::any_of(literals.begin(), literals.end(),
                       [&](const Literal& l) { return l.bytes.find(text) != std::string::npos; });
  };
  ASSERT_TRUE(has("PUSH Z BUTTON !"));
  ASSERT_TRUE(has("\u3000ゲームライブラリ"));
  ASSERT_TRUE(has("CHAIN %d0123456789-"));

  std::set<uint32_t> checked;
  std::ostringstream missing;
  for (const Literal& literal : literals) {
    for (const uint32_t c : CodePoints(literal.bytes)) {
      if (c < 0x20 || !checked.insert(c).second) continue;
      if (TTF_GlyphIsProvided32(font, c) == 0) {
        missing << " U+" << std::hex << std::uppercase << c << std::dec << " (" << literal.where
                << ")";
      }
    }
  }
  EXPECT_EQ(missing.str(), "") << "characters of the game's texts missing from the cut face";
}

TEST_F(CutFace, CarriesANameOfItsOwn) {
  const std::string path = kCutFace;
  std::string file = fs::path(path).filename().string();
  std::transform(file.begin(), file.end(), file.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  EXPECT_EQ(file.find("ipa"), std::string::npos) << file;

  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> face{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  const auto names = Names(face);
  ASSERT_FALSE(names.empty());
  int named = 0;
  for (const auto& [id, text] : names) {
    // The font's names; the copyright notice (0) and the licence's address
    // (13, 14) name the original's owner and licence, as they must.
    if (id != 1 && id != 3 && id != 4 && id != 6 && !(id >= 16 && id <= 21)) continue;
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(lower.find("ipa"), std::string::npos) << "name " << id << ": " << text;
    named += id == 1 || id == 4 || id == 6 ? 1 : 0;
  }
  EXPECT_GE(named, 3) << "the family, full and PostScript names";
  EXPECT_STREQ(TTF_FontFaceFamilyName(font), "Skorvel Gothic");
}

}  // namespace
