/*
 * Pure functions over a vector of row texts and row indices that the caller gives in ascending
 * order.
 */
#include "gui/input_list/list_rows.h"

namespace pictavo::gui {

std::string CopyText(const std::vector<std::string>& rows,
                     const std::vector<std::size_t>& selected) {
  std::string text;
  for (std::size_t row : selected) {
    // Indices past the end are skipped without a trace.
    if (row < rows.size()) text += rows[row] + "\r\n";
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  while (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

std::optional<std::size_t> SelectionAfterDelete(std::size_t before,
                                                const std::vector<std::size_t>& removed) {
  if (removed.empty() || removed.size() >= before) return std::nullopt;
  const std::size_t left = before - removed.size();
  // Each removal before the last moved the last removed row up by one.
  const std::size_t position = removed.back() - (removed.size() - 1);
  return position < left ? position : left - 1;
}

std::vector<std::string> RemoveRows(std::vector<std::string>& rows,
                                    const std::vector<std::size_t>& removed) {
  std::vector<std::string> gone;
  gone.reserve(removed.size());
  std::size_t kept = 0;
  std::size_t next = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A single pass with two cursors, in which the kept rows slide down over the gaps; it relies
    // on removed being ascending.
    if (next < removed.size() && removed[next] == i) {
      gone.push_back(std::move(rows[i]));
      ++next;
      continue;
    }
    if (kept != i) rows[kept] = std::move(rows[i]);
    ++kept;
  }
  rows.resize(kept);
  return gone;
}

}  // namespace pictavo::gui
