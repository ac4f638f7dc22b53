// The small dialogs on a real display: the custom-converter dialog, the
// uninstall window and the message boxes, driven in process.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "gui/dialogs/converter_dialog.h"
#include "gui/dialogs/message_boxes.h"
#include "gui/uninstall/uninstall_window.h"
#include "recorders.h"
#include "window_fixture.h"

namespace pictavo::gui {
namespace {

// Fixture for the dialog tests: boxes_ holds the message boxes shown during the test and takes
// queued answers for questions; opened_ holds what the code asked to open, so the expectations
// read both after the dialog has closed.
class DialogsTest : public WindowTest {
 protected:
  BoxRecorder boxes_;
  OpenedTargets opened_;
};

// The children of `dialog` of type T, in the order they were made.
template <typename T>
std::vector<T*> ChildrenOf(wxDialog& dialog) {
  // Only direct children are searched, and dynamic_cast drops the other types, so a control placed
  // inside a panel would not be found; the count asserts below rely on the controls being direct
  // children of the dialog.
  std::vector<T*> found;
  for (wxWindow* child : dialog.GetChildren()) {
    if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
  }
  return found;
}

// Moves the real pointer to the centre of the control's screen rectangle and clicks, so the click
// reaches the control through the display like a user's; the control must already be shown and not
// covered.
void ClickOn(wxWindow& control) {
  wxUIActionSimulator mouse;
  mouse.MouseMove(control.GetScreenRect().GetPosition() + control.GetSize() / 2);
  mouse.MouseClick();
}

// Two rounds in one dialog: with the To field empty, Search only shows a warning and the dialog
// stays open; with both fields filled, Return searches, opens one address and closes it. The
// stored values show the expected cleaning: "P.S.D" becomes "psd" and "Jpeg!" becomes "jpeg".
TEST_F(DialogsTest, ConverterDialogWarnsOnAnEmptyFieldThenSearchesAndCloses) {
  MainWindow& window = Open();
  wxString title;
  wxSize inner;
  // Needs exactly two text fields, From first and To second; focus goes to the first so the later
  // Return key lands inside the dialog.
  auto fill = [](wxDialog& dialog, const wxString& from, const wxString& to) {
    const std::vector<wxTextCtrl*> fields = ChildrenOf<wxTextCtrl>(dialog);
    ASSERT_EQ(fields.size(), 2u);
    fields[0]->SetValue(from);
    fields[1]->SetValue(to);
    fields[0]->SetFocus();
  };
  // The steps are run in order against the open dialog while RunCommand waits in it; forced_closed
  // staying false shows the dialog closed by its own keys and buttons.
  ModalDriver driver({
      [&](wxDialog& dialog) {
        title = dialog.GetTitle();
        inner = dialog.GetClientSize();
        fill(dialog, "P.S.D", "");
      },
      [](wxDialog& dialog) {
        const std::vector<wxButton*> buttons = ChildrenOf<wxButton>(dialog);
        ASSERT_EQ(buttons.size(), 1u);
        ClickOn(*buttons[0]);  // Search
      },
      [&](wxDialog& dialog) { fill(dialog, "P.S.D", "Jpeg!"); },
      [](wxDialog&) { wxUIActionSimulator().Char(WXK_RETURN); },  // Return presses Search
  });
  window.RunCommand(CommandId::CustomConverter);  // returns once the dialog closed
  EXPECT_FALSE(driver.forced_closed());
  EXPECT_EQ(title, "Find a File Converter");
  EXPECT_GE(inner.x, 370);
  EXPECT_GE(inner.y, 60);
  // Exactly one box: the warning from the first round, while the successful second search adds
  // none.
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].title, "Warning");
  EXPECT_EQ(boxes_.boxes()[0].text, "Please, fill all required fields and try again!");
  EXPECT_EQ(opened_.targets(), std::vector<std::string>{"https://quorvane.example/find/psd-jpeg/"});
  // The cleaned values are also kept in the run state, not only used in the address.
  EXPECT_EQ(session_.context.run.ConverterFrom, "psd");
  EXPECT_EQ(session_.context.run.ConverterTo, "jpeg");
}

TEST_F(DialogsTest, ConverterDialogClosesWithEscapeWithoutSearching) {
  MainWindow& window = Open();
  ModalDriver driver({[](wxDialog&) { wxUIActionSimulator().Char(WXK_ESCAPE); }});
  // Called directly rather than through the command, with the session context the window uses.
  ShowConverterDialog(&window, session_.context);
  EXPECT_FALSE(driver.forced_closed());
  EXPECT_TRUE(opened_.targets().empty());
  EXPECT_TRUE(boxes_.boxes().empty());
}

// Table-driven over the three ways out of the window; only Next with the box still checked opens a
// page.
TEST_F(DialogsTest, UninstallWindowOpensThePageOnlyWhenNextIsPressedWithTheBoxChecked) {
  enum class Leave { kNextChecked, kNextUnchecked, kCloseBox };
  struct Case {
    const char* label;
    Leave leave;
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {"Next, checked", Leave::kNextChecked, {"https://quorvane.example/pictavo/uninstall/"}},
      {"Next, unchecked", Leave::kNextUnchecked, {}},
      {"close box", Leave::kCloseBox, {}},
  };
  // The window is shown with a null parent and no main window, so the messages are built here
  // rather than taken from a session.
  MessageTable messages;
  messages.Build();
  for (const Case& c : cases) {
    // A fresh recorder for each case, so targets from an earlier case cannot reach this case's
    // comparison.
    OpenedTargets opened;
    wxString title, check_label;
    bool checked_at_start = false;
    ModalDriver driver({
        [&](wxDialog& dialog) {
          title = dialog.GetTitle();
          const std::vector<wxCheckBox*> boxes = ChildrenOf<wxCheckBox>(dialog);
          ASSERT_EQ(boxes.size(), 1u);
          check_label = boxes[0]->GetLabel();
          checked_at_start = boxes[0]->GetValue();
          // The box starts checked (asserted below), so one click clears it for the unchecked
          // case.
          if (c.leave == Leave::kNextUnchecked) ClickOn(*boxes[0]);
        },
        [&](wxDialog& dialog) {
          // Closing by the close box skips Next, so the expected opened list for this case is
          // empty.
          if (c.leave == Leave::kCloseBox) {
            dialog.Close();
            return;
          }
          const std::vector<wxButton*> buttons = ChildrenOf<wxButton>(dialog);
          ASSERT_EQ(buttons.size(), 1u);
          EXPECT_EQ(buttons[0]->GetLabel(), "Next");
          ClickOn(*buttons[0]);
        },
    });
    ShowUninstallWindow(nullptr, messages);
    EXPECT_FALSE(driver.forced_closed()) << c.label;
    EXPECT_EQ(title, "Uninstall") << c.label;
    EXPECT_EQ(check_label, "Full Uninstall - Visit Uninstall Center") << c.label;
    EXPECT_TRUE(checked_at_start) << c.label;
    EXPECT_EQ(opened.targets(), c.opened) << c.label;
  }
}

// For each box, the title, text, buttons and icon are checked, and for questions the returned bool
// follows the queued answer.
TEST_F(DialogsTest, EveryMessageBoxShowsItsTitleTextButtonsAndIcon) {
  MainWindow& window = Open();
  const MessageTable& messages = session_.context.messages;
  struct Case {
    const char* label;
    std::function<bool()> show;
    std::string title;
    std::string text;
    long style;
  };
  // Each lambda copies the question but refers to window and messages, which outlive the whole
  // loop.
  auto ask = [&](Question question) {
    return [&, question] { return Ask(&window, messages, question); };
  };
  const long kYesNoWarn = wxYES_NO | wxICON_EXCLAMATION;
  const Case cases[] = {
      {"warning",
       [&] {
         ShowWarning(&window, messages, "Careful");
         return false;
       },
       "Warning", "Careful", wxOK | wxICON_EXCLAMATION},
      {"error",
       [&] {
         ShowError(&window, messages, "Broken");
         return false;
       },
       "Error", "Broken", wxOK | wxICON_ERROR},
      {"break conversion", ask(Question::BreakConversion), "Warning",
       "Do you want to break the conversion?", kYesNoWarn},
      {"break import", ask(Question::BreakImport), "Warning", "Do you want to break the import?",
       kYesNoWarn},
      {"break export", ask(Question::BreakExport), "Warning", "Do you want to break the export?",
       kYesNoWarn},
      {"overwrite", ask(Question::Overwrite), "Warning",
       "The file already exist. Do you want to overwrite it?", kYesNoWarn},
      {"reset", ask(Question::ResetToDefaults), "Reset to Defaults",
       "Are you sure you want to reset all your settings to the default values?",
       wxYES_NO | wxICON_QUESTION},
      {"check for updates",
       [&] { return ShowUpdateBox(&window, messages, kAskCheckForUpdatesBox); },
       "Check for Updates", "Do you want to check for updates?", wxYES_NO | wxICON_QUESTION},
      {"new update", [&] { return ShowUpdateBox(&window, messages, kNewUpdateBox); }, "New Update",
       "A new version of Pictavo is available! Are you ready to download it right now?",
       wxYES_NO | wxICON_QUESTION},
      {"no update", [&] { return ShowUpdateBox(&window, messages, kNoUpdateBox); }, "No Update",
       "There is no update of Pictavo yet. You're using the most recent version.",
       wxOK | wxICON_INFORMATION},
      {"connection", [&] { return ShowUpdateBox(&window, messages, kConnectionProblemBox); },
       "Error", "Internet connection problems!", wxOK | wxICON_ERROR},
  };
  for (const Case& c : cases) {
    // A case is a question when its expected style has the Yes/No bits; everything else is an OK
    // box.
    const bool question = (c.style & wxYES_NO) != 0;
    // A question is put twice, answered Yes and then No; an OK box once.
    const std::vector<int> answers =
        question ? std::vector<int>{wxID_YES, wxID_NO} : std::vector<int>{wxID_OK};
    for (const int answer : answers) {
      const size_t before = boxes_.boxes().size();
      // The answer is queued before the box is shown; OK boxes get none.
      if (question) boxes_.QueueAnswer(answer);
      const bool result = c.show();
      ASSERT_EQ(boxes_.boxes().size(), before + 1) << c.label;
      // For OK boxes the answer is wxID_OK, so the expected result is false, matching the warning
      // and error lambdas that return false.
      EXPECT_EQ(result, answer == wxID_YES) << c.label;
      const ShownBox& box = boxes_.boxes().back();
      EXPECT_EQ(box.title, c.title) << c.label;
      EXPECT_EQ(box.text, c.text) << c.label;
      // Only the button and icon bits are compared, so other style flags the code may add do not
      // matter.
      EXPECT_EQ(box.style & (wxYES_NO | wxOK | wxICON_MASK), c.style) << c.label;
    }
  }
}

}  // namespace
}  // namespace pictavo::gui
