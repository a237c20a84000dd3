// The load's lines on standard error about a system file it could not read
// whole: one line each, written before the load page waits for its key, so
// that a terminal shows it there; the screen's bytes stay as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "file_streams.h"
#include "matrix_market.h"
#include "number_read.h"

namespace app {

// Nothing but whitespace; read_error is the error that ended the input (0
// for its end).
void empty(const std::string& name, int read_error);
// The compressed text could not be inflated, for `reason`; `partial` when
// the part before it is shown with the rest 0, else the matrix is kept.
void compressionBroken(const std::string& name, std::string_view reason, bool partial);
// What stands where the order should, as the file has it.
void noOrder(const std::string& name, std::string_view text);
// [A | b] of `order` needs `needed` bytes (UINT64_MAX beyond 64 bits),
// and `room` can be had.
void tooLarge(const std::string& name, std::int64_t order, std::uint64_t needed,
              std::uint64_t room);
// A Matrix Market file whose banner line describes no matrix.
void badBanner(const std::string& name, std::string_view line);
// A Matrix Market file of `header` that holds no system, for `why`; the
// sizes are told when `sizes_known`. `partial` as for compressionBroken.
void marketRefused(const std::string& name, const MarketHeader& header, bool sizes_known,
                   std::string_view why, bool partial = false);
// The numbers stopped before `count`; place is where the stop's text
// stands, when the file can tell.
void numbersStopped(const std::string& name, const numtext::ReadStop& stop, std::uint64_t count,
                    std::optional<TextPlace> place, int read_error);

// Text from a file as a line shows it: at most `characters` characters of
// it (then "..."), each byte that is no printable UTF-8 character, or a
// control character, as \xNN, so that no byte of the file acts on the
// terminal.
std::string shown(std::string_view text, std::size_t characters);

}  // namespace app
