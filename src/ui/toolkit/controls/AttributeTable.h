#pragma once
// The attribute tables of the controls: each class lists the attributes it
// reads, name → how the value is read into which member, and hands any
// other name to its base class. A new attribute is one line of its class's
// table. A value that cannot be read leaves the member as it was.
#include "ui/toolkit/skin/ImageValueForm.h"
#include "ui/toolkit/skin/ValueForms.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace toolkit::attributes {

template <typename Control>
struct Rule {
    std::wstring_view name;
    void (*apply)(Control& control, std::wstring_view value);
};

// Applies the rule of that name to control; false when rules has none.
template <typename Control, size_t N>
bool Apply(const Rule<Control> (&rules)[N], Control& control, std::wstring_view name, std::wstring_view value) {
    for (const Rule<Control>& rule : rules) {
        if (rule.name == name) {
            rule.apply(control, value);
            return true;
        }
    }
    return false;
}

template <typename>
struct MemberOf;
template <typename Class, typename Value>
struct MemberOf<Value Class::*> {
    using Owner = Class;
};
template <auto Member>
using OwnerOf = typename MemberOf<decltype(Member)>::Owner;

// What Parse reads (an optional), stored in the member.
template <auto Member, auto Parse>
void ReadInto(OwnerOf<Member>& control, std::wstring_view value) {
    if (const auto parsed = Parse(value)) control.*Member = *parsed;
}

// A length (ParseLength), held at zero or more.
template <auto Member>
void LengthInto(OwnerOf<Member>& control, std::wstring_view value) {
    if (const auto length = ParseLength(value)) control.*Member = std::max(*length, 0);
}

// "true" or not (ParseBool).
template <auto Member>
void FlagInto(OwnerOf<Member>& control, std::wstring_view value) {
    control.*Member = ParseBool(value);
}

// An image attribute (ParseImageValue).
template <auto Member>
void ImageInto(OwnerOf<Member>& control, std::wstring_view value) {
    control.*Member = ParseImageValue(value);
}

// The text as written.
template <auto Member>
void TextInto(OwnerOf<Member>& control, std::wstring_view value) {
    (control.*Member).assign(value);
}

}  // namespace toolkit::attributes
