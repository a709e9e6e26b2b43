#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

/// The member names of an enumeration. Specialise with
///   static constexpr std::pair<E, std::string_view> kMembers[] = {{E::A, "A"}, ...};
/// next to the enumeration; content and text forms go through it.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = requires { EnumNames<E>::kMembers; };

/// The member's name, or "" for a value without one.
template <NamedEnum E>
constexpr std::string_view EnumName(E value) {
    for (const auto& [member, name] : EnumNames<E>::kMembers)
        if (member == value) return name;
    return {};
}

/// The member with that exact name.
template <NamedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& [member, memberName] : EnumNames<E>::kMembers)
        if (memberName == name) return member;
    return std::nullopt;
}

template <NamedEnum E>
std::string EnumMemberList() {
    std::string list;
    for (const auto& [member, name] : EnumNames<E>::kMembers) {
        if (!list.empty()) list += ", ";
        list += name;
    }
    return list;
}

}  // namespace engine
