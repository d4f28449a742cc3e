#pragma once

// std::string as the host library's interface names it. On the GNU builds it is
// the C++ library's own; in the host's ABI, where that library's headers are
// not at hand, it is host_std::HostString under the name the host's compiler
// decorates PlotNumeric's argument with:
// std::basic_string<char, std::char_traits<char>, std::allocator<char>>.

#if defined(_MSC_VER)

#include "host/HostString.h"

namespace std {
template <class Char>
struct char_traits;
template <>
struct char_traits<char> {};
template <class T>
class allocator;
template <>
class allocator<char> {};
template <class Char, class Traits = char_traits<Char>, class Allocator = allocator<Char>>
class basic_string;
template <>
class basic_string<char, char_traits<char>, allocator<char>> : public host_std::HostString {
public:
    using HostString::HostString;
};
using string = basic_string<char>;
}  // namespace std

static_assert(sizeof(std::string) == 32);

#else

#include <string>

#endif
