#pragma once
#include <type_traits>

// Tables and dictionaries move their elements by copying bytes (when they grow,
// close a gap or rehash), without running a constructor or destructor. That is
// sound only for types that hold no pointer into themselves: a type opts in by
// specialising GIsRelocatable (G_DECLARE_RELOCATABLE); trivially copyable types
// qualify by themselves. Self-referencing types such as std::string stay out and
// are refused at compile time.
template <class T>
struct GIsRelocatable : std::is_trivially_copyable<T> {};

#define G_DECLARE_RELOCATABLE(Type)                        \
    template <>                                            \
    struct GIsRelocatable<Type> : std::true_type {}

#define G_DECLARE_RELOCATABLE_TEMPLATE(Template)           \
    template <class... Args>                               \
    struct GIsRelocatable<Template<Args...>> : std::true_type {}
