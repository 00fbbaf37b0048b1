#pragma once

#include <nlohmann/json.hpp>

// Two versions of the settings that went apart from one base: the one in
// the program and one written to config.json outside it (by hand, by a
// sync tool).
struct ConfigMerge
{
    // Key by key: a key changed on one side only takes that side's value
    // (a removal included); a key changed on both sides keeps the
    // program's. In the key order of the outside version, with the keys
    // that only the program has appended in its order.
    nlohmann::ordered_json merged;
    // Some key was changed on both sides to different values: the outside
    // value of that key is not in `merged`.
    bool conflict = false;
};

// All three must be JSON objects.
ConfigMerge merge_config(const nlohmann::ordered_json& base, const nlohmann::ordered_json& program,
                         const nlohmann::ordered_json& outside);
