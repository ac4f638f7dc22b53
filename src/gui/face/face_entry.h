#pragma once

// The plain interface between the executable and the window module
// (pictavo-gui.so). The executable opens the module only when a window is
// wanted, looks up kPictavoFaceEntryName and calls it once; the module runs
// the whole window face and returns one of PictavoFaceResult. Plain C types
// only, so that neither side depends on the other's build details.

extern "C" {

enum PictavoFaceMode {
  kPictavoFaceWindow = 0,      // the main window until the user quits
  kPictavoFaceUninstall = 1,   // -U: the uninstall window
  kPictavoFaceScreenshot = 2,  // -T [folder]: the two screenshots
};

enum PictavoFaceResult {
  kPictavoFaceDone = 0,
  kPictavoFaceNoDisplay = 1,  // the toolkit could not open a display
  kPictavoFaceMismatch = 2,   // the module was built for another interface
};

struct PictavoFaceRequest {
  int abi;             // kPictavoFaceAbi of the caller
  int mode;            // a PictavoFaceMode
  const char* folder;  // the screenshot folder; "" for the program folder
  int argc;            // the process's arguments, for the toolkit
  char** argv;
};

typedef int (*PictavoFaceEntry)(const PictavoFaceRequest* request);
}

inline constexpr int kPictavoFaceAbi = 1;
inline constexpr const char* kPictavoFaceEntryName = "pictavo_window_face";
inline constexpr const char* kPictavoFaceModuleName = "pictavo-gui.so";
