#pragma once

// The rules of the file list's Copy and Delete, on row numbers and texts,
// apart from any control.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace pictavo::gui {

// The clipboard text of the selected rows (`selected` in ascending order):
// their texts in row order joined by CR LF, with nothing after the last.
std::string CopyText(const std::vector<std::string>& rows,
                     const std::vector<std::size_t>& selected);

// The row to select after deleting the rows `removed` (ascending, as they
// stood before) from `before` rows: the one now at the position where the
// last removed row stood when it went, or the last row when that position
// is past the end; nothing when no row is left or nothing was removed.
std::optional<std::size_t> SelectionAfterDelete(std::size_t before,
                                                const std::vector<std::size_t>& removed);

// Removes the rows `removed` (ascending) from `rows`, keeping the order of
// the others; returns the texts removed.
std::vector<std::string> RemoveRows(std::vector<std::string>& rows,
                                    const std::vector<std::size_t>& removed);

}  // namespace pictavo::gui
