/*
 * Makes the screenshot-mode images. It builds a session and a main window, fills the window with
 * sample rows and a sample output folder, lets it draw, copies its area from the screen and writes
 * the JPEG files. TakeScreenshots sets the order of these steps. The window must be shown and an
 * event loop must be active before Settle and the capture run. The window is destroyed only after
 * the files have been written.
 */
#include "gui/screenshot/screenshot.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/timer.h>

#include <random>

#include "gui/dialogs/addresses.h"
#include "gui/face/images.h"
#include "gui/face/session.h"
#include "gui/main_window/main_window.h"
#include "gui/screenshot/screenshot_size.h"
#include "platform/files.h"

namespace pictavo::gui {
namespace {

// These names have no extension; each one gets a randomly picked enabled input format appended.
constexpr const char* kSamplePaths[] = {
    "/images/summer.", "/images/winter.",    "/images/holiday.", "/images/family.",
    "/images/garden.", "/images/mountains.", "/images/seaside.",
};
constexpr const char* kSampleOutput = "/converted/";
constexpr int kSettleMs = 500;

void FillSampleContent(MainWindow& window) {
  const std::vector<std::string>& formats = window.session().context.formats.EnabledInputFormats;
  std::mt19937 random(std::random_device{}());
  // With an empty format list the range collapses to 0 and the pick is not used; "psd" is appended
  // instead.
  std::uniform_int_distribution<size_t> pick(0, formats.empty() ? 0 : formats.size() - 1);
  std::vector<std::string> samples;
  for (const char* path : kSamplePaths) {
    samples.push_back(path + (formats.empty() ? std::string("psd") : formats[pick(random)]));
  }
  window.ShowSampleRows(samples);
  window.file_list()->EnsureVisible(5);
  wxBitmapComboBox* folders = window.folder_box();
  folders->Clear();
  folders->Append(kSampleOutput,
                  BitmapFromPng(window.session().images.menu_icons.at("FavFolder"), 16));
  folders->SetSelection(0);
  window.format_box()->SetFocus();
  folders->SetFocus();
  // The last SetFocus wins, so the Convert button ends up with the focus.
  window.convert_button()->SetFocus();
}

// Lets the window draw itself for `ms` milliseconds.
void Settle(int ms) {
  wxTimer timer;
  bool fired = false;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { fired = true; });
  timer.StartOnce(ms);
  // Dispatches the active loop's events, drawing included, until the one-shot timer fires. This
  // needs the event loop that TakeScreenshots activates before the call.
  while (!fired) {
    wxEventLoopBase::GetActive()->Dispatch();
  }
}

// The window with its frame, as the X server shows it.
wxImage CaptureWindow(const wxWindow& window) {
  const wxRect outer = window.GetScreenRect();
  wxBitmap bitmap(outer.width, outer.height, 24);
  wxMemoryDC memory(bitmap);
  wxScreenDC screen;
  // The copy comes from the screen, not from the window. It therefore takes whatever is shown in
  // the window's outer rectangle, frame and anything lying on top included.
  memory.Blit(0, 0, outer.width, outer.height, &screen, outer.x, outer.y);
  // The bitmap is released from the memory DC before ConvertToImage reads it.
  memory.SelectObject(wxNullBitmap);
  return bitmap.ConvertToImage();
}

bool SaveJpeg(wxImage image, const std::string& path) {
  image.SetOption(wxIMAGE_OPTION_QUALITY, 90);
  return image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_JPEG);
}

}  // namespace

bool SaveScreenshots(const wxImage& capture, const std::string& folder) {
  const int width = capture.GetWidth(), height = capture.GetHeight();
  wxBitmap bitmap(capture);
  {
    wxMemoryDC dc(bitmap);
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(8);
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxString address = wxString::FromUTF8(kHomePageAddress.data(), kHomePageAddress.size());
    // The text's right edge sits 35 px in from the right border and its top 26 px up from the
    // bottom.
    dc.DrawText(address, width - dc.GetTextExtent(address).x - 35, height - 26);
  }
  const wxImage full = bitmap.ConvertToImage();
  if (!SaveJpeg(full, folder + "vexlo1.jpg")) return false;
  const wxImage thumbnail =
      full.Scale(kThumbnailWidth, ThumbnailHeight(width, height), wxIMAGE_QUALITY_NEAREST);
  // The thumbnail is written only when the full image was saved.
  return SaveJpeg(thumbnail, folder + "vexlo1x.jpg");
}

void TakeScreenshots(const std::string& folder) {
  Session session;
  PrepareSession(session, false);
  // assign(1, ...) sidesteps a false -Wrestrict of GCC 12 on a one-letter literal.
  session.context.run.RunMode.assign(1, 'T');
  const std::string target = ScreenshotFolder(folder, session.context.run.ProgramFolder);
  if (!IsFolder(target)) return;
  LoadImagesAndThemes(session);

  auto* window = new MainWindow(session);
  window->Move(400, 400);
  window->SetClientSize(510, 330);
  window->ShowAfterBuild();
  window->Raise();
  FillSampleContent(*window);
  // A local loop is made active so that Settle can dispatch the drawing and the timer's event.
  wxEventLoop loop;
  wxEventLoopActivator activate(&loop);
  Settle(kSettleMs);
  SaveScreenshots(CaptureWindow(*window), target);
  window->Destroy();
}

}  // namespace pictavo::gui
