#pragma once

#include "GRelocatable.h"

// Two values kept together, first then second: the element of tables that
// map one value to another (search-and-replace lists, registrations).
template <class First, class Second>
struct GPair {
    GPair() : first(), second() {}
    GPair(const First& a, const Second& b) : first(a), second(b) {}

    First first;
    Second second;
};

template <class First, class Second>
bool operator==(const GPair<First, Second>& a, const GPair<First, Second>& b)
{
    return a.first == b.first && a.second == b.second;
}

template <class First, class Second>
bool operator!=(const GPair<First, Second>& a, const GPair<First, Second>& b)
{
    return !(a == b);
}

// A pair moves as bytes exactly when both of its values do.
template <class First, class Second>
struct GIsRelocatable<GPair<First, Second>>
    : std::integral_constant<bool, GIsRelocatable<First>::value && GIsRelocatable<Second>::value> {};
