/*
 * Turns parsed JSON into config records, with one overload per table. Row tables go through a
 * shared loop that wraps each object in a member reader and lets the overload's lambda name the
 * members to copy; the upgrade table uses the same reader directly. Type faults are kept in the
 * reader and tested once after the last member, so the lambdas need no checks of their own.
 * Results are built in locals and moved out at the end.
 */
#include "config/ConfigReader.h"

#include <cstdint>
#include <limits>

namespace scrivel {
namespace {

using Json = ConfigReader::Json;

// Reads the members of one object; the first fault is kept and later reads do nothing.
class Members {
public:
    // Keeps a reference to the JSON object, which must outlive the reader. The second argument is
    // the prefix of a fault's text, such as "row 3, ", or empty for a table that is one object.
    Members(const Json& obj, std::string where) : obj_(obj), where_(std::move(where)) {}

    void Int(const char* key, int& out) {
        if (const Json* v = Find(key)) {
            // A JSON null counts as a fault here, as it does for Bool; the string, list and map
            // readers treat null as left out.
            if (!IsInt32(*v)) return Fail(key, "expected a 32-bit integer");
            out = v->get<int>();
        }
    }
    template <class E>
    void Enum(const char* key, E& out) {
        // Starts from the current value, so a missing or faulty member writes back what was there.
        int value = static_cast<int>(out);
        Int(key, value);
        out = static_cast<E>(value);
    }
    void Bool(const char* key, bool& out) {
        if (const Json* v = Find(key)) {
            if (!v->is_boolean()) return Fail(key, "expected true or false");
            out = v->get<bool>();
        }
    }
    void String(const char* key, std::string& out) {
        if (const Json* v = Find(key)) {
            if (v->is_null()) return;
            if (!v->is_string()) return Fail(key, "expected a string");
            out = v->get<std::string>();
        }
    }
    void IntList(const char* key, std::vector<int>& out) {
        if (const Json* v = Find(key)) {
            if (v->is_null()) return;
            // Filled aside, so a bad element halfway through leaves the field untouched.
            std::vector<int> list;
            if (!v->is_array()) return Fail(key, "expected an array of integers");
            for (const Json& e : *v) {
                if (!IsInt32(e)) return Fail(key, "expected an array of integers");
                list.push_back(e.get<int>());
            }
            out = std::move(list);
        }
    }
    void FloatList(const char* key, std::vector<float>& out) {
        if (const Json* v = Find(key)) {
            if (v->is_null()) return;
            std::vector<float> list;
            if (!v->is_array()) return Fail(key, "expected an array of numbers");
            for (const Json& e : *v) {
                // Whole numbers are accepted too: 2 is read as 2.0.
                if (!e.is_number()) return Fail(key, "expected an array of numbers");
                list.push_back(e.get<float>());
            }
            out = std::move(list);
        }
    }
    void IntMap(const char* key, std::map<std::string, int>& out) {
        if (const Json* v = Find(key)) {
            if (v->is_null()) return;
            if (!v->is_object()) return Fail(key, "expected an object of integers");
            std::map<std::string, int> map;
            for (auto it = v->begin(); it != v->end(); ++it) {
                if (!IsInt32(it.value())) return Fail(key, "expected an object of integers");
                // std::map sorts by key, so the order of the members in the file is not kept.
                map[it.key()] = it.value().get<int>();
            }
            out = std::move(map);
        }
    }

    const std::optional<std::string>& error() const { return error_; }

private:
    static bool IsInt32(const Json& v) {
        // Tested first because is_number_integer is also true for unsigned values, and a huge one
        // read as int64_t could wrap: 18446744073709551615 would become -1 and pass. Here
        // 2147483647 passes and 2147483648 does not.
        if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
        if (v.is_number_integer()) {
            const int64_t n = v.get<int64_t>();
            return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
        }
        // Floating-point numbers end up here, so 3.0 is refused where an integer is expected.
        return false;
    }
    const Json* Find(const char* key) const {
        if (error_) return nullptr;
        auto it = obj_.find(key);
        return it == obj_.end() ? nullptr : &*it;
    }
    void Fail(const char* key, const char* what) { error_ = where_ + "member \"" + key + "\": " + what; }

    const Json& obj_;
    std::string where_;
    std::optional<std::string> error_;
};

template <class Row, class Fill>
std::optional<std::string> ReadList(const Json& j, std::vector<Row>& out, Fill fill) {
    if (!j.is_array()) return "expected an array of rows";
    std::vector<Row> rows;
    rows.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        // Messages number the rows from 1: index 2 is "row 3".
        const std::string where = "row " + std::to_string(i + 1) + ", ";
        if (!j[i].is_object()) return where + "expected an object";
        Members m(j[i], where);
        // A fresh row each time, so members left out get the defaults and not the previous row's
        // values.
        Row row;
        fill(m, row);
        // One bad row rejects the whole table, and out has not been touched yet at this point.
        if (m.error()) return m.error();
        rows.push_back(std::move(row));
    }
    out = std::move(rows);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ConfigReader::Read(const Json& j, std::vector<LevelConfig>& out) {
    return ReadList(j, out, [](Members& m, LevelConfig& r) { m.Int("id", r.id); });
}

std::optional<std::string> ConfigReader::Read(const Json& j, std::vector<SkinConfig>& out) {
    return ReadList(j, out, [](Members& m, SkinConfig& r) {
        m.Int("id", r.id);
        m.Int("count", r.count);
        m.String("image", r.image);
        m.Enum("type", r.type);
        m.IntList("color", r.color);
    });
}

std::optional<std::string> ConfigReader::Read(const Json& j, std::vector<RewardConfig>& out) {
    return ReadList(j, out, [](Members& m, RewardConfig& r) {
        m.Int("id", r.id);
        m.Enum("type", r.type);
        m.Int("count", r.count);
        m.String("image", r.image);
        m.Int("probability", r.probability);
        m.Bool("experienceSkin", r.experienceSkin);
        m.IntMap("extra", r.extra);
    });
}

std::optional<std::string> ConfigReader::Read(const Json& j, std::vector<DailyBonusConfig>& out) {
    return ReadList(j, out, [](Members& m, DailyBonusConfig& r) {
        m.Int("id", r.id);
        m.Enum("type", r.type);
        m.Int("count", r.count);
        m.Int("extra", r.extra);
        m.String("image", r.image);
        m.Bool("experienceSkin", r.experienceSkin);
    });
}

std::optional<std::string> ConfigReader::Read(const Json& j, UpgradeConfig& out) {
    if (!j.is_object()) return std::string("expected an object");
    Members m(j, "");
    // Filled instead of out, so a fault in upgrade3 cannot leave the first price lists already
    // changed.
    UpgradeConfig c;
    m.IntList("upgradeCost1", c.upgradeCost1);
    m.FloatList("upgrade1", c.upgrade1);
    m.IntList("upgradeCost2", c.upgradeCost2);
    m.FloatList("upgrade2", c.upgrade2);
    m.IntList("upgradeCost3", c.upgradeCost3);
    m.FloatList("upgrade3", c.upgrade3);
    if (m.error()) return m.error();
    out = std::move(c);
    return std::nullopt;
}

}  // namespace scrivel
