#include "typed_name.h"

#include <istream>
#include <locale>
#include <streambuf>

namespace {

// The bytes 10xxxxxx continue a UTF-8 character, as many of them as its
// first byte announces; every other byte starts one.
constexpr bool continuesCharacter(unsigned char byte) { return (byte & 0xC0) == 0x80; }

void readNameCharacters(std::streambuf& sb, const std::ctype<char>& ctype, TypedName& name,
                        std::ios_base::iostate& state) {
  using Traits = std::char_traits<char>;
  int continuations_left = 0;  // further bytes the current character may take
  bool keeping = false;        // the current character is in the kept part
  for (Traits::int_type c = sb.sgetc();; c = sb.snextc()) {
    if (Traits::eq_int_type(c, Traits::eof())) {
      state |= std::ios_base::eofbit;
      return;
    }
    const char ch = Traits::to_char_type(c);
    if (ctype.is(std::ctype_base::space, ch)) return;
    const auto byte = static_cast<unsigned char>(ch);
    if (continuesCharacter(byte) && continuations_left > 0) {
      --continuations_left;
    } else {
      ++name.characters;
      continuations_left = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
      keeping = name.kept.size() < kKeptNameBytes;
    }
    if (keeping) name.kept.push_back(ch);
  }
}

}  // namespace

TypedName readTypedName(std::istream& in) {
  TypedName name;
  const std::istream::sentry usable(in);
  if (!usable) return name;
  std::ios_base::iostate state = std::ios_base::goodbit;
  try {
    readNameCharacters(*in.rdbuf(), std::use_facet<std::ctype<char>>(in.getloc()), name, state);
  } catch (...) {
    state |= std::ios_base::badbit;
  }
  if (name.characters == 0) state |= std::ios_base::failbit;
  in.setstate(state);
  return name;
}
