#include "typed_name.h"

#include <istream>
#include <locale>
#include <streambuf>

#include "utf8.h"

namespace app {

namespace {

using console::isUtf8Continuation;
using console::utf8SequenceLength;

void readNameCharacters(std::streambuf& sb, const std::ctype<char>& ctype, TypedName& name,
                        std::ios_base::iostate& state) {
  using Traits = std::char_traits<char>;
  std::size_t continuations_left = 0;  // further bytes the current character may take
  bool keeping = false;                // the current character is in the kept part
  for (Traits::int_type c = sb.sgetc();; c = sb.snextc()) {
    if (Traits::eq_int_type(c, Traits::eof())) {
      state |= std::ios_base::eofbit;
      return;
    }
    const char ch = Traits::to_char_type(c);
    if (ctype.is(std::ctype_base::space, ch)) return;
    const auto byte = static_cast<unsigned char>(ch);
    if (isUtf8Continuation(byte) && continuations_left > 0) {
      --continuations_left;
    } else {
      // A byte that starts no character is one of its own. The kept part
      // ends at the start of a character, never inside one.
      continuations_left = utf8SequenceLength(byte) > 1 ? utf8SequenceLength(byte) - 1 : 0;
      keeping = name.kept.size() < kKeptNameBytes;
    }
    ++name.bytes;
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
  if (name.bytes == 0) state |= std::ios_base::failbit;
  in.setstate(state);
  return name;
}

}  // namespace app
