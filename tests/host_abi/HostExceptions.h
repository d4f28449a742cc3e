#pragma once

#include <new>

// The failures of the host's C++ library, declared as far as catching them by
// type needs: their names and bases, which the exception machinery matches.
// std::exception and std::bad_alloc come with <new>; the virtual functions of
// all of them, what() among them, are the host runtime's.
namespace std {
class logic_error : public exception {};
class length_error : public logic_error {};
class out_of_range : public logic_error {};
}  // namespace std
