#pragma once
// A document written out with the kind of every value (whole numbers signed or not, doubles to the
// last bit) and the order of every member: two documents write the same exactly when a reader
// could tell no difference between them. The library's own comparison takes 1 == 1u == 1.0.
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace testing_support {

template <class J>
std::string TypedJson(const J& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::object: {
            std::string s = "{";
            for (auto it = j.begin(); it != j.end(); ++it)
                s += J(it.key()).dump(-1, ' ', true) + ":" + TypedJson(it.value()) + ",";
            return s + "}";
        }
        case nlohmann::json::value_t::array: {
            std::string s = "[";
            for (const auto& e : j) s += TypedJson(e) + ",";
            return s + "]";
        }
        case nlohmann::json::value_t::number_integer:
            return "i" + std::to_string(j.template get<std::int64_t>());
        case nlohmann::json::value_t::number_unsigned:
            return "u" + std::to_string(j.template get<std::uint64_t>());
        case nlohmann::json::value_t::number_float: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "f%a", j.template get<double>());
            return buf;
        }
        default:
            return j.dump(-1, ' ', true);
    }
}

}  // namespace testing_support
