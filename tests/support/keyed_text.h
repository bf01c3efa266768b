// A definition text held as groups of keys, which a test changes key by key:
// keys and groups are found ignoring case, a key set again keeps its place.
// The stage and fight-screen builders start from one of these.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class KeyedText {
public:
    struct Group {
        std::string name;
        std::vector<std::pair<std::string, std::string>> keys;
    };

    KeyedText() = default;
    explicit KeyedText(std::vector<Group> groups) : groups_(std::move(groups)) {}

    // Sets a key of a group (the group is added at the end when missing).
    KeyedText& Set(std::string_view group, std::string_view key, std::string_view value);
    KeyedText& Remove(std::string_view group, std::string_view key);
    KeyedText& RemoveGroup(std::string_view group);
    // A group with no keys at all, at the end (a present but empty group).
    KeyedText& Empty(std::string_view group);
    // Raw text after the groups.
    KeyedText& Append(std::string_view text);

    std::string str() const;

private:
    Group* Find(std::string_view name);
    std::vector<Group> groups_;
    std::string extra_;
};
