/*
 * Builds a grouped lookup table from a list of records and answers key lookups in it. BuildFrom
 * upper-cases group names and keys and appends all entries to one shared array, each group owning
 * a range of it; it then sorts every range and fills that group's first-byte index. Text finds the
 * group through FindGroup and scans the range from the indexed position. Before Build or BuildFrom
 * has run the table has no groups, so every lookup yields kNoStringError. FillPlaceholders works
 * on any text and does not use the table.
 */
#include "settings/message_table.h"

#include <algorithm>

#include "platform/ascii_text.h"

namespace pictavo {

// last_group_ is not copied; the copy starts with no remembered group, which only costs one group
// search.
MessageTable::MessageTable(const MessageTable& other)
    : groups_(other.groups_), entries_(other.entries_) {}

MessageTable& MessageTable::operator=(const MessageTable& other) {
  if (this != &other) {
    groups_ = other.groups_;
    entries_ = other.entries_;
    // The remembered position belonged to the old groups_, so it is dropped with them.
    last_group_.store(0, std::memory_order_relaxed);
  }
  return *this;
}

void MessageTable::Build() {
  BuildFrom(BuiltInMessageRecords());
}

void MessageTable::BuildFrom(std::span<const MessageRecord> records) {
  // Rebuilding starts from nothing, so records of an earlier build leave no entries behind.
  groups_.assign(1, Group{});
  entries_.assign(1, Entry{});
  last_group_.store(0, std::memory_order_relaxed);

  for (const MessageRecord& record : records) {
    if (record.key == kEndRecordKey) break;
    if (record.key == kGroupRecordKey) {
      Group group;
      group.name = UpperAscii(record.text);
      // first is the position the group's first entry will take; an empty group shares it with the
      // group that follows.
      group.first = static_cast<uint32_t>(entries_.size());
      groups_.push_back(std::move(group));
      continue;
    }
    if (groups_.size() == 1) continue;  // no group opened yet
    entries_.push_back({UpperAscii(record.key), std::string(record.text)});
  }

  // Each group ends where the next begins; then sort and index its entries.
  for (size_t g = 1; g < groups_.size(); ++g) {
    Group& group = groups_[g];
    const uint32_t end =
        g + 1 < groups_.size() ? groups_[g + 1].first : static_cast<uint32_t>(entries_.size());
    // For an empty group end equals first, so last is first - 1; first is at least 1, so this
    // cannot wrap.
    group.last = end - 1;
    if (group.first >= end) continue;
    // stable_sort keeps equal keys in record order, so Text finds the first of them.
    std::stable_sort(entries_.begin() + group.first, entries_.begin() + end,
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    int previous = -1;
    for (uint32_t e = group.first; e < end; ++e) {
      const std::string& key = entries_[e].key;
      if (key.empty()) continue;  // an empty key can never be looked up
      const int first = static_cast<unsigned char>(key.front());
      // Sorted keys with the same first byte are adjacent, so only the start of each run is
      // stored: keys "AB", "AC", "B" at 5, 6, 7 give A→5 and B→7.
      if (first != previous) group.index[first] = e;
      previous = first;
    }
  }
}

uint32_t MessageTable::FindGroup(std::string_view upper_group) const {
  const uint32_t remembered = last_group_.load(std::memory_order_relaxed);
  // The remembered group is checked by name, so a value another thread stored can only cost a
  // search, never give a wrong group.
  if (remembered != 0 && remembered < groups_.size() && groups_[remembered].name == upper_group) {
    return remembered;
  }
  uint32_t found = 0;
  for (uint32_t g = 1; g < groups_.size(); ++g) {
    if (groups_[g].name == upper_group) {
      found = g;
      break;
    }
  }
  last_group_.store(found, std::memory_order_relaxed);
  return found;
}

std::string MessageTable::Text(std::string_view group, std::string_view key) const {
  const std::string upper_key = UpperAscii(key);
  const uint32_t g = FindGroup(UpperAscii(group));
  if (g == 0 || upper_key.empty()) return std::string(kNoStringError);
  const Group& found = groups_[g];
  uint32_t e = found.index[static_cast<unsigned char>(upper_key.front())];
  if (e == 0) return std::string(kNoStringError);
  // The scan stops once a key sorts after the one sought: with the keys above, "AC" compares "AB"
  // then "AC", and "AA" stops at "AB".
  for (; e <= found.last; ++e) {
    const std::string& entry_key = entries_[e].key;
    if (entry_key == upper_key) return entries_[e].text;
    if (upper_key < entry_key) break;
  }
  return std::string(kNoStringError);
}

std::string MessageText(const MessageTable& table, std::string_view group, std::string_view key) {
  return table.Text(group, key);
}

std::string FillPlaceholders(std::string_view text, std::string_view s1, std::string_view s2,
                             std::string_view s3, std::string_view s4) {
  std::string result(text);
  if (result.empty()) return result;
  const std::string_view values[] = {s1, s2, s3, s4};
  const std::string_view placeholders[] = {"%S1%", "%S2%", "%S3%", "%S4%"};
  for (size_t n = 0; n < 4; ++n) {
    if (values[n].empty()) continue;
    // Search on after each inserted value, so a value containing its own
    // placeholder cannot make the loop run forever.
    size_t at = FindIgnoringAsciiCase(result, placeholders[n], 0);
    while (at != std::string::npos) {
      result.replace(at, placeholders[n].size(), values[n]);
      at = FindIgnoringAsciiCase(result, placeholders[n], at + values[n].size());
    }
  }
  return result;
}

}  // namespace pictavo
