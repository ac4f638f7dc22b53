#pragma once

// The file list as a virtual report list: it draws the rows it is asked
// for from the window's own row texts, so a list of 100,000 paths costs no
// more to show than one of ten.

#include <wx/listctrl.h>

#include <string>
#include <vector>

namespace pictavo::gui {

class RowsView : public wxListCtrl {
 public:
  RowsView(wxWindow* parent, const std::vector<std::string>& rows)
      : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(380, 100),
                   wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_THEME),
        rows_(rows) {}

  // The inner window that draws the rows and gets the mouse and the focus
  // (the control itself when the toolkit has none).
  wxWindow* RowsWindow() const {
    for (wxWindow* child : GetChildren()) {
      if (child->GetClassInfo()->GetClassName() == wxString("wxListMainWindow")) return child;
    }
    return const_cast<RowsView*>(this);
  }

  // Tells the control how many rows there are now.
  void RowsChanged() { SetItemCount(static_cast<long>(rows_.size())); }

 protected:
  wxString OnGetItemText(long item, long) const override {
    if (item < 0 || static_cast<size_t>(item) >= rows_.size()) return {};
    const std::string& row = rows_[item];
    return wxString::FromUTF8(row.data(), row.size());
  }

 private:
  const std::vector<std::string>& rows_;
};

}  // namespace pictavo::gui
