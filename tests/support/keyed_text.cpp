/*
 * Keeps a definition text as ordered groups and keys and turns it into text only in str(). The
 * editing calls return the object, so they can be chained.
 */
#include "tests/support/keyed_text.h"

#include "services/core/util.h"
#include "tests/support/def_text.h"

KeyedText::Group* KeyedText::Find(std::string_view name) {
    for (Group& g : groups_) {
        // The first group of a name wins, so Set never reaches a later duplicate.
        if (StrEqualI(g.name, name)) return &g;
    }
    return nullptr;
}

KeyedText& KeyedText::Set(std::string_view group, std::string_view key, std::string_view value) {
    Group* g = Find(group);
    if (!g) {
        groups_.push_back({std::string(group), {}});
        // Find gave null, so the pointer is taken afresh from the element just added.
        g = &groups_.back();
    }
    for (auto& kv : g->keys) {
        if (StrEqualI(kv.first, key)) {
            kv.second = value;
            return *this;
        }
    }
    g->keys.emplace_back(key, value);
    return *this;
}

KeyedText& KeyedText::Remove(std::string_view group, std::string_view key) {
    if (Group* g = Find(group)) {
        // The group stays even when its last key goes, and str() still writes it.
        std::erase_if(g->keys, [&](const auto& kv) { return StrEqualI(kv.first, key); });
    }
    return *this;
}

KeyedText& KeyedText::RemoveGroup(std::string_view group) {
    std::erase_if(groups_, [&](const Group& g) { return StrEqualI(g.name, group); });
    return *this;
}

KeyedText& KeyedText::Empty(std::string_view group) {
    // Does not look for an existing group, so a used name appears twice.
    groups_.push_back({std::string(group), {}});
    return *this;
}

KeyedText& KeyedText::Append(std::string_view text) {
    extra_.append(text);
    return *this;
}

std::string KeyedText::str() const {
    DefText text;
    for (const Group& g : groups_) {
        text.Group(g.name);
        for (const auto& kv : g.keys) text.Key(kv.first, kv.second);
    }
    return text.str() + extra_;
}
