// Saved values: taking the player's values from the catalogues and putting a
// record of them back by name, id and order.
#include "world/saved_values.h"

#include "world/diary.h"
#include "world/inventory.h"
#include "world/variables.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {
// Names the record reached; views into the record, which outlives the set.
using Reached = std::unordered_set<std::string_view>;

void apply_variables(const std::vector<SavedVariable>& saved, SavedValuesReport& report) {
    Reached reached(saved.size());
    for (const SavedVariable& v : saved) {
        const int type = variables_type_of(v.name);
        if (type == 0) {
            report.dropped_variables.push_back(v.name);
            continue;
        }
        if (type != v.type)
            report.retyped.push_back({v.name, v.type, type});
        else
            variables_assign(v.name, type, v.value);
        reached.insert(v.name);
    }
    variables_for_each([&](const std::string& name, int, int64_t) {
        if (!reached.count(name)) ++report.unmatched;
    });
}

void apply_items(const std::vector<SavedItem>& saved, SavedValuesReport& report) {
    Reached reached(saved.size());
    for (const SavedItem& s : saved) {
        InventoryItem* item = inventory_find(s.name);
        if (!item) {
            report.dropped_items.push_back(s.name);
            continue;
        }
        item->count = static_cast<int8_t>(s.count);
        reached.insert(s.name);
    }
    inventory_for_each([&](InventoryItem& item) {
        if (!reached.count(item.name)) ++report.unmatched;
    });
}

// The k-th saved mark of an id goes to the k-th entry of that id; entries
// past the saved marks of their id follow the last of them.
void apply_diary(const std::vector<SavedDiaryMark>& saved, SavedValuesReport& report) {
    // The marks grouped by id, each group in saved order.
    std::vector<SavedDiaryMark> marks = saved;
    std::stable_sort(marks.begin(), marks.end(),
                     [](const SavedDiaryMark& a, const SavedDiaryMark& b) { return a.id < b.id; });
    // The marks of an id: the first of them and how many there are.
    auto marks_of = [&](uint16_t id) {
        const auto first = std::lower_bound(marks.begin(), marks.end(), id,
                                            [](const SavedDiaryMark& m, uint16_t v) { return m.id < v; });
        const auto last = std::upper_bound(first, marks.end(), id,
                                           [](uint16_t v, const SavedDiaryMark& m) { return v < m.id; });
        return std::make_pair(first, static_cast<size_t>(last - first));
    };
    std::unordered_map<uint16_t, size_t> met(marks.size()); // id → entries of it met so far
    diary_for_each([&](DiaryEntry& entry) {
        const uint16_t id = static_cast<uint16_t>(entry.id);
        const size_t k = met[id]++;
        const auto [first, count] = marks_of(id);
        if (k >= count) ++report.unmatched;
        if (count > 0) entry.shown = first[static_cast<long>(std::min(k, count - 1))].shown;
    });
    for (auto group = marks.begin(); group != marks.end();) {
        const uint16_t id = group->id;
        const size_t count = marks_of(id).second;
        const auto found = met.find(id);
        for (size_t k = found == met.end() ? 0 : found->second; k < count; ++k)
            report.dropped_diary.push_back(id);
        group += static_cast<long>(count);
    }
}

// "variable a" or "variables a, b".
void describe(std::string& out, const char* one, const char* many, const std::vector<std::string>& names) {
    if (names.empty()) return;
    if (!out.empty()) out += "; ";
    out += names.size() == 1 ? one : many;
    for (size_t i = 0; i < names.size(); ++i)
        out += (i ? ", " : " ") + names[i];
}
} // namespace

bool SavedValuesReport::nothing_lost() const {
    return dropped_variables.empty() && dropped_items.empty() && dropped_diary.empty() && retyped.empty();
}

SavedValues saved_values_take() {
    SavedValues saved;
    variables_for_each([&](const std::string& name, int type, int64_t value) {
        saved.variables.push_back({name, type, value});
    });
    inventory_for_each([&](InventoryItem& item) { saved.items.push_back({item.name, item.count.get()}); });
    diary_for_each([&](DiaryEntry& entry) {
        saved.diary.push_back({static_cast<uint16_t>(entry.id), entry.shown.get()});
    });
    return saved;
}

SavedValuesReport saved_values_apply(const SavedValues& saved) {
    SavedValuesReport report;
    apply_variables(saved.variables, report);
    apply_items(saved.items, report);
    apply_diary(saved.diary, report);
    return report;
}

std::string saved_values_describe_dropped(const SavedValuesReport& report) {
    std::string out;
    describe(out, "variable", "variables", report.dropped_variables);
    describe(out, "item", "items", report.dropped_items);
    std::vector<std::string> ids;
    for (uint16_t id : report.dropped_diary)
        ids.push_back(std::to_string(id));
    describe(out, "diary entry", "diary entries", ids);
    return out;
}
