/*
 * Three-way merge of JSON objects, key by key. For each key on either changed side, the program's
 * and the outside values are compared with the base value, and whichever side moved is kept. A
 * conflict is flagged when both sides moved to different values.
 */
#include "config_merge.h"

namespace {

using ordered_json = nlohmann::ordered_json;

// A key's value on one side; null when that side has no such key.
const ordered_json* member(const ordered_json& map, const std::string& key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

bool same(const ordered_json* a, const ordered_json* b)
{
    // Equal pointers cover a key missing on both sides (null equals null). Otherwise both values
    // must exist and compare equal as JSON.
    return a == b || (a && b && *a == *b);
}

} // namespace

ConfigMerge merge_config(const ordered_json& base, const ordered_json& program, const ordered_json& outside)
{
    ConfigMerge result{ordered_json::object(), false};
    const auto take = [&](const std::string& key) {
        const ordered_json* was = member(base, key);
        const ordered_json* ours = member(program, key);
        const ordered_json* theirs = member(outside, key);
        const ordered_json* chosen = ours;
        // Example: base 1, program 1, outside 2 takes 2. If the outside lacks the key, chosen is
        // null and the key is dropped.
        if (same(ours, was))
            chosen = theirs;
        else if (!same(theirs, was) && !same(theirs, ours))
            result.conflict = true;
        if (chosen)
            result.merged[key] = *chosen;
    };
    for (const auto& item : outside.items())
        take(item.key());
    for (const auto& item : program.items()) {
        // Keys in both versions were already taken by the first loop.
        if (!outside.contains(item.key()))
            take(item.key());
    }
    return result;
}
